// ritz_core: natural modes by iterated load-dependent Ritz vectors, with reuse of a stored factor,
// rigid-body modes from zero pivots, and shifting with Sturm counts.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "ritz.h"

namespace kavel::ritz {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kRunRecordUnit;
using alib::kScreen;

constexpr int kNzpUnit = 1;
constexpr int kStiffUnit = 2;
constexpr int kResidentSlots = 30;
constexpr int kMaxShifts = 50;

double* reals_at(RitzRun& rr, int64_t word) { return reinterpret_cast<double*>(rr.scratch + (word - 1)); }

// Blocks in core for a factorization: as many slots as the scratch area holds, one of them the
// incoming buffer. Sets the solver's areas at word 1.
void plan_factorization(RitzRun& rr)
{
  const int64_t per = 2LL * rr.sp.w45 + 2LL * rr.sp.w46;
  int64_t R0 = rr.Z / per;
  R0 = std::min<int64_t>(R0, rr.sp.w48 + 1);
  R0 = std::max<int64_t>(R0, 2);
  // The resident-block table has 30 entries: a reduction block never exceeds it.
  R0 = std::min<int64_t>(R0, kResidentSlots + 1);
  alib::check_storage(2 * R0 * (rr.sp.w45 + rr.sp.w46) + 1, rr.Z);
  rr.sp.blocks_in_core = static_cast<int32_t>(R0 - 1);
  rr.ints = rr.scratch;
  rr.reals = reals_at(rr, 2 * R0 * rr.sp.w45 + 1);
}

// Buffer slots for the solve and the product, then w3, the block X and the in-core store.
void plan_iteration(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  const int64_t n = er.n, nodes = er.nnodes, Z = rr.Z;
  const int64_t w45 = rr.sp.w45, w46 = rr.sp.w46;
  const int64_t a1 = alib::even_words(static_cast<int32_t>(7 * nodes)) + 1;
  const int64_t a2 = a1 + 6 * nodes;
  int64_t S = (Z - 2 * (er.B + 1) * n) / (2 * w45 + 2 * w46);
  S = std::min<int64_t>(S, rr.sp.w48);
  S = std::min<int64_t>(S, kResidentSlots);
  if (S < 1) alib::check_storage(Z + 1, Z);
  int64_t c1, c2, d, e, f, J, g;
  for (;;) {
    c1 = 2 * w45 * S + 1;
    c2 = c1 + 2 * w46 * S;
    d = std::max(a2, c2);
    e = d + 2 * n;
    f = e + 2 * er.B * n;
    J = (Z - f + 1) / (2 * n);
    J = std::max<int64_t>(J, 2);
    J = std::min<int64_t>(J, 2LL * er.V + rr.P);
    g = f + 2 * n * J;
    if (S > 1 && g > Z + 1) {
      --S;
      continue;
    }
    break;
  }
  alib::check_storage(g - 1, Z);
  rr.S = static_cast<int32_t>(S);
  rr.D = std::min(rr.sp.w47, rr.S);
  rr.sp.slots = rr.S;
  er.J = static_cast<int>(J);
  rr.ints = rr.scratch;
  rr.reals = reals_at(rr, c1);
  rr.w3 = reals_at(rr, d);
  rr.X = reals_at(rr, e);
  rr.store = reals_at(rr, f);
  rr.IDs = rr.scratch;
  rr.XYZs = reals_at(rr, a1);
}

void clear_resident(RitzRun& rr, int count)
{
  for (int t = 0; t < std::min(count, kResidentSlots); ++t) rr.sp.resident[t] = 0;
}

void shift_heading(RitzRun& rr, int count)
{
  Fmt f;
  f.nl().nl().A(" SHIFTING    A P P R.   O F   E I G E N M O D E S").nl();
  f.A(" STURM CK.   EIGEN#  EIGENVALUE  FREQUENCY<HZ>  PERIOD <SEC>  ERROR NORM").nl();
  f.I(3, count).E(12, 4, rr.sigma);
  alib::put_lines({kPrintUnit, kScreen}, f.str());
}

void open_pattern_file(RitzRun& rr)
{
  if (!alib::unit_is_open(kNzpUnit)) alib::open_direct_file(kNzpUnit, "NZP", 2, 0, 0, rr.sp.w44, 0, 0);
}

// NAME.MX holds the factored blocks of K - sigma M; unit 7 may still hold NAME.IAF, which is read by now.
void open_shift_file(RitzRun& rr)
{
  if (alib::unit_is_open(eigen::kMxUnit) && rr.mx_open) return;
  if (alib::unit_is_open(eigen::kMxUnit)) alib::close_unit(eigen::kMxUnit);
  alib::open_direct_file(eigen::kMxUnit, "MX", 1, 0, 0, rr.sp.w45, rr.sp.w46, 0);
  rr.mx_open = true;
}

// Zero-pivot list from the reciprocal pivots of a stored factor.
void zero_pivots_from_dia(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  int z = 0;
  for (int32_t i = 0; i < er.n; ++i)
    if (rr.sp.DIA[i] == 0.0) {
      if (z < 6) er.zero_rows[z] = i + 1;
      ++z;
    }
  if (z > 6) alib::lib_error(2, "EIGEN-05", "Rigid body DOFs over 6", "刚体自由度超过 6");
  er.nzero = z;
}

// Factor of K - sigma M on NAME.MX, moving the shift off an eigenvalue up to ten times.
void shifted_factorization(RitzRun& rr)
{
  open_pattern_file(rr);
  open_shift_file(rr);
  // The factorization takes the whole scratch area; the iteration's vectors are all on file (the
  // accepted modes and the last Ritz vectors on NAME.VEC, the basis on NAME.TEM) and are reloaded by
  // the next restart, so only the iteration's layout is kept aside.
  int32_t* it_ints = rr.ints;
  double* it_reals = rr.reals;
  plan_factorization(rr);
  const double delta = 0.1 * (rr.sigma_prev - rr.sigma);
  rr.sp.block_unit = eigen::kMxUnit;
  rr.sp.block_offset = 0;
  rr.sp.pivot_mode = 1;
  int t = 0;
  rr.sp.zero_count = 1;
  while (rr.sp.zero_count > 0 && t < 10) {
    rr.sp.zero_count = 0;
    solver::sparse_factor(rr.sp, rr.ints, rr.reals, rr.XM, -rr.sigma);
    ++rr.factorizations;
    if (rr.sp.zero_count > 0) {
      rr.sigma += delta;
      ++t;
      if (rr.sigma <= 0.0001) rr.sigma = -1.0;
      Fmt f;
      f.A(" Shift is near eigenvalue, new shift =").E(14, 6, rr.sigma).I(10, t);
      alib::put_line({kScreen, kRunRecordUnit, kPrintUnit}, f.str());
      alib::lib_error(1, "EIGEN-10", "SHIFTING near eigenvalue, set new one", "移位靠近特征值，重新移位");
    }
  }
  rr.sigma_prev = rr.sigma;
  if (t == 10 && rr.sp.zero_count > 0)
    alib::lib_error(2, "EIGEN-11", "Automatic SHIFTINGs over preset", "自动移位的次数多于预置");
  rr.ints = it_ints;
  rr.reals = it_reals;
  rr.sp.slots = rr.S;
  clear_resident(rr, rr.S);
  solver::sparse_solve(rr.sp, 1, rr.X, rr.ints, rr.reals, 0, 0);
  int count = 0;
  for (int32_t i = 0; i < rr.er.n; ++i)
    if (rr.sp.DIA[i] < 0.0) ++count;
  rr.sturm_count = count;
  shift_heading(rr, count);
}

}  // namespace

void ritz_core(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  solver::SparseState& sp = rr.sp;
  const int32_t n = er.n;
  for (int k = 0; k < rr.P; ++k) rr.EIG[k] = rr.ERR[k] = 0.0;
  er.phase = -3;
  rr.S41 = er.w41;

  const bool factorize = er.stored_factor == 0 || rr.STURM == 1;
  if (factorize) {
    const int64_t per = 2LL * sp.w45 + 2LL * sp.w46;
    const int64_t R0 = std::min<int64_t>(std::max<int64_t>(std::min<int64_t>(rr.Z / per, sp.w48 + 1), 2),
                                         kResidentSlots + 1);
    Fmt f;
    f.nl().nl().A(" NUMBER OF STIFFNESS BLOCKS IN CORE    = ").I(2, R0).nl();
    f.A(" TOTAL SIZE OF STIFFNESS DATA IN CORE  = ").F(6, 2, static_cast<double>(per * R0) / 262144.0).A("(MB)").nl();
    f.nl().A(" F A C T O R I N G ......");
    alib::put_lines({kScreen, kPrintUnit}, f.str());
    open_pattern_file(rr);
    if (rr.STURM == 1) open_shift_file(rr);
  }
  const char* kext = er.pdelta ? "KR" : "KX";
  alib::open_direct_file(kStiffUnit, kext, 2, 0, 0, sp.w45, sp.w46, 0);
  const char* dext = er.pdelta ? "TIB" : "TIA";
  if (er.stored_factor == 1) {
    int32_t rows = n, cols = 1;
    alib::read_real_array_file(std::span<double>(sp.DIA, static_cast<size_t>(n)), dext, rows, cols);
  }
  sp.pattern_unit = kNzpUnit;
  sp.stiffness_unit = kStiffUnit;
  sp.block_unit = kStiffUnit;
  sp.block_offset = sp.w47;
  plan_factorization(rr);
  rr.sigma = rr.sigma_prev = 0.0;

  er.nzero = 0;
  if (er.stored_factor == 0) {
    sp.pivot_mode = 0;
    sp.zero_count = 0;
    solver::sparse_factor(sp, rr.ints, rr.reals, rr.XM, 0.0);
    ++rr.factorizations;
    if (sp.zero_count > 6) alib::lib_error(2, "EIGEN-05", "Rigid body DOFs over 6", "刚体自由度超过 6");
    er.nzero = sp.zero_count;
    for (int k = 0; k < er.nzero; ++k) er.zero_rows[k] = sp.zero_list[k];
    alib::write_real_array_file(sp.DIA, dext, n, 1);
    rr.S41 |= er.pdelta ? 12 : 3;
  } else {
    // The zero pivots of a stored factor are where its reciprocal pivots are 0; the list is rebuilt
    // from them whatever count the earlier run left in the record.
    zero_pivots_from_dia(rr);
  }
  const int z = er.nzero;
  er.rigid_count = z;

  plan_iteration(rr);
  if (z == 0 && er.M >= 2) eigen::earthquake_start_vectors(er, sp.INVPN, rr.XM, rr.X, rr.IDs, rr.XYZs);
  clear_resident(rr, rr.S);
  er.NC = 0;
  if (z > 0) {
    er.M = 0;
    eigen::rigid_body_vectors(
        er, sp.INVPN, rr.X, rr.store,
        [&](double* X, int q) {
          solver::sparse_solve(sp, 1, X, rr.ints, rr.reals, q, 3);
          rr.solves += q;
        },
        [&](eigen::EigenRun&, double* X) { ritz_orthonormalize(rr, X); });
    er.NC = z;
    if (rr.STURM == 0) {
      open_pattern_file(rr);
      open_shift_file(rr);
      rr.STURM = 1;
    }
  }
  shift_heading(rr, er.rigid_count);

  er.F = 0;
  er.iteration = 0;
  if (er.NC >= rr.P) {  // the rigid-body modes alone fill the request
    alib::set_cw41(rr.S41);
    return;
  }
  if (rr.STURM == 0) rr.IMAX = 1000;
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
      clear_resident(rr, rr.D);
      ritz_project(rr);
      ritz_solve_projected(rr);
      if (rr.ITE == 0 || er.NC >= rr.P) {
        alib::set_cw41(rr.S41);
        return;
      }
    }
    if (er.NK == er.NA) continue;  // the last check accepted everything it tested: no shift
    // A run that keeps shifting without completing would never end: after kMaxShifts shifted
    // factorizations the modes accepted so far are the result, with a warning.
    if (rr.factorizations > kMaxShifts) {
      alib::lib_error(1, "EIGEN-13", "Not all requested modes converged; the accepted modes are kept",
                      "未能求得全部振型，保留已收敛的振型");
      rr.P = er.NC;
      alib::set_cw41(rr.S41);
      return;
    }
    const int a = er.NA + 1;
    const double la = rr.EV[a - 1];
    rr.sigma = rr.STEP * (la - rr.BEAT[0]);
    for (int k = er.NC; k >= 1; --k)
      if (std::fabs(rr.EIG[k - 1] - la) > 0.1 * la) {
        rr.sigma = (1.0 - rr.STEP) * rr.EIG[k - 1] + rr.STEP * (la - rr.BEAT[a - 1]);
        break;
      }
    shifted_factorization(rr);
  }
}

}  // namespace kavel::ritz
