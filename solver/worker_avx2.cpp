// worker_avx2: the numeric routines compiled for AVX2 with FMA, chosen at run time.
#define KAVEL_ISA avx2
#define KAVEL_ISA_NAME "avx2"
#include "worker.inc"
