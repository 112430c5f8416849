// postprocessor/doc/KindText: what the kinds' own information texts (KindInfoText, in their folders)
// share: the member force texts, the node list, the largest values, the stress component names and a
// member's largest deflection. Nothing here calls back into a kind.
#include "doc/MemberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/PostaObjects.h"
#include "doc/Settings.h"
#include "base/CString.h"

// Names the six columns in the order Six prints them; a change of order here must be matched in
// the force records' readers.
const char* const kForceHeading = "\r\n内力：轴力 1-2平面内的剪力和弯矩 1-3平面内的剪力和弯矩 扭矩";

// The format is applied once per value, so it must hold exactly one floating-point conversion, and
// v must have six values.
std::string Six(const char* f, const double* v) {
  std::string s;
  for (int k = 0; k < 6; ++k) s += FormatC(f, v[k]);
  return s;
}

int CaseAndCombinationCounts(int& cases, int& combs) {
  DResult& R = TheResult();
  cases = R.IsBound() ? R.GetCondNum() : 0;
  combs = R.IsBound() ? R.GetDispCombNum() : 0;
  return cases + combs;
}

namespace {

// The frame-shaped members: force table of one member over all combinations.
int FrameForces(int kind, int member, CSortedIDVector<DFrameForce>& t) {
  DResult& R = TheResult();
  if (kind == kPickFrame) return R.GetOneFrameAllCombForce(member, t);
  if (kind == kPickSframe) return R.GetOneSframeAllCombForce(member, t);
  // Any kind other than kPickFrame and kPickSframe ends here, so a caller must pass one of the
  // three frame kinds.
  return R.GetOneVframeAllCombForce(member, t);
}

}  // namespace

// Builds the text in blocks: the end nodes, the largest deflections, the extremes of the six
// forces with their combinations, then the forces section by section.
std::string FrameText(int kind, const DSframeBase& m) {
  std::string s = FormatC(" I端节点:%d J端节点:%d", m.nodeI, m.nodeJ);
  // From a release sum of 100 on, the deflection block is left out. GetMaxDeflection shapes the
  // curve from the rotations of both end nodes and takes no account of releases.
  if (m.BendingReleaseSum() < 100) {
    int cases, combs;
    const int n = CaseAndCombinationCounts(cases, combs);
    // At least one slot is allocated even without results; n is then 0 and GetMaxDeflection writes
    // nothing.
    std::vector<double> d(size_t(std::max(n, 1)), 0.0);
    GetMaxDeflection(m.nodeI, m.nodeJ, d.data());
    s += "\r\n单元最大挠度(含两端的位移):\r\n";
    for (int k = 0; k < cases; ++k) s += FormatC(" 工况%d=%.2E", k + 1, d[size_t(k)]);
    s += "\r\n";
    // Combinations follow the load cases in the same array: with 3 cases, combination 1 is in slot
    // 3.
    for (int k = 0; k < combs; ++k) s += FormatC(" 组合%d=%.2E", k + 1, d[size_t(cases + k)]);
  }
  CSortedIDVector<DFrameForce> t;
  if (!FrameForces(kind, m.number, t)) return s;
  s += kForceHeading;
  // The section lines are collected apart because the same loop finds the extremes, which have to
  // stand before them in the text.
  std::string detail;
  double mx[6], mn[6];
  int cmx[6] = {}, cmn[6] = {};
  // The start values lie outside any expected force, so the first section read replaces both of
  // them.
  std::fill(mx, mx + 6, -9e30), std::fill(mn, mn + 6, 9e30);
  for (int p = 0; p < t.GetCount(); ++p) {
    const DFrameForce& f = *t.GetAt(p);
    detail += FormatC("\r\n组合%d各截面的内力：", f.number);
    for (const auto& sec : f.sections) {
      // The six forces are in slots 1 to 6 of a section record; slot 0 is not printed, hence the
      // offset of one here and in the comparisons.
      detail += "\r\n" + Six(" %8.3f", &sec[1]);
      for (int k = 0; k < 6; ++k) {
        // The strict comparison keeps the first combination that reaches an extreme: values 5, 8,
        // 8 in combinations 1, 2, 3 report 8 with combination 2.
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
  // A null best leaves out both the heading and the line of largest values, and the detail follows
  // the end nodes directly.
  if (best)
    s += kForceHeading + FormatC("\r\n最大值：%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", best[0], best[1], best[2], best[3],
                                 best[4], best[5]);
  return s + detail;
}

// best is compared as well as written, so the caller must fill it first, with zeros for a fresh
// search. From 0, the values 5, -7, 7 leave -7.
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

// With n 0 the answer is 1.
int AllWithin(const double* v, int n, double tol) {
  for (int k = 0; k < n; ++k)
    if (v[k] < -tol || v[k] > tol) return 0;
  return 1;
}

int GetComponentNames(int kind, const char* names[14], bool longForm) {
  // Clearing all fourteen slots first leaves null behind a shorter list, and for an unknown kind
  // too.
  std::fill(names, names + 14, nullptr);
  const int planeKind = PostaSettings().options.planeKind;
  // Names go in by position. A nullptr within a list holds a slot open, so the principal stresses
  // start at slot 6 for every plane kind.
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
        // Plane kind 4 has all six stress components and a third principal stress, where the other
        // plane kinds leave slots 4 and 5 empty and use slot 8 for the angle.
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
        // In the long form slot 8 is kept only for plane kind 4, where it names σ3; for the others
        // the angle's name is withdrawn. The short form keeps the angle and has no slots 9 and 10.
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

// Rebuilds the deformed member as a cubic curve from the displacements of its two nodes and
// measures it against the straight undeformed line, slot by slot.
int GetMaxDeflection(int nodeI, int nodeJ, double* values) {
  int cases, combs;
  const int n = CaseAndCombinationCounts(cases, combs);
  // The zeros are written before any early return, so a missing node or a failed read still leaves
  // every slot defined.
  std::fill(values, values + n, 0.0);
  const ViewNode* a = ModelStore().nodes.Lookup(nodeI);
  const ViewNode* b = ModelStore().nodes.Lookup(nodeJ);
  if (!a || !b || n == 0) return n;
  // Each slot takes six values per node: three translations, then the three rotations used from
  // offset 3 on.
  std::vector<double> dI(6 * size_t(n)), dJ(6 * size_t(n));
  DResult& R = TheResult();
  if (!R.GetOneNodeAllCondCombDisp(nodeI, dI.data()) || !R.GetOneNodeAllCondCombDisp(nodeJ, dJ.data())) return n;
  const Vector3 A(a->xyz.data()), B(b->xyz.data());
  Vector3 e = B - A;
  const double L = e.Length();
  if (L > 1e-15) e *= 1.0 / L;
  // Tangent of the deformed curve at an end turned by its rotation vector r.
  auto tangent = [&](const Vector3& r) {
    // p is the direction in which the rotation swings the axis. Twist about the member's own axis
    // drops out, as only the part of r normal to e counts: with e along X and r = (0, 0, 0.01), p
    // is Y and th is 0.01.
    Vector3 p = r.Cross(e);
    p.Normalize();
    const Vector3 nrm = e.Cross(p);
    const double th = nrm.Dot(r);
    // Scaled by L because the curve's parameter runs from 0 to 1 over the whole length.
    return (e * std::cos(th) + p * std::sin(th)) * L;
  };
  for (int k = 0; k < n; ++k) {
    const double* uI = &dI[6 * size_t(k)];
    const double* uJ = &dJ[6 * size_t(k)];
    const Vector3 A1 = A + Vector3(uI), B1 = B + Vector3(uJ);
    const Vector3 tI = tangent(Vector3(uI + 3)), tJ = tangent(Vector3(uJ + 3));
    // Coefficients of the cubic that starts at A1 with slope tI and arrives at B1, at s = 1, with
    // slope tJ.
    const Vector3 c2 = (B1 - A1) * 3.0 - tI * 2.0 - tJ, c3 = (A1 - B1) * 2.0 + tI + tJ;
    double best = 0;
    // 51 samples, both ends included; a peak between two samples is taken at the nearer of their
    // values, not solved for.
    for (int j = 0; j <= 50; ++j) {
      const double s = j * 0.02;
      const Vector3 C = A1 + tI * s + c2 * (s * s) + c3 * (s * s * s);
      // The chord point has the same s as the curve point, so movement along the member counts as
      // well as bending. At s = 0 the distance is simply the translation of end I.
      const Vector3 D = A + (B - A) * s;
      best = std::max(best, (C - D).Length());
    }
    values[k] = best;
  }
  return n;
}
