// worker_headers: every standard and shared header the kernel sets (worker.inc, kernels.h) read.
//
// The AVX2 and AVX-512 set files include this before their target pragma, so that the inline and
// template library code the sets instantiate (vector growth, string making, shared pointer release,
// ...) is compiled for the baseline processor: it is a weak symbol the linker keeps once for the
// whole program, and that one copy must run on any processor. A header worker.inc or kernels.h comes
// to need belongs here (the weak-symbol check of the solver's tests fails otherwise).
#pragma once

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
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <unistd.h>

#include "solver/worker.h"
