// shellsection: the shells' section of the project file (settings, shells, shell loads; the forms
// of older files), and the hooks that plug the shell kind into the model store.
#include <algorithm>
#include <cmath>
#include <cstring>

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
#include "shell/shell.h"

// ---------------------------------------------------------------------------------------------
// Settings record

// Newest form: 4 x float32 thicknesses, uint8 interpolate, 4 x 3 float64 points, int32 corner
// order mode, uint8 type, uint8 corner count, then the load definition: uint8 kind, projected,
// mode, 8 x float64 values, 4 x 3 float64 points. The mesh size is not saved. Older layouts:
// before 660 one float64 thickness for all corners and no interpolation; no type or corner count
// up to 370; a material from 460 to 599; before 520 68 unused bytes (from 460) for the load.
// The corner count read is not kept: the input starts with four corners.
template <class A>
void ShellSettings::Fields(A& a, int V) {
  if (V >= 660) {
    a.Field(thickness);
    a.Field(interpolate);
    a.Field(points);
  } else {
    a.AsFloat64(thickness[0]);
    if constexpr (A::kLoading) thickness[1] = thickness[2] = thickness[3] = thickness[0];
  }
  a.Field(nodeOrderMode);
  if (V > 370) {
    a.Field(type);
    a.Field(cornerCount);
  } else if constexpr (A::kLoading) {
    type = 1;
  }
  if constexpr (A::kLoading) cornerCount = 4;
  if (V >= 460 && V <= 599) {
    MaterialRecord drop;
    drop.Fields(a, V);
  }
  if (V >= 520) {
    a.Field(loadDef.kind);
    a.Field(loadDef.projected);
    a.Field(loadDef.mode);
    a.Field(loadDef.values);
    a.Field(loadDef.points);
  } else if (V >= 460) {
    a.Unused(68);
  }
}
PRJ_RECORD_FIELDS(ShellSettings)

// ---------------------------------------------------------------------------------------------
// Section

void SaveShells(PrjWriter& w) { Shells::WriteSection(w, "正存入板壳单元信息...", ShellData().settings); }

int LoadShells(PrjReader& r, int V) {
  UI().ShowStatusText("正读入板壳单元信息...");
  LoadRecord(r, V, ShellData().settings);
  int oldMaterials = 0, added = 0;
  if (V < 600) {
    int32_t k = r.I32();
    if (r.Fail()) return 0;
    if (k < 0) return FailSection(r, "板壳单元材料数太多!");
    if (!AppendOldMaterials(r, k, "板壳单元材料数太多!", oldMaterials)) return 0;
    added = k;
  }
  // A record has at least 38 bytes (the smallest old form).
  if (!Shells::ReadRecords(r, V, 38, "板壳单元太多!")) return 0;
  if (V < 600) Shells::OffsetMaterials(added, oldMaterials);
  int32_t m = r.I32();
  if (r.Fail()) return 0;
  if (V >= 520) {
    if (m < 0 || static_cast<uint64_t>(m) * 200 > r.Remaining() ||
        !ShellData().loads.SetCapacity(m + ShellData().loads.GetCount()))
      return FailSection(r, "板壳单元荷载太多!");
    for (int32_t i = 0; i < m; ++i) {
      ShellLoad L;
      LoadRecord(r, V, L);
      ShellData().loads.Add(L);
    }
    return r.Fail() ? 0 : 1;
  }
  // Older files: each load is 4 skipped bytes and 8 float64 (P1..P4 and four unused), then a
  // table of old references through which the shells' slots point at the loads.
  if (m < 0 || static_cast<uint64_t>(m) * 68 > r.Remaining() ||
      !ShellData().loads.SetCapacity(m + ShellData().loads.GetCount()))
    return FailSection(r, "板壳单元荷载太多!");
  for (int32_t i = 0; i < m; ++i) {
    r.Skip(4);
    ShellLoad L;
    double d[8];
    for (double& x : d) x = r.F64();
    for (int k = 0; k < 4; ++k) L.P[k] = static_cast<float>(d[k]);
    ShellData().loads.Add(L);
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
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    LoadCaseList& L = ShellData().table.GetAt(p)->loads;
    for (int i = L.GetCount() - 1; i >= 0; --i) {
      int v = L.GetAt(i).GetInt();
      // A slot that names no reference or no stored load is dropped rather than left
      // pointing at another load.
      int ref = v >= 1 && v <= q ? refs[static_cast<size_t>(v - 1)] : 0;
      if (ref >= 1 && ref <= ShellData().loads.GetCount())
        L.ElementAt(i)->SetInt(ref);
      else
        L.RemoveAt(i);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the model store

void ShellTraits::ScaleUnits(double F, double, double L) {
  for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->ScaleThickness(L);
  for (int i = 0; i < ShellData().loads.GetCount(); ++i) ScaleShellLoad(*ShellData().loads.ElementAt(i), F, L);
  for (float& t : ShellData().settings.thickness) t = static_cast<float>(t * L);
}

// The hooks the shell kind states itself (the table verbs give the rest).
struct ShellHooks : AreaKindPickHooks<PickShell, SelectShellsInRect, SelectShellsInPolygon, SelectShellsOnLine> {
  static int Check() {
    if (ShellData().table.GetCount() == 0) return 1;
    UI().ShowStatusText("正在检查板壳单元数据...");
    int ok = CheckShellMaterials();
    ok = CheckShellThickness() && ok;
    CheckShellTypes();
    return ok;
  }

  // Adds a shell on mapped corners with the source's properties; 0 when nothing was added. A
  // mirrored shell takes its first and third corners exchanged, so that it keeps its side.
  static int AddMapped(const ShellElement& src, const std::function<bool(NodePoint&)>& map, bool mirrored = false) {
    int id[4] = {0, 0, 0, 0};
    for (int k = 0; k < src.CornerCount(); ++k)
      if ((id[k] = AddMappedNode(src.nodes[k], map)) <= 0) return 0;
    if (mirrored) std::swap(id[0], id[2]);
    int s = AddShell(id[0], id[1], id[2], id[3]);
    if (s > 0) ShellData().table.GetByID(s)->CopyProperties(src);
    return s;
  }

  static void CopySelected(const CopyRun& run) {
    Shells::CopySelectedWith(run, [&](const ShellElement& src, const std::function<bool(NodePoint&)>& map) {
      return AddMapped(src, map, run.mode == CopyRun::kMirror);
    });
  }

  static void MoveSelected(const PointMap& map) { MoveSelectedDetaching<ShellTraits, ShellNodesUndo>(map); }

  static void CopyStorey(const StoreyCopyRun& run) {
    Shells::ForSelectedOfStorey(run.source, [&](const ShellElement& src) {
      AddMapped(src, [&](NodePoint& p) {
        p.z = run.MapHeight(p.z);
        return true;
      });
    });
  }

  // --- Analysis export

  // The load lists' cases and the set shape coefficients' cases.
  static int ExportMaxLoadCase() {
    int last = Shells::MaxLoadCase();
    for (int p = 0; p < ShellData().table.GetCount(); ++p) {
      const ShellElement* e = ShellData().table.GetAt(p);
      for (int i = 0; i < e->shapeCoefs.GetCount(); ++i)
        if (e->shapeCoefs.GetAt(i).IsSet())
          last = std::max<int>(last, static_cast<uint16_t>(e->shapeCoefs.GetAt(i).loadCase));
    }
    return last;
  }

  // A node carried only by membranes has no out-of-plane stiffness (Uz, Rx, Ry held), one carried
  // only by plates none in plane (Ux, Uy, Rz held); a shell leaves every freedom free.
  static void ExportRestraintMasks(std::vector<int>& count, std::vector<uint8_t>& mask) {
    for (int p = 0; p < ShellData().table.GetCount(); ++p) {
      const ShellElement* e = ShellData().table.GetAt(p);
      const uint8_t keep = e->type == 1 ? 220 : e->type == 2 ? 227 : 192;
      for (int k = 0; k < e->CornerCount(); ++k) {
        const int n = e->nodes[k];
        if (n < 1 || static_cast<size_t>(n) >= count.size() || static_cast<size_t>(n) >= mask.size()) continue;
        --count[static_cast<size_t>(n)];
        mask[static_cast<size_t>(n)] &= keep;
      }
    }
  }

  static int ExportGroups(ExportContext& ctx) {
    if (ShellData().table.GetCount() == 0) return 1;
    for (int p = 0; p < ShellData().table.GetCount(); ++p)
      if (ShellData().table.GetAt(p)->material == 0) {
        ctx.Fail(
            FormatC("第%1d号板壳单元材料数据不全，它被设置成选中状态!", ShellData().table.GetAt(p)->number).c_str());
        return 0;
      }
    WriteShellSegment(ctx.data, ctx.lib);
    return 1;
  }
  static void Purge() { PurgeUnusedShellLoads(); }
};

void InstallShellKind() {
  static bool done = false;
  InstallModelStore(Model());
  ProjectSectionSlot(Model(), ShellTraits::kSection) = {"plates and shells", SaveShells, LoadShells};
  if (done) return;
  done = true;
  Shells::InstallStoreHooks();
  RegisterElementKind(Shells::Hooks<ShellHooks>());
}
