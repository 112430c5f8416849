// The sample building through the analysis core, then krylmodes and subspmodes in turn on the same job:
// the modes against a dense solution of the matrices the core stored (massless rotations condensed
// out), mass-orthonormal shapes, and the same eigenvalues as vecmodes.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core_chain.h"
#include "job_fixture.h"
#include "lanczos.h"
#include "ritz.h"
#include "subspace.h"

namespace fs = std::filesystem;

namespace {

// The data file with its eigen segment (header and first line) replaced by the given segment and line.
void replace_segment(const fs::path& file, const std::string& segment, const std::string& line)
{
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  in.close();
  const std::string text = std::regex_replace(s.str(), std::regex("(RITZ|LANCZOS)\\r?\\n[^\\r\\n]*"), segment + "\r\n" + line);
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<double> run_on_record(const char* program, const std::function<void()>& driver, const fs::path& dir, int n,
                                  int& p)
{
  EXPECT_LE(vectest::run_module_on_building(program, driver), 1) << program;
  p = vectest::building_modes_on_record(dir);
  return vectest::read_vec(dir / "BUILD3.VEC", n, p).lambda;
}

}  // namespace

TEST(EigenModulesChain, SampleBuildingMatchesDenseSolutionAndVecmodes)
{
  vectest::Job job("eigenchain");
  if (!vectest::copy_sample_building(job.dir)) GTEST_SKIP() << "no sample building in this tree";

  vectest::BuildingReference reference;
  ASSERT_NO_FATAL_FAILURE(vectest::building_through_core(job.dir, reference));
  const int n = reference.n;
  const Eigen::VectorXd& m = reference.m;
  const Eigen::VectorXd& ref = reference.lambda;

  // Each module's modes are mass-orthonormal in the full mass.
  auto check_norms = [&](const char* program, int p) {
    const vectest::Modes modes = vectest::read_vec(job.dir / "BUILD3.VEC", n, p);
    for (int a = 0; a < p; ++a) {
      const Eigen::Map<const Eigen::VectorXd> x(modes.shape[a].data(), n);
      for (int b = 0; b <= a; ++b) {
        const Eigen::Map<const Eigen::VectorXd> y(modes.shape[b].data(), n);
        EXPECT_NEAR(x.dot(m.asDiagonal() * y), a == b ? 1.0 : 0.0, a == b ? 1e-10 : 1e-7) << program << " " << a << b;
      }
    }
  };
  int pv = 0, pk = 0, ps = 0;
  const std::vector<double> ritz = run_on_record("vecmodes", kavel::ritz::ritz_driver, job.dir, n, pv);
  replace_segment(job.dir / "BUILD3", "LANCZOS", "V=36 P=12 B=6 ERROR=0.00001 ITE=1 STURM=1");
  const std::vector<double> lanczos = run_on_record("krylmodes", kavel::lanczos::lanczos_driver, job.dir, n, pk);
  check_norms("krylmodes", pk);
  replace_segment(job.dir / "BUILD3", "EIGEN", "V=12 C=1.0E-12 STURM=1");
  const std::vector<double> subspace = run_on_record("subspmodes", kavel::subspace::subspace_driver, job.dir, n, ps);
  check_norms("subspmodes", ps);
  ASSERT_EQ(pk, 12);
  ASSERT_EQ(ps, 12);
  ASSERT_GE(pv, 12);
  for (int j = 0; j < 12; ++j) {
    EXPECT_NEAR(lanczos[j], ref[j], 1e-9 * ref[j]) << "krylmodes mode " << j + 1;
    EXPECT_NEAR(subspace[j], ref[j], 1e-9 * ref[j]) << "subspmodes mode " << j + 1;
    EXPECT_NEAR(lanczos[j], ritz[j], 1e-7 * ref[j]) << "krylmodes against vecmodes, mode " << j + 1;
    EXPECT_NEAR(subspace[j], ritz[j], 1e-7 * ref[j]) << "subspmodes against vecmodes, mode " << j + 1;
  }
  EXPECT_TRUE(fs::exists(job.dir / "BUILD3.LAN"));
  EXPECT_TRUE(fs::exists(job.dir / "BUILD3.EIG"));
}
