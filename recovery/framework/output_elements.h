// recovery/framework/output_elements: the list of elements whose results are printed (DELE segment)
#pragma once
#include <unordered_set>
#include <vector>

namespace kavel::recovery {

struct OutputElements {
  std::vector<int> LIST;           // in the order given
  std::unordered_set<int> member;  // the same numbers, for look-up
  // An empty list prints every element.
  bool printed(int element) const { return LIST.empty() || member.count(element) != 0; }
  long long words() const { return (static_cast<long long>(LIST.size()) + 1) / 2 * 2; }
};

// Reads the blocks of the DELE segment whose M equals the program's element type number.
// FORCE-05 when the list would hold more numbers than the group has elements.
OutputElements read_output_elements(int elements, int type);

}  // namespace kavel::recovery
