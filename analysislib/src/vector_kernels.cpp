// analysislib/vector_kernels: element loops unrolled by four with a remainder of up to three; the element
// order of every loop (and the summation order of dot_reals, index 1..n one product at a time) is kept.
#include <analysislib/vector_kernels.h>

namespace alib {

// Runs from index 0 upward, so an overlapping y has to start at or below x; with y at x + 1 the
// first value would be smeared over the whole array.
void copy_real8(const double* x, double* y, int32_t n) {
  int32_t i = 0;
  // For n = 6 this block moves 0..3 and the loop after it 4 and 5; for n of 0 or below neither
  // loop runs.
  for (; i + 4 <= n; i += 4) {
    y[i] = x[i];
    y[i + 1] = x[i + 1];
    y[i + 2] = x[i + 2];
    y[i + 3] = x[i + 3];
  }
  for (; i < n; ++i) y[i] = x[i];
}

// Starting at the top lets y lie above x in the same array, as when a block is shifted up to open
// a gap: each source element is read before it is overwritten.
void copy_reals_backward(const double* x, double* y, int32_t n) {
  int32_t i = n - 1;
  // The bound i >= 3 keeps i - 3 at 0 or above. For n = 6 the block takes 5..2 and leaves i = 1
  // for the remainder; n = 0 starts at -1 and skips both loops.
  for (; i >= 3; i -= 4) {
    y[i] = x[i];
    y[i - 1] = x[i - 1];
    y[i - 2] = x[i - 2];
    y[i - 3] = x[i - 3];
  }
  for (; i >= 0; --i) y[i] = x[i];
}

void copy_ints_backward(const int32_t* a, int32_t* b, int32_t n) {
  int32_t i = n - 1;
  for (; i >= 3; i -= 4) {
    b[i] = a[i];
    b[i - 1] = a[i - 1];
    b[i - 2] = a[i - 2];
    b[i - 3] = a[i - 3];
  }
  for (; i >= 0; --i) b[i] = a[i];
}

void zero_reals(double* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i) x[i] = 0.0;
}

void zero_ints(int32_t* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0;
}

void scale_reals(double* x, double s, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    x[i] *= s;
    x[i + 1] *= s;
    x[i + 2] *= s;
    x[i + 3] *= s;
  }
  for (; i < n; ++i) x[i] *= s;
}

// Each element is read before the same index is written, so y may be x itself, which then gives
// the result of scale_reals.
void scaled_copy_reals(const double* x, double s, double* y, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    y[i] = x[i] * s;
    y[i + 1] = x[i + 1] * s;
    y[i + 2] = x[i + 2] * s;
    y[i + 3] = x[i + 3] * s;
  }
  for (; i < n; ++i) y[i] = x[i] * s;
}

void add_scaled_reals(double* y, const double* x, double s, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    y[i] = x[i] * s + y[i];
    y[i + 1] = x[i + 1] * s + y[i + 1];
    y[i + 2] = x[i + 2] * s + y[i + 2];
    y[i + 3] = x[i + 3] * s + y[i + 3];
  }
  for (; i < n; ++i) y[i] = x[i] * s + y[i];
}

void vec_mult(const double* x, const double* y, double* z, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    z[i] = x[i] * y[i];
    z[i + 1] = x[i + 1] * y[i + 1];
    z[i + 2] = x[i + 2] * y[i + 2];
    z[i + 3] = x[i + 3] * y[i + 3];
  }
  for (; i < n; ++i) z[i] = x[i] * y[i];
}

// The sum is gathered in a local and stored once at the end, so d may be an element of x or y; it
// becomes 0 when n is 0 or less.
void dot_reals(const double* x, const double* y, double& d, int32_t n) {
  double s = 0.0;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // Four additions into one s, not four partial sums, keep the rounding of the plain loop.
    s += x[i] * y[i];
    s += x[i + 1] * y[i + 1];
    s += x[i + 2] * y[i + 2];
    s += x[i + 3] * y[i + 3];
  }
  for (; i < n; ++i) s += x[i] * y[i];
  d = s;
}

}  // namespace alib
