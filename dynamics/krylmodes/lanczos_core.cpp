// lanczos_core: the lowest P eigenpairs by block Lanczos runs with restarts, reuse of a stored factor,
// rigid-body modes from zero pivots, and shifting with Sturm counts.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>

#include "eigen/block_run.h"
#include "krylmodes/lanczos.h"

namespace kavel::lanczos {

namespace {

// The iteration's scratch (eigen::plan_block_scratch): the in-core store holds at most V + P columns.
void plan_iteration(LanczosRun& lr) {
  eigen::plan_block_scratch(lr.er, lr.fw, lr.sp, lr, static_cast<int64_t>(lr.Vtot) + lr.P);
}

void done(LanczosRun& lr) { alib::set_cw41(lr.S41); }

}  // namespace

void lanczos_core(LanczosRun& lr) {
  eigen::EigenRun& er = lr.er;
  eigen::FactorWork& fw = lr.fw;
  solver::SparseState& sp = lr.sp;
  for (int k = 0; k < lr.P; ++k) lr.EIG[k] = lr.ERR[k] = 0.0;
  er.phase = -3;
  lr.S41 = er.w41;

  if (er.stored_factor == 0 || lr.STURM == 1) {
    eigen::print_factoring(fw);
    eigen::open_pattern_file(fw);
    if (lr.STURM == 1) eigen::open_shift_file(fw);
  }
  er.massless = eigen::massless_freedoms(er, lr.XM, lr.ITFS);
  eigen::unshifted_factor(er, fw, lr.XM, lr.S41);
  const int z = er.nzero;

  plan_iteration(lr);
  if (z == 0 && er.M >= 2) eigen::earthquake_start_vectors(er, sp.INVPN, lr.XM, lr.X, lr.IDs, lr.XYZs);
  eigen::clear_resident(sp, fw.S);
  er.NC = 0;
  if (z > 0) {
    er.M = 0;
    lr.M = 0;
    eigen::rigid_body_vectors(
        er, sp.INVPN, lr.X, lr.store,
        [&](double* X, int q) {
          solver::sparse_solve(sp, 1, X, fw.ints, fw.reals, q, 3);
          fw.solves += q;
        },
        [&](eigen::EigenRun&, double* X) { lanczos_orthogonalize(lr, X); });
    er.NC = z;
    if (lr.STURM == 0) {
      eigen::open_pattern_file(fw);
      eigen::open_shift_file(fw);
      lr.STURM = 1;
    }
  }
  eigen::shift_heading(er.rigid_count, fw.sigma);

  er.F = 0;
  er.iteration = 0;
  if (er.NC >= lr.P) {  // the rigid-body modes alone fill the request
    done(lr);
    return;
  }
  if (lr.STURM == 0) lr.IMAX = 1000;
  constexpr int kMaxShifts = 50;
  // Restarts in a row that accept no mode, on any shift: a run stuck there (a mass so large that no
  // Ritz value passes the test) would otherwise spend every budget of every shift before it ends.
  constexpr int kMaxIdleRestarts = 100;
  int rounds = 0, idle = 0, accepted = er.NC, idle_restarts = 0;
  for (;;) {
    for (int countdown = lr.IMAX; countdown > 0; --countdown) {
      ++er.iteration;
      const int r = lr.L - er.NC;
      if (r <= 0) {  // every mass degree of freedom is spent: no further mode exists
        lr.P = er.NC;
        done(lr);
        return;
      }
      if (lr.Vtot > r) {
        er.B = 1;
        er.V = r;
      }
      // No more modes than the accepted ones and the remaining mass degrees of freedom can give; the
      // count never falls below the modes already accepted.
      lr.P = std::min(lr.P, er.NC + r);
      eigen::restart_block(er, sp.INVPN, lr.X, lr.store, lr.XM);
      er.phase = -1;
      lanczos_orthogonalize(lr, lr.X);
      lanczos_run(lr);
      const int before = er.NC;
      lanczos_ritz_check(lr);
      if (!lr.iterating() || er.NC >= lr.P) {
        done(lr);
        return;
      }
      idle_restarts = er.NC > before ? 0 : idle_restarts + 1;
      if (idle_restarts >= kMaxIdleRestarts) {
        eigen::warn_modes_missing();
        lr.P = er.NC;
        done(lr);
        return;
      }
    }
    // A run that keeps restarting without completing would never end. Budgets that shift count against
    // kMaxShifts (as do factorizations); budgets that accept no mode count too, whether the next one
    // shifts or restarts on the same factor, so that a run stuck on one shift ends as well. At either
    // bound the modes accepted so far are the result, with a warning.
    const bool same_shift = er.NK == er.NA;  // the last check accepted all it tested
    if (!same_shift) ++rounds;
    idle = er.NC > accepted ? 0 : idle + 1;
    accepted = er.NC;
    if (idle > kMaxShifts || rounds > kMaxShifts || fw.factorizations > kMaxShifts) {
      eigen::warn_modes_missing();
      lr.P = er.NC;
      done(lr);
      return;
    }
    if (same_shift) continue;  // another budget on the same factor
    // The shift moves up towards the first candidate not accepted, or between it and the highest
    // accepted eigenvalue that lies clearly below it.
    const int a = er.NA;
    const double la = lr.EV[a], ba = lr.BEAT[a];
    // A candidate below the accepted eigenvalues (or not above zero) is no mode still to come: the
    // next budget runs on the present factor.
    if (!eigen::shift_candidate_usable(la, lr.EIG, er.NC)) continue;
    fw.sigma = lr.STEP * (la - ba);
    for (int i = er.NC; i >= 1; --i)
      if (std::fabs(lr.EIG[i - 1] - la) > 0.1 * la) {
        fw.sigma = (1.0 - lr.STEP) * lr.EIG[i - 1] + lr.STEP * (la - ba);
        break;
      }
    eigen::shifted_factorization(fw, lr.XM);
  }
}

}  // namespace kavel::lanczos
