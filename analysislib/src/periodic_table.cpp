// analysislib/periodic_table: table points of a periodic time function.
#include <analysislib/periodic_table.h>

#include <algorithm>
#include <cmath>

namespace alib {

int64_t periodic_table_points(const double* T, int32_t m, double P, double Tp) {
  // Times within a millionth of a period of Tp + P count as reaching it (the sums carry rounding).
  const double end = Tp + P - 1.0e-6 * P;
  if (T[m - 1] >= end) return m;
  // Repetition r holds the times T[j] + r·P, j = 1..m-1; the first r whose last time reaches end.
  const double r = std::ceil((end - T[m - 1]) / P);
  if (!(r < 1.0e12)) return INT64_MAX;
  const int64_t before = m + static_cast<int64_t>(std::max(r - 1.0, 0.0)) * (m - 1);
  int64_t j = 1;
  while (j < m - 1 && T[j] + r * P < end) ++j;
  return before + j;
}

}  // namespace alib
