// postprocessor/doc/ModelStore: the process-wide tables, the report over them, and their clearing.
#include "doc/ModelStore.h"

#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"

#include <climits>

PostaModelStore& ModelStore() {
  static PostaModelStore store;
  return store;
}

// The report of the process's store and results (cleared with the store).
ReportModel& TheReportModel() {
  // Calling ModelStore() in the initialiser completes the store before the report, so at exit the
  // store outlives the report.
  static ReportModel model(ModelStore(), TheResult());
  return model;
}

long long PostaModelStore::ElementCount() const {
  long long n = 0;
  for (const PostaKind& k : kPostaKinds)
    WithKindTable(*this, k.type, [&](const auto& table) { n += table.GetCount(); });
  return n;
}

// An empty table counts as plain (maxima 0, earliest stage 1), so kinds the job does not use leave
// the answer alone.
bool PostaModelStore::ReadPlacementsPlain() const {
  bool plain = nodes.Placement().Plain();
  for (const PostaKind& k : kPostaKinds)
    WithKindTable(*this, k.type, [&](const auto& table) { plain = plain && table.Placement().Plain(); });
  return plain;
}

bool PostaModelStore::IsLayerShown(int layer) const {
  const DLayerBase* r = layers.Lookup(layer);
  return !r || r->shown;
}

bool PostaModelStore::IsLevelShown(int level) const {
  const DLevelBase* r = levels.Lookup(level);
  return !r || r->shown;
}

namespace {
template <class V>
bool UnpickTable(V& table) {
  bool any = false;
  for (int p = 0; p < table.GetCount(); ++p) {
    auto* r = table.GetAt(p);
    if (r->picked) {
      r->picked = 0;
      any = true;
    }
  }
  return any;
}
}  // namespace

bool PostaModelStore::UnpickAll() {
  bool any = UnpickTable(nodes);
  // The |= runs UnpickTable on every kind's table even after a hit; a short-circuiting || would
  // leave later tables picked.
  for (const PostaKind& k : kPostaKinds) WithKindTable(*this, k.type, [&](auto& table) { any |= UnpickTable(table); });
  return any;
}

// The report test reads the node count, so it has to run before the nodes are removed.
void ClearModelStore() {
  PostaModelStore& s = ModelStore();
  // The report's storeys go with the model. Clearing an empty store (the start of the first job)
  // leaves the report options alone, so the first report keeps the program's default factors.
  if (s.nodes.GetCount() > 0 || !TheReportModel().towers.empty()) TheReportModel().Clear();
  s.layers.RemoveAll();
  s.levels.RemoveAll();
  s.materials.RemoveAll();
  s.springs.RemoveAll();
  s.nodes.RemoveAll();
  s.nodeMasses.RemoveAll();
  s.nodeLoads.RemoveAll();
  // Each kind's records, sections and loads.
  for (const PostaKind& k : kPostaKinds) WithKindTable(s, k.type, [](auto& table) { table.RemoveAll(); });
  ForEachSideTable(s.sides, [](const char*, auto& table) { table.RemoveAll(); });
  s.integrals.RemoveAll();
  s.specDirs.RemoveAll();
  s.specCurves.RemoveAll();
  s.spectrum = DSpectrum();  // invalid
  // Both marks describe the records just removed; if kept, they would be taken as statements about
  // the next job's records.
  s.plainRecords = false;
  s.nodesFirstStep = -1;
}

void ScreenBoundsOfNodes(const int* list, int n, int right, int bottom, bool dxfWriting, bool& visible, int& x, int& y,
                         float& depth) {
  const PostaModelStore& s = ModelStore();
  double sx = 0, sy = 0, sd = 0;
  int count = 0;
  // The inverted start values let the first node found set all four limits.
  int xmin = INT_MAX, xmax = INT_MIN, ymin = INT_MAX, ymax = INT_MIN;
  for (int i = 0; i < n; ++i) {
    const ViewNode* v = list[i] > 0 ? s.nodes.Lookup(list[i]) : nullptr;
    if (!v) continue;
    sx += v->winX, sy += v->winY, sd += v->depth;
    ++count;
    xmin = std::min(xmin, v->winX), xmax = std::max(xmax, v->winX);
    ymin = std::min(ymin, v->winY), ymax = std::max(ymax, v->winY);
  }
  // Leaves before the averages, which would otherwise divide by zero.
  if (count == 0) {
    x = y = 0;
    depth = 0;
    visible = false;
    return;
  }
  // The cast drops the fraction towards zero: a mean of 10.7 becomes 10.
  x = static_cast<int>(sx / count);
  y = static_cast<int>(sy / count);
  depth = static_cast<float>(sd / count);
  // The test is on the nodes' box, not on single nodes: with right = 800, nodes at x = -50 and 900
  // both lie outside, yet their box spans the window and passes in x. A `visible` that came in
  // false stays false.
  if (visible && !dxfWriting) visible = xmin <= right && xmax >= 0 && ymin <= bottom && ymax >= 0;
}
