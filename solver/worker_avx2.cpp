// worker_avx2: the numeric routines compiled for AVX2 with FMA, chosen at run time.
//
// The file itself is compiled for the baseline processor; only the routines of worker.inc take the
// wider instruction set, through the target pragma below. Every header worker.inc and kernels.h read
// is included first, outside the pragma: an inline or template function of those headers that this
// file instantiates (vector growth, string making, shared pointer release, ...) is a weak symbol that
// the linker keeps once for the whole program, and that one copy must run on any processor. A header
// that worker.inc comes to need belongs in this list too (the weak-symbol check of the solver's
// tests fails otherwise).
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "worker.h"

#define KAVEL_ISA avx2
#define KAVEL_ISA_NAME "avx2"
#define KAVEL_ISA_FMA 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#include "worker.inc"
#pragma GCC pop_options
