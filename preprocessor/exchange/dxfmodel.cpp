// dxfmodel: storeys, nodes, materials, sections and beam-columns from an imported DXF drawing.
#include "exchange/dxfmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "exchange/dxfimport.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "shell/shell.h"
#include "wall/wallcmd.h"
#include "wall/wallelement.h"

namespace {

// Elements of one table made by one generation call: the numbers above the highest number
// before it, and the gaps below it that are taken now. Generation only adds and splits (a split
// keeps the element's number and adds the other part), so a number once taken stays taken.
template <class Table>
class NewElements {
 public:
  explicit NewElements(const Table& t) : m_t(t) {
    m_last = t.LastID();
    for (int n = 1; n <= m_last; ++n)
      if (!t.IsValidID(n)) m_gaps.push_back(n);
  }
  // The numbers that came in since the last call.
  std::vector<int> Take() {
    std::vector<int> out;
    size_t j = 0;
    for (int n : m_gaps) {
      if (m_t.IsValidID(n))
        out.push_back(n);
      else
        m_gaps[j++] = n;
    }
    m_gaps.resize(j);
    int last = m_t.LastID();
    for (int n = m_last + 1; n <= last; ++n)
      if (m_t.IsValidID(n))
        out.push_back(n);
      else
        m_gaps.push_back(n);
    m_last = std::max(m_last, last);
    return out;
  }

 private:
  const Table& m_t;
  int m_last = 0;
  std::vector<int> m_gaps;
};

// The material of an entity's attributes: grade, modulus, Poisson's ratio from E and G, unit
// weight and density. 0 when the drawing names none of them (the element then keeps the
// current material), else its 1-based index (an equal material is reused).
int MaterialOf(const DxfProperties& p) {
  if (!(p.U > 0) && !(p.E > 0) && !(p.W > 0) && !(p.M > 0)) return 0;
  MaterialRecord m;
  m.grade = p.U;
  m.E = p.E;
  m.nu = (p.E > 1e-6 && p.G > 1e-6) ? p.E / (2 * p.G) - 1 : 0;
  m.weight = p.W;
  m.density = p.M;
  return AddMaterial(m, 0, 1, 1);
}

// The concrete section of kind N with B1..B6; 0 without a kind or with blank dimensions.
int SectionOf(const DxfProperties& p) {
  if (p.N <= 0) return 0;
  SectRecord s;
  s.kind = p.N;
  for (int k = 0; k < 6; ++k) s.dims[k] = p.B[k];
  return AddSect(s, 0, 1, 1);
}

void AssignProperties(const std::vector<int>& made, int material, int section) {
  if (!material && !section) return;
  for (int n : made) {
    FrameElement* e = FrameData().table.GetByID(n);
    if (e->material != 0 || e->section != 0) continue;
    e->material = static_cast<int16_t>(material);
    if (section) e->SetSection(section, 0);
  }
}

NodePoint P(const DxfPoint& p) { return {p.x, p.y, p.z}; }

}  // namespace

bool ImportDxfStoreys(const std::vector<double>& E, bool clear) {
  const int count = static_cast<int>(std::min<size_t>(E.size(), kMaxStoreys - 1));
  std::vector<StoreyRecord> kept;
  if (clear) {
    // The drawing's layers are found by name in the layer table: it survives the clearing.
    LayerTable layers = Model().layers;
    ClearModel(Model());
    SetDefaultSettings(Model());
    Model().layers = layers;
  } else if (StoreyRecords()) {
    for (int i = 0; i <= Model().storeyConfig.storeyCount; ++i) kept.push_back(StoreyRecords()[i]);
  }
  StoreyConfig& sc = Model().storeyConfig;
  sc.currentStorey = 1;
  Model().viewSettings.viewMode = 3;
  if (count <= 0) return true;
  sc.storeyCount = count;
  sc.baseElevation = 0;
  for (int i = 0; i < count; ++i) {
    sc.storeyElevation[i] = E[i];
    sc.storeyHeight[i] = i == 0 ? E[0] : E[i] - E[i - 1];
  }
  std::fill(std::begin(sc.storeyShown), std::end(sc.storeyShown), uint8_t(1));
  Model().viewSettings.workPlaneZ = E[0];
  Model().storeyRange.from = Model().storeyRange.to = Model().storeyRange.step = 1;
  if (!AllocateStoreyRecords(count + 1)) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  for (size_t i = 0; i < kept.size() && i <= static_cast<size_t>(count); ++i) StoreyRecords()[i] = kept[i];
  return true;
}

void CreateDxfModel(const DxfImportResult& r, DxfModelSummary& s) {
  s.storeyModel = r.storeyModel;
  s.cleared = r.storeyModel && r.clearModel;
  if (r.storeyModel && (r.clearModel || r.rebuildStoreys || Model().storeyConfig.storeyCount == 0)) {
    if (!ImportDxfStoreys(r.storeys, r.clearModel)) s.storeyModel = false;
  }
  s.storeyCount = Model().storeyConfig.storeyCount;

  // Without splitting, nodes are numbered on without a coincidence search and beam-columns
  // are added as drawn; coincident nodes are merged once at the end.
  const int16_t oldBulk = Model().project.BulkNodeMode, oldNoSplit = Model().project.NoSplitAtNodes;
  if (!r.splitCrossings) Model().project.BulkNodeMode = 1, Model().project.NoSplitAtNodes = 1;
  const int oldLayer = Model().layers.currentLayer;
  auto useLayer = [](const std::string& name) {
    int k = FindOrAddLayer(name.c_str());
    if (k >= 0) Model().layers.currentLayer = k;
  };
  {
    FrameSearchScope scope;
    NewElements fresh(FrameData().table);
    UI().ShowStatusText("正在形成梁柱单元...");
    const double total = static_cast<double>(r.beams.size() + (s.storeyModel ? r.columns.size() : 0)) + 1e-300;
    int done = 0;
    for (const DxfBeamRecord& b : r.beams) {
      int a = AddNode(P(b.p1));
      int c = a ? AddNode(P(b.p2)) : 0;
      if (!a || !c) break;
      int material = MaterialOf(b.props), section = SectionOf(b.props);
      useLayer(b.layer);
      AddFrameSplitAtNodes(a, c);
      AssignProperties(fresh.Take(), material, section);
      ++s.frameRecords;
      UI().ShowProgress(++done / total);
    }
    if (s.storeyModel) {
      const int16_t oldSpan = FrameData().columnGen.storeysSpanned;
      FrameData().columnGen.storeysSpanned = 1;
      for (const DxfColumnRecord& c : r.columns) {
        int n = AddNode(P(c.p));
        if (!n) break;
        int material = MaterialOf(c.props), section = SectionOf(c.props);
        useLayer(c.layer);
        AddColumnBelowNode(n);
        AssignProperties(fresh.Take(), material, section);
        ++s.columnRecords;
        UI().ShowProgress(++done / total);
      }
      FrameData().columnGen.storeysSpanned = oldSpan;
    }
    s.framesCreated = static_cast<int>(FrameData().table.GetCount());
  }
  // Walls below their top edges, one storey high, with the drawing's thickness.
  if (s.storeyModel) {
    UI().ShowStatusText("正在形成墙单元...");
    NewElements fresh(WallData().table);
    const int32_t oldDown = WallData().params.storeysDown;
    WallData().params.storeysDown = 1;
    for (const DxfWallRecord& w : r.walls) {
      int a = AddNode(P(w.p1));
      int b = a ? AddNode(P(w.p2)) : 0;
      if (!a || !b) break;
      int material = MaterialOf(w.props);
      useLayer(w.layer);
      if (w.props.T > 0) WallData().params.thickness = w.props.T;
      AddWallsAlongSegments(a, b);
      for (int n : fresh.Take()) {
        WallElement* e = WallData().table.GetByID(n);
        if (!e->material && material) e->material = static_cast<int16_t>(material);
        ++s.wallsCreated;
      }
    }
    WallData().params.storeysDown = oldDown;
  }

  // Plates and shells: corners 1-2-3-4 (a triangle when two corners coincide), the drawing's
  // thickness at every corner, type byte 0. A face without a thickness keeps the thickness of
  // the shell input rather than getting none.
  UI().ShowStatusText("正在形成墙单元和板壳单元...");
  for (const DxfShellRecord& f : r.shells) {
    int n[4] = {0, 0, 0, 0};
    bool ok = true;
    for (int k = 0; k < f.corners && ok; ++k) ok = (n[k] = AddNode(P(f.c[k]))) != 0;
    if (!ok) break;
    int material = MaterialOf(f.props);
    useLayer(f.layer);
    if (f.props.T > 0)
      for (float& t : ShellData().settings.thickness) t = static_cast<float>(f.props.T);
    ShellData().settings.interpolate = 0;
    ShellData().settings.type = 0;
    int made = AddShell(n[0], n[1], n[2], f.corners == 4 ? n[3] : 0);
    if (made) {
      ++s.shellsCreated;
      ShellElement* e = ShellData().table.GetByID(made);
      if (!e->material && material) e->material = static_cast<int16_t>(material);
    }
  }
  Model().layers.currentLayer = oldLayer;
  if (!r.splitCrossings) {
    Model().project.BulkNodeMode = oldBulk;
    Model().project.NoSplitAtNodes = oldNoSplit;
    SortNodes(Model(), false, false, nullptr, 0);
  }
  UI().SetModelModified(true);
}

int ImportDxfIntoModel(const char* path, DxfModelSummary* summary) {
  DxfModelSummary local;
  DxfModelSummary& s = summary ? *summary : local;
  s = DxfModelSummary();
  DxfImportOptions opt = InteractiveDxfImportOptions();
  opt.verticalSpacing = Model().drawOptions.VerticalNodeSpacing;
  opt.horizontalSpacing = Model().drawOptions.NodeSpacing;
  for (int i = 1; i <= Model().storeyConfig.storeyCount; ++i)
    opt.existingStoreys.push_back(Model().storeyConfig.GetElevation(i));
  // The file is read before anything changes: a file that cannot be opened leaves the model
  // and its undo history as they were.
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    CString msg;
    msg.Format("无法打开文件：%s", path);
    UI().ShowMessageBox(msg);
    return 0;
  }
  std::fclose(f);
  Model().undo.Clear();
  const int framesBefore = FrameData().table.GetCount();
  DxfImportResult r = ImportDxf(path, opt);
  if (!r.opened) return 0;
  s.opened = true;
  CreateDxfModel(r, s);
  s.framesCreated = std::max(0, s.framesCreated - (s.cleared ? 0 : framesBefore));
  return 1;
}
