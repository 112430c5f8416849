// sparse_solve: forward reduction, diagonal scaling and back substitution over the stored
// factored blocks; sparse_multiply: product of the stored stiffness with a block of vectors.
#include <algorithm>

#include "sparse.h"
#include "worker.h"

namespace kavel::solver {

namespace {

inline int blk(const SparseState& st, int k) { return st.BLK[k - 1]; }
inline int blk_before(const SparseState& st, int k) { return k <= 1 ? 0 : st.BLK[k - 2] % st.ns; }

// Puts factored block i into its slot unless the resident table says the slot holds it.
void fetch_factored(SparseState& st, int first, int i, int s, int e, int32_t* ints, double* reals,
                    int32_t*& bi, double*& br) {
  const int S = st.slots, C = st.blocks_in_core, NB = st.w48;
  int t = (i - NB + C - 1) % S;
  if (t < 0) t += S;
  t += 1;
  const int64_t rec = st.block_offset + i;
  bi = ints + 2L * (t - 1) * st.w45;
  br = reals + long(t - 1) * st.w46;
  int32_t& entry = st.resident[first + t - 2];
  if (entry != rec) {
    stiffness_block_io(st, st.block_unit, 2, rec, bi, br);
    check_row_lists(st, bi, st.IU, s, e);
    mark_contiguous_rows(bi, st.IU, s, e, st.ns);
    entry = static_cast<int32_t>(rec);
  }
}

}  // namespace

void sparse_solve(SparseState& st, int first, double* B, int32_t* ints, double* reals, int n, int mode) {
  const Worker& wk = worker();
  st.slots = std::clamp(st.slots, 1, 31 - std::max(first, 1));
  st.blocks_in_core = std::clamp(st.blocks_in_core, 1, 30);
  const int base = st.w47 + st.w49 + st.w50, NB = st.w48;
  if (mode != 3) {
    int p = 0;
    for (int i = 1; i <= NB; ++i) {
      const int e = blk(st, base + i);
      int32_t* bi;
      double* br;
      fetch_factored(st, first, i, p, e, ints, reals, bi, br);
      wk.forward_reduce_block(st, B, n, bi, br, p, e);
      p = e;
    }
    if (mode == 2) return;
    const int L = std::min(st.solve_length, st.neq);
    for (int c = 0; c < n; ++c) {
      double* b = B + long(c) * st.neq;
      for (int e = 0; e < L; ++e) b[e] *= st.DIA[e];
    }
    if (st.w43 < st.ns) return;
  }
  int p = st.ns;
  for (int i = NB; i >= 1; --i) {
    const int e = p;
    const int s = blk_before(st, base + i);
    p = s;
    if (s > st.w43) continue;  // the block starts above the elimination limit
    int32_t* bi;
    double* br;
    fetch_factored(st, first, i, s, e, ints, reals, bi, br);
    wk.back_substitute_block(st, B, n, bi, br, s, e);
  }
}

void sparse_multiply(SparseState& st, int first, const double* X, double* Y, int32_t* ints, double* reals, int nv) {
  const Worker& wk = worker();
  const int base = st.w49 + st.w50;
  const int D = std::clamp(std::min(st.w47, st.slots), 1, 31 - std::max(first, 1));
  int s = 0;
  for (int j = 1; j <= st.w47; ++j) {
    const int e = blk(st, base + j);
    const int t = (j - 1) % D + 1;
    int32_t* bi = ints + 2L * (t - 1) * st.w45;
    double* br = reals + long(t - 1) * st.w46;
    int32_t& entry = st.resident[first + t - 2];
    if (entry != -j) {
      stiffness_block_io(st, st.stiffness_unit, 2, j, bi, br);
      check_row_lists(st, bi, st.IA, s, e);
      mark_contiguous_rows(bi, st.IA, s, e, st.ns);
      entry = -j;
    }
    wk.multiply_block(st, X, Y, nv, bi, br, s, e);
    s = e;
  }
}

}  // namespace kavel::solver
