// Report towers and storeys, weights, masses, gravity loads, centres and load sums of the
// two-tower fixture against hand values.
#include <gtest/gtest.h>

#include "doc/tests/reportfixture.h"

namespace {

std::vector<int> List(int tower, int storey, int kind) {
  const StoreyWeight* s = TheReportModel().FindStorey(tower, storey);
  return s ? s->lists[kind] : std::vector<int>{-1};
}

}  // namespace

TEST(ReportModel, StoreysTowersAndFloors) {
  fx::BuildReportFixture();
  ReportModel& r = TheReportModel();
  ASSERT_EQ(r.towers.size(), 2u);
  EXPECT_EQ(List(1, 2, kReportNodes), (std::vector<int>{1, 2}));
  EXPECT_EQ(List(1, 3, kReportNodes), (std::vector<int>{3, 4}));
  EXPECT_EQ(List(1, 4, kReportNodes), (std::vector<int>{5, 6}));
  EXPECT_EQ(List(2, 3, kReportNodes), (std::vector<int>{8}));
  EXPECT_EQ(List(1, 3, kReportFrames), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(List(1, 4, kReportFrames), (std::vector<int>{3, 4, 6}));
  // The link beam 4-8 lies level between the towers: the larger tower number takes it.
  EXPECT_EQ(List(2, 3, kReportFrames), (std::vector<int>{7, 8}));
  EXPECT_EQ(r.FindStorey(1, 1), nullptr);  // storeyed: no catch-all storey without records
  EXPECT_EQ(r.GetStorey(0, 3, true), nullptr);
  EXPECT_EQ(r.GetStorey(1, 0, true), nullptr);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(ModelStore().nodes.Lookup(n)->onFloor, 1) << n;

  // Clearing the model removes the storeys and the factors; a report then starts with case 1 alone.
  ClearModelStore();
  EXPECT_TRUE(r.towers.empty());
  EXPECT_EQ(r.gravityFactors.Entries(), 0);
  r.PrepareLoads(3);
  ASSERT_EQ(r.gravityFactors.Entries(), 1);
  EXPECT_EQ(r.gravityFactors[0].index, 1);
  EXPECT_EQ(r.gravityFactors[0].value, 1.0f);
  // A store cleared while empty keeps the options (the first job of a run).
  r.gravityFactors.Insert(2, 0.5, 0);
  ClearModelStore();
  EXPECT_EQ(r.gravityFactors.Entries(), 2);
}

TEST(ReportModel, ActivationStepsFollowTheEarliestElement) {
  fx::BuildReportFixture();
  const int stages[8] = {2, 1, 2, 3, 3, 2, 3, 1};  // frames 1-3, 2-4, 3-5, 4-6, 3-4, 5-6, 7-8, 4-8
  for (int k = 0; k < 8; ++k) ModelStore().frames.Lookup(k + 1)->stage = static_cast<int16_t>(stages[k]);
  ModelStore().nodes.Lookup(6)->master = 7;  // node 6 names node 7: node 7 follows node 6 down
  TheReportModel().BuildStoreys(3);
  const int first[8] = {2, 1, 2, 1, 2, 2, 2, 1};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(ModelStore().nodes.Lookup(n)->firstStep, first[n - 1]) << n;
}

TEST(ReportModel, WeightsGravityLoadsAndCentres) {
  fx::BuildReportFixture();
  ReportModel& r = TheReportModel();
  r.PrepareLoads(2);
  r.ComputeWeights();
  // Per storey: weight, mass, gravity load (factors 1 x case 1 + 0.5 x case 2, downward parts only).
  const struct {
    int tower, storey;
    double W, M, G, x, z;
  } hand[] = {
      {1, 2, 0, 0, 0, 2, 0},  // no weight or load: mean of its nodes
      {1, 3, 25, 2.5, 0.5 * 4 + 25, 50.0 / 27, (7.5 * 1.5 * 2 + 10 * 3 + 2 * 3) / 27},
      {1, 4, 25, 2 * 0.75 + 1 + 2, 10 + 10 + 8 + 25, 2, (20 * 6 + 7.5 * 4.5 * 2 + 18 * 6) / 53},
      {2, 2, 0, 0, 0, 10, 0},
      {2, 3, 22.5, 0.75 + 1.5, 20 + 22.5, 380 / 42.5, (20 * 3 + 7.5 * 1.5 + 15 * 3) / 42.5},
  };
  for (const auto& h : hand) {
    const StoreyWeight* s = r.FindStorey(h.tower, h.storey);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->weight, h.W, 1e-5) << h.tower << " " << h.storey;
    EXPECT_NEAR(s->mass, h.M, 1e-6) << h.tower << " " << h.storey;
    EXPECT_NEAR(s->gravity, h.G, 1e-5) << h.tower << " " << h.storey;
    EXPECT_NEAR(s->centre[0], h.x, 1e-6) << h.tower << " " << h.storey;
    EXPECT_NEAR(s->centre[1], 0, 1e-12);
    EXPECT_NEAR(s->centre[2], h.z, 1e-6) << h.tower << " " << h.storey;
  }
  EXPECT_NEAR(r.towers[1].weight, 50, 1e-5);
  EXPECT_NEAR(r.towers[2].gravity, 42.5, 1e-5);
  EXPECT_NEAR(r.weight, 72.5, 1e-5);
  EXPECT_NEAR(r.mass, 9.25, 1e-6);
  EXPECT_NEAR(r.gravity, 27 + 53 + 42.5, 1e-5);
  EXPECT_NEAR(r.kindWeight[kReportFrames - 1], 72.5, 1e-5);
  // Load sums per case: storey, tower and structure.
  ASSERT_EQ(r.loads.size(), 2u);
  EXPECT_NEAR(r.loads[0][0], 5, 1e-9);
  EXPECT_NEAR(r.loads[0][2], -48, 1e-5);
  EXPECT_NEAR(r.loads[1][2], -1, 1e-9);
  EXPECT_NEAR(r.FindStorey(1, 4)->loads[1][2], 3, 1e-9);
  EXPECT_NEAR(r.towers[1].loads[0][2], -28, 1e-5);

  // Centres by element weight: the storey above has its columns and beam symmetric about x = 2;
  // tower 2 weighs 7.5 at x = 10 and 15 at x = 7.
  r.centreMethod = 0;
  r.ComputeWeights();
  EXPECT_NEAR(r.FindStorey(1, 4)->centre[0], 2, 1e-9);
  EXPECT_NEAR(r.FindStorey(2, 3)->centre[0], (75 + 105) / 22.5, 1e-6);
  EXPECT_NEAR(r.gravity, 122.5, 1e-5);  // the gravity load does not depend on the method

  // A factor list without case 2 and with a case beyond the job's adds nothing for them.
  r.gravityFactors.Clear();
  r.gravityFactors.Insert(1, 2.0, 0);
  r.gravityFactors.Insert(7, 1.0, 0);
  r.ComputeWeights();
  EXPECT_NEAR(r.gravity, 72.5 + 2 * 48, 1e-5);
  r.FreeLoads();
  EXPECT_TRUE(r.loads.empty());
  EXPECT_TRUE(r.FindStorey(1, 3)->loads.empty());
}
