// Axis grids on the screen: the pixel hit test finds the expected family and line of an
// orthogonal, a polar and an eccentric polar grid at projected positions and misses between
// lines; drawing puts the grid's colour on the projected axis lines and nothing between them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "axisgriddraw.h"
#include "coloroptions.h"
#include "gdi/CDib.h"
#include "viewtransform.h"

namespace {
struct GridScreenFixture : ::testing::Test {
  std::vector<std::array<double, 3>> nodes{{0, 0, 0}, {100, 60, 0}};
  void SetUp() override {
    g_viewTransform = ViewTransform();
    ViewportRect = {0, 0, 400, 400};
    WorkPlaneKind = 1;
    PlanPlatformHeight = 0;
    CurrentElevation.Clear();
    g_viewHooks = ViewHooks();
    g_viewHooks.forEachShownNode = [this](const std::function<void(const double*)>& f) {
      for (auto& n : nodes) f(n.data());
    };
    g_viewTransform.Refresh(true, true, true);
    g_colorOptions.SetDefaults();
    g_PickTolerance = 4;
  }
  static void Px(double x, double y, int& X, int& Y) {
    double p[3] = {x, y, 0};
    g_viewTransform.WorldToScreen(p, X, Y, nullptr);
  }
  static std::vector<GridLine> Lines(std::initializer_list<double> pos) {
    std::vector<GridLine> v;
    int n = 1;
    for (double p : pos) { GridLine l; l.number = n++; l.position = p; v.push_back(l); }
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
  ASSERT_GT(g_viewTransform.PixelsPerUnit(), 2.5);  // 5 units between lines are > 10 pixels
  AxisGrid o;
  o.SetOrigin(10, 10, 0);
  o.lines1 = Lines({0, 20, 40});
  o.lines2 = Lines({0, 15, 30});
  EXPECT_EQ(HitAt(o, 30, 25), 1);      // x = 10 + 20: family 1, line 2
  EXPECT_EQ(HitAt(o, 45, 40), 102);    // y = 10 + 30: family 2, line 3
  EXPECT_EQ(HitAt(o, 50, 10), 2);      // on x = 10 + 40 and y = 10: family 1 is tested first
  EXPECT_EQ(HitAt(o, 20, 17), -1);     // between lines

  AxisGrid p;
  p.kind = 1;
  p.SetOrigin(50, 30, 0);
  p.lines1 = Lines({10, 20});    // arcs
  p.lines2 = Lines({0, 90});     // radial lines
  const double c = std::cos(M_PI / 4);
  EXPECT_EQ(HitAt(p, 50 + 20 * c, 30 + 20 * c), 1);  // arc r = 20 at 45 degrees
  EXPECT_EQ(HitAt(p, 50, 45), 101);                   // radial line at 90 degrees
  EXPECT_EQ(HitAt(p, 50 + 15 * c, 30 + 15 * c), -1);  // between the arcs
  EXPECT_EQ(HitAt(p, 50 - 20 * c, 30 - 20 * c), -1);  // outside the arcs' angles

  AxisGrid e;
  e.kind = 2;
  e.SetRect(20, 20, 50, 30, 0);  // radial lines from A = (20, 20), circles about B = (50, 30)
  e.lines1 = Lines({10});
  e.lines2 = Lines({0});
  EXPECT_EQ(HitAt(e, 60, 30), 0);     // circle r = 10 about B, right of B
  EXPECT_EQ(HitAt(e, 40, 20), 100);   // the radial line along x from A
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
  const COLORREF grid3 = RGB(175, 221, 162), sel = (COLORREF)g_colorOptions.items[0];
  EXPECT_TRUE(along(30, 25, true, grid3));
  EXPECT_TRUE(along(45, 40, false, grid3));
  EXPECT_TRUE(along(35, 25, false, sel));   // the selected line y = 10 + 15
  EXPECT_FALSE(along(20, 20, true, grid3));  // between lines
  int X, Y;
  Px(20, 20, X, Y);
  EXPECT_EQ(dib.GetPixel(X, Y), RGB(0, 0, 0));
}
}  // namespace
