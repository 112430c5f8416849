// subspace: the subspace-iteration eigen module subspmodes (driver, core, iteration step, generalized
// Jacobi solution of the projected problem).
//
// K x = lambda M x for the lowest p modes: q trial vectors are pushed through (K - sigma M)^-1 M, K and
// M are projected onto them (the projected stiffness taken during the solution itself, from the forward
// reduction and the reciprocal pivots), the q x q pencil is solved by generalized Jacobi rotations and
// the vectors rotated into its eigenvectors. Eigenvalues are accepted from the bottom one at a time;
// an accepted vector leaves the subspace for NAME.VEC and is deflated from then on.
//
// Named arrays: SPACE (n x q) the subspace in the solver's order, VEC (n x Nv) accepted modes in core
// (mode i in column min(i, Nv); modes from Nv on are read from NAME.VEC into column Nv), WORK (n), and
// the in-core stiffness blocks JU (integer part) and PU (real part) of nb + 1 slots.
#pragma once

#include "solver/sparse.h"

#include <cstdint>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

namespace kavel::subspace {

inline constexpr int kMxUnit = 3;  // NAME.MX in this module

struct SubspaceRun {
  eigen::EigenRun er;  // conv = er.NC, iteration number = er.iteration
  solver::SparseState sp;
  eigen::FactorWork fw;

  // ---- run parameters (EIGEN segment and the sizes derived from it) ----
  int p = 0;          // eigenvalues wanted (keyword V)
  double E = 1.0e30;  // cut-off: no accepted eigenvalue above it
  double C = 1.0e-6;  // tolerance of the eigenvalue iteration
  double SHT = 0.0;   // read, never used: the iteration starts unshifted
  int STURM = 0;      // shifting with Sturm checks
  int IMAX = 0;       // iterations per factorization before a shift is considered
  int q = 0;          // subspace size
  int Nv = 0;         // accepted modes kept in core
  int nb = 0;         // stiffness blocks in core minus one
  int L = 0;          // non-zero mass terms (control word 55)
  int t = 0;          // subspace default from the mean factor column height

  // ---- core state ----
  int32_t S41 = 0;
  int zero_now = 0;            // zero pivots of the factor in use
  double lambda_last = 0.0;    // last accepted eigenvalue
  int shift_flag = 0;          // 0 before the first shift; then the index of the 1 % search, or > 0
  int order_checks = 0;        // candidates below an accepted eigenvalue in this countdown
  bool jacobi_warned = false;  // the sweep-limit warning is given once per run

  // ---- named arrays ----
  double *EIG = nullptr, *EV = nullptr, *OEV = nullptr, *PROJK = nullptr, *PROJM = nullptr, *X = nullptr;
  double *XM = nullptr, *AMTAM = nullptr;
  int32_t* ITFS = nullptr;
  double *VEC = nullptr, *SPACE = nullptr, *WORK = nullptr;
};

void subspace_driver();

// Subspace default t, p, q and IMAX from the values as read (p = keyword V, IMAX given or 0), given n
// and the mean factor column height D.
void subspace_sizes(SubspaceRun& sr, int64_t D);

void subspace_core(SubspaceRun& sr);
void subspace_step(SubspaceRun& sr);
// Removes from the cols columns of block their M-components along the accepted modes 1..conv; with
// mode 0 then M-orthonormalizes them (modified Gram-Schmidt).
void deflate_block(SubspaceRun& sr, double* block, int cols, int mode);
// The modes' error norms ||K x - lambda M x|| / (lambda ||M x||) into err (area: 2h columns of n).
void mode_error_norms(SubspaceRun& sr, double* area, int h2, double* err);

// A x = lambda B x for symmetric A, B of order q (column-major, leading dimension q): eigenvalues in
// EV ascending, eigenvectors in the columns of X, of unit length in B / sqrt(largest diagonal term of
// B), the scaling the rotations work in. Tolerance 0.1^(2 t), at most sweeps sweeps. Returns 0;
// 1 when a rotation has no denominator or B is not positive on its diagonal (the problem cannot be
// solved); 2 when the sweep limit was reached first (the values of the last sweep are returned).
int generalized_jacobi(double* A, double* B, double* X, double* EV, int q, int t, int sweeps);

// Work counts of the last subspace_driver run of the process, for the benchmark's report.
using SubspaceStatistics = eigen::RunStatistics;
const SubspaceStatistics& last_subspace_statistics();

}  // namespace kavel::subspace
