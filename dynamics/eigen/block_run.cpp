// block_run: the sizes, the scratch layout, the basis and the Rayleigh-Ritz check of one run of a block
// method (Ritz vectors or block Lanczos).
#include "eigen/block_run.h"

#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "eigen/dense_kernels.h"

namespace kavel::eigen {

// The order counts: V is sized from the clamped P and B, B is then fitted to that V, and IMAX
// needs the final V. Say a run that does not iterate has L = 10, P = 10, V = 8 and B = 3: the
// wanted 8 grows to 10 to cover P, rounds up to 12 and is cut to 10, and B drops to 2, giving five
// blocks.
void size_block_run(BlockParameters& bp, BlockMethod method, int L, int64_t n, int64_t D) {
  if (bp.P <= 0) bp.P = std::min(L, 4);
  bp.P = std::min(bp.P, L);
  bp.B = std::max(std::min(bp.B, L), 1);
  // D = 4 gives 2 min(4, 3) = 6; from D = 9 on the result stays at 8.
  if (bp.V == 0) bp.V = 2 * std::min(4, static_cast<int>(std::sqrt(static_cast<double>(D)) + 1.0));
  bp.V = std::max(bp.V, 1);
  const int wanted = std::min(std::max(2 * bp.B, bp.V), L);
  const int covered = bp.iterating() ? wanted : std::max(bp.P, wanted);
  bp.V = std::min((covered + bp.B - 1) / bp.B * bp.B, L);
  while (bp.V % bp.B != 0) --bp.B;
  // B = L has already forced V = L, so the change leaves L blocks of one vector and B still
  // divides V.
  if (method == BlockMethod::kLanczos && bp.B == L) bp.B = 1;
  if (bp.IMAX == 0) bp.IMAX = default_block_iterations(bp.V, n, D);
}

// XM gets its lumped masses later, when open_block_files writes through the pointer set here, so
// this call must come first.
void define_block_mass(EigenRun& er, BlockArrays& a, const solver::SparseState& sp) {
  const MassArrays m = define_mass_arrays(er);
  a.XM = m.XM, a.AMTAM = m.AMTAM, a.ITFS = m.ITFS;
  if (er.fluid) read_fluid_interface(er, sp.INVPN, a.ITFS);
}

void define_block_arrays(BlockArrays& a, int P, int V) {
  auto defr = [](const char* name, int32_t d1, int32_t d2) {
    return alib::mp_reals(std::max(alib::mp_define(name, "LN", d1, d2, 0, alib::kReal, alib::mpUp), 1));
  };
  a.EIG = defr("EIG", P, 0);
  a.ERR = defr("ERROR", P, 0);
  a.OEV = defr("OEV", V, 0);
  a.EV = defr("EV", V, 0);
  a.BEAT = defr("BEAT", V, 0);
  a.PROJ = defr("PROJ", V, V);
}

void open_block_files(EigenRun& er, BlockArrays& a, solver::SparseState& sp, FactorWork& fw) {
  const int32_t n = er.n;
  alib::open_direct_file(kTemUnit, "TEM", 1, 0, 0, 0, n + 1, 0);
  alib::open_direct_file(kVecUnit, "VEC", 1, 0, 0, 0, n + 1, 0);
  solver::locate_arrays(sp);
  alib::read_real_vector_file(std::span<double>(a.XM, static_cast<size_t>(n)), "MAS", n, sp.INVPN);
  fw.sp = &sp;
  fw.mx_unit = kMxUnit;
  fw.Z = alib::mp_free_words();
  fw.scratch = alib::mp_ints(alib::mp_scratch(fw.zero_words));
}

// Positions are 1-based words, two to a real. With Z = 98000, n = 1000, B = 2, I = 500, R = 2000
// and no tighter cap, S starts at 92000 / 5000 = 18; the store then begins at word 96001 and its
// two columns end past Z. At S = 17 it begins at 91001, three columns fit and g = 97001.
void plan_block_scratch(EigenRun& er, FactorWork& fw, solver::SparseState& sp, BlockArrays& a, int64_t max_store) {
  const int64_t n = er.n, nodes = er.nnodes, Z = fw.Z;
  const int64_t I = sp.w45, R = sp.w46;
  const int64_t a1 = alib::even_words(static_cast<int32_t>(7 * nodes)) + 1;  // XYZ of the node data
  const int64_t a2 = a1 + 6 * nodes;                                         // first word after them
  int64_t S = (Z - 2 * (er.B + 1) * n) / (2 * I + 2 * R);
  S = std::min<int64_t>(S, sp.w48);
  S = std::min<int64_t>(S, kResidentSlots);
  if (S < 1) alib::check_storage(Z + 1, Z);
  int64_t c1, d, e, f, J, g;
  for (;;) {
    c1 = 2 * I * S + 1;                // real slots
    // w3 starts beyond the node data as well as the slots, so start vectors built from IDs and
    // XYZs can be written to X without overwriting their input.
    d = std::max(a2, c1 + 2 * R * S);  // w3
    e = d + 2 * n;                     // X
    f = e + 2 * er.B * n;              // store
    J = (Z - f + 1) / (2 * n);
    // The minimum of two may claim words that do not exist; the loop then gives up slots, and at S
    // = 1 the storage check below decides.
    J = std::max<int64_t>(J, 2);
    J = std::min<int64_t>(J, max_store);
    g = f + 2 * n * J;
    if (S > 1 && g > Z + 1) {
      --S;
      continue;
    }
    break;
  }
  alib::check_storage(g - 1, Z);
  fw.zero_words = 0;  // the iteration's areas are written from here on
  fw.S = static_cast<int32_t>(S);
  sp.slots = fw.S;
  er.J = static_cast<int>(J);
  fw.iter_ints = fw.ints = fw.scratch;
  fw.iter_reals = fw.reals = fw.reals_at(c1);
  a.w3 = fw.reals_at(d);
  a.X = fw.reals_at(e);
  a.store = fw.reals_at(f);
  a.IDs = fw.scratch;
  a.XYZs = fw.reals_at(a1);
}

// X is solved in place and comes back from orthonormalize as the next right-hand side. During that
// call the phase must still count only the finished vectors, since block_orthonormalize derives
// record and store positions from it; with B = 2, three groups run at phases 0, 2 and 4.
void generate_block_basis(EigenRun& er, FactorWork& fw, solver::SparseState& sp, BlockArrays& a, int ld, int groups,
                          const std::function<void(double* X)>& orthonormalize) {
  const int Bw = er.B;
  for (int64_t k = 0; k < static_cast<int64_t>(ld) * ld; ++k) a.PROJ[k] = 0.0;
  er.phase = 0;
  a.basis_rounding = 0.0;
  for (int g = 1; g <= groups; ++g) {
    alib::Fmt f;
    f.A("  GROUP OF RITZ VECTORS BEING CREATED   =  ").I(3, (er.phase + Bw) / Bw).A(" OF ").I(3, groups);
    alib::put_line(alib::kScreen, f.str());
    solver::sparse_solve(sp, 1, a.X, fw.ints, fw.reals, Bw, 1);
    fw.solves += Bw;
    orthonormalize(a.X);
    er.phase += Bw;
  }
}

// The offset matches the records block_orthonormalize writes: with B = 2, vector 1 is record 3.
void read_basis_chunk(EigenRun& er, int first, int last, double* cols) {
  const int32_t n = er.n;
  for (int k = first; k <= last; ++k) read_basis_record(er, er.B + k, cols + static_cast<int64_t>(k - first) * n);
}

// With P = 10 and V = 12, an iterating run looks at 4 pairs while NC = 3 but at 2 once NC = 8.
int candidates_examined(const BlockParameters& bp, int V, int NC) {
  int NK = bp.P - NC;
  if (bp.iterating()) NK = std::min(std::min(std::max(4, V / 3), V), bp.P - NC);
  return std::max(NK, 0);
}

// The area from X must hold 2h columns. Each batch of candidates reads the whole basis again: NK =
// 5 with h = 2 makes batches of 2, 2 and 1, so three readings of NAME.TEM.
void write_ritz_vectors(EigenRun& er, solver::SparseState& sp, BlockArrays& a, int ld, int Vw, int NK, int h,
                        bool mass_normalize) {
  const int32_t n = er.n;
  const int NC = er.NC;
  double* first = a.X;
  double* second = a.X + static_cast<int64_t>(h) * n;
  for (int t0 = 1; t0 <= NK; t0 += h) {
    const int wt = std::min(h, NK - t0 + 1);
    alib::zero_reals(second, static_cast<int32_t>(static_cast<int64_t>(wt) * n));
    for (int s0 = 1; s0 <= Vw; s0 += h) {
      const int ws = std::min(h, Vw - s0 + 1);
      read_basis_chunk(er, s0, s0 + ws - 1, first);
      for (int i = 0; i < wt; i += 4)
        for (int j = 0; j < ws; j += 4)
          block_multiply_add(a.PROJ, second + static_cast<int64_t>(i) * n, first + static_cast<int64_t>(j) * n, n, ld,
                             t0 + i, std::min(4, wt - i), s0 + j, std::min(4, ws - j));
    }
    for (int k = t0; k < t0 + wt; ++k) {
      double* x = second + static_cast<int64_t>(k - t0) * n;
      if (mass_normalize) {
        const double mm = mass_inner_product(er, x, a.XM, x, a.AMTAM, a.ITFS);
        if (mm > 0.0) alib::scale_reals(x, 1.0 / std::sqrt(mm), n);
      }
      write_mode_record(er, kVecUnit, NC + k, sp.INVPN, x, a.EV[k - 1]);
    }
  }
}

// The residual is formed in place over K x. A residual norm of 0.002 with ||M x|| = 2 and lambda =
// 100 gives 0.002 / 2 / 100 = 1e-5. Scaling x leaves this ratio unchanged, but not the absolute
// norm given at or below the floor.
void mode_error_norms(EigenRun& er, solver::SparseState& sp, FactorWork& fw, const ModeNorms& at, int first, int count,
                      const double* lambda, double* err) {
  const int32_t n = er.n;
  const int h = std::max(at.h, 1);
  double* modes = at.area;
  double* kx = at.area + static_cast<int64_t>(h) * n;
  for (int k0 = 1; k0 <= count; k0 += h) {
    const int w = std::min(h, count - k0 + 1);
    for (int k = k0; k < k0 + w; ++k)
      read_mode_record(er, kVecUnit, first + k, sp.INVPN, modes + static_cast<int64_t>(k - k0) * n);
    alib::zero_reals(kx, static_cast<int32_t>(static_cast<int64_t>(w) * n));
    solver::sparse_multiply(sp, 1, modes, kx, fw.ints, fw.reals, w);
    for (int k = k0; k < k0 + w; ++k) {
      const double* x = modes + static_cast<int64_t>(k - k0) * n;
      double* r = kx + static_cast<int64_t>(k - k0) * n;
      mass_times_vector(er, x, at.XM, at.work, at.AMTAM, at.ITFS);
      const double l = lambda[k - 1];
      alib::add_scaled_reals(r, at.work, -l, n);
      double rr2 = 0.0, mm = 0.0;
      alib::dot_reals(r, r, rr2, n);
      alib::dot_reals(at.work, at.work, mm, n);
      err[k - 1] = l > at.floor ? std::sqrt(rr2 / mm) / l : std::sqrt(rr2);
    }
  }
}

void check_candidates(EigenRun& er, solver::SparseState& sp, FactorWork& fw, BlockArrays& a, const BlockParameters& bp,
                      int NK) {
  ModeNorms norms;
  norms.area = a.X;
  // With J = 10 and B = 2 the ten columns cover X and store columns 1 to 8. Whatever the store
  // held there is lost and must be put back before block_orthonormalize reads those columns again.
  norms.h = std::max(er.J / 2, 1);
  norms.work = a.w3;
  norms.XM = a.XM, norms.AMTAM = a.AMTAM, norms.ITFS = a.ITFS;
  // Below 1e-8 an eigenvalue is taken as a rigid-body mode's: its residual is given as it is.
  norms.floor = 1e-8;
  mode_error_norms(er, sp, fw, norms, er.NC, NK, a.EV, a.BEAT);
  accept_candidates(er, a, bp, NK);
}

void accept_candidates(EigenRun& er, BlockArrays& a, const BlockParameters& bp, int NK) {
  const int NC = er.NC;
  if (!bp.iterating()) {
    for (int k = 1; k <= NK; ++k) {
      a.EIG[NC + k - 1] = a.EV[k - 1];
      a.ERR[NC + k - 1] = a.BEAT[k - 1];
    }
    return;
  }
  er.F = NC;
  er.NA = NK;
  for (int k = 1; k <= NK; ++k) {
    const double ev = a.EV[k - 1];
    // With ERROR = 1e-3 the eigenvalue may move by 1e-7 of itself. A negative EV makes that bound
    // negative, so only the error norm can pass it.
    const bool pass = a.BEAT[k - 1] <= bp.ERROR || std::fabs(a.OEV[k - 1] - ev) <= 0.1 * bp.ERROR * bp.ERROR * ev;
    if (!pass) {
      er.NA = k - 1;
      break;
    }
    ++er.NC;
    a.EIG[er.NC - 1] = ev;
    a.ERR[er.NC - 1] = a.BEAT[k - 1];
  }
  // Printing comes before F advances and before OEV is overwritten, so F still holds the count
  // accepted before this check.
  print_iteration(er, a.EV, a.BEAT);
  er.F += NK;
  // The first candidate left over moves to the front: with NK = 4 and NA = 2, EV[2] and EV[3] go
  // to OEV[0] and OEV[1], where the next check compares them with its first two candidates.
  if (er.NC < bp.P && er.NA < NK)
    for (int k = er.NA + 1; k <= NK; ++k) a.OEV[k - er.NA - 1] = a.EV[k - 1];
}

}  // namespace kavel::eigen
