// worker_avx512: the numeric routines compiled for AVX-512 (F, VL, DQ, BW) with FMA, chosen at run
// time. The factorization makes the same fused operations in the same order as the AVX2 set, and
// the solve and product are the AVX2 set's own, so this set gives that set's bytes.
#define KAVEL_ISA avx512
#define KAVEL_ISA_NAME "avx512"
#define KAVEL_SOLVE_WITH avx2
#include "worker.inc"
