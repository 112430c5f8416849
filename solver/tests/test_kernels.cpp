// Every member of the four kernel families against a plain runtime-width reference that follows
// the stated summation orders; built without contraction, the two must agree to the last bit.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#define KAVEL_ISA ref
#include "solver/kernels.h"

namespace {

using namespace kavel::solver::ref;

// A source or target supernode numbered 1 in a model of 8 supernodes with the widths below; its
// row list is 1 then the block rows {3,4,5,7,8}, so the runs are 3-5 and 7-8.
struct Fixture {
  std::vector<int32_t> SUPER1;  // SUPER1[s]
  std::vector<int32_t> list;    // entries (row, run)
  int n = 0, m = 0;
  Fixture(int w) {
    const int widths[9] = {0, w, 2, 3, 1, 2, 6, 1, 4};
    SUPER1.assign(9, 0);
    for (int s = 1; s <= 8; ++s) SUPER1[s] = SUPER1[s - 1] + widths[s];
    const int rows[6] = {1, 3, 4, 5, 7, 8};
    const int runs[6] = {0, 2, 1, 0, 1, 0};
    for (int k = 0; k < 6; ++k) {
      list.push_back(rows[k]);
      list.push_back(runs[k]);
    }
    n = 6;
    m = w;
    for (int k = 1; k < 6; ++k) m += widths[rows[k]];
  }
};

std::vector<double> random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<double> v(n);
  for (auto& x : v) x = std::uniform_real_distribution<double>(-1, 1)(rng);
  return v;
}

inline long at(int m, int c, int r) { return long(c) * m - long(c) * (c + 1) / 2 + r; }

TEST(Kernels, UpdateMembersFollowTheReference) {
  for (int ws = 1; ws <= 6; ++ws)
    for (int wt = 1; wt <= 6; ++wt) {
      // Source: leader of width ws whose list is (1, J=3.., rows); target J = supernode 3 of width wt.
      Fixture src(ws);
      src.SUPER1.assign(9, 0);
      const int widths[9] = {0, ws, 2, wt, 1, 2, 6, 1, 4};
      for (int s = 1; s <= 8; ++s) src.SUPER1[s] = src.SUPER1[s - 1] + widths[s];
      const int rows[5] = {1, 3, 5, 7, 8};
      const int runs[5] = {0, 0, 0, 1, 0};
      src.list.clear();
      for (int k = 0; k < 5; ++k) {
        src.list.push_back(rows[k]);
        src.list.push_back(runs[k]);
      }
      src.n = 5;
      src.m = ws + wt + 2 + 1 + 4;
      const int ms = src.m, mt = wt + 2 + 1 + 4 + 3;  // target rows: J, 5, 7, 8 and a row it alone has
      std::vector<int32_t> U1(9, 0);
      U1[5] = wt;
      U1[7] = wt + 2;
      U1[8] = wt + 3;
      const auto S = random(size_t(ws) * ms, 1);
      auto T = random(size_t(wt) * mt, 2), R = T;
      const int p = 2, q = ws;  // J is entry 2 of the source list, its rows follow the source's own
      kUpdate[pick(ws, wt)](src.list.data(), S.data(), T.data(), src.SUPER1.data(), U1.data(), p, q, src.n, ms, mt, 0);
      // Reference with runtime widths.
      std::vector<double> t(size_t(wt) * ws);
      for (int j = 0; j < wt; ++j)
        for (int k = 0; k < ws; ++k) t[j * ws + k] = -(S[at(ms, k, q + j)] * S[at(ms, k, k)]);
      for (int a = 0; a < wt; ++a)
        for (int j = 0; j <= a; ++j) {
          double u = R[at(mt, j, a)];
          for (int k = 0; k < ws; ++k) u += t[j * ws + k] * S[at(ms, k, q + a)];
          R[at(mt, j, a)] = u;
        }
      int s = q + wt;
      for (int e = p + 1; e <= src.n;) {
        const int r = src.list[2 * (e - 1)], c = src.list[2 * (e - 1) + 1];
        const int h = src.SUPER1[r + c] - src.SUPER1[r - 1];
        for (int x = 0; x < h; ++x)
          for (int j = 0; j < wt; ++j) {
            double u = R[at(mt, j, U1[r] + x)];
            for (int k = 0; k < ws; ++k) u += t[j * ws + k] * S[at(ms, k, s + x)];
            R[at(mt, j, U1[r] + x)] = u;
          }
        e += c + 1;
        s += h;
      }
      EXPECT_EQ(T, R) << "ws " << ws << " wt " << wt;
    }
}

// Targets of a batch J1, J2, J3 (each the only child of the next) updated together give the bytes
// of their updates one after the other (J2's and J3's through J1's row map), for every source width
// and target widths: the batch J1..J3 from a source that has all three, the batch J2, J3 with its
// rows counted from J2's, and J1 with J3 from a source that skips J2. J1's rows are its diagonal
// block, J2's and J3's, and the rows below: a run of 300 rows and one (cut where the batch's
// groups of 256 source rows end) and a row of 5 that the source has after a gap of 9 it has not.
TEST(Kernels, BatchUpdateGivesTheUpdatesOneAfterTheOther) {
  struct Case {
    std::vector<int32_t> list;  // the source's row list (entries: block row, run count)
    std::vector<int> targets;   // the batch's targets it updates together (1 to 3: J1 to J3)
    int p;                      // the first one's entry in the list
  };
  const std::vector<Case> cases = {
      {{1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6, 0, 8, 0}, {1, 2, 3}, 2},
      {{1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6, 0, 8, 0}, {2, 3}, 3},
      {{1, 1, 2, 0, 4, 2, 5, 1, 6, 0, 8, 0}, {1, 3}, 2},
  };
  for (const Case& k : cases)
    for (int ws = 1; ws <= 6; ++ws)
      for (int w1 = 1; w1 <= 6; ++w1)
        for (int w2 = 1; w2 <= 6; ++w2)
          for (int w3 : {1, 3, 6}) {
            // Supernodes: 1 the source, 2 to 4 the batch, then widths 300, 1, 9 and 5.
            const int widths[9] = {0, ws, w1, w2, w3, 300, 1, 9, 5};
            std::vector<int32_t> SUPER1(9, 0);
            for (int s = 1; s <= 8; ++s) SUPER1[s] = SUPER1[s - 1] + widths[s];
            const int n = int(k.list.size()) / 2;
            int ms = 0;
            for (int e = 0; e < n; ++e) ms += widths[k.list[2 * e]];
            const int w[4] = {0, w1, w2, w3};
            const int m[4] = {0, w1 + w2 + w3 + 315, w2 + w3 + 315, w3 + 315};
            const int row[4] = {0, 0, w1, w1 + w2};  // each target's first row in J1's numbering
            std::vector<int32_t> U1(9, 0);
            U1[3] = w1;
            U1[4] = w1 + w2;
            U1[5] = w1 + w2 + w3;
            U1[6] = U1[5] + 300;
            U1[7] = U1[6] + 1;
            U1[8] = U1[7] + 9;
            const auto S = random(size_t(ws) * ms, 8);
            std::vector<double> J[4], R[4];
            for (int i = 1; i <= 3; ++i) R[i] = J[i] = random(size_t(w[i]) * m[i], 8 + i);
            // One after the other, each from its entry in the list and its rows in the source.
            const int first = k.targets[0];
            BatchTargets batch;
            for (size_t x = 0, q = ws; x < k.targets.size(); ++x) {
              const int i = k.targets[x];
              kUpdate[pick(ws, w[i])](k.list.data(), S.data(), R[i].data(), SUPER1.data(), U1.data(), k.p + int(x),
                                      int(q), n, ms, m[i], row[i]);
              q += w[i];
              batch.trap[batch.count] = J[i].data();
              batch.w[batch.count] = w[i];
              batch.m[batch.count] = m[i];
              batch.row[batch.count++] = row[i] - row[first];
            }
            kUpdateBatch[ws - 1](k.list.data(), S.data(), batch, SUPER1.data(), U1.data(), k.p, ws, n, ms, row[first]);
            for (int i = 1; i <= 3; ++i)
              EXPECT_EQ(J[i], R[i]) << "target " << i << " of batch " << first << "; ws " << ws << " w " << w1 << " "
                                    << w2 << " " << w3;
          }
}

// Consecutive sources with the same rows from the batch on, fused into one pass over the targets'
// rows, give the bytes of their updates one after the other (each through the one-source batch
// update, which the test above ties to the plain update), for source widths that fill the fused
// columns or not, mixed, and for the batches of that test and a batch of one target (J3 alone).
TEST(Kernels, FusedSourcesGiveTheirUpdatesOneAfterTheOther) {
  struct Case {
    std::vector<int32_t> list;
    std::vector<int> targets;
    int p;
  };
  const std::vector<Case> cases = {
      {{1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6, 0, 8, 0}, {1, 2, 3}, 2},
      {{1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6, 0, 8, 0}, {2, 3}, 3},
      {{1, 1, 2, 0, 4, 2, 5, 1, 6, 0, 8, 0}, {1, 3}, 2},
      {{1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6, 0, 8, 0}, {3}, 4},
  };
  const std::vector<std::vector<int>> sources = {{6, 6}, {6, 6, 6, 6}, {3, 6, 3}, {1, 2, 3, 4, 5}, {5, 1}};
  const std::vector<std::array<int, 3>> targets = {{3, 3, 3}, {6, 6, 6}, {1, 5, 2}, {6, 3, 1}};
  for (const Case& k : cases)
    for (const auto& ws : sources)
      for (const auto& tw : targets) {
        const int widths[9] = {0, 6, tw[0], tw[1], tw[2], 300, 1, 9, 5};
        std::vector<int32_t> SUPER1(9, 0);
        for (int s = 1; s <= 8; ++s) SUPER1[s] = SUPER1[s - 1] + widths[s];
        const int n = int(k.list.size()) / 2;
        int below = 0;  // the sources' rows after their own
        for (int e = 1; e < n; ++e) below += widths[k.list[2 * e]];
        const int w[4] = {0, tw[0], tw[1], tw[2]};
        const int m[4] = {0, tw[0] + tw[1] + tw[2] + 315, tw[1] + tw[2] + 315, tw[2] + 315};
        const int row[4] = {0, 0, tw[0], tw[0] + tw[1]};
        std::vector<int32_t> U1(9, 0);
        U1[3] = tw[0];
        U1[4] = tw[0] + tw[1];
        U1[5] = U1[4] + tw[2];
        U1[6] = U1[5] + 300;
        U1[7] = U1[6] + 1;
        U1[8] = U1[7] + 9;
        std::vector<double> J[4], R[4];
        for (int i = 1; i <= 3; ++i) R[i] = J[i] = random(size_t(w[i]) * m[i], 20 + i);
        BatchTargets batch;
        const int first = k.targets[0];
        for (int i : k.targets) {
          batch.trap[batch.count] = J[i].data();
          batch.w[batch.count] = w[i];
          batch.m[batch.count] = m[i];
          batch.row[batch.count++] = row[i] - row[first];
        }
        BatchTargets ref = batch;
        for (int x = 0; x < ref.count; ++x) ref.trap[x] = R[k.targets[size_t(x)]].data();
        std::vector<std::vector<double>> S;
        FusedSources f;
        for (size_t i = 0; i < ws.size(); ++i) {
          const int ms = ws[i] + below;
          S.push_back(random(size_t(ws[i]) * ms, 30 + unsigned(i)));
          f.add(S[i].data(), ws[i], ws[i], ms);
          kUpdateBatch[ws[i] - 1](k.list.data(), S[i].data(), ref, SUPER1.data(), U1.data(), k.p, ws[i], n, ms,
                                  row[first]);
        }
        std::vector<double> before[4] = {{}, J[1], J[2], J[3]};
        update_fused_kernel(k.list.data(), f, batch, SUPER1.data(), U1.data(), k.p, n, row[first]);
        for (int i = 1; i <= 3; ++i)
          EXPECT_EQ(J[i], R[i]) << "target " << i << " of batch " << first << "; " << ws.size() << " sources, "
                                << f.columns << " columns; targets " << tw[0] << " " << tw[1] << " " << tw[2];
        // The same update window after window of the first target's rows, its cursor carried from one
        // window to the next: windows of 1 row, of 7 (cutting the stretches and row blocks anywhere) and
        // of 40.
        for (const int window : {1, 7, 40}) {
          for (int i = 1; i <= 3; ++i) J[i] = before[i];
          RowCursor at = first_rows(batch, k.p);
          for (int lo = 0; lo < m[first]; lo += window)
            update_fused_rows(k.list.data(), f, batch, SUPER1.data(), U1.data(), n, row[first], lo, lo + window, at);
          for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(J[i], R[i]) << "windows of " << window << " rows; target " << i << " of batch " << first;
        }
      }
}

// The rows of a three-dimensional model: a target J (supernode 2) whose rows below are nodes of 3
// equations, the sources having every other one, so that their stretches are 3 rows apart in J and
// one after the other in the sources; among them a node of 1 equation, two neighbours the sources
// both have (one stretch of 6 rows), a long one of 20 rows and a run that ends past the pack's
// rows. Fused sources of 12 and 24 columns take these short stretches packed; they must give the
// bytes of their updates one after the other, at once and window after window.
TEST(Kernels, ShortStretchesOfFusedSourcesGiveTheUpdatesOneAfterTheOther) {
  std::vector<int> widths = {0, 6, 6};  // supernode 1 stands for the sources, 2 is J
  std::vector<int32_t> list = {1, 1, 2, 0};
  for (int node = 0; node < 100; ++node) {
    const int w = node == 7 ? 1 : node == 30 ? 20 : 3;
    widths.push_back(3);  // a node the sources do not have
    widths.push_back(w);
    list.push_back(int32_t(widths.size()) - 1);
    list.push_back(node == 12 ? 1 : 0);
    if (node == 12) {
      widths.push_back(3);
      list.push_back(int32_t(widths.size()) - 1);
      list.push_back(0);
    }
  }
  const int ns = int(widths.size()) - 1;
  std::vector<int32_t> SUPER1(size_t(ns) + 1, 0), U1(size_t(ns) + 1, 0);
  for (int s = 1; s <= ns; ++s) SUPER1[size_t(s)] = SUPER1[size_t(s) - 1] + widths[size_t(s)];
  for (int s = 3; s <= ns; ++s) U1[size_t(s)] = U1[size_t(s) - 1] + widths[size_t(s) - 1];
  const int n = int(list.size()) / 2, m = 6 + SUPER1[size_t(ns)] - SUPER1[2];
  int below = 0;
  for (int e = 1; e < n; ++e) below += widths[size_t(list[size_t(2 * e)])];
  for (const auto& ws : std::vector<std::vector<int>>{{6, 6}, {6, 6, 6, 6}, {3, 6, 3}, {5, 6, 1}, {6, 6, 6, 2}}) {
    const std::vector<double> start = random(size_t(6) * m, 41);
    std::vector<double> J = start, R = start;
    BatchTargets batch, ref;
    batch.count = ref.count = 1;
    batch.w[0] = ref.w[0] = 6;
    batch.m[0] = ref.m[0] = m;
    batch.trap[0] = J.data();
    ref.trap[0] = R.data();
    std::vector<std::vector<double>> S;
    FusedSources f;
    for (size_t i = 0; i < ws.size(); ++i) {
      const int ms = ws[i] + below;
      S.push_back(random(size_t(ws[i]) * ms, 50 + unsigned(i)));
      f.add(S[i].data(), ws[i], ws[i], ms);
      kUpdateBatch[ws[i] - 1](list.data(), S[i].data(), ref, SUPER1.data(), U1.data(), 2, ws[i], n, ms, 0);
    }
    update_fused_kernel(list.data(), f, batch, SUPER1.data(), U1.data(), 2, n, 0);
    EXPECT_EQ(J, R) << f.columns << " columns at once";
    for (const int window : {1, 7, 40, 200}) {
      J = start;
      RowCursor at = first_rows(batch, 2);
      for (int lo = 0; lo < m; lo += window)
        update_fused_rows(list.data(), f, batch, SUPER1.data(), U1.data(), n, 0, lo, lo + window, at);
      EXPECT_EQ(J, R) << f.columns << " columns, windows of " << window << " rows";
    }
  }
}

// A target's rows cut into windows of any size, each window updated on its own (in any order),
// must come out bit for bit as one call of the update kernel: the windows of a shared target run
// on different threads. Stretches of 28, 13 and 9 rows cross 8-row blocks, a 4-row block and
// single rows, so window edges cut every kind of block.
TEST(Kernels, UpdateWindowsTogetherGiveTheWholeUpdate) {
  for (int ws = 1; ws <= 6; ++ws)
    for (int wt = 1; wt <= 6; ++wt) {
      // Supernodes: 1 the source (ws), 2 the target (wt), then widths 23, 5, 13, 1, 9. The source's
      // rows are 1, 2, the run 3-4, 5 and 7; the target has every row from 2 to 7.
      const int widths[8] = {0, ws, wt, 23, 5, 13, 1, 9};
      std::vector<int32_t> SUPER1(8, 0);
      for (int s = 1; s <= 7; ++s) SUPER1[s] = SUPER1[s - 1] + widths[s];
      const std::vector<int32_t> list = {1, 0, 2, 0, 3, 1, 4, 0, 5, 0, 7, 0};
      const int n = 6, p = 2, q = ws, ms = ws + wt + 28 + 13 + 9, mt = wt + 51;
      std::vector<int32_t> U1(8, 0);
      U1[3] = wt;
      U1[4] = wt + 23;
      U1[5] = wt + 28;
      U1[6] = wt + 41;
      U1[7] = wt + 42;
      const auto S = random(size_t(ws) * ms, 3);
      const auto T0 = random(size_t(wt) * mt, 4);
      auto whole = T0;
      kUpdate[pick(ws, wt)](list.data(), S.data(), whole.data(), SUPER1.data(), U1.data(), p, q, n, ms, mt, 0);
      std::vector<Stretch> runs(n);
      const int count = stretches(list.data(), SUPER1.data(), U1.data(), p, q, n, wt, runs.data());
      ASSERT_EQ(count, 3);
      std::vector<double> tc(36);
      update_coefficients(S.data(), ws, wt, q, ms, tc.data());
      for (int size : {1, 3, 5, 8, 13, mt})
        for (bool backwards : {false, true}) {
          auto T = T0;
          const int windows = (mt + size - 1) / size;
          for (int k = 0; k < windows; ++k) {
            const int lo = (backwards ? windows - 1 - k : k) * size, hi = std::min(lo + size, mt);
            const int f = stretches_from_row(runs.data(), count, 0, lo);
            kUpdateWindow[pick(ws, wt)](S.data(), T.data(), q, ms, mt, tc.data(), runs.data() + f, count - f, lo, hi);
          }
          EXPECT_EQ(T, whole) << "ws " << ws << " wt " << wt << " windows of " << size
                              << (backwards ? " backwards" : "");
        }
    }
}

TEST(Kernels, ForwardBackAndProductMembersFollowTheReference) {
  for (int w = 1; w <= 6; ++w)
    for (int nc = 1; nc <= 6; ++nc) {
      Fixture f(w);
      const int neq = f.SUPER1[8];
      const auto L = random(size_t(w) * f.m, 3);
      const auto B0 = random(size_t(neq) * nc, 4);
      // Equations of the rows of the trapezoid, in row order.
      std::vector<int> eq;
      for (int k = 0; k < f.n; ++k)
        for (int q = f.SUPER1[f.list[2 * k] - 1]; q < f.SUPER1[f.list[2 * k]]; ++q) eq.push_back(q);
      // Forward.
      auto B = B0, R = B0;
      kForward[pick(w, nc)](f.list.data(), L.data(), f.n, f.m, f.SUPER1.data(), B.data(), neq, 1);
      for (int c = 0; c < nc; ++c) {
        double* b = R.data() + size_t(c) * neq;
        std::vector<double> x(w);
        for (int r = 0; r < w; ++r) {
          double v = b[r];
          for (int q = 0; q < r; ++q) v -= x[q] * L[at(f.m, q, r)];
          x[r] = b[r] = v;
        }
        for (int r = w; r < f.m; ++r) {
          double v = b[eq[r]];
          for (int q = 0; q < w; ++q) v -= x[q] * L[at(f.m, q, r)];
          b[eq[r]] = v;
        }
      }
      EXPECT_EQ(B, R) << "forward w " << w << " c " << nc;
      // Back.
      B = B0;
      R = B0;
      kBack[pick(w, nc)](f.list.data(), L.data(), f.n, f.m, f.SUPER1.data(), B.data(), neq, 1);
      for (int c = 0; c < nc; ++c) {
        double* b = R.data() + size_t(c) * neq;
        std::vector<double> t(w, 0.0), x(w);
        for (int r = w; r < f.m; ++r)
          for (int q = 0; q < w; ++q) t[q] += L[at(f.m, q, r)] * b[eq[r]];
        for (int r = w - 1; r >= 0; --r) {
          double v = b[r] - t[r];
          for (int q = w - 1; q > r; --q) v -= L[at(f.m, r, q)] * x[q];
          x[r] = b[r] = v;
        }
      }
      EXPECT_EQ(B, R) << "back w " << w << " c " << nc;
      // Product.
      std::vector<double> Y = random(size_t(neq) * nc, 5), Z = Y;
      kMultiply[pick(w, nc)](f.list.data(), L.data(), f.n, f.m, f.SUPER1.data(), B0.data(), Y.data(), neq);
      for (int i = 0; i < nc; ++i) {
        const double* X = B0.data() + size_t(i) * neq;
        double* y = Z.data() + size_t(i) * neq;
        std::vector<double> a(w, 0.0);
        for (int c = 0; c < w; ++c)
          for (int cc = 0; cc < w; ++cc) a[c] += L[c >= cc ? at(f.m, cc, c) : at(f.m, c, cc)] * X[cc];
        for (int r = w; r < f.m; ++r) {
          double v = y[eq[r]];
          for (int c = 0; c < w; ++c) {
            v += L[at(f.m, c, r)] * X[c];
            a[c] += L[at(f.m, c, r)] * X[eq[r]];
          }
          y[eq[r]] = v;
        }
        for (int c = 0; c < w; ++c) y[c] = a[c] + y[c];
      }
      EXPECT_EQ(Y, Z) << "product w " << w << " v " << nc;
    }
}

}  // namespace
