// core/elements/spring/spring_group: forming and writing the springs (NAME.T31 and its read-ahead file NAME.K31).
#include "spring/spring_group.h"

#include <analysislib/analysislib.h>

#include <cmath>

#include "kavelcore/coreerror.h"
#include "kavelcore/jobwrite.h"

namespace kcore {
namespace {

// Unit direction of a spring over its node freedoms: along the two nodes, or DIR1 for a grounded one;
// a torsional spring acts on the rotations.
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
    core_stop("CORE-12", "Spring " + std::to_string(s.number) + " has no direction, Line " + std::to_string(s.line_no),
              "弹簧 " + std::to_string(s.number) + " 没有方向, 第 " + std::to_string(s.line_no) + " 行");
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

constexpr int kSpringUnit = kElementUnit;

}  // namespace

std::vector<double> line_coefficients(const EqMap& map, const std::vector<double>& dir, double k) {
  std::vector<double> S(map.eq.size(), 0.0);
  for (size_t i = 0; i < dir.size(); ++i)
    for (size_t r = 0; r < S.size(); ++r) S[r] += k * dir[i] * map.c(i, r);
  return S;
}

void line_stiffness(const EqMap& map, const std::vector<double>& dir, double k, std::vector<int>& eq,
                    std::vector<double>& Ke) {
  const size_t n = map.eq.size();
  const std::vector<double> v = line_coefficients(map, dir, 1.0);
  eq = map.eq;
  Ke.assign(n * n, 0.0);
  for (size_t p = 0; p < n; ++p)
    for (size_t q = 0; q < n; ++q) Ke[p * n + q] = k * v[p] * v[q];
}

std::string SpringElements::summary() const {
  return alib::Fmt().A(" SPRING GROUP: SPRINGS =").I(8, static_cast<int64_t>(count_)).str();
}

void SpringElements::form(const Model& m, const Assembly& a) {
  springs.clear();
  for (const Spring& s : m.springs) {
    std::vector<int> nodes{s.node1};
    if (s.node2 > 0) nodes.push_back(s.node2);
    SpringCalc sc{&s, element_map(m, a.dofs, nodes), {}, spring_dir(m, s)};
    sc.S = line_coefficients(sc.map, sc.dof_dir, s.k * s.factor);
    // The element file gives a spring's force as coefficients over its equations alone, so the force
    // linkforce recovers leaves out what a prescribed displacement of a node (a settling anchor)
    // contributes; the core's own solution and reactions include it.
    for (const int n : nodes)
      if (a.has_prescribed[n])
        alib::lib_error(1, "CORE-54",
                        "Spring " + std::to_string(s.number) + " joins node " + std::to_string(n) +
                            ", whose displacement is prescribed: the displacements and reactions include it, the "
                            "spring force of linkforce leaves out its part",
                        "弹簧 " + std::to_string(s.number) + " 连接的节点 " + std::to_string(n) +
                            " 有指定位移: 位移和支座反力已计入, linkforce 的弹簧内力未计入该部分");
    springs.push_back(std::move(sc));
  }
}

void SpringElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  const SpringCalc& sc = springs[k];
  line_stiffness(sc.map, sc.dof_dir, sc.spring->k * sc.spring->factor, eq, Ke);
}

// Force of spring sc (tension positive) from the prescribed displacements of its nodes in load case c.
static double prescribed_force(const SpringCalc& sc, const Assembly& a, int c) {
  const Spring& s = *sc.spring;
  const int nodes[2] = {s.node1, s.node2};
  double f = 0;
  for (size_t i = 0; i < sc.dof_dir.size(); ++i) {
    const int n = nodes[i / 6];
    if (n > 0 && a.has_prescribed[n]) f += s.k * s.factor * sc.dof_dir[i] * a.prescribed[c][n][i % 6];
  }
  return f;
}

void SpringElements::add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const {
  for (const SpringCalc& sc : springs)
    for (int c = 0; c < m.cases; ++c) {
      const double f = prescribed_force(sc, a, c);
      if (f == 0.0) continue;
      std::vector<double> v(sc.dof_dir.size());
      for (size_t i = 0; i < v.size(); ++i) v[i] = f * sc.dof_dir[i];
      add_to_equations(sc.map, v.data(), static_cast<int>(v.size()), -1.0, rhs[static_cast<size_t>(c)]);
    }
}

void SpringElements::node_forces(const Model&, const Assembly& a, const std::vector<double>& x, int c,
                                 std::vector<std::array<double, 6>>& F, std::array<double, 3>&) const {
  for (const SpringCalc& sc : springs) {
    const Spring& s = *sc.spring;
    if (s.node2 <= 0) continue;  // a grounded spring's force goes to the ground (ground_reactions)
    // Force along the spring from the solved equations and the prescribed displacements of its
    // nodes; it acts on the node freedoms with the spring's direction.
    double f = prescribed_force(sc, a, c);
    for (size_t k = 0; k < sc.map.eq.size(); ++k) f += sc.S[k] * x[sc.map.eq[k] - 1];
    const int nodes[2] = {s.node1, s.node2};
    for (size_t i = 0; i < sc.dof_dir.size(); ++i) F[nodes[i / 6]][i % 6] += f * sc.dof_dir[i];
  }
}

void SpringElements::ground_reactions(const std::vector<double>& x, std::array<double, 3>& reaction) const {
  for (const SpringCalc& sc : springs) {
    if (sc.spring->node2 > 0) continue;
    double f = 0;
    for (size_t k = 0; k < sc.map.eq.size(); ++k) f += sc.S[k] * x[sc.map.eq[k] - 1];
    if (sc.spring->kind == 0)
      for (int k = 0; k < 3; ++k) reaction[k] -= f * sc.dof_dir[k];
  }
}

// NAME.T31 (layout: alib::SpringHead, alib::SpringCoefficients): the spring's force coefficients over
// its equations; zero coefficients and their equations are left out.
void SpringElements::write_element_file(const Model&, const Assembly&) const {
  alib::open_job_file(kSpringUnit, "T31", 1);
  alib::SpringHead h;
  alib::SpringCoefficients v;
  std::vector<std::vector<int>> eqs;
  for (const SpringCalc& sc : springs) {
    h.eq.clear();
    v.S.clear();
    for (size_t k = 0; k < sc.map.eq.size(); ++k)
      if (sc.S[k] != 0.0) {
        h.eq.push_back(sc.map.eq[k]);
        v.S.push_back(sc.S[k]);
      }
    h.count = static_cast<int32_t>(h.eq.size());
    h.node1 = sc.spring->node1;
    h.node2 = sc.spring->node2;
    h.kind = sc.spring->kind;
    h.number = sc.spring->number;
    put_fields(h);
    put_fields(v, h);
    eqs.emplace_back(h.eq.begin(), h.eq.end());
  }
  alib::close_unit(kSpringUnit);
  write_read_ahead_file("K31", eqs);
}

}  // namespace kcore
