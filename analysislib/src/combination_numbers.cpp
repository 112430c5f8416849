// analysislib/combination_numbers: the numbers of the load-combination lines, 1 to their count, each once.
#include <analysislib/combination_numbers.h>

#include <vector>

namespace alib {

// Stops at the first fault in list order: 1, 3, 3 gives 3 as repeated, and 1, 2, 4 gives 4 as out
// of range. An empty list passes.
std::optional<CombinationNumberFault> combination_number_fault(std::span<const int> numbers) {
  const int lines = static_cast<int>(numbers.size());
  std::vector<char> seen(numbers.size() + 1, 0);
  for (const int n : numbers) {
    // This test must come before the lookup below, since n indexes seen, which has slots 0 to
    // lines.
    if (n < 1 || n > lines) return CombinationNumberFault{n, false, lines};
    if (seen[static_cast<std::size_t>(n)]) return CombinationNumberFault{n, true, lines};
    seen[static_cast<std::size_t>(n)] = 1;
  }
  // As many distinct numbers as lines, all within 1 to lines, leave no gap, so a missing number
  // needs no test of its own.
  return std::nullopt;
}

CombinationNumberMessage combination_number_message(const CombinationNumberFault& f, std::string_view segment) {
  const std::string s(segment), n = std::to_string(f.number), l = std::to_string(f.lines);
  if (f.repeated)
    return {s + ": Load Combination Number " + n + " Repeated: The " + l + " Combination Lines Number Them 1 To " + l +
                ", Each Once",
            s + ": 荷载组合号 " + n + " 重复: " + l + " 个组合行应编号 1 到 " + l + ", 各一次"};
  return {s + ": Load Combination Number " + n + " Out Of Range: The " + l + " Combination Lines Number Them 1 To " +
              l + ", Each Once",
          s + ": 荷载组合号 " + n + " 超出范围: " + l + " 个组合行应编号 1 到 " + l + ", 各一次"};
}

}  // namespace alib
