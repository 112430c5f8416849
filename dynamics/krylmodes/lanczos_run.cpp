// lanczos_run: one block Lanczos run and the orthogonalization of each new block, which records the
// block-band projection of the operator (K - sigma M)^-1 M in PROJ.
//
// With Q_k the k-th block of the run (vectors (k-1)B+1 .. kB), the operator satisfies
//     Op Q_k = Q_{k-1} R_{k-1}^T + Q_k A_k + Q_{k+1} R_k,
// so the coefficients of Op Q_k against Q_k are the diagonal block A_k, and the Gram-Schmidt factor of
// what is left (upper triangular R_k) couples Q_{k+1} with Q_k. PROJ(i, j) = q_i^T M Op q_j.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dense_kernels.h"
#include "lanczos.h"

namespace kavel::lanczos {

using eigen::mass_inner_product;
using eigen::mass_times_vector;

void lanczos_run(LanczosRun& lr)
{
  eigen::EigenRun& er = lr.er;
  const int Bw = er.B;
  for (int64_t k = 0; k < static_cast<int64_t>(lr.Vtot) * lr.Vtot; ++k) lr.PROJ[k] = 0.0;
  er.phase = 0;
  lr.basis_rounding = 0.0;
  // One block more than V needs: the last one only completes the diagonal block of the V-th vectors.
  const int groups = (er.V + 2 * Bw - 1) / Bw;
  for (int g = 1; g <= groups; ++g) {
    alib::Fmt f;
    f.A("  GROUP OF RITZ VECTORS BEING CREATED   =  ").I(3, (Bw + er.phase) / Bw).A(" OF ").I(3, groups);
    alib::put_line(alib::kScreen, f.str());
    // X holds M times the previous block: (K - sigma M) Y = M X.
    solver::sparse_solve(lr.sp, 1, lr.X, lr.fw.ints, lr.fw.reals, Bw, 1);
    lr.fw.solves += Bw;
    lanczos_orthogonalize(lr, lr.X);
    er.phase += Bw;
  }
}

// Makes the B columns of X M-orthonormal to the run's Lanczos vectors 1..c (newest first), the accepted
// modes and each other, repeating while a column keeps less than 1e-6 of its mass norm; the first pass
// records the projection coefficients (0 < c); the last group (c = V) takes one pass. Then, for c in 0..V, stores the columns as Lanczos
// vectors c+1..c+B and leaves M times them in X; in the start phase (c = -1) only the products are
// formed, in the rigid-body phase (c = -3) nothing more is done. Lanczos vectors whose rounding on the
// freedoms without mass grows too large are made consistent again (block_needs_cleaning, purify_vector).
void lanczos_orthogonalize(LanczosRun& lr, double* X)
{
  eigen::EigenRun& er = lr.er;
  const int32_t n = er.n;
  const int Bw = er.B, c = er.phase, NC = er.NC, Nc = er.J, V = er.V, ld = lr.Vtot;
  double* store = lr.store;
  double* bufcol = store + static_cast<int64_t>(Nc - 1) * n;  // last store column: read buffer
  std::vector<double> q0(Bw), coef(Bw);
  auto col = [&](int j) { return X + static_cast<int64_t>(j - 1) * n; };
  auto proj = [&](int i, int j) -> double& { return lr.PROJ[(i - 1) + static_cast<int64_t>(j - 1) * ld]; };
  auto mip = [&](const double* x, const double* y) {
    return mass_inner_product(er, x, lr.XM, y, lr.AMTAM, lr.ITFS);
  };
  int extra = 0;
  auto fresh_vector = [&](double* x) {
    // A column that is a combination of earlier vectors to the last bit: the next sawtooth vector.
    ++extra;
    eigen::sawtooth_vectors(x, lr.XM, NC + V + Bw + extra - 1, 1, er.w55, n);
  };

  // Share of each column's mass norm left by the passes (0: the column was replaced).
  std::vector<double> kept(Bw, 1.0);
  auto orthonormal_passes = [&](int cleaned) {
    for (int pass = 1;; ++pass) {
      const bool record = pass == 1 && cleaned == 0 && c > 0;
      for (int j = 1; j <= Bw; ++j) {
        q0[j - 1] = mip(col(j), col(j));
        if (q0[j - 1] == 0.0) {
          eigen::sawtooth_vectors(col(j), lr.XM, NC + j, 1, er.w55, n);
          q0[j - 1] = mip(col(j), col(j));
          kept[j - 1] = 0.0;
        }
      }
      // Against the run's Lanczos vectors, newest first; the previous block gives the diagonal block.
      for (int m = c; m >= 1; --m) {
        const double* y;
        if (NC + m < Nc) {
          y = store + static_cast<int64_t>(NC + m - 1) * n;
        } else {
          eigen::read_basis_record(er, m + Bw, bufcol);
          y = bufcol;
        }
        mass_times_vector(er, y, lr.XM, lr.w3, lr.AMTAM, lr.ITFS);
        eigen::project_out_vector(y, lr.w3, X, coef.data(), n, Bw);
        if (record && m > c - Bw)
          for (int j = 1; j <= Bw; ++j) proj(m, c - Bw + j) = proj(c - Bw + j, m) = coef[j - 1];
      }
      // Against the accepted modes.
      for (int k = 1; k <= NC; ++k) {
        const double* y;
        if (k < Nc) {
          y = store + static_cast<int64_t>(k - 1) * n;
        } else {
          eigen::read_mode_record(er, eigen::kVecUnit, k, lr.sp.INVPN, bufcol);
          y = bufcol;
        }
        mass_times_vector(er, y, lr.XM, lr.w3, lr.AMTAM, lr.ITFS);
        eigen::project_out_vector(y, lr.w3, X, coef.data(), n, Bw);
      }
      // Within the block (modified Gram-Schmidt); the factor couples the new vectors with the previous block.
      const bool couple = record && c < V;
      bool again = false;
      for (int j = 1; j <= Bw; ++j) {
        double* x = col(j);
        const double q1 = mip(x, x);
        if (!(q1 > 0.0) || !(q0[j - 1] > 0.0)) {
          if (couple) proj(c + j, c - Bw + j) = proj(c - Bw + j, c + j) = 0.0;
          fresh_vector(x);
          kept[j - 1] = 0.0;
          again = true;
          continue;
        }
        kept[j - 1] *= q1 / q0[j - 1];
        if (q1 / q0[j - 1] < 1e-6) {
          again = true;
          // A column that keeps collapsing pass after pass is dependent on the rest: replace it.
          if (pass >= 20) {
            fresh_vector(x);
            kept[j - 1] = 0.0;
            continue;
          }
        }
        if (couple) proj(c + j, c - Bw + j) = proj(c - Bw + j, c + j) = std::sqrt(q1);
        alib::scale_reals(x, 1.0 / std::sqrt(q1), n);
        if (j < Bw) {
          mass_times_vector(er, x, lr.XM, lr.w3, lr.AMTAM, lr.ITFS);
          eigen::project_out_vector(x, lr.w3, col(j + 1), coef.data(), n, Bw - j);
          if (couple)
            for (int l = j + 1; l <= Bw; ++l) proj(c + j, c - Bw + l) = proj(c - Bw + l, c + j) = coef[l - j - 1];
        }
      }
      // The last group only completes the diagonal block of the V-th vectors, recorded above; its own
      // vectors need not be independent (with few free mass terms there may be no room for them).
      if (!again || c >= V) break;
      if (pass >= 50)
        alib::lib_error(2, "EIGEN-26", "Lanczos vectors cannot be made independent",
                        "Lanczos 向量无法正交化");
    }
  };
  for (int cleaned = 0;; ++cleaned) {
    orthonormal_passes(cleaned);
    // Only the run's Lanczos vectors make candidates; the start block is multiplied by M, which does not
    // see the rounding, the rigid-body vectors come straight from the factor, and the last group only
    // completes the projection. A vector made consistent again keeps the coefficients recorded for it
    // before: they differ by the rounding removed.
    if (c < 0 || c >= V || er.massless == 0 || !eigen::factor_is_regular(er, lr.fw)) break;
    if (!eigen::block_needs_cleaning(kept, lr.basis_rounding, cleaned)) break;
    for (int j = 1; j <= Bw; ++j) eigen::purify_vector(er, lr.fw, col(j), lr.w3, lr.XM, lr.ITFS);
    std::fill(kept.begin(), kept.end(), 1.0);
  }

  if (c == -3 || c > V) return;
  for (int j = 1; j <= Bw; ++j) {
    double* x = col(j);
    if (c >= 0) {
      eigen::write_basis_record(er, c + Bw + j, x);
      if (NC + c + j < Nc) alib::copy_real8(x, store + static_cast<int64_t>(NC + c + j - 1) * n, n);
    }
    mass_times_vector(er, x, lr.XM, lr.w3, lr.AMTAM, lr.ITFS);
    alib::copy_real8(lr.w3, x, n);
  }
}

}  // namespace kavel::lanczos
