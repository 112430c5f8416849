// Vector kernels: summation order, overlap direction, empty counts.
#include <analysislib/vector_kernels.h>

#include <gtest/gtest.h>

#include <vector>

TEST(Kernels, DotSumsInIndexOrder) {
  // (1e16 + 1) rounds to 1e16, so the index-order sum is 0, not 1.
  double x[3] = {1e16, 1, -1e16}, y[3] = {1, 1, 1}, d = 7;
  alib::dot_reals(x, y, d, 3);
  EXPECT_EQ(d, 0.0);
  alib::dot_reals(x, y, d, 0);
  EXPECT_EQ(d, 0.0);
}

TEST(Kernels, OverlappingCopies) {
  for (int n : {1, 3, 4, 5, 9}) {
    std::vector<double> a(n + 1), b(n + 1);
    for (int i = 0; i <= n; ++i) a[i] = b[i] = i + 1;
    alib::copy_real8(a.data(), a.data() + 1, n);  // ascending: x(1) spreads over the target
    for (int i = 0; i <= n; ++i) EXPECT_EQ(a[i], 1.0);
    alib::copy_reals_backward(b.data(), b.data() + 1, n);  // descending: shifted up intact
    EXPECT_EQ(b[0], 1.0);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(b[i], i);
  }
}
