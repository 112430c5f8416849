// kernels: width-specialised families of the supernodal LDL^T factorization, solve and product.
//
// Every family is one function template on its widths (1 to 6 each); the callers pick a member
// from a compile-time 6×6 table by exact match. Kernels allocate nothing and call nothing.
//
// Layout (shared by all kernels): a supernode of width w and row count m stores its lower
// trapezoid column by column; column c holds rows c..m-1 and starts at real c·m − c(c−1)/2, so
// row r of column c is at c·m − c(c+1)/2 + r. With col(c) = base + c·m − c(c+1)/2, row r of
// column c is col(c)[r]. A row-list entry is two int32: block row, then run count (the number of
// following entries that continue a run of consecutive supernodes). SUPER1[s] is the number of
// equations in supernodes 1..s.
//
// Summation orders are part of the contract: every sum of products is taken in ascending column
// order (update, forward, product) or in row-list order (back substitution gather, product
// accumulators), exactly as the scalar references in the tests assume. Vector code runs across
// independent rows only, so it never reorders a sum. An update adds each product into the running
// entry by one multiply-add, source after source: the fused update, which passes several sources
// over a target's rows at once, makes those same multiply-adds in that same order, whether it takes
// the rows at once or window by window.
#pragma once

#include <array>
#include <cstdint>

#ifdef KAVEL_ISA_AVX512
#include <immintrin.h>
// Masked ends: a stretch's last 1 to 3 rows, and the rows of a block cut by a window edge, run as
// one masked 4-row block instead of single rows or a copy of the block. Every row still receives
// the same fused multiply-adds in the same order, so this set gives the AVX2 set's bytes; its 32
// registers also hold a 6×6 update's coefficients.
#define KAVEL_MASKED_ROWS 1
#endif

namespace kavel::solver::KAVEL_ISA {

typedef double v4d __attribute__((vector_size(32), aligned(8), may_alias));

inline v4d load4(const double* p) { return *reinterpret_cast<const v4d*>(p); }
inline void store4(double* p, v4d v) { *reinterpret_cast<v4d*>(p) = v; }
inline v4d splat(double x) { return v4d{x, x, x, x}; }
typedef double v2d __attribute__((vector_size(16), aligned(8), may_alias));
inline v2d load2(const double* p) { return *reinterpret_cast<const v2d*>(p); }
inline void store2(double* p, v2d v) { *reinterpret_cast<v2d*>(p) = v; }

// a·b + c for the update kernels. A set built for a processor with fused multiply-add always
// fuses (one rounding), any other never does, in every code path alike: the compiler's own choice
// differs from one inlined copy to the next, and a row must get the same result whichever path or
// window of rows computes it.
#ifdef KAVEL_ISA_FMA
inline double madd(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline v4d madd(v4d a, v4d b, v4d c) {
  typedef double m256d __attribute__((vector_size(32)));
  return __builtin_ia32_vfmaddpd256(m256d(a), m256d(b), m256d(c));
}
inline v2d madd(v2d a, v2d b, v2d c) {
  typedef double m128d __attribute__((vector_size(16)));
  return __builtin_ia32_vfmaddpd(m128d(a), m128d(b), m128d(c));
}
#else
inline double madd(double a, double b, double c) { return a * b + c; }
inline v4d madd(v4d a, v4d b, v4d c) { return a * b + c; }
inline v2d madd(v2d a, v2d b, v2d c) { return a * b + c; }
#endif

inline const double* column(const double* base, int m, int c) {
  return base + (static_cast<long>(c) * m - static_cast<long>(c) * (c + 1) / 2);
}
inline double* column(double* base, int m, int c) {
  return base + (static_cast<long>(c) * m - static_cast<long>(c) * (c + 1) / 2);
}

// T_j[x] += Σ_k t[j][k]·S_k[x], k ascending, for the rows x..x+7, x..x+3 and x of one block.
// The loops over the widths are unrolled whole: left to the compiler, the larger members kept
// some of them as loops, with the rows and coefficients of a block reloaded on each pass. The
// order of each row's multiply-adds is the same either way.
template <int WS, int WT>
inline void rank_block8(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x) {
  v4d a[WS], b[WS];
#pragma GCC unroll 6
  for (int k = 0; k < WS; ++k) {
    a[k] = load4(S[k] + x);
    b[k] = load4(S[k] + x + 4);
  }
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j) {
    v4d u = load4(T[j] + x), v = load4(T[j] + x + 4);
#pragma GCC unroll 6
    for (int k = 0; k < WS; ++k) {
      v4d tk = splat(t[j][k]);
      u = madd(tk, a[k], u);
      v = madd(tk, b[k], v);
    }
    store4(T[j] + x, u);
    store4(T[j] + x + 4, v);
  }
}
// The rows x.. of one vector V (4 rows, or 2: a stretch's tail of 2 or 3 rows, a node of a brick
// being 3 rows, takes half the instructions of single rows, at the same rate per multiply-add on
// processors whose wider vectors run as two halves; or 8 in the AVX-512 set).
// (The vector type is named through Rows: as a template argument it would lose its 8-byte alignment.)
template <int N>
struct Rows;
template <>
struct Rows<4> {
  typedef v4d V;
  static V load(const double* p) { return load4(p); }
  static void store(double* p, V v) { store4(p, v); }
  static V splat(double x) { return v4d{x, x, x, x}; }
};
template <>
struct Rows<2> {
  typedef v2d V;
  static V load(const double* p) { return load2(p); }
  static void store(double* p, V v) { store2(p, v); }
  static V splat(double x) { return v2d{x, x}; }
};
#ifdef KAVEL_ISA_AVX512
// 8 rows in one 512-bit register: one instruction for two 4-row ones where the processor's
// multiply-add units are 512 bits wide.
typedef double v8d __attribute__((vector_size(64), aligned(8), may_alias));
inline v8d madd(v8d a, v8d b, v8d c) { return v8d(_mm512_fmadd_pd(__m512d(a), __m512d(b), __m512d(c))); }
template <>
struct Rows<8> {
  typedef v8d V;
  static V load(const double* p) { return *reinterpret_cast<const v8d*>(p); }
  static void store(double* p, V v) { *reinterpret_cast<v8d*>(p) = v; }
  static V splat(double x) { return v8d{x, x, x, x, x, x, x, x}; }
};
#endif
template <int N, int WS, int WT>
inline void rank_block_of(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x) {
  typedef Rows<N> R;
  typename R::V a[WS];
#pragma GCC unroll 6
  for (int k = 0; k < WS; ++k) a[k] = R::load(S[k] + x);
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j) {
    typename R::V u = R::load(T[j] + x);
#pragma GCC unroll 6
    for (int k = 0; k < WS; ++k) u = madd(R::splat(t[j][k]), a[k], u);
    R::store(T[j] + x, u);
  }
}
template <int WS, int WT>
inline void rank_block4(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x) {
  rank_block_of<4, WS, WT>(T, S, t, x);
}
template <int WS, int WT>
inline void rank_block2(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x) {
  rank_block_of<2, WS, WT>(T, S, t, x);
}
template <int WS, int WT>
inline void rank_block1(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x) {
  double s[WS];
#pragma GCC unroll 6
  for (int k = 0; k < WS; ++k) s[k] = S[k][x];
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j) {
    double u = T[j][x];
#pragma GCC unroll 6
    for (int k = 0; k < WS; ++k) u = madd(t[j][k], s[k], u);
    T[j][x] = u;
  }
}

#ifdef KAVEL_MASKED_ROWS
// T_j[x+y] += Σ_k t[j][k]·S_k[x+y] for the rows y < 4 whose bit is set in `mask` (k ascending); rows
// outside the mask are neither read nor written.
template <int WS, int WT>
inline void rank_block4_masked(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int x,
                               __mmask8 mask) {
  __m256d a[WS];
  for (int k = 0; k < WS; ++k) a[k] = _mm256_maskz_loadu_pd(mask, S[k] + x);
  for (int j = 0; j < WT; ++j) {
    __m256d u = _mm256_maskz_loadu_pd(mask, T[j] + x);
    for (int k = 0; k < WS; ++k) u = _mm256_fmadd_pd(_mm256_set1_pd(t[j][k]), a[k], u);
    _mm256_mask_storeu_pd(T[j] + x, mask, u);
  }
}

// Rows lo <= x < hi: blocks of 8 and of 4 from lo, then the last 1 to 3 rows as one masked block.
template <int WS, int WT>
inline void rank_rows_masked(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int lo,
                             int hi) {
  int x = lo;
  for (; x + 8 <= hi; x += 8) rank_block8<WS, WT>(T, S, t, x);
  if (x + 4 <= hi) {
    rank_block4<WS, WT>(T, S, t, x);
    x += 4;
  }
  if (x < hi) rank_block4_masked<WS, WT>(T, S, t, x, __mmask8((1u << (hi - x)) - 1));
}
#endif

// T_j[x] += Σ_k t[j][k]·S_k[x] for x < h, k ascending: blocks of 8 rows, then of 4, then of 2, then a
// single row.
template <int WS, int WT>
inline void rank_rows(double* const (&T)[WT], const double* const (&S)[WS], const double (&t)[WT][WS], int h) {
#ifdef KAVEL_MASKED_ROWS
  rank_rows_masked<WS, WT>(T, S, t, 0, h);
#else
  int x = 0;
  for (; x + 8 <= h; x += 8) rank_block8<WS, WT>(T, S, t, x);
  for (; x + 4 <= h; x += 4) rank_block4<WS, WT>(T, S, t, x);
  if (x + 2 <= h) {
    rank_block2<WS, WT>(T, S, t, x);
    x += 2;
  }
  if (x < h) rank_block1<WS, WT>(T, S, t, x);
#endif
}

// Update of target J by the source group led by i (source width WS, target width WT):
// subtracts L_i·D_i·L_iᵀ restricted to J's columns. p is the cursor (entry of J in i's row
// list, from 1), q the row offset of J's rows in i's numbering, n the length of i's row list.
// U1[r] is the row map of J (first row of block row r in J's numbering).
template <int WS, int WT>
struct UpdateSetup {
  const double* S[WS];
  double* T[WT];
  double t[WT][WS];
  UpdateSetup(const double* src, double* tgt, int q, int ms, int mt) {
    for (int k = 0; k < WS; ++k) S[k] = column(src, ms, k);
    for (int j = 0; j < WT; ++j) T[j] = column(tgt, mt, j);
    for (int j = 0; j < WT; ++j)
      for (int k = 0; k < WS; ++k) t[j][k] = -(S[k][q + j] * S[k][k]);
  }
  // With the coefficients given (tc[j·WS + k], as computed above): the source's diagonal rows
  // are not read.
  UpdateSetup(const double* src, double* tgt, int ms, int mt, const double* tc) {
    for (int k = 0; k < WS; ++k) S[k] = column(src, ms, k);
    for (int j = 0; j < WT; ++j) T[j] = column(tgt, mt, j);
    for (int j = 0; j < WT; ++j)
      for (int k = 0; k < WS; ++k) t[j][k] = tc[j * WS + k];
  }
  // Row a of the target's diagonal block.
  void diagonal_row(int q, int a) {
    for (int j = 0; j <= a; ++j) {
      double u = T[j][a];
      for (int k = 0; k < WS; ++k) u = madd(t[j][k], S[k][q + a], u);
      T[j][a] = u;
    }
  }
};

// The stretches below the diagonal block: list entries e0..n of the source from source row s, each
// block row r onto row U1[r] − shift of the columns T.
template <int WS, int WT>
inline void update_stretches(const UpdateSetup<WS, WT>& u, double* const (&T)[WT], const int32_t* list,
                             const int32_t* SUPER1, const int32_t* U1, int e0, int s, int n, int shift) {
  for (int e = e0; e <= n;) {
    const int r = list[2 * (e - 1)], c = list[2 * (e - 1) + 1];
    const int h = SUPER1[r + c] - SUPER1[r - 1];
    const int row = U1[r] - shift;
    double* Tr[WT];
    const double* Sr[WS];
    for (int j = 0; j < WT; ++j) Tr[j] = T[j] + row;
    for (int k = 0; k < WS; ++k) Sr[k] = u.S[k] + s;
    rank_rows<WS, WT>(Tr, Sr, u.t, h);
    e += c + 1;
    s += h;
  }
}

// shift: U1 numbers the rows of a target whose first `shift` rows lie above this one's (the
// later target of a batch, see update_batch_kernel); 0 for the target itself.
template <int WS, int WT>
void update_kernel(const int32_t* list, const double* src, double* tgt, const int32_t* SUPER1, const int32_t* U1, int p,
                   int q, int n, int ms, int mt, int shift) {
  UpdateSetup<WS, WT> u(src, tgt, q, ms, mt);
  // Diagonal block of the target, row by row.
  for (int a = 0; a < WT; ++a) u.diagonal_row(q, a);
  // Rows below, one dense stretch per run of consecutive block rows.
  update_stretches<WS, WT>(u, u.T, list, SUPER1, U1, p + 1, q + WT, n, shift);
}

// A dense stretch of an update: `h` rows from row `s` of the source onto row `row` of the target.
struct Stretch {
  int32_t row, s, h;
};

// The stretches of update_kernel's loop below the diagonal block, in its order (rows ascending).
inline int stretches(const int32_t* list, const int32_t* SUPER1, const int32_t* U1, int p, int q, int n, int wt,
                     Stretch* out) {
  int k = 0, s = q + wt;
  for (int e = p + 1; e <= n;) {
    const int r = list[2 * (e - 1)], c = list[2 * (e - 1) + 1];
    const int h = SUPER1[r + c] - SUPER1[r - 1];
    out[k++] = Stretch{U1[r], s, h};
    e += c + 1;
    s += h;
  }
  return k;
}

// update_kernel for the target rows lo <= row < hi only (rows of J's numbering; the diagonal block
// is rows 0..WT-1), given the stretches of its loop. Each row receives exactly what update_kernel
// gives it, so windows that share no row may run on different threads at once.
// Coefficients t[j][k] = −L(q+j, k)·D(k) of an update (ws·wt values, tc[j·ws + k]): computed once
// for all windows of a target, exactly as update_kernel computes them.
inline void update_coefficients(const double* src, int ws, int wt, int q, int ms, double* tc) {
  for (int j = 0; j < wt; ++j)
    for (int k = 0; k < ws; ++k) {
      const double* S = column(src, ms, k);
      tc[j * ws + k] = -(S[q + j] * S[k]);
    }
}

// Rows lo..hi-1 of the stretches `runs` (those below the diagonal block) updated by one source: each
// stretch cut to the window and updated as update_kernel updates a stretch. Every row receives
// exactly what update_kernel gives it (a row's sum does not depend on the block that computes it),
// and no row outside the window is written.
template <int WS, int WT>
inline void stretches_in_window(const UpdateSetup<WS, WT>& u, const Stretch* runs, int nruns, int lo, int hi) {
  for (int k = 0; k < nruns && runs[k].row < hi; ++k) {
    const int a = runs[k].row > lo ? runs[k].row : lo;
    const int b = runs[k].row + runs[k].h < hi ? runs[k].row + runs[k].h : hi;
    if (a >= b) continue;
    double* Tr[WT];
    const double* Sr[WS];
    for (int j = 0; j < WT; ++j) Tr[j] = u.T[j] + a;
    for (int c = 0; c < WS; ++c) Sr[c] = u.S[c] + runs[k].s + (a - runs[k].row);
    rank_rows<WS, WT>(Tr, Sr, u.t, b - a);
  }
}

// `runs` starts at the first stretch that reaches the window (row + h > lo); stretches_from_row
// finds it.
template <int WS, int WT>
void update_kernel_window(const double* src, double* tgt, int q, int ms, int mt, const double* tc, const Stretch* runs,
                          int nruns, int lo, int hi) {
  // Nothing to do when no stretch reaches into the window and the window misses the diagonal block.
  if (lo >= WT && (nruns == 0 || runs[0].row >= hi)) return;
  UpdateSetup<WS, WT> u(src, tgt, ms, mt, tc);
  for (int a = lo; a < WT && a < hi; ++a) u.diagonal_row(q, a);
  stretches_in_window<WS, WT>(u, runs, nruns, lo, hi);
}

// The updates of one source on a window of rows: `runs` up to `end` are its stretches inside the
// window (rows counted from T, source rows from the source's columns). Column k of the source starts
// at src + k·stride − tri·k(k+1)/2 (tri 1: the trapezoid itself; 0: a copy of the window's rows,
// column after column). tc: the coefficients (tc[j·WS + k]).
template <int WS, int WT>
inline void update_pieces(const double* src, int stride, int tri, double* const (&T)[WT], const double* tc,
                          const Stretch* runs, const Stretch* end) {
  const double* S[WS];
  double t[WT][WS];
#pragma GCC unroll 6
  for (int k = 0; k < WS; ++k) S[k] = src + (long(k) * stride - long(tri) * k * (k + 1) / 2);
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j)
#pragma GCC unroll 6
    for (int k = 0; k < WS; ++k) t[j][k] = tc[j * WS + k];
  for (; runs < end; ++runs) {
    double* Tr[WT];
    const double* Sr[WS];
#pragma GCC unroll 6
    for (int j = 0; j < WT; ++j) Tr[j] = T[j] + runs->row;
#pragma GCC unroll 6
    for (int k = 0; k < WS; ++k) Sr[k] = S[k] + runs->s;
    rank_rows<WS, WT>(Tr, Sr, t, runs->h);
  }
}

// The targets of a batch update: targets of a batch J1..JN (each the only child of the next, whose
// row lists are their own block row and then the next one's list, so that J1's rows are its
// diagonal block, J2's rows, and so on), ascending, that follow one another in the source's row
// list. row[i]: the first row of target i in the numbering of the row map (its diagonal block
// there), so that target i's row x is that row map's row row[i] + x.
constexpr int kBatchTargets = 32;
struct BatchTargets {
  int count = 0;
  double* trap[kBatchTargets] = {};
  int w[kBatchTargets] = {}, m[kBatchTargets] = {}, row[kBatchTargets] = {};
};

// Sources taken together (see update_fused_kernel): consecutive sources of the same targets whose
// row lists are the same from those targets on, up to kFusedColumns columns in all (four 6-wide
// sources). Column k: S[k] its entries from the source row of the first target's first row on,
// d[k] its pivot (D).
constexpr int kFusedColumns = 24;
struct FusedSources {
  int columns = 0;
  const double* S[kFusedColumns] = {};
  double d[kFusedColumns] = {};
  // The first ws columns of source `src` (ms rows), whose row q is the first target's first row.
  void add(const double* src, int ws, int q, int ms) {
    for (int k = 0; k < ws; ++k) {
      const double* c = column(src, ms, k);
      S[columns] = c + q;
      d[columns++] = c[k];
    }
  }
};

// Row blocks of the fused update: T_j[x..] += Σ_k t[j][k]·S_k[s + x..] over the K columns, k
// ascending, the target's rows held in registers while every column passes (N rows of one vector
// type, NV vectors; a single row; a masked block of 1 to 3 rows).
template <int WT, int N, int NV>
inline void fused_block(double* const (&T)[WT], const double* const* S, int s, int K, const double (*t)[kFusedColumns],
                        int x) {
  typedef Rows<N> R;
  typename R::V u[WT][NV];
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j)
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v) u[j][v] = R::load(T[j] + x + N * v);
  for (int k = 0; k < K; ++k) {
    const double* sk = S[k] + s + x;
    typename R::V a[NV];
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v) a[v] = R::load(sk + N * v);
#pragma GCC unroll 6
    for (int j = 0; j < WT; ++j) {
      const typename R::V tk = R::splat(t[j][k]);
#pragma GCC unroll 4
      for (int v = 0; v < NV; ++v) u[j][v] = madd(tk, a[v], u[j][v]);
    }
  }
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j)
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v) R::store(T[j] + x + N * v, u[j][v]);
}
template <int WT>
inline void fused_row(double* const (&T)[WT], const double* const* S, int s, int K, const double (*t)[kFusedColumns],
                      int x) {
  double u[WT];
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j) u[j] = T[j][x];
  for (int k = 0; k < K; ++k) {
    const double a = S[k][s + x];
#pragma GCC unroll 6
    for (int j = 0; j < WT; ++j) u[j] = madd(t[j][k], a, u[j]);
  }
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j) T[j][x] = u[j];
}
#ifdef KAVEL_MASKED_ROWS
// The last rows of a stretch in one pass: NV 8-row vectors, the last of them masked (its rows outside
// `last` neither read nor written). Taken as blocks of 8, 4 and 1 to 3 rows, those rows made up to
// three passes of WT chains each, too few to keep both multiply-add units busy while each
// multiply-add waits on the one before; NV vectors give NV·WT chains in one pass.
template <int WT, int NV>
inline void fused_block_tail(double* const (&T)[WT], const double* const* S, int s, int K,
                             const double (*t)[kFusedColumns], int x, __mmask8 last) {
  __m512d u[WT][NV];
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j)
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v)
      u[j][v] = v + 1 < NV ? _mm512_loadu_pd(T[j] + x + 8 * v) : _mm512_maskz_loadu_pd(last, T[j] + x + 8 * v);
  for (int k = 0; k < K; ++k) {
    const double* sk = S[k] + s + x;
    __m512d a[NV];
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v)
      a[v] = v + 1 < NV ? _mm512_loadu_pd(sk + 8 * v) : _mm512_maskz_loadu_pd(last, sk + 8 * v);
#pragma GCC unroll 6
    for (int j = 0; j < WT; ++j) {
      const __m512d tk = _mm512_set1_pd(t[j][k]);
#pragma GCC unroll 4
      for (int v = 0; v < NV; ++v) u[j][v] = _mm512_fmadd_pd(tk, a[v], u[j][v]);
    }
  }
#pragma GCC unroll 6
  for (int j = 0; j < WT; ++j)
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v)
      if (v + 1 < NV)
        _mm512_storeu_pd(T[j] + x + 8 * v, u[j][v]);
      else
        _mm512_mask_storeu_pd(T[j] + x + 8 * v, last, u[j][v]);
}
#endif

// Columns T (WT of them, coefficients t[j][k]) updated by the K fused columns S on one stretch of h
// rows (target rows from T, source rows from row s of S). Every entry takes the columns in ascending
// order, each through one fused multiply-add into the running value, so it receives the
// multiply-adds of the sources' updates made one after the other, in their order: the fusion keeps
// the target's rows in registers across sources without changing a bit.
template <int WT>
inline void fused_stretch(double* const (&Tr)[WT], const double* const* S, int s, int h, int K,
                          const double (*t)[kFusedColumns]) {
  int x = 0;
  // A row's sum is one chain of K dependent multiply-adds: the more rows a block holds, the more
  // chains keep the multiply-add units busy while each waits on its last multiply-add.
#ifdef KAVEL_ISA_AVX512
  // Blocks of 32 rows (4·WT chains; the widest take 24 of the 32 registers: 32 rows ran the
  // 128-row stretches of a 6-column strip by 24 columns at 1.5 times 16 rows' rate) while more than
  // 32 are left, then the last 1 to 32 rows at once, their last vector masked.
  for (; h - x > 32; x += 32) fused_block<WT, 8, 4>(Tr, S, s, K, t, x);
  if (x >= h) return;
  const __mmask8 last = __mmask8((1u << ((h - x - 1) % 8 + 1)) - 1);
  switch ((h - x + 7) / 8) {
    case 1: fused_block_tail<WT, 1>(Tr, S, s, K, t, x, last); break;
    case 2: fused_block_tail<WT, 2>(Tr, S, s, K, t, x, last); break;
    case 3: fused_block_tail<WT, 3>(Tr, S, s, K, t, x, last); break;
    default: fused_block_tail<WT, 4>(Tr, S, s, K, t, x, last); break;
  }
#else
  // Narrow targets take more rows at a time: 12 chains keep the units busy where 6 would not.
  if (WT <= 3)
    for (; x + 16 <= h; x += 16) fused_block<WT, 4, 4>(Tr, S, s, K, t, x);
  for (; x + 8 <= h; x += 8) fused_block<WT, 4, 2>(Tr, S, s, K, t, x);
  if (x + 4 <= h) {
    fused_block<WT, 4, 1>(Tr, S, s, K, t, x);
    x += 4;
  }
  if (x + 2 <= h) {
    fused_block<WT, 2, 1>(Tr, S, s, K, t, x);
    x += 2;
  }
  if (x < h) fused_row<WT>(Tr, S, s, K, t, x);
#endif
}

// Short stretches (fewer than kShortRows rows each) whose source rows follow one another are packed:
// their target rows are copied one after the other into a buffer of up to kPackRows rows, which the
// full-width row blocks then take as one stretch, and copied back. The 3-row stretches of a
// three-dimensional model's nodes would otherwise run as masked blocks a quarter empty, each row
// chain waiting on the one before. A row's value goes through the same multiply-adds in the same
// order wherever it lies, so packing changes no bit; it pays only where enough columns pass over
// the copied rows (kPackColumns or more).
constexpr int kShortRows = 8, kPackRows = 128, kPackColumns = 12;

// h (< kShortRows) doubles from `from` to `to`.
inline void copy_short(double* to, const double* from, int h) {
#ifdef KAVEL_MASKED_ROWS
  const __mmask8 m = __mmask8((1u << h) - 1);
  _mm512_mask_storeu_pd(to, m, _mm512_maskz_loadu_pd(m, from));
#else
  for (int x = 0; x < h; ++x) to[x] = from[x];
#endif
}

// The stretches runs..end of fused_pieces packed (see kPackRows): rows of stretches runs..e with
// source rows one after the other from runs->s, `rows` in all.
template <int WT>
[[gnu::noinline]] void fused_packed(const double* const* S, int K, double* const* T, const double (*t)[kFusedColumns],
                                    const Stretch* runs, const Stretch* e, int rows) {
  alignas(64) double buffer[WT][kPackRows];
  double* P[WT];
  for (int j = 0; j < WT; ++j) {
    P[j] = buffer[j];
    int o = 0;
    for (const Stretch* r = runs; r < e; o += r->h, ++r) copy_short(P[j] + o, T[j] + r->row, r->h);
  }
  fused_stretch<WT>(P, S, runs->s, rows, K, t);
  for (int j = 0; j < WT; ++j) {
    int o = 0;
    for (const Stretch* r = runs; r < e; o += r->h, ++r) copy_short(T[j] + r->row, P[j] + o, r->h);
  }
}

// Columns T updated by the K fused columns S on the stretches runs..end (see fused_stretch), short
// ones packed.
template <int WT>
inline void fused_pieces(const double* const* S, int K, double* const* T, const double (*t)[kFusedColumns],
                         const Stretch* runs, const Stretch* end) {
  while (runs < end) {
    if (K >= kPackColumns && runs->h < kShortRows) {
      const Stretch* e = runs + 1;
      int rows = runs->h;
      for (; e < end && e->h < kShortRows && e->s == e[-1].s + e[-1].h && rows + e->h <= kPackRows; ++e) rows += e->h;
      if (rows >= 2 * kShortRows) {
        fused_packed<WT>(S, K, T, t, runs, e, rows);
        runs = e;
        continue;
      }
    }
    double* Tr[WT];
#pragma GCC unroll 6
    for (int j = 0; j < WT; ++j) Tr[j] = T[j] + runs->row;
    fused_stretch<WT>(Tr, S, runs->s, runs->h, K, t);
    ++runs;
  }
}

// fused_pieces for a strip of 1 to 6 columns.
inline void fused_strip(const double* const* S, int K, double* const* T, const double (*t)[kFusedColumns], int w,
                        const Stretch* runs, const Stretch* end) {
  switch (w) {
    case 1: fused_pieces<1>(S, K, T, t, runs, end); break;
    case 2: fused_pieces<2>(S, K, T, t, runs, end); break;
    case 3: fused_pieces<3>(S, K, T, t, runs, end); break;
    case 4: fused_pieces<4>(S, K, T, t, runs, end); break;
    case 5: fused_pieces<5>(S, K, T, t, runs, end); break;
    default: fused_pieces<6>(S, K, T, t, runs, end); break;
  }
}

// Stretches a fused update takes at a time (up to kBatchRuns of them, long ones cut): as many rows
// as keep the fused columns' part, 12 KB, in the first-level cache while the targets' columns take
// it six at a time.
constexpr int kBatchRuns = 64;
constexpr int kFusedBytes = 12 * 1024;

// Where a fused update stands in its source's row list when its rows are taken window by window:
// list entry e, whose first row is source row s (counted as FusedSources counts them).
struct RowCursor {
  int e = 0, s = 0;
};

// Update of the targets of a batch (one target: b.count 1) by fused sources: consecutive sources,
// in ascending order, whose row lists are the same from entry p on (the list of any of them; n its
// length), where the batch's targets follow one another. Each target row is loaded and stored once
// for all the fused columns instead of once per source, and each source row serves every column of
// the batch; every entry receives what the sources' updates of each target, one after the other,
// give it, to the bit (see fused_pieces). U1 is the row map of a target whose first `shift` rows
// lie above the first target's numbering (0: that target's own).
//
// Only the rows lo <= row < hi of the first target's numbering are updated, the rows below the
// targets' diagonal blocks from `at` on (p + b.count and row b's columns for the first window;
// left at the stretch the window's end cuts, for the next window). A row receives what the whole
// update gives it, so a batch's updates may run window after window, every update on one window of
// the targets' rows while the window stays in the caches.
// Whether the update of update_fused_rows (cursor `at`) has rows in the window lo..hi-1: rows of
// its targets' columns, or rows below them from the cursor on. A window with none of them leaves
// the coefficients unmade: most sources from below a batch reach a few of its rows only, and their
// rows at the targets' columns lie far apart in memory.
inline bool fused_rows_meet(const int32_t* list, const BatchTargets& b, const int32_t* U1, int n, int shift, int lo,
                            int hi, const RowCursor& at) {
  const int last = b.row[b.count - 1] + b.w[b.count - 1] - 1;
  if (b.row[0] < hi && last >= lo) return true;
  return at.e <= n && U1[list[2 * (at.e - 1)]] - shift < hi;
}

// The source rows the coefficients of a fused update read first (each column at its targets'
// columns, `columns` rows) asked for ahead. Nothing the update before touched lies near them, and
// read one column after the other they each waited on memory: in the top separators' batches,
// where a window takes thousands of short updates, that read took half of update_fused_rows' time.
// Where the coefficients were made beforehand (`made`), those are asked for instead.
inline void prefetch_coefficient_rows(const FusedSources& f, const BatchTargets& b, const double* made = nullptr) {
  int columns = 0;
  for (int i = 0; i < b.count; ++i) columns += b.w[i];
  if (made) {
    const int n = columns * f.columns;
    for (int x = 0; x < n; x += 8) __builtin_prefetch(made + x);
    return;
  }
  for (int k = 0; k < f.columns; ++k) {
    for (int c = 0; c < columns; c += 8) __builtin_prefetch(f.S[k] + c);
    __builtin_prefetch(f.S[k] + columns - 1);
  }
}

// The coefficients of an update of update_fused_rows, column c of the targets together (b's
// columns one after the other) and fused column k at made[c·f.columns + k]: -S[k][c]·d[k], the
// values every window of the update multiplies by.
inline void make_fused_coefficients(const FusedSources& f, const BatchTargets& b, double* made) {
  int wt = 0;
  for (int i = 0; i < b.count; ++i) wt += b.w[i];
  const int K = f.columns;
  for (int k = 0; k < K; ++k)
    for (int c = 0; c < wt; ++c) made[c * K + k] = -(f.S[k][c] * f.d[k]);
}

// Returns the target columns whose coefficients it made (0 when it made none: the window holds none
// of its rows, or `made` holds them, made by make_fused_coefficients for every window).
inline int update_fused_rows(const int32_t* list, const FusedSources& f, const BatchTargets& b, const int32_t* SUPER1,
                             const int32_t* U1, int n, int shift, int lo, int hi, RowCursor& at,
                             const double* made = nullptr) {
  const int K = f.columns;
  // Column c of the targets together: source row c (from the first target's), its own row R[c]
  // of the row map.
  double* T[6 * kBatchTargets];
  int R[6 * kBatchTargets];
  int wt = 0;
  for (int i = 0; i < b.count; ++i)
    for (int j = 0; j < b.w[i]; ++j, ++wt) {
      T[wt] = column(b.trap[i], b.m[i], j) - b.row[i];
      R[wt] = b.row[i] + j;
    }
  if (!fused_rows_meet(list, b, U1, n, shift, lo, hi, at)) return 0;
  // The columns the window needs: every one where rows below the targets lie in it, else those
  // whose rows start before its end (row R[a] takes the columns c <= a only). The targets' own rows
  // are cut into several windows on several threads; the columns past a window's end are left to
  // the windows that hold their rows.
  int wn = wt;
  if (at.e > n || U1[list[2 * (at.e - 1)]] - shift >= hi)
    while (wn > 0 && R[wn - 1] >= hi) --wn;
  double t[6 * kBatchTargets][kFusedColumns];
  if (made) {
    for (int c = 0; c < wn; ++c)
      for (int k = 0; k < K; ++k) t[c][k] = made[c * K + k];
  } else {
    // Source column after source column: each reads its rows in order.
    for (int k = 0; k < K; ++k)
      for (int c = 0; c < wn; ++c) t[c][k] = -(f.S[k][c] * f.d[k]);
  }
  // The targets' diagonal blocks and the rows of the later ones in the earlier ones (rows R[a] of
  // column c, a >= c): each strip of six columns takes its own triangle row by row and the rows of
  // the later columns as stretches, those of consecutive rows together. Only the columns a_lo ..
  // a_hi-1 have their rows R[a] (ascending) in the window: a window below the targets' rows has
  // none, and one inside them a few strips' worth, where a chain of 32 targets has 192 columns.
  int a_lo = 0;
  while (a_lo < wt && R[a_lo] < lo) ++a_lo;
  int a_hi = a_lo;
  while (a_hi < wt && R[a_hi] < hi) ++a_hi;
  for (int c0 = 0; c0 < wn && c0 < a_hi; c0 += 6) {
    const int c1 = c0 + 6 < wt ? c0 + 6 : wt;
    for (int a = c0 > a_lo ? c0 : a_lo; a < c1 && a < a_hi; ++a)
      for (int c = c0; c <= a; ++c) {
        double u = T[c][R[a]];
        for (int k = 0; k < K; ++k) u = madd(t[c][k], f.S[k][a], u);
        T[c][R[a]] = u;
      }
    // Stretches of consecutive rows cut at the window's edges, as the columns a_lo and a_hi cut them.
    Stretch later[kBatchTargets];
    int count = 0;
    for (int a = c1 > a_lo ? c1 : a_lo, e; a < a_hi; a = e) {
      for (e = a + 1; e < a_hi && R[e] == R[e - 1] + 1;) ++e;
      later[count++] = Stretch{R[a], a, e - a};
    }
    fused_strip(f.S, K, T + c0, t + c0, c1 - c0, later, later + count);
  }
  // The rows below in groups of stretches, each group taken by the columns six at a time.
  const int fit = kFusedBytes / (8 * K) / 8 * 8, group_rows = fit > 32 ? fit : 32;
  Stretch runs[kBatchRuns];
  int count = 0, rows = 0;
  auto group = [&] {
    // The group's source rows asked for at once, line by line: the columns' first pass would
    // otherwise wait for them one column after the other.
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < K; ++k) {
        const double* a = f.S[k] + runs[i].s;
        for (int x = 0; x < runs[i].h; x += 8) __builtin_prefetch(a + x);
        __builtin_prefetch(a + runs[i].h - 1);
      }
    for (int c = 0; c < wt; c += 6) fused_strip(f.S, K, T + c, t + c, wt - c < 6 ? wt - c : 6, runs, runs + count);
    count = rows = 0;
  };
  while (at.e <= n) {
    const int r = list[2 * (at.e - 1)], c = list[2 * (at.e - 1) + 1];
    const int h = SUPER1[r + c] - SUPER1[r - 1];
    const int row = U1[r] - shift;
    if (row >= hi) break;
    const int end = row + h < hi ? h : hi - row;
    for (int x = row < lo ? lo - row : 0; x < end;) {
      const int take = end - x < group_rows - rows ? end - x : group_rows - rows;
      // A stretch that goes on where the last one ended, in target and source rows, joins it.
      if (count > 0 && runs[count - 1].row + runs[count - 1].h == row + x &&
          runs[count - 1].s + runs[count - 1].h == at.s + x)
        runs[count - 1].h += take;
      else
        runs[count++] = Stretch{row + x, at.s + x, take};
      rows += take;
      x += take;
      if (rows == group_rows || count == kBatchRuns) group();
    }
    if (end < h) break;  // the rest of the stretch is the next window's
    at.e += c + 1;
    at.s += h;
  }
  if (count > 0) group();
  return made ? 0 : wn;
}

// The first cursor of update_fused_rows: the entry after the batch's targets, the row after their
// columns.
inline RowCursor first_rows(const BatchTargets& b, int p) {
  RowCursor at;
  at.e = p + b.count;
  for (int i = 0; i < b.count; ++i) at.s += b.w[i];
  return at;
}

// The whole update at once.
inline void update_fused_kernel(const int32_t* list, const FusedSources& f, const BatchTargets& b,
                                const int32_t* SUPER1, const int32_t* U1, int p, int n, int shift) {
  RowCursor at = first_rows(b, p);
  update_fused_rows(list, f, b, SUPER1, U1, n, shift, 0, 1 << 30, at);
}

// update_fused_kernel for one source of width WS (q: the first target's row offset in it, ms its
// row count).
template <int WS>
void update_batch_kernel(const int32_t* list, const double* src, const BatchTargets& b, const int32_t* SUPER1,
                         const int32_t* U1, int p, int q, int n, int ms, int shift) {
  FusedSources f;
  f.add(src, WS, q, ms);
  update_fused_kernel(list, f, b, SUPER1, U1, p, n, shift);
}

// Index of the first of `nruns` stretches (rows ascending) that reaches row `lo` or beyond, searching
// forward from `from`.
inline int stretches_from_row(const Stretch* runs, int nruns, int from, int lo) {
  while (from < nruns && runs[from].row + runs[from].h <= lo) ++from;
  return from;
}

// Off-diagonal rows of the diagonal kernel: L(i,j) = (A(i,j) − Σ_{k<j} L(i,k)·DL[j][k])·r[j].
template <int W>
inline void scale_rows(double* const (&C)[W], const double (&DL)[W][W], const double (&r)[W], int from, int to) {
  int x = from;
  for (; x + 4 <= to; x += 4) {
    v4d a[W];
    for (int j = 0; j < W; ++j) {
      v4d v = load4(C[j] + x);
      for (int k = 0; k < j; ++k) v -= a[k] * splat(DL[j][k]);
      a[j] = v * splat(r[j]);
      store4(C[j] + x, a[j]);
    }
  }
  for (; x < to; ++x) {
    double a[W];
    for (int j = 0; j < W; ++j) {
      double v = C[j][x];
      for (int k = 0; k < j; ++k) v -= a[k] * DL[j][k];
      a[j] = v * r[j];
      C[j][x] = a[j];
    }
  }
}

// The 4-row block of scale_rows at x for its rows a <= y < b only (x <= a < b <= x + 4), computed on
// a copy of the block: each row gets the operations the block gives it, and no other row is read
// or written. Out of line, so that the scaling loop keeps its pointers in registers.
template <int W>
[[gnu::noinline]] void scale_block_part(double* const (&C)[W], const double (&DL)[W][W], const double (&r)[W], int x,
                                        int a, int b) {
  double buf[W][4] = {};
  double* B[W];
  for (int j = 0; j < W; ++j) {
    B[j] = buf[j];
    for (int y = a; y < b; ++y) buf[j][y - x] = C[j][y];
  }
  scale_rows<W>(B, DL, r, 0, 4);
  for (int j = 0; j < W; ++j)
    for (int y = a; y < b; ++y) C[j][y] = buf[j][y - x];
}

// scale_rows(C, DL, r, W, m) for the rows lo <= x < hi only: the same 4-row blocks from row W and
// the same single rows after the last of them, a block cut by the window edge through
// scale_block_part. Every row gets exactly what the whole call gives it, so windows that share no
// row may run on different threads at once.
template <int W>
inline void scale_rows_window(double* const (&C)[W], const double (&DL)[W][W], const double (&r)[W], int m, int lo,
                              int hi) {
  lo = lo > W ? lo : W;
  hi = hi < m ? hi : m;
  if (lo >= hi) return;
  const int h4 = W + ((m - W) & ~3);  // end of the 4-row blocks
  if (lo < h4) {
    const int end = hi < h4 ? hi : h4;
    int x = lo - ((lo - W) & 3);
    if (x < lo) {
      scale_block_part<W>(C, DL, r, x, lo, end < x + 4 ? end : x + 4);
      x += 4;
    }
    const int full = x + ((end > x ? end - x : 0) & ~3);
    if (full > x) scale_rows<W>(C, DL, r, x, full);
    if (full < end && full >= x) scale_block_part<W>(C, DL, r, full, full, end);
  }
  if (hi > h4) scale_rows<W>(C, DL, r, lo > h4 ? lo : h4, hi);
}

// The forward solve reads each of a group's W columns as a stream of its own, a few short runs at a
// time, and a group's columns are too short for the processor's prefetcher to learn before they
// end: the kernel asks for each column's data this many rows ahead (past a column's end that is the
// next column, past the group's the next group). A prefetch changes no value.
constexpr int kSolvePrefetch = 48;

// Forward kernel (W diagonal-block width, NC right-hand sides): x = L11⁻¹ b1, then
// b2 −= L21·x, one product at a time in ascending column order. Its two halves are functions of
// their own, which the parallel solve calls apart (a group's diagonal block on one thread, its rows
// below in parts on several): each is one compiled copy for every caller, so both solves make the
// same operations.
template <int W, int NC>
[[gnu::noinline]] void forward_diagonal(const int32_t* list, const double* trap, int m, const int32_t* SUPER1,
                                        double* B, long ldb) {
  const double* L[W];
  for (int q = 0; q < W; ++q) L[q] = column(trap, m, q);
  const int e0 = SUPER1[list[0] - 1];
  double x[NC][W];
  for (int c = 0; c < NC; ++c) {
    double* b = B + c * ldb + e0;
    for (int r = 0; r < W; ++r) {
      double v = b[r];
      for (int q = 0; q < r; ++q) v -= x[c][q] * L[q][r];
      x[c][r] = v;
      b[r] = v;
    }
  }
}

// b2 −= L21·x on the rows of list entries e.. (the first of them trapezoid row rho) that lie in
// supernodes lo..hi-1, x the group's own rows of B (forward_diagonal's result). Each product enters
// its row through one multiply-add (fused where the set fuses), so a row gets the same value
// whether a block of four rows or a single row takes it, and the rows may be cut anywhere.
template <int W, int NC>
[[gnu::noinline]] void forward_rows(const int32_t* list, const double* trap, int m, int e, int rho, int n, int lo,
                                    int hi, const int32_t* SUPER1, double* B, long ldb) {
  const double* L[W];
  for (int q = 0; q < W; ++q) L[q] = column(trap, m, q);
  const int e0 = SUPER1[list[0] - 1];
  double x[NC][W];
  for (int c = 0; c < NC; ++c)
    for (int q = 0; q < W; ++q) x[c][q] = -B[c * ldb + e0 + q];
  for (; e <= n;) {
    const int k = list[2 * (e - 1)], u = list[2 * (e - 1) + 1];
    if (k >= hi) break;
    const int eq = SUPER1[k - 1];
    const int h = SUPER1[k + u] - eq;
    const int y1 = k + u >= hi ? SUPER1[hi - 1] - eq : h;
    int y = k < lo ? SUPER1[lo - 1] - eq : 0;
    if (y > y1) y = y1;
    for (int q = 0; q < W; ++q) __builtin_prefetch(L[q] + rho + h + kSolvePrefetch);
    for (; y + 4 <= y1; y += 4) {
      v4d l[W];
      for (int q = 0; q < W; ++q) l[q] = load4(L[q] + rho + y);
      for (int c = 0; c < NC; ++c) {
        double* b = B + c * ldb + eq + y;
        v4d v = load4(b);
        for (int q = 0; q < W; ++q) v = madd(splat(x[c][q]), l[q], v);
        store4(b, v);
      }
    }
#ifdef KAVEL_ISA_FMA
    // The last 1 to 3 rows of a run (most runs end in some) as one 4-row block: masked loads read
    // nothing past the run (nor past the factor or the right-hand sides), and only the run's rows
    // are stored. Each row takes the same multiply-adds in the same order as a single row would, at
    // one block's cost instead of 1 to 3 rows of scalar sums.
    if (y < y1) {
      static constexpr int64_t ones[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
      const int t = y1 - y;
      const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ones + 4 - t));
      v4d l[W];
      for (int q = 0; q < W; ++q) l[q] = v4d(_mm256_maskload_pd(L[q] + rho + y, mask));
      for (int c = 0; c < NC; ++c) {
        double* b = B + c * ldb + eq + y;
        v4d v = v4d(_mm256_maskload_pd(b, mask));
        for (int q = 0; q < W; ++q) v = madd(splat(x[c][q]), l[q], v);
        if (t >= 2) store2(b, v2d{v[0], v[1]});
        if (t != 2) b[t - 1] = v[t - 1];
      }
    }
#else
    for (; y < y1; ++y)
      for (int c = 0; c < NC; ++c) {
        double* b = B + c * ldb + eq + y;
        double v = *b;
        for (int q = 0; q < W; ++q) v = madd(x[c][q], L[q][rho + y], v);
        *b = v;
      }
#endif
    rho += h;
    e += u + 1;
  }
}

template <int W, int NC>
void forward_kernel(const int32_t* list, const double* trap, int n, int m, const int32_t* SUPER1, double* B, long ldb,
                    int g) {
  forward_diagonal<W, NC>(list, trap, m, SUPER1, B, ldb);
  forward_rows<W, NC>(list, trap, m, g + 1, W, n, 0, 1 << 30, SUPER1, B, ldb);
}

// Back kernel: t = L21ᵀ·x2 gathered in row-list order, each product through one multiply-add as in
// the forward kernel, then x1 = L11⁻ᵀ(b1 − t) from the last row up.
template <int W, int NC>
void back_kernel(const int32_t* list, const double* trap, int n, int m, const int32_t* SUPER1, double* B, long ldb,
                 int g) {
  const double* L[W];
  for (int q = 0; q < W; ++q) L[q] = column(trap, m, q);
  const int e0 = SUPER1[list[0] - 1];
  double t[NC][W] = {};
  int rho = W;
  if constexpr (W >= 3) {
    // A row's W coefficients side by side in vectors of four (the last padded with zeros), so that
    // one multiply-add takes four of a column's sums at once; each sum still takes its rows one
    // after the other, through the same multiply-add as the single sums below.
    constexpr int Q = (W + 3) / 4;
    v4d tv[NC][Q] = {};
    for (int e = g + 1; e <= n;) {
      const int k = list[2 * (e - 1)], u = list[2 * (e - 1) + 1];
      const int eq = SUPER1[k - 1];
      const int h = SUPER1[k + u] - eq;
      for (int y = rho; y < rho + h; ++y) {
        v4d l[Q];
        for (int j = 0; j < Q; ++j) {
          double r[4] = {};
          for (int q = 4 * j; q < W && q < 4 * j + 4; ++q) r[q - 4 * j] = L[q][y];
          l[j] = v4d{r[0], r[1], r[2], r[3]};
        }
        const double* b = B + eq + (y - rho);
        for (int c = 0; c < NC; ++c) {
          const v4d bv = splat(b[c * ldb]);
          for (int j = 0; j < Q; ++j) tv[c][j] = madd(l[j], bv, tv[c][j]);
        }
      }
      rho += h;
      e += u + 1;
    }
    for (int c = 0; c < NC; ++c)
      for (int q = 0; q < W; ++q) t[c][q] = tv[c][q / 4][q % 4];
  } else {
    for (int e = g + 1; e <= n;) {
      const int k = list[2 * (e - 1)], u = list[2 * (e - 1) + 1];
      const int eq = SUPER1[k - 1];
      const int h = SUPER1[k + u] - eq;
      for (int y = 0; y < h; ++y)
        for (int c = 0; c < NC; ++c) {
          const double bv = B[c * ldb + eq + y];
          for (int q = 0; q < W; ++q) t[c][q] = madd(L[q][rho + y], bv, t[c][q]);
        }
      rho += h;
      e += u + 1;
    }
  }
  for (int c = 0; c < NC; ++c) {
    double* b = B + c * ldb + e0;
    double x[W];
    for (int r = W - 1; r >= 0; --r) {
      double v = b[r] - t[c][r];
      for (int q = W - 1; q > r; --q) v -= L[r][q] * x[q];
      x[r] = v;
      b[r] = v;
    }
  }
}

// Product kernel: Y += K·X for the entries stored with supernode k (diagonal block, the rows
// below it, and their mirror above the diagonal).
template <int W, int NV>
void multiply_kernel(const int32_t* list, const double* trap, int n, int m, const int32_t* SUPER1, const double* X,
                     double* Y, long ld) {
  const double* L[W];
  for (int q = 0; q < W; ++q) L[q] = column(trap, m, q);
  const int e0 = SUPER1[list[0] - 1];
  double x[NV][W], a[NV][W];
  for (int i = 0; i < NV; ++i)
    for (int c = 0; c < W; ++c) x[i][c] = X[i * ld + e0 + c];
  for (int i = 0; i < NV; ++i)
    for (int c = 0; c < W; ++c) {
      double v = 0.0;
      for (int cc = 0; cc < W; ++cc) v += (c >= cc ? L[cc][c] : L[c][cc]) * x[i][cc];
      a[i][c] = v;
    }
  int rho = W;
  for (int e = 2; e <= n;) {
    const int b = list[2 * (e - 1)], u = list[2 * (e - 1) + 1];
    const int eq = SUPER1[b - 1];
    const int h = SUPER1[b + u] - eq;
    for (int y = 0; y < h; ++y) {
      for (int i = 0; i < NV; ++i) {
        double* yy = Y + i * ld + eq + y;
        const double xv = X[i * ld + eq + y];
        double v = *yy;
        for (int c = 0; c < W; ++c) {
          const double l = L[c][rho + y];
          v += l * x[i][c];
          a[i][c] += l * xv;
        }
        *yy = v;
      }
    }
    rho += h;
    e += u + 1;
  }
  for (int i = 0; i < NV; ++i)
    for (int c = 0; c < W; ++c) Y[i * ld + e0 + c] = a[i][c] + Y[i * ld + e0 + c];
}

// Compile-time 6×6 tables of family members.
using UpdateFn = void (*)(const int32_t*, const double*, double*, const int32_t*, const int32_t*, int, int, int, int,
                          int, int);
using UpdateWindowFn = void (*)(const double*, double*, int, int, int, const double*, const Stretch*, int, int, int);
using SolveFn = void (*)(const int32_t*, const double*, int, int, const int32_t*, double*, long, int);
using MultiplyFn = void (*)(const int32_t*, const double*, int, int, const int32_t*, const double*, double*, long);

template <template <int, int> class F, typename Fn, int... I>
constexpr std::array<Fn, 36> make_table(std::integer_sequence<int, I...>) {
  return {F<I / 6 + 1, I % 6 + 1>::fn...};
}
template <int A, int B>
struct UpdateOf {
  static constexpr UpdateFn fn = &update_kernel<A, B>;
};
template <int A, int B>
struct UpdateWindowOf {
  static constexpr UpdateWindowFn fn = &update_kernel_window<A, B>;
};
template <int A, int B>
struct ForwardOf {
  static constexpr SolveFn fn = &forward_kernel<A, B>;
};
using ForwardDiagonalFn = void (*)(const int32_t*, const double*, int, const int32_t*, double*, long);
using ForwardRowsFn = void (*)(const int32_t*, const double*, int, int, int, int, int, int, const int32_t*, double*,
                               long);
template <int A, int B>
struct ForwardDiagonalOf {
  static constexpr ForwardDiagonalFn fn = &forward_diagonal<A, B>;
};
template <int A, int B>
struct ForwardRowsOf {
  static constexpr ForwardRowsFn fn = &forward_rows<A, B>;
};
template <int A, int B>
struct BackOf {
  static constexpr SolveFn fn = &back_kernel<A, B>;
};
template <int A, int B>
struct MultiplyOf {
  static constexpr MultiplyFn fn = &multiply_kernel<A, B>;
};

// Member (a, b) of a table, a and b from 1 to 6.
inline constexpr auto kUpdate = make_table<UpdateOf, UpdateFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kUpdateWindow = make_table<UpdateWindowOf, UpdateWindowFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kForward = make_table<ForwardOf, SolveFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kForwardDiagonal =
    make_table<ForwardDiagonalOf, ForwardDiagonalFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kForwardRows = make_table<ForwardRowsOf, ForwardRowsFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kBack = make_table<BackOf, SolveFn>(std::make_integer_sequence<int, 36>{});
inline constexpr auto kMultiply = make_table<MultiplyOf, MultiplyFn>(std::make_integer_sequence<int, 36>{});
inline constexpr int pick(int a, int b) { return (a - 1) * 6 + (b - 1); }
// Batch updates by source width (1 to 6).
using UpdateBatchFn = void (*)(const int32_t*, const double*, const BatchTargets&, const int32_t*, const int32_t*, int,
                               int, int, int, int);
inline constexpr UpdateBatchFn kUpdateBatch[6] = {&update_batch_kernel<1>, &update_batch_kernel<2>,
                                                  &update_batch_kernel<3>, &update_batch_kernel<4>,
                                                  &update_batch_kernel<5>, &update_batch_kernel<6>};

}  // namespace kavel::solver::KAVEL_ISA
