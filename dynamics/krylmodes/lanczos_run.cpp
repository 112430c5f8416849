// lanczos_run: one block Lanczos run and the orthogonalization of each new block, which records the
// block-band projection of the operator (K - sigma M)^-1 M in PROJ.
//
// With Q_k the k-th block of the run (vectors (k-1)B+1 .. kB), the operator satisfies
//     Op Q_k = Q_{k-1} R_{k-1}^T + Q_k A_k + Q_{k+1} R_k,
// so the coefficients of Op Q_k against Q_k are the diagonal block A_k, and the Gram-Schmidt factor of
// what is left (upper triangular R_k) couples Q_{k+1} with Q_k. PROJ(i, j) = q_i^T M Op q_j.
#include <analysislib/analysislib.h>

#include "eigen/block_orthonormalize.h"
#include "eigen/block_run.h"
#include "krylmodes/lanczos.h"

namespace kavel::lanczos {

void lanczos_run(LanczosRun& lr) {
  // One block more than V needs: the last one only completes the diagonal block of the V-th vectors.
  const int groups = (lr.er.V + 2 * lr.er.B - 1) / lr.er.B;
  eigen::generate_block_basis(lr.er, lr.fw, lr.sp, lr, lr.Vtot, groups,
                              [&](double* X) { lanczos_orthogonalize(lr, X); });
}

// Makes the B columns of X M-orthonormal to the run's Lanczos vectors, the accepted modes and each
// other (the block methods' shared orthonormalization), recording the projection coefficients of the
// first pass in PROJ; then, for c in 0..V, stores the columns as Lanczos vectors c+1..c+B and leaves M
// times them in X; in the start phase (c = -1) only the products are formed, in the rigid-body phase
// (c = -3) nothing more is done. Columns replaced for dependence take the sawtooth vectors after the
// run's V, numbered afresh for each block.
void lanczos_orthogonalize(LanczosRun& lr, double* X) {
  int spare = 0;
  eigen::BlockBasis basis;
  basis.INVPN = lr.sp.INVPN;
  basis.rounding = &lr.basis_rounding;
  basis.spare_base = lr.er.V;
  basis.spare_taken = &spare;
  basis.PROJ = lr.PROJ;
  basis.ld = lr.Vtot;
  basis.stuck_english = "Lanczos vectors cannot be made independent";
  basis.stuck_chinese = "Lanczos 向量无法正交化";
  eigen::block_orthonormalize(lr.er, lr.fw, lr, basis, X);
}

}  // namespace kavel::lanczos
