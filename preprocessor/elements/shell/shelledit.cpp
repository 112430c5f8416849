// shelledit: the commands that change existing shells (type, thickness, corner order,
// distributed springs, information), the wind shape coefficients and their conversion into
// face loads, and the grid generation of shells.
#include <cmath>
#include <cstring>
#include <set>

#include "model/interaction.h"
#include "model/nodeloads.h"
#include "model/nodecommands.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "common/quadgrid.h"
#include "shell/shelldialogs.h"
#include "shell/shell.h"
#include "kavellib/kavelfunc.h"

void ChangeShellType() {
  Shells::EditSelected([](ShellElement& e) {
    Model().undo.Add(new ShellTypeUndo(e));
    e.type = ShellData().settings.type;
  });
}

void ChangeShellThickness() {
  const int32_t shown = Model().drawOptions.showThickness;
  Model().drawOptions.showThickness = 1;
  Shells::EditSelected([](ShellElement& e) {
    Model().undo.Add(new ShellThicknessUndo(e));
    TakeSettingsThickness(e);
  });
  Model().drawOptions.showThickness = shown;
}

void ChangeShellNodeOrder() {
  const uint8_t shown = Model().drawOptions.showOrientation;
  Model().drawOptions.showOrientation = 1;
  Shells::EditSelected([](ShellElement& e) {
    Model().undo.Add(new ShellNodesUndo(e));
    const int n = e.CornerCount();
    if (ShellData().settings.nodeOrderMode) {
      // Cycle one place: (1, 2, 3, 4) -> (2, 3, 4, 1); the thicknesses move with their corners.
      int32_t c0 = e.nodes[0];
      float t0 = e.thickness[0];
      for (int k = 0; k + 1 < n; ++k) e.nodes[k] = e.nodes[k + 1], e.thickness[k] = e.thickness[k + 1];
      e.nodes[n - 1] = c0, e.thickness[n - 1] = t0;
    } else {
      // Reverse keeping corner 1: swap corner 2 and the last corner.
      std::swap(e.nodes[1], e.nodes[n - 1]);
      std::swap(e.thickness[1], e.thickness[n - 1]);
    }
  });
  Model().drawOptions.showOrientation = shown;
}

// The distributed spring of Model().springInput (shellValue: stiffness per unit area; shellA non-zero:
// along the shell's reversed normal, else along the input vector) lumped into grounded node
// springs: each edge gives half the area of the triangle (edge, centroid) to each of its two
// corners.
void AddShellSprings() {
  const uint8_t sup = Model().drawOptions.showSupports;
  const int16_t rel = Model().drawOptions.showReleases;
  Model().drawOptions.showSupports = 1, Model().drawOptions.showReleases = 1;
  bool warned = false;
  std::set<int> touched;
  Shells::EditSelected([&](ShellElement& e) {
    if (e.type == 1) {
      if (!warned) UI().ShowMessageBox("被选的板壳单元存在膜类型的单元, 无法对膜单元加弹簧。");
      warned = true;
      return;
    }
    double dir[3] = {Model().springInput.vector[0], Model().springInput.vector[1], Model().springInput.vector[2]};
    if (Model().springInput.shellA) {
      e.GetNormal(dir);
      double L = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
      if (L < 1e-12) return;
      for (double& x : dir) x = -x / L;
    }
    double c[4][3];
    if (!e.GetCorners(c)) return;
    const int n = e.CornerCount();
    double m[3] = {};
    for (int k = 0; k < n; ++k)
      for (int a = 0; a < 3; ++a) m[a] += c[k][a] / n;
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      double u[3], v[3], w[3];
      for (int a = 0; a < 3; ++a) u[a] = c[k1][a] - c[k][a], v[a] = m[a] - c[k][a];
      w[0] = u[1] * v[2] - u[2] * v[1], w[1] = u[2] * v[0] - u[0] * v[2], w[2] = u[0] * v[1] - u[1] * v[0];
      const double half = 0.25 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      const double k_ = half * Model().springInput.shellValue;
      for (int node : {e.nodes[k], e.nodes[k1]}) {
        NodeSpring s;
        s.node1 = node;
        s.oneWay = Model().springInput.oneWay;
        s.kind = 0;
        s.stiffness = k_;
        for (int a = 0; a < 3; ++a) s.direction[a] = dir[a];
        const bool first = touched.insert(node).second;
        if (first && Model().springInput.mode == 1)
          AddOrMergeSpring(s, true);
        else if (std::fabs(k_) > 1e-6)
          AddOrMergeSpring(s, false);
      }
    }
  });
  Model().drawOptions.showSupports = sup, Model().drawOptions.showReleases = rel;
}

CString ShowSelectedShellInfo() { return Shells::ShowSelectedInfo("板壳单元信息"); }

// ---------------------------------------------------------------------------------------------
// Wind shape coefficients

static float AbsP(const ShellLoad& L) {
  return std::fabs(L.P[0]) + std::fabs(L.P[1]) + std::fabs(L.P[2]) + std::fabs(L.P[3]);
}

// Sets the shell's entry of a load case to a stored copy of its load with P1..P4 = 0.
static void ClearPerpendicular(ShellElement& e, int lc) {
  const LoadCaseEntry* cur = e.loads.FindCase(lc);
  if (!cur || cur->GetInt() < 1 || cur->GetInt() > ShellData().loads.GetCount()) return;
  ShellLoad W = ShellData().loads.GetAt(cur->GetInt() - 1);
  if (AbsP(W) <= 0.00001f) return;
  for (float& x : W.P) x = 0;
  e.loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, FindOrAddShellLoad(W)));
}

void SetShellShapeCoef(float coef) {
  const uint8_t shownLoads = Model().drawOptions.showLoads, shownCoefs = Model().drawOptions.showShellWindCoefficients;
  Model().drawOptions.showLoads = 1, Model().drawOptions.showShellWindCoefficients = 1;
  const int lc = Model().project.currentLoadCase;
  Shells::EditSelected([&](ShellElement& e) {
    // The perpendicular load of the case goes: the coefficient gives it from now on. The load
    // list changes with an undo record of its own, so that undo gives back the model as it was.
    const int before = ShellData().loads.GetCount();
    ShellLoadListUndo* lu = new ShellLoadListUndo(e, before);
    ClearPerpendicular(e, lc);
    bool same = lu->loads.GetCount() == e.loads.GetCount() && ShellData().loads.GetCount() == before;
    for (int i = 0; same && i < e.loads.GetCount(); ++i) same = lu->loads.GetAt(i) == e.loads.GetAt(i);
    if (same)
      delete lu;
    else
      Model().undo.Add(lu);
    Model().undo.Add(new ShellCaseItemsUndo(e));
    ShellCaseItem it;
    it.loadCase = static_cast<int16_t>(lc);
    it.coef = coef;
    e.shapeCoefs.SetItem(it);
  });
  Model().drawOptions.showLoads = shownLoads, Model().drawOptions.showShellWindCoefficients = shownCoefs;
}

// Load cases typed into the load-case dialog (at most 20); false on cancel.
static bool AskLoadCases(const char* prompt, std::vector<int>& cases) {
  CString text;
  if (!(ShellDialogs().askLoadCases ? ShellDialogs().askLoadCases(prompt, text) : UI().InputText(prompt, text)))
    return false;
  int v[21];
  int n = ExtractInts(text, 21, nullptr, v);
  if (n >= 20) {
    n = 20;
    UI().ShowMessageBox("程序只取前20个输入的工况号！");
  }
  cases.assign(v, v + n);
  return true;
}

void ConvertShapeCoefs(bool ask, bool mark) {
  // The characteristic wind pressure comes from the wind parameters, through the function the wind
  // loads install for the node-load export too (WindHooks). Without it the model has no wind, and
  // no coefficient is turned into a load.
  double (*const pressure)(int d, const double p[3], double mus) = WindHooks().pressure;
  if (!pressure) return;
  std::vector<int> cases;
  if (ask &&
      !AskLoadCases(
          "输入需要转换成面荷载的板壳风载体型系数所在的工况号，可同时输入多个工况（各工况之间用空格格开）。例如：3  "
          "10，表示为板壳单元工况3和工况10的风载体型系数将转换成板壳单元的面外垂直分布荷载。",
          cases))
    return;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement& e = *ShellData().table.GetAt(p);
    for (int i = 0; i < e.shapeCoefs.GetCount(); ++i) {
      ShellCaseItem& it = *e.shapeCoefs.ElementAt(i);
      if (!it.IsSet()) continue;
      if (ask ? std::find(cases.begin(), cases.end(), it.loadCase) == cases.end() : it.converted != 0) continue;
      if (mark) it.converted = 1;
      ShellLoad W;
      const LoadCaseEntry* cur = e.loads.FindCase(it.loadCase);
      if (cur && cur->GetInt() >= 1 && cur->GetInt() <= ShellData().loads.GetCount())
        W = ShellData().loads.GetAt(cur->GetInt() - 1);
      W.P[3] = 0;
      double c[4][3];
      if (e.GetCorners(c))
        for (int k = 0; k < e.CornerCount(); ++k) W.P[k] = static_cast<float>(pressure(1, c[k], it.coef));
      e.loads.SetCaseValue(LoadCaseEntry::WithNumber(it.loadCase, FindOrAddShellLoad(W)));
    }
  }
  PurgeUnusedShellLoads();
  if (ask) {
    Model().undo.Clear();
    UI().SetModelModified(true);
  }
}

void CancelShapeCoefConversion() {
  std::vector<int> cases;
  if (!AskLoadCases("需要取消哪些工况下先前进行的板壳体型系数转换成面荷载的操作，使这些工况的风载体型系数可留待以后再转"
                    "换成面荷载。"
                    "可同时输入多个工况（各工况之间用空格格开），例如：3  10。如果输入-1表示所有的工况。",
                    cases) ||
      cases.empty())
    return;
  const bool all = cases[0] == -1;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement& e = *ShellData().table.GetAt(p);
    for (int i = 0; i < e.shapeCoefs.GetCount(); ++i) {
      ShellCaseItem& it = *e.shapeCoefs.ElementAt(i);
      if (!it.converted) continue;
      if (!all && std::find(cases.begin(), cases.end(), it.loadCase) == cases.end()) continue;
      it.converted = 0;
      ClearPerpendicular(e, it.loadCase);
    }
  }
  PurgeUnusedShellLoads();
  Model().undo.Clear();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Grid generation

bool GenerateShellGrid(const double P[4][3]) {
  int* counts = LastQuadCounts<ShellElement>();
  if (!AskQuadCounts(counts)) return false;
  Model().undo.BeginGroup();
  const bool ok = MeshQuadrilateral(P, counts[0], counts[1], [](const int f[4]) {
    AddShell(f[0], f[1], f[2], f[3]);
    return true;
  });
  Model().undo.EndGroup();
  UI().SetModelModified(true);
  return ok;
}
