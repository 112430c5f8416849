// ritz_project: Rayleigh-Ritz step. Projects K onto the mass-orthonormal basis on NAME.TEM, solves the
// projected problem, writes the Ritz vectors to NAME.VEC, forms their error norms and accepts the
// converged pairs.
//
// The work area is the block X followed by the in-core store: 2c columns of n doubles with
// c = (J + Bw) / 2; the first c columns take a chunk of basis (or Ritz) vectors, the next c a chunk of
// products (or results).
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>

#include "eigen/block_run.h"
#include "eigen/dense_kernels.h"
#include "vecmodes/ritz.h"

namespace kavel::ritz {

void ritz_project(RitzRun& rr) {
  eigen::EigenRun& er = rr.er;
  const int32_t n = er.n;
  const int Vw = er.V, Vf = rr.Vf;
  const int c = (er.J + er.B) / 2;
  const int m = (Vw + c - 1) / c;
  double* first = rr.X;
  double* second = rr.X + static_cast<int64_t>(c) * n;
  auto lo = [&](int i) { return (i - 1) * c + 1; };
  auto hi = [&](int i) { return std::min(i * c, Vw); };

  eigen::read_basis_chunk(er, lo(1), hi(1), first);
  for (int i = 1; i <= m; ++i) {
    const int wi = hi(i) - lo(i) + 1;
    alib::zero_reals(second, static_cast<int32_t>(static_cast<int64_t>(wi) * n));
    solver::sparse_multiply(rr.sp, 1, first, second, rr.fw.ints, rr.fw.reals, wi);
    // Chunks in the order i, i-1, ..., 1, m, ..., i+1: the last one read is the next pass's first.
    for (int step = 0; step < m; ++step) {
      const int j = ((i - 1 - step) % m + m) % m + 1;
      if (j != i) eigen::read_basis_chunk(er, lo(j), hi(j), first);
      const int wj = hi(j) - lo(j) + 1;
      for (int a = 0; a < wi; a += 4)
        for (int b = 0; b < wj; b += 4)
          eigen::tile_inner_products(rr.PROJ, second + static_cast<int64_t>(a) * n, first + static_cast<int64_t>(b) * n,
                                     n, Vf, lo(i) + a, std::min(4, wi - a), lo(j) + b, std::min(4, wj - b));
    }
  }
  for (int a = 1; a <= Vw; ++a)
    for (int b = a + 1; b <= Vw; ++b) {
      double& pab = rr.PROJ[(a - 1) + static_cast<int64_t>(b - 1) * Vf];
      double& pba = rr.PROJ[(b - 1) + static_cast<int64_t>(a - 1) * Vf];
      pab = pba = (pab + pba) / 2.0;
    }
}

void ritz_solve_projected(RitzRun& rr) {
  eigen::EigenRun& er = rr.er;
  const int Vw = er.V, Vf = rr.Vf, NC = er.NC;
  for (int k = 0; k < Vw; ++k) rr.EV[k] = rr.BEAT[k] = 0.0;
  eigen::householder_tridiagonal(Vf, Vw, rr.BEAT, rr.EV, rr.PROJ);
  const int fail = eigen::tridiagonal_ql(Vf, Vw, rr.BEAT, rr.EV, rr.PROJ);
  if (fail != 0) {
    // The projected values are not eigenvalues yet; the pairs would be accepted on their error
    // norms alone, so say so rather than go on in silence.
    alib::lib_error(1, "EIGEN-12", "Projected eigenproblem not converged in 30 QL sweeps",
                    "缩减特征问题 QL 迭代 30 次未收敛");
  }

  const int NK = eigen::candidates_examined(rr, Vw, NC);
  er.NK = NK;

  // Ritz vectors: basis times the eigenvectors of the projected problem, c targets at a time (the basis
  // is M-orthonormal as built, so the vectors are taken as they come).
  eigen::write_ritz_vectors(er, rr.sp, rr, Vf, Vw, NK, (er.J + er.B) / 2, false);

  eigen::check_candidates(er, rr.sp, rr.fw, rr, rr, NK);
}

}  // namespace kavel::ritz
