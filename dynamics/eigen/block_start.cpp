// block_start: start and restart blocks of the block eigen methods, and the rigid-body modes.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <span>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

void earthquake_start_vectors(EigenRun& run, const int32_t* INVPN, const double* m, double* X, int32_t* ID,
                              double* XYZ) {
  const int32_t n = run.n, nnodes = run.nnodes;
  if (run.M == 2) run.M = 3;
  alib::put_lines(alib::kScreen, "\n  S E T  E A R T H Q U A K E  L O A D\n\n");
  alib::read_equation_table(std::span<int32_t>(ID, static_cast<size_t>(nnodes) * 7), nnodes, n);
  int32_t rows = nnodes, cols = 3;
  alib::read_real_array_file(std::span<double>(XYZ, static_cast<size_t>(nnodes) * 3), "XYZ", rows, cols);
  for (int64_t k = 0; k < 6LL * nnodes; ++k)
    if (ID[k] > 0 && ID[k] <= n) ID[k] = INVPN[ID[k] - 1];

  // Directions listed: the translations in which at least one equation carries mass. A unit ground
  // motion in a direction without mass loads nothing and would only be replaced later.
  int dirs[3];
  int L = 0;
  for (int d = 1; d <= 3; ++d) {
    bool loaded = false;
    for (int32_t i = 0; i < nnodes && !loaded; ++i) {
      const int32_t e = ID[i + static_cast<int64_t>(d - 1) * nnodes];
      loaded = e > 0 && e <= n && m[e - 1] != 0.0;
    }
    if (loaded) dirs[L++] = d;
  }
  L = std::min(L, run.B);
  for (int k = 0; k < L; ++k) {
    double* x = X + static_cast<int64_t>(k) * n;
    alib::zero_reals(x, n);
    for (int32_t i = 0; i < nnodes; ++i) {
      const int32_t e = ID[i + static_cast<int64_t>(dirs[k] - 1) * nnodes];
      if (e > 0 && e <= n) x[e - 1] = 1.0;
    }
  }
  if (L < run.B) sawtooth_vectors(X + static_cast<int64_t>(L) * n, m, L, run.B - L, run.w55, n);
  for (int j = 1; j <= run.B; ++j) write_basis_record(run, j, X + static_cast<int64_t>(j - 1) * n);
}

void restart_block(EigenRun& run, const int32_t* INVPN, double* X, double* store, const double* m) {
  const int32_t n = run.n;
  if (run.F > 0) {
    const int c = std::min(run.F - run.NC, run.B);
    for (int j = 1; j <= c; ++j)
      read_mode_record(run, kVecUnit, run.NC + j, INVPN, X + static_cast<int64_t>(j - 1) * n);
    for (int j = c + 1; j <= run.B; ++j) read_basis_record(run, run.V + j, X + static_cast<int64_t>(j - 1) * n);
  } else if (run.M < 2) {
    sawtooth_vectors(X, m, run.NC, run.B, run.w55, n);
  }
  const int keep = std::min(run.J, run.NC);
  for (int j = 1; j <= keep; ++j) read_mode_record(run, kVecUnit, j, INVPN, store + static_cast<int64_t>(j - 1) * n);
}

void rigid_body_vectors(EigenRun& run, const int32_t* INVPN, double* X, double* store,
                        const BackSubstitute& back_substitute, const BlockOrthonormalize& orthonormalize) {
  const int32_t n = run.n;
  const int R = run.nzero;
  for (int s = 1; s <= R; s += run.Bfinal) {
    const int q = std::min(run.Bfinal, R - s + 1);
    for (int k = s; k < s + q; ++k) {
      double* x = X + static_cast<int64_t>(k - s) * n;
      alib::zero_reals(x, n);
      x[run.zero_rows[k - 1] - 1] = 1.0;
    }
    // With the zero pivot at row z the back substitution yields a null vector of K with 1 at z.
    back_substitute(X, q);
    run.phase = -3;
    run.NC = s - 1;
    run.B = q;
    orthonormalize(run, X);
    for (int k = s; k < s + q; ++k) {
      const double* x = X + static_cast<int64_t>(k - s) * n;
      write_mode_record(run, kVecUnit, k, INVPN, x, 0.0);
      if (k <= run.J) alib::copy_real8(x, store + static_cast<int64_t>(k - 1) * n, n);
    }
  }
  run.B = run.Bfinal;
}

}  // namespace kavel::eigen
