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

#include "testing/core_chain.h"
#include "testing/job_fixture.h"
#include "vecmodes/ritz.h"

namespace fs = std::filesystem;

TEST(VecmodesChain, SampleBuildingMatchesDenseSolution) {
  vectest::Job job("chain");
  if (!vectest::copy_sample_building(job.dir)) GTEST_SKIP() << "no sample building in this tree";

  vectest::BuildingReference reference;
  // A fatal assertion inside a helper ends only that helper; the wrapper stops the test too,
  // before it uses a half-filled reference.
  ASSERT_NO_FATAL_FAILURE(vectest::building_through_core(job.dir, reference));
  // Status 1, a run that ended with warnings, is accepted; 2, a stop with a coded message, is not.
  ASSERT_LE(vectest::run_module_on_building("vecmodes", kavel::ritz::ritz_driver), 1);
  const int n = reference.n, nodes = reference.nodes;
  const Eigen::MatrixXd& K = reference.K;
  const Eigen::VectorXd& m = reference.m;
  const Eigen::VectorXd& ref = reference.lambda;

  const int32_t p = vectest::building_modes_on_record(job.dir);
  // With p = 0 the loops below would check nothing.
  ASSERT_GT(p, 0);
  const vectest::Modes modes = vectest::read_vec(job.dir / "BUILD3.VEC", n, p);
  ASSERT_EQ(static_cast<int>(modes.lambda.size()), p);
  for (int j = 0; j < p; ++j) {
    EXPECT_NEAR(modes.lambda[j], ref[j], 1e-6 * ref[j]) << "mode " << j + 1;
    const Eigen::Map<const Eigen::VectorXd> x(modes.shape[j].data(), n);
    // Running k up to j covers each pair once, with unit modal mass expected at k = j and zero
    // elsewhere.
    for (int k = 0; k <= j; ++k) {
      const Eigen::Map<const Eigen::VectorXd> y(modes.shape[k].data(), n);
      EXPECT_NEAR(x.dot(m.asDiagonal() * y), j == k ? 1.0 : 0.0, 1e-10);
    }
    // The residual is scaled by the inertia term, so one bound serves low and high modes. It can
    // be looser than the eigenvalue bound because, for a symmetric problem, an eigenvalue's error
    // goes with the square of its vector's error.
    const Eigen::VectorXd r = K * x - modes.lambda[j] * (m.asDiagonal() * x);
    EXPECT_LE(r.norm() / (modes.lambda[j] * (m.asDiagonal() * x).norm()), 1e-5) << "mode " << j + 1;
  }

  auto read_file = [&](const char* name) {
    // Binary mode keeps line ends and the bytes of numeric records unchanged.
    std::ifstream in(job.dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string ids = read_file("BUILD3.ID"), xyzs = read_file("BUILD3.XYZ");
  std::vector<int32_t> ID;
  std::vector<double> XYZ;
  ASSERT_NO_FATAL_FAILURE(vectest::node_arrays(ids, xyzs, nodes, ID, XYZ));
  vectest::check_joint_tables(read_file("BUILD3.RIZ"),
                              "  JOINT        U(X)        U(Y)        U(Z)        R(X)        R(Y)        R(Z)",
                              modes.shape, ID, XYZ, nodes);
}
