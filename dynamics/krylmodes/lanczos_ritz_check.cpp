// lanczos_ritz_check: eigen-solution of the projected block-band matrix, candidates on NAME.VEC, their
// error norms, and the acceptance of the converged ones.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "dense_kernels.h"
#include "lanczos.h"

namespace kavel::lanczos {

int tridiagonal_ql_inverse(int ld, int nv, double* e, double* d, double* Z, double eps)
{
  const int fail = eigen::tridiagonal_ql(ld, nv, e, d, Z, eps);
  if (fail != 0) return fail;
  // A value that is not a number converges in no sweep count: reported like a failed iteration.
  for (int i = 0; i < nv; ++i)
    if (!std::isfinite(d[i])) return i + 1;
  // The projected operator has the eigenvalues 1/(lambda - sigma).
  for (int i = 0; i < nv; ++i) d[i] = d[i] != 0.0 ? 1.0 / d[i] : DBL_MAX;
  for (int i = 0; i < nv - 1; ++i) {
    int k = i;
    for (int j = i + 1; j < nv; ++j)
      if (d[j] < d[k]) k = j;
    if (k == i) continue;
    std::swap(d[i], d[k]);
    for (int r = 0; r < nv; ++r) std::swap(Z[r + static_cast<int64_t>(i) * ld], Z[r + static_cast<int64_t>(k) * ld]);
  }
  return 0;
}

namespace {

// Lanczos vectors first..last (1-based) from NAME.TEM records B + m into consecutive columns.
void read_chunk(LanczosRun& lr, int first, int last, double* cols)
{
  const int32_t n = lr.er.n;
  for (int m = first; m <= last; ++m)
    eigen::read_basis_record(lr.er, lr.er.B + m, cols + static_cast<int64_t>(m - first) * n);
}

}  // namespace

void lanczos_ritz_check(LanczosRun& lr)
{
  eigen::EigenRun& er = lr.er;
  const int32_t n = er.n;
  const int Vw = er.V, ld = lr.Vtot, NC = er.NC;
  const double sigma = lr.fw.sigma;
  for (int k = 0; k < Vw; ++k) lr.EV[k] = lr.BEAT[k] = 0.0;
  eigen::householder_tridiagonal(ld, Vw, lr.BEAT, lr.EV, lr.PROJ);
  // PROJ projects the inverse operator, so its norm is 1/(lambda_1 - sigma): the QL test's absolute
  // error of eps times that norm is, on candidate j, a relative error of about eps (lambda_j - sigma) /
  // (lambda_1 - sigma), and modes closer than that mix. A run without iteration takes every candidate
  // as it comes, so it solves to the working precision: at 2^-24 a run over all freedoms with mass,
  // where the projection is exact, left error norms of 1e-5 to 1e-4 on close upper modes. An iterating run
  // accepts only candidates that pass ERROR and restarts from the rest; it keeps the 2^-24 test.
  const double eps = lr.ITE == 0 ? eigen::kQlEpsilonDouble : eigen::kQlEpsilon;
  const int fail = tridiagonal_ql_inverse(ld, Vw, lr.BEAT, lr.EV, lr.PROJ, eps);
  if (fail != 0) {
    // The projected values are not eigenvalues yet: no candidate of this run can be trusted.
    alib::Fmt f;
    f.A(" ** QL iteration of the projected matrix stopped at eigenvalue").I(6, fail);
    alib::put_line({alib::kScreen, alib::kPrintUnit, alib::kRunRecordUnit}, f.str());
    alib::lib_error(2, "EIGEN-12", "Projected eigenproblem not converged in 30 QL sweeps",
                    "缩减特征问题 QL 迭代 30 次未收敛");
  }
  for (int k = 0; k < Vw; ++k) lr.EV[k] += sigma;

  int NK = lr.P - NC;
  if (lr.ITE != 0) NK = std::min(std::min(std::max(4, Vw / 3), Vw), lr.P - NC);
  NK = std::max(NK, 0);
  er.NK = NK;

  // Ritz vectors: the run's Lanczos vectors times the eigenvectors of PROJ, h candidates at a time in
  // the second half of the area X + store, the Lanczos vectors passing through the first half.
  const int h = std::max((er.J + er.B) / 2, 1);
  double* first = lr.X;
  double* second = lr.X + static_cast<int64_t>(h) * n;
  for (int t0 = 1; t0 <= NK; t0 += h) {
    const int wt = std::min(h, NK - t0 + 1);
    alib::zero_reals(second, static_cast<int32_t>(static_cast<int64_t>(wt) * n));
    for (int s0 = 1; s0 <= Vw; s0 += h) {
      const int ws = std::min(h, Vw - s0 + 1);
      read_chunk(lr, s0, s0 + ws - 1, first);
      for (int a = 0; a < wt; a += 4)
        for (int b = 0; b < ws; b += 4)
          eigen::block_multiply_add(lr.PROJ, second + static_cast<int64_t>(a) * n,
                                    first + static_cast<int64_t>(b) * n, n, ld, t0 + a, std::min(4, wt - a), s0 + b,
                                    std::min(4, ws - b));
    }
    // Each candidate scaled to unit M-norm, as NAME.VEC holds its modes (the Lanczos vectors are
    // M-orthonormal only to rounding).
    for (int k = t0; k < t0 + wt; ++k) {
      double* x = second + static_cast<int64_t>(k - t0) * n;
      const double mm = eigen::mass_inner_product(er, x, lr.XM, x, lr.AMTAM, lr.ITFS);
      if (mm > 0.0) alib::scale_reals(x, 1.0 / std::sqrt(mm), n);
      eigen::write_mode_record(er, eigen::kVecUnit, NC + k, lr.sp.INVPN, x, lr.EV[k - 1]);
    }
  }

  // Error norms ||K x - lambda M x|| / (lambda ||M x||), Nc/2 candidates at a time.
  const int cp = std::max(er.J / 2, 1);
  double* kx = lr.X + static_cast<int64_t>(cp) * n;
  for (int k0 = 1; k0 <= NK; k0 += cp) {
    const int w = std::min(cp, NK - k0 + 1);
    for (int k = k0; k < k0 + w; ++k)
      eigen::read_mode_record(er, eigen::kVecUnit, NC + k, lr.sp.INVPN, first + static_cast<int64_t>(k - k0) * n);
    alib::zero_reals(kx, static_cast<int32_t>(static_cast<int64_t>(w) * n));
    solver::sparse_multiply(lr.sp, 1, first, kx, lr.fw.ints, lr.fw.reals, w);
    for (int k = k0; k < k0 + w; ++k) {
      const double* x = first + static_cast<int64_t>(k - k0) * n;
      double* r = kx + static_cast<int64_t>(k - k0) * n;
      eigen::mass_times_vector(er, x, lr.XM, lr.w3, lr.AMTAM, lr.ITFS);
      const double lambda = lr.EV[k - 1];
      alib::add_scaled_reals(r, lr.w3, -lambda, n);
      double rr2 = 0.0, mm = 0.0;
      alib::dot_reals(r, r, rr2, n);
      alib::dot_reals(lr.w3, lr.w3, mm, n);
      lr.BEAT[k - 1] = lambda > 1e-8 ? std::sqrt(rr2 / mm) / lambda : std::sqrt(rr2);
    }
  }

  if (lr.ITE == 0) {
    for (int k = 1; k <= NK; ++k) {
      lr.EIG[NC + k - 1] = lr.EV[k - 1];
      lr.ERR[NC + k - 1] = lr.BEAT[k - 1];
    }
    return;
  }
  er.F = NC;
  er.NA = NK;
  for (int k = 1; k <= NK; ++k) {
    const double ev = lr.EV[k - 1];
    const bool pass = lr.BEAT[k - 1] <= lr.ERROR || std::fabs(lr.OEV[k - 1] - ev) <= 0.1 * lr.ERROR * lr.ERROR * ev;
    if (!pass) {
      er.NA = k - 1;
      break;
    }
    ++er.NC;
    lr.EIG[er.NC - 1] = ev;
    lr.ERR[er.NC - 1] = lr.BEAT[k - 1];
  }
  eigen::print_iteration(er, lr.EV, lr.BEAT);
  er.F += NK;
  if (er.NC < lr.P && er.NA < NK)
    for (int k = er.NA + 1; k <= NK; ++k) lr.OEV[k - er.NA - 1] = lr.EV[k - 1];
}

}  // namespace kavel::lanczos
