// analysislib/vector_kernels: copy, clear, scale, scaled add, product and dot over n consecutive values.
//
// n <= 0 does nothing (dot gives 0.0). Argument order is part of each contract: copies take the source
// first; add_scaled_reals(y, x, s, n) is y = x*s + y; scaled_copy_reals(x, s, y, n) is y = x*s.
// copy_real8 runs ascending (target below source when overlapping); the *_backward copies run from the
// last element down (target above source). dot_reals sums in index order 1..n, one product at a time:
// the order is kept so results are reproducible bit for bit.
#pragma once

#include <cstdint>

namespace alib {

void copy_real8(const double* x, double* y, int32_t n);
void copy_reals_backward(const double* x, double* y, int32_t n);
void copy_ints_backward(const int32_t* a, int32_t* b, int32_t n);
void zero_reals(double* x, int32_t n);
void zero_ints(int32_t* a, int32_t n);
void scale_reals(double* x, double s, int32_t n);
void scaled_copy_reals(const double* x, double s, double* y, int32_t n);
void add_scaled_reals(double* y, const double* x, double s, int32_t n);
void vec_mult(const double* x, const double* y, double* z, int32_t n);
void dot_reals(const double* x, const double* y, double& d, int32_t n);

}  // namespace alib
