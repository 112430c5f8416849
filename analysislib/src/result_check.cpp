// analysislib/result_check: LIB-47, a result that is not a finite number.
#include <analysislib/result_check.h>

#include <analysislib/messages.h>

#include <cmath>
#include <string>

namespace alib {

// The position is 1-based, so 0 is free to mean that every value is finite or the span is empty.
// NaN and both infinities count: {1.0, NaN} gives 2.
int64_t first_non_finite(std::span<const double> v) {
  for (size_t i = 0; i < v.size(); ++i)
    if (!std::isfinite(v[i])) return static_cast<int64_t>(i) + 1;
  return 0;
}

void check_finite(std::span<const double> v, std::string_view what, int64_t set) {
  const int64_t at = first_non_finite(v);
  if (at == 0) return;
  std::string name(what);
  // Set 0 means an unnumbered result, so "X" with set 3 is reported as "X 3".
  if (set != 0) name += " " + std::to_string(set);
  const std::string pos = std::to_string(at);
  lib_error(2, "LIB-47", "Result Is Not A Finite Number: " + name + ", Value " + pos,
            "计算结果不是有限数: " + name + ", 第 " + pos + " 个值");
}

}  // namespace alib
