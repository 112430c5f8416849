// solidsection: the solids' section of the project file (solid input, solids, solid loads; the
// forms of older files) and the hooks that plug the solid kind into the model store.
#include <algorithm>

#include "model/exportcontext.h"
#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementpick.h"
#include "common/moveselected.h"
#include "solid/solid.h"

void SaveSolids(PrjWriter& w) { Solids::WriteSection(w, "正在保存三维单元信息...", SolidData().input); }

int LoadSolids(PrjReader& r, int V) {
  UI().ShowStatusText("正在读取三维单元信息...");
  if (V <= 340) r.Skip(4);
  LoadRecord(r, V, SolidData().input);
  // A record has at least 17 bytes (the smallest form).
  if (!Solids::ReadRecords(r, V, 17, "三维实体单元数太多!")) return 0;
  if (V < 600 && !Solids::ReadOldMaterials(r, "三维实体单元材料数太多!")) return 0;
  int32_t m = r.I32();
  if (r.Fail()) return 0;
  const size_t bytes = V < 520 ? 32 : 127;
  if (m < 0 || static_cast<uint64_t>(m) * bytes > r.Remaining() ||
      !SolidData().loads.SetCapacity(SolidData().loads.GetCount() + m))
    return FailSection(r, "三维实体单元荷载数太多!");
  for (int32_t i = 0; i < m; ++i) {
    SolidLoad L;
    LoadRecord(r, V, L);
    SolidData().loads.Add(L);
  }
  if (r.Fail()) return 0;
  // Old files kept a wedge's single pressure on face 5, which is the wedge's second triangle
  // (face 4 is its first): it moves to face 4.
  if (V < 520)
    for (int p = 0; p < SolidData().table.GetCount(); ++p) {
      SolidElement* e = SolidData().table.GetAt(p);
      if (e->kind != kSolidWedge) continue;
      for (int i = e->loads.GetCount() - 1; i >= 0; --i) {
        const int v = e->loads.GetAt(i).GetInt();
        SolidLoad L;
        if (v >= 1 && v <= SolidData().loads.GetCount()) {
          const SolidLoad& o = SolidData().loads.GetAt(v - 1);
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

void SolidTraits::ScaleUnits(double F, double, double L) {
  for (int i = 0; i < SolidData().loads.GetCount(); ++i) SolidData().loads.ElementAt(i)->ScaleUnits(F, L);
}

// The hooks the solid kind states itself (the table verbs give the rest).
struct SolidHooks : AreaKindPickHooks<PickSolid, SelectSolidsInRect, SelectSolidsInPolygon, SelectSolidsOnLine> {
  static bool BlocksStability() { return SolidData().table.GetCount() > 0; }
  static int Check() {
    if (SolidData().table.GetCount() == 0) return 1;
    int ok = CheckSolidMaterials();
    return CheckSolids() && ok;
  }

  // A mirrored solid turns inside out: node positions (from 1) are exchanged to give it back its
  // orientation: wedges 2-3, 5-6 (and 7-9, 10-12, 14-15 beyond 6 nodes), hexahedra 2-4, 6-8
  // (and 9-12, 10-11, 13-16, 14-15, 18-20 beyond 8 nodes); tetrahedra keep their order.
  static void Unmirror(int kind, std::vector<int>& list) {
    auto swap = [&](size_t a, size_t b) {
      if (a <= list.size() && b <= list.size()) std::swap(list[a - 1], list[b - 1]);
    };
    const size_t n = list.size();
    if (kind == kSolidWedge) {
      swap(2, 3), swap(5, 6);
      if (n > 6) swap(7, 9), swap(10, 12), swap(14, 15);
    } else if (kind == kSolidHexahedron) {
      swap(2, 4), swap(6, 8);
      if (n > 8) swap(9, 12), swap(10, 11), swap(13, 16), swap(14, 15), swap(18, 20);
    }
  }

  static int AddMapped(const SolidElement& src, const std::function<bool(NodePoint&)>& map, bool mirrored = false) {
    std::vector<int> list;
    for (int32_t n : src.nodes) {
      if (n <= 0) {
        list.push_back(0);
        continue;
      }
      const int k = AddMappedNode(n, map);
      if (k <= 0) return 0;
      list.push_back(k);
    }
    if (mirrored) Unmirror(src.kind, list);
    const int s = AddSolid(src.kind, list.data(), static_cast<int>(list.size()));
    if (s > 0) SolidData().table.GetByID(s)->CopyProperties(src);
    return s;
  }

  static void CopySelected(const CopyRun& run) {
    Solids::CopySelectedWith(run, [&](const SolidElement& src, const std::function<bool(NodePoint&)>& map) {
      return AddMapped(src, map, run.mode == CopyRun::kMirror);
    });
  }

  static void MoveSelected(const PointMap& map) { MoveSelectedDetaching<SolidTraits, SolidNodesUndo>(map); }

  // --- Analysis export

  static int ExportMaxLoadCase() { return Solids::MaxLoadCase(); }

  static int ExportGroups(ExportContext& ctx) {
    for (int p = 0; p < SolidData().table.GetCount(); ++p)
      if (SolidData().table.GetAt(p)->material < 1) {
        ctx.Fail(FormatC("第%1d号三维实体元没有材料, 它被设置成选中状态!", SolidData().table.GetAt(p)->number).c_str());
        return 0;
      }
    WriteSolidGroup(ctx.data, ctx.loadCases, ctx.lib);
    return 1;
  }

  static void ExportJointNodes(const std::function<void(int)>& fn) {
    for (int p = 0; p < SolidData().table.GetCount(); ++p)
      for (int32_t n : SolidData().table.GetAt(p)->nodes)
        if (n > 0 && Model().nodes.IsValidID(n) && Model().nodes.GetByID(n)->storey < 0) fn(n);
  }
  static void Purge() { PurgeUnusedSolidLoads(); }
};

int SolidNodesUndo::Undo() {
  if (!SolidData().table.IsValidID(number)) return 0;
  SolidElement& e = *SolidData().table.GetByID(number);
  for (int32_t n : e.nodes)
    if (n > 0) LowerNodeCount(n);
  std::swap(e.nodes, nodes);
  for (int32_t n : e.nodes)
    if (n > 0) RaiseNodeCount(n);
  return 0;
}

void InstallSolidKind() {
  static bool done = false;
  InstallModelStore(Model());
  ProjectSectionSlot(Model(), SolidTraits::kSection) = {"solids", SaveSolids, LoadSolids};
  if (done) return;
  done = true;
  Solids::InstallStoreHooks();
  RegisterElementKind(Solids::Hooks<SolidHooks>());
}
