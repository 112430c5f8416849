// ritz_core: natural modes by iterated load-dependent Ritz vectors, with reuse of a stored factor,
// rigid-body modes from zero pivots, and shifting with Sturm counts.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "eigen/block_run.h"
#include "vecmodes/ritz.h"

namespace kavel::ritz {

namespace {

constexpr int kMaxShifts = 50;

// The iteration's scratch (eigen::plan_block_scratch): the in-core store holds at most 2V + P columns;
// the projection clears as many resident-table entries as it has product slots.
void plan_iteration(RitzRun& rr) {
  eigen::plan_block_scratch(rr.er, rr.fw, rr.sp, rr, 2LL * rr.er.V + rr.P);
  rr.D = std::min(rr.sp.w47, rr.fw.S);
}

}  // namespace

void ritz_core(RitzRun& rr) {
  eigen::EigenRun& er = rr.er;
  solver::SparseState& sp = rr.sp;
  for (int k = 0; k < rr.P; ++k) rr.EIG[k] = rr.ERR[k] = 0.0;
  er.phase = -3;
  rr.S41 = er.w41;

  if (er.stored_factor == 0 || rr.STURM == 1) {
    eigen::print_factoring(rr.fw);
    eigen::open_pattern_file(rr.fw);
    if (rr.STURM == 1) eigen::open_shift_file(rr.fw);
  }
  er.massless = eigen::massless_freedoms(er, rr.XM, rr.ITFS);
  eigen::unshifted_factor(er, rr.fw, rr.XM, rr.S41);
  const int z = er.nzero;

  plan_iteration(rr);
  if (z == 0 && er.M >= 2) eigen::earthquake_start_vectors(er, sp.INVPN, rr.XM, rr.X, rr.IDs, rr.XYZs);
  eigen::clear_resident(sp, rr.fw.S);
  er.NC = 0;
  if (z > 0) {
    er.M = 0;
    eigen::rigid_body_vectors(
        er, sp.INVPN, rr.X, rr.store,
        [&](double* X, int q) {
          solver::sparse_solve(sp, 1, X, rr.fw.ints, rr.fw.reals, q, 3);
          rr.fw.solves += q;
        },
        [&](eigen::EigenRun&, double* X) { ritz_orthonormalize(rr, X); });
    er.NC = z;
    if (rr.STURM == 0) {
      eigen::open_pattern_file(rr.fw);
      eigen::open_shift_file(rr.fw);
      rr.STURM = 1;
    }
  }
  eigen::shift_heading(er.rigid_count, rr.fw.sigma);

  er.F = 0;
  er.iteration = 0;
  if (er.NC >= rr.P) {  // the rigid-body modes alone fill the request
    alib::set_cw41(rr.S41);
    return;
  }
  if (rr.STURM == 0) rr.IMAX = 1000;
  int rounds = 0, idle = 0, accepted = er.NC;
  for (;;) {
    for (int countdown = rr.IMAX; countdown > 0; --countdown) {
      ++er.iteration;
      const int r = rr.L - er.NC;
      if (r <= 0) {  // every mass degree of freedom is spent: no further mode exists
        rr.P = er.NC;
        alib::set_cw41(rr.S41);
        return;
      }
      if (rr.Vf > r) {
        er.B = 1;
        er.V = r;
      }
      // No more modes than the remaining mass degrees of freedom can give.
      if (rr.P > er.NC + r) rr.P = er.NC + er.V;
      eigen::restart_block(er, sp.INVPN, rr.X, rr.store, rr.XM);
      er.phase = -1;
      ritz_orthonormalize(rr, rr.X);
      ritz_generate(rr);
      eigen::clear_resident(sp, rr.D);
      ritz_project(rr);
      ritz_solve_projected(rr);
      if (!rr.iterating() || er.NC >= rr.P) {
        alib::set_cw41(rr.S41);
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
    if (idle > kMaxShifts || rounds > kMaxShifts || rr.fw.factorizations > kMaxShifts) {
      eigen::warn_modes_missing();
      rr.P = er.NC;
      alib::set_cw41(rr.S41);
      return;
    }
    if (same_shift) continue;  // another budget on the same factor
    const int a = er.NA + 1;
    const double la = rr.EV[a - 1];
    // A candidate below the highest accepted eigenvalue (beyond rounding) or not above zero is no mode
    // still to come: the remaining modes lie above the accepted ones. Shifting to it would factorize
    // far from every wanted mode (a negative value shifts below the whole spectrum); the next budget
    // runs on the present factor instead.
    if (!eigen::shift_candidate_usable(la, rr.EIG, er.NC)) continue;
    rr.fw.sigma = rr.STEP * (la - rr.BEAT[0]);
    for (int k = er.NC; k >= 1; --k)
      if (std::fabs(rr.EIG[k - 1] - la) > 0.1 * la) {
        rr.fw.sigma = (1.0 - rr.STEP) * rr.EIG[k - 1] + rr.STEP * (la - rr.BEAT[a - 1]);
        break;
      }
    eigen::shifted_factorization(rr.fw, rr.XM);
  }
}

}  // namespace kavel::ritz
