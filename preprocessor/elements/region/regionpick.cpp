// regionpick: the regions' view filter and the selection of regions and small regions on the
// screen.
#include <cmath>
#include <vector>

#include "model/vekstore.h"
#include "view/geometry.h"
#include "common/elementpick.h"
#include "polygon/screenpolygon.h"
#include "region/region.h"
#include "region/regionexport.h"

namespace {

// The same plane (either orientation): unit normals along one line, offsets within the plane
// tolerance.
bool SamePlane(const double p[4], const double q[4]) {
  // Dividing by the lengths makes scaled equations comparable: p = (0, 0, 1, -3) and q = (0, 0,
  // -2, 6) have lengths 1 and 2, and with s = -1 both offsets become -3 and both normals (0, 0,
  // 1), so they match.
  const double lp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const double lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  // A plane without a normal matches nothing, which also keeps the divisions below defined.
  if (lp < 1e-12 || lq < 1e-12) return false;
  for (double s : {1.0, -1.0}) {
    bool same = std::fabs(p[3] / lp - s * q[3] / lq) <= Model().planeTolerance;
    for (int i = 0; i < 3 && same; ++i) same = std::fabs(p[i] / lp - s * q[i] / lq) < 1e-6;
    if (same) return true;
  }
  return false;
}

// The screen points of a list of nodes; false when one is missing.
bool ScreenOf(const std::vector<int32_t>& nodes, std::vector<ScreenPoint>& P) {
  // P is reused from one panel to the next, so it starts empty; after a false return it holds only
  // the points before the missing node and must not be used.
  P.clear();
  for (int32_t n : nodes) {
    if (!Model().nodes.IsValidID(n)) return false;
    NodePoint p;
    Model().nodes.GetByID(n)->GetPoint(p);
    P.push_back(ToScreen(p));
  }
  return true;
}

// Strictly inside the polygon of the points (a point on a side counts as outside).
bool StrictlyInside(const std::vector<ScreenPoint>& P, double x, double y) {
  const size_t n = P.size();
  // Sides are tested first because the crossing count below can go either way for a point lying on
  // one.
  for (size_t i = 0; i < n; ++i)
    if (DistanceToSegment(P[i], P[(i + 1) % n], x, y) < 1e-9) return false;
  bool in = false;
  // Even-odd rule: each side crossed to the right of the point flips the result. For a square from
  // 0 to 10 and the point (5, 5), only the side x = 10 flips it, giving inside. Sides with both
  // ends on the same side of y are skipped, so the division never meets a horizontal side.
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if ((P[i].y > y) != (P[j].y > y) && x < P[j].x + (y - P[j].y) * (P[i].x - P[j].x) / (P[i].y - P[j].y)) in = !in;
  return in;
}

ScreenPolygon IntPolygon(const std::vector<ScreenPoint>& P) {
  std::vector<int> xs, ys;
  // The casts cut toward zero, so 10.9 becomes 10.
  for (const ScreenPoint& p : P) xs.push_back(static_cast<int>(p.x)), ys.push_back(static_cast<int>(p.y));
  return ScreenPolygon(static_cast<int>(P.size()), xs.data(), ys.data());
}

// The small regions of the regions in view hit by `hit`, each toggled; true when any was hit.
template <class Hit>
bool SelectSmallRegionsWhere(bool toggle, bool useStoreyRange, Hit hit) {
  if (!Model().drawOptions.showSmallRegions) return false;
  bool any = false;
  std::vector<ScreenPoint> P;
  for (FloorRegion& r : RegionData().regions) {
    if (r.smallRegions.empty() || !r.IsInView(true, useStoreyRange)) continue;
    for (SmallRegion& sr : r.smallRegions) {
      // ScreenOf has to run before hit, since it fills the P that hit reads.
      if (sr.nodes.size() < 3 || !ScreenOf(sr.nodes, P) || !hit(r, sr, P)) continue;
      // Without toggle a hit always selects; with it a selected panel is cleared and an unselected
      // one set. Either way it counts as a hit.
      sr.selected = sr.selected && toggle ? 0 : 1;
      any = true;
    }
  }
  return any;
}

ScreenPoint CentroidOnScreen(const FloorRegion& r, SmallRegion& sr) {
  double area = 0, c[3] = {0, 0, 0};
  // The centroid is found in model space and then projected, not averaged from the screen corners.
  AreaAndCentroid(sr, r, area, c);
  return ToScreen({c[0], c[1], c[2]});
}

}  // namespace

bool FloorRegion::IsInView(bool onWorkPlane, bool useStoreyRange) const {
  const VekStore& m = Model();
  if (!m.drawOptions.showRegions) return false;
  const int flag = storey + 1;
  // The flags are shifted by one, so storey -1 reads entry 0; the range test must precede the
  // lookup.
  if (flag < 0 || flag >= 202 || !m.storeyConfig.storeyShown[flag]) return false;
  if (!onWorkPlane) return true;
  switch (m.viewSettings.viewMode) {
    case 1: {
      // With storeys defined the storey number alone decides, and the region's plane is not
      // compared.
      if (m.storeyConfig.storeyCount > 0)
        return useStoreyRange ? m.storeyRange.Contains(storey) : storey == m.storeyConfig.currentStorey;
      // Without storeys the region must lie in the horizontal work plane: workPlaneZ = 3 gives (0,
      // 0, 1, -3).
      const double level[4] = {0, 0, 1, -m.viewSettings.workPlaneZ};
      return SamePlane(outline.plane, level);
    }
    case 2: {
      double E[4];
      m.elevations.current.GetCoefs(E);
      return SamePlane(outline.plane, E);
    }
    default: return true;
  }
}

bool FloorRegion::ContainsViewPoint(int x, int y) const {
  std::vector<ScreenPoint> P;
  // The size test comes first, and ScreenOf fills P before StrictlyInside reads it.
  return outline.nodes.size() >= 3 && ScreenOf(outline.nodes, P) && StrictlyInside(P, x, y);
}

bool SelectRegionsAt(int x, int y, bool toggle, bool useStoreyRange) {
  bool any = false;
  for (FloorRegion& r : RegionData().regions) {
    if (!r.IsInView(true, useStoreyRange) || !r.ContainsViewPoint(x, y)) continue;
    // The loop goes on after a hit, so overlapping regions under the point all change.
    r.selected = r.selected && toggle ? 0 : 1;
    any = true;
  }
  return any;
}

bool SelectSmallRegionsAt(int x, int y, bool toggle, bool useStoreyRange) {
  return SelectSmallRegionsWhere(toggle, useStoreyRange,
                                 [&](const FloorRegion&, SmallRegion&, const std::vector<ScreenPoint>& P) {
                                   return IntPolygon(P).Contains(x, y);
                                 });
}

bool SelectSmallRegionsInRect(int l, int t, int r, int b, bool toggle, bool useStoreyRange) {
  return SelectSmallRegionsWhere(toggle, useStoreyRange,
                                 [&](const FloorRegion& region, SmallRegion& sr, const std::vector<ScreenPoint>&) {
                                   // The centroid stands for the panel: one partly outside the box
                                   // is still taken if its centroid is inside.
                                   const ScreenPoint c = CentroidOnScreen(region, sr);
                                   return IsStrictlyInsideBox(c.x, c.y, l, t, r, b);
                                 });
}

bool SelectSmallRegionsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool useStoreyRange) {
  const ScreenPoint u{double(x1), double(y1)}, v{double(x2), double(y2)};
  return SelectSmallRegionsWhere(toggle, useStoreyRange,
                                 [&](const FloorRegion&, SmallRegion&, const std::vector<ScreenPoint>& P) {
                                   // The modulo closes the outline. Returning at the first
                                   // crossing toggles a panel once even when the line cuts two
                                   // sides; a line wholly within a panel, clear of its sides, does
                                   // not select it.
                                   for (size_t i = 0; i < P.size(); ++i)
                                     if (SegmentsCross(u, v, P[i], P[(i + 1) % P.size()])) return true;
                                   return false;
                                 });
}

bool SelectSmallRegionsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool useStoreyRange) {
  // Fewer than three points enclose no area, so nothing is changed.
  if (n < 3) return false;
  const ScreenPolygon poly(n, xs, ys);
  return SelectSmallRegionsWhere(toggle, useStoreyRange,
                                 [&](const FloorRegion& region, SmallRegion& sr, const std::vector<ScreenPoint>&) {
                                   const ScreenPoint c = CentroidOnScreen(region, sr);
                                   return poly.ContainsXY(c.x, c.y);
                                 });
}
