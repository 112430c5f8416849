// worker_base: the numeric routines for any x86-64 (or other) processor.
#define KAVEL_ISA base
#define KAVEL_ISA_NAME "base"
#include "solver/worker.inc"
