// Generation of shells and solids: by picked points, from the mesh of the work plane's
// boundaries, and the copy of the storey below's nodes; small fixtures against hand counts and
// coordinates, and the generated models exported and run through the analysis core.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include "common/workplanemesh.h"
#include "export/tests/exporttest.h"
#include "elements/tests/kindstest.h"

namespace {

class Generation : public PlanKindsTest {
 protected:
  void SetUp() override {
    PlanKindsTest::SetUp();
    Model().meshBoundaries.clear();
  }
  void TearDown() override {
    Model().meshBoundaries.clear();
    KindsTest::TearDown();
  }
  // The nodes at their coordinates (rounded to 1e-6): a set, for counting distinct points.
  static std::set<std::tuple<long, long, long>> Points() {
    std::set<std::tuple<long, long, long>> s;
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      const ModelNode* n = Model().nodes.GetAt(p);
      s.insert({std::lround(n->x * 1e6), std::lround(n->y * 1e6), std::lround(n->z * 1e6)});
    }
    return s;
  }
  // Exports the model as job FIXT and runs the analysis core on it; the core's exit status.
  int ExportAndRun() {
    if (!ExportFixt()) return -1;
    const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > run.out 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -2;
  }
  static void Rectangle(double w, double h) { Model().meshBoundaries = {{{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}}; }
};

TEST_F(Generation, ShellsByPointsOneShellOrAGrid) {
  const double square[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  EXPECT_EQ(GenerateShellsByPoints(1, square, 4), 1);
  EXPECT_EQ(Model().nodes.GetCount(), 4);
  const double bent[4][3] = {{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}};
  EXPECT_EQ(GenerateShellsByPoints(1, bent, 4), 0);
  EXPECT_EQ(ui().LastMessage(), CString("多边形可能不是凸多边形，或者形状很差，单元生成失败！"));
  // A grid of 2 by 3 over the square: 12 nodes (4 of them the shell's), 6 quadrilaterals more.
  ui().textAnswers = {"2 3"};
  EXPECT_EQ(GenerateShellsByPoints(5, square, 4), 6);
  EXPECT_EQ(Model().nodes.GetCount(), 12);
  EXPECT_GT(FindNodeAt({1, 1, 0}), 0);  // row 1 of edge 2-3 (y = 1), column 1 (x = 1)
  // Three corners.
  ShellData().settings.cornerCount = 3;
  const double tri[3][3] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
  EXPECT_EQ(GenerateShellsByPoints(1, tri, 3), 1);
  EXPECT_TRUE(ShellData().table.GetAt(ShellData().table.GetCount() - 1)->IsTriangle());
  // Corners found around a click: a quadrilateral off its plane is refused with the hint.
  const int flat[4] = {N(10, 0, 0), N(11, 0, 0), N(11, 1, 0), N(10, 1, 0)};
  const int warped[4] = {flat[0], flat[1], flat[2], N(10, 1, 0.5)};
  EXPECT_EQ(GenerateShellOnMembers(warped), 0);
  EXPECT_EQ(ui().hints.back(), CString("无法在鼠标按键点附近找到由梁和墙围成的凸四边形！"));
  EXPECT_GT(GenerateShellOnMembers(flat), 0);
}

TEST_F(Generation, ShellsFromTheMeshOfABoundaryCoverItAndRun) {
  Rectangle(4, 2);
  ShellData().settings.meshSize = 1.0;
  ui().answers = {kIdNo};
  EXPECT_EQ(GenerateShellsFromMesh(), 0);  // declined
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  ui().answers = {kIdYes};
  const int made = GenerateShellsFromMesh();
  ASSERT_GT(made, 0);
  EXPECT_EQ(ShellData().table.GetCount(), made);
  EXPECT_EQ(ui().statusTexts.back(), CString("板壳单元生成完毕"));
  double area = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) area += ShellData().table.GetAt(p)->GetArea();
  EXPECT_NEAR(area, 8.0, 1e-9);
  // Shared corners were merged: one node a point, all on the plane inside the boundary.
  EXPECT_EQ(Points().size(), static_cast<size_t>(Model().nodes.GetCount()));
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* m = Model().nodes.GetAt(p);
    EXPECT_EQ(m->z, 0.0);
    EXPECT_TRUE(m->x > -1e-9 && m->x < 4 + 1e-9 && m->y > -1e-9 && m->y < 2 + 1e-9);
  }
  // A plate fixed along x = 0, loaded at a far corner, through the analysis core.
  AddC30Material();
  for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->material = 1;
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    if (Model().nodes.GetAt(p)->x < 1e-9) Model().nodes.GetAt(p)->restraint = 63;
  Vector6 f;
  f.v[2] = -10;
  Model()
      .nodes.GetByID(FindNodeAt({4, 2, 0}))
      ->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(f)));
  EXPECT_EQ(ExportAndRun(), 0) << ExportTest::ReadText(dir + "/run.out");
}

TEST_F(Generation, SolidsByPointsExtrudeLayersDownwards) {
  Model().project.solidsWithRotations = 0;  // 4- to 21-node solids
  SolidInput& in = SolidData().input;
  in.genMode = 3, in.layers = 2, in.height = 2.0f;
  const double square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Two 20-node solids: corners and edge middles at z = 0, -1, -2 (8 each), vertical middles at
  // -0.5 and -1.5 (4 each): 32 nodes, the middle face's made once.
  EXPECT_EQ(GenerateSolidsByPoints(square, 4, false), 2);
  EXPECT_EQ(Model().nodes.GetCount(), 32);
  for (int p = 0; p < SolidData().table.GetCount(); ++p) EXPECT_EQ(SolidData().table.GetAt(p)->NodeCount(), 20);
  EXPECT_GT(FindNodeAt({0, 1, -1.5}), 0);  // the middle of a vertical edge
  // A quadrilateral meshed 2 by 1 into 8-node hexahedra: 2 cells, 2 layers.
  in.genMode = 1;
  const double far[4][3] = {{5, 0, 0}, {7, 0, 0}, {7, 1, 0}, {5, 1, 0}};
  ui().textAnswers = {"2 1"};
  EXPECT_EQ(GenerateSolidsByPoints(far, 4, true), 4);
  // Wedges from three points.
  in.genMode = 2;
  const double tri[3][3] = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
  EXPECT_EQ(GenerateSolidsByPoints(tri, 3, false), 2);
  // Refused: a concave quadrilateral, the 3-D platform, the plan of storey 0.
  in.genMode = 1;
  const double bent[4][3] = {{20, 0, 0}, {22, 0, 0}, {20.5, 0.5, 0}, {20, 2, 0}};
  EXPECT_EQ(GenerateSolidsByPoints(bent, 4, false), 0);
  EXPECT_EQ(ui().LastMessage(), CString("多边形可能不是凸多边形，或者形状很差，单元生成失败！"));
  Model().viewSettings.viewMode = 3;
  EXPECT_EQ(GenerateSolidsByPoints(square, 4, false), 0);
  EXPECT_EQ(ui().hints.back(), CString("在立体工作平台下不能生成三维元！"));
  Model().viewSettings.viewMode = 1;
  MakeStoreys(2, 3.0);
  Model().storeyConfig.currentStorey = 0;
  EXPECT_EQ(GenerateSolidsInBoundaries(), 0);
  EXPECT_EQ(ui().hints.back(), CString("不能在0层平面上生成三维元, 除非在把此平面定义为立面。"));
}

// A storey block meshed from its boundary and run through the core, for each solid kind of the
// project and generation mode. With rotations at the solids every mode gives 8-node hexahedra:
// a 20-node solid in that group leaves its edge nodes unassembled and the core stops on a
// mechanism.
struct SolidBlockCase {
  int withRotations, mode, nodesPerSolid;
};
class SolidBlock : public Generation, public ::testing::WithParamInterface<SolidBlockCase> {};

TEST_P(SolidBlock, FillsTheStoreyAndRuns) {
  const SolidBlockCase c = GetParam();
  // A storey of 3 m in plan at its top: the solids grow down through the storey.
  MakeStoreys(1, 3.0);
  Model().project.solidsWithRotations = static_cast<uint8_t>(c.withRotations);
  Model().storeyConfig.currentStorey = 1;
  Model().viewSettings.workPlaneZ = 3.0;
  Model().meshBoundaries = {{{0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}}};
  ShellData().settings.meshSize = 1.0;
  SolidInput& in = SolidData().input;
  in.genMode = static_cast<uint8_t>(c.mode), in.layers = 3;
  ui().answers = {kIdYes};
  const int made = GenerateSolidsInBoundaries();
  ASSERT_GT(made, 0);
  EXPECT_EQ(made % 3, 0);
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    EXPECT_EQ(SolidData().table.GetAt(p)->kind, kSolidHexahedron);  // wedges give way to hexahedra
    EXPECT_EQ(SolidData().table.GetAt(p)->NodeCount(), c.nodesPerSolid);
  }
  EXPECT_EQ(ui().statusTexts.back(), CString("三维元生成完毕"));
  EXPECT_EQ(Points().size(), static_cast<size_t>(Model().nodes.GetCount()));
  double lo = 1e9, hi = -1e9;
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    lo = std::min(lo, Model().nodes.GetAt(p)->z), hi = std::max(hi, Model().nodes.GetAt(p)->z);
  EXPECT_NEAR(lo, 0.0, 1e-9);
  EXPECT_NEAR(hi, 3.0, 1e-9);
  // The block fixed at its base, pressed at a top corner, through the analysis core.
  AddC30Material();
  for (int p = 0; p < SolidData().table.GetCount(); ++p) SolidData().table.GetAt(p)->material = 1;
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    if (Model().nodes.GetAt(p)->z < 1e-9) Model().nodes.GetAt(p)->restraint = 63;
  Vector6 f;
  f.v[0] = 5;
  Model()
      .nodes.GetByID(FindNodeAt({2, 1, 3}))
      ->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(f)));
  EXPECT_EQ(ExportAndRun(), 0) << ExportTest::ReadText(dir + "/run.out");
}

INSTANTIATE_TEST_SUITE_P(KindsAndModes, SolidBlock,
                         ::testing::Values(SolidBlockCase{1, 2, 8}, SolidBlockCase{1, 3, 8}, SolidBlockCase{0, 3, 20},
                                           SolidBlockCase{0, 4, 20}, SolidBlockCase{0, 1, 8}));

TEST_F(Generation, LowerStoreyNodesCopiedUpWithTheirAttributes) {
  MakeStoreys(2, 3.0);
  const int a = N(0, 0, 3), b = N(4, 0, 3), c = N(4, 5, 3);
  (void)b;
  Model().nodes.GetByID(a)->temperature = 20;
  const int there = N(4, 5, 6);  // already on the storey above: found, not made again
  Model().viewSettings.viewMode = 1;
  Model().storeyConfig.currentStorey = 1;
  EXPECT_EQ(CopyLowerStoreyNodes(), 0);  // storey 1 copies storey 0, which is empty
  Model().storeyConfig.currentStorey = 2;
  ExpectUndoRedoExact([] { EXPECT_EQ(CopyLowerStoreyNodes(), 2); });
  EXPECT_EQ(Model().nodes.GetCount(), 6);
  const int up = FindNodeAt({0, 0, 6});
  ASSERT_GT(up, 0);
  EXPECT_EQ(Model().nodes.GetByID(up)->temperature, 20);
  EXPECT_EQ(Model().nodes.GetByID(up)->storey, 2);
  EXPECT_EQ(FindNodeAt({4, 5, 6}), there);
  EXPECT_EQ(ui().hints.back(), CString("正在拷贝下一层的节点到本层......"));
  (void)c;
  Model().viewSettings.viewMode = 2;  // elevation: nothing
  EXPECT_EQ(CopyLowerStoreyNodes(), 0);
}

}  // namespace
