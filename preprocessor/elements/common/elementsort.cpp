// elementsort: the order of the element sort command.
#include "common/elementsort.h"

#include <algorithm>
#include <cstddef>

// Ranks of values in runs: a run takes every later value within tol of its first.
static std::vector<int> RunRanks(const std::vector<ElementSortKey>& k, int axis, double tol) {
  std::vector<size_t> idx(k.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return k[a].point[axis] < k[b].point[axis]; });
  std::vector<int> rank(k.size());
  int run = -1;
  double start = 0;
  for (size_t i : idx) {
    double x = k[i].point[axis];
    // Measured from the run's first value, not the previous one, so close values cannot chain:
    // with tol 0.1, the values 0, 0.08, 0.16 rank 0, 0, 1.
    if (run < 0 || x - start > tol) ++run, start = x;
    rank[i] = run;
  }
  return rank;
}

void SortElementKeys(std::vector<ElementSortKey>& keys, int mode, double tol) {
  int axes[3] = {2, 0, 1};  // Z, X, Y
  switch (mode) {
    case 2: axes[0] = 2, axes[1] = 1, axes[2] = 0; break;
    case 3: axes[0] = 0, axes[1] = 1, axes[2] = 2; break;
    case 4: axes[0] = 0, axes[1] = 2, axes[2] = 1; break;
    case 5: axes[0] = 1, axes[1] = 0, axes[2] = 2; break;
    case 6: axes[0] = 1, axes[1] = 2, axes[2] = 0; break;
    default: break;
  }
  std::vector<int> r[3];
  // Ranks are made beforehand because comparing coordinates within a tolerance is not transitive,
  // which std::sort requires.
  for (int a = 0; a < 3; ++a) r[a] = RunRanks(keys, axes[a], tol);
  // Indices are sorted, not the keys, since the ranks are tied to the original positions.
  std::vector<size_t> idx(keys.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const ElementSortKey &x = keys[a], &y = keys[b];
    if (mode == 7 || mode == 8 || mode == 20) {
      bool nx = x.group < 0, ny = y.group < 0;
      // Negative groups go last: when only y is negative, ny is true and x comes first.
      if (nx != ny) return ny;
      return x.group != y.group ? x.group < y.group : x.number < y.number;
    }
    for (int k = 0; k < 3; ++k)
      if (r[k][a] != r[k][b]) return r[k][a] < r[k][b];
    // Elements equal in all three ranks fall back to their number, as std::sort does not keep the
    // input order of ties.
    return x.number < y.number;
  });
  std::vector<ElementSortKey> out;
  out.reserve(keys.size());
  for (size_t i : idx) out.push_back(keys[i]);
  keys.swap(out);
}
