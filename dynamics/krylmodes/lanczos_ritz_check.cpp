// lanczos_ritz_check: eigen-solution of the projected block-band matrix, candidates on NAME.VEC, their
// error norms, and the acceptance of the converged ones.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "eigen/block_run.h"
#include "eigen/dense_kernels.h"
#include "krylmodes/lanczos.h"

namespace kavel::lanczos {

int tridiagonal_ql_inverse(int ld, int nv, double* e, double* d, double* Z, double eps) {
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

void lanczos_ritz_check(LanczosRun& lr) {
  eigen::EigenRun& er = lr.er;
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
  const double eps = !lr.iterating() ? eigen::kQlEpsilonDouble : eigen::kQlEpsilon;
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

  const int NK = eigen::candidates_examined(lr, Vw, NC);
  er.NK = NK;

  // Ritz vectors: the run's Lanczos vectors times the eigenvectors of PROJ, h candidates at a time in
  // the second half of the area X + store, the Lanczos vectors passing through the first half. Each is
  // scaled to unit M-norm, as NAME.VEC holds its modes (the Lanczos vectors are M-orthonormal only to
  // rounding).
  eigen::write_ritz_vectors(er, lr.sp, lr, ld, Vw, NK, std::max((er.J + er.B) / 2, 1), true);

  eigen::check_candidates(er, lr.sp, lr.fw, lr, lr, NK);
}

}  // namespace kavel::lanczos
