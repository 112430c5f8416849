// householder_tridiagonal: Householder reduction of a symmetric matrix with accumulated transformation.
#include "eigen/dense_kernels.h"

#include <cmath>

namespace kavel::eigen {

// Reduces the leading s by s part of A, reading its lower triangle only, to tridiagonal form. On
// return d holds the diagonal, e[i-1] couples rows i-1 and i with e[0] = 0, and A holds the
// accumulated orthogonal transformation. Nothing is written when s < 1.
void householder_tridiagonal(int ld, int s, double* e, double* d, double* A) {
  // 1-based views: A(i,k) is row i, column k.
  auto a = [A, ld](int i, int k) -> double& { return A[(i - 1) + static_cast<long>(k - 1) * ld]; };
  auto E = [e](int i) -> double& { return e[i - 1]; };
  auto Dg = [d](int i) -> double& { return d[i - 1]; };
  if (s < 1) return;

  for (int i = s; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0;
    double scale = 0.0;
    if (l > 1) {
      for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
      if (scale == 0.0) {
        E(i) = a(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          a(i, k) /= scale;
          h += a(i, k) * a(i, k);
        }
        double f = a(i, l);
        // Taking g opposite in sign to f keeps f - g from cancelling: row (3, 4) gives E(i) = -5.
        double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        E(i) = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0;
        for (int j = 1; j <= l; ++j) {
          // Column i above the diagonal is no longer read, so it keeps u/(scale*h) for the
          // accumulation.
          a(j, i) = a(i, j) / (scale * h);
          g = 0.0;
          for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          E(j) = g / h;
          f += E(j) * a(i, j);
        }
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = E(j) - hh * f;
          E(j) = g;
          // E(1..j) must already hold corrected values here, so E(j) is stored first.
          for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * E(k) - g * a(i, k);
        }
        for (int k = 1; k <= l; ++k) a(i, k) *= scale;
      }
    } else {
      E(i) = a(i, l);
    }
    Dg(i) = h;
  }

  Dg(1) = 0.0;
  E(1) = 0.0;
  // Accumulate the reflections into A, from the smallest leading block outward.
  for (int i = 1; i <= s; ++i) {
    const int l = i - 1;
    // Zero marks a row that needed no reflection, as rows 1 and 2 always do.
    if (Dg(i) != 0.0) {
      for (int j = 1; j <= l; ++j) {
        double g = 0.0;
        for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
        for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
      }
    }
    Dg(i) = a(i, i);
    a(i, i) = 1.0;
    for (int j = 1; j <= l; ++j) {
      a(j, i) = 0.0;
      a(i, j) = 0.0;
    }
  }
}

}  // namespace kavel::eigen
