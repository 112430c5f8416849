// kavelcore/assemble: equation numbering, constraint maps, global stiffness, load vectors, masses.
#include "kavelcore/assemble.h"

#include <algorithm>
#include <cmath>

#include "kavelcore/coreerror.h"

namespace kcore {

// Turns the model into a system of equations and its solution back into node results. Free
// freedoms are numbered from 1, with 0 meaning no equation, so vectors are indexed by the number
// minus 1. element_map expresses node freedoms through these equations, replacing the in-plane
// freedoms of a rigid-floor slave by its master's, and loads and displacements pass through that
// map. assemble must run first: build_csr, static_balance and node_displacements rely on the
// numbering, groups and prescribed values it stores.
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
      // A node's numbers are consecutive, so its first equation and count describe its block.
      // After 6 equations, a node with only freedoms 3 to 5 free gets 7, 8 and 9: first_eq 7,
      // group_size 3.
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
  // Scratch of one call (any number of nodes; reused, so that forming a large model allocates little).
  static thread_local std::vector<std::array<Term, 2>> terms;
  static thread_local std::vector<int> nterm;
  terms.resize(nd);
  // The scratch terms keep values from earlier calls, since resize does not clear them; the counts
  // zeroed here tell which entries are valid.
  nterm.assign(nd, 0);
  for (size_t a = 0; a < nodes.size(); ++a) {
    const int n = nodes[a];
    const Node& nod = m.node[n];
    for (int k = 0; k < 6; ++k) {
      Term* t = terms[6 * a + k].data();
      int& nt = nterm[6 * a + k];
      if (nod.master > 0 && (k == 0 || k == 1 || k == 5)) {
        em.direct = false;
        const int mn = nod.master;
        // The floor turns as a rigid body about the master: ux = Ux - dy RZ and uy = Uy + dx RZ. A
        // slave at dx = 3, dy = 4 moves by -0.04 and 0.03 for RZ = 0.01.
        const double dx = nod.xyz[0] - m.node[mn].xyz[0], dy = nod.xyz[1] - m.node[mn].xyz[1];
        const auto& im = d.id[mn];
        if (k == 0) {
          t[nt++] = {im[0], 1.0};
          t[nt++] = {im[5], -dy};
        }
        if (k == 1) {
          t[nt++] = {im[1], 1.0};
          t[nt++] = {im[5], dx};
        }
        if (k == 5) t[nt++] = {im[5], 1.0};
      } else {
        t[nt++] = {d.id[n][k], 1.0};
      }
    }
  }
  // direct_eq keeps the zeros of restrained freedoms, so its position r still means node freedom
  // r, whereas eq below drops them.
  if (em.direct) {
    em.direct_eq.resize(nd);
    for (size_t r = 0; r < nd; ++r) em.direct_eq[r] = terms[r][0].eq;
  }
  em.eq.reserve(nd);
  for (size_t r = 0; r < nd; ++r)
    for (int j = 0; j < nterm[r]; ++j)
      if (terms[r][j].eq > 0) em.eq.push_back(terms[r][j].eq);
  // The sorted, unique equations become the columns of the coefficient table; the binary search
  // below depends on this order.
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

// Takes zero-based indices and searches the sorted rows of column j. The entry must already be in
// the pattern, with i >= j, because the search does not report a missing one.
double& SparseLower::at(int i, int j) {
  const int* b = row.data() + colptr[j];
  const int* e = row.data() + colptr[j + 1];
  const int* p = std::lower_bound(b, e, i);
  return val[p - row.data()];
}

// Only the lower triangle is stored, so an off-diagonal entry acts twice, once for each of its
// mirrored places. y is cleared first and must not be the same vector as x.
void SparseLower::multiply(const std::vector<double>& x, std::vector<double>& y) const {
  y.assign(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int64_t p = colptr[j]; p < colptr[j + 1]; ++p) {
      const int i = row[p];
      y[i] += val[p] * x[j];
      if (i != j) y[j] += val[p] * x[i];
    }
}

// Forms C^T K C in two steps, K C and then C^T (K C), where C is the map's coefficient table. The
// result is row-major in the order of em.eq; restrained freedoms have no column and drop out.
std::vector<double> reduce_to_equations(const EqMap& em, const double* K, int ndof) {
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

// Applies the transposed map, so a force on a slave also brings its moment to the master: 10 in Y
// at dx = 3 adds 10 to the master's Y and 30 to its RZ.
void add_to_equations(const EqMap& em, const double* f, int ndof, double sign, std::vector<double>& rhs) {
  for (int i = 0; i < ndof; ++i) {
    if (f[i] == 0.0) continue;
    for (size_t k = 0; k < em.eq.size(); ++k)
      if (em.c(i, k) != 0.0) rhs[em.eq[k] - 1] += sign * em.c(i, k) * f[i];
  }
}

// Stage 1 takes the first load case and other stages add nothing. add_loads fills all cases at
// once, hence the scratch vectors; at least one is made so that all[0] exists.
void ElementGroup::add_stage_loads(const Model& m, const Assembly& a, int s, std::vector<double>& rhs) const {
  if (s != 1) return;
  std::vector<std::vector<double>> all(std::max(m.cases, 1), std::vector<double>(rhs.size(), 0.0));
  add_loads(m, a, all);
  for (size_t e = 0; e < rhs.size(); ++e) rhs[e] += all[0][e];
}

size_t Assembly::element_count() const {
  size_t n = 0;
  for (const auto& g : groups) n += g->matrices();
  return n;
}

// Keeps the mass diagonal: a slave's X and Y masses also give the master rotational inertia,
// without coupling terms. A mass of 2 in both directions at dx = 3, dy = 4 adds 2 x 16 + 2 x 9 =
// 50 to RZ.
void add_node_mass(const Model& m, const DofMap& d, int n, const std::array<double, 6>& mass, std::vector<double>& M) {
  const Node& nd = m.node[n];
  for (int k = 0; k < 6; ++k) {
    const double mk = mass[k];
    if (mk == 0.0) continue;
    if (nd.master > 0 && (k == 0 || k == 1 || k == 5)) {
      const int mn = nd.master;
      const double dx = nd.xyz[0] - m.node[mn].xyz[0], dy = nd.xyz[1] - m.node[mn].xyz[1];
      const auto& im = d.id[mn];
      if (k == 0 && im[0]) M[im[0] - 1] += mk;
      if (k == 1 && im[1]) M[im[1] - 1] += mk;
      if (im[5]) M[im[5] - 1] += k == 0 ? mk * dy * dy : k == 1 ? mk * dx * dx : mk;
    } else if (d.id[n][k]) {
      M[d.id[n][k] - 1] += mk;
    }
  }
}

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
    // Values are measured along the given direction, so 0.01 along 0 0 -1 is stored as -0.01 in Z.
    // Several entries for one freedom add up, and cases without a value stay zero.
    const double sgn = p.dir[axis] > 0 ? 1.0 : -1.0;
    for (int c = 0; c < nc && c < static_cast<int>(p.values.size()); ++c)
      a.prescribed[c][p.node][dof] += sgn * p.values[c];
    a.has_prescribed[p.node] = true;
  }

  // Element groups, in the model's order.
  a.groups = m.elements;
  for (const auto& g : a.groups) g->form(m, a);

  a.rhs.assign(nc, std::vector<double>(neq, 0.0));
  for (const auto& g : a.groups) g->add_loads(m, a, a.rhs);
  for (const NodeLoad& nl : m.node_loads) {
    // Load on a restrained freedom has no equation and leaves no trace in rhs; static_balance
    // brings it into the reaction.
    const EqMap em = element_map(m, d, {nl.node});
    add_to_equations(em, nl.f.data(), 6, 1.0, a.rhs[nl.load_case - 1]);
  }

  // Lumped masses, node by node: the MASS segment's, then each group's elements' from their density;
  // then gathered to the equations.
  std::vector<std::array<double, 6>> M(static_cast<size_t>(m.nodes) + 1, {0, 0, 0, 0, 0, 0});
  auto sums = [&M] {
    std::array<double, 3> s{0, 0, 0};
    for (const auto& n : M)
      for (int k = 0; k < 3; ++k) s[k] += n[k];
    return s;
  };
  // The nodes' own masses go in before any group adds to M, so that line_mass holds them alone.
  for (int n = 1; n <= m.nodes; ++n) M[n] = m.node[n].mass;
  a.line_mass = sums();
  a.group_mass.assign(a.groups.size(), {0, 0, 0});
  for (size_t g = 0; g < a.groups.size(); ++g) {
    // The groups add to one shared array, so a group's share is the difference of the totals
    // around its call.
    const std::array<double, 3> before = sums();
    a.groups[g]->add_node_masses(m, M);
    const std::array<double, 3> after = sums();
    for (int k = 0; k < 3; ++k) a.group_mass[g][k] = after[k] - before[k];
  }
  a.mass.assign(neq, 0.0);
  for (int n = 1; n <= m.nodes; ++n) add_node_mass(m, d, n, M[n], a.mass);
  a.mass_terms = 0;
  for (double x : a.mass)
    if (x != 0.0) ++a.mass_terms;
}

// k counts through the groups in order: with groups of 3 and 5 matrices, k = 4 is matrix 1 of the
// second. A k beyond the last matrix returns empty eq and Ke.
void element_stiffness(const Assembly& a, size_t k, std::vector<int>& eq, std::vector<double>& Ke) {
  for (const auto& g : a.groups) {
    const size_t n = g->matrices();
    if (k < n) {
      g->stiffness(k, eq, Ke);
      return;
    }
    k -= n;
  }
  eq.clear();
  Ke.clear();
}

// Works in two passes, the pattern first and the values after, because at() can only find entries
// that already exist.
void build_csr(const Assembly& a, SparseLower& K) {
  const int neq = a.dofs.neq;
  std::vector<std::vector<int>> cols(neq);
  // Gives each column its diagonal entry even when no element touches that equation.
  for (int j = 0; j < neq; ++j) cols[j].push_back(j);
  std::vector<int> eq;
  std::vector<double> Ke;
  const size_t ne = a.element_count();
  auto pattern = [&](const std::vector<int>& e) {
    // Visits each pair once and files it in the lower triangle: equations 3 and 7 go to column 2,
    // row 6.
    for (size_t p = 0; p < e.size(); ++p)
      for (size_t q = 0; q <= p; ++q) cols[std::min(e[p], e[q]) - 1].push_back(std::max(e[p], e[q]) - 1);
  };
  for (const auto& g : a.groups)
    for (size_t k = 0; k < g->matrices(); ++k) pattern(g->equations(k));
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

std::vector<Balance> static_balance(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x) {
  const int nc = m.cases;
  std::vector<Balance> out(nc);
  Vec3 lo = m.node[1].xyz, hi = m.node[1].xyz;
  for (int n = 1; n <= m.nodes; ++n)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], m.node[n].xyz[k]), hi[k] = std::max(hi[k], m.node[n].xyz[k]);
  // The lower bound keeps the division by size valid when all nodes coincide.
  const double size = std::max(1e-9, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                               (hi[2] - lo[2]) * (hi[2] - lo[2])));
  std::vector<char> is_master(static_cast<size_t>(m.nodes) + 1, 0);
  for (int n = 1; n <= m.nodes; ++n)
    if (m.node[n].master > 0 && m.node[n].master <= m.nodes) is_master[static_cast<size_t>(m.node[n].master)] = 1;
  for (int c = 0; c < nc; ++c) {
    Balance& b = out[c];
    // Forces of the elements on the nodes, at the support freedoms only.
    std::vector<std::array<double, 6>> F(m.nodes + 1, {0, 0, 0, 0, 0, 0});
    for (const auto& g : a.groups) g->node_forces(m, a, x[c], c, F, b.load);
    std::vector<std::array<double, 6>> P(m.nodes + 1, {0, 0, 0, 0, 0, 0});
    for (const NodeLoad& nl : m.node_loads)
      if (nl.load_case == c + 1)
        for (int k = 0; k < 6; ++k) P[nl.node][k] += nl.f[k];
    for (int n = 1; n <= m.nodes; ++n) {
      for (int k = 0; k < 3; ++k) b.load[k] += P[n][k];
      const Node& nd = m.node[n];
      Balance::Support sup{n, {0, 0, 0, 0, 0, 0}};
      bool supported = false;
      for (int k = 0; k < 6; ++k) {
        const bool carried = nd.master > 0 && (k == 0 || k == 1 || k == 5);
        if (carried || !((nd.restraint >> k) & 1)) continue;
        supported = true;
        // The support carries what the element forces leave after the applied load: F = 12 and P =
        // 2 give a reaction of 10.
        sup.f[k] = F[n][k] - P[n][k];
        if (k >= 3) continue;
        b.reaction[k] += sup.f[k];
        // Absolute values are summed so that forces cancelling each other still count in the
        // scale.
        b.magnitude[k] += std::fabs(F[n][k]) + std::fabs(P[n][k]);
      }
      // A rigid-floor master is written restrained out of its floor's plane; with nothing else at it
      // that carries no force and is no support worth a line.
      const bool idle = is_master[static_cast<size_t>(n)] &&
                        std::all_of(sup.f.begin(), sup.f.end(), [](double v) { return v == 0.0; });
      if (supported && !idle) b.supports.push_back(sup);
      // support moments over the model's size: a moment-carrying support whose forces are nearly
      // zero (a plate bent by end moments) still sets the round-off scale
      if (nd.restraint & 56)
        for (int k = 0; k < 3; ++k)
          b.magnitude[k] += (std::fabs(F[n][3]) + std::fabs(F[n][4]) + std::fabs(F[n][5])) / size;
    }
    for (const auto& g : a.groups) g->ground_reactions(x[c], b.grounded);
    // Added once, after all groups have contributed to grounded.
    for (int k = 0; k < 3; ++k) b.reaction[k] += b.grounded[k];
  }
  return out;
}

std::vector<std::array<double, 6>> node_displacements(const Model& m, const Assembly& a, const std::vector<double>& x,
                                                      int c) {
  std::vector<std::array<double, 6>> u(m.nodes + 1, {0, 0, 0, 0, 0, 0});
  for (int n = 1; n <= m.nodes; ++n) {
    const EqMap em = element_map(m, a.dofs, {n});
    for (int k = 0; k < 6; ++k) {
      // A restrained freedom has no equation and keeps just its prescribed value; a free one comes
      // from x, and a slave's in-plane freedoms from its master's equations. x must be the
      // solution of the same case c.
      double s = a.has_prescribed[n] ? a.prescribed[c][n][k] : 0.0;
      for (size_t q = 0; q < em.eq.size(); ++q) s += em.c(k, q) * x[em.eq[q] - 1];
      u[n][k] = s;
    }
  }
  return u;
}

}  // namespace kcore
