// worker_avx2: the numeric routines compiled for AVX2 with FMA, chosen at run time.
//
// The file itself is compiled for the baseline processor; only the routines of worker.inc take the
// wider instruction set, through the target pragma below. Every header they read is included first,
// outside the pragma (worker_headers.h says why).
#include "solver/worker_headers.h"

#define KAVEL_ISA avx2
#define KAVEL_ISA_NAME "avx2"
#define KAVEL_ISA_FMA 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#include "solver/worker.inc"
#pragma GCC pop_options
