// wallexport: the WALL group of the analysis data file and the WALLLOAD and WALLELEM sections of
// the library file, through the export hooks of the wall kind.
#include "wall/wallexport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "common/elementrecords.h"
#include "shell/shell.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "kavellib/biostream.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

namespace {

// [load case - 1][wall number - 1]: the wall's position in WallData().exportLoads, built by the
// preparation of the pass.
std::vector<std::vector<int>> g_caseLoads;

void Put(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

// The per-case positions of wall w for L load cases.
std::vector<int> CaseLoads(const WallElement& w, int L) {
  std::vector<int> c(static_cast<size_t>(L), 0);
  for (int k = 0; k < L && static_cast<size_t>(k) < g_caseLoads.size(); ++k) {
    const std::vector<int>& row = g_caseLoads[static_cast<size_t>(k)];
    if (w.number >= 1 && static_cast<size_t>(w.number) <= row.size())
      c[static_cast<size_t>(k)] = row[static_cast<size_t>(w.number - 1)];
  }
  return c;
}

}  // namespace

std::vector<std::vector<int>>& WallExportCaseLoads() { return g_caseLoads; }

namespace {

int Prepare(ExportContext& ctx) {
  g_caseLoads = BuildExportWallLoads(ctx.loadCases);
  return 1;
}

// Node masses of the wall loads when modes are computed: per (load case, load) the resultant
// R = S7 w h n + (S5 + S6 - S1 - S2)/2 w a + (S3 + S4)/2 h b, with a = unit(W2 - W1),
// b = unit(W2 - W4), n = a x b, w = |W1 W3|, h = |W3 W4|; a quarter to each corner, or with
// "negative Z only" a half to each upper corner.
void LoadMasses(ExportContext& ctx) {
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement& w = *WallData().table.GetAt(p);
    NodePoint W[4];
    if (!w.GetCorners(W)) continue;
    auto sub = [](const NodePoint& u, const NodePoint& v) {
      return std::array<double, 3>{u.x - v.x, u.y - v.y, u.z - v.z};
    };
    auto len = [](const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    auto unit = [&](std::array<double, 3> v) {
      const double L = len(v);
      if (L > 0)
        for (double& c : v) c /= L;
      return v;
    };
    const std::array<double, 3> a = unit(sub(W[1], W[0])), b = unit(sub(W[1], W[3]));
    const std::array<double, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double wd = len(sub(W[2], W[0])), ht = len(sub(W[3], W[2]));
    for (int i = 0; i < w.loads.GetCount(); ++i) {
      const LoadCaseEntry& e = w.loads.GetAt(i);
      const int k = e.GetInt();
      if (k < 1 || k > WallData().loads.GetCount()) continue;
      const double f = ctx.MassFactor(e.loadCase);
      if (f < 0.00001) continue;
      const double* d = WallData().loads.GetAt(k - 1).S;
      double R[3];
      for (int c = 0; c < 3; ++c)
        R[c] = d[6] * wd * ht * n[static_cast<size_t>(c)] +
               0.5 * (d[4] + d[5] - d[0] - d[1]) * wd * a[static_cast<size_t>(c)] +
               0.5 * (d[2] + d[3]) * ht * b[static_cast<size_t>(c)];
      if (ctx.NegativeZOnly()) {
        const int upper[2] = {w.nodes[2], w.nodes[3]};
        const double share[2] = {0.5, 0.5};
        ctx.AddResultantMass(R, f, upper, share, 2);
      } else {
        const double share[4] = {0.25, 0.25, 0.25, 0.25};
        ctx.AddResultantMass(R, f, w.nodes, share, 4);
      }
    }
  }
}

void Finish() {
  g_caseLoads.clear();
  WallData().exportLoads.clear();
}

int Groups(ExportContext& ctx) {
  if (WallData().table.GetCount() == 0) return 1;
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement* w = WallData().table.GetAt(p);
    if (w->material <= 0 || w->material > Model().materials.GetCount()) {
      ctx.Fail(FormatC("第%1d号墙单元材料数据不全，它被设置成选中状态!", w->number).c_str());
      return 0;
    }
  }
  WriteWallGroup(ctx.data, ctx.loadCases, ctx.lib);
  return 1;
}

}  // namespace

std::string WallGroupHeaderText() {
  std::string h = FormatC(DATA_KEYS(alib::schema::kWallHead, "\nWALL\nM=%d "), Model().materials.GetCount());
  if (!WallData().exportLoads.empty())
    h += FormatC(DATA_KEYS(alib::schema::kWallHead, "L=%d "), static_cast<int>(WallData().exportLoads.size()));
  if (Model().project.SelfWeightFromMaterials) h += DATA_KEYS(alib::schema::kWallHead, "Z=-1 ");
  h += Model().reinforce.formData ? DATA_KEYS(alib::schema::kWallHead, "I=1 ")
                                  : DATA_KEYS(alib::schema::kWallHead, "I=0 ");
  h += Model().spectrum.HasDirection() ? FormatC("%1d ", Model().spectrum.seismicGrade) : std::string("0 ");
  double top = -1e300;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) top = std::max(top, Model().nodes.GetAt(p)->z);
  h += top > 30.0 ? "1 " : "0 ";
  if (Model().project.OutputElementForces) h += DATA_KEYS(alib::schema::kWallHead, "O=2 ");
  return h;
}

void WriteWallGroup(FILE* f, int L, bofstream* lib) {
  UI().ShowStatusText("正在生成墙单元信息...");
  Put(f, WallGroupHeaderText());
  WriteActivationVector(f, 43);
  Put(f, "\n");
  for (int i = 0; i < Model().materials.GetCount(); ++i)
    Put(f, FormatC("%d ", i + 1) + MaterialGroupText(Model().materials.GetAt(i), 6));
  if (!WallData().exportLoads.empty()) {
    bofstream closed;
    WriteWallLoads(f, lib ? *lib : closed);
  }
  // Element lines: storey by storey in each storey's list order, then every wall not written.
  ForEachInExportOrder(f, kStoreyWalls, WallData().table, [&](const WallElement& w) {
    const std::vector<int> c = CaseLoads(w, L);
    w.WriteDataLine(f, L, c.data());
  });
  Put(f, "\n");
  if (!lib) return;
  WriteLibraryElements<DWallBase>(*lib, "WALLELEM", WallData().table, [L](const WallElement& w, DWallBase& d) {
    d.thickKind = w.eCode;
    d.pFlag = w.pFlag;
    d.openingKind = w.openingKind;
    for (int k = 0; k < 4; ++k) d.opening[static_cast<size_t>(k)] = static_cast<float>(w.opening[k]);
    d.nodes = {w.nodes[0], w.nodes[1], w.nodes[3], w.nodes[2]};
    d.material = w.material;
    d.thick = {static_cast<float>(w.thickness), static_cast<float>(w.thickness)};
    d.offset = 0;
    std::memcpy(&d.extra, &w.eccentricity, 4);  // the record's 32-bit field as it lies
    d.flag = 1;
    const std::vector<int> c = CaseLoads(w, L);
    for (int k = 0; k < L; ++k)
      if (c[static_cast<size_t>(k)] > 0) d.loads.Insert(k + 1, c[static_cast<size_t>(k)]);
    d.stage = w.stage;
  });
}

void SetWallExportHooks(ElementKindHooks& h) {
  h.exportMaxLoadCase = Walls::MaxLoadCase;
  h.exportPrepare = Prepare;
  h.exportLoadMasses = LoadMasses;
  h.exportGroups = Groups;
  h.exportFinish = Finish;
}
