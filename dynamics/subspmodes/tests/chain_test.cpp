// The sample building through the analysis core, then krylmodes and subspmodes in turn on the same job:
// the modes against a dense solution of the matrices the core stored (massless rotations condensed
// out), mass-orthonormal shapes, and the same eigenvalues as vecmodes. Then subspmodes at the default
// tolerance, with and without shifting.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <analysislib/analysislib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "testing/core_chain.h"
#include "testing/job_fixture.h"
#include "krylmodes/lanczos.h"
#include "vecmodes/ritz.h"
#include "subspmodes/subspace.h"

namespace fs = std::filesystem;

namespace {

// The data file with its eigen segment (header and first line) replaced by the given segment and line.
void replace_segment(const fs::path& file, const std::string& segment, const std::string& line) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  in.close();
  const std::string text =
      std::regex_replace(s.str(), std::regex("(RITZ|LANCZOS|EIGEN)\\r?\\n[^\\r\\n]*"), segment + "\r\n" + line);
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<double> run_on_record(const char* program, const std::function<void()>& driver, const fs::path& dir, int n,
                                  int& p) {
  EXPECT_LE(vectest::run_module_on_building(program, driver), 1) << program;
  p = vectest::building_modes_on_record(dir);
  return vectest::read_vec(dir / "BUILD3.VEC", n, p).lambda;
}

// The error norms of the final eigenvalue table of a print file, in mode order.
std::vector<double> final_error_norms(const fs::path& print_file) {
  std::ifstream in(print_file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<double> err;
  const size_t at = text.find("EIGEN#  EIGENVALUE", text.find("F I N A L   R E S U L T"));
  if (at == std::string::npos) return err;
  std::istringstream rows(text.substr(text.find('\n', at) + 1));
  std::string line;
  std::getline(rows, line);  // the blank line under the heading
  while (std::getline(rows, line)) {
    std::istringstream row(line);
    int mode = 0;
    double lambda = 0, f = 0, T = 0, e = 0;
    if (!(row >> mode >> lambda >> f >> T >> e)) break;
    err.push_back(e);
  }
  return err;
}

}  // namespace

TEST(EigenModulesChain, SampleBuildingMatchesDenseSolutionAndVecmodes) {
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

// At the default tolerance C = 1E-6 the sample building's twelve modes come from a subspace of five
// vectors (the size follows the mean column height of the factor, not the number of modes) and, without
// shifting, from one factorization. Modes 10 to 12 are a close group (eigenvalues within 3 %) at the top
// of that small subspace; they converge slowly, so they change by less than C per iteration while
// still a few times C from their values, and their error norms end just above sqrt(C): the run names
// them in EIGEN-16 (status 1, a warning), though their periods agree with krylmodes' to a few parts in
// a million. With STURM=1 the iteration shifts up behind the accepted modes, the group converges
// quickly, and the same C gives every mode within the bound.
TEST(EigenModulesChain, SampleBuildingAtTheDefaultTolerance) {
  vectest::Job job("eigendefault");
  if (!vectest::copy_sample_building(job.dir)) GTEST_SKIP() << "no sample building in this tree";
  vectest::BuildingReference reference;
  ASSERT_NO_FATAL_FAILURE(vectest::building_through_core(job.dir, reference));
  const int n = reference.n;
  const Eigen::VectorXd& ref = reference.lambda;

  replace_segment(job.dir / "BUILD3", "LANCZOS", "V=24 P=12 ERROR=0.000001 ITE=1");
  ASSERT_EQ(vectest::run_module_on_building("krylmodes", kavel::lanczos::lanczos_driver), 0);
  const std::vector<double> lanczos = vectest::read_vec(job.dir / "BUILD3.VEC", n, 12).lambda;

  struct Case {
    const char* line;
    int status;
    double accuracy;  // relative distance of the eigenvalues from the dense solution
  } cases[] = {{"V=12 C=1.0E-6", 1, 2e-5}, {"V=12 C=1.0E-6 STURM=1", 0, 1e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    replace_segment(job.dir / "BUILD3", "EIGEN", c.line);
    EXPECT_EQ(vectest::run_module_on_building("subspmodes", kavel::subspace::subspace_driver), c.status);
    ASSERT_EQ(vectest::building_modes_on_record(job.dir), 12);
    const std::vector<double> subspace = vectest::read_vec(job.dir / "BUILD3.VEC", n, 12).lambda;
    const std::vector<double> err = final_error_norms(job.dir / "BUILD3.EIG");
    ASSERT_EQ(err.size(), 12u);
    for (int j = 0; j < 12; ++j) {
      EXPECT_NEAR(subspace[j], ref[j], c.accuracy * ref[j]) << "mode " << j + 1;
      // The periods against krylmodes': T = 2 pi / sqrt(lambda).
      const double Ts = 2 * M_PI / std::sqrt(subspace[j]), Tk = 2 * M_PI / std::sqrt(lanczos[j]);
      EXPECT_NEAR(Ts, Tk, c.accuracy * Tk) << "period of mode " << j + 1;
      const bool named = c.status == 1 && j >= 9;  // modes 10, 11 and 12
      if (named)
        EXPECT_GT(err[j], 1e-3) << "mode " << j + 1;
      else
        EXPECT_LE(err[j], 1e-3) << "mode " << j + 1;
    }
  }
}

// The sample building as an earlier project wrote it, without rigid floors (the data file Vek exported):
// its only masses are the nodes' 8 t in Z (its members' density is 0 here, so they add none), so 27 of
// its 162 freedoms carry mass, and the modes are
// vertical column modes in three groups of nine nearly equal values. Chains of single vectors there lose
// almost all of their mass norm at every step, and the rounding this leaves on the freedoms without mass
// used to grow without bound: vecmodes took a candidate of -2.6e10 from it as its shift and stopped with
// EIGEN-11, and krylmodes gave shapes with error norms up to 7.6e13. Every module must now give the dense
// modes, each line a status 0 run: eigenvalues against the dense solution of the stored matrices and
// periods against subspmodes', shapes mass-orthonormal and with small residuals in the full stiffness
// (the rows of the freedoms without mass included).
TEST(EigenModulesChain, FloorlessBuildingGivesTheDenseModes) {
  vectest::Job job("floorless");
  ASSERT_TRUE(
      vectest::copy_source_file("dynamics/testing/data/floorless/BUILD3", job.dir / "BUILD3", KAVEL_TEST_SOURCE_DIR));
  vectest::BuildingReference reference;
  ASSERT_NO_FATAL_FAILURE(vectest::building_through_core(job.dir, reference));
  const int n = reference.n;
  const Eigen::MatrixXd& K = reference.K;
  const Eigen::VectorXd& m = reference.m;
  const Eigen::VectorXd& ref = reference.lambda;
  ASSERT_EQ(ref.size(), 27);

  struct Case {
    const char* program;
    std::function<void()> driver;
    const char* segment;
    const char* line;
    int modes;
    double orth;  // off-diagonal mass products
  } cases[] = {
      // subspmodes first: the periods of the others are checked against its. Its shapes within a group
      // of nearly equal values are mass-orthogonal to about 1e-6 only.
      {"subspmodes", kavel::subspace::subspace_driver, "EIGEN", "V=12 C=1.0E-12 STURM=1", 12, 1e-5},
      {"vecmodes", kavel::ritz::ritz_driver, "RITZ", "V=24 P=12 ERROR=0.00001 ITE=1 STURM=1", 12, 1e-7},  // Vek's
      {"vecmodes", kavel::ritz::ritz_driver, "RITZ", "V=24 B=1 P=12 ERROR=0.00001 ITE=1 STURM=1", 12, 1e-7},
      {"vecmodes", kavel::ritz::ritz_driver, "RITZ", "V=27 B=1 P=27 ERROR=0.00001", 27, 1e-7},  // one pass, all
      {"krylmodes", kavel::lanczos::lanczos_driver, "LANCZOS", "V=24 P=12 ERROR=0.00001 ITE=1 STURM=1", 12, 1e-7},
      {"krylmodes", kavel::lanczos::lanczos_driver, "LANCZOS", "V=27 B=1 P=27 ERROR=0.00001", 27, 1e-7},
  };
  std::vector<double> subspace;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.line);
    replace_segment(job.dir / "BUILD3", c.segment, c.line);
    ASSERT_EQ(vectest::run_module_on_building(c.program, c.driver), 0);
    ASSERT_EQ(vectest::building_modes_on_record(job.dir), c.modes);
    const vectest::Modes modes = vectest::read_vec(job.dir / "BUILD3.VEC", n, c.modes);
    if (subspace.empty()) subspace = modes.lambda;
    for (int j = 0; j < c.modes; ++j) {
      const double lambda = modes.lambda[j];
      EXPECT_NEAR(lambda, ref[j], 1e-9 * ref[j]) << "mode " << j + 1;
      if (j < static_cast<int>(subspace.size())) {
        const double T = 2 * M_PI / std::sqrt(lambda), Ts = 2 * M_PI / std::sqrt(subspace[j]);
        EXPECT_NEAR(T, Ts, 1e-9 * Ts) << "period of mode " << j + 1;
      }
      const Eigen::Map<const Eigen::VectorXd> x(modes.shape[j].data(), n);
      for (int k = 0; k <= j; ++k) {
        const Eigen::Map<const Eigen::VectorXd> y(modes.shape[k].data(), n);
        EXPECT_NEAR(x.dot(m.asDiagonal() * y), j == k ? 1.0 : 0.0, j == k ? 1e-10 : c.orth) << j + 1 << " " << k + 1;
      }
      const Eigen::VectorXd Mx = m.asDiagonal() * x;
      EXPECT_LE((K * x - lambda * Mx).norm() / (lambda * Mx.norm()), 1e-5) << "mode " << j + 1;
    }
  }
}
