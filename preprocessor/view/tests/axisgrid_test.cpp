// Axis grids: spacing form, intersection points of the three kinds, line editing, and the
// project section with its old versions and through the project file's section table.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "view/axisgrid.h"

namespace {
std::vector<AxisLine> Spacing(std::initializer_list<std::pair<int, double>> l) {
  std::vector<AxisLine> v;
  for (auto [n, s] : l) {
    AxisLine g;
    g.number = n;
    g.position = s;
    v.push_back(g);
  }
  return v;
}
std::vector<double> Positions(const std::vector<AxisLine>& f) {
  std::vector<double> v;
  for (const AxisLine& g : f) v.push_back(g.position);
  return v;
}
struct GridFixture : ::testing::Test {
  std::vector<std::string> said;
  void SetUp() override {
    AxisGrids() = AxisGridState();
    AxisGrids().message = [this](const char* t) { said.push_back(t); };
    AxisGrids().balloon = [this](const char* t) { said.push_back(t); };
  }
  AxisGrid& Add(int kind) {
    AxisGrids().grids.push_back(std::make_unique<AxisGrid>());
    AxisGrids().grids.back()->kind = kind;
    return *AxisGrids().grids.back();
  }
};

TEST_F(GridFixture, SpacingFormBothWays) {
  AxisGrid g;
  g.SetLineLists(Spacing({{1, 6000}, {4, 3000}}), Spacing({{1, 5000}}));
  EXPECT_EQ(Positions(g.lines1), (std::vector<double>{6000, 12000, 18000, 21000}));
  EXPECT_EQ(g.lines1[3].number, 4);
  // A first entry numbered 3 places lines 1 and 2 at its spacing too.
  g.SetLineLists(Spacing({{3, 100}}), {});
  EXPECT_EQ(Positions(g.lines1), (std::vector<double>{100, 200, 300}));
  std::vector<AxisLine> f1, f2;
  g.SetLineLists(Spacing({{1, 0}, {2, 6000}, {3, 6000}}), Spacing({{1, 0}, {2, 5000}}));
  g.GetLineLists(f1, f2);
  EXPECT_EQ(Positions(f1), (std::vector<double>{0, 6000, 6000}));
  EXPECT_EQ(f2[1].number, 2);
}

TEST_F(GridFixture, IntersectionPointsOfTheThreeKinds) {
  AxisGrid& g = Add(0);
  g.SetOrigin(100, 200, 90);
  g.SetLineLists(Spacing({{1, 0}, {2, 6000}, {3, 6000}}), Spacing({{1, 0}, {2, 5000}}));
  RebuildAxisGridPoints();
  ASSERT_EQ(AxisGrids().points.size(), 6u);
  // Local (6000, 0) turned by 90 degrees: (0, 6000) plus the origin.
  EXPECT_NEAR(AxisGrids().points[2].first, 100, 1e-9);
  EXPECT_NEAR(AxisGrids().points[2].second, 6200, 1e-9);
  double sa, sb;
  EXPECT_TRUE(SnapToGridPoint(105, 6195, 10, sa, sb));
  EXPECT_NEAR(sb, 6200, 1e-9);
  EXPECT_FALSE(SnapToGridPoint(500, 500, 10, sa, sb));
  AxisGrid& p = Add(1);
  p.SetOrigin(0, 0, 0);
  p.SetLineLists(Spacing({{1, 10}}), Spacing({{1, 0}, {2, 90}}));
  std::vector<std::pair<double, double>> pts;
  p.IntersectionPoints(pts);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[1].first, 0, 1e-9);
  EXPECT_NEAR(pts[1].second, 10, 1e-9);
  // Eccentric: B inside every circle gives one point per ray and circle; a missed circle none.
  AxisGrid& e = Add(2);
  e.SetRect(0, 0, 1, 0, 0);
  e.SetLineLists(Spacing({{1, 5}, {2, 5}}), Spacing({{1, 0}, {2, 90}}));
  pts.clear();
  e.IntersectionPoints(pts);
  ASSERT_EQ(pts.size(), 4u);
  for (auto& q : pts) {
    double r = std::hypot(q.first - 1, q.second);
    EXPECT_TRUE(std::fabs(r - 5) < 1e-5 || std::fabs(r - 10) < 1e-5);
  }
  AxisGrid& far = Add(2);
  far.SetRect(0, 0, 0, 100, 0);
  far.SetLineLists(Spacing({{1, 5}}), Spacing({{1, 0}}));
  pts.clear();
  far.IntersectionPoints(pts);
  EXPECT_TRUE(pts.empty());
}

TEST_F(GridFixture, AddMoveAndDeleteLines) {
  AxisGrid& g = Add(0);
  g.SetLineLists(Spacing({{1, 0}, {2, 6000}, {3, 6000}}), Spacing({{1, 0}, {2, 5000}}));
  g.lines1[1].selected = 1;
  ASSERT_TRUE(AddOrMoveGridLine(true, 3000, 3000));
  EXPECT_EQ(Positions(g.lines1), (std::vector<double>{0, 6000, 9000, 12000}));
  EXPECT_EQ(g.lines1[2].number, 3);
  EXPECT_EQ(g.lines1[3].number, 4);
  // On an existing line: refused with the notice.
  g.lines1[0].selected = 1;
  EXPECT_FALSE(AddOrMoveGridLine(true, 6000, 6000));
  EXPECT_EQ(said.back(), "轴线已存在!");
  EXPECT_EQ(g.lines1.size(), 4u);
  // Before the first line: number 1, the others renumbered; beyond the last: count + 1.
  g.lines1[0].selected = 1;
  ASSERT_TRUE(AddOrMoveGridLine(true, -500, -500));
  EXPECT_EQ(g.lines1[0].number, 1);
  EXPECT_EQ(g.lines1[0].position, -500);
  EXPECT_EQ(g.lines1[4].number, 5);
  g.lines2[1].selected = 1;
  ASSERT_TRUE(AddOrMoveGridLine(true, 0, 2500));
  EXPECT_EQ(Positions(g.lines2), (std::vector<double>{0, 5000, 7500}));
  // Too small a distance.
  g.lines2[0].selected = 1;
  EXPECT_FALSE(AddOrMoveGridLine(false, 0.001, 0.001));
  EXPECT_EQ(said.back(), "距离值小于节点最小间距，不能移动轴线!");
  ASSERT_TRUE(AddOrMoveGridLine(false, 0, 100));
  EXPECT_EQ(g.lines2[0].position, 100);
  // Delete the selected line 2 of family 1: those above renumbered down.
  g.lines1[1].selected = 1;
  ASSERT_TRUE(DeleteSelectedGridLines());
  EXPECT_EQ(g.lines1.size(), 4u);
  for (size_t i = 0; i < g.lines1.size(); ++i) EXPECT_EQ(g.lines1[i].number, (int)i + 1);
  g.selectState = 'A';
  ASSERT_TRUE(DeleteSelectedAxisGrids());
  EXPECT_TRUE(AxisGrids().grids.empty());
}

TEST_F(GridFixture, SectionRoundTripOldVersionsAndBadCounts) {
  AxisGrid& a = Add(0);
  a.SetName("A");
  a.SetOrigin(1, 2, 30);
  a.SetLineLists(Spacing({{1, 0}, {2, 4}}), Spacing({{1, 3}}));
  a.visible = 0;
  AxisGrid& b = Add(2);
  b.SetName("Polar B");
  b.SetRect(1, 2, 3, 4, 0);
  b.SetLineLists(Spacing({{1, 5}}), Spacing({{1, 0}, {2, 45}}));
  PrjWriter w;
  SaveAxisGrids(w, AxisGrids());
  const std::vector<uint8_t> saved = w.Take();
  // The golden bytes: the layout stated field by field from the grids' own values.
  PrjWriter gold;
  for (const auto& g : AxisGrids().grids) {
    gold.I32(static_cast<int32_t>(g->name.size()));
    gold.Bytes(g->name.data(), g->name.size());
    gold.I32(g->kind);
    if (g->kind == 2)
      for (float v : g->rect) gold.F32(v);
    else
      gold.F64(g->origin[0]), gold.F64(g->origin[1]);
    gold.F64(g->rotation);
    gold.U8(g->drawState), gold.U8(g->selectState);
    gold.I32(static_cast<int32_t>(g->lines1.size())), gold.I32(static_cast<int32_t>(g->lines2.size()));
    for (const auto* fam : {&g->lines1, &g->lines2})
      for (const AxisLine& l : *fam) gold.I32(l.number), gold.F64(l.position), gold.U8(l.flag), gold.U8(l.selected);
    gold.U8(g->visible);
  }
  EXPECT_EQ(saved, gold.Take());
  // Per grid 43 fixed bytes, its name, 14 bytes a line: names "A" and "Polar B", 3 lines each.
  EXPECT_EQ(saved.size(), 2u * 43 + 1 + 7 + 6 * 14);
  PrjReader r(saved.data(), saved.size());
  ASSERT_TRUE(LoadAxisGrids(r, 685, 2, AxisGrids()));
  EXPECT_EQ(r.Remaining(), 0u);
  ASSERT_EQ(AxisGrids().grids.size(), 2u);
  EXPECT_EQ(AxisGrids().grids[0]->name, "A");
  EXPECT_EQ(AxisGrids().grids[0]->visible, 0);
  EXPECT_DOUBLE_EQ(AxisGrids().grids[0]->rotation, 30 * 0.017453292519943295);
  EXPECT_EQ(Positions(AxisGrids().grids[1]->lines2), (std::vector<double>{0, 45}));
  EXPECT_FLOAT_EQ(AxisGrids().grids[1]->rect[1], 3);
  // Read back, the grids write the same bytes again.
  SaveAxisGrids(w, AxisGrids());
  EXPECT_EQ(w.Take(), saved);
  // Version 500: one extra byte after the states, no visible byte, a trailing skipped list.
  PrjWriter old;
  old.I32(1);
  old.Bytes("G", 1);
  old.I32(0);
  old.F64(0);
  old.F64(0);
  old.F64(0);
  old.U8('A');
  old.U8('B');
  old.U8(9);
  old.I32(1);
  old.I32(1);
  old.I32(1);
  old.F64(10);
  old.U8(1);
  old.U8(0);
  old.I32(1);
  old.F64(20);
  old.U8(1);
  old.U8(0);
  old.I32(2);
  for (int i = 0; i < 32; ++i) old.U8(0);
  old.I32(77);
  const std::vector<uint8_t> oldBytes = old.Take();
  PrjReader ro(oldBytes.data(), oldBytes.size());
  ASSERT_TRUE(LoadAxisGrids(ro, 500, 1, AxisGrids()));
  EXPECT_EQ(ro.I32(), 77);
  EXPECT_EQ(AxisGrids().grids[0]->visible, 1);
  ASSERT_EQ(AxisGrids().points.size(), 1u);
  // A line count beyond the bytes that are there, or a grid count above 20, is refused.
  PrjWriter bad;
  bad.I32(0);
  bad.I32(0);
  bad.F64(0);
  bad.F64(0);
  bad.F64(0);
  bad.U8('A');
  bad.U8('B');
  bad.I32(100000000);
  bad.I32(0);
  const std::vector<uint8_t> badBytes = bad.Take();
  PrjReader rb(badBytes.data(), badBytes.size());
  EXPECT_FALSE(LoadAxisGrids(rb, 685, 1, AxisGrids()));
  EXPECT_TRUE(AxisGrids().grids.empty());
  PrjReader rc(badBytes.data(), badBytes.size());
  EXPECT_FALSE(LoadAxisGrids(rc, 685, 21, AxisGrids()));
}

// Through the project file: section 12 written and read back with the count in the options.
TEST_F(GridFixture, ProjectFileCarriesTheGrids) {
  InstallAxisGridSection();
  ClearModel(Model());
  AxisGrid& a = Add(1);
  a.SetName("Ring");
  a.SetLineLists(Spacing({{1, 8}}), Spacing({{1, 0}, {2, 120}}));
  RebuildAxisGridPoints();
  EXPECT_EQ(Model().project.axisGridCount, 1);
  std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  EXPECT_TRUE(AxisGrids().grids.empty());
  ASSERT_FALSE(image.empty());
  std::string bytes(image.begin(), image.end());
  EXPECT_NE(bytes.find(std::string("\x04\0\0\0Ring\x01\0\0\0", 12)), std::string::npos);
}
}  // namespace
