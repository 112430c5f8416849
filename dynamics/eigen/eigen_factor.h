// eigen_factor: the factorizations of the eigen cores (vecmodes, krylmodes, subspmodes): the plan of the
// factorization phase, the pattern and shifted-factor files, the zero-pivot list of a stored factor, the
// factorization of K - sigma M moved off eigenvalues, and the Sturm count.
//
// Scratch words are 4-byte words counted from 1 at the low free pointer of the pool (scratch[0]). The
// factorization takes the whole scratch area: R0 integer slots (2*W45 words each) from word 1, then R0
// real slots (2*W46 words each). An iteration plan of the caller lays its own areas over the same words
// afterwards; its slot areas are kept in iter_ints/iter_reals and restored after a shifted factorization.
//
// Units: NAME.NZP (pattern) on unit 1, the stiffness NAME.KX or NAME.KR on unit 2, and the module's own
// shifted-factor file NAME.MX on the unit the caller names (7 in vecmodes and krylmodes, 3 in subspmodes):
// the factored blocks of K - sigma M, record i = factored block i.
#pragma once

#include "solver/sparse.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

inline constexpr int kNzpUnit = 1;
inline constexpr int kStiffUnit = 2;
// Entries of the solver's resident-block table: no more slots than that are ever planned.
inline constexpr int kResidentSlots = 30;

struct FactorWork {
  solver::SparseState* sp = nullptr;
  int32_t* scratch = nullptr;  // word 1 of the scratch area
  int64_t Z = 0;               // words of the scratch area
  int mx_unit = kMxUnit;       // unit of NAME.MX
  bool mx_open = false;        // NAME.MX is open on mx_unit
  // Words from word 1 that nothing has written since the pool was allocated (its zeros still): the
  // next factorization need not clear them. Whatever writes the scratch first spends them.
  int64_t zero_words = 0;

  // Slot areas in use (factorization or iteration) and those of the iteration plan.
  int32_t* ints = nullptr;
  double* reals = nullptr;
  int32_t* iter_ints = nullptr;
  double* iter_reals = nullptr;
  int32_t S = 1;  // slots of the iteration's solves and products

  double sigma = 0.0, sigma_prev = 0.0;  // current shift, shift of the previous shifted factorization
  int sturm_count = 0;                   // negative pivots of the last shifted factor
  int factorizations = 0;                // counted for the benchmark reports
  int64_t solves = 0;                    // right-hand-side columns solved
  std::vector<double> block_work;        // the products of a block of columns (purify_block)

  double* reals_at(int64_t word) const { return reinterpret_cast<double*>(scratch + (word - 1)); }
};

// The work counts of a run for the benchmarks: the factorizations and solves of fw, the iterations of er.
inline RunStatistics run_statistics(const EigenRun& er, const FactorWork& fw, int modes) {
  return {fw.factorizations, fw.solves, er.iteration, modes};
}

// Blocks in core for a factorization: R0 = Z / (2 W45 + 2 W46), between 2 and min(W48 + 1, 31).
int64_t factor_slots(const FactorWork& fw);
// The factorization's areas at word 1 (checks the storage; blocks_in_core = R0 - 1).
void plan_factorization(FactorWork& fw);
// Lines " NUMBER OF STIFFNESS BLOCKS IN CORE ..." to " F A C T O R I N G ......" of the Lanczos and Ritz
// methods, with R0 of factor_slots.
void print_factoring(const FactorWork& fw);
void open_pattern_file(FactorWork& fw);
// NAME.MX on fw.mx_unit; a unit still holding another file (NAME.IAF, read by now) is closed first.
void open_shift_file(FactorWork& fw);
// Opens the stiffness on unit 2 and, with a stored factor, reads its reciprocal pivots from NAME.TIA
// (NAME.TIB under "/R") and rebuilds the zero-pivot list from the exact zeros; more than six stop the run
// with EIGEN-05. Without a stored factor, factorizes K (shift 0), stops with EIGEN-05 on more than six
// zero pivots, writes NAME.TIA (NAME.TIB) and marks the factor in state41. Sets run.nzero, run.zero_rows
// and run.rigid_count.
void unshifted_factor(EigenRun& run, FactorWork& fw, const double* XM, int32_t& state41);
// One factorization of K - sigma M into NAME.MX with the whole scratch area; returns the zero pivots.
// Leaves the factorization's areas in place: call restore_iteration before solving.
int factor_at_shift(FactorWork& fw, const double* XM, double sigma);
// Back to the iteration's slot areas; the resident table is cleared.
void restore_iteration(FactorWork& fw);
// Negative reciprocal pivots of the factor in DIA: the eigenvalues below its shift.
int negative_pivots(const FactorWork& fw);
// Shift of the Lanczos and Ritz methods: factorizes at fw.sigma, moving the shift by a tenth of the way
// back towards the previous shift (and to -1.0 when it falls to 0.0001 or below) with EIGEN-10 while the
// factor meets a zero pivot; ten such attempts stop with EIGEN-11. Then the Sturm count and its row
// under the shift heading.
void shifted_factorization(FactorWork& fw, const double* XM);
// " SHIFTING    A P P R.   O F   E I G E N M O D E S" heading and the row (I3, E12.4) of count and shift.
void shift_heading(int count, double sigma);
void clear_resident(solver::SparseState& sp, int count);

// Whether the factor in use solves exactly: not the factor of K with zero pivots (rigid-body modes
// before any shift), whose solutions are fixed only up to rigid-body motion and exist only for
// right-hand sides without a part along the rigid-body modes.
inline bool factor_is_regular(const EigenRun& run, const FactorWork& fw) { return run.nzero == 0 || fw.sigma != 0.0; }

// Whether a candidate eigenvalue may set the next shift: the modes still to come lie above the accepted
// ones (EIG 1..NC) and above zero, so a candidate clearly below the highest accepted value, or not
// above zero, comes from a vector spoilt by rounding and would shift far from every wanted mode.
bool shift_candidate_usable(double lambda, const double* EIG, int NC);

// Rounding on the freedoms without mass in the basis of a block method. The mass inner products of the
// orthogonalization do not see these freedoms. There a solved vector is tied to its values with mass
// (K x has no rows there), but subtracting earlier vectors leaves only rounding of the vectors' former
// size, which the normalization then magnifies by the share of mass norm lost; vector after vector the
// magnification compounds. A long basis on close eigenvalues then ends with vectors of enormous
// stiffness energy: Rayleigh-Ritz values turn to noise (even negative) and Ritz vectors carry it into
// their shapes and error norms. The level is estimated per block (its largest magnification times the
// level of the vectors it was cleared against), and a block above kRoundingLimit, or holding a column
// replaced by a start vector, is made consistent (purify_block) and orthonormalized again.
constexpr double kRoundingLimit = 1e-8;

// Equations the mass operator does not see (no lumped and no fluid added mass): without them no
// rounding can hide from the mass inner products, and no block needs cleaning.
int32_t massless_freedoms(const EigenRun& run, const double* XM, const int32_t* ITFS);

// kept: per column, the share of its mass norm left by the orthonormalization (0: replaced by a start
// vector). Returns true when the block is to be made consistent and orthonormalized again (at most
// twice: cleaned counts the times it was); otherwise raises level to the block's.
bool block_needs_cleaning(const std::vector<double>& kept, double& level, int cleaned);

// Makes the k columns of X (n doubles each) consistent with the stiffness on the freedoms without mass,
// where K x must vanish as it does for every vector a solve with M on the right-hand side yields:
// x := x - (K - sigma M)^-1 r, with r the rows of K x at the freedoms without mass (zero elsewhere). One
// product with K and one solve with the current factor for all k columns, so that the stiffness and the
// factor are read once for the block, not once per column. Freedoms with fluid added mass count as having
// mass. With a regular factor deflate is empty. With the factor of K with zero pivots (a free structure
// before any shift) K y = r can be solved only when r has no part along the rigid-body modes: deflate
// then takes that part out of r in place (rigid_body_deflation), changing r only on rows with mass, so
// that the rows without mass are still met; the rigid-body motion the solve leaves in x is for the
// orthonormalization that follows to remove. The right-hand sides go through fw.block_work.
void purify_block(EigenRun& run, FactorWork& fw, double* X, int k, const double* XM, const int32_t* ITFS,
                  const std::function<void(double* r)>& deflate = {});

}  // namespace kavel::eigen
