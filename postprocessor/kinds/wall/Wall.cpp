// postprocessor/kinds/wall/Wall: a wall's information text, weight and element-load sums.
#include "kinds/wall/Wall.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "doc/ElementWeights.h"
#include "doc/InfoText.h"
#include "doc/ModelGeometry.h"
#include "doc/PostaObjects.h"
#include "base/CString.h"

namespace {

// Builds the corner list, then, if any combination has results, the forces at the wall's ends or
// of its sub-regions. The text stops at the corners when none are found, which also makes the
// later GetAt(0) valid.
std::string WallText(const ViewWall& e) {
  std::string s = NodeList(e.nodes.data(), 4);
  CSortedIDVector<DWallForce> t;
  if (!TheResult().GetOneWallAllCombForce(e.number, t) || t.GetCount() == 0) return s;
  s += "\r\n轴力N22 面内剪力Q11和弯矩M33 面外剪力Q33和弯矩M11 扭矩M12";
  // The first combination alone decides whether the wall counts as whole, and with it the notice
  // below and whether maxima are kept and printed.
  const bool whole = t.GetAt(0)->GetBlock(DWallForce::kWhole) != nullptr;
  if (!whole) s += "\r\n开门洞墙，只能输出三个子区域的内力";
  // A block's two rows: values 0, 1, 2, 8, 6, 7 and 3, 4, 5, 11, 9, 10 (N22, Q11, M33, Q33, M11, M12).
  auto rows = [](const double* b, double r0[6], double r1[6]) {
    static const int k0[6] = {0, 1, 2, 8, 6, 7}, k1[6] = {3, 4, 5, 11, 9, 10};
    for (int k = 0; k < 6; ++k) r0[k] = b[k0[k]], r1[k] = b[k1[k]];
  };
  static const char* const kTitle[5] = {
      "", "\r\n 左端子区域(逆着1方向的区域)的内力:", "\r\n 右端子区域(顺着1方向的区域)的内力:",
      "\r\n 洞口上方子区域的内力:", "\r\n 洞口下方子区域的内力:"};
  std::string detail;
  double best[6] = {};
  for (int p = 0; p < t.GetCount(); ++p) {
    const DWallForce& f = *t.GetAt(p);
    detail += FormatC("\r\n组合%d下的内力", f.number);
    double r0[6], r1[6];
    if (const double* b = f.GetBlock(DWallForce::kWhole)) {
      rows(b, r0, r1);
      detail += "\r\n 下端:" + FormatC("%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", r0[0], r0[1], r0[2], r0[3], r0[4], r0[5]);
      detail += "\r\n 上端:" + FormatC("%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", r1[0], r1[1], r1[2], r1[3], r1[4], r1[5]);
      if (whole) KeepLargest(best, r0, 6), KeepLargest(best, r1, 6);
    }
    // Block 0 is the whole wall, handled above; absent sub-regions are skipped.
    for (int r = 1; r < DWallForce::kBlocks; ++r) {
      const double* b = f.GetBlock(r);
      if (!b) continue;
      rows(b, r0, r1);
      // Blocks 1 and 2, beside the opening, are labelled by lower and upper end; those above and
      // below it by left and right end.
      const char* a = r <= 2 ? "下端" : "左端";
      const char* z = r <= 2 ? "上端" : "右端";
      detail += kTitle[r];
      detail += FormatC("\r\n  %s:%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", a, r0[0], r0[1], r0[2], r0[3], r0[4], r0[5]);
      detail += FormatC("\r\n  %s:%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", z, r1[0], r1[1], r1[2], r1[3], r1[4], r1[5]);
    }
  }
  if (whole)
    s += FormatC("\r\n最大值：%8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", best[0], best[1], best[2], best[3], best[4],
                 best[5]);
  return s + detail;
}

}  // namespace

std::string KindInfoText(const ViewWall& e) {
  return TheResult().IsBound() ? WallText(e) : NodeList(e.nodes.data(), 4);
}

MemberWeight GetWeight(PostaModelStore& m, const ViewWall& e) {
  // Only thickKind 1 and 2 pick a single thickness; any other value takes the mean.
  const double t = e.thickKind == 1 ? e.thick[0] : e.thickKind == 2 ? e.thick[1] : (e.thick[0] + e.thick[1]) / 2.0;
  double area = GetFaceArea(e.nodes.data(), 4);
  // A 4 by 3 wall with a 1 by 2 opening keeps 12 - 2 = 10 of area, so t 0.2 gives a volume of 2.
  if (e.openingKind == 2) area -= double(e.opening[0]) * e.opening[1];
  return Weigh(m, e.material, t * area, e.nodes.data(), 4);
}

void GetGravityLoad(PostaModelStore& m, const ViewWall& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  V3 P[4], edge[4];
  for (int i = 0; i < 4; ++i) P[i] = At(m, e.nodes[size_t(i)]);
  for (int i = 0; i < 4; ++i) edge[i] = P[(i + 1) % 4] - P[i];
  // Against the right-hand rule round the corners: counter-clockwise seen from +Z gives -Z, and
  // positive pressure acts that way.
  const V3 normal = edge[1].Cross(edge[0]).Unit();
  // Two triangles, corners 0-1-2 and 2-3-0, so a wall with unequal sides is still measured.
  const double area = (edge[0].Cross(edge[1]).Length() + edge[2].Cross(edge[3]).Length()) / 2;
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DWallLoad* l = LoadTable<ViewWall>(m).Lookup(r);
    if (!l) return;
    if (std::fabs(l->pressure) > 1e-7) Add(sums[c - 1], normal * (l->pressure * area));
    for (int k = 1; k <= 3; ++k) {  // edges 2-3, 3-4, 4-1
      // The first side, edge[0], has no entries, hence the shift by one: k = 1 reads entries 0 and
      // 1, k = 3 reads 4 and 5.
      const double mean = (l->edge[size_t(2 * (k - 1))] + l->edge[size_t(2 * (k - 1) + 1)]) / 2.0;
      // Edge crossed with this normal points into the wall, so a positive mean pushes inwards.
      if (std::fabs(mean) > 1e-7) Add(sums[c - 1], edge[k].Unit().Cross(normal) * (mean * edge[k].Length()));
    }
  });
}
