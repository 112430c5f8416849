// ritz_generate: load-dependent Ritz basis by solves with the factor and mass orthonormalization.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dense_kernels.h"
#include "ritz.h"

namespace kavel::ritz {

using eigen::mass_inner_product;
using eigen::mass_times_vector;

void ritz_generate(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  const int Bw = er.B;
  for (int64_t k = 0; k < static_cast<int64_t>(rr.Vf) * rr.Vf; ++k) rr.PROJ[k] = 0.0;
  er.phase = 0;
  rr.basis_rounding = 0.0;
  const int groups = (er.V + Bw - 1) / Bw;
  for (int q = 1; q <= groups; ++q) {
    alib::Fmt f;
    f.A("  GROUP OF RITZ VECTORS BEING CREATED   =  ").I(3, (er.phase + Bw) / Bw).A(" OF ").I(3, groups);
    alib::put_line(alib::kScreen, f.str());
    solver::sparse_solve(rr.sp, 1, rr.X, rr.fw.ints, rr.fw.reals, Bw, 1);
    rr.fw.solves += Bw;
    ritz_orthonormalize(rr, rr.X);
    er.phase += Bw;
  }
}

// Makes the Bw columns of X mass-orthonormal to this iteration's basis, the accepted modes and each
// other (modified Gram-Schmidt, repeated while a column loses more than a factor 1000 of its mass
// norm, at most 50 passes), then stores them according to the phase code and leaves M times them in X.
// Basis vectors whose rounding on the freedoms without mass grows too large are made consistent again
// (block_needs_cleaning, purify_vector).
void ritz_orthonormalize(RitzRun& rr, double* X)
{
  eigen::EigenRun& er = rr.er;
  const int32_t n = er.n;
  const int Bw = er.B, g = er.phase, NC = er.NC, J = er.J;
  double* store = rr.store;
  double* bufcol = store + static_cast<int64_t>(J - 1) * n;  // column J: read buffer
  std::vector<double> nu0(Bw), c(Bw);
  auto col = [&](int j) { return X + static_cast<int64_t>(j - 1) * n; };
  auto mip = [&](const double* x, const double* y) {
    return mass_inner_product(er, x, rr.XM, y, rr.AMTAM, rr.ITFS);
  };
  auto next_start_vector = [&](double* x) {
    ++rr.extra_start;
    eigen::sawtooth_vectors(x, rr.XM, NC + rr.Vf + Bw + rr.extra_start - 1, 1, er.w55, n);
  };

  // Share of each column's mass norm left by the passes (0: the column was replaced).
  std::vector<double> kept(Bw, 1.0);
  auto orthonormal_passes = [&] {
    for (int pass = 1;; ++pass) {
      for (int j = 1; j <= Bw; ++j) {
        nu0[j - 1] = mip(col(j), col(j));
        if (nu0[j - 1] == 0.0) {
          eigen::sawtooth_vectors(col(j), rr.XM, j + NC, 1, er.w55, n);
          nu0[j - 1] = mip(col(j), col(j));
          kept[j - 1] = 0.0;
        }
      }
      // Against this iteration's basis, newest first.
      for (int k = g; k >= 1; --k) {
        const double* y;
        if (NC + k < J) {
          y = store + static_cast<int64_t>(NC + k - 1) * n;
        } else {
          eigen::read_basis_record(er, Bw + k, bufcol);
          y = bufcol;
        }
        mass_times_vector(er, y, rr.XM, rr.w3, rr.AMTAM, rr.ITFS);
        kavel::eigen::project_out_vector(y, rr.w3, X, c.data(), n, Bw);
      }
      // Against the accepted modes, oldest first.
      for (int k = 1; k <= NC; ++k) {
        const double* y;
        if (k < J) {
          y = store + static_cast<int64_t>(k - 1) * n;
        } else {
          eigen::read_mode_record(er, eigen::kVecUnit, k, rr.sp.INVPN, bufcol);
          y = bufcol;
        }
        mass_times_vector(er, y, rr.XM, rr.w3, rr.AMTAM, rr.ITFS);
        kavel::eigen::project_out_vector(y, rr.w3, X, c.data(), n, Bw);
      }
      // Within the block.
      bool again = false;
      for (int j = 1; j <= Bw; ++j) {
        double* x = col(j);
        double nu = mip(x, x);
        if (!(nu > 0.0) || !(nu0[j - 1] > 0.0)) {
          // The column is a combination of earlier vectors to the last bit (or carries no mass):
          // take the next start vector in its place and run the whole pass again.
          next_start_vector(x);
          kept[j - 1] = 0.0;
          again = true;
          continue;
        }
        double rho = nu / nu0[j - 1];
        kept[j - 1] *= rho;
        if (rho < 1e-6) {
          again = true;
          // A column that keeps collapsing after many passes is dependent on the rest: replace it.
          if (pass >= 20) {
            next_start_vector(x);
            kept[j - 1] = 0.0;
            continue;
          }
        }
        alib::scale_reals(x, 1.0 / std::sqrt(nu), n);
        if (j < Bw) {
          mass_times_vector(er, x, rr.XM, rr.w3, rr.AMTAM, rr.ITFS);
          kavel::eigen::project_out_vector(x, rr.w3, col(j + 1), c.data(), n, Bw - j);
        }
      }
      if (!again) break;
      // Masses at the end of the range (a mass norm that overflows) leave no column that keeps its
      // norm: the passes stop here, as the Lanczos and subspace runs do.
      if (pass >= 50)
        alib::lib_error(2, "EIGEN-26", "Ritz vectors cannot be made independent", "Ritz 向量无法正交化");
    }
  };
  for (int cleaned = 0;; ++cleaned) {
    orthonormal_passes();
    // Only basis vectors enter the projection; the start block is multiplied by M, which does not see
    // the rounding, and the rigid-body vectors come straight from the factor.
    if (g < 0 || er.massless == 0 || !eigen::factor_is_regular(er, rr.fw)) break;
    if (!eigen::block_needs_cleaning(kept, rr.basis_rounding, cleaned)) break;
    for (int j = 1; j <= Bw; ++j) eigen::purify_vector(er, rr.fw, col(j), rr.w3, rr.XM, rr.ITFS);
    std::fill(kept.begin(), kept.end(), 1.0);
  }

  if (g + Bw > er.V || g == -3) return;
  for (int j = 1; j <= Bw; ++j) {
    double* x = col(j);
    if (g >= 0) {
      eigen::write_basis_record(er, g + Bw + j, x);
      if (g + NC + j <= J) alib::copy_real8(x, store + static_cast<int64_t>(g + NC + j - 1) * n, n);
    }
    mass_times_vector(er, x, rr.XM, rr.w3, rr.AMTAM, rr.ITFS);
    alib::copy_real8(rr.w3, x, n);
  }
}

}  // namespace kavel::ritz
