// worker: the numeric routines of the solver, compiled once per instruction set.
#pragma once

#include <cstdint>

#include "solver/sparse.h"

namespace kavel::solver {

struct Worker {
  // The updates of a reduction block's targets j0+1..j1 by factored block ks+1..kp of an earlier one,
  // on `threads` threads (the same bytes for every count).
  void (*block_update)(SparseState&, const int32_t* sints, const double* sreals, const int32_t* cints, double* creals,
                       int ks, int kp, int j0, int j1, int threads);
  void (*factor_in_core)(SparseState&, const int32_t* ints, double* reals, int a, int b);
  // factor_in_core on `threads` threads, bit-identical to it. Returns kFactored, kSerialBlock (the
  // block does not meet the conditions of the parallel pass; nothing was changed) or kRestart (a
  // pivot stopped the pass: the whole factorization must be repeated serially). idle (or null): work
  // a thread that finds nothing to take does meanwhile, a piece (some milliseconds) per call, false
  // when none is left.
  int (*factor_in_core_threads)(SparseState&, const int32_t* ints, double* reals, int a, int b, int threads,
                                const std::function<bool()>* idle);
  void (*forward_reduce_block)(SparseState&, double* B, int n, const int32_t* ints, const double* reals, int s, int e);
  void (*back_substitute_block)(SparseState&, double* B, int n, const int32_t* ints, const double* reals, int s, int e);
  void (*multiply_block)(SparseState&, const double* X, double* Y, int nv, const int32_t* ints, const double* reals,
                         int s, int e);
  // The solve one group at a time (the parallel solve), group leader k of the block that starts after
  // supernode s, all n columns in the vector groups of forward_reduce_block and back_substitute_block,
  // which make the same operations: forward reduction's diagonal block; its rows below from row-list
  // entry e (trapezoid row rho) that lie in supernodes lo..hi-1; back substitution.
  void (*forward_diagonal_group)(SparseState&, double* B, int n, const int32_t* ints, const double* reals, int s,
                                 int k);
  void (*forward_rows_group)(SparseState&, double* B, int n, const int32_t* ints, const double* reals, int s, int k,
                             int e, int rho, int lo, int hi);
  void (*back_group)(SparseState&, double* B, int n, const int32_t* ints, const double* reals, int s, int k);
  const char* name;
};

enum ParallelOutcome { kFactored = 0, kSerialBlock = 1, kRestart = 2 };

namespace base {
extern const Worker worker;
}
namespace avx2 {
extern const Worker worker;
}
namespace avx512 {
extern const Worker worker;
}

const Worker& worker();  // the best set the processor supports

// Stops with SOLVE-25X unless the row lists of supernodes a+1..b (counts IU or IA) start with
// their own supernode, ascend, and match their trapezoid sizes.
void check_row_lists(SparseState& st, const int32_t* area, const int32_t* counts, int a, int b);
// The check itself over supernodes lo+1..hi of an area whose entries start with supernode a+1's:
// the first supernode whose list is wrong (0: none), and in `order` whether its order is (else its
// size). It raises nothing, so it may run on any thread.
int first_bad_row_list(const SparseState& st, const int32_t* area, const int32_t* counts, int a, int lo, int hi,
                       bool* order);

// Pivot report lines of pivot mode 2 (defined with the factorization driver).
void report_unstable_pivot(SparseState& st, int e0, int j, int s, double assembled, double pivot);
void report_lost_figures(SparseState& st, int e0, int j, int s, double figures);

// Seconds of the monotonic clock (the factorization's phase and thread times).
double monotonic_seconds();

}  // namespace kavel::solver
