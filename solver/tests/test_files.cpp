// Solver files written by the symbolic preparation, read back by the checker and solved through
// the one-object static solver.
#include <gtest/gtest.h>

#include <analysislib/run_context.h>
#include <analysislib/system_record.h>

#include <filesystem>
#include <map>

#include "static_solve.h"
#include "support.h"

namespace {

using namespace kt;

struct TempDir {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  TempDir() {
    dir = std::filesystem::temp_directory_path() / ("kavel_solver_" + std::to_string(::getpid()) + "_" +
                                                    testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void write_job(const sym::SymbolicData& d, const sym::StiffnessValues& K) {
  alib::set_job_name("FRAME1");
  alib::job_record().int5 = d.neq;
  alib::job_record().int6 = d.neq;
  sym::store_control_words(d);
  sym::write_solver_files(d, K, nullptr);
}

TEST(SolverFiles, CheckerReadsBackEveryInvariantAndTheMatrix) {
  TempDir tmp;
  alib::RunScope scope;
  const Model m = grid(4, 3, 3, 0, 21);
  sym::SymbolicOptions opt;
  opt.block_reals = 300;
  opt.block_entries = 30;
  opt.pattern_ints = 20;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.5);
  write_job(d, K);
  const auto chk = sym::check_solver_files();
  ASSERT_TRUE(chk.ok) << (chk.problems.empty() ? "" : chk.problems[0]);
  std::map<std::pair<int, int>, double> got;
  for (const auto& e : chk.entries) got[{e.row, e.col}] += e.value;
  for (int i = 1; i <= d.neq; ++i)
    for (int j = 1; j <= i; ++j) {
      auto it = got.find({i, j});
      EXPECT_EQ(it == got.end() ? 0.0 : it->second, K.get(i, j)) << i << "," << j;
    }
  // A re-created file is truncated: a long stale file of the same name loses its tail.
  const auto size = std::filesystem::file_size("FRAME1.KX");
  { std::FILE* f = std::fopen("FRAME1.KX", "ab"); std::vector<char> junk(1 << 16, 7); std::fwrite(junk.data(), 1, junk.size(), f); std::fclose(f); }
  sym::write_solver_files(d, K, nullptr);
  EXPECT_EQ(std::filesystem::file_size("FRAME1.KX"), size);
}

TEST(StaticSolver, SolvesLoadCasesFromTheJobFilesInAndOutOfCore) {
  TempDir tmp;
  alib::RunScope scope;
  const Model m = grid(5, 4, 3, 3, 4);
  sym::SymbolicOptions opt;
  opt.block_reals = 500;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.2);
  write_job(d, K);
  const auto A = dense(d, K);
  const int n = d.neq, nrhs = 7;
  std::vector<double> b(size_t(n) * nrhs);
  std::mt19937 rng(2);
  for (auto& x : b) x = std::uniform_real_distribution<double>(-1, 1)(rng);
  std::vector<double> first;
  for (int64_t mem : {int64_t(0), int64_t(3) * d.w46}) {
    kavel::solver::StaticOptions o;
    o.memory_reals = mem;
    kavel::solver::StaticSolver s(o);
    testing::internal::CaptureStdout();
    s.factor();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.zero_pivots(), 0);
    auto x = b;
    s.solve(x.data(), nrhs);
    for (int c = 0; c < nrhs; ++c) {
      double r2 = 0, b2 = 0;
      for (int i = 0; i < n; ++i) {
        double v = -b[size_t(c) * n + i];
        for (int j = 0; j < n; ++j) v += A[size_t(j) * n + i] * x[size_t(c) * n + j];
        r2 += v * v;
        b2 += b[size_t(c) * n + i] * b[size_t(c) * n + i];
      }
      EXPECT_LE(std::sqrt(r2 / b2), 1e-10) << "memory " << mem << " column " << c;
    }
    if (first.empty()) {
      first = x;
    } else {
      for (size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(x[k], first[k], 1e-12 * (1 + std::fabs(first[k])));
    }
  }
}

}  // namespace
