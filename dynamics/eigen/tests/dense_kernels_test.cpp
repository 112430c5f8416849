// Dense kernels of the projected eigenproblem against LAPACK and direct sums.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "eigen/dense_kernels.h"
#include "eigen/tests/lapack_ref.h"

using namespace kavel::eigen;

namespace {

std::vector<double> random_symmetric(int n, unsigned seed, int ld) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> A(static_cast<size_t>(ld) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) A[i + j * ld] = A[j + i * ld] = u(gen);
  return A;
}

// Reduces and solves A (order s, leading dimension ld) with the two kernels; returns the failure
// index and fills the eigenvalues and eigenvectors.
int solve_symmetric(std::vector<double> A, int s, int ld, std::vector<double>& d, std::vector<double>& Z) {
  d.assign(s, 0.0);
  std::vector<double> e(s, 0.0);
  householder_tridiagonal(ld, s, e.data(), d.data(), A.data());
  Z = A;
  return tridiagonal_ql(ld, s, e.data(), d.data(), Z.data());
}

}  // namespace

// Eigenpairs of random, clustered and diagonal matrices: values against dsyev, vectors by the
// residual A z = lambda z and orthonormality Z^T Z = I. A leading dimension above the order checks
// that only the leading part is used.
TEST(DenseKernels, TridiagonalReductionAndQlMatchLapack) {
  struct Case {
    int s, ld;
    unsigned seed;
    int kind;
  };
  const Case cases[] = {{1, 1, 1, 0},   {2, 3, 2, 0},   {3, 3, 3, 0},   {7, 9, 4, 0}, {24, 30, 5, 0},
                        {60, 60, 6, 0}, {12, 12, 7, 1}, {10, 12, 8, 2}, {8, 8, 9, 3}};
  for (const Case& c : cases) {
    std::vector<double> A = random_symmetric(c.s, c.seed, c.ld);
    for (int j = 0; j < c.s; ++j) {
      for (int i = 0; i < c.s; ++i) {
        double& v = A[i + j * c.ld];
        if (c.kind == 1)  // clustered: rank-one update of a multiple of the identity
          v = (i == j ? 2.0 : 0.0) + 1e-3 * (i + 1) * (j + 1);
        else if (c.kind == 2)  // diagonal with repeated values: zero rows in the reduction
          v = i == j ? double((i * 7) % 4) : 0.0;
        else if (c.kind == 3)  // widely graded, as stiffness terms are
          v *= std::pow(10.0, 0.5 * (i + j));
      }
    }
    std::vector<double> dense(static_cast<size_t>(c.s) * c.s);
    for (int j = 0; j < c.s; ++j)
      for (int i = 0; i < c.s; ++i) dense[i + j * c.s] = A[i + j * c.ld];
    const std::vector<double> ref = lapack_eigenvalues(dense, c.s);

    std::vector<double> d, Z;
    ASSERT_EQ(solve_symmetric(A, c.s, c.ld, d, Z), 0) << "s=" << c.s;
    double norm = 0.0;
    for (double v : ref) norm = std::max(norm, std::fabs(v));
    for (int k = 0; k < c.s; ++k) {
      EXPECT_NEAR(d[k], ref[k], 1e-12 * std::max(norm, 1.0)) << "s=" << c.s << " k=" << k;
      if (k > 0) {
        EXPECT_LE(d[k - 1], d[k]);
      }
      for (int i = 0; i < c.s; ++i) {
        double r = -d[k] * Z[i + k * c.ld];
        for (int j = 0; j < c.s; ++j) r += dense[i + j * c.s] * Z[j + k * c.ld];
        // Off-diagonals below 2^-24 of the norm are dropped, which bounds the residual.
        EXPECT_NEAR(r, 0.0, 2e-7 * std::max(norm, 1.0));
      }
      for (int l = 0; l <= k; ++l) {
        double dot = 0.0;
        for (int i = 0; i < c.s; ++i) dot += Z[i + k * c.ld] * Z[i + l * c.ld];
        EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-12);
      }
    }
  }
}

TEST(DenseKernels, HouseholderOrderTwoGivesIdentityTransform) {
  std::vector<double> A = {4.0, 1.5, 1.5, -2.0};
  std::vector<double> d(2), e(2, 9.0);
  householder_tridiagonal(2, 2, e.data(), d.data(), A.data());
  EXPECT_EQ(d[0], 4.0);
  EXPECT_EQ(d[1], -2.0);
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(e[1], 1.5);
  EXPECT_EQ(A, (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
}

TEST(DenseKernels, QlOfOrderOneReturnsAtOnce) {
  std::vector<double> d1 = {5.0}, e1 = {0.0}, Z1 = {1.0};
  EXPECT_EQ(tridiagonal_ql(1, 1, e1.data(), d1.data(), Z1.data()), 0);
  EXPECT_EQ(d1[0], 5.0);
}

// Every tile shape of both 4 x 4 kernel families against plain loops, including the exact
// summation order of the block update; shapes outside 1..4 leave the target untouched.
TEST(DenseKernels, TileFamiliesMatchPlainLoops) {
  const int n = 37, ld = 9;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> X(4 * n), Y0(4 * n), C(ld * ld);
  for (double& v : X) v = u(gen);
  for (double& v : Y0) v = u(gen);
  for (double& v : C) v = u(gen);
  for (int a = 0; a <= 5; ++a)
    for (int b = 0; b <= 5; ++b) {
      const bool valid = a >= 1 && a <= 4 && b >= 1 && b <= 4;
      std::vector<double> Y = Y0;
      block_multiply_add(C.data(), Y.data(), X.data(), n, ld, 3, a, 2, b);
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < n; ++i) {
          double want = Y0[i + j * n];
          if (valid && j < a) {
            want = X[i] * C[1 + (2 + j) * ld] + Y0[i + j * n];
            for (int k = 1; k < b; ++k) want += X[i + k * n] * C[(1 + k) + (2 + j) * ld];
          }
          ASSERT_EQ(Y[i + j * n], want) << a << "x" << b;
        }
      std::vector<double> P(ld * ld, -7.0);
      tile_inner_products(P.data(), X.data(), Y0.data(), n, ld, 2, a, 4, b);
      for (int r = 0; r < ld; ++r)
        for (int s = 0; s < ld; ++s) {
          double want = -7.0;
          if (valid && r >= 1 && r < 1 + a && s >= 3 && s < 3 + b) {
            want = 0.0;
            for (int i = 0; i < n; ++i) want += X[i + (r - 1) * n] * Y0[i + (s - 3) * n];
          }
          ASSERT_EQ(P[r + s * ld], want) << a << "x" << b;
        }
    }
}

// A mass on two freedoms of every six (a building's floors: X and Y only), so q = M p is zero on
// most rows, and columns with negative entries there (their zero terms are -0): the inner products
// and the updated block are those of the plain sums over all rows in ascending order, bit for bit.
TEST(DenseKernels, ProjectOutOverMasslessRowsIsThePlainSum) {
  const int n = 60;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  std::vector<double> p(n), q(n);
  for (int i = 0; i < n; ++i) {
    p[i] = u(gen);
    q[i] = i % 6 < 2 ? 1.5 * p[i] : 0.0;
  }
  for (int k = 1; k <= 9; ++k) {
    std::vector<double> W(static_cast<size_t>(n) * k), c(k);
    for (double& v : W) v = u(gen);
    std::vector<double> want = W, cw(k, 0.0);
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < n; ++i) cw[j] += q[i] * want[i + j * n];
      for (int i = 0; i < n; ++i) want[i + j * n] -= cw[j] * p[i];
    }
    project_out_vector(p.data(), q.data(), W.data(), c.data(), n, k);
    for (int j = 0; j < k; ++j) ASSERT_EQ(std::signbit(c[j]), std::signbit(cw[j])) << k;
    EXPECT_EQ(c, cw) << k;
    EXPECT_EQ(W, want) << k;
  }
  // Only zeros of either sign: the product is +0, as the plain sum begun at +0 gives.
  std::vector<double> zq(n, 0.0), W(static_cast<size_t>(n), -1.0), c(1, 7.0);
  project_out_vector(p.data(), zq.data(), W.data(), c.data(), n, 1);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_FALSE(std::signbit(c[0]));
}

// A chain of three projections in sweeps that each settle one vector's update and take the next
// one's inner products: the coefficients and the block are those of the plain sums taken one vector
// after the other, bit for bit, for every group size and remainder (k = 1..9), with massless rows.
TEST(DenseKernels, ProjectionChainIsTheSumsOneVectorAtATime) {
  const int n = 60, chain = 3;
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  std::vector<std::vector<double>> p(chain, std::vector<double>(n)), q = p;
  for (int v = 0; v < chain; ++v)
    for (int i = 0; i < n; ++i) {
      p[v][i] = u(gen);
      q[v][i] = i % 6 < 3 ? 1.5 * p[v][i] : 0.0;
    }
  for (int k = 1; k <= 9; ++k) {
    std::vector<double> W(static_cast<size_t>(n) * k);
    for (double& v : W) v = u(gen);
    std::vector<double> want = W;
    std::vector<std::vector<double>> cw(chain, std::vector<double>(k, 0.0)), c = cw;
    for (int v = 0; v < chain; ++v)
      for (int j = 0; j < k; ++j) {
        for (int i = 0; i < n; ++i) cw[v][j] += q[v][i] * want[i + j * n];
        for (int i = 0; i < n; ++i) want[i + j * n] -= cw[v][j] * p[v][i];
      }
    for (int v = 0; v <= chain; ++v)
      project_out_chained(v > 0 ? p[v - 1].data() : nullptr, v > 0 ? c[v - 1].data() : nullptr,
                          v < chain ? q[v].data() : nullptr, W.data(), v < chain ? c[v].data() : nullptr, n, k);
    EXPECT_EQ(c, cw) << k;
    EXPECT_EQ(W, want) << k;
  }
}

// Removing p from a block leaves every column M-orthogonal to p; all group sizes 1..4 and a
// remainder are covered by k = 1..9.
TEST(DenseKernels, ProjectOutLeavesColumnsMassOrthogonal) {
  const int n = 50;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  std::vector<double> m(n), p(n), q(n);
  for (double& v : m) v = u(gen);
  double nrm = 0.0;
  for (int i = 0; i < n; ++i) {
    p[i] = std::sin(0.3 * i) + 0.1;
    nrm += m[i] * p[i] * p[i];
  }
  for (int i = 0; i < n; ++i) {
    p[i] /= std::sqrt(nrm);
    q[i] = m[i] * p[i];
  }
  for (int k = 1; k <= 9; ++k) {
    std::vector<double> W(static_cast<size_t>(n) * k), W0, c(k);
    for (double& v : W) v = u(gen);
    W0 = W;
    project_out_vector(p.data(), q.data(), W.data(), c.data(), n, k);
    for (int j = 0; j < k; ++j) {
      double c0 = 0.0, after = 0.0;
      for (int i = 0; i < n; ++i) {
        c0 += q[i] * W0[i + j * n];
        after += q[i] * W[i + j * n];
      }
      EXPECT_NEAR(c[j], c0, 1e-13);
      EXPECT_NEAR(after, 0.0, 1e-13);
    }
  }
}
