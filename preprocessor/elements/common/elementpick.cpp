// elementpick: the screen geometry of element selection.
#include "common/elementpick.h"

#include <cmath>

#include "view/viewtransform.h"

// Projects model points to view pixels and answers the geometric questions of picking there. An
// installed hook takes precedence over the view's transform. The functions below it keep no state
// and expect coordinates already projected.
ScreenPoint ToScreen(const NodePoint& P) {
  const double p[3] = {P.x, P.y, P.z};
  int x = 0, y = 0;
  if (auto* project = PickHooks().modelToScreen)
    project(p, x, y);
  else
    VekView().transform.WorldToScreen(p, x, y, nullptr);
  return {double(x), double(y)};
}

static double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool SegmentsCross(ScreenPoint p1, ScreenPoint p2, ScreenPoint q1, ScreenPoint q2) {
  double d1 = Cross(p2.x - p1.x, p2.y - p1.y, q1.x - p1.x, q1.y - p1.y);
  double d2 = Cross(p2.x - p1.x, p2.y - p1.y, q2.x - p1.x, q2.y - p1.y);
  double d3 = Cross(q2.x - q1.x, q2.y - q1.y, p1.x - q1.x, p1.y - q1.y);
  double d4 = Cross(q2.x - q1.x, q2.y - q1.y, p2.x - q1.x, p2.y - q1.y);
  // A zero means an end lies on the other segment's line; it needs its own test because d > 0
  // counts it as negative.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool InScreenPolygon(int n, const int* xs, const int* ys, double x, double y) {
  bool in = false;
  // The one-sided comparison skips horizontal edges, so the division never meets a zero height.
  for (int i = 0, j = n - 1; i < n; j = i++)
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / double(ys[j] - ys[i]) + xs[i]) in = !in;
  return in;
}

double DistanceToSegment(ScreenPoint a, ScreenPoint b, double x, double y) {
  double dx = b.x - a.x, dy = b.y - a.y, L2 = dx * dx + dy * dy;
  // A segment of no length keeps t = 0, giving the distance to a.
  double t = L2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / L2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}
