// wallpick: selection of walls by a click, a window, a polygon and a line, on the screen
// positions of their corners (the upper edge alone in the plan view).
#include "elements/wall/wallpick.h"

#include <cmath>

#include "app/settings.h"
#include "elements/frame/framepick.h"
#include "elements/wall/wallelement.h"

namespace {

constexpr double kHitDistance = 200;  // pixels

struct Px {
  double x, y;
};

// Screen points of N1..N4 (at the eccentric position when that display is on).
bool Screen(const WallElement& w, Px s[4]) {
  NodePoint P[4];
  if (!w.GetDrawCorners(P)) return false;
  for (int k = 0; k < 4; ++k) {
    const double p[3] = {P[k].x, P[k].y, P[k].z};
    int x, y;
    g_FrameToScreen(p, x, y);
    s[k] = {double(x), double(y)};
  }
  return true;
}

bool Plan() { return g_ViewSettings.viewMode == 1; }

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool SegmentsCross(Px p1, Px p2, Px q1, Px q2) {
  double d1 = Cross(p2.x - p1.x, p2.y - p1.y, q1.x - p1.x, q1.y - p1.y);
  double d2 = Cross(p2.x - p1.x, p2.y - p1.y, q2.x - p1.x, q2.y - p1.y);
  double d3 = Cross(q2.x - q1.x, q2.y - q1.y, p1.x - q1.x, p1.y - q1.y);
  double d4 = Cross(q2.x - q1.x, q2.y - q1.y, p2.x - q1.x, p2.y - q1.y);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool InPolygon(int n, const int* xs, const int* ys, double x, double y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++)
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / double(ys[j] - ys[i]) + xs[i]) in = !in;
  return in;
}

double DistanceToSegment(Px a, Px b, double x, double y) {
  double dx = b.x - a.x, dy = b.y - a.y, L2 = dx * dx + dy * dy;
  double t = L2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / L2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// The click inside the quadrilateral N1 -> N2 -> N4 -> N3.
bool InQuad(const Px s[4], double x, double y) {
  const int xs[4] = {int(s[0].x), int(s[1].x), int(s[3].x), int(s[2].x)};
  const int ys[4] = {int(s[0].y), int(s[1].y), int(s[3].y), int(s[2].y)};
  return InPolygon(4, xs, ys, x, y);
}

template <class Match>
bool SelectWhere(bool toggle, bool anyStoreyInRange, Match match) {
  bool changed = false;
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement& w = *WallTable.GetAt(p);
    Px s[4];
    if (!w.IsShown(true, anyStoreyInRange) || !Screen(w, s) || !match(s)) continue;
    changed = PickToggle(w, toggle) || changed;
  }
  return changed;
}

}  // namespace

bool PickWall(int x, int y, bool toggle, bool otherStoreys) {
  WallElement* best = nullptr;
  double bestD = kHitDistance;
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement& w = *WallTable.GetAt(p);
    Px s[4];
    if (!w.IsShown(true, otherStoreys) || !Screen(w, s)) continue;
    double d;
    if (Plan()) {
      d = DistanceToSegment(s[2], s[3], x, y);
    } else {
      if (!InQuad(s, x, y)) continue;
      d = std::hypot(x - (s[0].x + s[1].x + s[2].x + s[3].x) / 4, y - (s[0].y + s[1].y + s[2].y + s[3].y) / 4);
    }
    if (d < bestD) best = &w, bestD = d;
  }
  if (!best) return false;
  const bool was = best->selected;
  PickToggle(*best, toggle);
  if (Plan() && g_StoreyConfig.storeyCount > 0 && otherStoreys) {
    NodePoint B[4];
    best->GetCorners(B);
    auto over = [](const NodePoint& u, const NodePoint& v) {
      return std::fabs(u.x - v.x) <= g_DrawOptions.NodeSpacing && std::fabs(u.y - v.y) <= g_DrawOptions.NodeSpacing;
    };
    for (int p = 0; p < WallTable.GetCount(); ++p) {
      WallElement& w = *WallTable.GetAt(p);
      NodePoint P[4];
      if (&w == best || w.storey == best->storey || !w.IsShown(true, true) || !w.GetCorners(P)) continue;
      if ((over(P[2], B[2]) && over(P[3], B[3])) || (over(P[2], B[3]) && over(P[3], B[2]))) {
        // The same change as the wall picked.
        if (w.selected == was) w.selected = best->selected;
      }
    }
  }
  return true;
}

bool SelectWallsInRect(int l, int t, int r, int b, bool toggle, bool anyStoreyInRange) {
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
    for (int k = Plan() ? 2 : 0; k < 4; ++k)
      if (!InPolygon(n, xs, ys, s[k].x, s[k].y)) return false;
    return true;
  });
}

bool SelectWallsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool anyStoreyInRange) {
  const Px a{double(x1), double(y1)}, b{double(x2), double(y2)};
  return SelectWhere(toggle, anyStoreyInRange, [&](const Px s[4]) {
    if (Plan()) return SegmentsCross(a, b, s[2], s[3]);
    return SegmentsCross(a, b, s[0], s[1]) || SegmentsCross(a, b, s[1], s[3]) || SegmentsCross(a, b, s[3], s[2]) ||
           SegmentsCross(a, b, s[2], s[0]);
  });
}
