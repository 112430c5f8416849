// Rigid floors through the analysis export: a two-storey frame with one rigid floor a storey,
// exported and run by the analysis core; MASTER, the generated masters and their masses as
// written; the floor loads on the beams; the same files whatever the view.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <sstream>

#include "region/region.h"
#include "region/regionexport.h"
#include "region/regionmesh.h"
#include "shell/shell.h"
#include "export/tests/exporttest.h"
#include "model/tests/jobresults.h"
#include "model/vekstore.h"

namespace {

class RegionChain : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    InstallRegionKind();
  }
  void TearDown() override {
    FloorHooks() = FloorExportHooks();
    Model().elevations.current.Clear();
    ExportTest::TearDown();
  }
  // Two storeys of 3 m over a 12 x 3 plan split at x = 6: columns fixed at the base, beams at
  // each floor, one rigid region a storey with two panels (5 per area in case 1 on both, 2 in
  // case 2 on the first). Storey nodes: 6 per floor.
  void Build() {
    MakeStoreys(2, 3.0);
    MakeProperties();
    const double xs[3] = {0, 6, 12}, ys[2] = {0, 3};
    for (int s = 0; s <= 2; ++s)
      for (double y : ys)
        for (double x : xs) N(x, y, 3.0 * s);
    for (int n = 1; n <= 6; ++n) Model().nodes.GetByID(n)->restraint = 63;
    auto node = [](int s, int iy, int ix) { return s * 6 + iy * 3 + ix + 1; };
    for (int s = 1; s <= 2; ++s) {
      for (int n = 1; n <= 6; ++n) AddFrameElement(node(s - 1, 0, 0) + n - 1, node(s, 0, 0) + n - 1, false);
      std::vector<int> beams;
      for (int iy = 0; iy < 2; ++iy)
        for (int ix = 0; ix < 2; ++ix) beams.push_back(AddFrameElement(node(s, iy, ix), node(s, iy, ix + 1), false));
      for (int ix = 0; ix < 3; ++ix) beams.push_back(AddFrameElement(node(s, 0, ix), node(s, 1, ix), false));
      FloorRegion r;
      const double plane[4] = {0, 0, 1, -3.0 * s};
      ASSERT_TRUE(r.BuildFromMembers(plane, beams, {}));
      ASSERT_TRUE(r.FindSmallRegions());
      ASSERT_EQ(r.smallRegions.size(), 2u);
      for (SmallRegion& sr : r.smallRegions) {
        sr.loads.Set(1, 5);
        if (sr.HasNode(node(s, 0, 0))) sr.loads.Set(2, 2);
      }
      r.number = static_cast<int16_t>(s);
      RegionData().regions.push_back(r);
    }
    RequestModes(3, 6);
    Model().eigen.massFactors.AddItem(1, 1.0f);
    Model().eigen.massFactors.AddItem(2, 0.5f);
    Model().project.gravity = 10.0f;
  }
};

TEST_F(RegionChain, RigidFloorsExportedAndRunByTheCore) {
  Build();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
  const std::string text = Data();
  // 18 model nodes; the mass centres (6 + 0.6 x..., 1.5) fall on no node: masters 19 and 20.
  EXPECT_EQ(Segment(text, "MASTER"), "7 12 M=19\n13 18 M=20\n") << text;
  EXPECT_NE(text.find("C 刚性楼板假定生成的主节点"), std::string::npos);
  EXPECT_NE(text.find("19 20 R=0  0  1  1  1  0"), std::string::npos) << text;
  // Floor masses: case 1: 5 x 36 / 10 = 18; case 2: 2 x 18 x 0.5 / 10 = 1.8; total 19.8 at
  // each master in X and Y.
  const std::string mass = Segment(text, "MASS");
  EXPECT_NE(mass.find("\n19 M=19.8 19.8 0 0 0 "), std::string::npos) << mass;
  EXPECT_NE(mass.find("\n20 M=19.8 19.8 0 0 0 "), std::string::npos) << mass;
  // The mass centre: x = (6 x 90 + 3 x 36 ... ) / W: panels of 18 with w = 7 and 5 at x = 3, 9.
  const double xc = (7 * 18 * 3.0 + 5 * 18 * 9.0) / (12 * 18.0);
  EXPECT_NEAR(RegionData().regions[0].massCentre[0], xc, 1e-12);
  EXPECT_NEAR(RegionData().regions[0].massCentre[1], 1.5, 1e-12);
  EXPECT_EQ(RegionData().regions[0].masterNode, 19);
  // The beams carry the floor loads (mode 5: q A / P = 5 x 18 / 18 = 5 on every side), the
  // shared middle beam twice.
  const std::string frame = Segment(text, "FRAME");
  EXPECT_NE(frame.find("PZ=0 -5 -1 -5"), std::string::npos) << frame;
  EXPECT_NE(frame.find("PZ=0 -10 -1 -10"), std::string::npos) << frame;
  // The model keeps its restraints; the slaves keep their master link.
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_EQ(Model().nodes.GetAt(p)->restraint, p < 6 ? 63 : 0);

  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << ReadText(dir + "/run.out") << text;
}

TEST_F(RegionChain, MeshedRigidFloorExportedAndRunByTheCore) {
  // One storey: four columns, the 6 x 4 floor split by a beam, covered with shells; the floor
  // stays a rigid region, so the shell nodes inside are slaved to its master.
  InstallShellKind();
  ShellData().settings = ShellSettings();
  MakeStoreys(1, 3.0);
  MakeProperties();
  const double xs[3] = {0, 3, 6}, ys[2] = {0, 4};
  int base[3][2], top[3][2];
  for (int ix = 0; ix < 3; ++ix)
    for (int iy = 0; iy < 2; ++iy) {
      base[ix][iy] = N(xs[ix], ys[iy], 0);
      Model().nodes.GetByID(base[ix][iy])->restraint = 63;
      top[ix][iy] = N(xs[ix], ys[iy], 3);
      AddFrameElement(base[ix][iy], top[ix][iy], false);
    }
  std::vector<int> beams;
  for (int iy = 0; iy < 2; ++iy)
    for (int ix = 0; ix < 2; ++ix) beams.push_back(AddFrameElement(top[ix][iy], top[ix + 1][iy], false));
  for (int ix = 0; ix < 3; ++ix) beams.push_back(AddFrameElement(top[ix][0], top[ix][1], false));
  FloorRegion r;
  const double plane[4] = {0, 0, 1, -3};
  ASSERT_TRUE(r.BuildFromMembers(plane, beams, {}));
  ASSERT_TRUE(r.FindSmallRegions());
  for (SmallRegion& sr : r.smallRegions) sr.loads.Set(1, 5);
  r.number = 1;
  r.selected = 1;
  RegionData().regions.push_back(r);
  ShellData().settings.meshSize = 1.0;
  ui().answers = {kIdYes, kIdYes};
  const int shells = GenerateShellsInSmallRegions();
  ASSERT_GT(shells, 0);
  double area = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) area += ShellData().table.GetAt(p)->GetArea();
  EXPECT_NEAR(area, 24.0, 1e-9);

  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
  const std::string text = Data();
  EXPECT_NE(text.find("\nSHELL\n"), std::string::npos);
  // Every floor node (beam ends and shell corners) but the master follows the master (the mass
  // centre (3, 2) is a mesh node here, which serves as the master).
  const std::string master = Segment(text, "MASTER");
  std::istringstream lines(master);
  int a = 0, b = 0, slaves = 0, floorNodes = 0;
  std::string m;
  while (lines >> a >> b >> m) {
    EXPECT_EQ(m, "M=" + std::to_string(RegionData().regions[0].masterNode)) << master;
    slaves += b - a + 1;
  }
  for (int p = 0; p < Model().nodes.GetCount(); ++p) floorNodes += std::fabs(Model().nodes.GetAt(p)->z - 3) < 1e-9;
  EXPECT_EQ(slaves, floorNodes - 1) << master;
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << ReadText(dir + "/run.out") << text;
}

TEST_F(RegionChain, SameFilesInPlanElevationAndThreeDViews) {
  Build();
  std::string first;
  for (int view : {1, 2, 3}) {
    Model().viewSettings.viewMode = view;
    Model().viewSettings.workPlaneZ = view == 1 ? 3.0 : 0.0;
    // The elevation plane y = 0 holds only some nodes.
    const double y0[4] = {0, 1, 0, 0};
    Model().elevations.current.Set(y0[0], y0[1], y0[2], y0[3]);
    ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
    const std::string text = ReadText(dir + "/FIXT");
    if (first.empty())
      first = text;
    else
      EXPECT_EQ(text, first) << "view " << view;
  }
}

}  // namespace
