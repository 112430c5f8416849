// lanczos: the block Lanczos eigen module krylmodes (driver, core, Lanczos run, Ritz check).
//
// K x = lambda M x for the lowest P modes with the operator (K - sigma M)^-1 M. A Lanczos run builds an
// M-orthonormal basis of V vectors in blocks of B (fully reorthogonalized against the run's vectors and
// the accepted modes); the projection of the operator on it is the symmetric block-band matrix PROJ of
// half-bandwidth B, recorded during the orthogonalization, so no product with K is formed per vector.
// Its eigenvalues theta give the candidates lambda = sigma + 1/theta.
//
// Scratch area of the core (4-byte words from the low free pointer of the pool, see eigen_factor.h):
//   factorization: the whole area;
//   iteration: S integer slots and S real slots (or, after the iteration, the node data), then w3 (n
//   doubles, products), the block X (n x B) and the in-core store (n x Nc). The store keeps the accepted
//   modes first and the run's Lanczos vectors behind them; its last column is the read buffer.
//   NAME.TEM record m + B is Lanczos vector m of the current run.
#pragma once

#include "solver/sparse.h"

#include <cstdint>

#include "eigen/eigen_factor.h"
#include "eigen/eigen_services.h"

namespace kavel::lanczos {

// The run parameters of the LANCZOS segment (V Lanczos vectors of one run, the order of the projected
// matrix; P eigenpairs; B the block size ...) are the block methods' shared set; eigen::size_block_run
// derives the working sizes from them (Vtot is the V it gives).
struct LanczosRun : eigen::BlockParameters, eigen::BlockArrays {
  eigen::EigenRun er;  // conv = er.NC, w = er.F, k = er.NK, a = er.NA, Nc = er.J, counter = er.phase
  solver::SparseState sp;
  eigen::FactorWork fw;

  int L = 0;     // non-zero mass terms (control word 55)
  int Vtot = 0;  // the driver's V: order (and leading dimension) of PROJ

  int32_t S41 = 0;  // stiffness state bits, stored with set_cw41 on return
};

void lanczos_driver();

void lanczos_core(LanczosRun& lr);
void lanczos_run(LanczosRun& lr);
void lanczos_orthogonalize(LanczosRun& lr, double* X);
void lanczos_ritz_check(LanczosRun& lr);

// Eigenpairs of the symmetric tridiagonal matrix (diagonal d, subdiagonal e as the shared QL routine takes
// them) with the transformation in Z, for the projected operator: each eigenvalue theta is replaced by
// 1/theta (an eigenvalue of 0 by the largest double) and the pairs are sorted ascending. eps is the QL
// convergence test's precision (eigen::kQlEpsilon, or eigen::kQlEpsilonDouble). Returns 0, or the
// 1-based index of the eigenvalue the QL iteration did not reach in 30 sweeps or that is not finite.
int tridiagonal_ql_inverse(int ld, int nv, double* e, double* d, double* Z, double eps);

// Work counts of the last lanczos_driver run of the process (iterations: the Lanczos runs).
using LanczosStatistics = eigen::RunStatistics;
const LanczosStatistics& last_lanczos_statistics();

}  // namespace kavel::lanczos
