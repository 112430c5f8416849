// static_solve: factor the stored stiffness of a job and solve load cases, in one object.
//
// Usage (analysis core, after the solver files and control words 42 to 50 are written and the job
// record holds the number of equations and the solve length):
//
//   kavel::solver::StaticSolver s;           // opens NAME.NZP (unit 1), NAME.KX (unit 2), reads NAME.IAX
//   s.factor();                              // K = L·D·Lᵀ; factored blocks go into NAME.KX after the stiffness
//   if (s.zero_pivots() > 0) ...             // equations (job numbering) in s.zero_pivot_equations()
//   s.solve(B, nrhs);                        // nrhs columns of neq values, job numbering, overwritten by X
//   s.close();                               // closes both files: a failed write of the factor stops here
//
// The work memory is sized so that the whole factor stays in core when it fits in 30 blocks and in
// `memory_reals` (0: no limit); otherwise the factorization runs out of core by reduction blocks.
// Without factor_on_file, an out-of-core factor keeps its last reduction block in memory and writes
// only the blocks before it, behind the stiffness blocks; close() cuts them off again, so the
// stiffness file ends as it began.
// Failures stop the run with coded messages (SOLVE-26X file, SOLVE-25X symbolic data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/sparse.h"

namespace kavel::solver {

struct StaticOptions {
  int64_t memory_reals = 0;     // limit of the block areas in 8-byte reals (0: none)
  int pivot_mode = 0;           // 0 count zero pivots, 1 stop at the first, 2 stop the run on unstable pivots
  double zero_threshold = 8.0;  // figures a pivot may lose
  const char* stiffness_ext = "KX";
  // Whether the factor goes into the stiffness file after the stiffness blocks. Without, a factor that
  // fits in memory whole stays there alone (the stiffness file is not grown by the factor's size); of
  // a larger one the blocks that do not fit are written, in whole records as each reduction block is
  // factored, and read back by the solves.
  bool factor_on_file = true;
};

class StaticSolver {
 public:
  explicit StaticSolver(const StaticOptions& options = {});
  // Releases the files still open without reporting (an exception may be on its way already): the
  // normal path calls close(), where a write failure stops the run with LIB-07.
  ~StaticSolver();
  StaticSolver(const StaticSolver&) = delete;
  StaticSolver& operator=(const StaticSolver&) = delete;

  void factor(const double* mass_job = nullptr, double shift = 0.0);  // K + shift·M, M diagonal in job order
  void solve(double* B, int nrhs);                                    // job numbering, in place
  void multiply(const double* X, double* Y, int nv);                  // Y += K·X, job numbering
  void close();  // closes NAME.NZP and the stiffness file; LIB-07 (status 2) when the factor was not written

  int zero_pivots() const { return st_.zero_count; }
  std::vector<int> zero_pivot_equations() const;  // job equations of the first six zero pivots
  int negative_pivots() const;                    // count of negative reciprocal pivots (Sturm count)
  const SparseState& state() const { return st_; }

 private:
  SparseState st_;
  std::unique_ptr<SparseArrays> arrays_;
  std::vector<int32_t, BigAllocator<int32_t>> ints_;
  ZeroPages<double> reals_;  // written before read: the factorization sums into its zeros
  std::vector<double> work_;
  std::string stiffness_ext_;
  bool open_ = true;
};

}  // namespace kavel::solver
