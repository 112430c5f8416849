// Regions: outline planes and equality, the outline walk and panel search on floors and on
// vertical planes, and the project section read back by the project reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/prjio.h"
#include "model/projectfile.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/tests/regiontest.h"

namespace {

class RegionTest : public RegionTestBase {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallRegionKind();
    VekStoreTest::SetUp();
  }
  // Twice the signed area of a node cycle in plane coordinates (positive counter-clockwise
  // seen from the normal).
  static double SignedArea(const RegionOutline& o, const std::vector<int32_t>& cycle) {
    double s = 0;
    for (size_t i = 0; i < cycle.size(); ++i) {
      const ModelNode *a = Model().nodes.GetByID(cycle[i]), *b = Model().nodes.GetByID(cycle[(i + 1) % cycle.size()]);
      const PlanePoint p = o.ToPlane(a->x, a->y, a->z), q = o.ToPlane(b->x, b->y, b->z);
      s += p.u * q.v - q.u * p.v;
    }
    return s;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(RegionTest, OutlinePlaneAndEquality) {
  const int a = N(0, 0, 0), b = N(1, 0, 0), c = N(1, 1, 0), d = N(0, 1, 0);
  for (auto cycle : {std::vector<int32_t>{a, b, c, d}, std::vector<int32_t>{a, d, c, b}}) {
    RegionOutline o;
    o.SetNodes(cycle);
    EXPECT_DOUBLE_EQ(o.plane[0], 0);
    EXPECT_DOUBLE_EQ(o.plane[1], 0);
    EXPECT_DOUBLE_EQ(o.plane[2], 1);
    EXPECT_DOUBLE_EQ(o.plane[3], 0);
  }
  // A wall-like outline in the plane y = 5: normal (0, -1, 0), d = 5.
  RegionOutline v;
  v.SetNodes({N(0, 5, 0), N(3, 5, 0), N(3, 5, 2), N(0, 5, 2)});
  EXPECT_DOUBLE_EQ(v.plane[1], -1);
  EXPECT_DOUBLE_EQ(v.plane[3], 5);
  EXPECT_NEAR(v.plane[0], 0, 1e-12);
  EXPECT_NEAR(v.plane[2], 0, 1e-12);

  RegionOutline p, q, r;
  p.SetNodes({a, b, c, d});
  q.SetNodes({c, d, a, b});
  r.SetNodes({d, c, b, a});
  EXPECT_TRUE(p == q);
  EXPECT_FALSE(p == r);
  // Inside is strict: corners and edge points are outside.
  EXPECT_TRUE(p.IsNodeInside(N(0.5, 0.5, 0)));
  EXPECT_FALSE(p.IsNodeInside(N(0.5, 0, 0)));
  EXPECT_FALSE(p.IsNodeInside(a));
  EXPECT_FALSE(p.IsNodeInside(N(0.5, 0.5, 1)));
  EXPECT_EQ(p.FindEdgeOf(N(0.5, 0, 0), false), 1);  // a-b is edge 1, the closing d-a edge 4
  EXPECT_EQ(p.FindEdgeOf(N(0, 0.5, 0), false), 4);
  EXPECT_EQ(p.FindEdgeOf(a, false), 0);
}

// A 4 x 3 bay at z = 3 split by one beam at x = 2, with a cantilever sticking out.
struct SplitRectangle {
  int A, B, C, D, E, F, tip;
};

TEST_F(RegionTest, RectangleSplitByOneBeamGivesTwoClockwisePanels) {
  // The same frame on a floor and in the vertical plane y = 5 (x along, z up).
  for (int vertical = 0; vertical < 2; ++vertical) {
    ClearModel(Model());
    auto P = [&](double s, double t) { return vertical ? N(s, 5, t) : N(s, t, 3); };
    SplitRectangle m{P(0, 0), P(2, 0), P(4, 0), P(4, 3), P(2, 3), P(0, 3), P(6, 0)};
    for (auto [i, j] : std::vector<std::pair<int, int>>{
             {m.A, m.B}, {m.B, m.C}, {m.C, m.D}, {m.D, m.E}, {m.E, m.F}, {m.F, m.A}, {m.B, m.E}, {m.C, m.tip}})
      ASSERT_GT(Beam(i, j), 0);
    const double plane[2][4] = {{0, 0, 1, -3}, {0, -1, 0, 5}};
    FloorRegion r;
    ASSERT_TRUE(r.BuildFromMembers(plane[vertical], AllFrames(), {}));
    EXPECT_EQ(r.frames.size(), 7u) << "the cantilever is pruned";
    EXPECT_FALSE(r.HasNode(m.tip));
    EXPECT_EQ(Sorted(r.outline.nodes), Sorted({m.A, m.B, m.C, m.D, m.E, m.F}));
    EXPECT_LT(SignedArea(r.outline, r.outline.nodes), 0) << "outline runs clockwise";
    EXPECT_NEAR(std::fabs(SignedArea(r.outline, r.outline.nodes)), 24, 1e-9);

    ASSERT_TRUE(r.FindSmallRegions());
    ASSERT_EQ(r.smallRegions.size(), 2u);
    std::vector<std::vector<int32_t>> got;
    for (const SmallRegion& s : r.smallRegions) {
      EXPECT_LT(SignedArea(r.outline, s.nodes), 0);
      EXPECT_NEAR(SignedArea(r.outline, s.nodes), -12, 1e-9);
      EXPECT_EQ(s.mode, 5);
      got.push_back(Sorted(s.nodes));
    }
    std::sort(got.begin(), got.end());
    std::vector<std::vector<int32_t>> want{Sorted({m.A, m.B, m.E, m.F}), Sorted({m.B, m.C, m.D, m.E})};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.smallRegions[0].number, 1);
    EXPECT_EQ(r.smallRegions[1].number, 2);
  }
}

TEST_F(RegionTest, PanelSearchCornerCases) {
  // No inner member: the outline is the one panel.
  {
    FloorRegion r;
    int corner[4];
    ASSERT_TRUE(BoxPanel(r, corner));
    ASSERT_TRUE(r.FindSmallRegions());
    ASSERT_EQ(r.smallRegions.size(), 1u);
    EXPECT_EQ(r.smallRegions[0].nodes, r.outline.nodes);
  }
  // Two crossing beams without a node at the crossing: one warning; the panels around it get
  // nothing from the search.
  ClearModel(Model());
  ui().Clear();
  {
    const int a = N(0, 0, 3), b = N(4, 0, 3), c = N(4, 4, 3), d = N(0, 4, 3);
    const int m1 = N(2, 0, 3), m2 = N(4, 2, 3), m3 = N(2, 4, 3), m4 = N(0, 2, 3);
    for (auto [i, j] : std::vector<std::pair<int, int>>{
             {a, m1}, {m1, b}, {b, m2}, {m2, c}, {c, m3}, {m3, d}, {d, m4}, {m4, a}, {m1, m3}, {m4, m2}})
      Beam(i, j);
    FloorRegion r;
    const double pl[4] = {0, 0, 1, -3};
    ASSERT_TRUE(r.BuildFromMembers(pl, AllFrames(), {}));
    ASSERT_TRUE(r.FindSmallRegions());
    int warnings = 0;
    for (const CString& s : ui().messages)
      if (CString(s).Find("搜索过程中发现回路") >= 0) ++warnings;
    EXPECT_LE(warnings, 1);
    for (const SmallRegion& s : r.smallRegions) EXPECT_GE(s.nodes.size(), 3u);
  }
  // A node where twelve beams meet keeps them all (a star of triangles around a hub).
  ClearModel(Model());
  {
    const int hub = N(0, 0, 3);
    std::vector<int> rim;
    for (int k = 0; k < 12; ++k)
      rim.push_back(N(5 * std::cos(k * 3.14159265358979323846 / 6), 5 * std::sin(k * 3.14159265358979323846 / 6), 3));
    for (int k = 0; k < 12; ++k) Beam(hub, rim[k]), Beam(rim[k], rim[(k + 1) % 12]);
    FloorRegion r;
    const double pl[4] = {0, 0, 1, -3};
    ASSERT_TRUE(r.BuildFromMembers(pl, AllFrames(), {}));
    EXPECT_EQ(r.outline.nodes.size(), 12u);
    ASSERT_TRUE(r.FindSmallRegions());
    EXPECT_EQ(r.smallRegions.size(), 12u);
    for (const SmallRegion& s : r.smallRegions) EXPECT_TRUE(s.HasNode(hub));
  }
}

TEST_F(RegionTest, SectionRoundTripAndOldForm) {
  const int a = N(0, 0, 3), b = N(2, 0, 3), c = N(4, 0, 3), d = N(4, 3, 3), e = N(2, 3, 3), f = N(0, 3, 3);
  for (auto [i, j] : std::vector<std::pair<int, int>>{{a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e}})
    Beam(i, j);
  FloorRegion r;
  const double pl[4] = {0, 0, 1, -3};
  ASSERT_TRUE(r.BuildFromMembers(pl, AllFrames(), {}));
  ASSERT_TRUE(r.FindSmallRegions());
  r.number = 1;
  r.kind = 1;
  r.masterNode = 7;
  r.massCentre[0] = 2, r.massCentre[1] = 1.5, r.massCentre[2] = 3;
  r.smallRegions[1].mode = 2;
  r.smallRegions[1].loads.Set(3, 5.5f);
  RegionData().regions.push_back(r);
  RegionData().loadList.mode = 3;
  RegionData().loadList.loads.Set(2, 0);  // removes case 2
  RegionData().loadList.loads.Set(4, 1.25f);

  const std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  SetDefaultSettings(Model());
  ASSERT_TRUE(RegionData().regions.empty());
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  ASSERT_EQ(RegionData().regions.size(), 1u);
  const FloorRegion& g = RegionData().regions[0];
  EXPECT_TRUE(g == r);
  EXPECT_EQ(g.kind, 1);
  EXPECT_EQ(g.masterNode, 7);
  EXPECT_EQ(g.massCentre[1], 1.5);
  EXPECT_EQ(g.nodes, r.nodes);
  EXPECT_EQ(g.frames, r.frames);
  EXPECT_DOUBLE_EQ(g.outline.plane[2], 1);
  EXPECT_DOUBLE_EQ(g.outline.plane[3], -3);
  ASSERT_EQ(g.smallRegions.size(), 2u);
  EXPECT_EQ(g.smallRegions[1].nodes, r.smallRegions[1].nodes);
  EXPECT_EQ(g.smallRegions[1].mode, 2);
  EXPECT_TRUE(g.smallRegions[1].loads == r.smallRegions[1].loads);
  EXPECT_EQ(RegionData().loadList.mode, 3);
  EXPECT_EQ(RegionData().loadList.loads.items, (std::vector<std::pair<uint16_t, float>>{{1, 4.0f}, {4, 1.25f}}));
  EXPECT_EQ(BuildProjectImage(), image);

  // The version 600 form: two float64 loads in place of the list, no region number, an
  // 8-byte gap and an int32 storey; panels numbered by position; an empty region dropped.
  PrjWriter w;
  w.I32(4);
  w.F64(3.0), w.F64(0.0);
  w.I32(2);
  for (int k = 0; k < 2; ++k) {
    w.Zeros(8);
    w.I16(0);  // kind
    w.I32(2);  // storey
    w.I32(3), w.I32(a), w.I32(b), w.I32(d);
    w.I32(0);
    w.F64(0), w.F64(0), w.F64(0);
    w.I32(k == 0 ? 3 : 0);  // nodes: the second region has none
    if (k == 0) w.I32(a), w.I32(b), w.I32(d);
    w.I32(0), w.I32(0);  // frames, walls
    w.I32(1);            // one panel
    w.I16(9), w.I16(2), w.I16(3), w.U8(5);
    w.I32(a), w.I32(b), w.I32(d);
    w.Zeros(2);
    w.F64(2.5), w.F64(0.0);
  }
  const std::vector<uint8_t> old = w.Take();
  PrjReader rd(old.data(), old.size());
  ASSERT_EQ(ReadRegionSection(rd, 600), 1);
  EXPECT_EQ(rd.Remaining(), 0u);
  EXPECT_EQ(RegionData().loadList.loads.items, (std::vector<std::pair<uint16_t, float>>{{1, 3.0f}}));
  ASSERT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].number, 1);
  EXPECT_EQ(RegionData().regions[0].storey, 2);
  ASSERT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].smallRegions[0].number, 1);
  EXPECT_EQ(RegionData().regions[0].smallRegions[0].loads.items, (std::vector<std::pair<uint16_t, float>>{{1, 2.5f}}));

  // Truncated anywhere: refused, never a crash.
  for (size_t cut = 0; cut < old.size(); cut += 7) {
    PrjReader t(old.data(), cut);
    EXPECT_EQ(ReadRegionSection(t, 600), 0) << cut;
  }
}

}  // namespace

namespace {
TEST_F(RegionTest, AddNodeIfInsideKeepsTheOutlineClosed) {
  FloorRegion r;
  int corner[4];
  ASSERT_TRUE(BoxPanel(r, corner));
  const int a = corner[0], b = corner[1];
  const std::vector<int32_t> before = r.outline.nodes;
  const int mid = N(2, 0, 3), inner = N(1, 1, 3), above = N(1, 1, 4);
  EXPECT_TRUE(r.AddNodeIfInside(inner));
  EXPECT_EQ(r.outline.nodes, before);
  EXPECT_FALSE(r.AddNodeIfInside(above));
  EXPECT_FALSE(r.AddNodeIfInside(a)) << "a corner is already an outline node";
  EXPECT_TRUE(r.AddNodeIfInside(mid));
  EXPECT_FALSE(r.AddNodeIfInside(mid));
  ASSERT_EQ(r.outline.nodes.size(), 5u);
  // mid sits between a and b in the cycle.
  const auto& o = r.outline.nodes;
  const size_t i = static_cast<size_t>(std::find(o.begin(), o.end(), mid) - o.begin());
  const int prev = o[(i + 4) % 5], next = o[(i + 1) % 5];
  EXPECT_TRUE((prev == a && next == b) || (prev == b && next == a));
  EXPECT_EQ(std::fabs(SignedArea(r.outline, o)), 24);
  EXPECT_TRUE(r.HasNode(mid) && r.HasNode(inner));
}
}  // namespace
