// eigen_factor: factorizations of K and of K - sigma M for the eigen cores, zero pivots and Sturm counts.
#include "eigen/eigen_factor.h"

#include <analysislib/analysislib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>
#include <utility>

namespace kavel::eigen {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kRunRecordUnit;
using alib::kScreen;

namespace {

// A free body has six rigid-body freedoms; more zero pivots than that is a mechanism, which no mode
// analysis can take. The note says so in the print file before the run stops.
void too_many_rigid_body_freedoms() {
  alib::put_lines({kScreen, kPrintUnit}, "\n  Structure with rigid body degree of freedom is not allowed\n");
  alib::lib_error(2, "EIGEN-05", "Rigid body DOFs over 6", "刚体自由度超过 6");
}

}  // namespace

int64_t factor_slots(const FactorWork& fw) {
  const int64_t per = 2LL * fw.sp->w45 + 2LL * fw.sp->w46;
  int64_t R0 = fw.Z / std::max<int64_t>(per, 1);
  R0 = std::min<int64_t>(R0, fw.sp->w48 + 1);
  R0 = std::max<int64_t>(R0, 2);
  // One of the slots takes the incoming block; the others must fit the resident-block table.
  return std::min<int64_t>(R0, kResidentSlots + 1);
}

void plan_factorization(FactorWork& fw) {
  const int64_t R0 = factor_slots(fw);
  alib::check_storage(2 * R0 * (static_cast<int64_t>(fw.sp->w45) + fw.sp->w46) + 1, fw.Z);
  fw.sp->blocks_in_core = static_cast<int32_t>(R0 - 1);
  fw.ints = fw.scratch;
  const int64_t first_real = 2 * R0 * fw.sp->w45 + 1;
  fw.reals = fw.reals_at(first_real);
  // The real slots' share of the untouched words, which the factorization that follows spends.
  fw.sp->zero_reals = std::max<int64_t>(std::exchange(fw.zero_words, 0) - (first_real - 1), 0) / 2;
}

void print_factoring(const FactorWork& fw) {
  const int64_t per = 2LL * fw.sp->w45 + 2LL * fw.sp->w46;
  const int64_t R0 = factor_slots(fw);
  Fmt f;
  f.nl().nl().A(" NUMBER OF STIFFNESS BLOCKS IN CORE    = ").I(2, R0).nl();
  f.A(" TOTAL SIZE OF STIFFNESS DATA IN CORE  = ").F(6, 2, static_cast<double>(per * R0) / 262144.0).A("(MB)").nl();
  f.nl().A(" F A C T O R I N G ......");
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

void open_pattern_file(FactorWork& fw) {
  if (!alib::unit_is_open(kNzpUnit)) alib::open_direct_file(kNzpUnit, "NZP", 2, 0, 0, fw.sp->w44, 0, 0);
}

void open_shift_file(FactorWork& fw) {
  if (alib::unit_is_open(fw.mx_unit) && fw.mx_open) return;
  if (alib::unit_is_open(fw.mx_unit)) alib::close_unit(fw.mx_unit);
  alib::open_direct_file(fw.mx_unit, "MX", 1, 0, 0, fw.sp->w45, fw.sp->w46, 0);
  fw.mx_open = true;
}

void clear_resident(solver::SparseState& sp, int count) {
  for (int t = 0; t < std::min(count, kResidentSlots); ++t) sp.resident[t] = 0;
}

void unshifted_factor(EigenRun& run, FactorWork& fw, const double* XM, int32_t& state41) {
  solver::SparseState& sp = *fw.sp;
  const int32_t n = run.n;
  alib::open_direct_file(kStiffUnit, run.pdelta ? "KR" : "KX", 2, 0, 0, sp.w45, sp.w46, 0);
  const char* dext = run.pdelta ? "TIB" : "TIA";
  if (run.stored_factor == 1) {
    int32_t rows = n, cols = 1;
    alib::read_real_array_file(std::span<double>(sp.DIA, static_cast<size_t>(n)), dext, rows, cols);
  }
  // The factored blocks of K follow its unfactored blocks in the stiffness file.
  sp.pattern_unit = kNzpUnit;
  sp.stiffness_unit = kStiffUnit;
  sp.block_unit = kStiffUnit;
  sp.block_offset = sp.w47;
  plan_factorization(fw);
  fw.sigma = fw.sigma_prev = 0.0;

  run.nzero = 0;
  if (run.stored_factor == 0) {
    sp.pivot_mode = 0;
    sp.zero_count = 0;
    solver::sparse_factor(sp, fw.ints, fw.reals, XM, 0.0);
    ++fw.factorizations;
    if (sp.zero_count > 6) too_many_rigid_body_freedoms();
    run.nzero = sp.zero_count;
    for (int k = 0; k < run.nzero; ++k) run.zero_rows[k] = sp.zero_list[k];
    alib::write_real_array_file(sp.DIA, dext, n, 1);
    state41 |= run.pdelta ? 12 : 3;
  } else {
    sp.zero_reals = 0;
    // The zero pivots of a stored factor are where its reciprocal pivots are exactly 0; the list is
    // rebuilt from them whatever count the earlier run left in the record, and checked against the six
    // entries it holds.
    int z = 0;
    for (int32_t i = 0; i < n; ++i)
      if (sp.DIA[i] == 0.0) {
        if (z < 6) run.zero_rows[z] = i + 1;
        ++z;
      }
    if (z > 6) too_many_rigid_body_freedoms();
    run.nzero = z;
  }
  run.rigid_count = run.nzero;
}

int factor_at_shift(FactorWork& fw, const double* XM, double sigma) {
  solver::SparseState& sp = *fw.sp;
  open_pattern_file(fw);
  open_shift_file(fw);
  plan_factorization(fw);
  sp.block_unit = fw.mx_unit;
  sp.block_offset = 0;
  sp.pivot_mode = 1;
  sp.zero_count = 0;
  solver::sparse_factor(sp, fw.ints, fw.reals, XM, -sigma);
  ++fw.factorizations;
  return sp.zero_count;
}

void restore_iteration(FactorWork& fw) {
  fw.ints = fw.iter_ints;
  fw.reals = fw.iter_reals;
  fw.sp->slots = fw.S;
  clear_resident(*fw.sp, fw.S);
}

int negative_pivots(const FactorWork& fw) {
  int count = 0;
  for (int32_t i = 0; i < fw.sp->neq; ++i)
    if (fw.sp->DIA[i] < 0.0) ++count;
  return count;
}

void shift_heading(int count, double sigma) {
  Fmt f;
  f.nl().nl().A(" SHIFTING    A P P R.   O F   E I G E N M O D E S").nl();
  f.A(" STURM CK.   EIGEN#  EIGENVALUE  FREQUENCY<HZ>  PERIOD <SEC>  ERROR NORM").nl();
  f.I(3, count).E(12, 4, sigma);
  alib::put_lines({kPrintUnit, kScreen}, f.str());
}

void shifted_factorization(FactorWork& fw, const double* XM) {
  // The factorization takes the whole scratch area: the iteration's vectors are all on file (accepted
  // modes and the latest candidates on NAME.VEC, the basis on NAME.TEM) and are reloaded by the next
  // restart, so only the iteration's slot areas are kept aside.
  const double delta = 0.1 * (fw.sigma_prev - fw.sigma);
  int t = 0;
  while (factor_at_shift(fw, XM, fw.sigma) > 0 && t < 10) {
    fw.sigma += delta;
    ++t;
    if (fw.sigma <= 0.0001) fw.sigma = -1.0;
    Fmt f;
    f.A(" Shift is near eigenvalue, new shift =").E(14, 6, fw.sigma).I(10, t);
    alib::put_line({kScreen, kRunRecordUnit, kPrintUnit}, f.str());
    alib::lib_error(1, "EIGEN-10", "SHIFTING near eigenvalue, set new one", "移位靠近特征值，重新移位");
    if (t == 10) break;
  }
  fw.sigma_prev = fw.sigma;
  if (fw.sp->zero_count > 0)
    alib::lib_error(2, "EIGEN-11", "Automatic SHIFTINGs over preset", "自动移位的次数多于预置");
  restore_iteration(fw);
  fw.sturm_count = negative_pivots(fw);
  shift_heading(fw.sturm_count, fw.sigma);
}

bool shift_candidate_usable(double lambda, const double* EIG, int NC) {
  if (!(lambda > 0.0)) return false;
  double top = 0.0;
  for (int k = 0; k < NC; ++k) top = std::max(top, EIG[k]);
  // Equal eigenvalues come out a few units of rounding apart, either way round.
  return lambda >= top * (1.0 - 1e-6);
}

bool block_needs_cleaning(const std::vector<double>& kept, double& level, int cleaned) {
  double grow = 1.0;
  for (double k : kept) grow = std::max(grow, k > 0.0 ? 1.0 / std::sqrt(k) : HUGE_VAL);
  const double block = grow * (level + DBL_EPSILON);
  if (block > kRoundingLimit && cleaned < 2) return true;
  level = std::max(level, std::min(block, 1.0));
  return false;
}

namespace {

// Per equation (solver order): 1 where the mass operator sees it, lumped or fluid added mass.
std::vector<char> mass_pattern(const EigenRun& run, const double* XM, const int32_t* ITFS) {
  std::vector<char> has(static_cast<size_t>(run.n), 0);
  for (int32_t i = 0; i < run.n; ++i) has[i] = XM[i] != 0.0;
  if (run.fluid)
    for (int32_t j = 0; j < run.n1; ++j)
      if (ITFS[j] > 0) has[ITFS[j] - 1] = 1;
  return has;
}

}  // namespace

int32_t massless_freedoms(const EigenRun& run, const double* XM, const int32_t* ITFS) {
  const std::vector<char> has = mass_pattern(run, XM, ITFS);
  return static_cast<int32_t>(std::count(has.begin(), has.end(), 0));
}

void purify_block(EigenRun& run, FactorWork& fw, double* X, int k, const double* XM, const int32_t* ITFS,
                  const std::function<void(double* r)>& deflate) {
  if (k <= 0) return;
  const int32_t n = run.n;
  const int64_t total = static_cast<int64_t>(k) * n;
  const std::vector<char> has = mass_pattern(run, XM, ITFS);
  fw.block_work.resize(static_cast<size_t>(total));
  double* W = fw.block_work.data();
  std::fill_n(W, total, 0.0);
  solver::sparse_multiply(*fw.sp, 1, X, W, fw.ints, fw.reals, k);
  for (int j = 0; j < k; ++j) {
    double* w = W + static_cast<int64_t>(j) * n;
    for (int32_t i = 0; i < n; ++i)
      if (has[i]) w[i] = 0.0;
    if (deflate) deflate(w);
  }
  solver::sparse_solve(*fw.sp, 1, W, fw.ints, fw.reals, k, 1);
  fw.solves += k;
  for (int j = 0; j < k; ++j)
    alib::add_scaled_reals(X + static_cast<int64_t>(j) * n, W + static_cast<int64_t>(j) * n, -1.0, n);
}

}  // namespace kavel::eigen
