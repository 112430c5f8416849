// Factorization, solve and product of the sparse solver against independent oracles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <analysislib/run_context.h>

#include "solver/tests/support.h"

namespace {

using namespace kt;

// Dense L (unit lower, solver order) and D rebuilt from the factored records of the block file.
void rebuild(const sym::SymbolicData& d, MemoryIO& io, std::vector<double>& L, std::vector<double>& D) {
  const int n = d.neq;
  L.assign(size_t(n) * n, 0.0);
  D.assign(n, 0.0);
  const int base = d.w47 + d.w49 + d.w50;
  std::vector<unsigned char> rec(4 * size_t(d.w45) + 8 * size_t(d.w46));
  int prev = 0;
  for (int i = 1; i <= d.w48; ++i) {
    ASSERT_TRUE(io.read(2, d.w47 + i, rec.data(), int64_t(rec.size())));
    // The record packs w45 integers before its reals, so the reals need not be 8-byte aligned in it.
    std::vector<int32_t> int_part(size_t(d.w45));
    std::vector<double> real_part(size_t(d.w46));
    std::memcpy(int_part.data(), rec.data(), int_part.size() * 4);
    std::memcpy(real_part.data(), rec.data() + 4 * size_t(d.w45), real_part.size() * 8);
    const int32_t* ints = int_part.data();
    const double* reals = real_part.data();
    const int last = d.BLK[base + i - 1];
    for (int s = prev + 1; s <= last; ++s) {
      const int w = d.width(s);
      const int32_t* list = ints + (d.iu(s - 1, 1) - d.iu(prev, 1));
      const int len = d.iu(s, 1) - d.iu(s - 1, 1);
      const double* trap = reals + (d.iu(s - 1, 2) - d.iu(prev, 2));
      std::vector<int> rows;
      for (int e = 0; e < len; ++e)
        for (int q = 0; q < d.width(list[e]); ++q) rows.push_back(d.super(list[e] - 1, 1) + q);
      const int m = int(rows.size());
      for (int c = 0; c < w; ++c) {
        const double* col = trap + (long(c) * m - long(c) * (c + 1) / 2);
        const int j = d.super(s - 1, 1) + c;
        D[j] = col[c];
        L[size_t(j) * n + j] = 1.0;
        for (int r = c + 1; r < m; ++r) L[size_t(j) * n + rows[r]] = col[r];
      }
    }
    prev = last;
  }
}

double rebuild_error(const sym::SymbolicData& d, const sym::StiffnessValues& K, Loaded& run) {
  std::vector<double> L, D;
  rebuild(d, run.io, L, D);
  const int n = d.neq;
  const auto A = dense(d, K);
  const auto inv = d.invpn();
  double err = 0, big = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const int pi = inv[i] - 1, pj = inv[j] - 1;
      const int r = std::max(pi, pj), c = std::min(pi, pj);
      double s = 0;
      for (int k = 0; k <= c; ++k) s += L[size_t(k) * n + r] * D[k] * L[size_t(k) * n + c];
      err = std::max(err, std::fabs(s - A[size_t(j) * n + i]));
      big = std::max(big, std::fabs(A[size_t(j) * n + i]));
    }
  return err / big;
}

struct Variant {
  sym::Ordering ordering;
  int64_t block_reals;  // size target of a block
  int C, S;             // blocks in core, buffer slots
};

TEST(SparseFactor, RebuiltProductEqualsMatrixForEveryLayout) {
  alib::RunScope scope;
  const Model m = grid(5, 4, 3, 0, 11);
  const Variant variants[] = {
      {sym::Ordering::Metis, 1 << 20, 30, 30},   {sym::Ordering::Metis, 300, 3, 2},
      {sym::Ordering::MinimumDegree, 500, 1, 1}, {sym::Ordering::Natural, 200, 4, 30},
      {sym::Ordering::Metis, 120, 2, 5},
  };
  for (const char* isa : {"base", "avx2", "avx512"}) {
    if (!kavel::solver::use_kernels(isa)) continue;
    for (const auto& v : variants) {
      sym::SymbolicOptions opt;
      opt.ordering = v.ordering;
      opt.block_reals = v.block_reals;
      opt.block_entries = 40;
      opt.pattern_ints = 25;
      const auto d = sym::prepare(m.graph, opt);
      sym::StiffnessValues K(d);
      fill(m, d, K, 0.5);
      Loaded run(d, K, v.C, v.S);
      testing::internal::CaptureStdout();
      run.factor();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(run.st.zero_count, 0);
      EXPECT_LE(rebuild_error(d, K, run), 1e-12) << "blocks " << d.w48 << " C " << v.C << " kernels " << isa;
    }
  }
  kavel::solver::use_kernels(nullptr);
}

TEST(SparseSolve, ResidualsForOneToThirteenRightHandSides) {
  alib::RunScope scope;
  const Model m = grid(6, 5, 3, 0, 3);
  sym::SymbolicOptions opt;
  opt.block_reals = 400;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.3);
  const auto A = dense(d, K);
  const int n = d.neq;
  for (int C : {30, 2}) {
    kavel::solver::use_kernels(C == 2 ? "base" : "avx2");
    Loaded run(d, K, C, C == 30 ? 30 : 3);
    testing::internal::CaptureStdout();
    run.factor();
    testing::internal::GetCapturedStdout();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int nrhs = 1; nrhs <= 13; ++nrhs) {
      std::vector<double> b(size_t(n) * nrhs);
      for (auto& x : b) x = u(rng);
      const auto x = run.solve(b, nrhs);
      for (int c = 0; c < nrhs; ++c) {
        double r2 = 0, b2 = 0;
        for (int i = 0; i < n; ++i) {
          double s = 0;
          for (int j = 0; j < n; ++j) s += A[size_t(j) * n + i] * x[size_t(c) * n + j];
          r2 += (s - b[size_t(c) * n + i]) * (s - b[size_t(c) * n + i]);
          b2 += b[size_t(c) * n + i] * b[size_t(c) * n + i];
        }
        EXPECT_LE(std::sqrt(r2 / b2), 1e-10) << nrhs << " right-hand sides, column " << c << ", C " << C;
      }
    }
  }
  kavel::solver::use_kernels(nullptr);
}

TEST(SparseMultiply, ProductEqualsDenseProduct) {
  alib::RunScope scope;
  const Model m = grid(4, 4, 3, 0, 9);
  sym::SymbolicOptions opt;
  opt.block_reals = 250;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 1.0);
  const auto A = dense(d, K);
  const int n = d.neq;
  const auto inv = d.invpn();
  for (int S : {1, 2, 30}) {
    Loaded run(d, K, 1, S);
    for (int nv : {1, 6, 7, 13}) {
      std::vector<double> X(size_t(n) * nv), Y(size_t(n) * nv, 0.0);
      std::mt19937 rng(nv);
      for (auto& x : X) x = std::uniform_real_distribution<double>(-1, 1)(rng);
      // The product works in solver order.
      std::vector<double> Xs(X.size());
      for (int c = 0; c < nv; ++c)
        for (int e = 0; e < n; ++e) Xs[size_t(c) * n + inv[e] - 1] = X[size_t(c) * n + e];
      kavel::solver::sparse_multiply(run.st, 1, Xs.data(), Y.data(), run.ints.data(), run.reals.data(), nv);
      for (int c = 0; c < nv; ++c)
        for (int i = 0; i < n; ++i) {
          double s = 0;
          for (int j = 0; j < n; ++j) s += A[size_t(j) * n + i] * X[size_t(c) * n + j];
          EXPECT_NEAR(Y[size_t(c) * n + inv[i] - 1], s, 1e-12 * (1 + std::fabs(s)));
        }
    }
  }
}

}  // namespace

namespace {

TEST(SparseSolve, ResidentBlocksAreNotReadAgain) {
  alib::RunScope scope;
  const Model m = grid(4, 4, 2, 0, 8);
  sym::SymbolicOptions opt;
  opt.block_reals = 300;
  const auto d = sym::prepare(m.graph, opt);
  ASSERT_GT(d.w48, 3);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.5);
  // All blocks in their own slots: after the factorization a solve reads nothing.
  Loaded all(d, K, 30, 30);
  testing::internal::CaptureStdout();
  all.factor();
  testing::internal::GetCapturedStdout();
  std::vector<double> b(d.neq, 1.0);
  const int64_t before = all.io.reads;
  all.solve(b, 1);
  all.solve(b, 1);
  EXPECT_EQ(all.io.reads, before) << d.w48 << " blocks";
  // Two slots: a warm full solve reads 2·(NB − S) blocks.
  Loaded two(d, K, 2, 2);
  testing::internal::CaptureStdout();
  two.factor();
  testing::internal::GetCapturedStdout();
  two.solve(b, 1);
  const int64_t warm = two.io.reads;
  two.solve(b, 1);
  EXPECT_EQ(two.io.reads - warm, 2 * (d.w48 - 2));
  // A slot for every factored and every stiffness block: a product between two solves takes the slots
  // after the factored blocks', so the solves read no factored block again and the products read the
  // stiffness once.
  ASSERT_LE(d.w48 + d.w47, 30);
  Loaded both(d, K, 30, d.w48 + d.w47);
  testing::internal::CaptureStdout();
  both.factor();
  testing::internal::GetCapturedStdout();
  std::vector<double> x(d.neq), y(d.neq);
  for (int i = 0; i < d.neq; ++i) x[size_t(i)] = std::sin(0.37 * i);
  auto product = [&] {
    std::fill(y.begin(), y.end(), 0.0);
    kavel::solver::sparse_multiply(both.st, 1, x.data(), y.data(), both.ints.data(), both.reals.data(), 1);
  };
  both.solve(b, 1);
  const int64_t solved = both.io.reads;
  product();
  EXPECT_EQ(both.io.reads - solved, d.w47) << "the stiffness blocks, once";
  const int64_t multiplied = both.io.reads;
  for (int k = 0; k < 3; ++k) {
    both.solve(b, 1);
    product();
  }
  EXPECT_EQ(both.io.reads, multiplied) << d.w48 << " factored blocks, " << d.w47 << " stiffness blocks";
}

// With an elimination limit below NS the factorization leaves, in the trapezoids of the later
// supernodes, the Schur complement K22 − K21·K11⁻¹·K12 (static condensation).
TEST(SparseFactor, EliminationLimitLeavesTheSchurComplement) {
  alib::RunScope scope;
  const Model m = grid(4, 3, 3, 0, 12);
  sym::SymbolicOptions opt;
  opt.block_reals = 400;
  auto probe = sym::prepare(m.graph, opt);
  opt.elimination_limit = probe.ns - 5;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.5);
  Loaded run(d, K, 2, 2);
  testing::internal::CaptureStdout();
  run.factor();
  testing::internal::GetCapturedStdout();
  const int n = d.neq, n1 = d.super(d.w43, 1), n2 = n - n1;
  // Dense matrix in solver order and its Schur complement by dense elimination.
  const auto A = dense(d, K);
  const auto inv = d.invpn();
  std::vector<double> P(size_t(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) P[size_t(inv[j] - 1) * n + inv[i] - 1] = A[size_t(j) * n + i];
  for (int k = 0; k < n1; ++k)
    for (int j = k + 1; j < n; ++j) {
      const double f = P[size_t(k) * n + j] / P[size_t(k) * n + k];
      for (int i = k + 1; i < n; ++i) P[size_t(j) * n + i] -= f * P[size_t(k) * n + i];
    }
  std::vector<double> L, D;
  rebuild(d, run.io, L, D);
  double err = 0, big = 0;
  for (int j = n1; j < n; ++j)
    for (int i = j; i < n; ++i) {
      const double got = i == j ? D[j] : L[size_t(j) * n + i];
      err = std::max(err, std::fabs(got - P[size_t(j) * n + i]));
      big = std::max(big, std::fabs(P[size_t(j) * n + i]));
    }
  EXPECT_GT(n2, 0);
  EXPECT_LE(err / big, 1e-12);
}

}  // namespace

namespace {

// Forward reduction alone (mode 2), the scaling by DIA, then back substitution alone (mode 3)
// compose to the full solve.
TEST(SparseSolve, ForwardAndBackModesComposeToTheFullSolve) {
  alib::RunScope scope;
  const Model m = grid(4, 3, 3, 0, 31);
  sym::SymbolicOptions opt;
  opt.block_reals = 300;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.5);
  Loaded run(d, K, 2, 3);
  testing::internal::CaptureStdout();
  run.factor();
  testing::internal::GetCapturedStdout();
  const int n = d.neq, nrhs = 7;
  std::vector<double> b(size_t(n) * nrhs);
  std::mt19937 rng(6);
  for (auto& x : b) x = std::uniform_real_distribution<double>(-1, 1)(rng);
  auto full = b, split = b;
  kavel::solver::sparse_solve(run.st, 1, full.data(), run.ints.data(), run.reals.data(), nrhs, 0);
  kavel::solver::sparse_solve(run.st, 1, split.data(), run.ints.data(), run.reals.data(), nrhs, 2);
  for (int c = 0; c < nrhs; ++c)
    for (int e = 0; e < n; ++e) split[size_t(c) * n + e] *= run.st.DIA[e];
  kavel::solver::sparse_solve(run.st, 1, split.data(), run.ints.data(), run.reals.data(), nrhs, 3);
  EXPECT_EQ(split, full);
}

}  // namespace

namespace {

// The loaded in-memory store behind a store that writes from one thread at a time, or behind one
// that counts the threads its writes come from (its first write waits a while for a second writer,
// so that writes made on several threads are seen to be) and can refuse one record.
struct Forward : kavel::solver::SolverIO {
  MemoryIO* to = nullptr;
  bool concurrent = true;
  std::mutex m;
  std::condition_variable cv;
  std::set<std::thread::id> writers;
  int64_t refused = 0;  // record whose write fails (0: none)
  bool read(int unit, int64_t record, void* data, int64_t bytes) override {
    return to->read(unit, record, data, bytes);
  }
  bool write(int unit, int64_t record, const void* data, int64_t bytes) override {
    return to->write(unit, record, data, bytes);
  }
  bool read_parts(int unit, int64_t record, void* head, int64_t head_bytes, void* tail, int64_t tail_bytes) override {
    return to->read_parts(unit, record, head, head_bytes, tail, tail_bytes);
  }
  bool write_parts(int unit, int64_t record, const void* head, int64_t head_bytes, const void* tail, int64_t tail_bytes,
                   int64_t bytes) override {
    if (concurrent) {
      std::unique_lock<std::mutex> lock(m);
      writers.insert(std::this_thread::get_id());
      cv.notify_all();
      cv.wait_for(lock, std::chrono::seconds(5), [&] { return writers.size() > 1; });
    }
    if (record == refused) return false;
    return to->write_parts(unit, record, head, head_bytes, tail, tail_bytes, bytes);
  }
  std::vector<std::function<void()>> reserver(int unit, int64_t first, int64_t count, int64_t bytes) override {
    return to->reserver(unit, first, count, bytes);
  }
  bool concurrent_writes(int unit, int64_t last) override { return concurrent && to->concurrent_writes(unit, last); }
};
// Reports that stop the factorization at a coded message, as a run's do.
struct Stopped {};
struct Errors : kavel::solver::SolverReports {
  std::vector<std::pair<std::string, std::thread::id>> raised;
  void screen(const std::string&) override {}
  void error(const char* code, int, const char*, const char*) override {
    raised.emplace_back(code, std::this_thread::get_id());
    throw Stopped();
  }
};

// A reduction block's records written on all of its threads hold the bytes one writer gives, and
// the solutions are the same, in core and out of core, with their storage readied or not; a record
// the store refuses is reported once, on the factorization's own thread.
TEST(SparseFactor, RecordsWrittenOnSeveralThreadsEqualOneWriter) {
  alib::RunScope scope;
  const Model m = grid(7, 6, 5, 0, 4);
  for (const int64_t block_reals : {int64_t(0), int64_t(900)}) {
    sym::SymbolicOptions opt;
    opt.block_reals = block_reals;
    const auto d = sym::prepare(m.graph, opt);
    sym::StiffnessValues K(d);
    fill(m, d, K, 0.5);
    // Every reduction block holds two records or more (the first takes the remainder), so that each
    // one's writes can be shared.
    ASSERT_GE(d.w48, 2);
    int C = block_reals > 0 ? 2 : std::min(30, d.w48);
    while ((d.w48 - 1) % C == 0) C += block_reals > 0 ? 1 : -1;
    const size_t bytes = 4 * size_t(d.w45) + 8 * size_t(d.w46);
    std::vector<double> b(size_t(d.neq) * 2);
    for (size_t k = 0; k < b.size(); ++k) b[k] = std::sin(0.37 * double(k));
    auto outcome = [&](Loaded& run, Forward& io) {
      io.to = &run.io;
      run.st.io = &io;
      run.st.threads = 4;
      run.factor();
      std::vector<unsigned char> all(bytes * d.w48);
      for (int i = 1; i <= d.w48; ++i)
        EXPECT_TRUE(run.io.read(2, d.w47 + i, all.data() + bytes * (i - 1), int64_t(bytes)));
      const std::vector<double> x = run.solve(b, 2);
      all.insert(all.end(), reinterpret_cast<const unsigned char*>(x.data()),
                 reinterpret_cast<const unsigned char*>(x.data() + x.size()));
      return all;
    };
    Loaded one_run(d, K, C, C);
    Forward one;
    one.concurrent = false;
    const auto want = outcome(one_run, one);
    for (const int64_t reserve : {int64_t(0), INT64_MAX}) {
      const std::string what =
          std::string(block_reals > 0 ? "out of core" : "in core") + (reserve == 0 ? ", readied" : ", not readied");
      Loaded run(d, K, C, C);
      run.st.reserve_bytes = reserve;
      Forward counted;
      EXPECT_TRUE(outcome(run, counted) == want) << what;
      EXPECT_GT(counted.writers.size(), 1u) << what;
      if (reserve == 0) {
        EXPECT_EQ(run.io.readied, d.w48) << what;
      }
    }
    Loaded run(d, K, C, C);
    Forward refusing;
    refusing.refused = d.w47 + 2;
    Errors errors;
    refusing.to = &run.io;
    run.st.io = &refusing;
    run.st.reports = &errors;
    run.st.threads = 4;
    EXPECT_THROW(run.factor(), Stopped);
    ASSERT_EQ(errors.raised.size(), 1u);
    EXPECT_EQ(errors.raised[0].first, "SOLVE-26X");
    EXPECT_EQ(errors.raised[0].second, std::this_thread::get_id());
  }
}

// The in-memory store keeps a record's parts and not the zeros after them: a record rewritten
// shorter reads those zeros back, whole or in parts split anywhere, and no read passes the record.
TEST(SparseFactor, InMemoryRecordsReadTheirUnkeptZeros) {
  MemoryIO io;
  const std::vector<unsigned char> old(40, 0x55);
  ASSERT_TRUE(io.write(2, 3, old.data(), 40));
  unsigned char head[8], tail[12];
  for (int k = 0; k < 8; ++k) head[k] = static_cast<unsigned char>(1 + k);
  for (int k = 0; k < 12; ++k) tail[k] = static_cast<unsigned char>(101 + k);
  ASSERT_TRUE(io.write_parts(2, 3, head, 8, tail, 12, 40));
  EXPECT_EQ(io.kept_bytes(2, 1, 3), 20);
  std::vector<unsigned char> want(head, head + 8);
  want.insert(want.end(), tail, tail + 12);
  want.resize(40, 0);
  const struct { int64_t head, tail; } splits[] = {{40, 0}, {10, 0}, {8, 32}, {16, 24}, {0, 40}, {30, 10}, {21, 3}};
  for (const auto& c : splits) {
    std::vector<unsigned char> a(size_t(c.head), 0xEE), b(size_t(c.tail), 0xEE);
    ASSERT_TRUE(io.read_parts(2, 3, a.data(), c.head, b.data(), c.tail)) << c.head << "+" << c.tail;
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), want.begin())) << c.head << "+" << c.tail;
  }
  std::vector<unsigned char> whole(41);
  ASSERT_TRUE(io.read(2, 3, whole.data(), 40));
  EXPECT_TRUE(std::equal(want.begin(), want.end(), whole.begin()));
  EXPECT_FALSE(io.read(2, 3, whole.data(), 41));
  EXPECT_FALSE(io.read_parts(2, 3, whole.data(), 30, whole.data(), 11));
  EXPECT_FALSE(io.read(2, 2, whole.data(), 1));  // sized by the table, never written
}

// Storage readied for a record comes in pieces of at most a huge page, each run once, in any order,
// on any thread: the record's write then takes that storage and holds every byte written, and a
// record that holds enough storage already is given nothing to ready.
TEST(SparseFactor, InMemoryStorageReadiedInPiecesOnAnyThread) {
  MemoryIO io;
  const int64_t bytes = (int64_t(5) << 20) + 12;  // two huge pages and part of a third
  auto pieces = io.reserver(2, 4, 1, bytes);
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<std::thread> run;
  for (auto k = pieces.rbegin(); k != pieces.rend(); ++k) run.emplace_back(*k);
  for (auto& t : run) t.join();
  std::vector<unsigned char> rec(static_cast<size_t>(bytes)), back(rec.size());
  for (size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<unsigned char>(k * 7 + k / 4096);
  ASSERT_TRUE(io.write(2, 4, rec.data(), bytes));
  EXPECT_EQ(io.readied, 1);
  ASSERT_TRUE(io.read(2, 4, back.data(), bytes));
  EXPECT_TRUE(back == rec);
  EXPECT_TRUE(io.reserver(2, 4, 1, bytes).empty());
  EXPECT_EQ(io.reserver(2, 3, 2, 100).size(), 1u);  // record 3: sized by the table, never written
}

}  // namespace
