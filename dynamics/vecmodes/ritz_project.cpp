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

#include "dense_kernels.h"
#include "ritz.h"

namespace kavel::ritz {

namespace {

// Basis vectors first..last (1-based) from NAME.TEM records Bw + k into consecutive columns.
void read_chunk(RitzRun& rr, int first, int last, double* cols)
{
  const int32_t n = rr.er.n;
  for (int k = first; k <= last; ++k)
    eigen::read_basis_record(rr.er, rr.er.B + k, cols + static_cast<int64_t>(k - first) * n);
}

}  // namespace

void ritz_project(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  const int32_t n = er.n;
  const int Vw = er.V, Vf = rr.Vf;
  const int c = (er.J + er.B) / 2;
  const int m = (Vw + c - 1) / c;
  double* first = rr.X;
  double* second = rr.X + static_cast<int64_t>(c) * n;
  auto lo = [&](int i) { return (i - 1) * c + 1; };
  auto hi = [&](int i) { return std::min(i * c, Vw); };

  read_chunk(rr, lo(1), hi(1), first);
  for (int i = 1; i <= m; ++i) {
    const int wi = hi(i) - lo(i) + 1;
    alib::zero_reals(second, static_cast<int32_t>(static_cast<int64_t>(wi) * n));
    solver::sparse_multiply(rr.sp, 1, first, second, rr.fw.ints, rr.fw.reals, wi);
    // Chunks in the order i, i-1, ..., 1, m, ..., i+1: the last one read is the next pass's first.
    for (int step = 0; step < m; ++step) {
      const int j = ((i - 1 - step) % m + m) % m + 1;
      if (j != i) read_chunk(rr, lo(j), hi(j), first);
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

void ritz_solve_projected(RitzRun& rr)
{
  eigen::EigenRun& er = rr.er;
  const int32_t n = er.n;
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

  int NK = rr.P - NC;
  if (rr.ITE != 0) NK = std::min(std::min(std::max(Vw / 3, 4), Vw), rr.P - NC);
  NK = std::max(NK, 0);
  er.NK = NK;

  // Ritz vectors: basis times the eigenvectors of the projected problem, c targets at a time.
  const int c = (er.J + er.B) / 2;
  double* first = rr.X;
  double* second = rr.X + static_cast<int64_t>(c) * n;
  for (int t0 = 1; t0 <= NK; t0 += c) {
    const int wt = std::min(c, NK - t0 + 1);
    alib::zero_reals(second, static_cast<int32_t>(static_cast<int64_t>(wt) * n));
    for (int s0 = 1; s0 <= Vw; s0 += c) {
      const int ws = std::min(c, Vw - s0 + 1);
      read_chunk(rr, s0, s0 + ws - 1, first);
      for (int a = 0; a < wt; a += 4)
        for (int b = 0; b < ws; b += 4)
          eigen::block_multiply_add(rr.PROJ, second + static_cast<int64_t>(a) * n, first + static_cast<int64_t>(b) * n, n,
                                    Vf, t0 + a, std::min(4, wt - a), s0 + b, std::min(4, ws - b));
    }
    for (int k = t0; k < t0 + wt; ++k)
      eigen::write_mode_record(er, eigen::kVecUnit, NC + k, rr.sp.INVPN, second + static_cast<int64_t>(k - t0) * n,
                               rr.EV[k - 1]);
  }

  // Error norms ||K x - lambda M x|| / (lambda ||M x||), c' pairs at a time.
  const int cp = std::max(er.J / 2, 1);
  double* kx = rr.X + static_cast<int64_t>(cp) * n;
  for (int k0 = 1; k0 <= NK; k0 += cp) {
    const int w = std::min(cp, NK - k0 + 1);
    for (int k = k0; k < k0 + w; ++k)
      eigen::read_mode_record(er, eigen::kVecUnit, NC + k, rr.sp.INVPN, first + static_cast<int64_t>(k - k0) * n);
    alib::zero_reals(kx, static_cast<int32_t>(static_cast<int64_t>(w) * n));
    solver::sparse_multiply(rr.sp, 1, first, kx, rr.fw.ints, rr.fw.reals, w);
    for (int k = k0; k < k0 + w; ++k) {
      const double* x = first + static_cast<int64_t>(k - k0) * n;
      double* r = kx + static_cast<int64_t>(k - k0) * n;
      eigen::mass_times_vector(er, x, rr.XM, rr.w3, rr.AMTAM, rr.ITFS);
      const double lambda = rr.EV[k - 1];
      alib::add_scaled_reals(r, rr.w3, -lambda, n);
      double rr2 = 0.0, mm = 0.0;
      alib::dot_reals(r, r, rr2, n);
      alib::dot_reals(rr.w3, rr.w3, mm, n);
      rr.BEAT[k - 1] = lambda > 1e-8 ? std::sqrt(rr2 / mm) / lambda : std::sqrt(rr2);
    }
  }

  if (rr.ITE == 0) {
    for (int k = 1; k <= rr.P - NC; ++k) {
      rr.EIG[NC + k - 1] = rr.EV[k - 1];
      rr.ERR[NC + k - 1] = rr.BEAT[k - 1];
    }
    return;
  }
  er.F = NC;
  er.NA = NK;
  for (int k = 1; k <= NK; ++k) {
    const double ev = rr.EV[k - 1];
    const bool rejected = rr.BEAT[k - 1] > rr.ERROR && std::fabs(rr.OEV[k - 1] - ev) > 0.1 * rr.ERROR * rr.ERROR * ev;
    if (rejected) {
      er.NA = k - 1;
      break;
    }
    ++er.NC;
    rr.EIG[er.NC - 1] = ev;
    rr.ERR[er.NC - 1] = rr.BEAT[k - 1];
  }
  eigen::print_iteration(er, rr.EV, rr.BEAT);
  er.F += NK;
  if (er.NC < rr.P && er.NA < NK)
    for (int k = er.NA + 1; k <= NK; ++k) rr.OEV[k - er.NA - 1] = rr.EV[k - 1];
}

}  // namespace kavel::ritz
