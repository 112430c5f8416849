// wallpick: selection of walls by a click, a window, a polygon and a line, on the screen
// positions of their corners (the upper edge alone in the plan view).
#include "wall/wallpick.h"

#include <cmath>

#include "model/settings.h"
#include "model/vekstore.h"
#include "common/elementpick.h"
#include "wall/wallelement.h"

namespace {

using Px = ScreenPoint;

// Screen points of N1..N4 (at the eccentric position when that display is on).
bool Screen(const WallElement& w, Px s[4]) {
  NodePoint P[4];
  // A wall whose corners can't be obtained gets no screen points, so no click, window, polygon or
  // line can select it.
  if (!w.GetDrawCorners(P)) return false;
  for (int k = 0; k < 4; ++k) s[k] = ToScreen(P[k]);
  return true;
}

bool Plan() { return Model().viewSettings.viewMode == 1; }

// The click inside the quadrilateral N1 -> N2 -> N4 -> N3.
bool InQuad(const Px s[4], double x, double y) {
  // Indices 2 and 3 are swapped to walk the outline; in stored order the sides would cross like a
  // bow tie. Pixels are cut to whole numbers for the polygon test.
  const int xs[4] = {int(s[0].x), int(s[1].x), int(s[3].x), int(s[2].x)};
  const int ys[4] = {int(s[0].y), int(s[1].y), int(s[3].y), int(s[2].y)};
  return InScreenPolygon(4, xs, ys, x, y);
}

template <class Match>
bool SelectWhere(bool toggle, bool anyStoreyInRange, Match match) {
  // The order matters: Screen fills s only for a shown wall, and match reads s only after Screen
  // has succeeded.
  return SelectMatching(WallData().table, toggle, [&](const WallElement& w) {
    Px s[4];
    return w.IsShown(true, anyStoreyInRange) && Screen(w, s) && match(s);
  });
}

}  // namespace

bool PickWall(int x, int y, bool toggle, bool otherStoreys) {
  WallElement* best = NearestOnScreen(WallData().table, false, [&](const WallElement& w, double& d) {
    Px s[4];
    if (!w.IsShown(true, otherStoreys) || !Screen(w, s)) return false;
    if (Plan()) {
      d = DistanceToSegment(s[2], s[3], x, y);
    } else {
      if (!InQuad(s, x, y)) return false;
      // Overlapping walls compete by distance to the mean of their corners: with corners (0,0),
      // (100,0), (0,60) and (100,60), a click at (50,40) gives d = 10.
      d = std::hypot(x - (s[0].x + s[1].x + s[2].x + s[3].x) / 4, y - (s[0].y + s[1].y + s[2].y + s[3].y) / 4);
    }
    return true;
  });
  if (!best) return false;
  // Must be read before PickToggle changes the flag; the loop below compares the other walls with
  // this earlier state.
  const bool was = best->selected;
  PickToggle(*best, toggle);
  if (Plan() && Model().storeyConfig.storeyCount > 0 && otherStoreys) {
    NodePoint B[4];
    best->GetCorners(B);
    // Height is left out because the walls compared stand on different storeys; x and y must each
    // agree within NodeSpacing.
    auto over = [](const NodePoint& u, const NodePoint& v) {
      return std::fabs(u.x - v.x) <= Model().drawOptions.NodeSpacing &&
             std::fabs(u.y - v.y) <= Model().drawOptions.NodeSpacing;
    };
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      WallElement& w = *WallData().table.GetAt(p);
      NodePoint P[4];
      if (&w == best || w.storey == best->storey || !w.IsShown(true, true) || !w.GetCorners(P)) continue;
      // The upper edge may run either way: N3-N4 from A to B also matches one from B to A.
      if ((over(P[2], B[2]) && over(P[3], B[3])) || (over(P[2], B[3]) && over(P[3], B[2]))) {
        // The same change as the wall picked.
        if (w.selected == was) w.selected = best->selected;
      }
    }
  }
  return true;
}

bool SelectWallsInRect(int l, int t, int r, int b, bool toggle, bool anyStoreyInRange) {
  // The tests in inside need ordered bounds, and the window's corners may come in either order.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  auto inside = [&](Px p) { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; };
  return SelectWhere(toggle, anyStoreyInRange, [&](const Px s[4]) {
    if (Plan()) return inside(s[2]) && inside(s[3]);
    return inside(s[0]) && inside(s[1]) && inside(s[2]) && inside(s[3]);
  });
}

bool SelectWallsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool anyStoreyInRange) {
  if (n < 3) return false;
  return SelectWhere(toggle, anyStoreyInRange, [&](const Px s[4]) {
    // In plan the loop starts at N3, so just the upper corners count. Corners alone are tested,
    // not the edges between them.
    for (int k = Plan() ? 2 : 0; k < 4; ++k)
      if (!InScreenPolygon(n, xs, ys, s[k].x, s[k].y)) return false;
    return true;
  });
}

bool SelectWallsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool anyStoreyInRange) {
  const Px a{double(x1), double(y1)}, b{double(x2), double(y2)};
  return SelectWhere(toggle, anyStoreyInRange, [&](const Px s[4]) {
    if (Plan()) return SegmentsCross(a, b, s[2], s[3]);
    // The sides are taken in turn around the outline. A line lying wholly inside the quadrilateral
    // crosses none of them and doesn't select the wall.
    return SegmentsCross(a, b, s[0], s[1]) || SegmentsCross(a, b, s[1], s[3]) || SegmentsCross(a, b, s[3], s[2]) ||
           SegmentsCross(a, b, s[2], s[0]);
  });
}
