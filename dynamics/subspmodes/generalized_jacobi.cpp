// generalized_jacobi: A x = lambda B x for the small symmetric pencils of the subspace iteration, by
// rotations that make A and B diagonal together.
#include <algorithm>
#include <cmath>

#include "subspmodes/subspace.h"

namespace kavel::subspace {

// Sweeps over the pairs j < k, combining columns j and k so that their coupling vanishes in both
// matrices, and gathers the combinations in X. A and B are overwritten; the ratios of their final
// diagonals are the eigenvalues, and subspace_step projects both anew before each call. Status 2
// still returns scaled, sorted pairs, while status 1 leaves early with EV and X unfinished.
int generalized_jacobi(double* A, double* B, double* X, double* EV, int q, int t, int sweeps) {
  auto a = [&](int i, int j) -> double& { return A[(i - 1) + static_cast<int64_t>(j - 1) * q]; };
  auto b = [&](int i, int j) -> double& { return B[(i - 1) + static_cast<int64_t>(j - 1) * q]; };
  auto x = [&](int i, int j) -> double& { return X[(i - 1) + static_cast<int64_t>(j - 1) * q]; };

  // Both matrices scaled by 1/sqrt of the largest diagonal term of B; the eigenvalues do not change.
  double bmax = 0.0;
  for (int i = 1; i <= q; ++i) bmax = std::max(bmax, b(i, i));
  if (!(bmax > 0.0)) return 1;  // B has no positive diagonal term: not a mass
  const double scale = 1.0 / std::sqrt(bmax);
  for (int64_t k = 0; k < static_cast<int64_t>(q) * q; ++k) {
    A[k] *= scale;
    B[k] *= scale;
  }
  // Compared with squared ratios: t = 12 gives 1e-24, a relative coupling of about 1e-12.
  const double tol = std::pow(0.1, 2 * t);
  double threshold = 0.01;
  for (int i = 1; i <= q; ++i)
    for (int j = 1; j <= q; ++j) x(i, j) = i == j ? 1.0 : 0.0;

  int status = 0;
  if (q > 1) {
    status = 2;
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
      double r = 0.0;
      for (int j = 1; j < q; ++j)
        for (int k = j + 1; k <= q; ++k) {
          const double num = a(j, k) * a(j, k) + b(j, k) * b(j, k);
          const double den = std::fabs(a(j, j) * a(k, k)) + std::fabs(b(j, j) * b(k, k));
          // Measured before the rotation, so the sweep that ends the iteration found each pair
          // already small.
          if (num > r * den) r = den != 0.0 ? num / den : 1.0;
          if (num < threshold * den) continue;
          const double ajj = a(j, j) * b(j, k) - b(j, j) * a(j, k);
          const double akk = a(k, k) * b(j, k) - b(k, k) * a(j, k);
          const double ab = a(j, j) * b(k, k) - a(k, k) * b(j, j);
          const double disc = ab * ab + 4.0 * akk * ajj;
          // No real rotation exists; the pair stays coupled, but r already counts it.
          if (disc < 0.0) continue;
          const double h = std::sqrt(disc) / 2.0;
          // h takes the sign of ab, so the sum cannot cancel. With A = [2 1; 1 2] and B = I, ab =
          // 0 and h = 1 give dn = -1, ca = 1, cg = -1, and the diagonal ratios become 2/2 = 1 and
          // 6/2 = 3.
          const double dn = ab / 2.0 > 0.0 ? ab / 2.0 + h : ab / 2.0 - h;
          if (dn == 0.0) return 1;
          const double ca = akk / dn, cg = -ajj / dn;
          // Rows other than j and k, both matrices kept symmetric.
          for (double* M : {A, B}) {
            auto m = [&](int i, int c) -> double& { return M[(i - 1) + static_cast<int64_t>(c - 1) * q]; };
            for (int i = 1; i <= q; ++i) {
              if (i == j || i == k) continue;
              const double mij = m(i, j), mik = m(i, k);
              m(i, j) = m(j, i) = mij + cg * mik;
              m(i, k) = m(k, i) = mik + ca * mij;
            }
            const double mjj = m(j, j), mkk = m(k, k), mjk = m(j, k);
            m(k, k) = mkk + ca * (2.0 * mjk + ca * mjj);
            m(j, j) = mjj + cg * (2.0 * mjk + cg * mkk);
            m(j, k) = m(k, j) = 0.0;
          }
          for (int i = 1; i <= q; ++i) {
            const double xij = x(i, j), xik = x(i, k);
            x(i, j) = xij + cg * xik;
            x(i, k) = xik + ca * xij;
          }
        }
      if (r < tol) {
        status = 0;
        break;
      }
      // Tightens as the coupling falls: r = 0.1 gives 1e-5.
      threshold = r > 1.0 ? 0.01 : 0.001 * r * r;
    }
  }

  for (int i = 1; i <= q; ++i) {
    if (!(b(i, i) > 0.0)) return 1;
    EV[i - 1] = a(i, i) / b(i, i);
    // B is the scaled matrix here: for q = 1 and B = 4 it holds 2, so x^T B x is 2 in the caller's
    // B. store_mode rescales accepted vectors to unit M-norm.
    const double s = 1.0 / std::sqrt(b(i, i));
    for (int r = 1; r <= q; ++r) x(r, i) *= s;
  }
  // Rotations leave no order, but subspace_core accepts from the lowest value up.
  for (int i = 1; i < q; ++i) {
    int k = i;
    for (int j = i + 1; j <= q; ++j)
      if (EV[j - 1] < EV[k - 1]) k = j;
    if (k == i) continue;
    std::swap(EV[i - 1], EV[k - 1]);
    for (int r = 1; r <= q; ++r) std::swap(x(r, i), x(r, k));
  }
  return status;
}

}  // namespace kavel::subspace
