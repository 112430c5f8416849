// winddraw: windward-face marks.
#include "wind/winddraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/coloroptions.h"
#include "view/drawhelpers.h"
#include "wind/wind.h"
#include "view/loadsymbols.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {
// Draws the wind mark of one element face as an arrow in plan or as a hatched band in elevation,
// chosen by the kind of the current work plane. DrawWindwardMark filters out the cases without a
// mark, looks up the face and settles the colour; PlanArrow or ElevationSurface then projects
// model points to pixels and draws. The drawing pass reaches this through its hook once
// InstallWindwardMarks has run. View, wind data and elevation plane are read from shared state at
// every call, so nothing is kept here between marks.
const double kPi = 3.14159265358979323846;
// The arrow is (kMarkSize + 0.75) / 30 of the view's width long, at most 5 / 30 of it.
const double kMarkSize = 1;

// The diagonal cross hatch of an 8-pixel cell over a polygon: the pixels whose centres lie inside
// (rows through pixel centres, as the raster device fills) on either diagonal of the cell.
void HatchPolygon(CDC& dc, const CPoint* pts, int n, COLORREF colour) {
  int ylo = pts[0].y, yhi = pts[0].y;
  for (int i = 1; i < n; ++i) ylo = std::min(ylo, (int)pts[i].y), yhi = std::max(yhi, (int)pts[i].y);
  const ViewRect& v = VekView().viewport;
  ylo = std::max(ylo, v.top), yhi = std::min(yhi, v.bottom);
  std::vector<double> xs;
  for (int y = ylo; y < yhi; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const CPoint& a = pts[i];
      const CPoint& b = pts[(i + 1) % n];
      // Corners are whole pixels and yc ends in .5, so no row passes through a corner, and a
      // closed outline gives an even number of crossings to pair up. Skipping level edges also
      // keeps the division below from dividing by zero.
      if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y)) continue;
      xs.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // A pixel belongs to the span when its centre does: crossings at 10.0 and 20.0 fill pixels
      // 10 to 19.
      const int x0 = std::max((int)std::ceil(xs[k] - 0.5), v.left),
                x1 = std::min((int)std::ceil(xs[k + 1] - 0.5), v.right);
      for (int x = x0; x < x1; ++x)
        if (((x - y) & 7) == 0 || ((x + y) & 7) == 0) dc.SetPixel(x, y, colour);
    }
  }
}

void PlanArrow(CDC& dc, const double P1[3], const double P2[3], int direction, const WindFace& face, COLORREF colour) {
  const double dx = P2[0] - P1[0], dy = P2[1] - P1[1], len = std::hypot(dx, dy);
  if (len < 1e-12) return;
  const double wa = WindData().params.angle[direction - 1] * kPi / 180, w[2] = {std::cos(wa), std::sin(wa)};
  const double n[2] = {-dy / len, dx / len}, c = n[0] * w[0] + n[1] * w[1];
  // The normal is taken on the side where it has a positive component along the wind angle. Within
  // half a degree of a right angle that sign is unreliable, so the wind angle plus 90 degrees
  // decides instead: for an element along x, 90 degrees gives (0, 1), 270 gives (0, -1), and 0
  // falls back to (0, 1).
  const double within = std::cos(89.5 * kPi / 180);
  double u[2];
  if (c > within)
    u[0] = n[0], u[1] = n[1];
  else if (c < -within)
    u[0] = -n[0], u[1] = -n[1];
  else
    u[0] = std::cos(wa + kPi / 2), u[1] = std::sin(wa + kPi / 2);
  if (face.shapeCoef < 0) u[0] = -u[0], u[1] = -u[1];
  const double M[3] = {(P1[0] + P2[0]) / 2, (P1[1] + P2[1]) / 2, (P1[2] + P2[2]) / 2};
  // A unit step from the midpoint supplies only the direction on the screen; the length L is in
  // pixels, so zooming does not change it. A view 1200 pixels wide gives 1.75 * 1200 / 30 = 70. If
  // the step projects to a point, nothing is drawn.
  const double Q[3] = {M[0] + u[0], M[1] + u[1], M[2]};
  double mx, my, qx, qy;
  VekView().transform.WorldToViewXY(M, mx, my, nullptr);
  VekView().transform.WorldToViewXY(Q, qx, qy, nullptr);
  const double sx = qx - mx, sy = qy - my, s = std::hypot(sx, sy);
  if (s < 1e-12) return;
  const double width = VekView().viewport.right - VekView().viewport.left;
  const double L = std::min((kMarkSize + 0.75) * width / 30, 5 * width / 30);
  const PixelPt m = ProjectPoint(M);
  const PixelPt tip = {m.x + (int)std::lround(L * sx / s), m.y + (int)std::lround(L * sy / s)};
  {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    DrawArrowBetween(dc, m, tip);
  }
  // Along the arrow, turned round (and ending at the midpoint) when it would stand on its head.
  double angle = std::atan2(double(m.y - tip.y), double(tip.x - m.x));
  UINT align = TA_LEFT | TA_BOTTOM;
  // An arrow at 135 degrees gets its text at 315, right-aligned, so the text still lies along the
  // arrow but reads upright.
  if (angle > kPi / 2 || angle <= -kPi / 2) angle += kPi, align = TA_RIGHT | TA_BOTTOM;
  if (angle < 0) angle += 2 * kPi;
  CString text;
  text.Format("%1d:%.1f", (int)face.storeys, face.shapeCoef);
  DrawLoadText(dc, m.x, m.y, text, colour, angle, align);
}

void ElevationSurface(CDC& dc, const double P1[3], const double P2[3], int storey, const WindFace& face,
                      COLORREF colour) {
  double h = 0, coefficient = 0;
  if (!face.GetSpan(storey, h, coefficient)) return;
  const double Q1[3] = {P1[0], P1[1], P1[2] - h}, Q2[3] = {P2[0], P2[1], P2[2] - h};
  const PixelPt a = ProjectPoint(P1), b = ProjectPoint(P2), c = ProjectPoint(Q2), d = ProjectPoint(Q1);
  const CPoint pts[4] = {CPoint(a.x, a.y), CPoint(b.x, b.y), CPoint(c.x, c.y), CPoint(d.x, d.y)};
  HatchPolygon(dc, pts, 4, colour);
  {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour, true);
    dc.Polygon(pts, 4);
  }
  const double M[3] = {(P1[0] + Q2[0]) / 2, (P1[1] + Q2[1]) / 2, (P1[2] + Q2[2]) / 2};
  const PixelPt m = ProjectPoint(M);
  CString text;
  text.Format("%.1f", coefficient);
  DrawLoadText(dc, m.x, m.y, text, colour, 0, TA_CENTER | TA_BOTTOM);
}
}  // namespace

void DrawWindwardMark(CDC& dc, const double P1[3], const double P2[3], int direction, int number, int storey, bool live,
                      bool selected) {
  if (number <= 0 || direction < 1 || direction > 2) return;
  const int kind = VekView().workPlaneKind;
  if (kind != 1 && kind != 2) return;
  if (kind == 2) {
    const ElevationPlane& e = Model().elevations.current;
    const double n = std::sqrt(e.a * e.a + e.b * e.b + e.c * e.c);
    // A vertical plane has a normal without a z part; !(n > 0) also rejects a plane with no normal
    // or a NaN.
    if (!(n > 0) || std::fabs(e.c) / n >= 1e-6) return;
  }
  const WindFace face = WindFaceAt(number);
  if (face.IsEmpty()) return;
  const ColorOptions& co = ViewColors();
  COLORREF colour = (COLORREF)co.items[26];
  if (direction == 2) colour ^= 0x555555;
  if (!live) colour = (COLORREF)co.back;
  // The order matters: selection overrides the background colour set just above.
  if (selected) colour = (COLORREF)co.items[0];
  if (kind == 1)
    PlanArrow(dc, P1, P2, direction, face, colour);
  else
    ElevationSurface(dc, P1, P2, storey, face, colour);
}

void InstallWindwardMarks() { WindwardMarks().draw = DrawWindwardMark; }
