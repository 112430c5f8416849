// Raster device with geometry far outside the picture: lines are compared pixel for pixel with
// a plain error-term walk over their whole length, huge lines with the nearest-pixel rule, huge
// fills with the bitmap they must cover exactly.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>
#include "gdi/CDC.h"
#include "gdi/CRgn.h"

namespace {
constexpr int kW = 40, kH = 30;
constexpr COLORREF kBack = RGB(10, 20, 30);

// The dash patterns as the pens show them (on, off, ... pixels), and the on/off test at a phase.
const std::vector<int> kOnOff[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
bool On(int style, int64_t phase) {
  if (style == PS_SOLID) return true;
  int total = 0;
  for (int len : kOnOff[style]) total += len;
  int64_t k = phase % total;
  for (size_t i = 0; i < kOnOff[style].size(); ++i) {
    if (k < kOnOff[style][i]) return i % 2 == 0;
    k -= kOnOff[style][i];
  }
  return true;
}

// The reference picture: every dot of every step plotted, kept or dropped one pixel at a time.
struct RefCanvas {
  std::vector<uint32_t> px = std::vector<uint32_t>((size_t)kW * kH, CDib::ToPixel(kBack));
  bool hasClip = false;
  CRect clip;
  bool xorPen = false;
  void Plot(int64_t x, int64_t y, uint32_t c) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    if (hasClip && !(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)) return;
    uint32_t& p = px[(size_t)y * kW + x];
    p = xorPen ? p ^ c : c;
  }
  // The error-term walk from (x0, y0) towards (x1, y1), the end excluded, in 64-bit.
  void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int style, int width, uint32_t c, int64_t& phase) {
    if (width > 1) style = PS_SOLID;
    int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy, x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
      if (On(style, phase)) {
        if (width <= 1)
          Plot(x, y, c);
        else {
          int64_t a = -(width / 2);
          for (int64_t v = a; v < a + width; ++v)
            for (int64_t u = a; u < a + width; ++u) Plot(x + u, y + v, c);
        }
      }
      ++phase;
      int64_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
};

struct Case {
  std::vector<CPoint> pts;  // a polyline: the dash phase runs on across its corners
  int style, width;
  bool xorPen = false, clip = false;
};

// Draws the case both ways and returns the number of differing pixels (0 when identical).
int Compare(const Case& c, const CRect& clip, std::string* where) {
  CDib dib(kW, kH, kBack);
  CDC dc(&dib);
  CPen pen(c.style, c.width, RGB(200, 60, 120));
  dc.SelectObject(&pen);
  if (c.xorPen) dc.SetROP2(R2_XORPEN);
  if (c.clip) dc.SetClipRect(clip);
  RefCanvas ref;
  ref.hasClip = c.clip;
  ref.clip = clip;
  ref.xorPen = c.xorPen;
  dc.MoveTo(c.pts[0]);
  int64_t phase = 0;
  for (size_t i = 1; i < c.pts.size(); ++i) {
    dc.LineTo(c.pts[i]);
    ref.Line(c.pts[i - 1].x, c.pts[i - 1].y, c.pts[i].x, c.pts[i].y, c.style, c.width, CDib::ToPixel(pen.m_color),
             phase);
  }
  int bad = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (dib.Bits()[(size_t)y * kW + x] != ref.px[(size_t)y * kW + x]) {
        if (bad++ == 0) *where = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
  return bad;
}

std::string Describe(const Case& c) {
  std::string s = "style " + std::to_string(c.style) + " width " + std::to_string(c.width) + (c.xorPen ? " xor" : "") +
                  (c.clip ? " clipped" : "") + ":";
  for (const CPoint& p : c.pts) s += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return s;
}
}  // namespace

TEST(RasterClip, LinesMatchTheWholeLengthWalk) {
  const CRect clip(7, 4, 31, 22);
  std::vector<Case> cases = {
      {{{-100, 10}, {200, 10}}, PS_SOLID, 1},  // horizontal across
      {{{200, 11}, {-100, 11}}, PS_DASH, 1},   // the same, backwards, dashed
      {{{15, -300}, {15, 500}}, PS_DOT, 1},    // vertical across
      {{{16, 500}, {16, -300}}, PS_DASHDOT, 1},
      {{{-50, -50}, {100, 100}}, PS_DASHDOTDOT, 1},  // diagonal
      {{{100, 100}, {-50, -50}}, PS_SOLID, 1, true},
      {{{-20, 80}, {80, -20}}, PS_DASH, 1},  // anti-diagonal
      {{{10, -200}, {30, 300}}, PS_DOT, 1},  // steep
      {{{31, 310}, {9, -190}}, PS_SOLID, 3},
      {{{-300, 5}, {400, 25}}, PS_DASHDOT, 1},  // shallow
      {{{401, 26}, {-299, 4}}, PS_SOLID, 2},
      {{{-50, 15}, {20, 15}}, PS_DASH, 1},  // from outside on each side, ending inside
      {{{90, 15}, {20, 12}}, PS_DOT, 1},
      {{{20, -40}, {22, 10}}, PS_DASHDOTDOT, 1},
      {{{18, 90}, {21, 10}}, PS_DASH, 1},
      {{{20, 12}, {-77, 3}}, PS_DASH, 1},       // from inside to outside
      {{{-50, -50}, {-10, 100}}, PS_SOLID, 1},  // wholly outside
      {{{-100, -5}, {200, -1}}, PS_SOLID, 1},
      {{{-10, 10}, {10, -10}}, PS_SOLID, 1},   // through the corner pixel
      {{{-10, 9}, {9, -10}}, PS_SOLID, 1},     // just past it
      {{{-100, -2}, {200, -2}}, PS_SOLID, 5},  // wide pens grazing the edges
      {{{-100, -2}, {200, -2}}, PS_SOLID, 4},
      {{{-100, 32}, {200, 32}}, PS_SOLID, 6},
      {{{-3, -200}, {-3, 200}}, PS_SOLID, 7},
      {{{-300, -250}, {350, 270}}, PS_SOLID, 101, true},  // a pen wider than the picture
      {{{-3, 5}, {-3, 5}}, PS_SOLID, 3},                  // no length
      {{{-1000000, -3}, {1000000, 47}}, PS_DASH, 1},      // long lines: the jump goes far
      {{{1000003, 2000001}, {-999999, -1999997}}, PS_DASHDOTDOT, 1},
      {{{-7000001, 9}, {3000011, 17}}, PS_DOT, 1, true},
      {{{-1000000, 16}, {20, 16}, {20, -500000}, {1000000, 1000007}}, PS_DASHDOT, 1},  // phase across corners
      {{{-500, -500}, {-10, 12}, {55, 12}, {3, 400}}, PS_DASH, 1, true},
  };
  // Random polylines around and across the picture, some clipped, some drawn in XOR.
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> coord(-400, 440), style(PS_SOLID, PS_DASHDOTDOT), corners(2, 4), pick(0, 6);
  const int widths[] = {1, 1, 1, 2, 3, 4, 7};
  for (int i = 0; i < 3000; ++i) {
    Case c{{}, style(rng), widths[pick(rng)], pick(rng) < 2, pick(rng) < 3};
    for (int k = corners(rng); k > 0; --k) c.pts.push_back(CPoint(coord(rng), coord(rng)));
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    std::string where;
    EXPECT_EQ(Compare(c, clip, &where), 0) << Describe(c) << " " << where;
    Case clipped = c;
    clipped.clip = !c.clip;
    EXPECT_EQ(Compare(clipped, clip, &where), 0) << Describe(clipped) << " " << where;
  }
}

// Lines with ends anywhere in the int range: the pixel drawn at step k (k pixels along the
// major axis from the start) is the one nearest the true line, minor offset j with
// -major <= 2·major·j - 2·minor·k < major, on when the dash pattern is on at phase k.
TEST(RasterClip, HugeLinesDrawTheNearestPixelsAtOnce) {
  struct Huge {
    int x0, y0, x1, y1, style;
    bool clip;
  };
  const Huge lines[] = {
      {-2000000000, -2000000000, 2000000000, 2000000000, PS_SOLID, false},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, PS_DASH, false},
      {INT_MAX, INT_MIN + 41, INT_MIN + 41, INT_MAX, PS_SOLID, false},  // x + y = 40
      {INT_MIN, 7, INT_MAX, 7, PS_DOT, false},
      {5, INT_MAX, 5, INT_MIN, PS_DASHDOT, false},
      {INT_MIN, -1000, INT_MAX, 1000, PS_SOLID, false},
      {-999999980, INT_MIN + 3, 1000000020, INT_MAX - 5, PS_DASHDOTDOT, false},
      {INT_MAX, 12, 3, 14, PS_DASH, false},
      {20, 20, INT_MIN, INT_MAX, PS_SOLID, false},
      {INT_MIN + 1, INT_MIN + 7, INT_MAX - 2, INT_MAX - 9, PS_DOT, true},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN + 1, PS_SOLID, true},
  };
  const CRect clip(5, 5, 20, 15);
  for (const Huge& h : lines) {
    CDib dib(kW, kH, kBack);
    CDC dc(&dib);
    CPen pen(h.style, 1, RGB(255, 255, 0));
    dc.SelectObject(&pen);
    if (h.clip) dc.SetClipRect(clip);
    dc.MoveTo(h.x0, h.y0);
    dc.LineTo(h.x1, h.y1);
    const int64_t dx = std::abs((int64_t)h.x1 - h.x0), dy = std::abs((int64_t)h.y1 - h.y0);
    const bool steep = dy > dx;
    const int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int64_t ox = ((int64_t)x - h.x0) * (h.x1 >= h.x0 ? 1 : -1), oy = ((int64_t)y - h.y0) * (h.y1 >= h.y0 ? 1 : -1);
        int64_t k = steep ? oy : ox, j = steep ? ox : oy;
        __int128 e = (__int128)2 * major * j - (__int128)2 * minor * k;
        bool want = k >= 0 && k < major && j >= 0 && -major <= e && e < major && On(h.style, k);
        if (h.clip && !clip.PtInRect(CPoint(x, y))) want = false;
        bool got = dib.GetPixel(x, y) == RGB(255, 255, 0);
        drawn += got;
        EXPECT_EQ(got, want) << h.x0 << "," << h.y0 << " to " << h.x1 << "," << h.y1 << " at " << x << "," << y;
      }
    EXPECT_GT(drawn, 0) << h.x0 << "," << h.y0 << " to " << h.x1 << "," << h.y1;
  }
  // The first case is the diagonal: x == y on every row.
  CDib dib(kW, kH, kBack);
  CDC dc(&dib);
  dc.MoveTo(-2000000000, -2000000000);
  dc.LineTo(2000000000, 2000000000);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(dib.GetPixel(x, y) == 0, x == y) << x << "," << y;
}

// A dashed polyline whose first side is two thousand million pixels long: the second side
// takes up the pattern where the first left it, as on a short first side of the same phase.
TEST(RasterClip, DashPhaseCarriesOverAHugeSide) {
  CDib dib(kW, kH, kBack);
  CDC dc(&dib);
  CPen pen(PS_DASHDOT, 1, RGB(0, 255, 0));
  dc.SelectObject(&pen);
  dc.MoveTo(INT_MIN, 3);
  dc.LineTo(10, 3);
  dc.LineTo(10, 25);
  const int64_t first = 10 - (int64_t)INT_MIN, shortFirst = first % 24 + 240;
  RefCanvas ref;
  int64_t phase = 0;
  ref.Line(10 - shortFirst, 3, 10, 3, PS_DASHDOT, 1, CDib::ToPixel(pen.m_color), phase);
  ref.Line(10, 3, 10, 25, PS_DASHDOT, 1, CDib::ToPixel(pen.m_color), phase);
  EXPECT_EQ(std::vector<uint32_t>(dib.Bits(), dib.Bits() + kW * kH), ref.px);
}

TEST(RasterClip, HugeFillsCoverJustThePicture) {
  const COLORREF brushC = RGB(1, 200, 3), penC = RGB(250, 5, 6);
  CBrush brush(brushC);
  CPen pen(PS_SOLID, 1, penC);
  auto count = [](const CDib& d, COLORREF c) {
    int n = 0;
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x) n += d.GetPixel(x, y) == c;
    return n;
  };
  CDib dib(kW, kH, kBack);
  CDC dc(&dib);
  dc.SelectObject(&brush);
  dc.SelectObject(&pen);
  auto run = [&](const char* what, auto draw, int brushPixels, int penPixels) {
    dib.Create(kW, kH, kBack);
    draw();
    EXPECT_EQ(count(dib, brushC), brushPixels) << what;
    EXPECT_EQ(count(dib, penC), penPixels) << what;
  };
  run(
      "rectangle +-2e9", [&] { dc.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000); }, kW * kH, 0);
  run(
      "rectangle of the whole int range", [&] { dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, kW * kH, 0);
  run(
      "rectangle, swapped corners", [&] { dc.Rectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }, kW * kH, 0);
  // The outline's top side on row 10, the inside below it.
  run(
      "rectangle edge across", [&] { dc.Rectangle(-2000000000, 10, 2000000000, 2000000000); }, kW * (kH - 11), kW);
  run(
      "rectangle wholly outside", [&] { dc.Rectangle(INT_MIN, INT_MIN, -1, INT_MAX); }, 0, 0);
  run(
      "ellipse +-2e9", [&] { dc.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000); }, kW * kH, 0);
  run(
      "ellipse of the whole int range", [&] { dc.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, kW * kH, 0);
  run(
      "ellipse wholly outside", [&] { dc.Ellipse(INT_MIN, INT_MIN, -100, -100); }, 0, 0);
  run(
      "fill of the whole int range", [&] { dc.FillSolidRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), brushC); },
      kW * kH, 0);
  // Pattern blits: origin and size, the far edge x + w computed without overflow.
  run(
      "pattern blit ending at -1", [&] { dc.PatBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, PATCOPY); }, 0, 0);
  run(
      "pattern blit reaching in", [&] { dc.PatBlt(INT_MIN + 5, 0, INT_MAX, 4, PATCOPY); }, 4 * 4, 0);
  run(
      "pattern blit from inside to the end", [&] { dc.PatBlt(30, 20, INT_MAX, INT_MAX, PATCOPY); }, 10 * 10, 0);
  run(
      "3-D border of the whole int range",
      [&] { dc.Draw3dRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), penC, penC); }, 0, 0);
  run(
      "clipped fill",
      [&] {
        dc.SetClipRect(CRect(3, 4, 13, 9));
        dc.FillSolidRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), brushC);
        dc.ClearClip();
      },
      10 * 5, 0);
  // A pen a thousand million pixels wide covers the picture from a line through it.
  CPen fat(PS_SOLID, 1000000000, penC);
  run(
      "pen wider than the int range is long",
      [&] {
        dc.SelectObject(&fat);
        dc.MoveTo(-5, -5);
        dc.LineTo(5, 5);
        dc.SelectObject(&pen);
      },
      0, kW * kH);
}

// Text and regions with coordinates at the ends of the int range: nothing drawn, no overflow.
TEST(RasterClip, FarTextAndRegions) {
  CDib dib(kW, kH, kBack);
  CDC dc(&dib);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.TextOut(INT_MAX - 3, INT_MIN + 2, "abc");
  dc.TextOut(INT_MIN, INT_MAX, "abc");
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.TextOut(INT_MIN, 10, "abc");
  dc.DrawText("abc", CRect(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10), DT_CENTER | DT_VCENTER | DT_NOCLIP);
  dc.DrawText("abc", CRect(INT_MAX - 1, 0, INT_MAX, 10), DT_RIGHT);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(dib.GetPixel(x, y), kBack) << x << "," << y;
  // A region as wide as the int range still holds the points in its middle.
  CRgn e, r;
  e.CreateEllipticRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_TRUE(e.PtInRegion(0, 0));
  EXPECT_TRUE(e.PtInRegion(1000, -1000));
  EXPECT_FALSE(e.PtInRegion(INT_MAX - 10, INT_MAX - 10));
  const CPoint tri[] = {CPoint(INT_MIN, INT_MIN), CPoint(INT_MAX, INT_MIN), CPoint(INT_MIN, INT_MAX)};
  r.CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(r.PtInRegion(0, -10));
  EXPECT_FALSE(r.PtInRegion(10, 10));
}
