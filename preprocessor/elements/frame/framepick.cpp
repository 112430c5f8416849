// framepick: selection of beam-columns on the screen.
#include "elements/frame/framepick.h"

#include <cmath>
#include <vector>

#include "app/settings.h"
#include "elements/frame/frameelement.h"
#include "viewtransform.h"

static void ViewProjection(const double p[3], int& x, int& y) { g_viewTransform.WorldToScreen(p, x, y, nullptr); }
void (*g_FrameToScreen)(const double p[3], int& x, int& y) = ViewProjection;

namespace {

// Pixels from the click within which an element is hit.
constexpr double kHitDistance = 200;

struct ScreenSeg {
  double x1, y1, x2, y2;
};

bool OfKind(const FrameElement& e, char kind) {
  if (kind == 'B') return e.IsHorizontal();
  if (kind == 'C') return !e.IsHorizontal();
  return true;
}

bool Screen(const FrameElement& e, ScreenSeg& s) {
  NodePoint I, J;
  if (!e.GetEnds(I, J)) return false;
  const double a[3] = {I.x, I.y, I.z}, b[3] = {J.x, J.y, J.z};
  int x1, y1, x2, y2;
  g_FrameToScreen(a, x1, y1);
  g_FrameToScreen(b, x2, y2);
  s = {double(x1), double(y1), double(x2), double(y2)};
  return true;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool SegmentsCross(const ScreenSeg& p, const ScreenSeg& q) {
  double d1 = Cross(p.x2 - p.x1, p.y2 - p.y1, q.x1 - p.x1, q.y1 - p.y1);
  double d2 = Cross(p.x2 - p.x1, p.y2 - p.y1, q.x2 - p.x1, q.y2 - p.y1);
  double d3 = Cross(q.x2 - q.x1, q.y2 - q.y1, p.x1 - q.x1, p.y1 - q.y1);
  double d4 = Cross(q.x2 - q.x1, q.y2 - q.y1, p.x2 - q.x1, p.y2 - q.y1);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool InPolygon(int n, const int* xs, const int* ys, double x, double y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++)
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / double(ys[j] - ys[i]) + xs[i]) in = !in;
  return in;
}

double DistanceToSegment(const ScreenSeg& s, double x, double y) {
  double dx = s.x2 - s.x1, dy = s.y2 - s.y1, L2 = dx * dx + dy * dy;
  double t = L2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / L2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
}

template <class Match>
bool SelectWhere(bool toggle, bool storeyRange, char kind, Match match) {
  if (kind != 'F' && g_StoreyConfig.storeyCount <= 0) return false;
  bool changed = false;
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement& e = *FrameTable.GetAt(p);
    ScreenSeg s;
    if (!OfKind(e, kind) || !e.IsShown(true, storeyRange) || !Screen(e, s) || !match(s)) continue;
    changed = PickToggle(e, toggle) || changed;
  }
  return changed;
}

}  // namespace

bool SelectFramesInRect(int l, int t, int r, int b, bool toggle, bool storeyRange, char kind) {
  auto inside = [&](double x, double y) { return x > l && x < r && y > t && y < b; };
  return SelectWhere(toggle, storeyRange, kind, [&](const ScreenSeg& s) { return inside(s.x1, s.y1) && inside(s.x2, s.y2); });
}

bool SelectFramesOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange, char kind) {
  const ScreenSeg line{double(x1), double(y1), double(x2), double(y2)};
  return SelectWhere(toggle, storeyRange, kind, [&](const ScreenSeg& s) { return SegmentsCross(line, s); });
}

bool SelectFramesInPolygon(int n, const int* xs, const int* ys, bool toggle, bool storeyRange, char kind) {
  if (n < 3) return false;
  return SelectWhere(toggle, storeyRange, kind, [&](const ScreenSeg& s) {
    return InPolygon(n, xs, ys, s.x1, s.y1) && InPolygon(n, xs, ys, s.x2, s.y2);
  });
}

bool PickFrameAtPoint(int x, int y, bool toggle, bool storeyRange, char kind) {
  if (kind != 'F' && g_StoreyConfig.storeyCount <= 0) return false;
  FrameElement* best = nullptr;
  double bestD = kHitDistance;
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement& e = *FrameTable.GetAt(p);
    ScreenSeg s;
    if (!OfKind(e, kind) || !e.IsShown(true, storeyRange) || !Screen(e, s)) continue;
    double d = DistanceToSegment(s, x, y);
    if (d <= bestD) best = &e, bestD = d;
  }
  if (!best) return false;
  PickToggle(*best, true);
  // In the plan of a storey model the same member on the other storeys of the range goes along.
  if (g_ViewSettings.viewMode == 1 && g_StoreyConfig.storeyCount > 0 && storeyRange) {
    NodePoint I, J;
    best->GetEnds(I, J);
    for (int p = 0; p < FrameTable.GetCount(); ++p) {
      FrameElement& e = *FrameTable.GetAt(p);
      NodePoint a, b;
      if (&e == best || e.storey == best->storey || !OfKind(e, kind) || !e.IsShown(true, true) || !e.GetEnds(a, b))
        continue;
      auto over = [](const NodePoint& u, const NodePoint& v) { return u.x == v.x && u.y == v.y; };
      if ((over(a, I) && over(b, J)) || (over(a, J) && over(b, I))) PickToggle(e, true);
    }
  }
  return true;
}
