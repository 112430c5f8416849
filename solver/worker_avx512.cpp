// worker_avx512: the numeric routines compiled for AVX-512 (F, VL, DQ, BW) with FMA, chosen at run
// time. The factorization makes the same fused operations in the same order as the AVX2 set, and
// the solve and product are the AVX2 set's own, so this set gives that set's bytes.
//
// As in worker_avx2, the file is compiled for the baseline processor and only worker.inc's routines
// take the wider set: every header they read is included first, outside the target pragma, so that
// the weak copies of library code this file instantiates run on any processor.
#include "solver/worker_headers.h"

#define KAVEL_ISA avx512
#define KAVEL_ISA_NAME "avx512"
#define KAVEL_ISA_FMA 1
#define KAVEL_ISA_AVX512 1
#define KAVEL_SOLVE_WITH avx2
#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw")
#include "solver/worker.inc"
#pragma GCC pop_options
