// solidpick: the solids' display filter and their selection on the screen, by the screen points
// of their corner nodes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/vekstore.h"
#include "model/displayfilter.h"
#include "view/geometry.h"
#include "common/elementpick.h"
#include "polygon/screenpolygon.h"
#include "solid/solid.h"

bool SolidElement::IsShown(bool applyView, bool allStoreys) const {
  const VekStore& m = Model();
  if (!m.drawOptions.showSolids) return false;
  if (!PassesDisplayFilter(m, layer, storey, SolidTraits::kRange, number)) return false;
  if (!applyView) return true;
  switch (m.viewSettings.viewMode) {
    case 1:
      if (m.storeyConfig.storeyCount > 0) return InPlanStorey(m, storey, allStoreys);
      return FaceInPlane(true, m.viewSettings.workPlaneZ) != 0;
    case 2: return FaceInPlane(false, 0) != 0;
    default: return true;
  }
}

namespace {

// The screen points of a shown solid's corners; false when it is not shown or a corner is
// missing.
bool Corners(const SolidElement& e, bool storeyRange, std::vector<ScreenPoint>& P) {
  if (!e.IsShown(true, storeyRange)) return false;
  const int c = std::min(e.CornerCount(), e.NodeCount());
  if (c < 4) return false;
  P.resize(static_cast<size_t>(c));
  for (int k = 0; k < c; ++k) {
    const int n = e.nodes[static_cast<size_t>(k)];
    if (!Model().nodes.IsValidID(n)) return false;
    NodePoint p;
    Model().nodes.GetByID(n)->GetPoint(p);
    P[static_cast<size_t>(k)] = ToScreen(p);
  }
  return true;
}

// The edges of the wire frame: the two end faces' edges and the edges joining them (the six
// edges of a tetrahedron), as corner positions.
std::vector<std::pair<int, int>> WireEdges(int corners) {
  std::vector<std::pair<int, int>> E;
  if (corners == 4) {
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) E.push_back({a, b});
    return E;
  }
  const int m = corners / 2;  // corners of an end face
  for (int i = 0; i < m; ++i) {
    E.push_back({i, (i + 1) % m});
    E.push_back({m + i, m + (i + 1) % m});
    E.push_back({i, m + i});
  }
  return E;
}

template <class Match>
bool SelectWhere(bool toggle, bool storeyRange, Match match) {
  std::vector<ScreenPoint> P;
  return SelectMatching(SolidData().table, toggle,
                        [&](const SolidElement& e) { return Corners(e, storeyRange, P) && match(P); });
}

}  // namespace

bool SelectSolidsInRect(int l, int t, int r, int b, bool toggle, bool storeyRange) {
  return SelectWhere(toggle, storeyRange, [&](const std::vector<ScreenPoint>& P) {
    for (const ScreenPoint& p : P)
      if (!IsStrictlyInsideBox(p.x, p.y, l, t, r, b)) return false;
    return true;
  });
}

bool SelectSolidsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange) {
  const ScreenPoint u{double(x1), double(y1)}, v{double(x2), double(y2)};
  return SelectWhere(toggle, storeyRange, [&](const std::vector<ScreenPoint>& P) {
    for (auto [a, b] : WireEdges(static_cast<int>(P.size())))
      if (SegmentsCross(u, v, P[static_cast<size_t>(a)], P[static_cast<size_t>(b)])) return true;
    return false;
  });
}

bool SelectSolidsInPolygon(int count, const int* xs, const int* ys, bool toggle, bool storeyRange) {
  if (count < 3) return false;
  const ScreenPolygon poly(count, xs, ys);
  return SelectWhere(toggle, storeyRange, [&](const std::vector<ScreenPoint>& P) {
    for (const ScreenPoint& p : P)
      if (!poly.Contains(static_cast<int>(p.x), static_cast<int>(p.y))) return false;
    return true;
  });
}

bool PickSolid(int x, int y, bool toggle, bool storeyRange) {
  // Plan and elevation show one face of each solid: every solid whose outline holds the click.
  // The 3-D view shows solids behind one another: the one whose centre is nearest.
  const bool nearestOnly = Model().viewSettings.viewMode == 3;
  SolidElement* best = nullptr;
  double bestD = 0;
  bool changed = false;
  std::vector<ScreenPoint> P;
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    SolidElement& e = *SolidData().table.GetAt(p);
    if (!Corners(e, storeyRange, P)) continue;
    std::vector<double> xs, ys;
    double cx = 0, cy = 0;
    for (const ScreenPoint& q : P) xs.push_back(q.x), ys.push_back(q.y), cx += q.x, cy += q.y;
    ScreenPolygon hull;
    if (!hull.SetConvexHull(static_cast<int>(P.size()), xs.data(), ys.data()) || !hull.Contains(x, y)) continue;
    if (!nearestOnly) {
      changed = PickToggle(e, toggle) || changed;
      continue;
    }
    const double d = std::hypot(x - cx / P.size(), y - cy / P.size());
    if (!best || d < bestD) best = &e, bestD = d;
  }
  if (best) changed = PickToggle(*best, toggle);
  return changed;
}
