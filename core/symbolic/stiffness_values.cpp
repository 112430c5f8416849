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

namespace {

// The entries of a dense symmetric element matrix with row >= column, column after column, at the job
// equations eqs (restrained ones skipped), those `keep(c, r)` refuses left out.
template <class Keep>
void add_entries(StiffnessValues& K, const int* eqs, int n, const double* ke, Keep keep) {
  for (int c = 0; c < n; ++c) {
    if (eqs[c] <= 0) continue;
    for (int r = c; r < n; ++r) {
      if (eqs[r] <= 0 || !keep(c, r)) continue;
      double v = ke[size_t(c) * n + r];
      if (v != 0.0 || r == c) K.add(eqs[r], eqs[c], v);
    }
  }
}

}  // namespace

void StiffnessValues::add_element(const int* eqs, int n, const double* ke) {
  add_entries(*this, eqs, n, ke, [](int, int) { return true; });
}

void StiffnessValues::add_element(const int* eqs, int n, const double* ke, int first, int last) {
  thread_local std::vector<int32_t> S;  // supernode of each equation (0: restrained)
  S.resize(n);
  for (int k = 0; k < n; ++k) S[k] = eqs[k] > 0 && eqs[k] <= sym_->neq ? supernode_of(eqs[k]) : 0;
  // The same entries in the same order as over the whole matrix, less those of other supernodes
  // (an equation outside the matrix is left to locate, which refuses it).
  add_entries(*this, eqs, n, ke, [&](int c, int r) {
    const int s = std::min(S[c], S[r]);
    return s == 0 || (s >= first && s <= last);
  });
}

}  // namespace kavel::symbolic
