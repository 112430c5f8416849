// The sample building through the analysis core and vecmodes: the modes against a dense solution of
// the matrices the core stored (massless rotations condensed out), with mass-orthonormal shapes, and
// the joint tables of the print file against NAME.VEC (the building's first nodes are fixed supports).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core_chain.h"
#include "job_fixture.h"
#include "ritz.h"

namespace fs = std::filesystem;

TEST(VecmodesChain, SampleBuildingMatchesDenseSolution)
{
  const char* src = std::getenv("KAVEL_SOURCE_DIR");
  const fs::path sample = fs::path(src ? src : ".") / "samples" / "building" / "BUILD3";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample building in this tree";
  vectest::Job job("chain");
  fs::copy_file(sample, job.dir / "BUILD3", fs::copy_options::overwrite_existing);

  int n = 0, nodes = 0;
  Eigen::MatrixXd K;
  ASSERT_NO_FATAL_FAILURE(vectest::run_core_dense("BUILD3", n, nodes, K));
  std::vector<std::string> args = {"vecmodes", "BUILD3"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  {
    alib::RunScope run;
    ASSERT_LE(alib::module_main(2, argv.data(), kavel::ritz::ritz_driver), 1);
  }

  std::ifstream mas(job.dir / "BUILD3.MAS", std::ios::binary);
  mas.seekg(24);
  Eigen::VectorXd m(n);
  mas.read(reinterpret_cast<char*>(m.data()), 8L * n);
  const vectest::Condensed c = vectest::condense_massless(K, m);
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(c.K, c.m.asDiagonal().toDenseMatrix());
  const Eigen::VectorXd ref = ges.eigenvalues();

  std::ifstream sys(job.dir / "BUILD3.SYS", std::ios::binary);
  sys.seekg(700);
  int32_t p = 0;
  sys.read(reinterpret_cast<char*>(&p), 4);
  ASSERT_GT(p, 0);
  const vectest::Modes modes = vectest::read_vec(job.dir / "BUILD3.VEC", n, p);
  ASSERT_EQ(static_cast<int>(modes.lambda.size()), p);
  for (int j = 0; j < p; ++j) {
    EXPECT_NEAR(modes.lambda[j], ref[j], 1e-6 * ref[j]) << "mode " << j + 1;
    const Eigen::Map<const Eigen::VectorXd> x(modes.shape[j].data(), n);
    for (int k = 0; k <= j; ++k) {
      const Eigen::Map<const Eigen::VectorXd> y(modes.shape[k].data(), n);
      EXPECT_NEAR(x.dot(m.asDiagonal() * y), j == k ? 1.0 : 0.0, 1e-10);
    }
    const Eigen::VectorXd r = K * x - modes.lambda[j] * (m.asDiagonal() * x);
    EXPECT_LE(r.norm() / (modes.lambda[j] * (m.asDiagonal() * x).norm()), 1e-5) << "mode " << j + 1;
  }

  auto read_file = [&](const char* name) {
    std::ifstream in(job.dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string ids = read_file("BUILD3.ID"), xyzs = read_file("BUILD3.XYZ");
  ASSERT_GE(ids.size(), 24u + 28u * nodes);
  ASSERT_GE(xyzs.size(), 24u + 24u * nodes);
  std::vector<int32_t> ID(7 * nodes);
  std::vector<double> XYZ(3 * nodes);
  std::memcpy(ID.data(), ids.data() + 24, 28L * nodes);
  std::memcpy(XYZ.data(), xyzs.data() + 24, 24L * nodes);
  vectest::check_joint_tables(read_file("BUILD3.RIZ"),
                              "  JOINT        U(X)        U(Y)        U(Z)        R(X)        R(Y)        R(Z)",
                              modes.shape, ID, XYZ, nodes);
}
