// shellsection: the shells' section of the project file (settings, shells, shell loads; the forms
// of older files), and the hooks that plug the shell kind into the model store.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/exportcontext.h"
#include "app/interaction.h"
#include "app/modelkinds.h"
#include "app/modelstore.h"
#include "app/modeltables.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/shell/shell.h"

// ---------------------------------------------------------------------------------------------
// Settings record

// Newest form: 4 x float32 thicknesses, uint8 interpolate, 4 x 3 float64 points, int32 corner
// order mode, uint8 type, uint8 corner count, then the load definition: uint8 kind, projected,
// mode, 8 x float64 values, 4 x 3 float64 points. The mesh size is not saved.
void ShellSettings::Write(PrjWriter& w) const {
  for (float t : thickness) w.F32(t);
  w.U8(interpolate);
  for (const auto& p : points)
    for (double x : p) w.F64(x);
  w.I32(nodeOrderMode);
  w.U8(type);
  w.U8(cornerCount);
  w.U8(loadDef.kind);
  w.U8(loadDef.projected);
  w.U8(loadDef.mode);
  for (double v : loadDef.values) w.F64(v);
  for (const auto& p : loadDef.points)
    for (double x : p) w.F64(x);
}

void ShellSettings::Read(PrjReader& r, int V) {
  if (V >= 660) {
    for (float& t : thickness) t = r.F32();
    interpolate = r.U8();
    for (auto& p : points)
      for (double& x : p) x = r.F64();
  } else {
    float t = static_cast<float>(r.F64());
    for (float& x : thickness) x = t;
  }
  nodeOrderMode = r.I32();
  if (V > 370) {
    type = r.U8();
    cornerCount = r.U8();
  } else {
    type = 1;
  }
  cornerCount = 4;
  if (V >= 460 && V <= 599) {
    MaterialRecord drop;
    drop.Read(r);
  }
  if (V >= 520) {
    loadDef.kind = r.U8();
    loadDef.projected = r.U8();
    loadDef.mode = r.U8();
    for (double& v : loadDef.values) v = r.F64();
    for (auto& p : loadDef.points)
      for (double& x : p) x = r.F64();
  } else if (V >= 460) {
    r.Skip(68);
  }
}

// ---------------------------------------------------------------------------------------------
// Section

void SaveShells(PrjWriter& w) {
  UI().ShowStatusText("正存入板壳单元信息...");
  g_ShellSettings.Write(w);
  const int n = ShellTable.GetCount();
  w.I32(n);
  for (int p = 0; p < n; ++p) {
    ShellTable.GetAt(p)->Write(w);
    if ((p & 1023) == 1023 || p == n - 1) UI().ShowProgress(static_cast<double>(p + 1) / n);
  }
  w.I32(ShellLoadArray.GetCount());
  for (int i = 0; i < ShellLoadArray.GetCount(); ++i) ShellLoadArray.GetAt(i).Write(w);
}

static int Fail(PrjReader& r, const char* message) {
  UI().ShowMessageBox(message);
  r.SetFail();
  return 0;
}

int LoadShells(PrjReader& r, int V) {
  UI().ShowStatusText("正读入板壳单元信息...");
  g_ShellSettings.Read(r, V);
  int oldMaterials = 0, added = 0;
  if (V < 600) {
    int32_t k = r.I32();
    if (r.Fail()) return 0;
    if (k < 0) return Fail(r, "板壳单元材料数太多!");
    if (!AppendOldMaterials(r, k, "板壳单元材料数太多!", oldMaterials)) return 0;
    added = k;
  }
  int32_t n = r.I32();
  if (r.Fail()) return 0;
  // A record has at least 38 bytes (the smallest old form).
  if (n < 0 || static_cast<uint64_t>(n) * 38 > r.Remaining()) return Fail(r, "板壳单元太多!");
  for (int32_t i = 0; i < n; ++i) {
    ShellElement e;
    e.Read(r, V);
    if (r.Fail()) return 0;
    if (V < 600) {
      e.number = i + 1;
      if (e.layer < 0) e.layer = 0;
      if (e.storey < -1) e.storey = -1;
    }
    if (e.number < 1 || e.number > kavel::kMaxRecordNumber || ShellTable.IsValidID(e.number) || !ShellTable.Add(e))
      return Fail(r, "板壳单元太多!");
    if ((i & 1023) == 1023 || i == n - 1) UI().ShowProgress(static_cast<double>(i + 1) / n);
  }
  if (V < 600 && added > 0)
    for (int p = 0; p < ShellTable.GetCount(); ++p) {
      ShellElement* e = ShellTable.GetAt(p);
      if (e->material > 0) e->material = static_cast<int16_t>(e->material + oldMaterials);
    }
  int32_t m = r.I32();
  if (r.Fail()) return 0;
  if (V >= 520) {
    if (m < 0 || static_cast<uint64_t>(m) * 200 > r.Remaining() || !ShellLoadArray.SetCapacity(m + ShellLoadArray.GetCount()))
      return Fail(r, "板壳单元荷载太多!");
    for (int32_t i = 0; i < m; ++i) {
      ShellLoad L;
      L.Read(r);
      ShellLoadArray.Add(L);
    }
    return r.Fail() ? 0 : 1;
  }
  // Older files: each load is 4 skipped bytes and 8 float64 (P1..P4 and four unused), then a
  // table of old references through which the shells' slots point at the loads.
  if (m < 0 || static_cast<uint64_t>(m) * 68 > r.Remaining() || !ShellLoadArray.SetCapacity(m + ShellLoadArray.GetCount()))
    return Fail(r, "板壳单元荷载太多!");
  for (int32_t i = 0; i < m; ++i) {
    r.Skip(4);
    ShellLoad L;
    double d[8];
    for (double& x : d) x = r.F64();
    for (int k = 0; k < 4; ++k) L.P[k] = static_cast<float>(d[k]);
    ShellLoadArray.Add(L);
  }
  const size_t refBytes = V >= 490 ? 20 : 10;
  int32_t q = r.Count(refBytes);
  if (r.Fail()) return 0;
  std::vector<int32_t> refs(static_cast<size_t>(q));
  for (int32_t& v : refs) {
    v = V >= 490 ? r.I32() : r.I16();
    r.Skip(V >= 490 ? 16 : 8);
  }
  if (r.Fail()) return 0;
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    LoadCaseList& L = ShellTable.GetAt(p)->loads;
    for (int i = L.GetCount() - 1; i >= 0; --i) {
      int v = L.GetAt(i).GetInt();
      // A slot that names no reference or no stored load is dropped rather than left
      // pointing at another load.
      int ref = v >= 1 && v <= q ? refs[static_cast<size_t>(v - 1)] : 0;
      if (ref >= 1 && ref <= ShellLoadArray.GetCount())
        L.ElementAt(i)->SetInt(ref);
      else
        L.RemoveAt(i);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the model store

static void ClearShells() {
  ShellTable.Clear();
  ShellLoadArray.SetSize(0);
}

static void ScaleShellUnits(double F, double, double L) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) ShellTable.GetAt(p)->ScaleThickness(L);
  for (int i = 0; i < ShellLoadArray.GetCount(); ++i) ScaleShellLoad(*ShellLoadArray.ElementAt(i), F, L);
  for (float& t : g_ShellSettings.thickness) t = static_cast<float>(t * L);
}

// A corner that names a node the map does not cover (no such node was in the table) becomes 0
// rather than keep a number that now belongs to another node.
static void RewriteShellNodes(const int* map, int H) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    for (int32_t& n : e->nodes)
      if (n >= 1) n = n <= H ? map[n - 1] : 0;
  }
}

static bool ShellWithBoth(int a, int b, CString& text) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    const ShellElement* e = ShellTable.GetAt(p);
    bool ha = false, hb = false;
    for (int k = 0; k < e->CornerCount(); ++k) ha = ha || e->nodes[k] == a, hb = hb || e->nodes[k] == b;
    if (ha && hb) {
      text = FormatC("%d号板壳", e->number);
      return true;
    }
  }
  return false;
}

static int ShellExists(int n) { return ShellTable.IsValidID(n) ? 1 : 0; }

static void RecomputeShellStoreys() {
  StoreyRecord* recs = StoreyRecords();
  if (recs)
    for (int s = 0; s <= g_StoreyConfig.storeyCount; ++s) recs[s].shells.RemoveAll();
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    e->UpdateStorey();
    if (recs && e->storey >= 0) AddToStorey(kStoreyShells, e->storey, e->number);
  }
}

namespace {

int Renumber() {
  std::vector<int> map;
  if (!RenumberIDs(ShellTable, map)) return 0;
  RenumberShellStoreyLists(map);
  return 1;
}

void CountNodeUses(std::vector<int16_t>& uses) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    const ShellElement* e = ShellTable.GetAt(p);
    for (int k = 0; k < e->CornerCount(); ++k)
      if (e->nodes[k] >= 1 && static_cast<size_t>(e->nodes[k]) < uses.size()) ++uses[static_cast<size_t>(e->nodes[k])];
  }
}

void VisitMaterials(const std::function<void(int16_t&)>& fn) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) fn(ShellTable.GetAt(p)->material);
}

int RepairNumbers() {
  int repaired = 0;
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    int id = ShellTable.GetIDAt(p);
    if (e->number != id) e->number = id, ++repaired;
  }
  return repaired;
}

int Check() {
  if (ShellTable.GetCount() == 0) return 1;
  UI().ShowStatusText("正在检查板壳单元数据...");
  int ok = CheckShellMaterials();
  ok = CheckShellThickness() && ok;
  CheckShellTypes();
  return ok;
}

bool AnySelected() { return AnySelectedIn(ShellTable); }

void ClearSelection() { ClearSelectionIn(ShellTable); }

std::vector<int> SelectedNumbers() { return SelectedNumbersIn(ShellTable); }

// Adds a shell on mapped corners with the source's properties; 0 when nothing was added.
int AddMapped(const ShellElement& src, const std::function<bool(NodePoint&)>& map) {
  int id[4] = {0, 0, 0, 0};
  for (int k = 0; k < src.CornerCount(); ++k) {
    if (!NodeTable.IsValidID(src.nodes[k])) return 0;
    NodePoint p;
    NodeTable.GetByID(src.nodes[k])->GetPoint(p);
    if (!map(p)) return 0;
    if ((id[k] = AddNode(p)) <= 0) return 0;
  }
  int s = AddShell(id[0], id[1], id[2], id[3]);
  if (s > 0) ShellTable.GetByID(s)->CopyProperties(src);
  return s;
}

void CopySelected(const CopyRun& run) {
  for (int num : SelectedNumbers())
    for (int j = 1; j <= run.count; ++j) {
      if (!ShellTable.IsValidID(num)) break;
      const ShellElement src = *ShellTable.GetByID(num);
      AddMapped(src, [&](NodePoint& p) { return run.map(j, p); });
    }
  ClearSelection();
}

void MoveSelected(const PointMap& map) {
  for (int num : SelectedNumbers()) {
    ShellElement& e = *ShellTable.GetByID(num);
    e.selected = 0;
    bool all = true;
    for (int k = 0; k < e.CornerCount(); ++k)
      all = all && NodeTable.IsValidID(e.nodes[k]) && NodeTable.GetByID(e.nodes[k])->selected;
    if (all) continue;
    int id[4] = {0, 0, 0, 0};
    bool ok = true;
    for (int k = 0; k < e.CornerCount() && ok; ++k) {
      if (!NodeTable.IsValidID(e.nodes[k])) {
        ok = false;
        break;
      }
      NodePoint p;
      NodeTable.GetByID(e.nodes[k])->GetPoint(p);
      ok = map(1, p) && (id[k] = AddNode(p)) > 0;
    }
    if (!ok) continue;
    ShellElement& el = *ShellTable.GetByID(num);
    g_UndoBuffer.Add(new ShellNodesUndo(el));
    for (int k = 0; k < el.CornerCount(); ++k) {
      if (NodeTable.IsValidID(el.nodes[k])) {
        ModelNode* m = NodeTable.GetByID(el.nodes[k]);
        if (m->elementCount > 0) --m->elementCount;
      }
      el.nodes[k] = id[k];
      ++NodeTable.GetByID(id[k])->elementCount;
    }
  }
}

void CopyStorey(const StoreyCopyRun& run) {
  if (!StoreyRecords()) return;
  const NumberList& L = StoreyRecords()[run.source].shells;
  std::vector<int> list;
  for (int i = 0; i < L.GetCount(); ++i) list.push_back(L.GetAt(i));
  for (int num : list) {
    if (!ShellTable.IsValidID(num)) continue;
    const ShellElement src = *ShellTable.GetByID(num);
    if (!src.selected) continue;
    AddMapped(src, [&](NodePoint& p) {
      p.z = run.MapHeight(p.z);
      return true;
    });
  }
}

// --- Analysis export

int ExportMaxLoadCase() {
  int last = 0;
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    const ShellElement* e = ShellTable.GetAt(p);
    for (int i = 0; i < e->loads.GetCount(); ++i) last = std::max<int>(last, e->loads.GetAt(i).loadCase);
    for (int i = 0; i < e->shapeCoefs.GetCount(); ++i)
      if (e->shapeCoefs.GetAt(i).IsSet()) last = std::max<int>(last, static_cast<uint16_t>(e->shapeCoefs.GetAt(i).loadCase));
  }
  return last;
}

// A node carried only by membranes has no out-of-plane stiffness (Uz, Rx, Ry held), one carried
// only by plates none in plane (Ux, Uy, Rz held); a shell leaves every freedom free.
void ExportRestraintMasks(std::vector<int>& count, std::vector<uint8_t>& mask) {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    const ShellElement* e = ShellTable.GetAt(p);
    const uint8_t keep = e->type == 1 ? 220 : e->type == 2 ? 227 : 192;
    for (int k = 0; k < e->CornerCount(); ++k) {
      const int n = e->nodes[k];
      if (n < 1 || static_cast<size_t>(n) >= count.size() || static_cast<size_t>(n) >= mask.size()) continue;
      --count[static_cast<size_t>(n)];
      mask[static_cast<size_t>(n)] &= keep;
    }
  }
}

int ExportGroups(ExportContext& ctx) {
  if (ShellTable.GetCount() == 0) return 1;
  for (int p = 0; p < ShellTable.GetCount(); ++p)
    if (ShellTable.GetAt(p)->material == 0) {
      ctx.Fail(FormatC("第%1d号板壳单元材料数据不全，它被设置成选中状态!", ShellTable.GetAt(p)->number).c_str());
      return 0;
    }
  WriteShellSegment(ctx.data, ctx.lib);
  return 1;
}

}  // namespace

void InstallShellKind() {
  static bool done = false;
  InstallModelStore();
  ProjectSectionSlot(7) = {"plates and shells", SaveShells, LoadShells};
  if (done) return;
  done = true;
  RegisterClearHook(kClearShells, ClearShells);
  RegisterUnitScaler(ScaleShellUnits);
  NodeReferenceHooks nh;
  nh.rewrite = RewriteShellNodes;
  nh.elementWithBoth = ShellWithBoth;
  RegisterNodeReferenceHooks(nh);
  StoreyHooks(kStoreyShells).exists = ShellExists;
  StoreyHooks(kStoreyShells).recompute = RecomputeShellStoreys;
  ElementKindHooks h;
  h.kind = kKindShells;
  h.renumber = Renumber;
  h.countNodeUses = CountNodeUses;
  h.visitMaterials = VisitMaterials;
  h.repairNumbers = RepairNumbers;
  h.check = Check;
  h.purge = PurgeUnusedShellLoads;
  h.anySelected = AnySelected;
  h.clearSelection = ClearSelection;
  h.copySelected = CopySelected;
  h.moveSelected = MoveSelected;
  h.deleteSelected = DeleteSelectedShells;
  h.copyStorey = CopyStorey;
  h.exportMaxLoadCase = ExportMaxLoadCase;
  h.exportRestraintMasks = ExportRestraintMasks;
  h.exportGroups = ExportGroups;
  RegisterElementKind(h);
}
