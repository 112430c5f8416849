// static_solve: one-object factor and solve of a job's stored stiffness.
#include "solver/static_solve.h"

#include <algorithm>
#include <filesystem>

#include <analysislib/job_files.h>

namespace kavel::solver {

StaticSolver::StaticSolver(const StaticOptions& o) : stiffness_ext_(o.stiffness_ext) {
  sizes_from_job_record(st_);
  st_.pivot_mode = o.pivot_mode;
  st_.factor_on_file = o.factor_on_file;
  st_.zero_threshold = o.zero_threshold;
  arrays_ = std::make_unique<SparseArrays>(st_);
  symbolic_io(st_);
  build_permutation(st_);
  alib::open_direct_file(st_.pattern_unit, "NZP", 2, 0, 0, st_.w44, 0, 0);
  alib::open_direct_file(st_.stiffness_unit, o.stiffness_ext, 2, 0, 0, st_.w45, st_.w46, 0);
  st_.block_unit = st_.stiffness_unit;
  st_.block_offset = st_.w47;
  // A factor that nothing keeps writes its blocks once, straight: readying their file space first
  // would write every byte twice (the file grown by zeros, then the records).
  if (!o.factor_on_file) st_.reserve_bytes = INT64_MAX;
  // Slots: as many blocks as fit the limit (C blocks plus the incoming slot), at most 30.
  int64_t fit = 30;
  if (o.memory_reals > 0) fit = std::max<int64_t>(2, o.memory_reals / std::max<int64_t>(st_.w46, 1)) - 1;
  const int C = int(std::clamp<int64_t>(fit, 1, std::min(30, st_.w48)));
  st_.blocks_in_core = C;
  st_.slots = C;
  ints_.assign(2 * size_t(C + 1) * st_.w45, 0);
  // The real areas on pages fresh from the kernel: the first factorization neither clears them nor
  // touches what its blocks leave unused.
  reals_ = ZeroPages<double>(size_t(C + 1) * st_.w46);
  st_.zero_reals = static_cast<int64_t>(reals_.size());
}

StaticSolver::~StaticSolver() {
  if (!open_) return;
  alib::release_unit(st_.pattern_unit);
  alib::release_unit(st_.stiffness_unit);
}

void StaticSolver::close() {
  if (!open_) return;
  open_ = false;
  alib::close_unit(st_.pattern_unit);
  alib::close_unit(st_.stiffness_unit);
  if (!st_.factor_on_file && st_.memory_from > 1) {
    // The factored blocks written only for this object's solves leave the stiffness file: it holds
    // the stiffness blocks alone again, as a later module expects of a factor not kept.
    std::error_code ec;
    std::filesystem::resize_file(alib::job_file_path(stiffness_ext_),
                                 uint64_t(st_.w47) * (4 * uint64_t(st_.w45) + 8 * uint64_t(st_.w46)), ec);
  }
}

void StaticSolver::factor(const double* mass_job, double shift) {
  std::vector<double> mass;
  if (shift != 0.0 && mass_job) {
    mass.resize(st_.neq);
    for (int e = 0; e < st_.neq; ++e) mass[st_.INVPN[e] - 1] = mass_job[e];
  } else {
    shift = 0.0;
  }
  std::fill(std::begin(st_.resident), std::end(st_.resident), 0);
  sparse_factor(st_, ints_.data(), reals_.data(), mass.data(), shift);
}

void StaticSolver::solve(double* B, int nrhs) {
  const size_t n = st_.neq;
  work_.resize(n * std::max(nrhs, 0));
  for (int c = 0; c < nrhs; ++c)
    for (size_t e = 0; e < n; ++e) work_[c * n + st_.INVPN[e] - 1] = B[c * n + e];
  sparse_solve(st_, 1, work_.data(), ints_.data(), reals_.data(), nrhs, 0);
  for (int c = 0; c < nrhs; ++c)
    for (size_t e = 0; e < n; ++e) B[c * n + e] = work_[c * n + st_.INVPN[e] - 1];
}

void StaticSolver::multiply(const double* X, double* Y, int nv) {
  const size_t n = st_.neq;
  std::vector<double> xs(n * std::max(nv, 0)), ys(n * std::max(nv, 0), 0.0);
  for (int c = 0; c < nv; ++c)
    for (size_t e = 0; e < n; ++e) xs[c * n + st_.INVPN[e] - 1] = X[c * n + e];
  sparse_multiply(st_, 1, xs.data(), ys.data(), ints_.data(), reals_.data(), nv);
  for (int c = 0; c < nv; ++c)
    for (size_t e = 0; e < n; ++e) Y[c * n + e] += ys[c * n + st_.INVPN[e] - 1];
}

std::vector<int> StaticSolver::zero_pivot_equations() const {
  // Solver equation -> job equation through the inverse of INVPN.
  std::vector<int> job(st_.neq);
  for (int e = 0; e < st_.neq; ++e) job[st_.INVPN[e] - 1] = e + 1;
  std::vector<int> out;
  for (int k = 0; k < std::min(st_.zero_count, 6); ++k) out.push_back(job[st_.zero_list[k] - 1]);
  return out;
}

int StaticSolver::negative_pivots() const {
  int n = 0;
  for (int e = 0; e < st_.neq; ++e) n += st_.DIA[e] < 0.0;
  return n;
}

}  // namespace kavel::solver
