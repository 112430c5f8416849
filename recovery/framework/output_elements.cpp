// recovery/framework/output_elements: the list of elements whose results are printed (DELE segment)
#include "framework/output_elements.h"

#include "framework/services.h"

namespace kavel::recovery {

namespace {
// Numbers below 1 and repeats are dropped before the limit test, so repeating a listed element
// never stops the run, even when the list is full. LIST and member must grow together, because
// printed() tests the one for emptiness and searches the other.
void add(OutputElements& oe, int n, int elements) {
  if (n < 1 || oe.member.count(n)) return;
  if (static_cast<int>(oe.LIST.size()) >= elements)
    coded_stop(2, "FORCE-05", "More than attached elements specified", "指定的单元多于单元总数");
  oe.LIST.push_back(n);
  oe.member.insert(n);
}
}  // namespace

OutputElements read_output_elements(int elements, int type) {
  OutputElements oe;
  if (!DataLines::find_header("DELE")) return oe;
  for (;;) {
    DataLines::read_line();
    int m = 0;
    if (DataLines::ints("M", &m, 1) < 0 || m == 0) break;
    for (;;) {
      DataLines::read_line();
      int probe = 0;
      if (DataLines::ints("M", &probe, 1) >= 0) break;  // a new M without an ending line: block over
      int lead[3] = {0, 0, 0};
      int nl = DataLines::ints(" ", lead, 3);
      int I[20] = {0};
      int ni = DataLines::ints("I", I, 20);
      if ((nl < 1 || lead[0] == 0) && (ni < 1 || I[0] == 0)) break;
      // Lines for another element type are still read up to the end of their block, so that the
      // outer loop does not take them for block headings.
      if (m != type) continue;
      if (nl >= 1 && lead[0] != 0) {
        int first = lead[0];
        int last = nl >= 2 && lead[1] != 0 ? lead[1] : first;
        int inc = nl >= 3 && lead[2] != 0 ? lead[2] : 1;
        // Counts the steps that stay within last: 3 to 10 by 4 gives (10 - 3 + 4) / 4 = 2,
        // elements 3 and 7. A negative step works too, and a range running against its step adds
        // nothing.
        long long count = (static_cast<long long>(last) - first + inc) / inc;
        for (long long k = 0; k < count; ++k) add(oe, static_cast<int>(first + k * inc), elements);
      }
      for (int k = 0; k < (ni > 0 ? ni : 0) && k < 20; ++k) add(oe, I[k], elements);
    }
  }
  return oe;
}

}  // namespace kavel::recovery
