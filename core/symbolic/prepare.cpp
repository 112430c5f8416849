// prepare: elimination order, supernodes, elimination tree, row lists, update groups and blocks.
#include "symbolic/symbolic.h"

#include <metis.h>
#include <suitesparse/amd.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace kavel::symbolic {

void GroupGraph::couple_all(const int* groups, int count) {
  for (int a = 0; a < count; ++a)
    for (int b = a + 1; b < count; ++b) couple(groups[a], groups[b]);
}

namespace {

// Symmetric adjacency without self loops or repeats, compressed by rows.
void build_adjacency(const GroupGraph& g, std::vector<int32_t>& ptr, std::vector<int32_t>& adj) {
  const int n = static_cast<int>(g.width.size());
  std::vector<int32_t> cnt(n + 1, 0);
  for (auto [i, j] : g.pairs) {
    if (i < 0 || j < 0 || i >= n || j >= n) throw std::invalid_argument("group index outside the graph");
    if (i == j) continue;
    ++cnt[i + 1];
    ++cnt[j + 1];
  }
  std::partial_sum(cnt.begin(), cnt.end(), cnt.begin());
  std::vector<int32_t> raw(cnt[n]);
  std::vector<int32_t> pos(cnt.begin(), cnt.end() - 1);
  for (auto [i, j] : g.pairs) {
    if (i == j) continue;
    raw[pos[i]++] = j;
    raw[pos[j]++] = i;
  }
  ptr.assign(n + 1, 0);
  adj.clear();
  adj.reserve(raw.size());
  for (int i = 0; i < n; ++i) {
    auto b = raw.begin() + cnt[i], e = raw.begin() + cnt[i + 1];
    std::sort(b, e);
    auto u = std::unique(b, e);
    adj.insert(adj.end(), b, u);
    ptr[i + 1] = static_cast<int32_t>(adj.size());
  }
}

// order[k] = group eliminated k-th.
std::vector<int32_t> order_groups(const GroupGraph& g, const std::vector<int32_t>& ptr, const std::vector<int32_t>& adj,
                                  Ordering how) {
  const int n = static_cast<int>(g.width.size());
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (how == Ordering::Natural || n < 3 || adj.empty()) return order;
  if (how == Ordering::Metis) {
    idx_t nv = n;
    std::vector<idx_t> xadj(ptr.begin(), ptr.end()), adjncy(adj.begin(), adj.end());
    std::vector<idx_t> vwgt(g.width.begin(), g.width.end()), perm(n), iperm(n);
    idx_t options[METIS_NOPTIONS];
    METIS_SetDefaultOptions(options);
    options[METIS_OPTION_NUMBERING] = 0;
    if (METIS_NodeND(&nv, xadj.data(), adjncy.data(), vwgt.data(), options, perm.data(), iperm.data()) == METIS_OK) {
      std::copy(perm.begin(), perm.end(), order.begin());
      return order;
    }
    how = Ordering::MinimumDegree;  // METIS could not order: fall back to minimum degree
  }
  std::vector<int32_t> P(n);
  double control[AMD_CONTROL], info[AMD_INFO];
  amd_defaults(control);
  if (amd_order(n, ptr.data(), adj.data(), P.data(), control, info) >= AMD_OK) return P;
  return order;
}

// Greedy runs of consecutive supernodes whose running counts fit a target; a group (leader plus
// members) is never split. Returns the end supernodes and the largest run in each count.
void partition(const SymbolicData& d, const std::vector<int32_t>& C, int64_t cap1, int64_t cap2, bool keep_groups,
               std::vector<int32_t>& ends, int64_t& max1, int64_t& max2) {
  const int ns = d.ns;
  auto c1 = [&](int s) { return int64_t(C[s]); };
  auto c2 = [&](int s) { return int64_t(C[ns + 1 + s]); };
  ends.clear();
  int start = 0;  // supernode before the current run
  int s = 1;
  while (s <= ns) {
    int unit_end = s;  // a unit is a group, or a single supernode
    if (keep_groups) {
      int g = d.super(s, 2);
      if (g > 1) unit_end = s + g - 1;
    }
    bool fits = c1(unit_end) - c1(start) <= cap1 && c2(unit_end) - c2(start) <= cap2;
    if (!fits && s - 1 > start) {
      ends.push_back(s - 1);  // close the run before this unit and retry it in a fresh one
      start = s - 1;
      continue;
    }
    if (!fits) {  // a unit larger than the target takes a run of its own
      ends.push_back(unit_end);
      start = unit_end;
    }
    s = unit_end + 1;
  }
  if (ends.empty() || ends.back() != ns) ends.push_back(ns);
  max1 = max2 = 0;
  int prev = 0;
  for (int e : ends) {
    max1 = std::max(max1, c1(e) - c1(prev));
    max2 = std::max(max2, c2(e) - c2(prev));
    prev = e;
  }
}

}  // namespace

SymbolicData prepare(const GroupGraph& graph, const SymbolicOptions& opt) {
  const int n = static_cast<int>(graph.width.size());
  if (n < 1) throw std::invalid_argument("no equation groups");
  for (int w : graph.width)
    if (w < 1 || w > 6) throw std::invalid_argument("group width outside 1..6");
  std::vector<int32_t> ptr, adj;
  build_adjacency(graph, ptr, adj);

  SymbolicData d;
  d.ns = n;
  d.order = order_groups(graph, ptr, adj, opt.ordering);
  std::vector<int32_t> super_of(n);  // job group -> supernode (1-based)
  for (int k = 0; k < n; ++k) super_of[d.order[k]] = k + 1;
  d.LINK.assign(super_of.begin(), super_of.end());
  d.first_eq.assign(n + 1, 0);
  for (int i = 0; i < n; ++i) d.first_eq[i + 1] = d.first_eq[i] + graph.width[i];
  d.neq = d.first_eq[n];

  const int ns = n;
  auto col2 = [ns](std::vector<int32_t>& a, int s, int c) -> int32_t& { return a[(c - 1) * (ns + 1) + s]; };
  d.SUPER.assign(2 * (ns + 1), 0);
  std::vector<int32_t> w(ns + 1, 0);
  for (int s = 1; s <= ns; ++s) {
    w[s] = graph.width[d.order[s - 1]];
    col2(d.SUPER, s, 1) = col2(d.SUPER, s - 1, 1) + w[s];
  }

  // Stiffness row lists: s, then the later supernodes coupled to s, ascending.
  d.IA.assign(2 * (ns + 1), 0);
  d.ROWA.clear();
  std::vector<int32_t> tmp;
  for (int s = 1; s <= ns; ++s) {
    int grp = d.order[s - 1];
    tmp.clear();
    for (int k = ptr[grp]; k < ptr[grp + 1]; ++k) {
      int t = super_of[adj[k]];
      if (t > s) tmp.push_back(t);
    }
    std::sort(tmp.begin(), tmp.end());
    d.ROWA.push_back(s);
    int64_t m = w[s];
    for (int t : tmp) {
      d.ROWA.push_back(t);
      m += w[t];
    }
    col2(d.IA, s, 1) = static_cast<int32_t>(d.ROWA.size());
    int64_t reals = w[s] * m - int64_t(w[s]) * (w[s] - 1) / 2;
    int64_t run = int64_t(col2(d.IA, s - 1, 2)) + reals;
    if (run > INT32_MAX) throw std::invalid_argument("matrix too large for 32-bit counts");
    col2(d.IA, s, 2) = static_cast<int32_t>(run);
  }

  // Factor row lists by the elimination tree: the list of s is its stiffness list merged with
  // the lists of its children, less the children themselves.
  std::vector<int32_t> parent(ns + 1, 0);
  std::vector<std::vector<int32_t>> children(ns + 1);
  std::vector<int32_t> mark(ns + 1, 0);
  std::vector<int64_t> ustart(ns + 2, 0);
  d.ROWU.clear();
  d.IU.assign(2 * (ns + 1), 0);
  for (int s = 1; s <= ns; ++s) {
    tmp.clear();
    mark[s] = s;
    tmp.push_back(s);
    for (int k = col2(d.IA, s - 1, 1); k < col2(d.IA, s, 1); ++k) {
      int t = d.ROWA[k];
      if (mark[t] != s) {
        mark[t] = s;
        tmp.push_back(t);
      }
    }
    for (int c : children[s]) {
      for (int64_t k = ustart[c] + 1; k < ustart[c + 1]; ++k) {
        int t = d.ROWU[k];
        if (mark[t] != s) {
          mark[t] = s;
          tmp.push_back(t);
        }
      }
    }
    std::sort(tmp.begin(), tmp.end());
    ustart[s] = static_cast<int64_t>(d.ROWU.size());
    d.ROWU.insert(d.ROWU.end(), tmp.begin(), tmp.end());
    ustart[s + 1] = static_cast<int64_t>(d.ROWU.size());
    if (d.ROWU.size() > size_t(INT32_MAX)) throw std::invalid_argument("factor too large for 32-bit counts");
    int64_t m = 0;
    for (int t : tmp) m += w[t];
    col2(d.IU, s, 1) = static_cast<int32_t>(d.ROWU.size());
    int64_t run = int64_t(col2(d.IU, s - 1, 2)) + w[s] * m - int64_t(w[s]) * (w[s] - 1) / 2;
    if (run > INT32_MAX) throw std::invalid_argument("factor too large for 32-bit counts");
    col2(d.IU, s, 2) = static_cast<int32_t>(run);
    if (tmp.size() > 1) {
      parent[s] = tmp[1];
      children[tmp[1]].push_back(s);
    }
    std::vector<int32_t>().swap(children[s]);
  }

  // Update groups: s+1 joins the group of s when its factor list is the list of s without its
  // first entry (s+1 is then the parent of s) and the combined width stays within 6.
  std::vector<int32_t> leader(ns + 1, 0);
  for (int s = 1; s <= ns; ++s) {
    int L = s;
    if (opt.update_groups && s > 1 && leader[s - 1] > 0) {
      int p = s - 1;
      int lp = col2(d.IU, p, 1) - col2(d.IU, p - 1, 1);
      int ls = col2(d.IU, s, 1) - col2(d.IU, s - 1, 1);
      int cand = leader[p];
      int combined = col2(d.SUPER, s, 1) - col2(d.SUPER, cand - 1, 1);
      const int limit = opt.elimination_limit > 0 ? opt.elimination_limit : ns;
      const bool across_limit = cand <= limit && s > limit;
      if (parent[p] == s && ls == lp - 1 && combined <= 6 && !across_limit) L = cand;
    }
    leader[s] = L;
  }
  for (int s = 1; s <= ns; ++s) col2(d.SUPER, s, 2) = leader[s] == s ? 1 : 0;
  for (int s = 1; s <= ns; ++s)
    if (leader[s] != s) ++col2(d.SUPER, leader[s], 2);

  // Blocks. Factored blocks keep groups whole; unfactored blocks and pattern records need not.
  std::vector<int32_t> ends_u, ends_a, ends_pa, ends_pu;
  int64_t mu1, mu2, ma1, ma2, x1, x2;
  int64_t cap_e = opt.block_entries, cap_r = opt.block_reals;
  if (cap_r <= 0) {
    // Automatic: about 24 factored blocks, so that the whole factor can stay in the 30 buffer slots.
    cap_r = std::max<int64_t>(int64_t(d.IU[2 * ns + 1]) / 24 + 1, 4096);
    cap_e = std::max<int64_t>(int64_t(d.IU[ns]) / 24 + 1, 1024);
  }
  partition(d, d.IU, cap_e, cap_r, true, ends_u, mu1, mu2);
  partition(d, d.IA, cap_e, cap_r, false, ends_a, ma1, ma2);
  int64_t pat = opt.pattern_ints > 0 ? opt.pattern_ints : std::max(mu1, ma1);
  const int64_t huge = int64_t(1) << 62;
  partition(d, d.IA, pat, huge, false, ends_pa, x1, x2);
  int64_t p1 = x1;
  partition(d, d.IU, pat, huge, false, ends_pu, x1, x2);
  p1 = std::max(p1, x1);
  d.w44 = static_cast<int32_t>(std::max<int64_t>(p1, 1));
  d.w45 = static_cast<int32_t>(std::max<int64_t>(std::max(mu1, ma1), 1));
  d.w46 = static_cast<int32_t>(std::max<int64_t>(std::max(mu2, ma2), 1));
  d.w47 = static_cast<int32_t>(ends_a.size());
  d.w48 = static_cast<int32_t>(ends_u.size());
  d.w49 = static_cast<int32_t>(ends_pa.size());
  d.w50 = static_cast<int32_t>(ends_pu.size());
  d.BLK.clear();
  d.BLK.insert(d.BLK.end(), ends_pa.begin(), ends_pa.end());
  d.BLK.insert(d.BLK.end(), ends_pu.begin(), ends_pu.end());
  d.BLK.insert(d.BLK.end(), ends_a.begin(), ends_a.end());
  d.BLK.insert(d.BLK.end(), ends_u.begin(), ends_u.end());
  d.w43 = opt.elimination_limit > 0 ? std::min(opt.elimination_limit, ns) : ns;
  return d;
}

std::vector<int32_t> SymbolicData::invpn() const {
  std::vector<int32_t> inv(neq);
  int p = 0;
  for (int i = 1; i <= ns; ++i) {
    int s = LINK[i - 1];
    for (int k = 1; k <= width(s); ++k) inv[p + k - 1] = super(s - 1, 1) + k;
    p += width(s);
  }
  return inv;
}

double SymbolicData::factor_entries() const {
  double nz = 0;
  for (int s = 1; s <= ns; ++s) nz += iu(s, 2) - iu(s - 1, 2);
  return nz;
}

double SymbolicData::factor_flops() const {
  // Column j of the factor with c entries below the diagonal costs c(c+3) flops (scaling plus
  // the rank-one update), the usual count for LDL^T.
  double f = 0;
  for (int s = 1; s <= ns; ++s) {
    int w = width(s);
    double m = (double(iu(s, 2) - iu(s - 1, 2)) + w * (w - 1) / 2.0) / w;
    for (int c = 0; c < w; ++c) {
      double below = m - c - 1;
      f += below * (below + 3);
    }
  }
  return f;
}

}  // namespace kavel::symbolic
