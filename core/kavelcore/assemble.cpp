// kavelcore/assemble: equation numbering, constraint maps, global stiffness, load vectors, masses.
#include "assemble.h"

#include <algorithm>
#include <cmath>

#include "coreerror.h"

namespace kcore {

MemberCalc::MemberCalc(const Model& m, const FrameGroup& g, const Member& e, const DofMap& d)
    : group(&g), member(&e), fm(m, g, e), map(element_map(m, d, {e.node_i, e.node_j})) {}

DofMap number_equations(const Model& m) {
  DofMap d;
  d.id.assign(m.nodes + 1, {0, 0, 0, 0, 0, 0});
  d.first_eq.assign(m.nodes + 1, 0);
  d.group_size.assign(m.nodes + 1, 0);
  for (int n = 1; n <= m.nodes; ++n) {
    const Node& nd = m.node[n];
    for (int k = 0; k < 6; ++k) {
      const bool carried = nd.master > 0 && (k == 0 || k == 1 || k == 5);
      if (carried || (nd.restraint >> k) & 1) continue;
      d.id[n][k] = ++d.neq;
      if (!d.first_eq[n]) d.first_eq[n] = d.neq;
      ++d.group_size[n];
    }
  }
  return d;
}

EqMap element_map(const Model& m, const DofMap& d, const std::vector<int>& nodes) {
  EqMap em;
  // Each node freedom is one equation, or (rigid-floor slave in plan) up to two master equations.
  struct Term {
    int eq;
    double c;
  };
  const size_t nd = 6 * nodes.size();
  Term terms[12][2];
  int nterm[12] = {};
  for (size_t a = 0; a < nodes.size(); ++a) {
    const int n = nodes[a];
    const Node& nod = m.node[n];
    for (int k = 0; k < 6; ++k) {
      Term* t = terms[6 * a + k];
      int& nt = nterm[6 * a + k];
      if (nod.master > 0 && (k == 0 || k == 1 || k == 5)) {
        em.direct = false;
        const int mn = nod.master;
        const double dx = nod.xyz[0] - m.node[mn].xyz[0], dy = nod.xyz[1] - m.node[mn].xyz[1];
        const auto& im = d.id[mn];
        if (k == 0) { t[nt++] = {im[0], 1.0}; t[nt++] = {im[5], -dy}; }
        if (k == 1) { t[nt++] = {im[1], 1.0}; t[nt++] = {im[5], dx}; }
        if (k == 5) t[nt++] = {im[5], 1.0};
      } else {
        t[nt++] = {d.id[n][k], 1.0};
      }
    }
  }
  if (em.direct) {
    em.direct_eq.resize(nd);
    for (size_t r = 0; r < nd; ++r) em.direct_eq[r] = terms[r][0].eq;
  }
  em.eq.reserve(nd);
  for (size_t r = 0; r < nd; ++r)
    for (int j = 0; j < nterm[r]; ++j)
      if (terms[r][j].eq > 0) em.eq.push_back(terms[r][j].eq);
  std::sort(em.eq.begin(), em.eq.end());
  em.eq.erase(std::unique(em.eq.begin(), em.eq.end()), em.eq.end());
  if (em.direct) return em;  // each freedom is its own equation: no coefficient table
  em.Cv.assign(nd * em.eq.size(), 0.0);
  for (size_t r = 0; r < nd; ++r)
    for (int j = 0; j < nterm[r]; ++j)
      if (terms[r][j].eq > 0) {
        const size_t k = std::lower_bound(em.eq.begin(), em.eq.end(), terms[r][j].eq) - em.eq.begin();
        em.cref(r, k) += terms[r][j].c;
      }
  return em;
}

double& SparseLower::at(int i, int j) {
  const int* b = row.data() + colptr[j];
  const int* e = row.data() + colptr[j + 1];
  const int* p = std::lower_bound(b, e, i);
  return val[p - row.data()];
}

void SparseLower::multiply(const std::vector<double>& x, std::vector<double>& y) const {
  y.assign(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int64_t p = colptr[j]; p < colptr[j + 1]; ++p) {
      const int i = row[p];
      y[i] += val[p] * x[j];
      if (i != j) y[j] += val[p] * x[i];
    }
}

namespace {

// Element matrix over the element's equations: Ke = C^T K C.
std::vector<double> reduce(const EqMap& em, const double* K, int ndof) {
  const size_t m = em.eq.size();
  std::vector<double> KC(ndof * m, 0.0), Ke(m * m, 0.0);
  for (int i = 0; i < ndof; ++i)
    for (int j = 0; j < ndof; ++j) {
      const double k = K[i * ndof + j];
      if (k == 0.0) continue;
      for (size_t c = 0; c < m; ++c) KC[i * m + c] += k * em.c(j, c);
    }
  for (int i = 0; i < ndof; ++i)
    for (size_t r = 0; r < m; ++r) {
      const double c = em.c(i, r);
      if (c == 0.0) continue;
      for (size_t s = 0; s < m; ++s) Ke[r * m + s] += c * KC[i * m + s];
    }
  return Ke;
}

void add_force(const EqMap& em, const double* f, int ndof, double sign, std::vector<double>& rhs) {
  for (int i = 0; i < ndof; ++i) {
    if (f[i] == 0.0) continue;
    for (size_t k = 0; k < em.eq.size(); ++k)
      if (em.c(i, k) != 0.0) rhs[em.eq[k] - 1] += sign * em.c(i, k) * f[i];
  }
}

std::vector<double> spring_dir(const Model& m, const Spring& s) {
  Vec3 e = s.dir;
  if (s.node2 > 0) {
    const Vec3& a = m.node[s.node1].xyz;
    const Vec3& b = m.node[s.node2].xyz;
    Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 1e-9) e = d;
  }
  const double n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  if (n < 1e-12)
    core_stop("CORE-12", "Spring " + std::to_string(s.number) + " has no direction",
              "弹簧 " + std::to_string(s.number) + " 没有方向");
  const int off = s.kind == 1 ? 3 : 0;
  std::vector<double> dir(s.node2 > 0 ? 12 : 6, 0.0);
  for (int c = 0; c < 3; ++c) {
    if (s.node2 > 0) {
      dir[off + c] = -e[c] / n;
      dir[6 + off + c] = e[c] / n;
    } else {
      dir[off + c] = e[c] / n;
    }
  }
  return dir;
}

}  // namespace

void assemble(const Model& m, Assembly& a) {
  a.dofs = number_equations(m);
  const DofMap& d = a.dofs;
  const int neq = d.neq;
  const int nc = m.cases;

  // Prescribed values of restrained freedoms.
  a.prescribed.assign(nc, std::vector<std::array<double, 6>>(m.nodes + 1, {0, 0, 0, 0, 0, 0}));
  a.has_prescribed.assign(m.nodes + 1, false);
  for (const PrescribedDisp& p : m.prescribed) {
    const double n = std::sqrt(p.dir[0] * p.dir[0] + p.dir[1] * p.dir[1] + p.dir[2] * p.dir[2]);
    int axis = -1;
    for (int c = 0; c < 3; ++c)
      if (n > 0 && std::fabs(p.dir[c]) / n > 1.0 - 1e-6) axis = c;
    const int dof = axis < 0 ? -1 : (p.kind != 0 ? axis : 3 + axis);
    const Node& nd = m.node[p.node];
    const bool carried = nd.master > 0 && (dof == 0 || dof == 1 || dof == 5);
    if (dof < 0 || carried || !((nd.restraint >> dof) & 1))
      core_stop("CORE-13",
                "Prescribed displacement at node " + std::to_string(p.node) +
                    " must act along a global axis on a restrained freedom",
                "节点 " + std::to_string(p.node) + " 的指定位移必须沿整体坐标轴并作用在受约束的自由度上");
    const double sgn = p.dir[axis] > 0 ? 1.0 : -1.0;
    for (int c = 0; c < nc && c < static_cast<int>(p.values.size()); ++c)
      a.prescribed[c][p.node][dof] += sgn * p.values[c];
    a.has_prescribed[p.node] = true;
  }

  // Members, formed in place (a member's matrices are large).
  a.members.clear();
  size_t count = 0;
  for (const FrameGroup& g : m.groups) count += g.members.size();
  a.members.reserve(count);
  for (const FrameGroup& g : m.groups)
    for (const Member& e : g.members) {
      MemberCalc& mc = a.members.emplace_back(m, g, e, d);
      mc.fixed_local.assign(nc, Vec12{});
      for (int c = 0; c < nc; ++c) {
        const int r = c < static_cast<int>(e.loads.size()) ? e.loads[c] : 0;
        const bool sw = g.self_weight && c == 0;
        if (r <= 0 && !sw) continue;
        mc.fixed_local[c] = mc.fm.fixed_end(mc.fm.local_loads(r > 0 ? &g.loads[r - 1] : nullptr, sw));
      }
    }
  a.springs.clear();
  for (const Spring& s : m.springs) {
    std::vector<int> nodes{s.node1};
    if (s.node2 > 0) nodes.push_back(s.node2);
    SpringCalc sc{&s, element_map(m, d, nodes), {}, spring_dir(m, s)};
    sc.S.assign(sc.map.eq.size(), 0.0);
    for (size_t i = 0; i < sc.dof_dir.size(); ++i)
      for (size_t k = 0; k < sc.map.eq.size(); ++k) sc.S[k] += s.k * s.factor * sc.dof_dir[i] * sc.map.c(i, k);
    a.springs.push_back(std::move(sc));
  }

  a.rhs.assign(nc, std::vector<double>(neq, 0.0));
  for (MemberCalc& mc : a.members) {
    for (int c = 0; c < nc; ++c) {
      Vec12 fg;
      mc.fm.to_global(mc.fixed_local[c], fg);
      add_force(mc.map, fg.data(), 12, -1.0, a.rhs[c]);
      const int ni = mc.member->node_i, nj = mc.member->node_j;
      if (a.has_prescribed[ni] || a.has_prescribed[nj]) {
        const Mat12 Kg = mc.fm.k_global();
        Vec12 up{}, f{};
        for (int k = 0; k < 6; ++k) {
          up[k] = a.prescribed[c][ni][k];
          up[6 + k] = a.prescribed[c][nj][k];
        }
        for (int i = 0; i < 12; ++i)
          for (int j = 0; j < 12; ++j) f[i] += Kg[i][j] * up[j];
        add_force(mc.map, f.data(), 12, -1.0, a.rhs[c]);
      }
    }
  }
  for (const NodeLoad& nl : m.node_loads) {
    const EqMap em = element_map(m, d, {nl.node});
    add_force(em, nl.f.data(), 6, 1.0, a.rhs[nl.load_case - 1]);
  }

  // Lumped masses: a tied node's plan masses move to its master with their rotational inertia.
  a.mass.assign(neq, 0.0);
  for (int n = 1; n <= m.nodes; ++n) {
    const Node& nd = m.node[n];
    if (nd.mass == std::array<double, 6>{0, 0, 0, 0, 0, 0}) continue;
    for (int k = 0; k < 6; ++k) {
      const double mk = nd.mass[k];
      if (mk == 0.0) continue;
      if (nd.master > 0 && (k == 0 || k == 1 || k == 5)) {
        const int mn = nd.master;
        const double dx = nd.xyz[0] - m.node[mn].xyz[0], dy = nd.xyz[1] - m.node[mn].xyz[1];
        const auto& im = d.id[mn];
        if (k == 0 && im[0]) a.mass[im[0] - 1] += mk;
        if (k == 1 && im[1]) a.mass[im[1] - 1] += mk;
        if (im[5]) a.mass[im[5] - 1] += k == 0 ? mk * dy * dy : k == 1 ? mk * dx * dx : mk;
      } else if (d.id[n][k]) {
        a.mass[d.id[n][k] - 1] += mk;
      }
    }
  }
  a.mass_terms = 0;
  for (double x : a.mass)
    if (x != 0.0) ++a.mass_terms;
}

void element_stiffness(const Assembly& a, size_t k, std::vector<int>& eq, std::vector<double>& Ke) {
  if (k < a.members.size()) {
    const MemberCalc& mc = a.members[k];
    const Mat12 Kg = mc.fm.k_global();
    eq = mc.map.eq;
    Ke = reduce(mc.map, &Kg[0][0], 12);
    return;
  }
  const SpringCalc& sc = a.springs[k - a.members.size()];
  const size_t n = sc.map.eq.size();
  const double kk = sc.spring->k * sc.spring->factor;
  std::vector<double> v(n, 0.0);
  for (size_t i = 0; i < sc.dof_dir.size(); ++i)
    for (size_t r = 0; r < n; ++r) v[r] += sc.dof_dir[i] * sc.map.c(i, r);
  eq = sc.map.eq;
  Ke.assign(n * n, 0.0);
  for (size_t p = 0; p < n; ++p)
    for (size_t q = 0; q < n; ++q) Ke[p * n + q] = kk * v[p] * v[q];
}

void build_csr(const Assembly& a, SparseLower& K) {
  const int neq = a.dofs.neq;
  std::vector<std::vector<int>> cols(neq);
  for (int j = 0; j < neq; ++j) cols[j].push_back(j);
  std::vector<int> eq;
  std::vector<double> Ke;
  const size_t ne = a.members.size() + a.springs.size();
  auto pattern = [&](const std::vector<int>& e) {
    for (size_t p = 0; p < e.size(); ++p)
      for (size_t q = 0; q <= p; ++q) cols[std::min(e[p], e[q]) - 1].push_back(std::max(e[p], e[q]) - 1);
  };
  for (const MemberCalc& mc : a.members) pattern(mc.map.eq);
  for (const SpringCalc& sc : a.springs) pattern(sc.map.eq);
  K.n = neq;
  K.colptr.assign(neq + 1, 0);
  for (int j = 0; j < neq; ++j) {
    auto& c = cols[j];
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    K.colptr[j + 1] = K.colptr[j] + static_cast<int64_t>(c.size());
  }
  K.row.resize(K.colptr[neq]);
  K.val.assign(K.colptr[neq], 0.0);
  for (int j = 0; j < neq; ++j) std::copy(cols[j].begin(), cols[j].end(), K.row.begin() + K.colptr[j]);
  for (size_t k = 0; k < ne; ++k) {
    element_stiffness(a, k, eq, Ke);
    const size_t n = eq.size();
    for (size_t p = 0; p < n; ++p)
      for (size_t q = 0; q < n; ++q)
        if (eq[p] >= eq[q]) K.at(eq[p] - 1, eq[q] - 1) += Ke[p * n + q];
  }
}

namespace {

Vec12 member_disp(const MemberCalc& mc, const Assembly& a, const std::vector<double>& x, int c) {
  Vec12 u{};
  for (int i = 0; i < 12; ++i)
    for (size_t k = 0; k < mc.map.eq.size(); ++k) u[i] += mc.map.c(i, k) * x[mc.map.eq[k] - 1];
  const int nn[2] = {mc.member->node_i, mc.member->node_j};
  for (int s = 0; s < 2; ++s)
    if (a.has_prescribed[nn[s]])
      for (int k = 0; k < 6; ++k) u[6 * s + k] += a.prescribed[c][nn[s]][k];
  return u;
}

}  // namespace

std::vector<Balance> static_balance(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x) {
  const int nc = m.cases;
  std::vector<Balance> out(nc);
  for (int c = 0; c < nc; ++c) {
    Balance& b = out[c];
    // Forces of the members on the nodes, at the support freedoms only.
    std::vector<std::array<double, 6>> F(m.nodes + 1, {0, 0, 0, 0, 0, 0});
    for (const MemberCalc& mc : a.members) {
      const Vec12 u = member_disp(mc, a, x[c], c);
      const Mat12 Kg = mc.fm.k_global();
      Vec12 fg;
      mc.fm.to_global(mc.fixed_local[c], fg);
      for (int i = 0; i < 12; ++i) {
        double s = fg[i];
        for (int j = 0; j < 12; ++j) s += Kg[i][j] * u[j];
        F[i < 6 ? mc.member->node_i : mc.member->node_j][i % 6] += s;
      }
      for (int k = 0; k < 3; ++k) b.load[k] -= fg[k] + fg[6 + k];
    }
    std::vector<std::array<double, 6>> P(m.nodes + 1, {0, 0, 0, 0, 0, 0});
    for (const NodeLoad& nl : m.node_loads)
      if (nl.load_case == c + 1)
        for (int k = 0; k < 6; ++k) P[nl.node][k] += nl.f[k];
    for (int n = 1; n <= m.nodes; ++n) {
      for (int k = 0; k < 3; ++k) b.load[k] += P[n][k];
      const Node& nd = m.node[n];
      for (int k = 0; k < 3; ++k) {
        const bool carried = nd.master > 0 && (k == 0 || k == 1);
        if (carried || !((nd.restraint >> k) & 1)) continue;
        b.reaction[k] += F[n][k] - P[n][k];
      }
    }
    for (const SpringCalc& sc : a.springs) {
      if (sc.spring->node2 > 0) continue;
      double f = 0;
      for (size_t k = 0; k < sc.map.eq.size(); ++k) f += sc.S[k] * x[c][sc.map.eq[k] - 1];
      if (sc.spring->kind == 0)
        for (int k = 0; k < 3; ++k) b.reaction[k] -= f * sc.dof_dir[k];
    }
  }
  return out;
}

std::vector<std::array<double, 6>> node_displacements(const Model& m, const Assembly& a,
                                                      const std::vector<double>& x, int c) {
  std::vector<std::array<double, 6>> u(m.nodes + 1, {0, 0, 0, 0, 0, 0});
  for (int n = 1; n <= m.nodes; ++n) {
    const EqMap em = element_map(m, a.dofs, {n});
    for (int k = 0; k < 6; ++k) {
      double s = a.has_prescribed[n] ? a.prescribed[c][n][k] : 0.0;
      for (size_t q = 0; q < em.eq.size(); ++q) s += em.c(k, q) * x[em.eq[q] - 1];
      u[n][k] = s;
    }
  }
  return u;
}

}  // namespace kcore
