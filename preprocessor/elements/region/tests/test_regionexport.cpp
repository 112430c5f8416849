// Regions at export: the five load-guide modes against the hand results of a 6 x 3 panel, load
// equilibrium (the transferred line loads integrate back to load x area), shape tests, mass
// centres, masters, slaving and floor masses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/settings.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/frameexport.h"
#include "frame/framegen.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/regionexport.h"
#include "wall/walldata.h"
#include "wall/wallcmd.h"
#include "wall/wallelement.h"
#include "wall/wallexport.h"
#include "wall/wallkind.h"
#include "region/tests/regiontest.h"

namespace {

class RegionExport : public RegionTestBase {
 protected:
  void SetUp() override {
    InstallWallKind();
    InstallRegionKind();
    VekStoreTest::SetUp();
  }
  void TearDown() override {
    FrameExportData().Clear();
    WallExportCaseLoads().clear();
    WallData().exportLoads.clear();
    VekStoreTest::TearDown();
  }
  static std::vector<int> AllWalls() {
    std::vector<int> v;
    for (int i = 0; i < WallData().table.GetSize(); ++i) v.push_back(WallData().table.GetAt(i)->number);
    return v;
  }
  // Empty export tables for L load cases, as the kinds' preparation leaves them.
  static void PrepareTables(int L) {
    FrameExportData().Clear();
    FrameExportData().caseLoads.assign(
        static_cast<size_t>(L),
        std::vector<int32_t>(static_cast<size_t>(FrameData().table.GetCount() ? FrameData().table.LastID() : 0), 0));
    WallExportCaseLoads().assign(
        static_cast<size_t>(L),
        std::vector<int>(static_cast<size_t>(WallData().table.GetCount() ? WallData().table.LastID() : 0), 0));
    WallData().exportLoads.clear();
  }
  static FloorRegion Floor(double z, const std::vector<int>& frames, const std::vector<int>& walls = {}) {
    FloorRegion r;
    const double plane[4] = {0, 0, 1, -z};
    EXPECT_TRUE(r.BuildFromMembers(plane, frames, walls));
    EXPECT_TRUE(r.FindSmallRegions());
    return r;
  }
  // Transfers every small region of r with the given mode and one load (case 1).
  static void Transfer(FloorRegion& r, int mode, float q, int loadCase = 1) {
    for (SmallRegion& sr : r.smallRegions) {
      sr.mode = static_cast<uint8_t>(mode);
      sr.loads.items.clear();
      sr.loads.Set(static_cast<uint16_t>(loadCase), q);
      double A, C[3];
      AreaAndCentroid(sr, r, A, C);
      TransferLoads(sr, r);
    }
  }
  // The global-Z polyline a beam-column received in a load case (empty when none), as
  // (fraction of the length, value) pairs.
  static std::vector<std::pair<double, double>> Received(int frame, int loadCase = 1) {
    std::vector<std::pair<double, double>> out;
    const int ref = FrameExportData().caseLoads[static_cast<size_t>(loadCase - 1)][static_cast<size_t>(frame - 1)];
    if (ref == 0) return out;
    const FrameElement& e = *FrameData().table.GetByID(frame);
    const FrameLoadPoints& p =
        FrameExportData().loads[FrameExportGroupOf(e)][static_cast<size_t>(ref - 1)].distributed[2];
    for (int i = 0; i < p.Count(); ++i)
      out.push_back({std::fabs(p.positions[static_cast<size_t>(i)]), p.values[static_cast<size_t>(i)]});
    return out;
  }
  // Resultant of a received polyline (trapezoid rule over the element length).
  static double Total(int frame, int loadCase = 1) {
    const auto pts = Received(frame, loadCase);
    const double L = FrameData().table.GetByID(frame)->Length();
    double s = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      s += (pts[i + 1].first - pts[i].first) * L * (pts[i].second + pts[i + 1].second) / 2;
    return s;
  }
  static double TotalAll(int loadCase = 1) {
    double s = 0;
    for (int f : AllFrames()) s += Total(f, loadCase);
    return s;
  }
  static void ExpectPolyline(int frame, const std::vector<std::pair<double, double>>& want) {
    const auto got = Received(frame);
    ASSERT_EQ(got.size(), want.size()) << "frame " << frame;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-6) << "frame " << frame << " point " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << "frame " << frame << " point " << i;
    }
  }
};

// A 6 x 3 rectangle of four beam-columns with 5 per area: the load-transfer example.
TEST_F(RegionExport, FiveModesOnTheSixByThreeRectangle) {
  const int A = N(0, 0, 3), B = N(6, 0, 3), C = N(6, 3, 3), D = N(0, 3, 3);
  const int ab = Beam(A, B), bc = Beam(B, C), cd = Beam(C, D), da = Beam(D, A);
  FloorRegion r = Floor(3, AllFrames());
  ASSERT_EQ(r.smallRegions.size(), 1u);
  using P = std::vector<std::pair<double, double>>;
  struct Case {
    int mode;
    P longSide, shortSide;
  };
  const std::vector<Case> cases = {
      {1, {{0, -7.5}, {1, -7.5}}, {}},
      {2, {}, {{0, -15}, {1, -15}}},
      {3, {{0, 0}, {0.25, -7.5}, {0.75, -7.5}, {1, 0}}, {{0, 0}, {0.5, -7.5}, {1, 0}}},
      {4, {{0, 0}, {0.5, -10}, {1, 0}}, {{0, 0}, {0.5, -10}, {1, 0}}},
      {5, {{0, -5}, {1, -5}}, {{0, -5}, {1, -5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PrepareTables(1);
    Transfer(r, c.mode, 5);
    EXPECT_FLOAT_EQ(r.smallRegions[0].area, 18);
    for (int f : {ab, cd}) ExpectPolyline(f, c.longSide);
    for (int f : {bc, da}) ExpectPolyline(f, c.shortSide);
    EXPECT_NEAR(TotalAll(), -5 * 18, 1e-9) << "equilibrium";
  }
  // Mode 0 and an empty load list transfer nothing.
  PrepareTables(1);
  Transfer(r, 0, 5);
  EXPECT_NEAR(TotalAll(), 0, 1e-12);
}

TEST_F(RegionExport, WallsInModeThreeGetTheMeanOnS3AndS4) {
  const int A0 = N(0, 0, 0), B0 = N(6, 0, 0), C0 = N(6, 3, 0), D0 = N(0, 3, 0);
  const int A = N(0, 0, 3), B = N(6, 0, 3), C = N(6, 3, 3), D = N(0, 3, 3);
  const int w1 = AddWall(A0, B0, A, B, false), w2 = AddWall(B0, C0, B, C, false), w3 = AddWall(D0, C0, D, C, false),
            w4 = AddWall(A0, D0, A, D, false);
  ASSERT_TRUE(w1 > 0 && w2 > 0 && w3 > 0 && w4 > 0);
  FloorRegion r = Floor(3, {}, AllWalls());
  ASSERT_EQ(r.walls.size(), 4u);
  PrepareTables(1);
  Transfer(r, 3, 5);
  auto s3 = [&](int w) {
    const int ref = WallExportCaseLoads()[0][static_cast<size_t>(w - 1)];
    EXPECT_GT(ref, 0);
    const WallLoad& l = WallData().exportLoads.at(static_cast<size_t>(ref - 1));
    EXPECT_DOUBLE_EQ(l.S[2], l.S[3]);
    return l.S[2];
  };
  EXPECT_NEAR(s3(w1), 5.625, 1e-9);
  EXPECT_NEAR(s3(w3), 5.625, 1e-9);
  EXPECT_NEAR(s3(w2), 3.75, 1e-9);
  EXPECT_NEAR(s3(w4), 3.75, 1e-9);
  EXPECT_EQ(WallData().exportLoads.size(), 2u) << "equal rows are shared";
  // Modes 1, 2, 4, 5 on walls: uniform on S3/S4, totals equal load x area.
  for (int mode : {1, 2, 4, 5}) {
    PrepareTables(1);
    Transfer(r, mode, 5);
    double total = 0;
    for (int w : {w1, w2, w3, w4}) {
      const int ref = WallExportCaseLoads()[0][static_cast<size_t>(w - 1)];
      if (ref) total += WallData().exportLoads[static_cast<size_t>(ref - 1)].S[2] * (w == w1 || w == w3 ? 6 : 3);
    }
    EXPECT_NEAR(total, 90, 1e-9) << "mode " << mode;
  }
}

TEST_F(RegionExport, SquareSidesIntermediateNodesAndSharedBeams) {
  // Square: mode 1 loads corner 1 -> 2 and 3 -> 4, mode 2 the other two sides.
  {
    const int A = N(0, 0, 3), B = N(4, 0, 3), C = N(4, 4, 3), D = N(0, 4, 3);
    Beam(A, B), Beam(B, C), Beam(C, D), Beam(D, A);
    FloorRegion r = Floor(3, AllFrames());
    int c[4], pos[4];
    ASSERT_TRUE(FindRightAngleCorners(r.smallRegions[0], c, pos));
    for (int mode : {1, 2}) {
      PrepareTables(1);
      Transfer(r, mode, 2);
      int number, type;
      for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(r.FindElementByNodes(c[s], c[(s + 1) % 4], number, type));
        const bool loaded = (s % 2 == 0) == (mode == 1);
        EXPECT_EQ(Received(number).empty(), !loaded) << "mode " << mode << " side " << s;
      }
      EXPECT_NEAR(TotalAll(), -2 * 16, 1e-9);
    }
  }
  // A long side with an intermediate node in mode 3: both pieces get the uniform mean.
  {
    ClearModel(Model());
    const int A = N(0, 0, 3), M = N(3, 0, 3), B = N(6, 0, 3), C = N(6, 3, 3), D = N(0, 3, 3);
    const int am = Beam(A, M), mb = Beam(M, B);
    Beam(B, C), Beam(C, D), Beam(D, A);
    FloorRegion r = Floor(3, AllFrames());
    ASSERT_EQ(r.smallRegions[0].nodes.size(), 5u);
    PrepareTables(1);
    Transfer(r, 3, 5);
    ExpectPolyline(am, {{0, -5.625}, {1, -5.625}});
    ExpectPolyline(mb, {{0, -5.625}, {1, -5.625}});
    EXPECT_NEAR(TotalAll(), -90, 1e-9);
  }
  // Two panels in mode 2 load their shared beam twice: one record with the sum.
  {
    ClearModel(Model());
    const int A = N(0, 0, 3), B = N(6, 0, 3), C = N(12, 0, 3), D = N(12, 3, 3), E = N(6, 3, 3), F = N(0, 3, 3);
    for (auto [i, j] : std::vector<std::pair<int, int>>{{A, B}, {B, C}, {C, D}, {D, E}, {E, F}, {F, A}}) Beam(i, j);
    const int mid = Beam(B, E);
    FloorRegion r = Floor(3, AllFrames());
    ASSERT_EQ(r.smallRegions.size(), 2u);
    for (int mode = 1; mode <= 5; ++mode) {
      PrepareTables(2);
      Transfer(r, mode, 5, 2);
      EXPECT_NEAR(TotalAll(2), -5 * 36, 1e-9) << "mode " << mode;
      if (mode == 2) {
        const auto got = Received(mid, 2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got[0].second, -30, 1e-9);
      }
    }
  }
}

TEST_F(RegionExport, ShapeTests) {
  // An L-shaped panel has six right-angle corners: modes 1..3 do not suit it.
  const int a = N(0, 0, 0), b = N(4, 0, 0), c = N(4, 2, 0), d = N(2, 2, 0), e = N(2, 4, 0), f = N(0, 4, 0);
  SmallRegion L;
  L.nodes = {a, f, e, d, c, b};
  EXPECT_FALSE(FindRightAngleCorners(L, nullptr, nullptr));
  for (int mode : {1, 2, 3}) EXPECT_FALSE(IsModeSuitable(L, mode));
  for (int mode : {0, 4, 5}) EXPECT_TRUE(IsModeSuitable(L, mode));
  EXPECT_FALSE(IsModeSuitable(L, 6));
  SmallRegion tri;
  tri.nodes = {a, b, e};
  EXPECT_FALSE(IsModeSuitable(tri, 1));
  // Area and centroid of the L: 12, centroid (5/3, 5/3).
  FloorRegion r;
  r.outline.SetNodes({a, f, e, d, c, b});
  double A, C[3];
  AreaAndCentroid(L, r, A, C);
  EXPECT_NEAR(A, 12, 1e-12);
  EXPECT_NEAR(C[0], 20.0 / 12, 1e-12);
  EXPECT_NEAR(C[1], 20.0 / 12, 1e-12);
  EXPECT_NEAR(Perimeter(L), 16, 1e-12);
}

// Two 4 x 4 panels side by side at z = 3.
class RegionMasses : public RegionExport {
 protected:
  int A, B, C, D, E, F;
  FloorRegion Build() {
    A = N(0, 0, 3), B = N(4, 0, 3), C = N(8, 0, 3), D = N(8, 4, 3), E = N(4, 4, 3), F = N(0, 4, 3);
    for (auto [i, j] : std::vector<std::pair<int, int>>{{A, B}, {B, C}, {C, D}, {D, E}, {E, F}, {F, A}, {B, E}})
      Beam(i, j);
    return Floor(3, AllFrames());
  }
  SmallRegion& Panel(FloorRegion& r, int corner) {
    for (SmallRegion& s : r.smallRegions)
      if (s.HasNode(corner)) return s;
    return r.smallRegions[0];
  }
};

TEST_F(RegionMasses, MassCentreAndMasters) {
  FloorRegion r = Build();
  ASSERT_EQ(r.smallRegions.size(), 2u);
  Panel(r, A).loads.Set(1, 1);
  Panel(r, C).loads.Set(1, 3);
  ComputeMassCentre(r);
  // 3/4 of the way from (2, 2) to (6, 2).
  EXPECT_NEAR(r.massCentre[0], 5, 1e-12);
  EXPECT_NEAR(r.massCentre[1], 2, 1e-12);
  EXPECT_NEAR(r.massCentre[2], 3, 1e-12);
  for (SmallRegion& s : r.smallRegions) s.loads.items.clear();
  ComputeMassCentre(r);
  EXPECT_NEAR(r.massCentre[0], 4, 1e-12);
  EXPECT_NEAR(r.massCentre[1], 2, 1e-12);

  // Without a node at the centre: new masters after the last node, in region order. With a
  // node at (4, 2, 3) that node is the master.
  RegionData().regions.clear();
  RegionData().regions.push_back(r);
  RegionData().regions.back().number = 1;
  FloorRegion up = r;
  up.number = 2;
  up.storey = 1;
  RegionData().regions.push_back(up);
  const int n0 = Model().nodes.GetCount();
  EXPECT_EQ(ComputeMassCentres(n0), 2);
  EXPECT_EQ(RegionData().regions[0].masterNode, n0 + 1);
  EXPECT_EQ(RegionData().regions[1].masterNode, n0 + 2);
  const int centre = N(4, 2, 3);  // both copies share it
  EXPECT_EQ(ComputeMassCentres(Model().nodes.GetCount()), 0);
  EXPECT_EQ(RegionData().regions[0].masterNode, centre);
  EXPECT_EQ(RegionData().regions[1].masterNode, centre);
  // A load-guide region gets no master.
  RegionData().regions[0].kind = RegionData().regions[1].kind = 1;
  EXPECT_EQ(ComputeMassCentres(Model().nodes.GetCount()), 0);
  EXPECT_EQ(RegionData().regions[0].masterNode, 0);
}

TEST_F(RegionMasses, SlavingAndMasses) {
  FloorRegion r = Build();
  const int inner = N(1, 1, 3), other = N(6, 2, 3), outside = N(12, 2, 3);
  ASSERT_TRUE(r.AddNodeIfInside(inner));
  ASSERT_TRUE(r.AddNodeIfInside(other));
  Panel(r, A).loads.Set(1, 4.9f);
  Panel(r, A).loads.Set(2, 9.8f);
  Panel(r, C).loads.Set(1, 9.8f);
  Model().eigen.massFactors.items.clear();
  Model().eigen.massFactors.AddItem(1, 1.0f);
  Model().eigen.massFactors.AddItem(2, 0.5f);
  Model().project.gravity = 9.8f;
  r.number = 1;
  RegionData().regions = {r};
  // The second panel is gone: its own nodes and the node inside it stay free.
  RegionData().regions[0].smallRegions.erase(
      RegionData().regions[0].smallRegions.begin() +
      (&Panel(RegionData().regions[0], C) - RegionData().regions[0].smallRegions.data()));

  ExportContext ctx{Model()};
  ctx.nodes = Model().nodes.GetCount();
  SetRegionExportHooks();
  ctx.masters = FloorHooks().createMasters(ctx);
  ASSERT_EQ(ctx.masters, 1);
  const int master = ctx.nodes + 1;
  EXPECT_EQ(RegionData().regions[0].masterNode, master);
  ASSERT_EQ(ctx.masterPoints.size(), 1u);
  EXPECT_NEAR(ctx.masterPoints[0][0], 2, 1e-12);
  EXPECT_NEAR(ctx.masterPoints[0][2], 3, 1e-12);
  EXPECT_EQ(ctx.masterLevels[0], RegionData().regions[0].storey);
  FloorHooks().tieSlaves(ctx);
  for (int n : {A, B, E, F, inner}) {
    EXPECT_EQ(Model().nodes.GetByID(n)->master, master) << n;
    EXPECT_EQ(Model().nodes.GetByID(n)->restraint, 1 | 2 | 32) << n;
  }
  for (int n : {C, D, other, outside}) {
    EXPECT_EQ(Model().nodes.GetByID(n)->master, 0) << n;
    EXPECT_EQ(Model().nodes.GetByID(n)->restraint, 0) << n;
  }

  ctx.massAcc.assign(static_cast<size_t>(ctx.N()), {0, 0, 0, 0});
  FloorHooks().addMasses(ctx);
  // Panel A..: area 16, w = 4.9 + 0.5 x 9.8 = 9.8 per area, mass 16; a quarter to each corner.
  EXPECT_NEAR(RegionData().regions[0].totalMass, 16, 1e-5);
  for (int n : {A, B, E, F}) {
    const auto& a = ctx.massAcc[static_cast<size_t>(n - 1)];
    EXPECT_NEAR(a[2], 4, 1e-5);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0);
  }
  const auto& m = ctx.massAcc[static_cast<size_t>(master - 1)];
  EXPECT_NEAR(m[0], 16, 1e-5);
  EXPECT_NEAR(m[1], 16, 1e-5);
  EXPECT_NEAR(m[3], 4 * 4 * 8, 1e-4) << "share x r^2, r^2 = 8 at each corner";

  // A load-guide region: its panels' masses go to X, Y and Z of their nodes, no master.
  RegionData().regions[0].kind = 1;
  ctx.masters = FloorHooks().createMasters(ctx);
  EXPECT_EQ(ctx.masters, 0);
  FloorHooks().tieSlaves(ctx);
  EXPECT_EQ(Model().nodes.GetByID(inner)->master, 0);
  ctx.massAcc.assign(static_cast<size_t>(ctx.nodes), {0, 0, 0, 0});
  FloorHooks().addMasses(ctx);
  for (int n : {A, B, E, F})
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ctx.massAcc[static_cast<size_t>(n - 1)][static_cast<size_t>(k)], 4, 1e-5);
  FloorHooks() = FloorExportHooks();
}

}  // namespace

// A boundary beam split by a node after the floor was formed: the region follows (outline,
// panel, member list) and the floor load still comes out whole on the beams, in every mode the
// panel suits. A wall split on its upper edge is followed the same way.
TEST_F(RegionExport, SplitBoundaryMembersKeepTheFloorInEquilibrium) {
  const int A = N(0, 0, 3), B = N(6, 0, 3), C = N(6, 3, 3), D = N(0, 3, 3);
  const int ab = Beam(A, B), bc = Beam(B, C), cd = Beam(C, D), da = Beam(D, A);
  ASSERT_TRUE(ab > 0 && bc > 0 && cd > 0 && da > 0);
  RegionData().regions = {Floor(3, AllFrames())};
  RegionData().regions[0].number = 1;
  const int M = N(2, 0, 3);
  SplitFrameAtNode(ab, M);
  const FloorRegion& r = RegionData().regions[0];
  ASSERT_EQ(r.frames.size(), 5u);
  ASSERT_EQ(r.smallRegions.size(), 1u);
  EXPECT_EQ(r.smallRegions[0].nodes.size(), 5u);
  EXPECT_NE(r.smallRegions[0].FindEdge(A, M), 0);
  EXPECT_NE(r.smallRegions[0].FindEdge(M, B), 0);
  EXPECT_TRUE(r.outline.HasNode(M));
  int checked = 0;
  for (int mode = 1; mode <= 5; ++mode) {
    if (!IsModeSuitable(r.smallRegions[0], mode)) continue;
    SCOPED_TRACE(mode);
    PrepareTables(1);
    Transfer(RegionData().regions[0], mode, 5);
    EXPECT_FLOAT_EQ(RegionData().regions[0].smallRegions[0].area, 18);
    EXPECT_NEAR(TotalAll(), -5 * 18, 1e-9) << "equilibrium";
    if (mode >= 4) {  // the two-way modes load every side (mode 2 spans the short way)
      const int second = FrameData().table.LastID();
      EXPECT_NE(Total(ab), 0) << "both halves carry floor load";
      EXPECT_NE(Total(second), 0);
    }
    ++checked;
  }
  EXPECT_GE(checked, 2);

  // Walls: a floor on four walls, the front wall split at x = 4 on its upper edge.
  ClearModel(Model());
  const int A0 = N(0, 0, 0), B0 = N(6, 0, 0), C0 = N(6, 3, 0), D0 = N(0, 3, 0);
  const int A1 = N(0, 0, 3), B1 = N(6, 0, 3), C1 = N(6, 3, 3), D1 = N(0, 3, 3);
  const int w1 = AddWall(A0, B0, A1, B1, false);
  ASSERT_GT(w1, 0);
  ASSERT_GT(AddWall(B0, C0, B1, C1, false), 0);
  ASSERT_GT(AddWall(D0, C0, D1, C1, false), 0);
  ASSERT_GT(AddWall(A0, D0, A1, D1, false), 0);
  RegionData().regions = {Floor(3, {}, AllWalls())};
  RegionData().regions[0].number = 1;
  const int W = N(4, 0, 3);
  SplitWallAtNode(w1, W, true);
  ASSERT_EQ(RegionData().regions[0].walls.size(), 5u);
  ASSERT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  EXPECT_NE(RegionData().regions[0].smallRegions[0].FindEdge(A1, W), 0);
  EXPECT_NE(RegionData().regions[0].smallRegions[0].FindEdge(W, B1), 0);
  for (const SmallRegion& s : RegionData().regions[0].smallRegions)
    for (size_t i = 0; i < s.nodes.size(); ++i) {
      int number = 0, type = 0;
      EXPECT_TRUE(
          RegionData().regions[0].FindElementByNodes(s.nodes[i], s.nodes[(i + 1) % s.nodes.size()], number, type));
      EXPECT_EQ(type, 6);
    }
}
