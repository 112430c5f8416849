// loadsymbols: load arrows, linearly varying loads and the hydrostatic symbol.
#include "view/loadsymbols.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "view/drawhelpers.h"
#include "view/dxfdraw.h"
#include "kavellib/kavelfunc.h"
#include "view/labeldraw.h"
#include "model/interaction.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {

// A pass writes the same few values thousands of times (one per arrow of a member load): the
// text of the last value is kept.
CString ValueText(double v) {
  // The cache is per thread, so it needs no lock. Without the known flag a first value of 0 would
  // match the initial last and return an empty text.
  thread_local double last = 0;
  thread_local CString lastText;
  thread_local bool known = false;
  // The bits are compared, not the values: -0.0 is not taken for 0.0, and a repeated NaN still
  // hits the cache.
  if (known && std::memcmp(&v, &last, sizeof v) == 0) return lastText;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  lastText = CString(CompressFloatString(buf, 1));
  last = v, known = true;
  return lastText;
}
}  // namespace

// With extents 12, 6 and 0 the flat direction is skipped and b becomes 6. A display scale of 1
// then gives baseLength 0.6, and a largest load of 30 gives 0.02 per unit. When no extent exceeds
// 0.21, b stays 0.21.
void ComputeLoadSymbolScale(double largestLoad) {
  double b = 0.21;
  bool found = false;
  for (int k = 0; k < 3; ++k) {
    const double e = VekView().modelBoxMax[k] - VekView().modelBoxMin[k];
    // found lets the first usable extent replace the starting 0.21 although it is larger; later
    // ones must be smaller to win.
    if (e > 0.21 && (!found || e < b)) b = e, found = true;
  }
  LoadSymbolScale& s = LoadSymbols();
  s.baseLength = Model().project.loadDisplayScale * b * 0.1;
  // The threshold keeps a model without loads from dividing by zero.
  s.lengthPerUnit = largestLoad < 1e-10 ? s.baseLength / 10 : s.baseLength / largestLoad;
}

// Unlike DrawElementLabel this does not turn the text upright, so the caller must choose a
// readable angle and the alignment that goes with it.
void DrawLoadText(CDC& dc, int x, int y, const CString& text, COLORREF colour, double angleRad, UINT align) {
  CFont font;
  font.CreateFont(LabelPixelHeight(), 0, (int)std::lround(angleRad * 1800 / std::numbers::pi), 0, FW_NORMAL, 0, 0, 0, 1,
                  0, 0, 0, 0, Model().project.labelFont.faceName);
  CFont* oldFont = dc.SelectObject(&font);
  COLORREF oldColour = dc.SetTextColor(colour);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  UINT oldAlign = dc.SetTextAlign(align);
  dc.TextOut(x, y, text);
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
}

int DrawLoadArrow(CDC& dc, const double P[3], const double D[3], double v, const double N[3], COLORREF colour,
                  bool moment, bool showValue, double* tip) {
  if (std::fabs(v) < 1e-10) {
    // The tip is set even though no arrow is drawn: DrawDistributedLoad takes its outline's ends
    // from it, so a load falling to zero closes on the loaded line.
    if (tip) CopyVector(tip, P);
    return 0;
  }
  double d[3] = {D[0], D[1], D[2]};
  // The sign goes into the direction and the length uses |v|: at 0.02 per unit, v = -5 gives an
  // arrow 0.1 long against D.
  if (v < 0) ScaleVector(d, -1);
  const double L = std::fabs(v) * LoadSymbols().lengthPerUnit;
  double T[3] = {P[0] + L * d[0], P[1] + L * d[1], P[2] + L * d[2]};
  double W[3];
  // W is perpendicular to both the line of sight and the arrow, so the head opens sideways as seen
  // by the viewer. It vanishes when the arrow lies along N.
  CrossProduct(N, d, W);
  bool endOn = false;
  int toward = 0;
  if (!NormalizeVector(W)) {
    endOn = true;
    toward = DotProduct(N, d) > 0 ? 1 : -1;
    const bool vertical = std::fabs(d[0]) + std::fabs(d[1]) < 1e-5;
    // The substitute must not be parallel to d, or the next cross product would vanish too: a
    // vertical arrow takes the negative x axis, others take z.
    W[0] = vertical ? -1 : 0, W[1] = 0, W[2] = vertical ? 0 : 1;
  }
  double A[3];
  CrossProduct(d, W, A);
  if (!NormalizeVector(A)) {
    UI().ShowMessageBox("荷载显示程序有错误!");
    return 0;
  }
  // The barbs: the direction turned by 165 and 195 degrees about A (the same for both heads).
  double r1[3], r2[3];
  RotateAboutAxis(A, 165, d, r1, true);
  RotateAboutAxis(A, 195, d, r2, true);
  auto head = [&](const double at[3], double out1[3], double out2[3]) {
    // The barbs are 0.2 L long. Turned by 165 degrees, they end about 0.193 L behind the tip and
    // 0.052 L to either side.
    for (int k = 0; k < 3; ++k) out1[k] = at[k] + 0.2 * L * r1[k], out2[k] = at[k] + 0.2 * L * r2[k];
  };
  // The second head of a moment has its point at 0.8 L, just behind the barb ends of the first, so
  // the two heads do not overlap.
  double H1[3], H2[3], V[3] = {P[0] + 0.8 * L * d[0], P[1] + 0.8 * L * d[1], P[2] + 0.8 * L * d[2]}, V1[3], V2[3];
  head(T, H1, H2);
  if (moment) head(V, V1, V2);
  const PixelPt p = ProjectPoint(P), t = ProjectPoint(T);
  const double scale = VekView().transform.PixelsPerUnit();
  if (endOn) {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour, true);
    // The circle's radius is 7% of the arrow's length in pixels, at least 3 so that a small load
    // stays visible: 60 pixels give 4.
    const int r = (int)std::max(L * scale * 0.07, 3.0);
    // The right and bottom edges of an ellipse's box are exclusive, hence the + 1.
    dc.Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
    if (moment) dc.Ellipse(p.x - r + 1, p.y - r + 1, p.x + r, p.y + r);
    if (toward > 0) {
      dc.Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    } else {
      // 0.707 r is the offset of the circle's points at 45 degrees, so the X ends on the ring.
      const int a = (int)(0.707 * r);
      DrawPixelLine(dc, {p.x + a, p.y - a}, {p.x - a, p.y + a});
      DrawPixelLine(dc, {p.x - a, p.y - a}, {p.x + a, p.y + a});
    }
    if (showValue) {
      // A force's value sits above the circle and a moment's below it, so both stay readable when
      // DrawNodeLoads draws them at one node. The text is bottom-aligned, so going below takes a
      // label height more.
      const int y = moment ? p.y + r + LabelPixelHeight() : p.y - r;
      DrawLoadText(dc, p.x, y, ValueText(v), colour, 0, TA_CENTER | TA_BOTTOM);
    }
  } else {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    DrawPixelLine(dc, p, t);
    auto triangle = [&](const PixelPt& a, const double b[3], const double c[3]) {
      const PixelPt q[2] = {ProjectPoint(b), ProjectPoint(c)};
      const CPoint pts[3] = {CPoint(a.x, a.y), CPoint(q[0].x, q[0].y), CPoint(q[1].x, q[1].y)};
      dc.Polygon(pts, 3);
    };
    triangle(t, H1, H2);
    if (moment) triangle(ProjectPoint(V), V1, V2);
    if (showValue) {
      // Along the arrow's screen direction; an arrow pointing up on the screen is read from its
      // tip downwards, so the text turns round and hangs from the tip.
      double angle = std::atan2(double(p.y - t.y), double(t.x - p.x));
      UINT align = TA_CENTER | TA_BOTTOM;
      // From p = (100, 100) to t = (100, 60) the angle is pi/2 and becomes 3pi/2, which reads
      // downwards.
      if (t.y < p.y) angle += std::numbers::pi, align = TA_CENTER | TA_TOP;
      while (angle < 0) angle += 2 * std::numbers::pi;
      while (angle >= 2 * std::numbers::pi) angle -= 2 * std::numbers::pi;
      DrawLoadText(dc, t.x, t.y, ValueText(v), colour, angle, align);
    }
  }
  // The export is outside the end-on branch: an arrow seen as a circle on the screen is still
  // written with its full length in model space.
  if (DxfRunning()) {
    const char* layer = LoadSymbols().dxfLayer;
    g_dxfWriter.Line(P, T, layer);
    auto head3d = [&](const double at[3], const double b1[3], const double b2[3]) {
      g_dxfWriter.Line(at, b1, layer);
      g_dxfWriter.Line(b1, b2, layer);
      g_dxfWriter.Line(b2, at, layer);
    };
    head3d(T, H1, H2);
    if (moment) head3d(V, V1, V2);
    // The text height is converted from pixels to model units, which needs a positive scale.
    if (showValue && scale > 0)
      g_dxfWriter.Text(H1, H2, A, 0, ValueText(v).GetString(), 1, LabelPixelHeight() / scale, 0, nullptr, layer);
  }
  if (tip) CopyVector(tip, T);
  return 1;
}

void DrawDistributedLoad(CDC& dc, const double S[3], const double E[3], double a, double b, const double D[3],
                         const double N[3], COLORREF colour, bool textAtStart, bool textAtEnd, bool moment) {
  if (std::fabs(a) <= 1e-10 && std::fabs(b) <= 1e-10) return;
  double SE[3];
  SubVector(E, S, SE);
  int n = (int)(VectorLength(SE) / (0.4 * LoadSymbols().baseLength));
  // At least one interval is needed for k / n below and for arrows at both ends.
  if (n < 1) n = 1;
  double first[3] = {}, last[3] = {};
  int drawn = 0;
  for (int k = 0; k <= n; ++k) {
    const double f = double(k) / n;
    const double P[3] = {S[0] + f * SE[0], S[1] + f * SE[1], S[2] + f * SE[2]};
    const bool text = (k == 0 && textAtStart) || (k == n && textAtEnd);
    double tip[3];
    drawn += DrawLoadArrow(dc, P, D, a + f * (b - a), N, colour, moment, text, tip);
    if (k == 0) CopyVector(first, tip);
    if (k == n) CopyVector(last, tip);
  }
  // Tips move linearly along the line, signs included, so one straight line through the first and
  // last meets those between. It is left out when no arrow was drawn.
  if (drawn) {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    DrawPixelLine(dc, ProjectPoint(first), ProjectPoint(last));
    if (DxfRunning()) g_dxfWriter.Line(first, last, LoadSymbols().dxfLayer);
  }
}

void DrawHydrostaticSymbol(CDC& dc, const float Cf[3], const float Nf[3], double G, const double (*corners)[3], int n,
                           COLORREF colour) {
  int cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    const PixelPt p = ProjectPoint(corners[i]);
    cx += p.x, cy += p.y;
  }
  // n must be at least 1 here.
  cx /= n, cy /= n;
  const double C[3] = {Cf[0], Cf[1], Cf[2]}, Np[3] = {Nf[0], Nf[1], Nf[2]};
  const PixelPt a = ProjectPoint(C), b = ProjectPoint(Np);
  ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
  DrawArrowBetween(dc, a, b);
  // A short tick across the arrow's start.
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  // The tick is the arrow's direction turned by 90 degrees, 4 pixels to each side. dx = 30 and dy
  // = 40 give (-3, 2). The length check avoids dividing by zero when both points fall on one
  // pixel.
  if (len > 0.5) {
    const int tx = (int)std::lround(-dy / len * 4), ty = (int)std::lround(dx / len * 4);
    DrawPixelLine(dc, {a.x - tx, a.y - ty}, {a.x + tx, a.y + ty});
  }
  DrawLoadText(dc, a.x, a.y, "静水压", colour, 0, TA_CENTER | TA_BOTTOM);
  CString g;
  g.Format("比重G=%.2f", G);
  DrawLoadText(dc, b.x, b.y, g, colour, 0, TA_CENTER | TA_BOTTOM);
  // Three lines of the water surface, each shorter and a third of s lower.
  const double s = len / 6;
  for (int i = 0; i < 3; ++i) {
    // For an arrow of 60 pixels s is 10: the half widths are 10, 6 and 3, at 0, 3 and 6 pixels
    // below the centre.
    const int half = (int)(s * (3 - i) / 3), y = cy + (int)(s * i / 3);
    DrawPixelLine(dc, {cx - half, y}, {cx + half, y});
  }
}
