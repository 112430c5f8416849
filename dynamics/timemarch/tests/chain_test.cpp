// The sample building through the analysis core and timemarch under a ground acceleration record:
// the floor responses against modal superposition of the matrices the core stored (massless
// freedoms condensed out), each mode integrated exactly over the linear pieces of the record; the
// joint tables of the print file against NAME.RES.
#include <analysislib/analysislib.h>
#include <analysislib/drivers.h>
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/core_chain.h"
#include "testing/job_fixture.h"

namespace fs = std::filesystem;

TEST(TimemarchChain, SampleBuildingUnderGroundMotionMatchesModalSuperposition) {
  vectest::Job job("tm_chain");
  if (!vectest::copy_sample_building(job.dir, KAVEL_TEST_SOURCE_DIR)) GTEST_SKIP() << "no sample building in this tree";
  // Record (s, m/s²), linear between points; the whole building shaken along X.
  const std::vector<double> T = {0, 0.1, 0.2, 0.35, 0.5, 0.6, 0.8, 1.0};
  const std::vector<double> A = {0, 1.5, -2.0, 2.5, -1.0, 0.5, -0.3, 0};
  {
    std::ofstream out(job.dir / "BUILD3", std::ios::binary | std::ios::app);
    out << "\r\nSTEP\r\n15 1500 0 T=8 1 D=0.001\r\nN=8 T=";
    for (double t : T) out << t << ' ';
    out << "F=";
    for (double a : A) out << a << ' ';
    out << "\r\n1 39 L=1 D=1 0 0\r\n0\r\n";
  }
  int n = 0, nodes = 0;
  Eigen::MatrixXd K;
  ASSERT_NO_FATAL_FAILURE(vectest::run_core_dense("BUILD3", n, nodes, K));
  ASSERT_EQ(vectest::run_module_on_building("timemarch", step_driver), 0);

  auto read_file = [&](const char* name) {
    std::ifstream in(job.dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string mas = read_file("BUILD3.MAS"), ids = read_file("BUILD3.ID"), res = read_file("BUILD3.RES");
  Eigen::VectorXd m(n), r = Eigen::VectorXd::Zero(n);
  std::memcpy(m.data(), mas.data() + 24, 8L * n);
  // X equations of every node: the ground acceleration acts there through the X masses.
  for (int p = 0; p < nodes; ++p) {
    int32_t e = 0;
    std::memcpy(&e, ids.data() + 24 + 4L * p, 4);
    if (e > 0) r[e - 1] = 1.0;
  }
  ASSERT_EQ(res.size(), 15u * 8u * (n + 1));

  const vectest::Condensed c = vectest::condense_massless(K, m);
  const int nm = static_cast<int>(c.dofs.size());
  const Eigen::VectorXd& mm = c.m;
  Eigen::VectorXd rm(nm);
  for (int a = 0; a < nm; ++a) rm[a] = r[c.dofs[a]];
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(c.K, mm.asDiagonal().toDenseMatrix());
  const Eigen::MatrixXd Phi = ges.eigenvectors();  // unit M-norm

  std::vector<double> times;
  for (int i = 1; i <= 15; ++i) times.push_back(0.1 * i);
  Eigen::MatrixXd exact = Eigen::MatrixXd::Zero(nm, 15);
  auto ag = [&](double t) {
    for (size_t i = 1; i < T.size(); ++i)
      if (t <= T[i]) return A[i - 1] + (t - T[i - 1]) * (A[i] - A[i - 1]) / (T[i] - T[i - 1]);
    return 0.0;
  };
  std::vector<double> stops = T;
  stops.insert(stops.end(), times.begin(), times.end());
  std::sort(stops.begin(), stops.end());
  for (int j = 0; j < nm; ++j) {
    const double w = std::sqrt(ges.eigenvalues()[j]);
    const double gamma = Phi.col(j).dot(mm.asDiagonal() * rm);
    double q = 0.0, qd = 0.0, t = 0.0;
    size_t out = 0;
    for (double te : stops) {
      if (te > t) {
        const double h = te - t, f0 = -gamma * ag(t), s = (-gamma * ag(te) - f0) / h;
        const double Ac = q - f0 / (w * w), Bc = (qd - s / (w * w)) / w;
        q = Ac * std::cos(w * h) + Bc * std::sin(w * h) + (f0 + s * h) / (w * w);
        qd = -Ac * w * std::sin(w * h) + Bc * w * std::cos(w * h) + s / (w * w);
        t = te;
      }
      if (out < times.size() && std::abs(te - times[out]) < 1e-12) exact.col(out++) += Phi.col(j) * q;
    }
  }
  const double peak = exact.cwiseAbs().maxCoeff();
  ASSERT_GT(peak, 0.0);
  for (int i = 0; i < 15; ++i) {
    std::vector<double> rec(n + 1);
    std::memcpy(rec.data(), res.data() + 8L * (n + 1) * i, 8L * (n + 1));
    EXPECT_NEAR(rec[n], times[i], 1e-9);
    for (int a = 0; a < nm; ++a) EXPECT_NEAR(rec[c.dofs[a]], exact(a, i), 0.01 * peak) << times[i] << " " << a;
  }

  // Every step table shows the free joints (the first nine nodes are fixed supports).
  const std::string xyzs = read_file("BUILD3.XYZ");
  std::vector<int32_t> ID;
  std::vector<double> XYZ;
  ASSERT_NO_FATAL_FAILURE(vectest::node_arrays(ids, xyzs, nodes, ID, XYZ));
  std::vector<std::vector<double>> steps(15);
  for (int i = 0; i < 15; ++i) {
    steps[i].resize(n);
    std::memcpy(steps[i].data(), res.data() + 8L * (n + 1) * i, 8L * n);
  }
  vectest::check_joint_tables(read_file("BUILD3.STP"),
                              "  JOINT        U(X)        U(Y)        U(Z)        R(X)        R(Y)        R(Z)", steps,
                              ID, XYZ, nodes);
}
