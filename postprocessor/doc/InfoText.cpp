// postprocessor/doc/InfoText: node, element and distance texts; component names; member deflection.
#include "doc/InfoText.h"
#include "doc/MemberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/Settings.h"
#include "doc/StressContour.h"
#include "base/CString.h"

const char* const kForceHeading = "\r\n内力：轴力 1-2平面内的剪力和弯矩 1-3平面内的剪力和弯矩 扭矩";

std::string Six(const char* f, const double* v) {
  std::string s;
  for (int k = 0; k < 6; ++k) s += FormatC(f, v[k]);
  return s;
}

namespace {

int Counts(int& cases, int& combs) {
  DResult& R = TheResult();
  cases = R.IsBound() ? R.GetCondNum() : 0;
  combs = R.IsBound() ? R.GetDispCombNum() : 0;
  return cases + combs;
}

// The frame-shaped members: force table of one member over all combinations.
int FrameForces(int kind, int member, CSortedIDVector<DFrameForce>& t) {
  DResult& R = TheResult();
  if (kind == kPickFrame) return R.GetOneFrameAllCombForce(member, t);
  if (kind == kPickSframe) return R.GetOneSframeAllCombForce(member, t);
  return R.GetOneVframeAllCombForce(member, t);
}

}  // namespace

std::string FrameText(int kind, const DSframeBase& m) {
  std::string s = FormatC(" I端节点:%d J端节点:%d", m.nodeI, m.nodeJ);
  if (m.BendingReleaseSum() < 100) {
    int cases, combs;
    const int n = Counts(cases, combs);
    std::vector<double> d(size_t(std::max(n, 1)), 0.0);
    GetMaxDeflection(m.nodeI, m.nodeJ, d.data());
    s += "\r\n单元最大挠度(含两端的位移):\r\n";
    for (int k = 0; k < cases; ++k) s += FormatC(" 工况%d=%.2E", k + 1, d[size_t(k)]);
    s += "\r\n";
    for (int k = 0; k < combs; ++k) s += FormatC(" 组合%d=%.2E", k + 1, d[size_t(cases + k)]);
  }
  CSortedIDVector<DFrameForce> t;
  if (!FrameForces(kind, m.number, t)) return s;
  s += kForceHeading;
  std::string detail;
  double mx[6], mn[6];
  int cmx[6] = {}, cmn[6] = {};
  std::fill(mx, mx + 6, -9e30), std::fill(mn, mn + 6, 9e30);
  for (int p = 0; p < t.GetCount(); ++p) {
    const DFrameForce& f = *t.GetAt(p);
    detail += FormatC("\r\n组合%d各截面的内力：", f.number);
    for (const auto& sec : f.sections) {
      detail += "\r\n" + Six(" %8.3f", &sec[1]);
      for (int k = 0; k < 6; ++k) {
        if (sec[size_t(k) + 1] > mx[k]) mx[k] = sec[size_t(k) + 1], cmx[k] = f.number;
        if (sec[size_t(k) + 1] < mn[k]) mn[k] = sec[size_t(k) + 1], cmn[k] = f.number;
      }
    }
  }
  const char* combLine = "\r\n对应组合: %5d    %5d    %5d    %5d    %5d    %5d";
  s += "\r\n  最大值:" + Six(" %8.3f", mx);
  s += FormatC(combLine, cmx[0], cmx[1], cmx[2], cmx[3], cmx[4], cmx[5]);
  s += "\r\n  最小值:" + Six(" %8.3f", mn);
  s += FormatC(combLine, cmn[0], cmn[1], cmn[2], cmn[3], cmn[4], cmn[5]);
  return s + detail;
}

std::string SectionForcesText(int nodeI, int nodeJ, const double* best, const std::string& detail) {
  std::string s = FormatC(" I端节点:%d J端节点:%d", nodeI, nodeJ);
  if (best)
    s += kForceHeading + FormatC("\r\n最大值：%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", best[0], best[1], best[2], best[3],
                                 best[4], best[5]);
  return s + detail;
}

namespace {

// The stress block of a solid or plane kind at a node, all combinations.
std::string NodeStressBlock(int node, int which) {
  static const char* const kTitle[4] = {"平面单元应力", "4-21节点三维实体单元应力",
                                        "带旋转自由度的非协调三维实体单元应力", "16节点非协调三维实体单元应力"};
  PostaModelStore& m = ModelStore();
  const bool present = which == 0   ? m.planes.GetCount() > 0
                       : which == 1 ? m.sol21s.GetCount() > 0
                       : which == 2 ? m.sol8rs.GetCount() > 0
                                    : m.s16s.GetCount() > 0;
  if (!present) return "";
  DResult& R = TheResult();
  const int combs = R.GetLoadCombNum();
  if (combs <= 0) return "";
  std::vector<double> v(9 * size_t(combs));
  const int ok = which == 0   ? R.GetOneNodeAllCombPlaneStress(node, v.data())
                 : which == 1 ? R.GetOneNodeAllCombSol21Stress(node, v.data())
                 : which == 2 ? R.GetOneNodeAllCombSol8rStress(node, v.data())
                              : R.GetOneNodeAllCombS16Stress(node, v.data());
  if (!ok) return "";
  const char* names[14];
  GetComponentNames(which == 0 ? 1 : 2, names, false);
  const int planeKind = PostaSettings().options.planeKind;
  std::string s;
  for (int c = 0; c < combs; ++c) {
    const double* x = &v[9 * size_t(c)];
    if (AllWithin(x, 9, 1e-15)) continue;
    s += FormatC("\r\n  荷载组合%d的%s:", c + 1, kTitle[which]);
    for (int k = 0; k < 9; ++k) {
      if (!names[k]) continue;
      if (k == 0 || k == 6) s += "\r\n";
      s += FormatC("%s=%8.4f ", names[k], x[k]);
    }
    const double third = which == 0 && planeKind != 4 ? PlaneThirdPrincipal(x, planeKind) : x[8];
    double tresca, mises;
    StressMeasures(x[6], x[7], third, tresca, mises);
    s += FormatC("\r\nTresca应力:%8.4f  Von Misses应力:%8.4f", tresca, mises);
  }
  return s;
}

}  // namespace

void KeepLargest(double* best, const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (std::fabs(v[k]) > std::fabs(best[k])) best[k] = v[k];
}

std::string NodeList(const int32_t* nodes, int n) {
  std::string s = "包含的节点有:\r\n";
  for (int k = 0; k < n; ++k)
    if (nodes[k] > 0) s += FormatC(" %d", nodes[k]);
  return s;
}

int AllWithin(const double* v, int n, double tol) {
  for (int k = 0; k < n; ++k)
    if (v[k] < -tol || v[k] > tol) return 0;
  return 1;
}

int GetComponentNames(int kind, const char* names[14], bool longForm) {
  std::fill(names, names + 14, nullptr);
  const int planeKind = PostaSettings().options.planeKind;
  auto set = [&](std::initializer_list<const char*> l) {
    int k = 0;
    for (const char* s : l) names[k++] = s;
  };
  switch (kind) {
    case 1:
      if (planeKind == 0) {
        if (longForm)
          set({"径向正应力σrr", "竖向正应力σzz", "环向正应力σss", "剪应力τrz", nullptr, nullptr, "第一主应力σ1",
               "第二主应力σ2", "主方向与Y轴夹角(度)"});
        else
          set({"σrr", "σzz", "σss", "τrz", nullptr, nullptr, "σ1", "σ2", "主方向与Y轴夹角(度)"});
      } else if (planeKind == 4) {
        if (longForm)
          set({"径向正应力σrr", "竖向正应力σzz", "环向正应力σss", "剪应力τrz", "剪应力τrs", "剪应力τsz", "第一主应力σ1",
               "第二主应力σ2", "第三主应力σ3"});
        else
          set({"σrr", "σzz", "σss", "τrz", "τrs", "τsz", "σ1", "σ2", "σ3"});
      } else {
        if (longForm)
          set({"y向正应力σyy", "z向正应力σzz", "x向正应力σxx", "剪应力τyz", nullptr, nullptr, "第一主应力σ1",
               "第二主应力σ2", "主方向与Y轴夹角(度)"});
        else
          set({"σyy", "σzz", "σxx", "τyz", nullptr, nullptr, "σ1", "σ2", "主方向与Y轴夹角(度)"});
      }
      if (longForm) {
        if (planeKind != 4) names[8] = nullptr;
        names[9] = "Tresca应力", names[10] = "Von Misses应力";
      }
      return 1;
    case 2:
      if (longForm)
        set({"x向正应力σxx", "y向正应力σyy", "z向正应力σzz", "xy平面内剪应力τxy", "yz内平面剪应力τyz",
             "xz平面内剪应力τxz", "第一主应力σ1", "第二主应力σ2", "第三主应力σ3", "Tresca应力", "Von Misses应力"});
      else
        set({"σxx", "σyy", "σzz", "τxy", "τyz", "τxz", "σ1", "σ2", "σ3"});
      return 1;
    case 3:
      if (longForm)
        set({"x向中面正应力σxx", "y向中面正应力σyy", "z向中面正应力σzz", "xy平面内中面剪应力τxy",
             "xz平面内中面剪应力τzx", "yz平面内中面剪应力τzy", "沿垂直X轴的边单位长度弯矩Mxx",
             "沿垂直Y轴的边单位长度弯矩Myy", "单位长度扭矩Mxy"});
      else
        set({"σxx", "σyy", "σzz", "τxy", "τzx", "τzy", "Mxx", "Myy", "Mxy"});
      return 1;
    case 4:
      if (longForm)
        set({"1向中面正应力σ1", "2向中面正应力σ2", "12平面内中面剪应力τ12", "沿垂直1轴的边单位长度剪力Q31",
             "沿垂直2轴的边单位长度剪力Q32", "沿垂直1轴的边单位长度弯矩M11", "沿垂直2轴的边单位长度弯矩M22",
             "单位长度扭矩M12", "1向上表面正应力σ1u", "2向上表面正应力σ2u", "12平面内上表面剪应力τ12u",
             "1向下表面正应力σ1d", "2向下表面正应力σ2d", "12平面内下表面剪应力τ12d"});
      else
        set({"σ1", "σ2", "τ12", "Q31", "Q32", "M11", "M22", "M12", "σ1u", "σ2u", "τ12u", "σ1d", "σ2d", "τ12d"});
      return 1;
  }
  return 0;
}

int GetMaxDeflection(int nodeI, int nodeJ, double* values) {
  int cases, combs;
  const int n = Counts(cases, combs);
  std::fill(values, values + n, 0.0);
  const ViewNode* a = ModelStore().nodes.Lookup(nodeI);
  const ViewNode* b = ModelStore().nodes.Lookup(nodeJ);
  if (!a || !b || n == 0) return n;
  std::vector<double> dI(6 * size_t(n)), dJ(6 * size_t(n));
  DResult& R = TheResult();
  if (!R.GetOneNodeAllCondCombDisp(nodeI, dI.data()) || !R.GetOneNodeAllCondCombDisp(nodeJ, dJ.data())) return n;
  const Vector3 A(a->xyz.data()), B(b->xyz.data());
  Vector3 e = B - A;
  const double L = e.Length();
  if (L > 1e-15) e *= 1.0 / L;
  // Tangent of the deformed curve at an end turned by its rotation vector r.
  auto tangent = [&](const Vector3& r) {
    Vector3 p = r.Cross(e);
    p.Normalize();
    const Vector3 nrm = e.Cross(p);
    const double th = nrm.Dot(r);
    return (e * std::cos(th) + p * std::sin(th)) * L;
  };
  for (int k = 0; k < n; ++k) {
    const double* uI = &dI[6 * size_t(k)];
    const double* uJ = &dJ[6 * size_t(k)];
    const Vector3 A1 = A + Vector3(uI), B1 = B + Vector3(uJ);
    const Vector3 tI = tangent(Vector3(uI + 3)), tJ = tangent(Vector3(uJ + 3));
    const Vector3 c2 = (B1 - A1) * 3.0 - tI * 2.0 - tJ, c3 = (A1 - B1) * 2.0 + tI + tJ;
    double best = 0;
    for (int j = 0; j <= 50; ++j) {
      const double s = j * 0.02;
      const Vector3 C = A1 + tI * s + c2 * (s * s) + c3 * (s * s * s);
      const Vector3 D = A + (B - A) * s;
      best = std::max(best, (C - D).Length());
    }
    values[k] = best;
  }
  return n;
}

std::string NodeInfoText(int number) {
  PostaModelStore& m = ModelStore();
  const ViewNode* node = m.nodes.Lookup(number);
  if (!node) return "";
  const DLayerBase* layer = m.layers.Lookup(node->layer);
  std::string s = FormatC("%d号节点, 坐标:(%.4g %.4g %.4g)\r\n楼层号:%d  图层:%s", number, node->xyz[0], node->xyz[1],
                          node->xyz[2], node->storey - 2, layer ? layer->name.c_str() : "");
  DResult& R = TheResult();
  const char* row = "\r\n%10.2E %10.2E %10.2E %10.2E %10.2E %10.2E";
  auto rowText = [row](const double* d) { return FormatC(row, d[0], d[1], d[2], d[3], d[4], d[5]); };
  int cases, combs;
  const int n = Counts(cases, combs);
  if (n > 0) {
    std::vector<double> d(6 * size_t(n));
    if (R.GetOneNodeAllCondCombDisp(number, d.data())) {
      for (int k = 0; k < cases; ++k)
        s += FormatC("\r\n  工况%d的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(k)]);
      for (int k = 0; k < combs; ++k)
        s += FormatC("\r\n  位移组合%d的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(cases + k)]);
    }
  }
  // Construction stages: one row for every step of the job (the steps before the node is built
  // show its zero displacements), so that no computed step is missing from the text.
  const int steps = R.IsBound() ? R.GetConstrStepNum() : 0;
  if (steps > 0) {
    std::vector<double> d(6 * size_t(steps));
    if (R.GetOneNodeAllConstrDisp(number, d.data()))
      for (int k = 0; k < steps; ++k)
        s += FormatC("\r\n  第%d步施工模拟的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(k)]);
  }
  if (R.IsBound())
    for (int b = 0; b < 4; ++b) s += NodeStressBlock(number, b);
  // The first shell that has the node at a corner.
  for (int p = 0; p < m.shells.GetCount(); ++p) {
    const ViewShell& e = *m.shells.GetAt(p);
    const int nc = e.GetNodeNum();
    int corner = -1;
    for (int k = 0; k < nc; ++k)
      if (e.nodes[size_t(k)] == number) corner = k;
    if (corner < 0) continue;
    CSortedIDVector<DShellForce> t;
    if (R.IsBound() && R.GetOneShellAllCombForce(e.number, t)) {
      const char* names[14];
      GetComponentNames(4, names, false);
      const double th = ShellThick(e);
      s += FormatC("\r\n在%d号板壳所处平面内的应力和内力分量(分量的意义可参考应力云图的对话框)", e.number);
      for (int q = 0; q < t.GetCount(); ++q) {
        const DShellForce& f = *t.GetAt(q);
        if (corner >= f.GetCornerCount()) continue;
        const auto& v = f.corners[size_t(corner)];
        s += FormatC("\r\n  荷载组合%d: ", f.number);
        for (int k = 0; k < 8; ++k) s += FormatC("%s=%.4f ", names[k], v[size_t(k)]);
        double sf[6];
        SurfaceStresses(v, th, sf);
        s += FormatC("\r\n      %s=%.4f %s=%.4f %s=%.4f %s=%.4f %s=%.4f %s=%.4f", names[8], sf[0], names[9], sf[1],
                     names[10], sf[2], names[11], sf[3], names[12], sf[4], names[13], sf[5]);
      }
    }
    break;
  }
  return s;
}

const char* PickKindName(int bit) {
  if (bit == kPickNode) return "节点";
  const PostaKind* k = PostaKindOfPick(bit);
  return k ? k->name : "";
}

std::string ElementInfoText(int kind, int number) {
  const char* name = kind == kPickNode ? "" : PickKindName(kind);
  if (!*name || number <= 0) return "";
  PostaModelStore& m = ModelStore();
  const std::string head = FormatC("%d号%s", number, name);
  switch (kind) {
    case kPickIntegral:
      if (const IntegralItem* e = m.integrals.Lookup(number)) {
        // Resultants per combination: in-plane (axial, shear 1-2, moment 1-2), then out of the
        // plane (shear 1-3, moment 1-3, torsion) when the item has them.
        std::string s = head + "的内力积分结果:\r\n" +
                        (e->IsLine() ? "沿着积分线为2轴，面内另一方向为1轴，垂直平面的方向为3轴"
                                     : "矩形横向(捕捉时的水平向)为2轴，纵向为3轴，面外为1轴");
        for (int i = 0; i < e->count; ++i) {
          const double* f = e->Forces(i);
          const double* t = e->Moments(i);
          s += FormatC("\r\n组合%d的内力:", i + 1) +
               FormatC("\r\n  轴力=%.4f 12平面内的剪力=%.4f 弯矩=%.4f", f[0], f[1], f[2]);
          if (e->hasSecond) s += FormatC("\r\n  13平面内的剪力=%.4f 弯矩=%.4f 扭矩=%.4f", t[1], t[2], t[0]);
        }
        return s;
      }
      break;
    default:
      // A kind that brings its own text (KindInfoText of its record, declared in its folder), or
      // one with a node list.
      if (const PostaKind* k = PostaKindOfPick(kind)) {
        std::string s;
        WithKindTable(m, k->type, [&](const auto& table) {
          if constexpr (requires { KindInfoText(*table.GetAt(0)); }) {
            if (const auto* e = table.Lookup(number)) s = head + KindInfoText(*e);
          } else if constexpr (requires { table.GetAt(0)->nodes.size(); }) {
            // Without a text of its own: the number and every slot of the node list.
            if (const auto* e = table.Lookup(number)) s = head + NodeList(e->nodes.data(), int(e->nodes.size()));
          }
        });
        return s;
      }
      break;
  }
  return "";
}

std::string PointDistanceText(const double* p1, const double* p2) {
  const Vector3 d = Vector3::FromPoints(p1, p2);
  return FormatC("坐标差:%.4f %.4f %.4f", d[0], d[1], d[2]) + FormatC("\r\n长度: %.4f", d.Length());
}

void ShowNodeInfo(int count, const int* numbers) {
  if (count < 1) return;
  const std::string s = NodeInfoText(numbers[0]);
  if (!s.empty()) ThePostaUi().ShowInfo(s.c_str());
}

void ShowElementInfo(int count, const int* numbers, const int* kinds) {
  if (count != 1 || numbers[0] <= 0) return;
  const std::string s = ElementInfoText(kinds[0], numbers[0]);
  if (!s.empty()) ThePostaUi().ShowInfo(s.c_str());
}

void ShowPointDistance(const double* p1, const double* p2) { ThePostaUi().ShowInfo(PointDistanceText(p1, p2).c_str()); }
