// ritz_generate: load-dependent Ritz basis by solves with the factor and mass orthonormalization.
#include <analysislib/analysislib.h>

#include "eigen/block_orthonormalize.h"
#include "eigen/block_run.h"
#include "vecmodes/ritz.h"

namespace kavel::ritz {

void ritz_generate(RitzRun& rr) {
  const int groups = (rr.er.V + rr.er.B - 1) / rr.er.B;
  eigen::generate_block_basis(rr.er, rr.fw, rr.sp, rr, rr.Vf, groups, [&](double* X) { ritz_orthonormalize(rr, X); });
}

// Makes the Bw columns of X mass-orthonormal to this iteration's basis, the accepted modes and each
// other, then stores them according to the phase code and leaves M times them in X (the block
// methods' shared orthonormalization). Columns replaced for dependence take the sawtooth vectors after
// the final basis, numbered on through the whole run.
void ritz_orthonormalize(RitzRun& rr, double* X) {
  eigen::BlockBasis basis;
  basis.INVPN = rr.sp.INVPN;
  basis.rounding = &rr.basis_rounding;
  basis.spare_base = rr.Vf;
  basis.spare_taken = &rr.extra_start;
  basis.stuck_english = "Ritz vectors cannot be made independent";
  basis.stuck_chinese = "Ritz 向量无法正交化";
  eigen::block_orthonormalize(rr.er, rr.fw, rr, basis, X);
}

}  // namespace kavel::ritz
