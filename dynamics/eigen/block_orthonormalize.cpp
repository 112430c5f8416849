// block_orthonormalize: mass orthonormalization of each new block of a block method.
#include "eigen/block_orthonormalize.h"

#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/dense_kernels.h"

namespace kavel::eigen {

void block_orthonormalize(EigenRun& run, FactorWork& fw, const BlockArrays& arrays, const BlockBasis& basis,
                          double* X) {
  const int32_t n = run.n;
  const int Bw = run.B, c = run.phase, NC = run.NC, J = run.J, V = run.V;
  double* store = arrays.store;
  double* w3 = arrays.w3;
  double* bufcol = store + static_cast<int64_t>(J - 1) * n;  // column J: read buffer
  std::vector<double> q0(Bw), coef(Bw), owed_coef(Bw);
  auto col = [&](int j) { return X + static_cast<int64_t>(j - 1) * n; };
  auto proj = [&](int i, int j) -> double& { return basis.PROJ[(i - 1) + static_cast<int64_t>(j - 1) * basis.ld]; };
  auto mip = [&](const double* x, const double* y) {
    return mass_inner_product(run, x, arrays.XM, y, arrays.AMTAM, arrays.ITFS);
  };
  auto times_mass = [&](const double* x) { mass_times_vector(run, x, arrays.XM, w3, arrays.AMTAM, arrays.ITFS); };
  // Accepted mode k: its store column below column J, else NAME.VEC record k read into the buffer.
  auto accepted_mode = [&](int k) -> const double* {
    if (k < J) return store + static_cast<int64_t>(k - 1) * n;
    read_mode_record(run, kVecUnit, k, basis.INVPN, bufcol);
    return bufcol;
  };
  auto spare_vector = [&](double* x) {
    ++*basis.spare_taken;
    sawtooth_vectors(x, arrays.XM, NC + basis.spare_base + Bw + *basis.spare_taken - 1, 1, run.w55, n);
  };

  // Share of each column's mass norm left by the passes (0: the column was replaced).
  std::vector<double> kept(Bw, 1.0);
  auto orthonormal_passes = [&](int cleaned) {
    for (int pass = 1;; ++pass) {
      const bool record = basis.PROJ != nullptr && pass == 1 && cleaned == 0 && c > 0;
      for (int j = 1; j <= Bw; ++j) {
        q0[j - 1] = mip(col(j), col(j));
        if (q0[j - 1] == 0.0) {
          sawtooth_vectors(col(j), arrays.XM, NC + j, 1, run.w55, n);
          q0[j - 1] = mip(col(j), col(j));
          kept[j - 1] = 0.0;
        }
      }
      // The projections against the basis and the modes form one chain: each sweep over X makes the
      // update still owed for one vector and the inner products of the next (the same operations
      // in the same order as a projection at a time, with half the passes over the block).
      const double* owed = nullptr;
      auto chain = [&](const double* y) {  // w3 holds M y
        project_out_chained(owed, owed_coef.data(), w3, X, coef.data(), n, Bw);
        owed = y;
        owed_coef = coef;
      };
      auto settle = [&] {
        if (owed != nullptr) project_out_chained(owed, owed_coef.data(), nullptr, X, nullptr, n, Bw);
        owed = nullptr;
      };
      // Against the run's basis, newest first; the previous block gives the diagonal block.
      for (int m = c; m >= 1; --m) {
        const double* y;
        if (NC + m < J) {
          y = store + static_cast<int64_t>(NC + m - 1) * n;
        } else {
          if (owed == bufcol) settle();  // the buffer is about to take the next record
          read_basis_record(run, m + Bw, bufcol);
          y = bufcol;
        }
        times_mass(y);
        chain(y);
        if (record && m > c - Bw)
          for (int j = 1; j <= Bw; ++j) proj(m, c - Bw + j) = proj(c - Bw + j, m) = coef[j - 1];
      }
      // Against the accepted modes, oldest first.
      for (int k = 1; k <= NC; ++k) {
        if (k >= J && owed == bufcol) settle();
        const double* y = accepted_mode(k);
        times_mass(y);
        chain(y);
      }
      settle();
      // Within the block (modified Gram-Schmidt); the factor couples the new vectors with the previous block.
      const bool couple = record && c < V;
      bool again = false;
      for (int j = 1; j <= Bw; ++j) {
        double* x = col(j);
        const double q1 = mip(x, x);
        if (!(q1 > 0.0) || !(q0[j - 1] > 0.0)) {
          // The column is a combination of earlier vectors to the last bit (or carries no mass):
          // take the next start vector in its place and run the whole pass again.
          if (couple) proj(c + j, c - Bw + j) = proj(c - Bw + j, c + j) = 0.0;
          spare_vector(x);
          kept[j - 1] = 0.0;
          again = true;
          continue;
        }
        const double rho = q1 / q0[j - 1];
        kept[j - 1] *= rho;
        if (rho < 1e-6) {
          again = true;
          // A column that keeps collapsing pass after pass is dependent on the rest: replace it.
          if (pass >= 20) {
            spare_vector(x);
            kept[j - 1] = 0.0;
            continue;
          }
        }
        if (couple) proj(c + j, c - Bw + j) = proj(c - Bw + j, c + j) = std::sqrt(q1);
        alib::scale_reals(x, 1.0 / std::sqrt(q1), n);
        if (j < Bw) {
          times_mass(x);
          project_out_vector(x, w3, col(j + 1), coef.data(), n, Bw - j);
          if (couple)
            for (int l = j + 1; l <= Bw; ++l) proj(c + j, c - Bw + l) = proj(c - Bw + l, c + j) = coef[l - j - 1];
        }
      }
      // A closing block only completes the projection of the V-th vectors, recorded above; its own
      // vectors need not be independent (with few free mass terms there may be no room for them).
      if (!again || c >= V) break;
      // Masses at the end of the range (a mass norm that overflows) leave no column that keeps its
      // norm: the passes stop here.
      if (pass >= 50) alib::lib_error(2, "EIGEN-26", basis.stuck_english, basis.stuck_chinese);
    }
  };
  // The factor of K with zero pivots (a free structure before any shift) solves only right-hand sides
  // without a part along the rigid-body modes, the first nzero accepted modes (M-orthonormal): for each,
  // r := r - (phi^T r) M phi. The part taken out lies on rows with mass only.
  std::vector<double> Mphi;
  auto rigid_body_deflation = [&](double* r) {
    Mphi.resize(static_cast<size_t>(n));
    for (int k = 1; k <= run.nzero; ++k) {
      const double* phi = accepted_mode(k);
      double along = 0.0;
      for (int32_t i = 0; i < n; ++i) along += phi[i] * r[i];
      mass_times_vector(run, phi, arrays.XM, Mphi.data(), arrays.AMTAM, arrays.ITFS);
      alib::add_scaled_reals(r, Mphi.data(), -along, n);
    }
  };
  for (int cleaned = 0;; ++cleaned) {
    orthonormal_passes(cleaned);
    // Only basis vectors enter the projection: the start block is multiplied by M, which does not see
    // the rounding, and the rigid-body vectors come straight from the factor. A Lanczos vector made
    // consistent again keeps the coefficients recorded for it before: they differ by the rounding removed.
    if (c < 0 || c >= V || run.massless == 0) break;
    if (!block_needs_cleaning(kept, *basis.rounding, cleaned)) break;
    const bool regular = factor_is_regular(run, fw);
    purify_block(run, fw, X, Bw, arrays.XM, arrays.ITFS,
                 regular ? std::function<void(double*)>() : std::function<void(double*)>(rigid_body_deflation));
    std::fill(kept.begin(), kept.end(), 1.0);
  }

  if (c == -3 || c > V) return;
  for (int j = 1; j <= Bw; ++j) {
    double* x = col(j);
    if (c >= 0) {
      write_basis_record(run, c + Bw + j, x);
      if (NC + c + j < J) alib::copy_real8(x, store + static_cast<int64_t>(NC + c + j - 1) * n, n);
    }
    times_mass(x);
    alib::copy_real8(w3, x, n);
  }
}

}  // namespace kavel::eigen
