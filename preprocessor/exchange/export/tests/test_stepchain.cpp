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

#include "model/nodeloads.h"
#include "model/timehistory.h"
#include "model/vekstore.h"
#include "export/tests/exporttest.h"
#include "kavelresult/DResult.h"

namespace {

class StepChain : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    Model().history = HistoryData();
  }

  // A 3 m cantilever column, fixed at its base, with mass m at its top; returns the top node.
  int ColumnWithTopMass(double m) {
    MakeProperties();
    const int base = N(0, 0, 0), top = N(0, 0, 3);
    Model().nodes.GetByID(base)->restraint = 63;
    EXPECT_GT(AddFrameElement(base, top, false), 0);
    Vector6 mass;
    mass.v[0] = mass.v[1] = mass.v[2] = m;
    Model().nodes.GetByID(top)->massIndex = FindOrAddNodeMassVector(mass);
    return top;
  }

  // Newmark (average acceleration) over the given steps of 2 ms, every step written; masses written
  // with two modes asked for, no load case turned into mass.
  void NewmarkRun(int steps) {
    Model().history.analysisOn = 1;
    Model().history.method = 4;
    Model().history.outputKind = 1;
    Model().history.stepCount = steps;
    Model().history.outputPoints = steps;
    Model().history.outputStartStep = 1;
    Model().history.timeStep = 0.002f;
    RequestModes(2, 3);
  }
};

TEST_F(StepChain, ColumnUnderAGroundAccelerationStepSwingsAsTheSingleDegreeSystem) {
  const double m = 10, a0 = 2;  // t, m/s2
  const int top = ColumnWithTopMass(m);
  Vector6 force;
  force.v[0] = m * a0;
  Model().nodes.GetByID(top)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(force)));

  // 500 steps; the acceleration curve acts on all nodes along X.
  NewmarkRun(500);
  TimeCurve c;
  c.number = 1;
  const double tau = 0.002;
  c.points = {{0.0f, 0.0f}, {static_cast<float>(tau), static_cast<float>(a0)}, {5.0f, static_cast<float>(a0)}};
  AddTimeCurve(c);
  Model().historyLoads = {InitHistoryLoad()};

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

// A periodic curve runs as the same curve written out point by point over the whole run. The STEP
// line's T= must leave the step module room to continue the periodic table through its period: a
// table only as long as the curve's own points would stop the module (or, read as the bare points,
// load the structure for the first period only).
TEST_F(StepChain, PeriodicCurveLoadsAsItsUnrolledTable) {
  ColumnWithTopMass(10);
  NewmarkRun(200);
  const int node = FindNodeAt({0, 0, 3});
  ASSERT_GT(node, 0);

  // One period of a triangle wave, 0.1 s long, 2 m/s2 high.
  const float P = 0.1f;
  const float shape[5] = {0, 2, 0, -2, 0};
  auto run = [&](const TimeCurve& c, std::string& data) {
    Model().timeCurves.clear();
    AddTimeCurve(c);
    Model().historyLoads = {InitHistoryLoad()};
    EXPECT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
    data = Data();
    const std::string cmd = std::string("LC_ALL=C ") + KAVELRUN + " FIXT > run.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir + "/run.txt") << data;
    DResult r;
    EXPECT_TRUE(r.SetFileName((dir + "/FIXT").c_str(), 0));
    const int steps = r.GetHistStepNum();
    std::vector<double> u(static_cast<size_t>(std::max(steps, 0)) * 6), t(static_cast<size_t>(std::max(steps, 0)));
    if (steps > 0) {
      EXPECT_TRUE(r.GetOneNodeAllHistResDisp(node, u.data(), t.data()));
    }
    std::vector<double> ux;
    for (int i = 0; i < steps; ++i) ux.push_back(u[static_cast<size_t>(i) * 6]);
    return ux;
  };

  TimeCurve periodic;
  periodic.number = 1;
  periodic.period = P;
  for (int i = 0; i < 5; ++i) periodic.points.push_back({P * static_cast<float>(i) / 4, shape[i]});
  std::string periodicData;
  const std::vector<double> a = run(periodic, periodicData);
  // The period's 5 points continued by 4 more reach Tp + P = 0.2 s.
  EXPECT_NE(periodicData.find("T=9 1 "), std::string::npos) << periodicData;

  TimeCurve unrolled;
  unrolled.number = 1;
  for (int i = 0; i <= 20; ++i) unrolled.points.push_back({P * static_cast<float>(i) / 4, shape[i % 4]});
  std::string unrolledData;
  const std::vector<double> b = run(unrolled, unrolledData);

  ASSERT_EQ(a.size(), 200u);
  ASSERT_EQ(b.size(), 200u);
  double peak = 0, worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    peak = std::max(peak, std::fabs(b[i]));
    worst = std::max(worst, std::fabs(a[i] - b[i]));
  }
  ASSERT_GT(peak, 0);
  // The unrolled table's times are rounded to five figures as written; the periodic ones are exact.
  EXPECT_LT(worst, 1e-4 * peak);
}

}  // namespace
