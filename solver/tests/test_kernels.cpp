// Every member of the four kernel families against a plain runtime-width reference that follows
// the stated summation orders; built without contraction, the two must agree to the last bit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#define KAVEL_ISA ref
#include "kernels.h"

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
    for (int k = 0; k < 6; ++k) { list.push_back(rows[k]); list.push_back(runs[k]); }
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
      for (int k = 0; k < 5; ++k) { src.list.push_back(rows[k]); src.list.push_back(runs[k]); }
      src.n = 5;
      src.m = ws + wt + 2 + 1 + 4;
      const int ms = src.m, mt = wt + 2 + 1 + 4 + 3;  // target rows: J, 5, 7, 8 and a row it alone has
      std::vector<int32_t> U1(9, 0);
      U1[5] = wt; U1[7] = wt + 2; U1[8] = wt + 3;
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

// A target J and its parent P updated as a pair give the bytes of the two updates one after the
// other (P's through J's row map), for every source width and pair of target widths: J's rows are
// its diagonal block, P's and its rows below, so the source's stretches run across the pair.
TEST(Kernels, PairUpdateGivesTheTwoUpdatesBitForBit) {
  for (int ws = 1; ws <= 6; ++ws)
    for (int w1 = 1; w1 <= 6; ++w1)
      for (int w2 = 1; w2 <= 6; ++w2) {
        // Supernodes: 1 the source, 3 = J, 4 = P, then widths 1, 2, 5, 3. The source's rows are 1, the
        // run 3-5, and the run 7-8; J has every row from 3 to 8.
        const int widths[9] = {0, ws, 2, w1, w2, 1, 2, 5, 3};
        std::vector<int32_t> SUPER1(9, 0);
        for (int s = 1; s <= 8; ++s) SUPER1[s] = SUPER1[s - 1] + widths[s];
        const std::vector<int32_t> list = {1, 0, 3, 2, 4, 1, 5, 0, 7, 1, 8, 0};
        const int n = 6, p = 2, q = ws, ms = ws + w1 + w2 + 1 + 5 + 3;
        const int m1 = w1 + w2 + 1 + 2 + 5 + 3, m2 = m1 - w1;
        std::vector<int32_t> U1(9, 0);
        U1[4] = w1; U1[5] = w1 + w2; U1[6] = U1[5] + 1; U1[7] = U1[6] + 2; U1[8] = U1[7] + 5;
        const auto S = random(size_t(ws) * ms, 5);
        auto J = random(size_t(w1) * m1, 6), P = random(size_t(w2) * m2, 7);
        auto J2 = J, P2 = P;
        kUpdatePair[pick_pair(ws, w1 + w2)](list.data(), S.data(), J.data(), m1, w1, P.data(), m2, SUPER1.data(),
                                            U1.data(), p, q, n, ms);
        kUpdate[pick(ws, w1)](list.data(), S.data(), J2.data(), SUPER1.data(), U1.data(), p, q, n, ms, m1, 0);
        kUpdate[pick(ws, w2)](list.data(), S.data(), P2.data(), SUPER1.data(), U1.data(), p + 1, q + w1, n, ms, m2, w1);
        EXPECT_EQ(J, J2) << "ws " << ws << " w1 " << w1 << " w2 " << w2;
        EXPECT_EQ(P, P2) << "ws " << ws << " w1 " << w1 << " w2 " << w2;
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
      U1[3] = wt; U1[4] = wt + 23; U1[5] = wt + 28; U1[6] = wt + 41; U1[7] = wt + 42;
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
          EXPECT_EQ(T, whole) << "ws " << ws << " wt " << wt << " windows of " << size << (backwards ? " backwards" : "");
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
