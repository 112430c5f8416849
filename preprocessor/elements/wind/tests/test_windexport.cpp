// Wind on a portal frame through the whole export and the analysis core: the LOADS the export
// writes add up to pressure × face area, and the core's support reactions balance them.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "model/exportcontext.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "wind/wind.h"
#include "export/tests/exporttest.h"

namespace {

class WindExport : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    InstallWind();
    WindData().params = WindParams();
    Model().project.windConvertDir1 = 1;
    Model().project.windConvertDir2 = 1;
  }
  // One storey 3.6 high on a 6 x 5 plan: four columns, four beams; the front beam (y = 0)
  // faces wind direction 1 (90°, coefficient 0.8), the side beam (x = 6) direction 2 (0°, 1.3).
  void Portal() {
    MakeProperties();
    MakeStoreys(1, 3.6);
    const double xs[2] = {0, 6}, ys[2] = {0, 5};
    int base[2][2], top[2][2];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        base[i][j] = N(xs[i], ys[j], 0);
        top[i][j] = N(xs[i], ys[j], 3.6);
        Model().nodes.GetByID(base[i][j])->restraint = 63;
      }
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) ASSERT_GT(AddFrameElement(top[i][j], base[i][j], false), 0);
    const int front = AddFrameElement(top[0][0], top[1][0], false);  // y = 0
    const int side = AddFrameElement(top[1][0], top[1][1], false);   // x = 6
    AddFrameElement(top[1][1], top[0][1], false);
    AddFrameElement(top[0][1], top[0][0], false);
    // Direction 1 blows along +y onto the front beam's face, direction 2 along +x onto the side.
    WindData().params.angle[0] = 90;
    WindData().params.angle[1] = 0;
    F(front).windward1 = static_cast<int16_t>(FindOrAddWindFace(WindFace{1, 0.8f}));
    F(side).windward2 = static_cast<int16_t>(FindOrAddWindFace(WindFace{1, 1.3f}));
    for (int n : {front, side}) ASSERT_GE(F(n).storey, 1);
  }
};

TEST_F(WindExport, PortalLoadsMatchThePressureAndTheReactionsBalanceThem) {
  ASSERT_NO_FATAL_FAILURE(Portal());

  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string text = Data();
  ASSERT_NE(text.find("\nLOADS\n"), std::string::npos) << text;

  // The band of the face: 3.6 high, pressure at its mid-height 1.8 m.
  const double mid1[3] = {3, 0, 1.8}, mid2[3] = {6, 2.5, 1.8};
  const double F1 = WindData().params.WindPressure(1, mid1, 0.8) * 6 * 3.6;
  const double F2 = WindData().params.WindPressure(2, mid2, 1.3) * 5 * 3.6;
  ASSERT_GT(F1, 0.5);
  double sum[5][6] = {};
  std::istringstream in(Segment(text, "LOADS"));
  std::string line;
  while (std::getline(in, line)) {
    int n, c;
    double v[6];
    ASSERT_EQ(std::sscanf(line.c_str(), "%d L=%d F=%lf %lf %lf %lf %lf %lf", &n, &c, &v[0], &v[1], &v[2], &v[3], &v[4],
                          &v[5]),
              8)
        << line;
    ASSERT_TRUE(c == 3 || c == 4) << line;
    for (int k = 0; k < 6; ++k) sum[c][k] += v[k];
  }
  EXPECT_NEAR(sum[3][1], F1, 1e-4 * F1);
  EXPECT_NEAR(sum[3][0], 0, 1e-9);
  EXPECT_NEAR(sum[4][0], F2, 1e-4 * F2);
  EXPECT_NEAR(sum[4][1], 0, 1e-9);

  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > core.txt 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << ReadText(dir + "/core.txt") << text;
  const auto rows = Balance(ReadText(dir + "/FIXT.COR"));
  ASSERT_EQ(rows.size(), 4u) << ReadText(dir + "/FIXT.COR");
  EXPECT_NEAR(rows[2][1], F1, 1e-4 * F1);
  EXPECT_NEAR(rows[2][4], -F1, 1e-4 * F1);
  EXPECT_NEAR(rows[3][0], F2, 1e-4 * F2);
  EXPECT_NEAR(rows[3][3], -F2, 1e-4 * F2);
}

// The same portal with its roof a rigid floor: the wind goes to the master point with the
// moment of the edge forces about it, and the core's reactions still balance the loads.
TEST_F(WindExport, RigidFloorTakesTheWindAtItsMasterPoint) {
  ASSERT_NO_FATAL_FAILURE(Portal());
  FloorHooks().createMasters = [](ExportContext& ctx) {
    ctx.masterPoints = {{2, 2.5, 3.6}};
    ctx.masterLevels = {1};
    return 1;
  };
  FloorHooks().tieSlaves = [](ExportContext& ctx) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      ModelNode& n = *Model().nodes.GetAt(p);
      if (n.storey >= 1) n.master = ctx.nodes + 1, n.restraint |= 1 | 2 | 32;
    }
  };
  const bool ok = GenerateAnalysisFiles(1, 1, 1);
  FloorHooks() = FloorExportHooks();
  ASSERT_TRUE(ok) << ui().LastMessage().GetString();
  const std::string text = Data();
  const double mid1[3] = {3, 0, 1.8}, mid2[3] = {6, 2.5, 1.8};
  const double F1 = WindData().params.WindPressure(1, mid1, 0.8) * 6 * 3.6;
  const double F2 = WindData().params.WindPressure(2, mid2, 1.3) * 5 * 3.6;
  // Only the master point (node 9) carries load: F1 at x = 0 and 6 about x = 2 gives Mz = F1;
  // F2 at y = 0 and 5 about y = 2.5 gives none.
  const std::string loads = Segment(text, "LOADS");
  int n3, n4;
  double v3[6], v4[6];
  ASSERT_EQ(
      std::sscanf(loads.c_str(), "%d L=3 F=%lf %lf %lf %lf %lf %lf\n%d L=4 F=%lf %lf %lf %lf %lf %lf", &n3, &v3[0],
                  &v3[1], &v3[2], &v3[3], &v3[4], &v3[5], &n4, &v4[0], &v4[1], &v4[2], &v4[3], &v4[4], &v4[5]),
      14)
      << loads;
  EXPECT_EQ(n3, 9);
  EXPECT_EQ(n4, 9);
  EXPECT_NEAR(v3[1], F1, 1e-4 * F1);
  EXPECT_NEAR(v3[5], F1, 1e-4 * F1);
  EXPECT_NEAR(v4[0], F2, 1e-4 * F2);
  EXPECT_NEAR(v4[5], 0, 1e-4 * F2);
  EXPECT_EQ(std::count(loads.begin(), loads.end(), '\n'), 2) << loads;

  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > core.txt 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << ReadText(dir + "/core.txt") << text;
  const auto rows = Balance(ReadText(dir + "/FIXT.COR"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[2][1], F1, 1e-4 * F1);
  EXPECT_NEAR(rows[2][4], -F1, 1e-4 * F1);
  EXPECT_NEAR(rows[3][3], -F2, 1e-4 * F2);
}

}  // namespace
