// block_run: what one run of a block method shares, whether its basis is built of load-dependent Ritz
// vectors (vecmodes) or of block Lanczos vectors (krylmodes): the sizes of the run from its data line,
// the scratch layout of the iteration, the generation of the basis group by group, and the
// Rayleigh-Ritz check of the candidates (Ritz vectors on NAME.VEC, their error norms, the acceptance).
//
// The methods differ only where their arithmetic does, and each difference is a parameter here: a
// Lanczos run takes one block more than its V (the closing block completes the projection), builds its
// projection while it generates (PROJ of order Vtot) and leaves its vectors M-orthonormal only to
// rounding, so its candidates are scaled to unit mass norm; a Ritz basis is projected afterwards and
// is M-orthonormal by construction.
#pragma once

#include "solver/sparse.h"

#include <cstdint>
#include <functional>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

namespace kavel::eigen {

enum class BlockMethod { kRitz, kLanczos };

// ---- the sizes of a run --------------------------------------------------------------------------------
// P, B, V and IMAX of bp from the values as read to the values the run uses and prints, given L (the
// non-zero mass terms, the upper bound of every count), n (equations) and D (the mean column height of
// the factor):
//   1. P = min(L, 4) when 0, and at most L: no more modes than mass terms.
//   2. B at most L and at least 1 (a B of 0 or less on the data line is taken as 1).
//   3. V = 2 min(4, trunc(sqrt(D) + 1)) when 0 (2 to 8: a short factor makes solves cheap against the
//      projection, a long one dear), and at least 1.
//   4. The run's V: at least two blocks and at least the V asked, at most L. A run that does not iterate
//      takes its P modes from one pass, so its V covers P as well (V >= P then holds, since P <= L). V is
//      rounded up to whole blocks, still at most L.
//   5. B decreases until it divides V.
//   6. Lanczos only: a block as wide as the mass space (B = L) runs as single vectors; one block would
//      leave the run a single projection of its start block, with no recurrence.
//   7. IMAX = default_block_iterations(V, n, D) when 0.
void size_block_run(BlockParameters& bp, BlockMethod method, int L, int64_t n, int64_t D);

// ---- the arrays and files of a run ---------------------------------------------------------------------
// The mass operator's arrays (define_mass_arrays) into a, and the fluid interface read when the run
// has fluid mass.
void define_block_mass(EigenRun& er, BlockArrays& a, const solver::SparseState& sp);
// The run's arrays in group LN, in this order: EIG and ERROR (P), OEV, EV and BEAT (V), PROJ (V x V).
void define_block_arrays(BlockArrays& a, int P, int V);
// NAME.TEM and NAME.VEC (records of n + 1 doubles), the solver's arrays located, the lumped masses
// read into XM in the solver's order, and the free words of the pool handed to fw as the scratch area.
void open_block_files(EigenRun& er, BlockArrays& a, solver::SparseState& sp, FactorWork& fw);

// ---- the scratch layout of the iteration -----------------------------------------------------------------
// Over the scratch words of fw (the factorization's areas are done with): S integer and S real slots of
// the solves and products (at most W48 and the resident table's size), then w3 (n doubles), the block X
// (B columns of n) and the in-core store of J columns (at least 2, at most max_store); the words
// 1..a2-1 double as the node table and coordinates of the earthquake start vectors (IDs, XYZs). Slots
// are traded for store columns while both do not fit; LIB-00 when not even one slot and two columns fit.
// Sets fw.S, sp.slots, er.J, the slot areas of fw and the areas of a.
void plan_block_scratch(EigenRun& er, FactorWork& fw, solver::SparseState& sp, BlockArrays& a, int64_t max_store);

// ---- the basis of a run -----------------------------------------------------------------------------------
// groups blocks of er.B vectors from the block in X (M times the orthonormalized start block): each
// solved with the factor in place ((K - sigma M) Y = X) and handed to orthonormalize, which stores it and
// leaves M times it in X. PROJ (ld x ld) starts at zero, the phase at 0, the basis rounding at 0.
void generate_block_basis(EigenRun& er, FactorWork& fw, solver::SparseState& sp, BlockArrays& a, int ld, int groups,
                          const std::function<void(double* X)>& orthonormalize);

// Basis vectors first..last (1-based) of the run from NAME.TEM (records er.B + k) into consecutive
// columns of n doubles.
void read_basis_chunk(EigenRun& er, int first, int last, double* cols);

// ---- the Rayleigh-Ritz check ------------------------------------------------------------------------------
// The candidates a check examines: every mode still wanted (P - NC) in a run that does not iterate;
// otherwise max(4, V / 3), at most V and at most P - NC, so that a run accepts from its lowest and best
// converged pairs and restarts from the rest. Never below 0.
int candidates_examined(const BlockParameters& bp, int V, int NC);

// The Ritz vectors of the NK lowest pairs: the run's Vw basis vectors (NAME.TEM) times the eigenvectors
// in the columns of PROJ (leading dimension ld), as records NC + 1 .. NC + NK of NAME.VEC with their
// eigenvalues EV. h candidates at a time in the columns X + h n .., the basis passing through X ..;
// mass_normalize scales each candidate to unit mass norm first.
void write_ritz_vectors(EigenRun& er, solver::SparseState& sp, BlockArrays& a, int ld, int Vw, int NK, int h,
                        bool mass_normalize);

// The error norms ||K x - lambda M x|| / (lambda ||M x||) of count modes on NAME.VEC (records first + 1
// .. first + count, eigenvalues lambda[0 ..]) into err[0 ..]; for lambda at or below `floor` there is no
// relative norm and ||K x - lambda M x|| itself is given. K x by the sparse product with the stiffness,
// h modes at a time: area holds 2h columns of n (the modes, then their products), work n doubles.
// XM, AMTAM, ITFS: the mass operator (mass_times_vector).
struct ModeNorms {
  double* area = nullptr;
  int h = 1;
  double* work = nullptr;
  const double* XM = nullptr;
  double* AMTAM = nullptr;
  const int32_t* ITFS = nullptr;
  double floor = 0.0;
};
void mode_error_norms(EigenRun& er, solver::SparseState& sp, FactorWork& fw, const ModeNorms& at, int first, int count,
                      const double* lambda, double* err);

// The error norms of the NK candidates on NAME.VEC (records NC + 1 ..) into BEAT, J/2 at a time through
// the area X + store, then their acceptance (below).
void check_candidates(EigenRun& er, solver::SparseState& sp, FactorWork& fw, BlockArrays& a, const BlockParameters& bp,
                      int NK);

// The check's outcome for the NK candidates EV with their error norms BEAT. A run that does not iterate
// takes them all as they come (EIG and ERR from NC + 1). An iterating run accepts them in order while
// each passes, on its error norm (BEAT <= ERROR) or on an eigenvalue that no longer moves
// (|OEV - EV| <= 0.1 ERROR^2 EV), and stops at the first that fails (a norm that is not a number passes
// nothing); NC grows by those accepted, NA counts them, F by NK; the iteration is printed, and the
// candidates left keep their eigenvalues in OEV for the next check.
void accept_candidates(EigenRun& er, BlockArrays& a, const BlockParameters& bp, int NK);

}  // namespace kavel::eigen
