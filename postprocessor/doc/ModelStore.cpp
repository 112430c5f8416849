// postprocessor/doc/ModelStore: the process-wide tables and their clearing.
#include "doc/ModelStore.h"

#include "doc/ReportModel.h"

#include <climits>

PostaModelStore& ModelStore() {
  static PostaModelStore store;
  return store;
}

long long PostaModelStore::ElementCount() const {
  return static_cast<long long>(sframes.GetCount()) + frames.GetCount() + trusses.GetCount() + cframes.GetCount() +
         vframes.GetCount() + pipes.GetCount() + planes.GetCount() + threeds.GetCount() + sol21s.GetCount() +
         sol8rs.GetCount() + s16s.GetCount() + shells.GetCount() + walls.GetCount();
}

bool PostaModelStore::ReadPlacementsPlain() const {
  return nodes.Placement().Plain() && sframes.Placement().Plain() && frames.Placement().Plain() &&
         trusses.Placement().Plain() && cframes.Placement().Plain() && vframes.Placement().Plain() &&
         pipes.Placement().Plain() && planes.Placement().Plain() && threeds.Placement().Plain() &&
         sol21s.Placement().Plain() && sol8rs.Placement().Plain() && s16s.Placement().Plain() &&
         shells.Placement().Plain() && walls.Placement().Plain();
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
  bool any = false;
  any |= UnpickTable(nodes);
  any |= UnpickTable(sframes);
  any |= UnpickTable(frames);
  any |= UnpickTable(trusses);
  any |= UnpickTable(cframes);
  any |= UnpickTable(vframes);
  any |= UnpickTable(pipes);
  any |= UnpickTable(planes);
  any |= UnpickTable(threeds);
  any |= UnpickTable(sol21s);
  any |= UnpickTable(sol8rs);
  any |= UnpickTable(s16s);
  any |= UnpickTable(shells);
  any |= UnpickTable(walls);
  return any;
}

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
  s.sframes.RemoveAll();
  s.sframeSects.RemoveAll();
  s.sframeLoads.RemoveAll();
  s.frames.RemoveAll();
  s.frameSects.RemoveAll();
  s.frameLoads.RemoveAll();
  s.trusses.RemoveAll();
  s.trussSects.RemoveAll();
  s.cframes.RemoveAll();
  s.cframeSects.RemoveAll();
  s.cframeLoads.RemoveAll();
  s.vframes.RemoveAll();
  s.vframeSects.RemoveAll();
  s.vframeLoads.RemoveAll();
  s.pipes.RemoveAll();
  s.pipeSects.RemoveAll();
  s.planes.RemoveAll();
  s.planeLoads.RemoveAll();
  s.threeds.RemoveAll();
  s.threedLoads.RemoveAll();
  s.sol21s.RemoveAll();
  s.sol21Loads.RemoveAll();
  s.sol8rs.RemoveAll();
  s.sol8rLoads.RemoveAll();
  s.s16s.RemoveAll();
  s.s16Loads.RemoveAll();
  s.shells.RemoveAll();
  s.shellLoads.RemoveAll();
  s.walls.RemoveAll();
  s.wallLoads.RemoveAll();
  s.integrals.RemoveAll();
  s.specDirs.RemoveAll();
  s.specCurves.RemoveAll();
  s.spectrum = DSpectrum();  // invalid
  s.plainRecords = false;
  s.nodesFirstStep = -1;
}

void ScreenBoundsOfNodes(const int* list, int n, int right, int bottom, bool dxfWriting, bool& visible, int& x, int& y,
                         float& depth) {
  const PostaModelStore& s = ModelStore();
  double sx = 0, sy = 0, sd = 0;
  int count = 0;
  int xmin = INT_MAX, xmax = INT_MIN, ymin = INT_MAX, ymax = INT_MIN;
  for (int i = 0; i < n; ++i) {
    const ViewNode* v = list[i] > 0 ? s.nodes.Lookup(list[i]) : nullptr;
    if (!v) continue;
    sx += v->winX, sy += v->winY, sd += v->depth;
    ++count;
    xmin = std::min(xmin, v->winX), xmax = std::max(xmax, v->winX);
    ymin = std::min(ymin, v->winY), ymax = std::max(ymax, v->winY);
  }
  if (count == 0) {
    x = y = 0;
    depth = 0;
    visible = false;
    return;
  }
  x = static_cast<int>(sx / count);
  y = static_cast<int>(sy / count);
  depth = static_cast<float>(sd / count);
  if (visible && !dxfWriting) visible = xmin <= right && xmax >= 0 && ymin <= bottom && ymax >= 0;
}
