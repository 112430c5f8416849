// shelledit: the commands that change existing shells (type, thickness, corner order,
// distributed springs, information), the wind shape coefficients and their conversion into
// face loads, and the grid generation of shells.
#include <cmath>
#include <cstring>
#include <set>

#include "app/interaction.h"
#include "app/nodecommands.h"
#include "app/settings.h"
#include "elements/shell/shell.h"
#include "kavellib/kavelfunc.h"

// Without wind loads in the model the pressure is the coefficient alone.
static double DefaultWindPressure(int, const double*, double coef) { return coef; }
double (*g_WindPressure)(int dir, const double p[3], double coef) = DefaultWindPressure;

// The common frame of the commands: every selected shell, unselected, one undo group.
template <class Fn>
static void ForSelected(Fn fn) {
  g_UndoBuffer.BeginGroup();
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    fn(*e);
  }
  g_UndoBuffer.EndGroup();
  UI().SetModelModified(true);
}

void ChangeShellType() {
  ForSelected([](ShellElement& e) {
    g_UndoBuffer.Add(new ShellTypeUndo(e));
    e.type = g_ShellSettings.type;
  });
}

void ChangeShellThickness() {
  const int32_t shown = g_DrawOptions.showThickness;
  g_DrawOptions.showThickness = 1;
  ForSelected([](ShellElement& e) {
    g_UndoBuffer.Add(new ShellThicknessUndo(e));
    TakeSettingsThickness(e);
  });
  g_DrawOptions.showThickness = shown;
}

void ChangeShellNodeOrder() {
  const uint8_t shown = g_DrawOptions.showOrientation;
  g_DrawOptions.showOrientation = 1;
  ForSelected([](ShellElement& e) {
    g_UndoBuffer.Add(new ShellNodesUndo(e));
    const int n = e.CornerCount();
    if (g_ShellSettings.nodeOrderMode) {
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
  g_DrawOptions.showOrientation = shown;
}

// The distributed spring of SpringInput (shellValue: stiffness per unit area; shellA non-zero:
// along the shell's reversed normal, else along the input vector) lumped into grounded node
// springs: each edge gives half the area of the triangle (edge, centroid) to each of its two
// corners.
void AddShellSprings() {
  const uint8_t sup = g_DrawOptions.showSupports;
  const int16_t rel = g_DrawOptions.showReleases;
  g_DrawOptions.showSupports = 1, g_DrawOptions.showReleases = 1;
  bool warned = false;
  std::set<int> touched;
  ForSelected([&](ShellElement& e) {
    if (e.type == 1) {
      if (!warned) UI().ShowMessageBox("被选的板壳单元存在膜类型的单元, 无法对膜单元加弹簧。");
      warned = true;
      return;
    }
    double dir[3] = {SpringInput.vector[0], SpringInput.vector[1], SpringInput.vector[2]};
    if (SpringInput.shellA) {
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
      const double k_ = half * SpringInput.shellValue;
      for (int node : {e.nodes[k], e.nodes[k1]}) {
        NodeSpring s;
        s.node1 = node;
        s.oneWay = SpringInput.oneWay;
        s.kind = 0;
        s.stiffness = k_;
        for (int a = 0; a < 3; ++a) s.direction[a] = dir[a];
        const bool first = touched.insert(node).second;
        if (first && SpringInput.mode == 1)
          AddOrMergeSpring(s, true);
        else if (std::fabs(k_) > 1e-6)
          AddOrMergeSpring(s, false);
      }
    }
  });
  g_DrawOptions.showSupports = sup, g_DrawOptions.showReleases = rel;
}

CString ShowSelectedShellInfo() {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    CString text = e->InfoText();
    UI().ShowInfoText("板壳单元信息", text);
    UI().PumpMessages(500);
    return text;
  }
  return CString();
}

// ---------------------------------------------------------------------------------------------
// Wind shape coefficients

static float AbsP(const ShellLoad& L) { return std::fabs(L.P[0]) + std::fabs(L.P[1]) + std::fabs(L.P[2]) + std::fabs(L.P[3]); }

// Sets the shell's entry of a load case to a stored copy of its load with P1..P4 = 0.
static void ClearPerpendicular(ShellElement& e, int lc) {
  const LoadCaseEntry* cur = e.loads.FindCase(lc);
  if (!cur || cur->GetInt() < 1 || cur->GetInt() > ShellLoadArray.GetCount()) return;
  ShellLoad W = ShellLoadArray.GetAt(cur->GetInt() - 1);
  if (AbsP(W) <= 0.00001f) return;
  for (float& x : W.P) x = 0;
  e.loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, FindOrAddShellLoad(W)));
}

void SetShellShapeCoef(float coef) {
  const uint8_t shownLoads = g_DrawOptions.showLoads, shownCoefs = g_DrawOptions.showShellWindCoefficients;
  g_DrawOptions.showLoads = 1, g_DrawOptions.showShellWindCoefficients = 1;
  const int lc = g_ProjectData.currentLoadCase;
  ForSelected([&](ShellElement& e) {
    // The perpendicular load of the case goes: the coefficient gives it from now on. The load
    // list changes with an undo record of its own, so that undo gives back the model as it was.
    const int before = ShellLoadArray.GetCount();
    ShellLoadListUndo* lu = new ShellLoadListUndo(e, before);
    ClearPerpendicular(e, lc);
    bool same = lu->loads.GetCount() == e.loads.GetCount() && ShellLoadArray.GetCount() == before;
    for (int i = 0; same && i < e.loads.GetCount(); ++i) same = lu->loads.GetAt(i) == e.loads.GetAt(i);
    if (same)
      delete lu;
    else
      g_UndoBuffer.Add(lu);
    g_UndoBuffer.Add(new ShellCaseItemsUndo(e));
    ShellCaseItem it;
    it.loadCase = static_cast<int16_t>(lc);
    it.coef = coef;
    e.shapeCoefs.SetItem(it);
  });
  g_DrawOptions.showLoads = shownLoads, g_DrawOptions.showShellWindCoefficients = shownCoefs;
}

// Load cases typed into the load-case dialog (at most 20); false on cancel.
static bool AskLoadCases(const char* prompt, std::vector<int>& cases) {
  CString text;
  if (!UI().InputText(prompt, text)) return false;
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
  std::vector<int> cases;
  if (ask &&
      !AskLoadCases("输入需要转换成面荷载的板壳风载体型系数所在的工况号，可同时输入多个工况（各工况之间用空格格开）。例如：3  "
                    "10，表示为板壳单元工况3和工况10的风载体型系数将转换成板壳单元的面外垂直分布荷载。",
                    cases))
    return;
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement& e = *ShellTable.GetAt(p);
    for (int i = 0; i < e.shapeCoefs.GetCount(); ++i) {
      ShellCaseItem& it = *e.shapeCoefs.ElementAt(i);
      if (!it.IsSet()) continue;
      if (ask ? std::find(cases.begin(), cases.end(), it.loadCase) == cases.end() : it.converted != 0) continue;
      if (mark) it.converted = 1;
      ShellLoad W;
      const LoadCaseEntry* cur = e.loads.FindCase(it.loadCase);
      if (cur && cur->GetInt() >= 1 && cur->GetInt() <= ShellLoadArray.GetCount()) W = ShellLoadArray.GetAt(cur->GetInt() - 1);
      W.P[3] = 0;
      double c[4][3];
      if (e.GetCorners(c))
        for (int k = 0; k < e.CornerCount(); ++k) W.P[k] = static_cast<float>(g_WindPressure(1, c[k], it.coef));
      e.loads.SetCaseValue(LoadCaseEntry::WithNumber(it.loadCase, FindOrAddShellLoad(W)));
    }
  }
  PurgeUnusedShellLoads();
  if (ask) {
    g_UndoBuffer.Clear();
    UI().SetModelModified(true);
  }
}

void CancelShapeCoefConversion() {
  std::vector<int> cases;
  if (!AskLoadCases("需要取消哪些工况下先前进行的板壳体型系数转换成面荷载的操作，使这些工况的风载体型系数可留待以后再转换成面荷载。"
                    "可同时输入多个工况（各工况之间用空格格开），例如：3  10。如果输入-1表示所有的工况。",
                    cases) ||
      cases.empty())
    return;
  const bool all = cases[0] == -1;
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement& e = *ShellTable.GetAt(p);
    for (int i = 0; i < e.shapeCoefs.GetCount(); ++i) {
      ShellCaseItem& it = *e.shapeCoefs.ElementAt(i);
      if (!it.converted) continue;
      if (!all && std::find(cases.begin(), cases.end(), it.loadCase) == cases.end()) continue;
      it.converted = 0;
      ClearPerpendicular(e, it.loadCase);
    }
  }
  PurgeUnusedShellLoads();
  g_UndoBuffer.Clear();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Grid generation

static int g_GridCounts[2] = {1, 1};

bool GenerateShellGrid(const double P[4][3]) {
  int nx = 0, ny = 0;
  for (;;) {
    CString text = FormatC("%d %d", g_GridCounts[0], g_GridCounts[1]);
    if (!UI().InputText("输入沿边1-2和2-3生成的单元数（数字表示捕捉时第几个点）:", text)) return false;
    int v[2] = {0, 0};
    ExtractInts(text, 2, nullptr, v);
    nx = v[0], ny = v[1];
    if (nx >= 1 && ny >= 1) break;
    UI().ShowMessageBox("单元生成数必须大于0！");
  }
  g_GridCounts[0] = nx, g_GridCounts[1] = ny;
  std::vector<int> id;
  try {
    id.assign(static_cast<size_t>((nx + 1) * (ny + 1)), 0);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  g_UndoBuffer.BeginGroup();
  bool ok = true;
  for (int i = 0; i <= ny && ok; ++i) {
    double A[3], B[3];
    for (int a = 0; a < 3; ++a) {
      A[a] = P[0][a] + i * (P[3][a] - P[0][a]) / ny;
      B[a] = P[1][a] + i * (P[2][a] - P[1][a]) / ny;
    }
    for (int j = 0; j <= nx; ++j) {
      NodePoint q{A[0] + j * (B[0] - A[0]) / nx, A[1] + j * (B[1] - A[1]) / nx, A[2] + j * (B[2] - A[2]) / nx};
      int n = AddNode(q);
      if (n <= 0) {
        UI().ShowMessageBox("单元生成过程中节点生成失败！");
        ok = false;
        break;
      }
      id[static_cast<size_t>(i * (nx + 1) + j)] = n;
    }
  }
  if (ok)
    for (int i = 0; i < ny; ++i)
      for (int j = 0; j < nx; ++j) {
        auto at = [&](int r, int c) { return id[static_cast<size_t>(r * (nx + 1) + c)]; };
        AddShell(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
      }
  g_UndoBuffer.EndGroup();
  UI().SetModelModified(true);
  return ok;
}
