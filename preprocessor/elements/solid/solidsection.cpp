// solidsection: the solids' section of the project file (solid input, solids, solid loads; the
// forms of older files) and the hooks that plug the solid kind into the model store.
#include <algorithm>

#include "app/exportcontext.h"
#include "app/interaction.h"
#include "app/modelkinds.h"
#include "app/modelstore.h"
#include "app/modeltables.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/solid/solid.h"

void SaveSolids(PrjWriter& w) {
  UI().ShowStatusText("正在保存三维单元信息...");
  g_SolidInput.Write(w);
  w.I32(SolidTable.GetCount());
  for (int p = 0; p < SolidTable.GetCount(); ++p) SolidTable.GetAt(p)->Write(w);
  w.I32(SolidLoadArray.GetCount());
  for (int i = 0; i < SolidLoadArray.GetCount(); ++i) SolidLoadArray.GetAt(i).Write(w);
}

static int Fail(PrjReader& r, const char* message) {
  UI().ShowMessageBox(message);
  r.SetFail();
  return 0;
}

int LoadSolids(PrjReader& r, int V) {
  UI().ShowStatusText("正在读取三维单元信息...");
  if (V <= 340) r.Skip(4);
  g_SolidInput.Read(r, V);
  int32_t n = r.I32();
  if (r.Fail()) return 0;
  // A record has at least 17 bytes (the smallest form).
  if (n < 0 || static_cast<uint64_t>(n) * 17 > r.Remaining()) return Fail(r, "三维实体单元数太多!");
  for (int32_t i = 0; i < n; ++i) {
    SolidElement e;
    e.Read(r, V);
    if (r.Fail()) return 0;
    if (V < 600) {
      e.number = i + 1;
      if (e.layer < 0) e.layer = 0;
      if (e.storey < -1) e.storey = -1;
    }
    if (e.number < 1 || e.number > kavel::kMaxRecordNumber || SolidTable.IsValidID(e.number) || !SolidTable.Add(e))
      return Fail(r, "三维实体单元数太多!");
  }
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail()) return 0;
    if (m < 0) return Fail(r, "三维实体单元材料数太多!");
    if (!AppendOldMaterials(r, m, "三维实体单元材料数太多!", old)) return 0;
    if (m > 0)
      for (int p = 0; p < SolidTable.GetCount(); ++p) {
        SolidElement* e = SolidTable.GetAt(p);
        if (e->material > 0) e->material = static_cast<int16_t>(e->material + old);
      }
  }
  int32_t m = r.I32();
  if (r.Fail()) return 0;
  const size_t bytes = V < 520 ? 32 : 127;
  if (m < 0 || static_cast<uint64_t>(m) * bytes > r.Remaining() || !SolidLoadArray.SetCapacity(SolidLoadArray.GetCount() + m))
    return Fail(r, "三维实体单元荷载数太多!");
  for (int32_t i = 0; i < m; ++i) {
    SolidLoad L;
    L.Read(r, V);
    SolidLoadArray.Add(L);
  }
  if (r.Fail()) return 0;
  // Old files kept a wedge's single pressure on face 5, which is the wedge's second triangle
  // (face 4 is its first): it moves to face 4.
  if (V < 520)
    for (int p = 0; p < SolidTable.GetCount(); ++p) {
      SolidElement* e = SolidTable.GetAt(p);
      if (e->kind != kSolidWedge) continue;
      for (int i = e->loads.GetCount() - 1; i >= 0; --i) {
        const int v = e->loads.GetAt(i).GetInt();
        SolidLoad L;
        if (v >= 1 && v <= SolidLoadArray.GetCount()) {
          const SolidLoad& o = SolidLoadArray.GetAt(v - 1);
          for (int j = 0; j < 4; ++j) L.P[12 + j] = o.P[16 + j];
        }
        const int k = FindOrAddSolidLoad(L);
        if (k == 0)
          e->loads.RemoveAt(i);
        else
          e->loads.ElementAt(i)->SetInt(k);
      }
    }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the model store

static void ClearSolids() {
  SolidTable.Clear();
  SolidLoadArray.SetSize(0);
}

static void ScaleSolidUnits(double F, double, double L) {
  for (int i = 0; i < SolidLoadArray.GetCount(); ++i) SolidLoadArray.ElementAt(i)->ScaleUnits(F, L);
}

// A node number the map does not cover (no such node was in the table) becomes 0 (an empty
// position) rather than keep a number that now belongs to another node.
static void RewriteSolidNodes(const int* map, int H) {
  for (int p = 0; p < SolidTable.GetCount(); ++p)
    for (int32_t& n : SolidTable.GetAt(p)->nodes)
      if (n >= 1) n = n <= H ? map[n - 1] : 0;
}

static void RecomputeSolidStoreys() {
  for (int p = 0; p < SolidTable.GetCount(); ++p) SolidTable.GetAt(p)->UpdateStorey();
}

namespace {

int Renumber() {
  std::vector<int> map;
  return RenumberIDs(SolidTable, map);
}

void CountNodeUses(std::vector<int16_t>& uses) {
  for (int p = 0; p < SolidTable.GetCount(); ++p)
    for (int32_t n : SolidTable.GetAt(p)->nodes)
      if (n >= 1 && static_cast<size_t>(n) < uses.size()) ++uses[static_cast<size_t>(n)];
}

void VisitMaterials(const std::function<void(int16_t&)>& fn) {
  for (int p = 0; p < SolidTable.GetCount(); ++p) fn(SolidTable.GetAt(p)->material);
}

int RepairNumbers() {
  int repaired = 0;
  for (int p = 0; p < SolidTable.GetCount(); ++p) {
    SolidElement* e = SolidTable.GetAt(p);
    const int id = SolidTable.GetIDAt(p);
    if (e->number != id) e->number = id, ++repaired;
  }
  return repaired;
}

int Check() {
  if (SolidTable.GetCount() == 0) return 1;
  int ok = CheckSolidMaterials();
  return CheckSolids() && ok;
}

bool AnySelected() { return AnySelectedIn(SolidTable); }

void ClearSelection() { ClearSelectionIn(SolidTable); }

std::vector<int> SelectedNumbers() { return SelectedNumbersIn(SolidTable); }

int AddMapped(const SolidElement& src, const std::function<bool(NodePoint&)>& map) {
  std::vector<int> list;
  for (int32_t n : src.nodes) {
    if (n <= 0) {
      list.push_back(0);
      continue;
    }
    if (!NodeTable.IsValidID(n)) return 0;
    NodePoint p;
    NodeTable.GetByID(n)->GetPoint(p);
    if (!map(p)) return 0;
    const int k = AddNode(p);
    if (k <= 0) return 0;
    list.push_back(k);
  }
  const int s = AddSolid(src.kind, list.data(), static_cast<int>(list.size()));
  if (s > 0) SolidTable.GetByID(s)->CopyProperties(src);
  return s;
}

void CopySelected(const CopyRun& run) {
  for (int num : SelectedNumbers())
    for (int j = 1; j <= run.count; ++j) {
      if (!SolidTable.IsValidID(num)) break;
      const SolidElement src = *SolidTable.GetByID(num);
      AddMapped(src, [&](NodePoint& p) { return run.map(j, p); });
    }
  ClearSelection();
}

// --- Analysis export

int ExportMaxLoadCase() {
  int last = 0;
  for (int p = 0; p < SolidTable.GetCount(); ++p) {
    const SolidElement* e = SolidTable.GetAt(p);
    for (int i = 0; i < e->loads.GetCount(); ++i) last = std::max<int>(last, e->loads.GetAt(i).loadCase);
  }
  return last;
}

int ExportGroups(ExportContext& ctx) {
  for (int p = 0; p < SolidTable.GetCount(); ++p)
    if (SolidTable.GetAt(p)->material < 1) {
      ctx.Fail(FormatC("第%1d号三维实体元没有材料, 它被设置成选中状态!", SolidTable.GetAt(p)->number).c_str());
      return 0;
    }
  WriteSolidGroup(ctx.data, ctx.loadCases, ctx.lib);
  return 1;
}

void ExportJointNodes(const std::function<void(int)>& fn) {
  for (int p = 0; p < SolidTable.GetCount(); ++p)
    for (int32_t n : SolidTable.GetAt(p)->nodes)
      if (n > 0 && NodeTable.IsValidID(n) && NodeTable.GetByID(n)->storey < 0) fn(n);
}

}  // namespace

void InstallSolidKind() {
  static bool done = false;
  InstallModelStore();
  ProjectSectionSlot(8) = {"solids", SaveSolids, LoadSolids};
  if (done) return;
  done = true;
  RegisterClearHook(kClearRegionsSolids, ClearSolids);
  RegisterUnitScaler(ScaleSolidUnits);
  NodeReferenceHooks nh;
  nh.rewrite = RewriteSolidNodes;
  RegisterNodeReferenceHooks(nh);
  StoreyHooks(4).recompute = RecomputeSolidStoreys;
  ElementKindHooks h;
  h.kind = kKindSolids;
  h.renumber = Renumber;
  h.countNodeUses = CountNodeUses;
  h.visitMaterials = VisitMaterials;
  h.repairNumbers = RepairNumbers;
  h.check = Check;
  h.purge = PurgeUnusedSolidLoads;
  h.anySelected = AnySelected;
  h.clearSelection = ClearSelection;
  h.copySelected = CopySelected;
  h.deleteSelected = DeleteSelectedSolids;
  h.exportMaxLoadCase = ExportMaxLoadCase;
  h.exportJointNodes = ExportJointNodes;
  h.exportGroups = ExportGroups;
  RegisterElementKind(h);
}
