// Solver files written by the symbolic preparation, read back by the checker and solved through
// the one-object static solver.
#include <gtest/gtest.h>

#include <analysislib/job_files.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "solver/static_solve.h"
#include "solver/tests/support.h"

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
      EXPECT_EQ(it == got.end() ? 0.0 : it->second, K.entry(i, j)) << i << "," << j;
    }
  // A re-created file is truncated: a long stale file of the same name loses its tail.
  const auto size = std::filesystem::file_size("FRAME1.KX");
  {
    std::FILE* f = std::fopen("FRAME1.KX", "ab");
    std::vector<char> junk(1 << 16, 7);
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
  }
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

// A factor that nothing keeps, too large for its memory: the blocks before the last reduction block go
// to the stiffness file and are read back by the solves, the last ones stay in memory alone. The
// solutions are those of the factor held whole in memory bit for bit, on one thread and several; a
// product with the stiffness between solves passes by the blocks held alone; and the stiffness file
// ends with its stiffness blocks only, byte for byte as it was written.
TEST(StaticSolver, FactorNotKeptRunsOutOfCoreWithItsLastBlocksInMemory) {
  TempDir tmp;
  alib::RunScope scope;
  const Model m = grid(6, 5, 4, 3, 5);
  sym::SymbolicOptions opt;
  opt.block_reals = 1200;
  const auto d = sym::prepare(m.graph, opt);
  ASSERT_GE(d.w48, 6);
  ASSERT_LE(d.w48, 30);  // whole in memory without a limit
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.3);
  write_job(d, K);
  auto bytes_of = [](const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string stiffness = bytes_of("FRAME1.KX");
  const auto A = dense(d, K);
  const int n = d.neq, nrhs = 3;
  std::vector<double> b(size_t(n) * nrhs);
  std::mt19937 rng(5);
  for (auto& x : b) x = std::uniform_real_distribution<double>(-1, 1)(rng);
  std::vector<double> whole;
  struct Case {
    int64_t slots;  // buffer slots of the memory limit (0: no limit)
    int threads;
  };
  for (const Case c : {Case{0, 1}, Case{3, 1}, Case{2, 3}, Case{4, 2}}) {
    kavel::solver::StaticOptions o;
    o.factor_on_file = false;
    o.memory_reals = c.slots * d.w46;
    kavel::solver::StaticSolver s(o);
    const_cast<SparseState&>(s.state()).threads = c.threads;
    testing::internal::CaptureStdout();
    s.factor();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(s.zero_pivots(), 0);
    if (c.slots == 0)
      EXPECT_EQ(s.state().memory_from, 1);
    else
      EXPECT_GT(s.state().memory_from, 1) << "out of core with " << c.slots << " slots";
    auto x = b;
    s.solve(x.data(), nrhs);
    // K·x against b through the stored stiffness blocks, then the same solve again.
    std::vector<double> kx(x.size(), 0.0);
    s.multiply(x.data(), kx.data(), nrhs);
    auto again = b;
    s.solve(again.data(), nrhs);
    EXPECT_TRUE(again == x) << c.slots << " slots";
    for (int col = 0; col < nrhs; ++col) {
      double r2 = 0, r2k = 0, b2 = 0;
      for (int i = 0; i < n; ++i) {
        const size_t at = size_t(col) * n + i;
        double v = -b[at];
        for (int j = 0; j < n; ++j) v += A[size_t(j) * n + i] * x[size_t(col) * n + j];
        r2 += v * v;
        r2k += (kx[at] - b[at]) * (kx[at] - b[at]);
        b2 += b[at] * b[at];
      }
      EXPECT_LE(std::sqrt(r2 / b2), 1e-10) << c.slots << " slots, column " << col;
      EXPECT_LE(std::sqrt(r2k / b2), 1e-10) << c.slots << " slots, column " << col;
    }
    if (whole.empty())
      whole = x;
    else
      EXPECT_TRUE(x == whole) << c.slots << " slots, " << c.threads << " threads";
    s.close();
    EXPECT_TRUE(bytes_of("FRAME1.KX") == stiffness) << c.slots << " slots";
  }
}

// Factored records written into file space extended beforehand on a helper thread: the job's files
// end up as the one-object solver leaves them, in core and out of core.
TEST(StaticSolver, FactoredRecordsInReadiedFileSpaceAreTheSame) {
  TempDir tmp;
  alib::RunScope scope;
  const Model m = grid(5, 4, 3, 3, 4);
  sym::SymbolicOptions opt;
  opt.block_reals = 500;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.2);
  auto bytes_of = [](const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  for (const int C : {30, 2}) {
    write_job(d, K);
    {
      kavel::solver::StaticOptions o;
      o.memory_reals = C < 30 ? int64_t(C + 1) * d.w46 : 0;
      kavel::solver::StaticSolver s(o);
      testing::internal::CaptureStdout();
      s.factor();
      testing::internal::GetCapturedStdout();
    }
    const std::string want = bytes_of("FRAME1.KX");
    write_job(d, K);
    SparseState st;
    kavel::solver::sizes_from_job_record(st);
    SparseArrays arrays(st);
    kavel::solver::symbolic_io(st);
    kavel::solver::build_permutation(st);
    alib::open_direct_file(st.pattern_unit, "NZP", 2, 0, 0, st.w44, 0, 0);
    alib::open_direct_file(st.stiffness_unit, "KX", 2, 0, 0, st.w45, st.w46, 0);
    st.block_unit = st.stiffness_unit;
    st.block_offset = st.w47;
    st.blocks_in_core = st.slots = std::min(C, d.w48);
    st.reserve_bytes = 0;
    st.threads = 2;
    std::vector<int32_t> ints(2 * size_t(st.blocks_in_core + 1) * st.w45);
    std::vector<double> reals(size_t(st.blocks_in_core + 1) * st.w46);
    testing::internal::CaptureStdout();
    kavel::solver::sparse_factor(st, ints.data(), reals.data(), nullptr, 0.0);
    testing::internal::GetCapturedStdout();
    alib::close_unit(st.pattern_unit);
    alib::close_unit(st.stiffness_unit);
    EXPECT_TRUE(bytes_of("FRAME1.KX") == want) << C << " blocks in core";
  }
}

}  // namespace
