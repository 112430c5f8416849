/*
 * Reads each load case and mode from both runs and keeps the worst scaled difference; unequal
 * counts or a failed read end it early with an error text.
 */
#include "kavelresult/run_compare.h"

#include <algorithm>
#include <cmath>
#include <vector>

RunComparison CompareRuns(DResult& a, DResult& b) {
  RunComparison r;
  r.nodes[0] = a.GetNodeNum(), r.nodes[1] = b.GetNodeNum();
  r.cases[0] = a.GetCondNum(), r.cases[1] = b.GetCondNum();
  r.modes[0] = a.GetModeNum(), r.modes[1] = b.GetModeNum();
  if (r.nodes[0] != r.nodes[1] || r.cases[0] != r.cases[1] || r.modes[0] != r.modes[1]) {
    r.error = "the two runs differ in size";
    return r;
  }
  // Six values per node; the clamp keeps a negative count from becoming a huge size_t.
  const size_t n = static_cast<size_t>(std::max(r.nodes[0], 0)) * 6;
  std::vector<double> x(n), y(n);
  auto compare = [&] {
    for (size_t i = 0; i < n; ++i) {
      // Nearly absolute for small values, relative for large ones: 0.003 against 0.001 gives about
      // 0.002, 300 against 100 about 1.98.
      r.worst = std::max(r.worst, std::fabs(x[i] - y[i]) / (1 + std::fabs(y[i])));
      r.largest = std::max(r.largest, std::fabs(y[i]));
    }
  };
  for (int k = 1; k <= r.cases[0]; ++k) {
    if (!a.GetOneCondDisp(k, x.data()) || !b.GetOneCondDisp(k, y.data())) {
      r.error = "no displacements of load case " + std::to_string(k);
      return r;
    }
    compare();
  }
  for (int k = 1; k <= r.modes[0]; ++k) {
    double pa = 0, pb = 0;
    if (!a.GetEigenDisp(k, x.data(), pa) || !b.GetEigenDisp(k, y.data(), pb)) {
      r.error = "no mode " + std::to_string(k);
      return r;
    }
    compare();
    // Periods count towards worst on the same scale, but not towards largest.
    r.worst = std::max(r.worst, std::fabs(pa - pb) / (1 + std::fabs(pb)));
    if (k == 1) r.period1[0] = pa, r.period1[1] = pb;
  }
  return r;
}
