// A time-history job exported by Vek and run through the chain (analysis core, then the step
// module): a cantilever column with a mass at its top, undamped, under a ground acceleration
// that rises linearly to a0 over the first step (tau) and then stays. Relative to the ground the
// top swings as the single-degree system (u_st = m a0 / k, w = sqrt(k / m)), for t >= tau:
//   u(t) = -u_st [1 - (sin w t - sin w (t - tau)) / (w tau)].
// The stiffness k is taken from the static case of the same job (the force m a0 at the top), so
// the check does not depend on how the core models the column. The run starts at rest: the
// initial acceleration is the one the application gives (0), so a load that jumped at t = 0
// would act as this ramp anyway.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/nodeloads.h"
#include "app/timehistory.h"
#include "exporttest.h"
#include "kavelresult/DResult.h"

namespace {

class StepChain : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    g_HistoryData = HistoryData();
  }
};

TEST_F(StepChain, ColumnUnderAGroundAccelerationStepSwingsAsTheSingleDegreeSystem) {
  MakeProperties();
  const int base = N(0, 0, 0), top = N(0, 0, 3);
  NodeTable.GetByID(base)->restraint = 63;
  ASSERT_GT(AddFrameElement(base, top, false), 0);
  const double m = 10, a0 = 2;  // t, m/s2
  Vector6 mass;
  mass.v[0] = mass.v[1] = mass.v[2] = m;
  NodeTable.GetByID(top)->massIndex = FindOrAddNodeMassVector(mass);
  Vector6 force;
  force.v[0] = m * a0;
  NodeTable.GetByID(top)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(force)));

  // Newmark (average acceleration), 500 steps of 2 ms, every step written; the acceleration
  // curve acts on all nodes along X.
  g_HistoryData.analysisOn = 1;
  g_HistoryData.method = 4;
  g_HistoryData.outputKind = 1;
  g_HistoryData.stepCount = 500;
  g_HistoryData.outputPoints = 500;
  g_HistoryData.outputStartStep = 1;
  g_HistoryData.timeStep = 0.002f;
  TimeCurve c;
  c.number = 1;
  const double tau = 0.002;
  c.points = {{0.0f, 0.0f}, {static_cast<float>(tau), static_cast<float>(a0)}, {5.0f, static_cast<float>(a0)}};
  AddTimeCurve(c);
  g_HistoryLoadArray = {InitHistoryLoad()};
  // Masses are written with the modes asked for; no load case turns into mass.
  g_EigenOptions.computeModes = 1;
  g_EigenOptions.method = 1;
  g_EigenOptions.modeCount = 2;
  g_EigenOptions.vectorCount = 3;
  g_EigenOptions.massFactors.items.clear();

  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
  const std::string text = Data();
  ASSERT_NE(text.find("\nSTEP\n"), std::string::npos) << text;
  const std::string run = std::string("LC_ALL=C ") + KAVELRUN + " FIXT > run.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/run.txt") << text;

  DResult r;
  ASSERT_TRUE(r.SetFileName((dir + "/FIXT").c_str(), 0));
  const int node = FindNodeAt({0, 0, 3});
  ASSERT_GT(node, 0);
  std::vector<double> d(static_cast<size_t>(r.GetNodeNum()) * 6);
  ASSERT_TRUE(r.GetOneCondDisp(1, d.data()));
  const double ust = d[static_cast<size_t>(node - 1) * 6];
  ASSERT_GT(ust, 0);
  const double w = std::sqrt(m * a0 / ust / m);

  const int steps = r.GetHistStepNum();
  ASSERT_EQ(steps, 500);
  std::vector<double> u(static_cast<size_t>(steps) * 6), t(static_cast<size_t>(steps));
  ASSERT_TRUE(r.GetOneNodeAllHistResDisp(node, u.data(), t.data()));
  double peak = 0, worst = 0;
  for (int i = 0; i < steps; ++i) {
    const double ui = u[static_cast<size_t>(i) * 6];
    const double ti = t[static_cast<size_t>(i)];
    EXPECT_NEAR(ti, 0.002 * (i + 1), 1e-9);
    peak = std::max(peak, std::fabs(ui));
    const double exact = -ust * (1 - (std::sin(w * ti) - std::sin(w * (ti - tau))) / (w * tau));
    worst = std::max(worst, std::fabs(ui - exact));
    // The swing never leaves the ground's side: opposite to the acceleration, within twice the
    // static displacement.
    EXPECT_LE(ui, 1e-12 * ust) << "step " << i + 1;
  }
  // Several periods are covered (2 pi / w ~ 0.15 s); the peak reaches twice the static value.
  ASSERT_GT(w * 1.0, 4 * 2 * M_PI);
  EXPECT_NEAR(peak / ust, 2.0, 0.01);
  // The history follows the closed form; what is left is Newmark's period elongation,
  // (w dt)^2 / 12 ~ 6e-4, a phase drift of about 0.03 rad over the run.
  EXPECT_LT(worst, 0.05 * ust);

}

}  // namespace
