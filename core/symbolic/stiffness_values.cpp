// stiffness_values: assembly of a symmetric matrix into the unfactored stiffness trapezoids.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "symbolic/symbolic.h"

namespace kavel::symbolic {

StiffnessValues::StiffnessValues(const SymbolicData& sym)
    : sym_(&sym),
      values_(static_cast<double*>(
          std::calloc(std::max<size_t>(static_cast<size_t>(sym.ia(sym.ns, 2)), 1), sizeof(double)))),
      size_(static_cast<size_t>(sym.ia(sym.ns, 2))),
      group_of_eq_(sym.neq),
      row_of_(sym.ROWA.size()) {
  if (!values_) throw std::bad_alloc();
  for (int i = 0; i < sym.ns; ++i)
    for (int e = sym.first_eq[i]; e < sym.first_eq[i + 1]; ++e) group_of_eq_[e] = i;
  for (int s = 1; s <= sym.ns; ++s) {
    int32_t row = 0;
    for (int k = sym.ia(s - 1, 1); k < sym.ia(s, 1); ++k) {
      row_of_[k] = row;
      row += sym.width(sym.ROWA[k]);
    }
  }
}

// Trapezoid position of K(i,j): the column belongs to the earlier supernode, the row is found
// through that supernode's stiffness row list (ascending, so a binary search).
double* StiffnessValues::locate(int eq_i, int eq_j) {
  const SymbolicData& d = *sym_;
  if (eq_i < 1 || eq_j < 1 || eq_i > d.neq || eq_j > d.neq) throw std::out_of_range("equation outside the matrix");
  int gi = group_of_eq_[eq_i - 1], gj = group_of_eq_[eq_j - 1];
  int si = d.LINK[gi], sj = d.LINK[gj];
  int li = eq_i - 1 - d.first_eq[gi], lj = eq_j - 1 - d.first_eq[gj];
  if (si > sj || (si == sj && li < lj)) {
    std::swap(si, sj);
    std::swap(li, lj);
  }
  int s = si, c = li, t = sj, r_local = lj;
  if (si == sj) {
    c = lj;
    r_local = li;
  }  // diagonal block: row li >= column lj
  const int w = d.width(s);
  const int32_t* b = d.ROWA.data() + d.ia(s - 1, 1);
  const int32_t* e = d.ROWA.data() + d.ia(s, 1);
  const int32_t* f = std::lower_bound(b, e, t);
  if (f == e || *f != t) throw std::out_of_range("no stiffness entry for this pair of equations");
  const int64_t row = int64_t(row_of_[f - d.ROWA.data()]) + r_local;
  const int64_t m = (int64_t(d.ia(s, 2) - d.ia(s - 1, 2)) + w * (w - 1) / 2) / w;
  int64_t pos = int64_t(c) * m - int64_t(c) * (c + 1) / 2 + row;
  return values_.get() + d.ia(s - 1, 2) + pos;
}

void StiffnessValues::add(int eq_i, int eq_j, double v) { *locate(eq_i, eq_j) += v; }

double StiffnessValues::entry(int eq_i, int eq_j) const {
  try {
    return *const_cast<StiffnessValues*>(this)->locate(eq_i, eq_j);
  } catch (const std::out_of_range&) {
    return 0.0;
  }
}

void StiffnessValues::add_element(const int* eqs, int n, const double* ke) { add_element(eqs, n, ke, 1, sym_->ns); }

void StiffnessValues::add_element(const int* eqs, int n, const double* ke, int first, int last) {
  const SymbolicData& d = *sym_;
  // The element's equations in runs of one job group each (a group's equations are consecutive, so in
  // an ascending list they stand together): every pair of runs is one block of a trapezoid, found by
  // one search of a row list, its entries then at fixed strides. Each entry receives the one addition
  // it would receive entry by entry, so the sums are the same bit for bit.
  struct Run {
    int from, to, group, super;  // element positions from..to-1
  };
  thread_local std::vector<Run> runs;
  runs.clear();
  bool ascending = true;
  for (int k = 0, last_eq = 0; k < n; ++k) {
    const int e = eqs[k];
    if (e <= 0) continue;
    if (e > d.neq) throw std::out_of_range("equation outside the matrix");
    ascending = ascending && e > last_eq;
    last_eq = e;
    const int g = group_of_eq_[e - 1];
    if (!runs.empty() && runs.back().group == g)
      runs.back().to = k + 1;
    else
      runs.push_back({k, k + 1, g, d.LINK[g]});
  }
  for (size_t ia = 0; ia < runs.size() && ascending; ++ia)
    for (size_t ib = ia + 1; ib < runs.size() && ascending; ++ib) ascending = runs[ia].super != runs[ib].super;
  if (!ascending) {
    // Any other order (or two groups in one supernode): entry by entry, each entry in the trapezoid of
    // the earlier supernode of its pair.
    for (int c = 0; c < n; ++c) {
      if (eqs[c] <= 0) continue;
      for (int r = c; r < n; ++r) {
        if (eqs[r] <= 0) continue;
        const int sm = std::min(supernode_of(eqs[c]), supernode_of(eqs[r]));
        const double v = ke[size_t(c) * n + r];
        if (sm >= first && sm <= last && (v != 0.0 || r == c)) add(eqs[r], eqs[c], v);
      }
    }
    return;
  }
  for (size_t ia = 0; ia < runs.size(); ++ia)
    for (size_t ib = ia; ib < runs.size(); ++ib) {
      const Run &A = runs[ia], &B = runs[ib];  // A's positions before B's (or A is B)
      const Run &S = A.super <= B.super ? A : B, &T = A.super <= B.super ? B : A;  // earlier, later supernode
      const int s = S.super;
      if (s < first || s > last) continue;
      const int w = d.width(s);
      const int32_t* b = d.ROWA.data() + d.ia(s - 1, 1);
      const int32_t* e = d.ROWA.data() + d.ia(s, 1);
      const int32_t* f = std::lower_bound(b, e, T.super);
      if (f == e || *f != T.super) throw std::out_of_range("no stiffness entry for this pair of equations");
      const int64_t m = (int64_t(d.ia(s, 2) - d.ia(s - 1, 2)) + w * (w - 1) / 2) / w;
      double* base = values_.get() + d.ia(s - 1, 2) + row_of_[f - d.ROWA.data()];
      const int s0 = d.first_eq[S.group], t0 = d.first_eq[T.group];
      for (int i = S.from; i < S.to; ++i) {
        if (eqs[i] <= 0) continue;
        const int64_t c = eqs[i] - 1 - s0;  // column in the earlier supernode
        double* col = base + c * m - c * (c + 1) / 2;
        // The diagonal block holds its lower triangle: rows from the column on.
        for (int j = ia == ib ? i : T.from; j < T.to; ++j) {
          if (eqs[j] <= 0) continue;
          const double v = ke[size_t(std::min(i, j)) * n + std::max(i, j)];
          if (v != 0.0 || i == j) col[eqs[j] - 1 - t0] += v;
        }
      }
    }
}

}  // namespace kavel::symbolic
