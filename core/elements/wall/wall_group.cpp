// wall/wall_group: forming, loading and writing the wall group.
#include "wall/wall_group.h"

#include <analysislib/analysislib.h>

#include <cmath>

#include "kavelcore/coreerror.h"
#include "wall/wall_files.h"
#include "wall/wall_panel.h"

namespace kcore {
namespace {

using V3 = std::array<double, 3>;

struct ModelNodes : WallNodeAccess {
  explicit ModelNodes(const Model& mm) : m(mm) {}
  const Model& m;
  int count() const override { return m.nodes; }
  bool defined(int n) const override { return n >= 1 && n <= m.nodes && m.node[size_t(n)].defined; }
  std::array<double, 3> xyz(int n) const override { return m.node[size_t(n)].xyz; }
};

constexpr int kCarried = 1 | 2 | 32;  // X, Y, RZ of a rigid-floor slave: carried by its master
constexpr double g2 = 0.5773502691896258;

// Rigid offsets of an eccentric wall. Its cells lie in the plane moved by r (eccentricity x normal) from
// the nodes: a cell corner moves as u + theta x r and turns as theta, u_c = T u_n with, per node,
// T = [I, -[r]x; 0, I]. Hence K_n = T^T K_c T, a corner load passes to its node as F and M + r x F, and
// a node's force back to the corner as F and M - r x F.
void offset_stiffness(const V3& r, double K[24][24]) {
  // K T: the rotation columns of each node gain -K[., trans] [r]x, i.e. column (rot c) += sum over the
  // translation columns j of K[., j] ([r]x)[j][c] with the sign folded: -[r]x = [[0, rz, -ry], ...].
  const double S[3][3] = {{0, r[2], -r[1]}, {-r[2], 0, r[0]}, {r[1], -r[0], 0}};  // -[r]x
  for (int i = 0; i < 24; ++i)
    for (int q = 0; q < 4; ++q)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int j = 0; j < 3; ++j) s += K[i][6 * q + j] * S[j][c];
        K[i][6 * q + 3 + c] += s;
      }
  // T^T (K T): the rotation rows of each node gain S^T times its translation rows.
  for (int q = 0; q < 4; ++q)
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 24; ++j) {
        double s = 0;
        for (int k = 0; k < 3; ++k) s += S[k][c] * K[6 * q + k][j];
        K[6 * q + 3 + c][j] += s;
      }
}

// Corner loads f (24) to node loads (sign +1), or node forces back to corner forces (sign -1).
void offset_forces(const V3& r, double sign, double f[24]) {
  for (int q = 0; q < 4; ++q) {
    const double* F = f + 6 * q;
    const V3 m = {r[1] * F[2] - r[2] * F[1], r[2] * F[0] - r[0] * F[2], r[0] * F[1] - r[1] * F[0]};
    for (int c = 0; c < 3; ++c) f[6 * q + 3 + c] += sign * m[size_t(c)];
  }
}

}  // namespace

WallElements::WallElements(WallGroup g, WallMeshSet mesh, int first_internal)
    : group_(std::move(g)), mesh_(std::move(mesh)), first_internal_(first_internal) {}

std::string WallElements::summary() const {
  return alib::Fmt()
      .A(" WALL   GROUP: WALLS   =")
      .I(8, static_cast<int64_t>(group_.walls.size()))
      .A("  PANEL CELLS =")
      .I(8, static_cast<int64_t>(cells_.size()))
      .A("  INTERNAL NODES =")
      .I(8, static_cast<int64_t>(mesh_.internal.size()))
      .str();
}

void WallElements::form(const Model& m, const Assembly& a) {
  model_ = &m;
  const ModelNodes nodes(m);
  axes_.clear();
  offsets_.clear();
  cells_.clear();
  first_cell_.clear();
  for (size_t w = 0; w < group_.walls.size(); ++w) {
    axes_.push_back(wall_axes(group_.walls[w], nodes));
    const double ecc = group_.walls[w].eccentricity;
    offsets_.push_back({ecc * axes_.back()[2][0], ecc * axes_.back()[2][1], ecc * axes_.back()[2][2]});
    first_cell_.push_back(cells_.size());
    const WallMesh& wm = mesh_.mesh[w];
    for (size_t k = 0; k < wm.cells.size(); ++k) {
      Cell c;
      c.wall = static_cast<int>(w);
      c.index = static_cast<int>(k);
      for (int q = 0; q < 4; ++q) c.node[size_t(q)] = node_of(wm.cells[k].node[size_t(q)]);
      c.map = element_map(m, a.dofs, {c.node[0], c.node[1], c.node[2], c.node[3]});
      double K[24][24];
      cell_stiffness(m, c, K);  // refuses a degenerate cell before anything is assembled
      cells_.push_back(std::move(c));
    }
  }
}

void WallElements::cell_stiffness(const Model& m, const Cell& c, double K[24][24]) const {
  const Wall& w = group_.walls[size_t(c.wall)];
  const WallMaterial& mat = group_.materials[size_t(w.material - 1)];
  std::array<std::array<double, 3>, 4> X;
  for (int q = 0; q < 4; ++q) X[size_t(q)] = corner(m, c.wall, c.node[size_t(q)]);
  if (!(mat.E > 0) || !(mat.nu > -1 && mat.nu < 0.5))
    core_stop("CORE-06", "Wall " + std::to_string(w.number) + ": its material has no usable modulus or Poisson's ratio",
              "墙 " + std::to_string(w.number) + " 的材料弹性模量或泊松比无效");
  if (!panel_stiffness(X, PanelSection{mat.E, mat.nu, w.thickness}, K))
    core_stop("CORE-12", "Wall " + std::to_string(w.number) + ": a panel cell is distorted beyond use",
              "墙 " + std::to_string(w.number) + " 的网格单元畸变过大");
  if (w.eccentricity != 0) offset_stiffness(offsets_[size_t(c.wall)], K);
}

void WallElements::add_node_masses(const Model& m, std::vector<std::array<double, 6>>& M) const {
  for (const Cell& c : cells_) {
    const Wall& w = group_.walls[size_t(c.wall)];
    const WallMaterial& mat = group_.materials[size_t(w.material - 1)];
    if (!(mat.density > 0.0)) continue;
    std::array<std::array<double, 3>, 4> P;
    for (int q = 0; q < 4; ++q) P[size_t(q)] = corner(m, c.wall, c.node[size_t(q)]);
    ShellElementData se;
    if (!panel_element(P, PanelSection{mat.E, mat.nu, w.thickness}, se)) continue;
    const double mt = mat.density * w.thickness, q[4] = {mt, mt, mt, mt}, up[3] = {0, 0, 1};
    double f[24];
    shell_surface_forces(se, q, up, f);
    for (size_t i = 0; i < 4; ++i)
      for (size_t k = 0; k < 3; ++k) M[size_t(c.node[i])][k] += f[6 * i + 2];
  }
}

V3 WallElements::corner(const Model& m, int w, int n) const {
  const V3& p = m.node[size_t(n)].xyz;
  const V3& r = offsets_[size_t(w)];
  return {p[0] + r[0], p[1] + r[1], p[2] + r[2]};
}

void WallElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  const Cell& c = cells_[k];
  double K[24][24];
  cell_stiffness(*model_, c, K);
  eq = c.map.eq;
  Ke = reduce_to_equations(c.map, &K[0][0], 24);
}

void WallElements::cell_loads(const Model& m, const Cell& c, int lc, double area[24], double line[24]) const {
  corner_loads(m, c, lc, area, line);
  // The loads act on the cells; an eccentric wall's pass to its nodes through the offsets.
  if (group_.walls[size_t(c.wall)].eccentricity != 0) {
    offset_forces(offsets_[size_t(c.wall)], 1.0, area);
    offset_forces(offsets_[size_t(c.wall)], 1.0, line);
  }
}

void WallElements::corner_loads(const Model& m, const Cell& c, int lc, double area[24], double line[24]) const {
  std::fill(area, area + 24, 0.0);
  std::fill(line, line + 24, 0.0);
  const Wall& w = group_.walls[size_t(c.wall)];
  const WallMesh& wm = mesh_.mesh[size_t(c.wall)];
  const WallMesh::Cell& mc = wm.cells[size_t(c.index)];
  const auto& e = axes_[size_t(c.wall)];
  const int rec = lc >= 0 && lc < static_cast<int>(w.loads.size()) ? w.loads[size_t(lc)] : 0;
  const WallLoadRecord* L = rec > 0 ? &group_.load_records[size_t(rec - 1)] : nullptr;
  const double weight =
      group_.self_weight && lc == 0 ? group_.materials[size_t(w.material - 1)].weight * w.thickness : 0.0;
  const double pressure = L ? L->S[6] : 0.0;
  V3 X[4];
  for (int q = 0; q < 4; ++q) X[q] = corner(m, c.wall, c.node[size_t(q)]);

  // Face loads through the shell element's consistent surface forces: the pressure along
  // (N3 - N1) x (N2 - N1) = -e3, the weight along -Z.
  if (pressure != 0.0 || weight != 0.0) {
    const WallMaterial& mat = group_.materials[size_t(w.material - 1)];
    std::array<std::array<double, 3>, 4> P;
    for (int q = 0; q < 4; ++q) P[size_t(q)] = X[q];
    ShellElementData se;
    if (panel_element(P, PanelSection{mat.E, mat.nu, w.thickness}, se)) {
      double f[24];
      if (pressure != 0.0) {
        const double q[4] = {pressure, pressure, pressure, pressure}, d[3] = {-e[2][0], -e[2][1], -e[2][2]};
        shell_surface_forces(se, q, d, f);
        for (int i = 0; i < 24; ++i) area[i] += f[i];
      }
      if (weight != 0.0) {
        const double q[4] = {weight, weight, weight, weight}, d[3] = {0, 0, -1};
        shell_surface_forces(se, q, d, f);
        for (int i = 0; i < 24; ++i) area[i] += f[i];
      }
    }
  }
  if (!L) return;
  // Edge line loads, normal to the wall's edge in its plane and pointing into the wall; the intensity
  // runs linearly along the edge between its values at the edge's ends.
  const V3 C = {(m.node[size_t(w.node[0])].xyz[0] + m.node[size_t(w.node[3])].xyz[0]) / 2,
                (m.node[size_t(w.node[0])].xyz[1] + m.node[size_t(w.node[3])].xyz[1]) / 2,
                (m.node[size_t(w.node[0])].xyz[2] + m.node[size_t(w.node[3])].xyz[2]) / 2};
  auto side = [&](int a, int b, double s0, double s1, int ea, int eb) {
    // Cell corners a, b on the wall edge from wall node ea (intensity s0 there) to eb (s1).
    if (s0 == 0.0 && s1 == 0.0) return;
    const V3 A = corner(m, c.wall, w.node[size_t(ea)]), B = corner(m, c.wall, w.node[size_t(eb)]);
    const V3 d = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Inward normal: from the edge's middle towards the wall's centre, less its part along the edge.
    V3 in = {C[0] - (A[0] + B[0]) / 2, C[1] - (A[1] + B[1]) / 2, C[2] - (A[2] + B[2]) / 2};
    const double along = (in[0] * d[0] + in[1] * d[1] + in[2] * d[2]) / len2;
    for (int k = 0; k < 3; ++k) in[size_t(k)] -= along * d[size_t(k)];
    const double ln = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    for (double& v : in) v /= ln;
    const V3 Pa = X[a], Pb = X[b];
    const double seg = std::sqrt((Pb[0] - Pa[0]) * (Pb[0] - Pa[0]) + (Pb[1] - Pa[1]) * (Pb[1] - Pa[1]) +
                                 (Pb[2] - Pa[2]) * (Pb[2] - Pa[2]));
    auto param = [&](const V3& P) {
      return ((P[0] - A[0]) * d[0] + (P[1] - A[1]) * d[1] + (P[2] - A[2]) * d[2]) / len2;
    };
    const double ta = param(Pa), tb = param(Pb);
    for (double gp : {-g2, g2}) {
      const double Na = (1 - gp) / 2, Nb = (1 + gp) / 2;
      const double t = Na * ta + Nb * tb, s = s0 + (s1 - s0) * t;
      for (int k = 0; k < 3; ++k) {
        line[6 * a + k] += Na * s * in[size_t(k)] * seg / 2;
        line[6 * b + k] += Nb * s * in[size_t(k)] * seg / 2;
      }
    }
  };
  const auto& S = L->S;
  if (mc.i + 1 == wm.nu() - 1) side(1, 2, S[0], S[1], 1, 3);  // right edge: S1 at N2, S2 at N4
  if (mc.j + 1 == wm.nv() - 1) side(3, 2, S[3], S[2], 2, 3);  // top edge: S4 at N3, S3 at N4
  if (mc.i == 0) side(0, 3, S[5], S[4], 0, 2);                // left edge: S6 at N1, S5 at N3
}

void WallElements::cell_displacements(const Assembly& a, const Cell& c, const double* x, int lc, double u[24]) const {
  for (int i = 0; i < 24; ++i) {
    double s = 0;
    for (size_t k = 0; k < c.map.eq.size(); ++k) s += c.map.c(size_t(i), k) * x[size_t(c.map.eq[k] - 1)];
    u[i] = s;
  }
  if (lc < 0) return;
  for (int q = 0; q < 4; ++q)
    if (a.has_prescribed[size_t(c.node[size_t(q)])])
      for (int k = 0; k < 6; ++k) u[6 * q + k] += a.prescribed[size_t(lc)][size_t(c.node[size_t(q)])][size_t(k)];
}

void WallElements::add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const {
  for (const Cell& c : cells_) {
    bool prescribed = false;
    for (int n : c.node) prescribed = prescribed || a.has_prescribed[size_t(n)];
    double K[24][24];
    if (prescribed) cell_stiffness(m, c, K);
    for (int lc = 0; lc < m.cases; ++lc) {
      double area[24], line[24], f[24];
      cell_loads(m, c, lc, area, line);
      for (int i = 0; i < 24; ++i) f[i] = area[i] + line[i];
      add_to_equations(c.map, f, 24, 1.0, rhs[size_t(lc)]);
      if (prescribed) {
        double up[24] = {}, fp[24] = {};
        for (int q = 0; q < 4; ++q)
          for (int k = 0; k < 6; ++k) up[6 * q + k] = a.prescribed[size_t(lc)][size_t(c.node[size_t(q)])][size_t(k)];
        for (int i = 0; i < 24; ++i)
          for (int j = 0; j < 24; ++j) fp[i] += K[i][j] * up[j];
        add_to_equations(c.map, fp, 24, -1.0, rhs[size_t(lc)]);
      }
    }
  }
}

void WallElements::node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int lc,
                               std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  for (const Cell& c : cells_) {
    double K[24][24], u[24], area[24], line[24];
    cell_stiffness(m, c, K);
    cell_displacements(a, c, x.data(), lc, u);
    cell_loads(m, c, lc, area, line);
    for (int i = 0; i < 24; ++i) {
      double s = -area[i] - line[i];
      for (int j = 0; j < 24; ++j) s += K[i][j] * u[j];
      F[size_t(c.node[size_t(i / 6)])][size_t(i % 6)] += s;
    }
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k < 3; ++k) load[size_t(k)] += area[6 * q + k] + line[6 * q + k];
  }
}

std::vector<WallSectionForces> WallElements::section_forces(const Model& m, const Assembly& a,
                                                            const std::vector<double>& x, int lc) const {
  return std::move(section_forces(m, a, {x.data()}, {lc})[0]);
}

std::vector<std::vector<WallSectionForces>> WallElements::section_forces(const Model& m, const Assembly& a,
                                                                         const std::vector<const double*>& xs,
                                                                         const std::vector<int>& cs) const {
  std::vector<std::vector<WallSectionForces>> out(xs.size(), std::vector<WallSectionForces>(group_.walls.size()));
  struct CellStiffness {
    double K[24][24];
  };
  std::vector<CellStiffness> K;  // the stiffness of every cell of the wall at hand
  for (size_t w = 0; w < group_.walls.size(); ++w) {
    const size_t c0 = first_cell_[w], ncell = mesh_.mesh[w].cells.size();
    K.resize(ncell);
    for (size_t k = 0; k < ncell; ++k) cell_stiffness(m, cells_[c0 + k], K[k].K);
    for (size_t v = 0; v < xs.size(); ++v) {
      const int lc = cs[v];
      // Cut sums take the forces of the nodes on the cells less the cells' face loads: the edge line
      // loads enter at the edge nodes like any load applied there.
      auto cell_forces = [&](size_t k, double* f) {
        const Cell& c = cells_[c0 + k];
        const double(*Kc)[24] = K[k].K;
        double u[24], area[24], line[24];
        cell_displacements(a, c, xs[v], lc, u);
        cell_loads(m, c, lc, area, line);
        for (int i = 0; i < 24; ++i) {
          double s = -area[i];
          for (int j = 0; j < 24; ++j) s += Kc[i][j] * u[j];
          f[i] = s;
        }
        // the cut sums of an eccentric wall are taken in its own plane
        if (group_.walls[w].eccentricity != 0) offset_forces(offsets_[w], -1.0, f);
      };
      out[v][w] = wall_section_forces(
          group_.walls[w], mesh_.mesh[w], axes_[w],
          [&](int ref) { return corner(m, static_cast<int>(w), node_of(ref)); }, cell_forces);
    }
  }
  return out;
}

bool WallElements::write_element_list(int unit) const { return write_wall_list(unit, group_); }

void WallElements::write_results(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x) const {
  std::vector<std::vector<WallSectionForces>> cases, forces;
  for (int lc = 0; lc < static_cast<int>(x.size()); ++lc) cases.push_back(section_forces(m, a, x[size_t(lc)], lc));
  if (combinations.empty()) {
    forces = std::move(cases);
  } else {
    // Section forces are linear in the loads: a combination is the factored sum of its load cases.
    for (const std::vector<double>& f : combinations) {
      std::vector<WallSectionForces> sum(group_.walls.size());
      for (size_t w = 0; w < sum.size(); ++w)
        for (size_t lc = 0; lc < cases.size() && lc < f.size(); ++lc)
          for (int r = 0; r < 5; ++r) {
            const WallSectionForces& one = cases[lc][w];
            if (!one.present[size_t(r)]) continue;
            sum[w].present[size_t(r)] = true;
            for (int v = 0; v < 12; ++v) sum[w].block[size_t(r)][size_t(v)] += f[lc] * one.block[size_t(r)][size_t(v)];
          }
      forces.push_back(std::move(sum));
    }
  }
  write_wall_results(group_, forces, combinations.empty());
}

void read_wall_group(const Segment& s, Model& m) {
  WallGroup g;
  {
    const ModelNodes nodes(m);
    read_wall_segment(s, m.unit, m.cases, nodes, g, m.warnings);
  }
  if (g.walls.empty()) return;
  WallMeshSet mesh;
  mesh_walls(g, ModelNodes(m), mesh);
  // Internal nodes after every node of the model.
  const int first = m.nodes + 1;
  const size_t added = mesh.internal.size();
  m.node.resize(size_t(m.nodes) + 1 + added);
  for (size_t k = 0; k < added; ++k) {
    Node& n = m.node[size_t(first) + k];
    n = Node{};
    n.xyz = mesh.internal[k];
    n.defined = true;
    const auto [a, b] = mesh.internal_edge[k];
    if (a > 0 && b > 0) {
      const Node& A = m.node[size_t(a)];
      const Node& B = m.node[size_t(b)];
      const int ra = A.master > 0 ? A.restraint & ~kCarried : A.restraint;
      const int rb = B.master > 0 ? B.restraint & ~kCarried : B.restraint;
      n.restraint = ra & rb;
      const double dz = std::fabs(A.xyz[2] - B.xyz[2]);
      const double len = std::hypot(std::hypot(A.xyz[0] - B.xyz[0], A.xyz[1] - B.xyz[1]), dz);
      if (A.master > 0 && A.master == B.master && dz <= 1e-6 * len + 1e-9) n.master = A.master;
    }
  }
  m.nodes += static_cast<int>(added);
  auto group = std::make_shared<WallElements>(std::move(g), std::move(mesh), first);
  // Load combinations of the FORCE segment, else of COMBINATION (as the force programs take them):
  // number, static factors C= per load case. Their earthquake and time-history terms are added by the
  // combination phase once those results exist.
  const DataFile* df = s.lines.empty() ? nullptr : s.lines[0].file;
  const Segment* fs = df ? df->find("FORCE") : nullptr;
  if (!fs && df) fs = df->find("COMBINATION");
  if (fs) {
    // The lines number the combinations 1 to their count, each once: every combination is given.
    const std::vector<int> numbers = combination_numbers(*fs);
    std::vector<std::vector<double>> comb(numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k) {
      std::vector<double> f(size_t(std::max(m.cases, 1)), 0.0);
      fs->lines[k].reals("C", f.data(), static_cast<int>(f.size()));
      comb[size_t(numbers[k] - 1)] = std::move(f);
    }
    group->combinations = std::move(comb);
  }
  m.elements.push_back(std::move(group));
}

}  // namespace kcore
