// axisgriddraw: axis grids on the screen.
#include "view/axisgriddraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "model/settings.h"
#include "model/vekstore.h"
#include "view/coloroptions.h"
#include "kavellib/kavelfunc.h"
#include "view/viewtransform.h"

namespace {

// Screen pixel of a grid-local point (u, v).
void LocalToScreen(const AxisGrid& g, double u, double v, double& X, double& Y) {
  double x, y;
  // The grid turns its own (u, v) into plane coordinates first, and the view then turns those into
  // pixels.
  g.ToPlane(u, v, x, y);
  VekView().transform.PlaneToView(x, y, X, Y, nullptr);
}
// For points already in plane coordinates: those of kind 2 grids, where the callers add the grid's
// rotation to the angle themselves instead of going through ToPlane.
void PlaneToScreen(double x, double y, double& X, double& Y) { VekView().transform.PlaneToView(x, y, X, Y, nullptr); }

// Range of a family's positions (smaller, larger); an empty family stands for 0.1 .. 0.9 of the
// model extent's largest value along `axis`.
void Range(const std::vector<AxisLine>& f, int axis, double& lo, double& hi) {
  if (f.empty()) {
    // With a largest x of 50 in the model extent, an empty first family gives 5 .. 45, so the
    // lines of the other family still get a length.
    lo = 0.1 * VekView().modelBoxMax[axis], hi = 0.9 * VekView().modelBoxMax[axis];
    return;
  }
  // Just the two end entries are read, so the result holds for a family sorted by position, rising
  // or falling. MinMax scans the whole family and needs no order.
  lo = std::min(f.front().position, f.back().position);
  hi = std::max(f.front().position, f.back().position);
}
// The labels of an orthogonal grid (axis numbers shown): a stub continues each axis line beyond
// its low end; consecutive stub ends are joined by a dimension line carrying the spacing; the
// stub end carries a circle with the line's ordinal in its family. Marks are drawn with a solid
// pen in the line colour, texts in the text colour, bottom-centre aligned.
void DrawOrthogonalLabels(CDC& dc, const AxisGrid& g, COLORREF markColour, COLORREF textColour, double lo1, double lo2,
                          double hi2) {
  // The project's label font, no taller than 1/30 of the viewport; circle radius 3/5 of it.
  const LogFontSpec& lf = Model().project.labelFont;
  // The sign of the font height is dropped; a height of 0 becomes 16.
  int h = lf.height < 0 ? -lf.height : lf.height;
  if (h == 0) h = 16;
  const int viewport =
      std::min(VekView().viewport.right - VekView().viewport.left, VekView().viewport.bottom - VekView().viewport.top);
  // A 900 x 600 viewport allows 600 / 30 = 20, so a font height of 32 becomes 20 and the circle
  // radius s becomes 12.
  if (viewport / 30 < h) h = viewport / 30;
  // A viewport side under 30 pixels brings h to 0 and no labels are drawn. Leaving here is fine
  // because nothing has been selected into dc yet.
  if (h < 1) return;
  const int s = h * 3 / 5;
  // The stub length is in grid units, so it scales with the zoom. Both families use it: lo2 = 0
  // and hi2 = 40 give a stub of 2.
  const double stub = 0.05 * (hi2 - lo2);

  CPen pen(PS_SOLID, 0, markColour);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush hollow;
  hollow.m_null = true;
  CBrush* oldBrush = dc.SelectObject(&hollow);
  const COLORREF oldText = dc.SetTextColor(textColour);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
  auto font = [&](CFont& f, double angle) {
    // CreateFont takes the text angle in tenths of a degree: pi / 2 becomes 900. A weight of 0
    // falls back to FW_NORMAL.
    f.CreateFont(h, lf.width, (int)std::lround(angle * 1800 / std::numbers::pi), 0, lf.weight ? lf.weight : FW_NORMAL,
                 lf.italic, lf.underline, lf.strikeOut, lf.charSet, 0, 0, 0, 0, lf.faceName);
  };
  // One level font serves the circle labels of both families; the spacing texts each need their
  // own, as their angle varies.
  CFont upright;
  font(upright, 0);

  for (int family = 0; family < 2; ++family) {
    const std::vector<AxisLine>& lines = family == 0 ? g.lines1 : g.lines2;
    // Reset for each family, so that no dimension line joins the last line of one family to the
    // first of the other.
    double prevX = 0, prevY = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const double pos = lines[i].position;
      double X0, Y0, X, Y;
      if (family == 0) {
        // (X0, Y0) is the low end of the axis line and (X, Y) the outer end of its stub. Lines of
        // the first family have a fixed u and run along v, so their stub goes below lo2; for the
        // second family the roles are swapped.
        LocalToScreen(g, pos, lo2, X0, Y0);
        LocalToScreen(g, pos, lo2 - stub, X, Y);
      } else {
        LocalToScreen(g, lo1, pos, X0, Y0);
        LocalToScreen(g, lo1 - stub, pos, X, Y);
      }
      const int x = (int)X, y = (int)Y;
      dc.MoveTo((int)X0, (int)Y0);
      dc.LineTo(x, y);
      if (i > 0) {
        // Dimension line between the stub ends, the spacing at its middle along it.
        dc.MoveTo((int)prevX, (int)prevY);
        dc.LineTo(x, y);
        char text[64];
        // Positions 6 and 9.6 give "3.600" before CompressFloatString. The absolute value keeps
        // the spacing positive in a family sorted downwards.
        std::snprintf(text, sizeof text, "%.3f", std::fabs(pos - lines[i - 1].position));
        CFont turned;
        // Without their signs the two differences give an angle from 0 to 90 degrees, so the text
        // is never upside down.
        font(turned, std::atan2(std::fabs(Y - prevY), std::fabs(X - prevX)));
        CFont* old = dc.SelectObject(&turned);
        dc.TextOut((int)((prevX + X) / 2), (int)((prevY + Y) / 2), CString(CompressFloatString(text, 1)));
        // The turned font must leave dc before it is destroyed at the end of this block.
        dc.SelectObject(old);
      }
      prevX = X, prevY = Y;
      // The labelled circle: below the stub end for family 1, left of it for family 2; the
      // label is the line's ordinal, as letters in a family named by letters.
      const CString number(AxisLineLabel((int)i + 1, lines[i].flag == kAxisLineLettered).c_str());
      CFont* old = dc.SelectObject(&upright);
      if (family == 0) {
        // Ellipse leaves out the right and bottom edge of its box, hence the extra 1. With s = 12
        // the circle covers x - 12 .. x + 12 and y + 5 .. y + 29, centred on y + 17.
        dc.Ellipse(x - s, y + 5, x + s + 1, y + 2 * s + 6);
        // The y given is the bottom of the text. With h = 20 and s = 12 it is y + 5 + 22 = y + 27,
        // so the text cell spans y + 7 .. y + 27, centred in the circle.
        dc.TextOut(x + 1, y + 5 + 19 * s / 10, number);
      } else {
        // With s = 12 the centre lies at x - 17, level with the stub end; the text bottom at y +
        // 10 centres a cell of height 20 on it.
        dc.Ellipse(x - 2 * s - 5, y - s, x - 4, y + s + 1);
        dc.TextOut(x - s - 5, y + 9 * s / 10, number);
      }
      dc.SelectObject(old);
    }
  }
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldText);
  // The local brush and pen must be out of dc before their destructors run.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void MinMax(const std::vector<AxisLine>& f, double& lo, double& hi) {
  // The start values lie beyond usable positions, so the first line replaces both. An empty family
  // gives 0 for both instead, because callers use the results as radii and angles.
  lo = 1e300, hi = -1e300;
  for (const AxisLine& l : f) lo = std::min(lo, l.position), hi = std::max(hi, l.position);
  if (f.empty()) lo = hi = 0;
}

int Hit(double px, double py, double X1, double Y1, double X2, double Y2) {
  // The ends are cut to whole pixels just as the drawing code cuts them, so the test follows the
  // pixels of the drawn line.
  return HitTestSegment((int)px, (int)py, (int)X1, (int)Y1, (int)X2, (int)Y2);
}

// Kind 2: A = (x0, y0) origin of the radial lines, B = (x1, y1) centre of the circles.
void Eccentric(const AxisGrid& g, double A[2], double B[2]) {
  // rect holds its two x values first and then its two y values.
  A[0] = g.rect[0], A[1] = g.rect[2];
  B[0] = g.rect[1], B[1] = g.rect[3];
}
}  // namespace

double ApproxHypot(double a, double b) {
  double m = std::max(std::fabs(a), std::fabs(b)), s = std::min(std::fabs(a), std::fabs(b));
  if (m < 1e-10) return 0;
  // The ratio r lies in 0 .. 1, and a quadratic in r replaces the square root. For (3, 4), r =
  // 0.75 and the result is about 4.987 instead of 5. The early return avoids a division by zero.
  double r = s / m;
  return m * (0.9946505673378686 + r * (0.06860724550701724 + r * 0.35649988202275606));
}

int HitTestSegment(int px, int py, int x1, int y1, int x2, int y2) {
  const int g = (int)std::lround(2.5 * VekView().pickTolerance);
  // Cheap rejection: both ends lie beyond the pixel on the same side by more than g, so the
  // segment cannot come near it.
  if ((x1 > px + g && x2 > px + g) || (x1 < px - g && x2 < px - g) || (y1 > py + g && y2 > py + g) ||
      (y1 < py - g && y2 < py - g))
    return 0;
  const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  // This also catches a segment of zero length, which would otherwise divide by zero below.
  if (std::abs(x1 - x2) + std::abs(y1 - y2) <= 2) {
    // A segment of a pixel or two: the square of half-size g about its first end.
    if (std::abs(px - x1) > g || std::abs(py - y1) > g) return 0;
    return (int)std::sqrt(double(px - x1) * (px - x1) + double(py - y1) * (py - y1)) + 1;
  }
  // The band of half-width g along the segment, between its ends.
  const double t = ((px - x1) * dx + (py - y1) * dy) / (len * len);
  const double d = std::fabs((px - x1) * dy - (py - y1) * dx) / len;
  if (t < 0 || t > 1 || d > g) return 0;
  return (int)d + 1;
}

bool HitTestAxisGrid(const AxisGrid& g, int px, int py, int& family, int& index) {
  int best = 100000000;
  // A family of -1 means "no hit yet" throughout the function and is what the caller gets on a
  // miss.
  family = index = -1;
  auto take = [&](int h, int fam, int i) {
    // Misses (0) are ignored, and the strict comparison keeps the earlier of two equally near
    // lines.
    if (h > 0 && h < best) best = h, family = fam, index = i;
  };
  if (g.kind == 0) {
    double lo2, hi2, lo1, hi1;
    Range(g.lines2, 1, lo2, hi2);
    Range(g.lines1, 0, lo1, hi1);
    for (size_t i = 0; i < g.lines1.size(); ++i) {
      double X1, Y1, X2, Y2, x = g.lines1[i].position;
      // The line can be picked up to 8 grid units beyond the range at both ends. These are not
      // pixels, so the reach on the screen grows with the zoom.
      LocalToScreen(g, x, lo2 - 8, X1, Y1);
      LocalToScreen(g, x, hi2 + 8, X2, Y2);
      take(Hit(px, py, X1, Y1, X2, Y2), 0, (int)i);
    }
    // A line of the first family wins even if one of the second is nearer to the pixel.
    if (family >= 0) return true;
    for (size_t i = 0; i < g.lines2.size(); ++i) {
      double X1, Y1, X2, Y2, y = g.lines2[i].position;
      LocalToScreen(g, lo1 - 8, y, X1, Y1);
      LocalToScreen(g, hi1 + 8, y, X2, Y2);
      take(Hit(px, py, X1, Y1, X2, Y2), 1, (int)i);
    }
    return family >= 0;
  }
  double rmin, rmax, amin, amax;
  MinMax(g.lines1, rmin, rmax);
  MinMax(g.lines2, amin, amax);
  if (g.kind == 1) {
    for (size_t j = 0; j < g.lines2.size(); ++j) {
      double a = g.lines2[j].position * (std::numbers::pi / 180), X1, Y1, X2, Y2;
      // Radial lines run from the smallest to the largest circle, not from the origin, as in
      // DrawAxisGrid.
      LocalToScreen(g, rmin * std::cos(a), rmin * std::sin(a), X1, Y1);
      LocalToScreen(g, rmax * std::cos(a), rmax * std::sin(a), X2, Y2);
      take(Hit(px, py, X1, Y1, X2, Y2), 1, (int)j);
    }
    if (family >= 0) return true;
    double OX, OY;
    LocalToScreen(g, 0, 0, OX, OY);
    // Screen angle of the pixel about the origin (y up), less the rotation, in degrees.
    double ang = std::atan2(OY - py, px - OX) / (std::numbers::pi / 180) - g.rotation / (std::numbers::pi / 180);
    while (ang < amin) ang += 360;
    while (ang - 360 >= amin) ang -= 360;
    // The angle is now within one turn from amin, so one comparison decides whether the pixel lies
    // in the sector. With a sector of 0 .. 90, a pixel at -30 degrees has become 330 and misses.
    if (ang > amax) return false;
    for (size_t i = 0; i < g.lines1.size(); ++i) {
      double r = g.lines1[i].position, X, Y;
      // The point of the circle at the pixel's own angle stands for its nearest point, so no arc
      // has to be traced.
      LocalToScreen(g, r * std::cos(ang * (std::numbers::pi / 180)), r * std::sin(ang * (std::numbers::pi / 180)), X,
                    Y);
      double d = std::hypot(X - px, Y - py);
      // Circles use the plain pick tolerance, a narrower band than the 2.5 times of
      // HitTestSegment.
      if (d < VekView().pickTolerance) take((int)d + 1, 0, (int)i);
    }
    return family >= 0;
  }
  // Kind 2.
  double A[2], B[2];
  Eccentric(g, A, B);
  const double ab = std::hypot(B[0] - A[0], B[1] - A[1]);
  for (size_t j = 0; j < g.lines2.size(); ++j) {
    // Line positions are in degrees while the rotation is in radians. A length of ab + rmax
    // reaches from A to the farthest point of the largest circle. DrawAxisGrid uses the same
    // length, and the two must stay in step.
    double phi = g.lines2[j].position * (std::numbers::pi / 180) + g.rotation, L = ab + rmax, X1, Y1, X2, Y2;
    PlaneToScreen(A[0], A[1], X1, Y1);
    PlaneToScreen(A[0] + L * std::cos(phi), A[1] + L * std::sin(phi), X2, Y2);
    take(Hit(px, py, X1, Y1, X2, Y2), 1, (int)j);
  }
  if (family >= 0) return true;
  double BX, BY;
  PlaneToScreen(B[0], B[1], BX, BY);
  const double s = VekView().transform.PixelsPerUnit(), dp = std::hypot(px - BX, py - BY);
  for (size_t i = 0; i < g.lines1.size(); ++i) {
    // Compares pixel radii about B: radius 5 at 20 pixels per unit is 100, so a pixel 103 away has
    // d = 3 and enters as 4.
    double d = std::fabs(g.lines1[i].position * s - dp);
    if (d < VekView().pickTolerance) take((int)d + 1, 0, (int)i);
  }
  return family >= 0;
}

void DrawAxisGrid(CDC& dc, const AxisGrid& g, int tableIndex) {
  static const COLORREF kFixed[9] = {RGB(217, 206, 166), RGB(175, 221, 162), RGB(224, 158, 224),
                                     RGB(255, 128, 0),   RGB(128, 64, 0),    RGB(255, 255, 255),
                                     RGB(192, 192, 192), RGB(0, 128, 192),   RGB(187, 0, 94)};
  const ColorOptions& c = ViewColors();
  // Table index 2 takes the first fixed colour and 10 the last; other indices take item 28, the
  // first "AXIS" colour.
  COLORREF line = tableIndex >= 2 && tableIndex <= 10 ? kFixed[tableIndex - 2] : (COLORREF)c.items[27];
  const COLORREF selection = (COLORREF)c.items[0];
  if (g.drawState == 'A' && g.selectState == 'A')
    line = selection;
  else if (g.drawState != 'A')
    line = (COLORREF)c.back;
  // With a drawState other than 'A' both pens take the background colour, so selected lines are
  // erased along with the rest.
  CPen normal(PS_DOT, 0, line), picked(PS_DOT, 0, g.drawState == 'A' ? selection : (COLORREF)c.back);
  CPen* old = dc.SelectObject(&normal);
  auto pen = [&](const AxisLine& l) { dc.SelectObject(l.selected ? &picked : &normal); };
  auto seg = [&](double X1, double Y1, double X2, double Y2) {
    dc.MoveTo((int)X1, (int)Y1);
    dc.LineTo((int)X2, (int)Y2);
  };
  // A polyline of screen points along a local curve.
  auto curve = [&](auto point, double t0, double t1, double step) {
    double X, Y;
    point(t0, X, Y);
    dc.MoveTo((int)X, (int)Y);
    for (double t = t0 + step;; t += step) {
      // The last step is cut to end exactly at t1: from 0 to pi / 2 in steps of 0.02, 78 full
      // steps reach 1.56 and a shorter one closes the curve.
      if (t > t1) t = t1;
      point(t, X, Y);
      dc.LineTo((int)X, (int)Y);
      if (t >= t1) break;
    }
  };
  if (g.kind == 0) {
    double lo2, hi2, lo1, hi1, X1, Y1, X2, Y2;
    Range(g.lines2, 1, lo2, hi2);
    Range(g.lines1, 0, lo1, hi1);
    for (const AxisLine& l : g.lines1) {
      pen(l);
      LocalToScreen(g, l.position, lo2, X1, Y1);
      LocalToScreen(g, l.position, hi2, X2, Y2);
      seg(X1, Y1, X2, Y2);
    }
    for (const AxisLine& l : g.lines2) {
      pen(l);
      LocalToScreen(g, lo1, l.position, X1, Y1);
      LocalToScreen(g, hi1, l.position, X2, Y2);
      seg(X1, Y1, X2, Y2);
    }
    if (Model().drawOptions.showAxisLabels) {
      COLORREF text = (COLORREF)c.items[28];
      if (g.drawState != 'A')
        text = (COLORREF)c.back;
      else if (g.selectState == 'A')
        text = selection;
      // Takes the dotted pens out first, so that DrawOrthogonalLabels saves and restores the
      // caller's pen.
      dc.SelectObject(old);
      DrawOrthogonalLabels(dc, g, line, text, lo1, lo2, hi2);
    }
  } else if (g.kind == 1) {
    double rmin, rmax, amin, amax;
    MinMax(g.lines1, rmin, rmax);
    MinMax(g.lines2, amin, amax);
    // Over a full turn the arcs stop one degree short, at 359 for 0 .. 360. The radial lines use
    // their own positions and are not affected.
    if (std::fabs(amax - amin - 360) < 1e-9) amax -= 1;
    for (const AxisLine& l : g.lines1) {
      pen(l);
      double r = l.position;
      curve([&](double t, double& X, double& Y) { LocalToScreen(g, r * std::cos(t), r * std::sin(t), X, Y); },
            amin * (std::numbers::pi / 180), amax * (std::numbers::pi / 180), 0.02);
    }
    for (const AxisLine& l : g.lines2) {
      pen(l);
      double a = l.position * (std::numbers::pi / 180), X1, Y1, X2, Y2;
      LocalToScreen(g, rmin * std::cos(a), rmin * std::sin(a), X1, Y1);
      LocalToScreen(g, rmax * std::cos(a), rmax * std::sin(a), X2, Y2);
      seg(X1, Y1, X2, Y2);
    }
  } else {
    double A[2], B[2], rmin, rmax;
    Eccentric(g, A, B);
    MinMax(g.lines1, rmin, rmax);
    const double ab = std::hypot(B[0] - A[0], B[1] - A[1]);
    for (const AxisLine& l : g.lines1) {
      pen(l);
      double r = l.position;
      // A full circle about B in chords of one degree; the grid's rotation would not change it.
      curve(
          [&](double t, double& X, double& Y) { PlaneToScreen(B[0] + r * std::cos(t), B[1] + r * std::sin(t), X, Y); },
          0, 2 * std::numbers::pi, (std::numbers::pi / 180));
    }
    for (const AxisLine& l : g.lines2) {
      pen(l);
      double phi = l.position * (std::numbers::pi / 180) + g.rotation, L = ab + rmax, X1, Y1, X2, Y2;
      PlaneToScreen(A[0], A[1], X1, Y1);
      PlaneToScreen(A[0] + L * std::cos(phi), A[1] + L * std::sin(phi), X2, Y2);
      seg(X1, Y1, X2, Y2);
    }
  }
  // Both pens are local, so the caller's pen must be back in dc before they are destroyed.
  dc.SelectObject(old);
}
