// The fused update's row blocks as the AVX-512 set builds them (32-row blocks, a last pass of 1 to 32
// rows with its last vector masked) against plain fused multiply-adds, row by row: every stretch
// length and target width must give each row the same chain of multiply-adds, and leave the rows
// around the stretch untouched. Compiled apart from the other kernel tests (this file alone takes
// the wider set) and run only where the processor has it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "solver/worker_headers.h"

#if defined(__x86_64__)
#define KAVEL_ISA wide
#define KAVEL_ISA_FMA 1
#define KAVEL_ISA_AVX512 1
#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw")
#include "solver/kernels.h"

namespace {

using kavel::solver::wide::kFusedColumns;

template <int WT>
void stretch_of(double* const* T, const double* const* S, int s, int h, int K, const double (*t)[kFusedColumns]) {
  double* Tr[WT];
  for (int j = 0; j < WT; ++j) Tr[j] = T[j];
  kavel::solver::wide::fused_stretch<WT>(Tr, S, s, h, K, t);
}

void wide_stretch(int wt, double* const* T, const double* const* S, int s, int h, int K,
                  const double (*t)[kFusedColumns]) {
  switch (wt) {
    case 1: stretch_of<1>(T, S, s, h, K, t); break;
    case 2: stretch_of<2>(T, S, s, h, K, t); break;
    case 3: stretch_of<3>(T, S, s, h, K, t); break;
    case 4: stretch_of<4>(T, S, s, h, K, t); break;
    case 5: stretch_of<5>(T, S, s, h, K, t); break;
    default: stretch_of<6>(T, S, s, h, K, t); break;
  }
}

}  // namespace
#pragma GCC pop_options

namespace {

bool has_wide_set() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("fma");
}

TEST(KernelsWide, FusedStretchRowsAreChainsOfMultiplyAdds) {
  if (!has_wide_set()) GTEST_SKIP() << "no AVX-512 on this processor";
  constexpr int kGuard = 9, kMost = 72, kRows = kGuard + kMost + kGuard, kSourceRows = 3 + kMost;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  double t[6][kFusedColumns];
  for (auto& row : t)
    for (double& x : row) x = u(rng);
  std::vector<double> source(size_t(kFusedColumns) * kSourceRows);
  for (double& x : source) x = u(rng);
  const double* S[kFusedColumns];
  for (int k = 0; k < kFusedColumns; ++k) S[k] = source.data() + size_t(k) * kSourceRows;
  for (int wt = 1; wt <= 6; ++wt)
    for (const int K : {1, 5, 24})
      for (int h = 1; h <= kMost; ++h) {
        // Columns of kRows rows; the stretch is rows kGuard.. of each, from source row 3.
        std::vector<double> start(size_t(wt) * kRows);
        for (double& x : start) x = u(rng);
        std::vector<double> got = start, want = start;
        for (int j = 0; j < wt; ++j)
          for (int x = 0; x < h; ++x) {
            double& v = want[size_t(j) * kRows + kGuard + x];
            for (int k = 0; k < K; ++k) v = std::fma(t[j][k], S[k][3 + x], v);
          }
        double* T[6];
        for (int j = 0; j < wt; ++j) T[j] = got.data() + size_t(j) * kRows + kGuard;
        wide_stretch(wt, T, S, 3, h, K, t);
        EXPECT_EQ(std::memcmp(got.data(), want.data(), 8 * got.size()), 0)
            << wt << " columns, " << K << " fused columns, a stretch of " << h << " rows";
      }
}

}  // namespace
#endif
