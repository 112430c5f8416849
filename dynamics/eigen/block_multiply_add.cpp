// block_multiply_add: a block of up to 4 vectors times a tile of up to 4 x 4 coefficients, added in place.
#include "eigen/dense_kernels.h"

#include <array>
#include <utility>

namespace kavel::eigen {

namespace {

// One member per tile shape (A target columns, B source columns). Each row of X is loaded once and
// feeds all A targets; per element the terms are added in the order
// ((X1*C1 + Y) + X2*C2) + ... + XB*CB.
template <int A, int B>
void bma_tile(const double* C, double* Y, const double* X, int n, int ldc, int c0, int r0) {
  double cf[A][B];
  for (int j = 0; j < A; ++j)
    for (int k = 0; k < B; ++k) cf[j][k] = C[(r0 - 1 + k) + static_cast<long>(c0 - 1 + j) * ldc];
  const double* xc[B];
  for (int k = 0; k < B; ++k) xc[k] = X + static_cast<long>(k) * n;
  double* yc[A];
  for (int j = 0; j < A; ++j) yc[j] = Y + static_cast<long>(j) * n;
  for (int i = 0; i < n; ++i) {
    double xv[B];
    for (int k = 0; k < B; ++k) xv[k] = xc[k][i];
    for (int j = 0; j < A; ++j) {
      double t = xv[0] * cf[j][0] + yc[j][i];
      for (int k = 1; k < B; ++k) t += xv[k] * cf[j][k];
      yc[j][i] = t;
    }
  }
}

using BmaFn = void (*)(const double*, double*, const double*, int, int, int, int);

template <int... I>
constexpr std::array<BmaFn, 16> make_bma_table(std::integer_sequence<int, I...>) {
  return {{&bma_tile<I / 4 + 1, I % 4 + 1>...}};
}

constexpr std::array<BmaFn, 16> kBmaTable = make_bma_table(std::make_integer_sequence<int, 16>{});

}  // namespace

void block_multiply_add(const double* C, double* Y, const double* X, int n, int ldc, int c0, int a, int r0, int b) {
  if (a < 1 || a > 4 || b < 1 || b > 4) return;
  kBmaTable[(a - 1) * 4 + (b - 1)](C, Y, X, n, ldc, c0, r0);
}

}  // namespace kavel::eigen
