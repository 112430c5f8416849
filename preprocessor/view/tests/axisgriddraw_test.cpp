// Axis grids on the screen: the pixel hit test finds the expected family and line of an
// orthogonal, a polar and an eccentric polar grid at projected positions and misses between
// lines; drawing puts the grid's colour on the projected axis lines and nothing between them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "model/settings.h"
#include "model/vekstore.h"
#include "view/axisgriddraw.h"
#include "view/coloroptions.h"
#include "gdi/CDib.h"
#include "view/tests/planview.h"
#include "view/viewtransform.h"

namespace {
struct GridScreenFixture : ::testing::Test {
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {100, 60, 0}};
  void SetUp() override {
    SetUpPlanView(400, nodes);
    ViewColors().SetDefaults();
    VekView().pickTolerance = 4;
    Model().drawOptions.showAxisLabels = 1;
  }
  static void Px(double x, double y, int& X, int& Y) {
    double p[3] = {x, y, 0};
    VekView().transform.WorldToScreen(p, X, Y, nullptr);
  }
  static std::vector<AxisLine> Lines(std::initializer_list<double> pos) {
    std::vector<AxisLine> v;
    int n = 1;
    for (double p : pos) {
      AxisLine l;
      l.number = n++;
      l.position = p;
      v.push_back(l);
    }
    return v;
  }
  // The hit at a model point of the plan: family * 100 + index, or -1.
  static int HitAt(const AxisGrid& g, double x, double y) {
    int X, Y, f, i;
    Px(x, y, X, Y);
    return HitTestAxisGrid(g, X, Y, f, i) ? f * 100 + i : -1;
  }
};

TEST_F(GridScreenFixture, HitTestOfTheThreeKinds) {
  ASSERT_GT(VekView().transform.PixelsPerUnit(), 2.5);  // 5 units between lines are > 10 pixels
  AxisGrid o;
  o.SetOrigin(10, 10, 0);
  o.lines1 = Lines({0, 20, 40});
  o.lines2 = Lines({0, 15, 30});
  EXPECT_EQ(HitAt(o, 30, 25), 1);    // x = 10 + 20: family 1, line 2
  EXPECT_EQ(HitAt(o, 45, 40), 102);  // y = 10 + 30: family 2, line 3
  EXPECT_EQ(HitAt(o, 50, 10), 2);    // on x = 10 + 40 and y = 10: family 1 is tested first
  EXPECT_EQ(HitAt(o, 20, 17), -1);   // between lines

  AxisGrid p;
  p.kind = 1;
  p.SetOrigin(50, 30, 0);
  p.lines1 = Lines({10, 20});  // arcs
  p.lines2 = Lines({0, 90});   // radial lines
  const double c = std::cos(M_PI / 4);
  EXPECT_EQ(HitAt(p, 50 + 20 * c, 30 + 20 * c), 1);   // arc r = 20 at 45 degrees
  EXPECT_EQ(HitAt(p, 50, 45), 101);                   // radial line at 90 degrees
  EXPECT_EQ(HitAt(p, 50 + 15 * c, 30 + 15 * c), -1);  // between the arcs
  EXPECT_EQ(HitAt(p, 50 - 20 * c, 30 - 20 * c), -1);  // outside the arcs' angles

  AxisGrid e;
  e.kind = 2;
  e.SetRect(20, 20, 50, 30, 0);  // radial lines from A = (20, 20), circles about B = (50, 30)
  e.lines1 = Lines({10});
  e.lines2 = Lines({0});
  EXPECT_EQ(HitAt(e, 60, 30), 0);    // circle r = 10 about B, right of B
  EXPECT_EQ(HitAt(e, 40, 20), 100);  // the radial line along x from A
  EXPECT_EQ(HitAt(e, 50, 35), -1);
}

TEST_F(GridScreenFixture, DrawingPutsTheGridColourOnItsLines) {
  CDib dib(400, 400, RGB(0, 0, 0));
  CDC dc(&dib);
  AxisGrid o;
  o.SetOrigin(10, 10, 0);
  o.lines1 = Lines({0, 20, 40});
  o.lines2 = Lines({0, 15, 30});
  o.lines2[1].selected = 1;
  DrawAxisGrid(dc, o, 3);
  // Dotted lines: some pixel of a short run along the line carries the colour.
  auto along = [&](double x, double y, bool vertical, COLORREF c) {
    int X, Y;
    Px(x, y, X, Y);
    for (int k = -4; k <= 4; ++k)
      if (dib.GetPixel(vertical ? X : X + k, vertical ? Y + k : Y) == c) return true;
    return false;
  };
  const COLORREF grid3 = RGB(175, 221, 162), sel = (COLORREF)ViewColors().items[0];
  EXPECT_TRUE(along(30, 25, true, grid3));
  EXPECT_TRUE(along(45, 40, false, grid3));
  EXPECT_TRUE(along(35, 25, false, sel));    // the selected line y = 10 + 15
  EXPECT_FALSE(along(20, 20, true, grid3));  // between lines
  int X, Y;
  Px(20, 20, X, Y);
  EXPECT_EQ(dib.GetPixel(X, Y), RGB(0, 0, 0));
}

// Labels of an orthogonal grid: a stub below/left of each line's low end, dimension lines with
// the spacing between consecutive stub ends, numbered circles; texts in the text colour, none
// when axis numbers are hidden or the grid is being erased.
TEST_F(GridScreenFixture, OrthogonalGridLabels) {
  Model().project.labelFont.height = 40;  // reduced to 400 / 30 = 13 pixels: circle radius 7
  AxisGrid o;
  o.SetOrigin(10, 10, 0);
  o.lines1 = Lines({0, 20, 40});
  o.lines2 = Lines({0, 15, 30});
  const COLORREF grid3 = RGB(175, 221, 162), text = (COLORREF)ViewColors().items[28];
  ASSERT_NE(text, grid3);
  auto draw = [&](CDib& dib) {
    CDC dc(&dib);
    DrawAxisGrid(dc, o, 3);
  };
  // Pixels of colour c in the box [x0, x1] x [y0, y1]; for the text colour, every pixel that is
  // neither background nor a mark (upright text is blended into the background).
  auto count = [&](const CDib& dib, int x0, int y0, int x1, int y1, COLORREF c) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const COLORREF p = dib.GetPixel(x, y);
        n += c == text ? p != RGB(0, 0, 0) && p != grid3 : p == c;
      }
    return n;
  };
  CDib dib(400, 400, RGB(0, 0, 0));
  draw(dib);
  const double stub = 0.05 * 30;  // 5 % of family 2's range, in grid units
  int X, Y, X2, Y2;
  // Family 1, line 2 (x = 30): the stub is solid below the line's low end.
  Px(30, 10 - stub / 2, X, Y);
  EXPECT_EQ(dib.GetPixel(X, Y), grid3);
  // Its circle below the stub end, with the number inside.
  Px(30, 10 - stub, X, Y);
  EXPECT_GT(count(dib, X - 7, Y + 5, X + 7, Y + 20, grid3), 20);
  EXPECT_GT(count(dib, X - 6, Y + 6, X + 6, Y + 19, text), 5);
  EXPECT_EQ(count(dib, X - 2, Y + 11, X + 2, Y + 13, grid3), 0);  // hollow
  // The dimension line between the stub ends of lines 1 and 2, the spacing "20" above its middle.
  Px(15, 10 - stub, X, Y);
  EXPECT_EQ(dib.GetPixel(X, Y), grid3);
  Px(20, 10 - stub, X, Y);
  EXPECT_GT(count(dib, X - 12, Y - 14, X + 12, Y - 1, text), 10);
  EXPECT_EQ(count(dib, X - 12, Y + 1, X + 12, Y + 4, text), 0);
  // Family 2: circle left of the stub end, dimension text turned upright along the vertical
  // dimension line (standing to its left).
  Px(10 - stub, 25, X, Y);
  EXPECT_GT(count(dib, X - 19, Y - 7, X - 4, Y + 8, grid3), 20);
  EXPECT_GT(count(dib, X - 18, Y - 6, X - 5, Y + 7, text), 5);
  Px(10 - stub, 17.5, X2, Y2);
  EXPECT_GT(count(dib, X2 - 14, Y2 - 12, X2 - 1, Y2 + 12, text), 10);
  EXPECT_EQ(count(dib, X2 + 1, Y2 - 12, X2 + 4, Y2 + 12, text), 0);
  // No labels: no text and no stub.
  Model().drawOptions.showAxisLabels = 0;
  CDib bare(400, 400, RGB(0, 0, 0));
  draw(bare);
  EXPECT_EQ(count(bare, 0, 0, 399, 399, text), 0);
  Px(30, 10 - stub / 2, X, Y);
  EXPECT_NE(bare.GetPixel(X, Y), grid3);
  // Erasing (draw state 'B'): texts in the background colour.
  Model().drawOptions.showAxisLabels = 1;
  o.drawState = 'B';
  CDib erased(400, 400, RGB(0, 0, 0));
  draw(erased);
  EXPECT_EQ(count(erased, 0, 0, 399, 399, text), 0);
  // A selected grid: texts in the selection colour.
  o.drawState = 'A';
  o.selectState = 'A';
  CDib picked(400, 400, RGB(0, 0, 0));
  draw(picked);
  int reddish = 0, other = 0;
  Px(20, 10 - stub, X, Y);
  for (int y = Y - 14; y < Y; ++y)
    for (int x = X - 12; x <= X + 12; ++x) {
      const COLORREF p = picked.GetPixel(x, y);
      if (p == RGB(0, 0, 0)) continue;
      (GetRValue(p) > 0 && GetGValue(p) == 0 && GetBValue(p) == 0 ? reddish : other)++;
    }
  ASSERT_EQ((COLORREF)ViewColors().items[0], RGB(255, 0, 0));
  EXPECT_GT(reddish, 10);
  EXPECT_EQ(other, 0);
  Model().project.labelFont.height = 0;
}
}  // namespace
