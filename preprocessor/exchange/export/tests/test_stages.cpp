// Construction stages by storey: the stage every element and spring is given at export, the
// SYSTEM count and the library's COMMDATA, and the staged solution of the analysis core on the
// exported job against hand values.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "export/tests/exporttest.h"
#include "kavellib/library.h"
#include "kavellib/records.h"
#include "kavelresult/DResult.h"
#include "model/constructionstages.h"
#include "model/vekstore.h"

namespace {

class Stages : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // Option records outlive ClearModel: no spectrum or time history left by another test.
    Model().spectrum = SpectrumData();
    Model().history = HistoryData();
  }
  void TearDown() override {
    Model().constructionStages = ConstructionStages();
    ExportTest::TearDown();
  }
  // A column of `storeys` storeys of 3 m, one element a storey (upper node first), and one more
  // element above the top storey, which the model holds without a storey.
  void Column(int storeys) {
    MakeStoreys(storeys, 3.0);
    MakeProperties();
    for (int s = 0; s <= storeys + 1; ++s) N(0, 0, 3.0 * s);
    for (int s = 1; s <= storeys + 1; ++s) AddFrameElement(s + 1, s, false);
    F(storeys + 1).storey = -1;
  }
  static void SetStages(int perStage, std::vector<int16_t> list) {
    ConstructionStages& cs = Model().constructionStages;
    cs.enabled = 1;
    cs.byStorey = 1;
    cs.storeysPerStage = static_cast<uint8_t>(perStage);
    cs.stageStoreys.RemoveAll();
    for (int16_t c : list) cs.stageStoreys.Add(c);
  }
};

TEST_F(Stages, StagesFollowTheStoreysOfEveryElementAndSpring) {
  struct Case {
    int storeys, perStage;
    std::vector<int16_t> list;
    std::vector<int> stageOfStorey;  // storeys 1 .. S
    int count;
  } cases[] = {
      {7, 3, {}, {1, 1, 1, 2, 2, 2, 3}, 3},
      {5, 0, {2, 0, 3}, {1, 1, 3, 3, 3}, 3},  // the 0 item is skipped but counts as a stage
      {4, 0, {1, 2}, {1, 2, 2, 2}, 2},        // a short list: the last stage carries on
      {3, 0, {}, {1, 2, 3}, 3},               // empty list, N = 0: one storey a stage
      {2, 1, {}, {1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storeys * 100 + c.perStage);
    ClearModel(Model());
    Column(c.storeys);
    // A link spring between the first and the second floor, and a grounded one at the base.
    NodeSpring link, ground;
    link.node1 = 2, link.node2 = 3, link.stiffness = 1e3;
    ground.node1 = 1, ground.stiffness = 1e3, ground.direction[0] = 1;
    AddOrMergeSpring(link, false);
    AddOrMergeSpring(ground, false);
    SetStages(c.perStage, c.list);
    AssignConstructionStages(Model());
    for (int s = 1; s <= c.storeys; ++s) {
      EXPECT_EQ(F(s).storey, s) << s;
      EXPECT_EQ(F(s).stage, c.stageOfStorey[static_cast<size_t>(s - 1)]) << s;
    }
    // The element above the top storey is built with the top storey.
    EXPECT_EQ(F(c.storeys + 1).storey, -1);
    EXPECT_EQ(F(c.storeys + 1).stage, c.stageOfStorey.back());
    EXPECT_EQ(Model().constructionStages.stageCount, c.count);
    for (int p = 0; p < Model().springs.GetCount(); ++p) {
      const NodeSpring& sp = *Model().springs.GetAt(p);
      // Node 2 is the first floor (storey 1), node 3 the second; the base node is storey 0,
      // which takes the stage of storey 1.
      EXPECT_EQ(sp.active, sp.node2 ? c.stageOfStorey[1] : c.stageOfStorey[0]);
    }
  }
}

TEST_F(Stages, OffOrNotByStoreyKeepsTheElementsStages) {
  Column(3);
  F(1).stage = 2, F(2).stage = 5, F(3).stage = 1, F(4).stage = 4;
  Model().constructionStages.stageCount = 9;
  AssignConstructionStages(Model());  // off: nothing changes but the count
  EXPECT_EQ(Model().constructionStages.stageCount, 0);
  EXPECT_EQ(F(2).stage, 5);
  SetStages(1, {});
  Model().constructionStages.byStorey = 0;
  AssignConstructionStages(Model());
  EXPECT_EQ(Model().constructionStages.stageCount, 5);
  EXPECT_EQ(F(1).stage, 2);
  // Stages by storey in a model without storeys: the same.
  Model().constructionStages.byStorey = 1;
  Model().storeyConfig.storeyCount = 0;
  AssignConstructionStages(Model());
  EXPECT_EQ(Model().constructionStages.stageCount, 5);
}

// The two-storey column of the analysis core's own staged test, built in Vek with stages by storey
// (one storey a stage) and exported: stage 1 the lower storey with P1 and H at its top (node 2),
// stage 2 the upper storey with P2 at its top (node 3). By hand, with k = EA / h:
//   after stage 1: node 2 down P1 / k, across H h^3 / 3EI; node 3 (not built) at rest;
//   after stage 2: node 2 down (P1 + P2) / k, across as before; node 3 down 2 P2 / k (set on the
//   displaced node 2, loaded by P2 alone), not across.
TEST_F(Stages, TwoStoreyColumnInTwoStagesRunByTheCore) {
  const double h = 3.0, E = 3e7, A = 0.01, I = 2e-5, P1 = 20, P2 = 10, H = 4;
  MakeStoreys(2, h);
  SectRecord s;
  s.name = "COL";
  s.kind = 11;  // given values: A, J, I22, I33 (no shear areas: no shear deformation)
  s.dims[0] = A, s.dims[1] = 4e-5, s.dims[2] = I, s.dims[3] = I;
  Model().sections.Add(s);
  MaterialRecord m;  // weightless: the loads are the node loads alone
  m.name = "E3E7";
  m.E = E;
  Model().materials.Add(m);
  Model().currentProperty.material = 1;
  Model().currentProperty.section = 1;
  Model().currentProperty.sectionKind = 0;
  const int n1 = N(0, 0, 0), n2 = N(0, 0, h), n3 = N(0, 0, 2 * h);
  Model().nodes.GetByID(n1)->restraint = 63;
  AddFrameElement(n2, n1, false);
  AddFrameElement(n3, n2, false);
  Vector6 top1, top2;
  top1.v[0] = H, top1.v[2] = -P1;
  top2.v[2] = -P2;
  Model().nodes.GetByID(n2)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(top1)));
  Model().nodes.GetByID(n3)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(top2)));
  SetStages(1, {});
  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();

  const std::string text = Data();
  EXPECT_NE(text.find("\nSYSTEM:\nN=3 L=1 B=3 1 ACT=2 U=1 0 UNIT=0\n"), std::string::npos) << text;
  const std::string frame = Segment(text, "FRAME");
  EXPECT_NE(frame.find("ACT=1 \n"), std::string::npos) << frame;
  EXPECT_NE(frame.find("ACT=2 \n"), std::string::npos) << frame;
  DCommonData common;
  DLibraryReader lib;
  lib.AddRecord("COMMDATA", common);
  ASSERT_EQ(lib.ReadFile((dir + "/FIXT.DKV").c_str()), DLibraryReader::kOk);
  EXPECT_EQ(common.stagesOn, 1);
  EXPECT_EQ(common.stageCount, 2);

  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << ReadText(dir + "/run.out") << text;
  DResult r;
  ASSERT_EQ(r.SetFileName("FIXT", 0), 1);
  ASSERT_EQ(r.GetConstrStepNum(), 2);
  const double k = E * A / h, across = H * h * h * h / (3 * E * I), tol = 1e-9;
  std::vector<double> u(18);
  ASSERT_EQ(r.GetOneConstrDisp(1, u.data()), 1);
  EXPECT_NEAR(u[6 + 2], -P1 / k, tol);
  EXPECT_NEAR(u[6 + 0], across, tol);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(u[12 + c], 0.0) << c;
  ASSERT_EQ(r.GetOneConstrDisp(2, u.data()), 1);
  EXPECT_NEAR(u[6 + 2], -(P1 + P2) / k, tol);
  EXPECT_NEAR(u[6 + 0], across, tol);
  EXPECT_NEAR(u[12 + 2], -2 * P2 / k, tol);
  EXPECT_NEAR(u[12 + 0], 0.0, tol);
}

}  // namespace
