// ritz_generate: load-dependent Ritz basis by solves with the factor and mass orthonormalization.
#include <analysislib/analysislib.h>

#include "block_orthonormalize.h"
#include "ritz.h"

namespace kavel::ritz {

void ritz_generate(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  const int Bw = er.B;
  for (int64_t k = 0; k < static_cast<int64_t>(rr.Vf) * rr.Vf; ++k) rr.PROJ[k] = 0.0;
  er.phase = 0;
  rr.basis_rounding = 0.0;
  const int groups = (er.V + Bw - 1) / Bw;
  for (int q = 1; q <= groups; ++q) {
    alib::Fmt f;
    f.A("  GROUP OF RITZ VECTORS BEING CREATED   =  ").I(3, (er.phase + Bw) / Bw).A(" OF ").I(3, groups);
    alib::put_line(alib::kScreen, f.str());
    solver::sparse_solve(rr.sp, 1, rr.X, rr.fw.ints, rr.fw.reals, Bw, 1);
    rr.fw.solves += Bw;
    ritz_orthonormalize(rr, rr.X);
    er.phase += Bw;
  }
}

// Makes the Bw columns of X mass-orthonormal to this iteration's basis, the accepted modes and each
// other, then stores them according to the phase code and leaves M times them in X (the block
// methods' shared orthonormalization). Columns replaced for dependence take the sawtooth vectors after
// the final basis, numbered on through the whole run.
void ritz_orthonormalize(RitzRun& rr, double* X)
{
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
