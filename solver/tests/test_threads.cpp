// Threads of the factorization and the solve: every thread count gives the factor, the pivots, the
// report lines and the solutions of one thread, byte for byte, in core and out of core.
#include <gtest/gtest.h>

#include <analysislib/run_context.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "solver/tests/support.h"

namespace {

using namespace kt;

struct Lines : kavel::solver::SolverReports {
  std::string text;
  void screen(const std::string& l) override { text += "6 " + l + "\n"; }
  void print(const std::string& l) override { text += "10 " + l + "\n"; }
  void record(const std::string& l) override { text += "11 " + l + "\n"; }
  void error(const char* code, int level, const char*, const char*) override {
    text += std::string("error ") + code + " " + std::to_string(level) + "\n";
  }
};

// Everything a factorization leaves behind that a later step reads.
struct Outcome {
  std::vector<unsigned char> blocks;  // the factored records, back to back
  std::vector<double> dia, x, x7;     // solutions of 3 columns, and of 7 forward and back apart
  int zero_count = 0;
  std::vector<int32_t> zero_list;
  std::string lines;
  int parallel_blocks = 0, shared_targets = 0, chained_targets = 0, split_ranges = 0, outer_passes = 0;
  int64_t coefficient_makings = 0, coefficient_columns = 0;
  int solve_blocks = 0;  // blocks the solves took on several threads
  kavel::solver::SparseState::ThreadSeconds thread_seconds;
  double factor_seconds = 0;
};

// Settings of a factorization beside its thread count and pivot mode.
struct Knobs {
  int share_rows = 512;
  int chain_targets = 16, chain_rows = 256;
  int chain_rows_min = 64;
  int64_t chain_cache_bytes = 0;
  int chain_split_rows = 32, chain_split_work = 200000;
  int64_t chain_share_bytes = 0;
  int64_t batch_cache_bytes = 0;
  int64_t piece_reals = int64_t(1) << 15;
  double zero_threshold = 8.0;
  int64_t solve_work = 0;   // every block with groups enough solved on the threads
  int split_columns = 0;    // solves of this many columns or more dealt to the threads by columns (0: none)
  bool solve_apart = true;  // also solve 7 columns with forward reduction and back substitution apart
};

Outcome run_with(const sym::SymbolicData& d, const sym::StiffnessValues& K, int C, int threads, int mode,
                 const Knobs& knobs) {
  Loaded run(d, K, C, C);
  Lines lines;
  run.st.reports = &lines;
  run.st.threads = threads;
  run.st.pivot_mode = mode;
  run.st.share_rows = knobs.share_rows;
  if (knobs.share_rows < 8) run.st.share_work = 0;  // small windows: share every target that has rows for them
  run.st.chain_targets = knobs.chain_targets;
  run.st.chain_rows = knobs.chain_rows;
  run.st.chain_rows_min = knobs.chain_rows_min;
  run.st.chain_cache_bytes = knobs.chain_cache_bytes;
  run.st.chain_split_rows = knobs.chain_split_rows;
  run.st.chain_split_work = knobs.chain_split_work;
  run.st.chain_share_bytes = knobs.chain_share_bytes;
  run.st.batch_cache_bytes = knobs.batch_cache_bytes;
  run.st.piece_reals = knobs.piece_reals;
  run.st.zero_threshold = knobs.zero_threshold;
  run.st.solve_parallel_work = knobs.solve_work;
  run.st.solve_split_columns = knobs.split_columns;
  run.factor();
  Outcome o;
  const size_t bytes = 4 * size_t(d.w45) + 8 * size_t(d.w46);
  o.blocks.resize(bytes * d.w48);
  for (int i = 1; i <= d.w48; ++i)
    EXPECT_TRUE(run.io.read(2, d.w47 + i, o.blocks.data() + bytes * (i - 1), int64_t(bytes)));
  o.dia.assign(run.st.DIA, run.st.DIA + d.neq);
  o.zero_count = run.st.zero_count;
  o.zero_list.assign(run.st.zero_list, run.st.zero_list + 6);
  o.lines = lines.text;
  o.parallel_blocks = run.st.parallel_blocks;
  o.shared_targets = run.st.shared_targets;
  o.chained_targets = run.st.chained_targets;
  o.split_ranges = run.st.split_ranges;
  o.outer_passes = run.st.outer_passes;
  o.coefficient_makings = run.st.coefficient_makings;
  o.coefficient_columns = run.st.coefficient_columns;
  o.thread_seconds = run.st.thread_seconds;
  o.factor_seconds = run.st.phase_seconds.factor;
  std::vector<double> b(size_t(d.neq) * 3);
  for (size_t k = 0; k < b.size(); ++k) b[k] = std::sin(0.37 * double(k) + 1.0);
  o.x = run.solve(b, 3);
  o.solve_blocks = run.st.parallel_solve_blocks;
  if (!knobs.solve_apart) return o;
  std::vector<double> b7(size_t(d.neq) * 7);
  for (size_t k = 0; k < b7.size(); ++k) b7[k] = std::cos(0.53 * double(k) + 0.2);
  o.x7 = run.solve(b7, 7, 2);
  o.solve_blocks += run.st.parallel_solve_blocks;
  if (run.st.w43 == run.st.ns) {
    // Back substitution alone on the scaled forward result.
    for (int c = 0; c < 7; ++c)
      for (int e = 0; e < d.neq; ++e) o.x7[size_t(c) * d.neq + e] *= run.st.DIA[run.st.INVPN[e] - 1];
    o.x7 = run.solve(o.x7, 7, 3);
    o.solve_blocks += run.st.parallel_solve_blocks;
  }
  return o;
}

Outcome run_with(const sym::SymbolicData& d, const sym::StiffnessValues& K, int C, int threads, int mode,
                 int share_rows) {
  Knobs knobs;
  knobs.share_rows = share_rows;
  if (share_rows < 8) knobs.piece_reals = 1;  // the assembly and the move into the slots in pieces too
  return run_with(d, K, C, threads, mode, knobs);
}

// Everything the factorization leaves behind is the same in `many` as in `one`.
void expect_same(const Outcome& many, const Outcome& one, const std::string& what) {
  EXPECT_TRUE(many.blocks == one.blocks) << what;
  EXPECT_EQ(std::memcmp(many.dia.data(), one.dia.data(), 8 * one.dia.size()), 0) << what;
  EXPECT_EQ(std::memcmp(many.x.data(), one.x.data(), 8 * one.x.size()), 0) << what;
  if (!many.x7.empty() && !one.x7.empty()) {
    EXPECT_EQ(std::memcmp(many.x7.data(), one.x7.data(), 8 * one.x7.size()), 0) << what;
  }
  EXPECT_EQ(many.zero_count, one.zero_count) << what;
  EXPECT_EQ(many.zero_list, one.zero_list) << what;
  EXPECT_EQ(many.lines, one.lines) << what;
}

// Adds `isolated` nodes of one equation that nothing couples: each gives an exact zero pivot.
Model with_isolated(Model m, int isolated) {
  for (int k = 0; k < isolated; ++k) m.graph.width.push_back(1);
  return m;
}

TEST(SparseThreads, EveryThreadCountGivesTheSerialFactorBitForBit) {
  alib::RunScope scope;
  struct Case {
    const char* what;
    Model model;
    int64_t block_reals;  // 0: the default layout
    int C;                // blocks in core
    int limit_below_ns;   // elimination limit NS − this (0: all)
    int isolated;         // uncoupled single equations (zero pivots)
    int mode;             // pivot mode
    bool parallel;        // some reduction block must run on several threads
  };
  const Case cases[] = {
      {"random widths, in core", grid(7, 6, 5, 0, 4), 0, 30, 0, 0, 0, true},
      {"random widths, out of core", grid(7, 6, 5, 0, 4), 900, 2, 0, 0, 0, true},
      {"brick of 3 equations per node, one block in core", grid(6, 6, 6, 3, 2), 2000, 1, 0, 0, 0, true},
      {"shell of 6 equations per node", grid(9, 8, 1, 6, 5), 0, 30, 0, 0, 0, true},
      {"elimination limit", grid(6, 5, 4, 0, 12), 600, 3, 7, 0, 0, true},
      {"five zero pivots, mode 0", with_isolated(grid(6, 5, 4, 0, 8), 5), 0, 30, 0, 5, 0, true},
      {"eight zero pivots, mode 0 stops", with_isolated(grid(6, 5, 4, 0, 8), 8), 0, 30, 0, 8, 0, false},
      {"zero pivot, mode 1 stops", with_isolated(grid(6, 5, 4, 0, 8), 2), 700, 2, 0, 2, 1, false},
      {"unstable pivots reported, mode 2", with_isolated(grid(6, 5, 4, 0, 8), 3), 700, 2, 0, 3, 2, true},
  };
  int shared = 0, solved = 0, split = 0;
  for (const auto& c : cases) {
    sym::SymbolicOptions opt;
    opt.block_reals = c.block_reals;
    if (c.limit_below_ns > 0) opt.elimination_limit = sym::prepare(c.model.graph, opt).ns - c.limit_below_ns;
    const auto d = sym::prepare(c.model.graph, opt);
    sym::StiffnessValues K(d);
    fill(c.model, d, K, 0.5);
    const int first_isolated = int(c.model.graph.width.size()) - c.isolated;
    for (int k = 0; k < c.isolated; ++k) {
      const int e = d.first_eq[first_isolated + k] + 1;
      K.add(e, e, -K.entry(e, e));
    }
    const Outcome one = run_with(d, K, c.C, 1, c.mode, 512);
    EXPECT_EQ(one.parallel_blocks, 0) << c.what;
    if (c.isolated > 0) {
      EXPECT_EQ(one.zero_count, c.mode == 1 ? 1 : std::min(c.isolated, 7)) << c.what;  // mode 0 stops at the seventh
    }
    // Windows of 2 and 5 rows (and no least work) share nearly every target out among idle threads,
    // with its preparation in parts, and the steps around the factorization in the smallest pieces;
    // 512 is the default.
    for (const auto& [threads, share_rows] : {std::pair{2, 512}, {8, 512}, {8, 2}, {4, 5}}) {
      const Outcome many = run_with(d, K, c.C, threads, c.mode, share_rows);
      const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads, windows of " +
                               std::to_string(share_rows) + " rows";
      if (share_rows < 8 && c.parallel) shared += many.shared_targets;
      solved += many.solve_blocks;
      EXPECT_EQ(many.parallel_blocks > 0, c.parallel) << what << ", " << d.w48 << " blocks";
      expect_same(many, one, what);
    }
    // The columns of the solves dealt to the threads (3 and 7 columns on 3 and 8 threads: shares of
    // one to three columns), in core and out of core.
    for (const int threads : {3, 8}) {
      Knobs apart;
      apart.split_columns = 2;
      const Outcome many = run_with(d, K, c.C, threads, c.mode, apart);
      split += many.solve_blocks;
      expect_same(many, one, std::string(c.what) + ", " + std::to_string(threads) + " threads, columns apart");
    }
    // One thread with the rows of its batches of chain targets cut into the smallest windows.
    Knobs small;
    small.batch_cache_bytes = 1;
    expect_same(run_with(d, K, c.C, 1, c.mode, small), one,
                std::string(c.what) + ", 1 thread, batch windows of 8 rows");
  }
  EXPECT_GT(shared, 0);  // the windows of shared targets were taken
  EXPECT_GT(solved, 0);  // solves of blocks on several threads
  EXPECT_GT(split, 0);   // solves with their columns apart
}

// Repeated solves of one state time each way of the solve and take the fastest (a crowded machine
// makes the threads slower): the first solve of a column count goes on one thread and only warms the
// caches, the next ones time the columns apart, the tree solve and one thread, and every one of them
// gives the same bits.
TEST(SparseThreads, RepeatedSolvesTryBothWaysWithTheSameBits) {
  alib::RunScope scope;
  const Model m = grid(7, 6, 5, 0, 4);
  const auto d = sym::prepare(m.graph, sym::SymbolicOptions{});
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.5);
  Loaded run(d, K, 30, 30);
  run.st.threads = 3;
  run.st.solve_parallel_work = 1;  // every block has work enough; the timing chooses
  run.factor();
  std::vector<double> b(size_t(d.neq) * 2);
  for (size_t k = 0; k < b.size(); ++k) b[k] = std::sin(0.29 * double(k));
  std::vector<int> blocks;
  const std::vector<double> want = run.solve(b, 2);
  blocks.push_back(run.st.parallel_solve_blocks);
  for (int k = 0; k < 40; ++k) {
    const std::vector<double> x = run.solve(b, 2);
    blocks.push_back(run.st.parallel_solve_blocks);
    ASSERT_EQ(std::memcmp(x.data(), want.data(), 8 * want.size()), 0) << "solve " << k + 2;
  }
  EXPECT_EQ(blocks[0], 0);  // one thread first
  EXPECT_GT(blocks[1], 0);  // then the columns apart and the tree solve on the threads
  EXPECT_GT(blocks[2], 0);
  EXPECT_EQ(blocks[3], 0);  // one thread timed; after that the fastest way (which the load decides)
}

// Every target takes its sources in ascending order, those of earlier reduction blocks first, so
// the factor does not depend on how the supernodes are cut into blocks or how many blocks are held
// in core: the pivots and solutions of every layout are those of one block in core, byte for byte,
// on one thread and on several, and with one layout every count of blocks in core writes the same
// records.
TEST(SparseThreads, InCoreAndOutOfCoreGiveTheSameBits) {
  alib::RunScope scope;
  struct Case {
    const char* what;
    Model model;
  };
  const Case cases[] = {
      {"random widths", grid(7, 6, 5, 0, 4)},
      {"brick of 3 equations per node", grid(6, 6, 6, 3, 2)},
      {"shell of 6 equations per node", grid(9, 8, 1, 6, 5)},
  };
  for (const auto& c : cases) {
    auto data = [&](int64_t block_reals) {
      sym::SymbolicOptions opt;
      opt.block_reals = block_reals;
      return sym::prepare(c.model.graph, opt);
    };
    const auto whole = data(0);
    sym::StiffnessValues K0(whole);
    fill(c.model, whole, K0, 0.5);
    const Outcome want = run_with(whole, K0, 30, 1, 0, 512);
    for (const int64_t block_reals : {int64_t(700), int64_t(2500)}) {
      const auto d = data(block_reals);
      ASSERT_GT(d.w48, 3) << c.what;
      sym::StiffnessValues K(d);
      fill(c.model, d, K, 0.5);
      const Outcome first = run_with(d, K, 1, 1, 0, 512);
      for (const auto& [C, threads] : {std::pair{1, 1}, {2, 1}, {3, 3}, {30, 1}, {30, 8}, {2, 8}}) {
        const std::string what = std::string(c.what) + ", records of " + std::to_string(block_reals) + " reals, " +
                                 std::to_string(C) + " in core, " + std::to_string(threads) + " threads";
        const Outcome o = run_with(d, K, C, threads, 0, 512);
        EXPECT_EQ(std::memcmp(o.dia.data(), want.dia.data(), 8 * want.dia.size()), 0) << what;
        EXPECT_EQ(std::memcmp(o.x.data(), want.x.data(), 8 * want.x.size()), 0) << what;
        EXPECT_EQ(o.zero_count, want.zero_count) << what;
        EXPECT_TRUE(o.blocks == first.blocks) << what;
      }
    }
  }
}

// Chains of targets (the separators of a brick) factored with their rows below in windows: few
// targets and rows per window, so that windows cut stretches and 4-row blocks of every kind, chains
// of one target, chains that end where a reduction block ends and zero pivots inside chains all
// occur. The serial pass is the reference, byte for byte, in and out of core and in every pivot
// mode; a pivot that stops the pass (mode 1, or a seventh zero pivot in mode 0) stops it inside a
// chain and the factorization is repeated serially. Some settings cut every chain target's own rows
// into ranges of a few rows for the idle threads (ranges through 4-row blocks and stretches, a
// diagonal block alone in the chain thread's range, stops with ranges in other threads' hands).
TEST(SparseThreads, ChainedTargetsGiveTheSerialFactorBitForBit) {
  alib::RunScope scope;
  struct Case {
    const char* what;
    Model model;
    int64_t block_reals;
    int C;
  };
  const Case cases[] = {
      {"brick of 3 equations per node, in core", grid(7, 6, 6, 3, 2), 0, 30},
      {"brick of 3 equations per node, out of core", grid(7, 6, 6, 3, 2), 2500, 2},
      {"random widths, out of core", grid(6, 6, 5, 0, 7), 1200, 3},
  };
  int chained = 0, split = 0, outer = 0;
  for (const char* isa : {"", "base", "avx2"}) {
    if (!kavel::solver::use_kernels(isa)) continue;
    for (const auto& c : cases) {
      sym::SymbolicOptions opt;
      opt.block_reals = c.block_reals;
      const auto d = sym::prepare(c.model.graph, opt);
      sym::StiffnessValues K(d);
      fill(c.model, d, K, 0.5);
      // Pivots: none lost; the few that lose the most figures zeroed (mode 0) or reported (mode 2);
      // the first of them stops the pass (mode 1). The threshold is found on the serial pass.
      double lossy = 8.0;
      for (double lo = 0.0, hi = 8.0, k = 0; k < 40; ++k) {
        Knobs one;
        one.zero_threshold = 0.5 * (lo + hi);
        one.solve_apart = false;
        const int zeros = run_with(d, K, c.C, 1, 0, one).zero_count;
        if (zeros >= 2 && zeros <= 5) {
          lossy = one.zero_threshold;
          break;
        }
        (zeros > 5 ? lo : hi) = one.zero_threshold;
      }
      ASSERT_LT(lossy, 8.0) << c.what;
      for (const auto& [mode, threshold] : {std::pair{0, 8.0}, {0, lossy}, {1, lossy}, {2, lossy}, {0, lossy * 0.7}}) {
        Knobs serial;
        serial.zero_threshold = threshold;
        const Outcome one = run_with(d, K, c.C, 1, mode, serial);
        // Windows of `rows` rows, or (cache > 0) of as many from rows_min to `rows` as keep each
        // chain's source rows of a window within `cache` bytes: then the chains' windows differ in
        // size from chain to chain.
        // split_rows > 0: own rows in ranges of that many rows or more, whatever their work.
        // share > 0: chains whose windows' source rows exceed it per target take fewer rows than
        // rows_min (down to a quarter), so the windows differ in size again.
        struct Chains {
          int threads, targets, rows, rows_min = 64;
          int64_t cache = 0;
          int split_rows = 0;
          int64_t share = 0;
        };
        // The chains do not change the solve: the first four settings (2, 3 and 8 threads) solve on the
        // threads, also forward and back apart; the others on one thread, to keep the test cheap.
        int setting = 0;
        // The tenth: long chains that must shorten near the root to keep two of the smallest windows
        // below them.
        for (const Chains& ch : {Chains{2, 0, 1},
                                 {2, 2, 1},
                                 {3, 3, 5},
                                 {8, 1, 3},
                                 {8, 5, 7},
                                 {3, 16, 4},
                                 {8, 32, 2},
                                 {8, 32, 13, 2, 3000},
                                 {4, 8, 11, 5, 20000},
                                 {4, 32, 64, 3},
                                 {2, 16, 4, 64, 0, 6},
                                 {8, 32, 13, 2, 3000, 6},
                                 {4, 8, 11, 5, 20000, 9},
                                 {8, 64, 64, 3, 0, 1},
                                 {8, 32, 64, 12, 500, 0, 2000},
                                 {3, 16, 64, 9, 500, 6, 5000}}) {
          const int threads = ch.threads, targets = ch.targets, rows = ch.rows;
          Knobs k = serial;
          if (setting++ >= 4) {
            k.solve_apart = false;
            k.solve_work = INT64_MAX;
          }
          k.chain_targets = targets;
          k.chain_rows = rows;
          k.chain_rows_min = ch.rows_min;
          k.chain_cache_bytes = ch.cache;
          k.chain_share_bytes = ch.share;
          if (ch.split_rows > 0) {
            k.chain_split_rows = ch.split_rows;
            k.chain_split_work = 0;
          }
          const Outcome many = run_with(d, K, c.C, threads, mode, k);
          const std::string what =
              std::string(c.what) + ", " + kavel::solver::kernel_isa() + ", mode " + std::to_string(mode) +
              ", threshold " + std::to_string(threshold) + ", " + std::to_string(threads) + " threads, chains of " +
              std::to_string(targets) + ", windows of " +
              (ch.cache > 0 ? std::to_string(ch.rows_min) + " to " : std::string()) + std::to_string(rows) + " rows" +
              (ch.split_rows > 0 ? ", own ranges of " + std::to_string(ch.split_rows) : "") +
              (ch.share > 0 ? ", windows' share " + std::to_string(ch.share) + " bytes" : "");
          expect_same(many, one, what);
          chained += many.chained_targets;
          split += many.split_ranges;
          outer += many.outer_passes;
          // The threads' seconds by what they did: chains' windows among them when chains were
          // taken, and no more than the threads had in the passes.
          const auto& ts = many.thread_seconds;
          const double sum = ts.targets + ts.chain_own + ts.chain_windows + ts.shared + ts.waiting;
          if (many.chained_targets > 0) {
            EXPECT_GT(ts.chain_windows, 0.0) << what;
          }
          EXPECT_LE(sum, threads * many.factor_seconds) << what;
        }
      }
    }
  }
  kavel::solver::use_kernels(nullptr);
  EXPECT_GT(chained, 0);
  EXPECT_GT(split, 0);  // other threads took ranges of chains' own rows
  EXPECT_GT(outer, 0);  // chains took their sources from outside in passes over all their targets
}

// The passes of sources from outside a chain make their update coefficients once for all the
// chain's windows, as the serial pass makes a batch's once in a window that holds all its own rows:
// the own rows cut into a window for each thread must not make them again in each (the columns past
// a window's first rows in every window after it).
TEST(SparseThreads, ChainWindowsMakeNoMoreCoefficientsThanTheSerialPass) {
  alib::RunScope scope;
  struct Case {
    const char* what;
    Model model;
    int64_t block_reals;
    int C;
  };
  const Case cases[] = {
      {"brick of 3 equations per node, in core", grid(8, 7, 7, 3, 2), 0, 30},
      {"brick of 3 equations per node, out of core", grid(7, 6, 6, 3, 2), 2500, 2},
  };
  for (const auto& c : cases) {
    sym::SymbolicOptions opt;
    opt.block_reals = c.block_reals;
    const auto d = sym::prepare(c.model.graph, opt);
    sym::StiffnessValues K(d);
    fill(c.model, d, K, 0.5);
    Knobs k;
    k.solve_apart = false;
    const Outcome one = run_with(d, K, c.C, 1, 0, k);
    ASSERT_GT(one.coefficient_makings, 0) << c.what;
    for (const int threads : {1, 2, 3, 8}) {
      const Outcome many = run_with(d, K, c.C, threads, 0, k);
      const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads";
      if (threads > 1) {
        EXPECT_GT(many.outer_passes, 0) << what;
      }
      EXPECT_GT(many.coefficient_makings, 0) << what;
      EXPECT_LE(many.coefficient_makings, one.coefficient_makings) << what;
      EXPECT_LE(many.coefficient_columns, one.coefficient_columns) << what;
    }
  }
}

// The AVX-512 set (masked 8-row blocks, no 4-row blocks or single rows) gives the AVX2 set's bytes:
// factor, pivots, solutions and the product with the stiffness, on one thread (whole updates) and on
// four with every target shared in windows of 2 and 5 rows (window edges through every block), over
// random node widths 1 to 6 (every source/target width pair) in and out of core and a shell of 6.
TEST(SparseThreads, AvxFiveTwelveSetGivesTheAvxTwoBytes) {
  alib::RunScope scope;
  if (!kavel::solver::use_kernels("avx512")) GTEST_SKIP() << "no AVX-512 on this processor";
  struct Case {
    const char* what;
    Model model;
    int64_t block_reals;
    int C;
  };
  const Case cases[] = {
      {"random widths, in core", grid(7, 6, 5, 0, 4), 0, 30},
      {"random widths, out of core", grid(7, 6, 5, 0, 9), 900, 2},
      {"shell of 6 equations per node", grid(9, 8, 1, 6, 5), 0, 30},
  };
  for (const auto& c : cases) {
    sym::SymbolicOptions opt;
    opt.block_reals = c.block_reals;
    const auto d = sym::prepare(c.model.graph, opt);
    sym::StiffnessValues K(d);
    fill(c.model, d, K, 0.5);
    std::vector<double> X(size_t(d.neq) * 2);
    for (size_t k = 0; k < X.size(); ++k) X[k] = std::cos(0.61 * double(k));
    auto product = [&] {
      Loaded run(d, K, 1, 30);
      std::vector<double> Y(X.size(), 0.0);
      kavel::solver::sparse_multiply(run.st, 2, X.data(), Y.data(), run.ints.data(), run.reals.data(), 1);
      return Y;
    };
    for (const auto& [threads, share_rows] : {std::pair{1, 512}, {4, 2}, {4, 5}}) {
      const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads, windows of " +
                               std::to_string(share_rows) + " rows";
      ASSERT_TRUE(kavel::solver::use_kernels("avx2"));
      const Outcome two = run_with(d, K, c.C, threads, 0, share_rows);
      const auto y2 = product();
      ASSERT_TRUE(kavel::solver::use_kernels("avx512"));
      const Outcome five = run_with(d, K, c.C, threads, 0, share_rows);
      const auto y5 = product();
      EXPECT_TRUE(five.blocks == two.blocks) << what;
      EXPECT_EQ(std::memcmp(five.dia.data(), two.dia.data(), 8 * two.dia.size()), 0) << what;
      EXPECT_EQ(std::memcmp(five.x.data(), two.x.data(), 8 * two.x.size()), 0) << what;
      EXPECT_EQ(std::memcmp(y5.data(), y2.data(), 8 * y2.size()), 0) << what;
      EXPECT_EQ(five.zero_count, two.zero_count) << what;
      if (threads > 1) {
        EXPECT_GT(five.shared_targets, 0) << what;
      }
    }
  }
  kavel::solver::use_kernels(nullptr);
}

// The factored records' storage readied on a helper thread beside the factorization holds the
// same records, in core and out of core, on one thread and on several, first and second time.
TEST(SparseThreads, ReadiedRecordStorageHoldsTheSameFactor) {
  alib::RunScope scope;
  const Model m = grid(7, 6, 5, 0, 4);
  for (const int64_t block_reals : {int64_t(0), int64_t(900)}) {
    sym::SymbolicOptions opt;
    opt.block_reals = block_reals;
    const auto d = sym::prepare(m.graph, opt);
    sym::StiffnessValues K(d);
    fill(m, d, K, 0.5);
    const int C = block_reals > 0 ? 2 : 30;
    const size_t bytes = 4 * size_t(d.w45) + 8 * size_t(d.w46);
    auto records = [&](Loaded& run) {
      std::vector<unsigned char> all(bytes * d.w48);
      for (int i = 1; i <= d.w48; ++i)
        EXPECT_TRUE(run.io.read(2, d.w47 + i, all.data() + bytes * (i - 1), int64_t(bytes)));
      return all;
    };
    Loaded plain(d, K, C, C);
    plain.st.threads = 1;
    plain.st.reserve_bytes = INT64_MAX;
    plain.factor();
    EXPECT_EQ(plain.io.readied, 0);
    const auto want = records(plain);
    for (const int threads : {1, 4}) {
      const std::string what = (block_reals > 0 ? "out of core, " : "in core, ") + std::to_string(threads) + " threads";
      Loaded run(d, K, C, C);
      run.st.threads = threads;
      run.st.reserve_bytes = 0;
      run.factor();
      EXPECT_EQ(run.io.readied, d.w48) << what;  // every factored record went into readied storage
      EXPECT_TRUE(records(run) == want) << what;
      // The store keeps each record's row list and its block's reals, not the zeros after them.
      const int64_t reals = run.st.IU[2 * (d.ns + 1) - 1] - run.st.IU[d.ns + 1];
      EXPECT_EQ(run.io.kept_bytes(2, d.w47 + 1, d.w48), int64_t(d.w48) * 4 * d.w45 + 8 * reals) << what;
      run.factor();  // the records have their storage now: nothing more is readied
      EXPECT_EQ(run.io.readied, d.w48) << what;
      EXPECT_TRUE(records(run) == want) << what;
    }
  }
}

// A store with whole-record reads and writes only (its record parts go through the staging record)
// and the in-memory store that copies the parts straight hold the same factored records and give the
// same solutions, in core and out of core.
TEST(SparseThreads, RecordPartsCopiedStraightEqualTheStagedOnes) {
  struct WholeRecords : kavel::solver::SolverIO {
    kavel::solver::MemoryIO* to = nullptr;
    bool read(int unit, int64_t record, void* data, int64_t bytes) override {
      return to->read(unit, record, data, bytes);
    }
    bool write(int unit, int64_t record, const void* data, int64_t bytes) override {
      return to->write(unit, record, data, bytes);
    }
  };
  alib::RunScope scope;
  const Model m = grid(7, 6, 5, 0, 4);
  for (const int64_t block_reals : {int64_t(0), int64_t(900)}) {
    sym::SymbolicOptions opt;
    opt.block_reals = block_reals;
    const auto d = sym::prepare(m.graph, opt);
    sym::StiffnessValues K(d);
    fill(m, d, K, 0.5);
    const int C = block_reals > 0 ? 2 : 30;
    const size_t bytes = 4 * size_t(d.w45) + 8 * size_t(d.w46);
    std::vector<double> b(size_t(d.neq) * 2);
    for (size_t k = 0; k < b.size(); ++k) b[k] = std::cos(0.61 * double(k));
    auto outcome = [&](bool staged) {
      Loaded run(d, K, C, C);
      WholeRecords whole;
      whole.to = &run.io;
      if (staged) run.st.io = &whole;
      run.st.threads = 1;
      run.factor();
      std::vector<unsigned char> all(bytes * d.w48);
      for (int i = 1; i <= d.w48; ++i)
        EXPECT_TRUE(run.io.read(2, d.w47 + i, all.data() + bytes * (i - 1), int64_t(bytes)));
      const std::vector<double> x = run.solve(b, 2);
      all.insert(all.end(), reinterpret_cast<const unsigned char*>(x.data()),
                 reinterpret_cast<const unsigned char*>(x.data() + x.size()));
      return all;
    };
    EXPECT_TRUE(outcome(true) == outcome(false)) << (block_reals > 0 ? "out of core" : "in core");
  }
}

}  // namespace
