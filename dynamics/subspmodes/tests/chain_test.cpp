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
  std::vector<std::string> args = {program, "BUILD3"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  {
    alib::RunScope run;
    EXPECT_LE(alib::module_main(2, argv.data(), driver), 1) << program;
  }
  std::ifstream sys(dir / "BUILD3.SYS", std::ios::binary);
  sys.seekg(700);
  int32_t count = 0;
  sys.read(reinterpret_cast<char*>(&count), 4);
  p = count;
  return vectest::read_vec(dir / "BUILD3.VEC", n, p).lambda;
}

}  // namespace

TEST(EigenModulesChain, SampleBuildingMatchesDenseSolutionAndVecmodes)
{
  const char* src = std::getenv("KAVEL_SOURCE_DIR");
  const fs::path sample = fs::path(src ? src : ".") / "samples" / "building" / "BUILD3";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample building in this tree";
  vectest::Job job("eigenchain");
  fs::copy_file(sample, job.dir / "BUILD3", fs::copy_options::overwrite_existing);

  int n = 0, nodes = 0;
  Eigen::MatrixXd K;
  ASSERT_NO_FATAL_FAILURE(vectest::run_core_dense("BUILD3", n, nodes, K));
  std::ifstream mas(job.dir / "BUILD3.MAS", std::ios::binary);
  mas.seekg(24);
  Eigen::VectorXd m(n);
  mas.read(reinterpret_cast<char*>(m.data()), 8L * n);
  const vectest::Condensed c = vectest::condense_massless(K, m);
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ges(c.K, c.m.asDiagonal().toDenseMatrix());
  const Eigen::VectorXd ref = ges.eigenvalues();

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
