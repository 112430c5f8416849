// solver_records: the symbolic data and the unfactored stiffness as the records of the solver files.
#include <algorithm>

#include "symbolic/symbolic.h"

namespace kavel::symbolic {

// Cuts the symbolic data and stiffness values into file records, without any file access. BLK
// gives the last supernode of each run, and the running counts in IA and IU turn that run into a
// slice of the row lists or trapezoids.
IaxRecords iax_records(const SymbolicData& d) {
  IaxRecords r;
  r.rec1 = d.LINK;
  r.rec2 = d.SUPER;
  r.rec3 = {d.w49, d.w50, d.w47, d.w48};
  r.rec3.insert(r.rec3.end(), d.BLK.begin(), d.BLK.end());
  r.rec4 = d.IA;
  r.rec4.insert(r.rec4.end(), d.IU.begin(), d.IU.end());
  return r;
}

// Widening the first count makes the whole sum 64-bit.
alib::IaxShape iax_shape(const SymbolicData& d) { return {d.ns, int64_t(d.w47) + d.w48 + d.w49 + d.w50}; }

std::vector<int32_t> pattern_record(const SymbolicData& d, int r) {
  std::vector<int32_t> rec(d.w44, 0);
  const bool factor = r > d.w49;
  const int k = r;  // BLK(k) ends the run; the entry before gives its start
  const int s0 = (k == 1 || k == d.w49 + 1) ? 0 : d.BLK[k - 2];
  const int s1 = d.BLK[k - 1];
  const auto& rows = factor ? d.ROWU : d.ROWA;
  const int b = factor ? d.iu(s0, 1) : d.ia(s0, 1);
  const int e = factor ? d.iu(s1, 1) : d.ia(s1, 1);
  std::copy(rows.begin() + b, rows.begin() + e, rec.begin());
  return rec;
}

void stiffness_record(const SymbolicData& d, const StiffnessValues& k, int j, int32_t* ints, double* reals) {
  // Skips both pattern lists: w49 = 2, w50 = 3, j = 1 gives at = 6, so the run ends at BLK[5].
  const int at = d.w49 + d.w50 + j;
  const int s0 = j == 1 ? 0 : d.BLK[at - 2];
  const int s1 = d.BLK[at - 1];
  // Clears the full record first, since a run may be shorter than w45 or w46.
  std::fill(ints, ints + d.w45, 0);
  std::fill(reals, reals + d.w46, 0.0);
  std::copy(d.ROWA.begin() + d.ia(s0, 1), d.ROWA.begin() + d.ia(s1, 1), ints);
  std::copy(k.reals().begin() + d.ia(s0, 2), k.reals().begin() + d.ia(s1, 2), reals);
}

}  // namespace kavel::symbolic
