// Selection of shells and solids on the screen by rectangle, line, polygon and click: one table
// of cases run over both kinds, in a plan view whose projection is x -> 10 x, y -> -10 y.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/elementpick.h"
#include "elements/tests/kindstest.h"
#include "elements/tests/planprojection.h"
#include "region/tests/regiontest.h"

namespace {

// The selection operations of one kind and its elements A (x 0..1, y 0..1) and B (x 2..3).
struct KindOps {
  std::string name;
  std::function<bool(int, int, int, int, bool)> rect, line;
  std::function<bool(int, const int*, const int*, bool)> polygon;
  std::function<bool(int, int, bool)> pick;
  std::function<bool(int)> selected;  // element 1 (A) or 2 (B)
};

class Selection : public PlanKindsTest {
 protected:
  ScopedPlanProjection plan;
};

TEST_F(Selection, ShellsAndSolidsByRectangleLinePolygonAndClick) {
  // Shells lie on the plan; solids hang below it, their top face in the plan.
  ASSERT_EQ(Square(0, 0, 0), 1);
  ASSERT_EQ(Square(2, 0, 0), 2);
  ASSERT_EQ(Cube(0, 0, -1), 1);
  ASSERT_EQ(Cube(2, 0, -1), 2);
  const KindOps kinds[] = {
      {"shells", [](int l, int t, int r, int b, bool tg) { return SelectShellsInRect(l, t, r, b, tg, false); },
       [](int a, int b, int c, int d, bool tg) { return SelectShellsOnLine(a, b, c, d, tg, false); },
       [](int n, const int* xs, const int* ys, bool tg) { return SelectShellsInPolygon(n, xs, ys, tg, false); },
       [](int x, int y, bool tg) { return PickShell(x, y, tg, false); },
       [](int k) { return ShellData().table.GetByID(k)->selected != 0; }},
      {"solids", [](int l, int t, int r, int b, bool tg) { return SelectSolidsInRect(l, t, r, b, tg, false); },
       [](int a, int b, int c, int d, bool tg) { return SelectSolidsOnLine(a, b, c, d, tg, false); },
       [](int n, const int* xs, const int* ys, bool tg) { return SelectSolidsInPolygon(n, xs, ys, tg, false); },
       [](int x, int y, bool tg) { return PickSolid(x, y, tg, false); },
       [](int k) { return SolidData().table.GetByID(k)->selected != 0; }},
  };
  const int xs[4] = {-5, 40, 40, -5}, ys[4] = {-15, -15, 5, 5};
  const int tight[4] = {-5, 15, 15, -5};
  struct Case {
    const char* what;
    std::function<bool(const KindOps&)> run;
    bool changed, a, b;  // the result and the selection after it
  } cases[] = {
      {"rectangle round A", [](const KindOps& k) { return k.rect(-1, -11, 11, 1, false); }, true, true, false},
      {"again: nothing new", [](const KindOps& k) { return k.rect(-1, -11, 11, 1, false); }, false, true, false},
      {"again, toggling", [](const KindOps& k) { return k.rect(-1, -11, 11, 1, true); }, true, false, false},
      {"a corner on the edge", [](const KindOps& k) { return k.rect(0, -11, 11, 1, false); }, false, false, false},
      {"line across B", [](const KindOps& k) { return k.line(25, -20, 25, 5, false); }, true, false, true},
      {"line past both", [](const KindOps& k) { return k.line(50, -20, 50, 5, false); }, false, false, true},
      {"polygon round A only", [&](const KindOps& k) { return k.polygon(4, tight, ys, false); }, true, true, true},
      {"click inside A, toggling", [](const KindOps& k) { return k.pick(5, -5, true); }, true, false, true},
      {"click off both", [](const KindOps& k) { return k.pick(15, -5, true); }, false, false, true},
      {"polygon round both", [&](const KindOps& k) { return k.polygon(4, xs, ys, false); }, true, true, true},
  };
  for (const KindOps& k : kinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(k.name + ": " + c.what);
      EXPECT_EQ(c.run(k), c.changed);
      EXPECT_EQ(k.selected(1), c.a);
      EXPECT_EQ(k.selected(2), c.b);
    }
  // Hidden kinds are never taken.
  ShellData().table.GetByID(1)->selected = 0;
  Model().drawOptions.showShells = 0;
  EXPECT_FALSE(SelectShellsInRect(-100, -100, 100, 100, false, false));
  Model().drawOptions.showShells = 1;
  // A solid with no face in the work plane is not shown in plan.
  Model().viewSettings.workPlaneZ = 5;
  SolidData().table.GetByID(1)->selected = 0;
  EXPECT_FALSE(PickSolid(5, -5, false, false));
}

// In the plan of a storey model the shells of every shown storey lie under the cursor together:
// a click takes all of them; elsewhere only the nearest centre.
TEST_F(Selection, ShellClickInStoreyPlanTakesEveryShellUnderIt) {
  MakeStoreys(2, 3.0);
  Model().storeyConfig.currentStorey = 1;
  Model().viewSettings.workPlaneZ = 3;
  const int a = Square(0, 0, 3);
  const int big = AddShell(N(-1, -1, 3), N(2, -1, 3), N(2, 2, 3), N(-1, 2, 3));
  ASSERT_GT(a, 0);
  ASSERT_GT(big, 0);
  EXPECT_TRUE(PickShell(5, -5, false, false));
  EXPECT_TRUE(ShellData().table.GetByID(a)->selected && ShellData().table.GetByID(big)->selected);
  ShellData().table.GetByID(a)->selected = ShellData().table.GetByID(big)->selected = 0;
  Model().viewSettings.viewMode = 3;
  EXPECT_TRUE(PickShell(6, -6, false, false));
  // Both centres project to (5, -5), equally near the click: the first in table order wins.
  EXPECT_TRUE(ShellData().table.GetByID(a)->selected);
  EXPECT_FALSE(ShellData().table.GetByID(big)->selected);
}

}  // namespace

namespace {

// A rigid region over 0..4 x 0..1 at z = 0, split by a beam at x = 2 into two small regions.
TEST_F(Selection, RegionsAndSmallRegionsByClickRectangleLineAndPolygon) {
  const int a = N(0, 0, 0), b = N(2, 0, 0), c = N(4, 0, 0), d = N(4, 1, 0), e = N(2, 1, 0), f = N(0, 1, 0);
  std::vector<int> beams;
  for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e}})
    beams.push_back(AddFrameElement(p, q, false));
  ASSERT_NO_FATAL_FAILURE(StoreFloorRegion(beams, 0, 2));
  FloorRegion& R = RegionData().regions[0];
  // The small region left of x = 2 and the one right of it.
  auto left = [&]() -> SmallRegion& { return R.smallRegions[R.smallRegions[0].HasNode(a) ? 0 : 1]; };
  auto right = [&]() -> SmallRegion& { return R.smallRegions[R.smallRegions[0].HasNode(a) ? 1 : 0]; };
  const int around[4] = {25, 45, 45, 25}, aroundY[4] = {-12, -12, 2, 2};
  struct Case {
    const char* what;
    std::function<bool()> run;
    bool hit, region, left, right;
  } cases[] = {
      {"click in the region", [] { return SelectRegionsAt(10, -5, false, false); }, true, true, false, false},
      {"again, toggling", [] { return SelectRegionsAt(10, -5, true, false); }, true, false, false, false},
      {"click outside", [] { return SelectRegionsAt(50, -5, true, false); }, false, false, false, false},
      {"click in the left panel", [] { return SelectSmallRegionsAt(10, -5, false, false); }, true, false, true, false},
      {"rectangle round the right centroid", [] { return SelectSmallRegionsInRect(25, -8, 35, -2, false, false); },
       true, false, true, true},
      {"rectangle round no centroid", [] { return SelectSmallRegionsInRect(0, -20, 8, 5, true, false); }, false, false,
       true, true},
      {"line across the left panel, toggling", [] { return SelectSmallRegionsOnLine(10, -20, 10, 5, true, false); },
       true, false, false, true},
      {"polygon round the right panel, toggling",
       [&] { return SelectSmallRegionsInPolygon(4, around, aroundY, true, false); }, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), c.hit);
    EXPECT_EQ(R.selected != 0, c.region);
    EXPECT_EQ(left().selected != 0, c.left);
    EXPECT_EQ(right().selected != 0, c.right);
  }
  // Off the work plane, or with small regions hidden, nothing is taken.
  Model().viewSettings.workPlaneZ = 3;
  EXPECT_FALSE(SelectRegionsAt(10, -5, false, false));
  Model().viewSettings.workPlaneZ = 0;
  Model().drawOptions.showSmallRegions = 0;
  EXPECT_FALSE(SelectSmallRegionsAt(10, -5, false, false));
  Model().drawOptions.showSmallRegions = 1;
}

}  // namespace
