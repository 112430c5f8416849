// tridiagonal_ql: eigenvalues and eigenvectors of a symmetric tridiagonal matrix by QL with implicit shifts.
#include "eigen/dense_kernels.h"

#include <cmath>

namespace kavel::eigen {

// Diagonalizes the matrix in place: d ends as the ascending eigenvalues, e is destroyed, and the
// columns of Z take every rotation, so an identity on entry yields the tridiagonal matrix's own
// eigenvectors. Each l is iterated until its subdiagonal is negligible, then the sort moves values
// and columns together. A nonzero return is the 1-based l still unconverged after 30 sweeps, with
// d unsorted.
int tridiagonal_ql(int ld, int nv, double* e, double* d, double* Z, double eps) {
  auto z = [Z, ld](int i, int k) -> double& { return Z[(i - 1) + static_cast<long>(k - 1) * ld]; };
  auto E = [e](int i) -> double& { return e[i - 1]; };
  auto Dg = [d](int i) -> double& { return d[i - 1]; };
  if (nv <= 1) return 0;

  // Entry e(2..nv) moves down one place, so E(i) couples rows i and i+1.
  for (int i = 2; i <= nv; ++i) E(i - 1) = E(i);
  E(nv) = 0.0;
  double f = 0.0;
  double b = 0.0;

  for (int l = 1; l <= nv; ++l) {
    int sweeps = 0;
    double h = eps * (std::fabs(Dg(l)) + std::fabs(E(l)));
    // The threshold b never shrinks as l advances.
    if (b < h) b = h;
    // First negligible subdiagonal at or after l; E(nv) = 0 ends the search.
    int m = l;
    while (m < nv && std::fabs(E(m)) > b) ++m;
    if (m > l) {
      do {
        if (sweeps == 30) return l;
        ++sweeps;
        const int l1 = l + 1;
        double g = Dg(l);
        double p = (Dg(l1) - g) / (2.0 * E(l));
        double r = std::sqrt(p * p + 1.0);
        // Matching signs avoid cancellation in the denominator. With d = (2, 2) and coupling 1: p
        // = 0, r = 1, Dg(l) = 1, shift h = 1.
        Dg(l) = E(l) / (p + (p >= 0.0 ? std::fabs(r) : -std::fabs(r)));
        h = g - Dg(l);
        for (int i = l1; i <= nv; ++i) Dg(i) -= h;
        f += h;
        // QL sweep from m-1 down to l.
        p = Dg(m);
        double c = 1.0;
        double s = 0.0;
        for (int i = m - 1; i >= l; --i) {
          g = c * E(i);
          h = c * p;
          // Dividing by the larger magnitude keeps the ratio within 1.
          if (std::fabs(p) >= std::fabs(E(i))) {
            c = E(i) / p;
            r = std::sqrt(c * c + 1.0);
            E(i + 1) = s * p * r;
            s = c / r;
            c = 1.0 / r;
          } else {
            c = p / E(i);
            r = std::sqrt(c * c + 1.0);
            E(i + 1) = s * E(i) * r;
            s = 1.0 / r;
            c = c * s;
          }
          p = c * Dg(i) - s * g;
          Dg(i + 1) = h + s * (c * g + s * Dg(i));
          for (int k = 1; k <= nv; ++k) {
            h = z(k, i + 1);
            z(k, i + 1) = s * z(k, i) + c * h;
            z(k, i) = c * z(k, i) - s * h;
          }
        }
        E(l) = s * p;
        Dg(l) = c * p;
      } while (std::fabs(E(l)) > b);
    }
    // Restores the shifts subtracted so far; the example gives 0 + 1 = 1, then 2 + 1 = 3.
    Dg(l) += f;
  }

  // Selection sort, ascending; the first of equal values is taken.
  for (int i = 1; i < nv; ++i) {
    int k = i;
    double p = Dg(i);
    for (int j = i + 1; j <= nv; ++j)
      if (Dg(j) < p) {
        k = j;
        p = Dg(j);
      }
    if (k != i) {
      Dg(k) = Dg(i);
      Dg(i) = p;
      for (int j = 1; j <= nv; ++j) {
        const double t = z(j, i);
        z(j, i) = z(j, k);
        z(j, k) = t;
      }
    }
  }
  return 0;
}

}  // namespace kavel::eigen
