// subspace_core: blocked subspace iteration with deflation of the accepted modes, rigid-body modes from
// the zero pivots, automatic shifts with Sturm checks against the accepted eigenvalues, and the error
// norms of the final modes.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/block_run.h"
#include "eigen/dense_kernels.h"
#include "subspmodes/subspace.h"

namespace kavel::subspace {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kRunRecordUnit;
using alib::kScreen;

constexpr int kMaxShifts = 50;
constexpr int kMaxIdleIterations = 20000;

double* column(double* A, int32_t n, int j) { return A + static_cast<int64_t>(j - 1) * n; }

// Accepted mode k (1-based) in core, or read from NAME.VEC into the last in-core column.
const double* mode_vector(SubspaceRun& sr, int k) {
  if (k < sr.Nv) return column(sr.VEC, sr.er.n, k);
  double* last = column(sr.VEC, sr.er.n, sr.Nv);
  eigen::read_mode_record(sr.er, eigen::kVecUnit, k, sr.sp.INVPN, last);
  return last;
}

// The accepted mode conv: the column scaled to unit M-norm into VEC column min(conv, Nv) and NAME.VEC
// record conv; the subspace column itself stays as it is.
void store_mode(SubspaceRun& sr, double lambda, const double* x) {
  eigen::EigenRun& er = sr.er;
  const int32_t n = er.n;
  double* target = column(sr.VEC, n, std::min(er.NC, sr.Nv));
  const double mm = eigen::mass_inner_product(er, x, sr.XM, x, sr.AMTAM, sr.ITFS);
  alib::scaled_copy_reals(x, 1.0 / std::sqrt(mm), target, n);
  eigen::write_mode_record(er, eigen::kVecUnit, er.NC, sr.sp.INVPN, target, lambda);
}

void print_accepted(int number, double lambda) {
  const double T = eigen::kTwoPi / std::sqrt(lambda);
  Fmt f;
  f.X(43).A("EIGENVALUE #    =").I(4, number).nl();
  f.X(43).A("  EIGENVALUE    =").E(15, 6, lambda).nl();
  f.X(43).A("  FREQUENCY <hz>=").F(15, 6, 1.0 / T).nl();
  f.X(43).A("  PERIOD   <sec>=").F(15, 6, T);
  alib::put_lines({kPrintUnit, kScreen}, f.str());
}

void print_shift_row(double sigma, int count) {
  alib::put_line({kScreen, kPrintUnit}, Fmt().E(12, 5, sigma).I(4, count).str());
}

// Shift behind the accepted eigenvalues: factorize K - sigma M until the factor has no zero pivot and
// its Sturm count equals the accepted eigenvalues below the shift, ten attempts at most.
void shift_and_check(SubspaceRun& sr, double d) {
  eigen::EigenRun& er = sr.er;
  eigen::FactorWork& fw = sr.fw;
  fw.sigma_prev = fw.sigma;
  double sn = sr.lambda_last + 0.9 * d;
  if (d < 0.02 * sn) sn = 0.98 * sr.lambda_last;
  const double delta = 0.1 * (fw.sigma_prev - sn);
  int attempts = 0;
  for (;;) {
    if (attempts >= 10) alib::lib_error(2, "EIGEN-11", "Automatic SHIFTINGs over preset", "自动移位的次数多于预置");
    const int z = eigen::factor_at_shift(fw, sr.XM, sn);
    fw.sigma = sn;
    if (z > 0) {
      sn += delta;
      ++attempts;
      if (!(sn > 0.0001)) sn = -1.0;
      fw.sigma = sn;
      Fmt f;
      f.A(" ** Shift is near eigenvalue, new shift =").E(14, 6, sn).I(10, attempts);
      alib::put_line({kScreen, kRunRecordUnit, kPrintUnit}, f.str());
      alib::lib_error(1, "EIGEN-10", "SHIFTING near eigenvalue, set new one", "移位靠近特征值，重新移位");
      continue;
    }
    const int c = eigen::negative_pivots(fw);
    int s = 0;
    for (int k = 1; k <= er.NC; ++k)
      if (sr.EIG[k - 1] < sn) ++s;
    if (s == c) {
      fw.sturm_count = c;
      sr.zero_now = 0;
      eigen::restore_iteration(fw);
      print_shift_row(sn, c);
      sr.shift_flag = std::max(sr.shift_flag, 1);
      return;
    }
    // Eigenvalues below the shift were missed (s < c), or accepted ones lie above it (s > c): the shift
    // moves back towards the previous one.
    sn += delta;
    ++attempts;
    if (s > c)
      while (!(sn < sr.EIG[s - 1]) && attempts < 10) {
        sn += delta;
        ++attempts;
      }
  }
}

// The zero-pivot equations in groups of q: unit loads solved by back substitution are null vectors of
// K, M-orthonormalized against the earlier ones, written to NAME.VEC with eigenvalue 0.
void rigid_body_modes(SubspaceRun& sr) {
  eigen::EigenRun& er = sr.er;
  er.Bfinal = er.B = sr.q;
  er.J = sr.Nv;
  eigen::rigid_body_vectors(
      er, sr.sp.INVPN, sr.SPACE, sr.VEC,
      [&](double* X, int cols) {
        solver::sparse_solve(sr.sp, 1, X, sr.fw.ints, sr.fw.reals, cols, 3);
        sr.fw.solves += cols;
      },
      [&](eigen::EigenRun& run, double* X) { deflate_block(sr, X, run.B, 0); });
}

}  // namespace

void deflate_block(SubspaceRun& sr, double* block, int cols, int mode) {
  eigen::EigenRun& er = sr.er;
  const int32_t n = er.n;
  std::vector<double> coef(cols);
  for (int k = 1; k <= er.NC; ++k) {
    const double* v = mode_vector(sr, k);
    eigen::mass_times_vector(er, v, sr.XM, sr.WORK, sr.AMTAM, sr.ITFS);
    eigen::project_out_vector(v, sr.WORK, block, coef.data(), n, cols);
  }
  if (mode != 0) return;
  int fresh = 0;
  for (int j = 1; j <= cols; ++j) {
    double* x = column(block, n, j);
    double mm = eigen::mass_inner_product(er, x, sr.XM, x, sr.AMTAM, sr.ITFS);
    if (!(mm > 0.0)) {
      // A column with nothing left after the deflation: a fresh start vector, deflated in its turn.
      if (++fresh > 3 * cols + 10)
        alib::lib_error(2, "EIGEN-26", "Subspace vectors cannot be made independent", "子空间向量无法正交化");
      eigen::sawtooth_vectors(x, sr.XM, er.NC + sr.q + fresh, 1, er.w55, n);
      for (int k = 1; k <= er.NC; ++k) {
        const double* v = mode_vector(sr, k);
        eigen::mass_times_vector(er, v, sr.XM, sr.WORK, sr.AMTAM, sr.ITFS);
        eigen::project_out_vector(v, sr.WORK, x, coef.data(), n, 1);
      }
      for (int i = 1; i < j; ++i) {
        const double* y = column(block, n, i);
        eigen::mass_times_vector(er, y, sr.XM, sr.WORK, sr.AMTAM, sr.ITFS);
        eigen::project_out_vector(y, sr.WORK, x, coef.data(), n, 1);
      }
      --j;
      continue;
    }
    alib::scale_reals(x, 1.0 / std::sqrt(mm), n);
    if (j < cols) {
      eigen::mass_times_vector(er, x, sr.XM, sr.WORK, sr.AMTAM, sr.ITFS);
      eigen::project_out_vector(x, sr.WORK, column(block, n, j + 1), coef.data(), n, cols - j);
    }
  }
}

void subspace_step(SubspaceRun& sr) {
  eigen::EigenRun& er = sr.er;
  const int32_t n = er.n;
  const int q = sr.q;
  auto pk = [&](int i, int j) -> double& { return sr.PROJK[(i - 1) + static_cast<int64_t>(j - 1) * q]; };
  auto pm = [&](int i, int j) -> double& { return sr.PROJM[(i - 1) + static_cast<int64_t>(j - 1) * q]; };
  for (int j = 1; j <= q; ++j) {
    double* x = column(sr.SPACE, n, j);
    eigen::mass_times_vector(er, x, sr.XM, x, sr.AMTAM, sr.ITFS);
    sr.OEV[j - 1] = sr.EV[j - 1];
  }
  // Y = L^-1 M X; the projected (K - sigma M) is Y^T D^-1 Y, DIA holding the reciprocal pivots.
  solver::sparse_solve(sr.sp, 1, sr.SPACE, sr.fw.ints, sr.fw.reals, q, 2);
  for (int j = 1; j <= q; ++j) {
    double* y = column(sr.SPACE, n, j);
    alib::vec_mult(y, sr.sp.DIA, sr.WORK, n);
    for (int i = j; i <= q; ++i) {
      double s = 0.0;
      alib::dot_reals(column(sr.SPACE, n, i), sr.WORK, s, n);
      pk(i, j) = s;
    }
    alib::copy_real8(sr.WORK, y, n);
  }
  solver::sparse_solve(sr.sp, 1, sr.SPACE, sr.fw.ints, sr.fw.reals, q, 3);
  sr.fw.solves += q;
  if (sr.zero_now > 0) deflate_block(sr, sr.SPACE, q, 1);
  const double sigma = sr.fw.sigma;
  for (int j = 1; j <= q; ++j) {
    eigen::mass_times_vector(er, column(sr.SPACE, n, j), sr.XM, sr.WORK, sr.AMTAM, sr.ITFS);
    for (int i = j; i <= q; ++i) {
      double s = 0.0;
      alib::dot_reals(column(sr.SPACE, n, i), sr.WORK, s, n);
      pm(i, j) = pm(j, i) = s;
      pk(i, j) = pk(j, i) = pk(i, j) + sigma * s;
    }
  }
  const int status = generalized_jacobi(sr.PROJK, sr.PROJM, sr.X, sr.EV, q, 12, 100);
  if (status == 1)
    alib::lib_error(2, "EIGEN-13", "Jacobi iteration not convergent, try RITZ",
                    "Jacobi 迭代不收敛，请用 RITZ 法试一下");
  if (status == 2 && !sr.jacobi_warned) {
    // The values of the last sweep serve the iteration, whose own test still decides acceptance.
    sr.jacobi_warned = true;
    alib::lib_error(1, "EIGEN-13", "Jacobi iteration not convergent, try RITZ",
                    "Jacobi 迭代不收敛，请用 RITZ 法试一下");
  }
  // SPACE := SPACE X, row by row.
  for (int32_t r = 0; r < n; ++r) {
    for (int k = 0; k < q; ++k) sr.WORK[k] = sr.SPACE[r + static_cast<int64_t>(k) * n];
    for (int j = 0; j < q; ++j) {
      double s = 0.0;
      for (int k = 0; k < q; ++k) s += sr.WORK[k] * sr.X[k + static_cast<int64_t>(j) * q];
      sr.SPACE[r + static_cast<int64_t>(j) * n] = s;
    }
  }
}

void subspace_core(SubspaceRun& sr) {
  eigen::EigenRun& er = sr.er;
  eigen::FactorWork& fw = sr.fw;
  const int32_t n = er.n;
  sr.S41 = er.w41;
  eigen::clear_resident(sr.sp, eigen::kResidentSlots);
  eigen::unshifted_factor(er, fw, sr.XM, sr.S41);
  eigen::restore_iteration(fw);
  const bool factor_was_on_file = er.stored_factor == 1;
  const int R = er.nzero;
  sr.zero_now = R;
  er.NC = 0;
  if (R > 0) {
    rigid_body_modes(sr);
    er.NC = R;
  }
  auto done = [&] { alib::set_cw41(sr.S41); };

  alib::put_lines({kPrintUnit, kScreen}, "\n\n SHIFT & STURM CK. ITER.#   APPROXIMATE  AND FINAL EIGENVALUES");
  for (int k = 0; k < sr.p; ++k) sr.EIG[k] = 0.0;
  er.iteration = 0;
  fw.sigma = fw.sigma_prev = 0.0;
  sr.lambda_last = 0.0;
  sr.shift_flag = 0;
  if (er.NC >= sr.p) {  // the rigid-body modes alone fill the request
    done();
    return;
  }
  eigen::sawtooth_vectors(sr.SPACE, sr.XM, er.NC, sr.q, er.w55, n);
  for (int j = 0; j < sr.q; ++j) sr.EV[j] = 0.0;
  print_shift_row(fw.sigma, er.NC);

  const double C = sr.C;
  int idle_from = er.iteration, accepted = er.NC;
  for (;;) {
    sr.order_checks = 0;
    if (sr.STURM == 0) sr.IMAX = 1000;
    for (int countdown = sr.IMAX; countdown > 0; --countdown) {
      // Never more trial vectors than free mass terms: the subspace would hold dependent columns.
      if (sr.q > sr.L - er.NC) {
        sr.q = sr.L - er.NC;
        if (sr.q < 1) {
          sr.p = er.NC;
          done();
          return;
        }
      }
      deflate_block(sr, sr.SPACE, sr.q, 0);
      subspace_step(sr);
      ++er.iteration;
      Fmt f;
      f.X(18).I(6, er.iteration);
      for (int j = 0; j < std::min(sr.q, 4); ++j) f.E(12, 5, sr.EV[j]);
      alib::put_line({kPrintUnit, kScreen}, f.str());

      int accepted_at = 0;
      for (int j = 1; j <= sr.q; ++j) {
        const double lam = sr.EV[j - 1];
        const double tol = sr.q + er.NC >= sr.L ? 0.0 : std::fabs(lam - sr.OEV[j - 1]) / std::fabs(lam);
        if (!(tol <= C)) break;
        if (er.NC > 0 && sr.EIG[er.NC - 1] > (1.0 + 10.0 * C) * lam) {
          // An accepted eigenvalue lies above this candidate: the first time wait, the second time the
          // modes above it are dropped (and overwritten by the next accepted ones).
          if (++sr.order_checks < 2) break;
          while (er.NC > sr.er.rigid_count && sr.EIG[er.NC - 1] > (1.0 + 10.0 * C) * lam) --er.NC;
        }
        if (lam > sr.E) {
          sr.p = er.NC;
          done();
          return;
        }
        ++er.NC;
        if (!(lam > 0.0)) {
          Fmt g;
          g.A(" ** Eigenvalue = ").E(12, 4, lam).A("  Less than zero ");
          alib::put_line({kScreen, kPrintUnit, kRunRecordUnit}, g.str());
          alib::lib_error(2, "EIGEN-15", "Negative eigenvalue", "负的特征值");
        }
        print_accepted(er.NC, lam);
        sr.EIG[er.NC - 1] = lam;
        store_mode(sr, lam, column(sr.SPACE, n, j));
        sr.lambda_last = lam;
        accepted_at = j;
        if (er.NC >= sr.p) {
          done();
          return;
        }
        if (sr.q + er.NC >= sr.L) break;
      }
      if (accepted_at > 0) {
        const int j = accepted_at, q = sr.q;
        for (int k = j + 1; k <= q; ++k) {
          alib::copy_real8(column(sr.SPACE, n, k), column(sr.SPACE, n, k - j), n);
          sr.EV[k - j - 1] = sr.EV[k - 1];
        }
        eigen::sawtooth_vectors(column(sr.SPACE, n, q - j + 1), sr.XM, er.NC, j, er.w55, n);
        if (!factor_was_on_file && sr.q + er.NC >= sr.L) break;
      }
    }
    // A run that keeps iterating without completing would never end: the iterations since the last mode
    // was accepted count, whether the next budget shifts or goes on at the same shift, and beyond
    // kMaxIdleIterations of them (or kMaxShifts factorizations, below) the modes accepted so far are the
    // result, with a warning. A slowly converging cluster of modes takes thousands of iterations at a
    // tight tolerance, so the bound lies well above that.
    if (er.NC > accepted) idle_from = er.iteration;
    accepted = er.NC;
    if (er.iteration - idle_from > kMaxIdleIterations) {
      eigen::warn_modes_missing();
      sr.p = er.NC;
      done();
      return;
    }
    double d = sr.EV[0] - sr.lambda_last;
    if (er.NC == 1 && std::fabs(d) <= 0.01 * sr.lambda_last) continue;
    if (er.NC > er.rigid_count && std::fabs(d) <= 0.01 * sr.lambda_last) {
      int k = er.NC;
      while (k >= 1 && !(std::fabs(sr.EIG[k - 1] - sr.lambda_last) > 0.01 * sr.lambda_last)) --k;
      sr.shift_flag = k;
      if (k > 0) {
        sr.lambda_last = sr.EIG[k - 1];
        d = sr.EV[0] - sr.lambda_last;
      }
    }
    if (sr.shift_flag == 0 && er.NC > er.rigid_count) continue;
    // A run that keeps shifting without completing would never end: after kMaxShifts factorizations
    // the modes accepted so far are the result, with a warning.
    if (fw.factorizations > kMaxShifts) {
      eigen::warn_modes_missing();
      sr.p = er.NC;
      done();
      return;
    }
    shift_and_check(sr, d);
  }
}

void mode_error_norms(SubspaceRun& sr, double* area, int h2, double* err) {
  eigen::ModeNorms norms;
  norms.area = area;
  norms.h = std::max(h2 / 2, 1);
  norms.work = sr.WORK;
  norms.XM = sr.XM, norms.AMTAM = sr.AMTAM, norms.ITFS = sr.ITFS;
  norms.floor = 0.0;
  eigen::mode_error_norms(sr.er, sr.sp, sr.fw, norms, 0, sr.p, sr.EIG, err);
}

}  // namespace kavel::subspace
