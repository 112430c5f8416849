// Edge loads, edge moments and liquid pressure of shell elements, checked against statics rather than
// against the formulas of the code: each edge load's corner loads add up to the resultant of the line load
// and act at its centroid (two thirds along a triangular load), the liquid's corner forces add up to the
// hydrostatic resultant g h^2 b / 2 at h / 3 above the base, the reactions balance the loads, and strips
// under an end moment, an end line load and an end tension deflect as the beam formulas say.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kavelcore/tests/helpers.h"
#include "shell/tests/shell_fixture.h"
#include "shell/shell_group.h"

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 unit(const V3& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

struct Mesh {
  std::vector<V3> xyz;
  std::vector<std::array<int, 4>> cells;  // corners in order; a triangle repeats corner 3
};

// A data file of one load case: `restraint(i)` gives node i's six restraint flags, `load` the text of
// the one shell-load line after "1 1 2 3 4 ", formulation F, Poisson's ratio nu.
std::string data_file(const Mesh& m, const std::function<std::string(int)>& restraint, const std::string& load,
                      int formulation = 0, double nu = 0.0, double t = 0.04) {
  std::string s;
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%zu L=1 U=1 0 UNIT=0\n\nJOINT\n", m.xyz.size());
  s += b;
  for (size_t i = 0; i < m.xyz.size(); ++i) {
    std::snprintf(b, sizeof b, "%zu C=%.15g %.15g %.15g\n", i + 1, m.xyz[i][0], m.xyz[i][1], m.xyz[i][2]);
    s += b;
  }
  s += "\nRESTRAINT\n";
  for (size_t i = 0; i < m.xyz.size(); ++i)
    s += std::to_string(i + 1) + " R=" + restraint(static_cast<int>(i + 1)) + "\n";
  std::snprintf(b, sizeof b, "\nSHELL\nM=1 L=1 F=%d\n1 U=%g E=3E7\n1 1 2 3 4 %s\n", formulation, nu, load.c_str());
  s += b;
  return s + shellfix::element_lines(m.cells, t) + "\n";
}

const kcore::ShellElements& shells(const kcore::Assembly& a) {
  return dynamic_cast<const kcore::ShellElements&>(*a.groups.at(0));
}

// Resultant force and moment about the origin of the corner loads of every element in load case 1.
struct Resultant {
  V3 F{0, 0, 0}, M{0, 0, 0};
};
Resultant resultant(const kcore::Model& m, const kcore::Assembly& a) {
  const kcore::ShellElements& g = shells(a);
  Resultant r;
  for (size_t k = 0; k < g.elems.size(); ++k) {
    double f[24];
    g.element_loads(m, k, 0, f);
    for (int i = 0; i < 4; ++i) {
      const V3 x = m.node[g.elems[k].nodes[i]].xyz, F{f[6 * i], f[6 * i + 1], f[6 * i + 2]};
      const V3 xF = cross(x, F);
      for (int c = 0; c < 3; ++c) {
        r.F[c] += F[c];
        r.M[c] += xF[c] + f[6 * i + 3 + c];
      }
    }
  }
  return r;
}

std::string values(const char* key, int edge, double va, double vb) {
  std::string s = std::string(key) + "=";
  for (int j = 0; j < 8; ++j) {
    char b[32];
    std::snprintf(b, sizeof b, "%.15g ", j == 2 * edge ? va : j == 2 * edge + 1 ? vb : 0.0);
    s += b;
  }
  return s;
}

auto free_nodes = [](int) { return std::string("0 0 0 0 0 0"); };

// One line load on one edge at a time of a skew quadrilateral and a triangle in a tilted plane: the
// corner loads are statically equivalent to the line load, whose resultant L (va + vb) / 2 acts at
// L (va + 2 vb) / (3 (va + vb)) from the edge's first corner. The directions come from the geometry:
// S in the plane, normal to the edge, towards the element's centroid; T along the edge; Q against the
// right-hand normal over corners 1, 2, 3; B a moment about the edge.
TEST(ShellLoads, EdgeLoadsAreStaticallyEquivalentToTheLineLoads) {
  // Plane through the origin with axes p, q (tilted about two axes).
  const V3 p = unit({1, 0.3, 0.5}), q = unit(cross(unit({0.2, -0.4, 1}), p));
  auto at = [&](double u, double v) {
    return V3{0.5 + u * p[0] + v * q[0], -1 + u * p[1] + v * q[1], 2 + u * p[2] + v * q[2]};
  };
  const Mesh quad{{at(0, 0), at(2.0, 0.3), at(1.7, 1.6), at(0.2, 1.1)}, {{1, 2, 3, 4}}};
  const Mesh tri{{at(0, 0), at(2.0, 0.3), at(0.9, 1.5)}, {{1, 2, 3, 3}}};
  const char* kinds[] = {"S", "T", "Q", "B"};
  for (const Mesh* mesh : {&quad, &tri}) {
    const int n = mesh == &tri ? 3 : 4;
    V3 centroid{0, 0, 0};
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) centroid[c] += mesh->xyz[i][c] / n;
    const V3 normal = unit(cross(sub(mesh->xyz[1], mesh->xyz[0]), sub(mesh->xyz[2], mesh->xyz[0])));
    for (const char* kind : kinds)
      for (int edge = 0; edge < n; ++edge)
        for (auto [va, vb] : {std::pair{0.0, 6.0}, {2.5, -1.0}}) {
          SCOPED_TRACE(std::string(kind) + " edge " + std::to_string(edge + 1) +
                       (n == 3 ? " triangle" : " quadrilateral"));
          kcore::Model m;
          kcore::Assembly a;
          kt::load(data_file(*mesh, free_nodes, values(kind, edge, va, vb)), m, a);
          const V3 xa = mesh->xyz[edge], xb = mesh->xyz[(edge + 1) % n];
          const double L = std::sqrt(dot(sub(xb, xa), sub(xb, xa)));
          const V3 t = unit(sub(xb, xa));
          V3 inward = cross(normal, t);
          if (dot(inward, sub(centroid, xa)) < 0) inward = {-inward[0], -inward[1], -inward[2]};
          const V3 dir = kind[0] == 'S' ? inward : kind[0] == 'Q' ? V3{-normal[0], -normal[1], -normal[2]} : t;
          const double R = L * (va + vb) / 2, s = L * (va + 2 * vb) / (3 * (va + vb));
          const V3 x{xa[0] + s * t[0], xa[1] + s * t[1], xa[2] + s * t[2]};
          V3 F{0, 0, 0}, M{0, 0, 0};
          if (kind[0] == 'B') {
            M = {R * dir[0], R * dir[1], R * dir[2]};
          } else {
            F = {R * dir[0], R * dir[1], R * dir[2]};
            M = cross(x, F);
          }
          const Resultant r = resultant(m, a);
          for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(r.F[c], F[c], 1e-10);
            EXPECT_NEAR(r.M[c], M[c], 1e-10);
          }
        }
  }
}

// A wall strip of width b = 2 in the XZ plane, nz cells high over 0 <= z <= 3, under liquid whose
// surface lies at z = zs: the corner forces add up to g zs^2 b / 2 acting at zs / 3 above the base, in the
// sense a positive pressure P acts; the surface on a node row, inside an element row and above the wall.
// With the base clamped, the reactions balance the force and its moment about the base.
TEST(ShellLoads, LiquidPressureGivesTheHydrostaticResultantAtAThirdOfTheDepth) {
  const double b = 2, h = 3, g = 9.81;
  const int nx = 2, nz = 6;
  for (bool triangles : {false, true})
    for (double zs : {3.0, 2.0, 1.8, 4.0}) {
      SCOPED_TRACE("surface at z = " + std::to_string(zs) + (triangles ? ", triangles" : ""));
      Mesh w;
      for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) w.xyz.push_back({b * i / nx, 0, h * j / nz});
      w.cells = shellfix::grid_cells(nx, nz, triangles);
      // The surface point above the wall's middle, the depth growing downwards.
      char liquid[128];
      std::snprintf(liquid, sizeof liquid, "C=1 5 %.15g N=1 5 -7 G=%g", zs, g);
      auto base_clamped = [&](int n) { return std::string(w.xyz[n - 1][2] == 0 ? "1 1 1 1 1 1" : "0 0 0 0 0 0"); };
      kcore::Model m;
      kcore::Assembly a;
      kt::load(data_file(w, base_clamped, liquid, 0, 0.2, 0.3), m, a);
      const double d = std::min(zs, h), top = zs - d;  // wet height; the pressure at the wall's top
      const double R = g * b * (d * d / 2 + top * d), zR = (d * d * d / 6 + top * d * d / 2) / (d * d / 2 + top * d);
      // the sense of a positive pressure: the element's axis 3, here +Y or -Y by the corner order
      const double sense = cross(sub(w.xyz[1], w.xyz[0]), sub(w.xyz[nx + 1], w.xyz[0]))[1] > 0 ? 1 : -1;
      const Resultant r = resultant(m, a);
      EXPECT_NEAR(r.F[0], 0, 1e-9 * R);
      EXPECT_NEAR(r.F[2], 0, 1e-9 * R);
      EXPECT_NEAR(r.F[1], sense * R, 1e-6 * R);
      // moment about the X axis of a force along Y at height zR: -zR Fy
      EXPECT_NEAR(r.M[0], -zR * sense * R, 1e-6 * R * h);
      // The clamped base carries it.
      const auto x = kt::dense_solve(a);
      const std::vector<kcore::Balance> bal = kcore::static_balance(m, a, x);
      double Fy = 0, Mx = 0;
      for (const auto& s : bal[0].supports) {
        const V3 xs = m.node[s.node].xyz;
        Fy += s.f[1];
        Mx += s.f[3] + xs[1] * s.f[2] - xs[2] * s.f[1];
      }
      EXPECT_NEAR(bal[0].load[1], sense * R, 1e-6 * R);
      EXPECT_NEAR(Fy, -sense * R, 1e-6 * R);
      EXPECT_NEAR(Mx, zR * sense * R, 1e-6 * R * h);
    }
}

// Strips of 16 cells along X (length 4, width 1, thickness 0.04, nu = 0: beam bending with D = E t^3 / 12)
// loaded on their end edge x = 4 (edge 2 of the last cells), in each plate formulation and as triangles:
// - B = 5 on a simply supported strip: end rotations m L / (3 D) at the loaded end, -m L / (6 D) at the other;
// - Q = 0.2 on a cantilever: tip deflection q L^3 / (3 D) against the axis 3 (here +Z);
// - S = -300 (pulling outwards) on a strip held at x = 0: end displacement s L / (E t).
TEST(ShellLoads, EndLoadedStripsDeflectAsTheBeamFormulasSay) {
  const double L = 4, t = 0.04, E = 3e7, D = E * t * t * t / 12;
  const int n = 16;
  struct Case {
    const char* load;
    bool cantilever;
    int dof;  // measured freedom at x = L (and at x = 0 for the moment)
    double at_end, at_start;
  };
  const Case cases[] = {
      {"B=0 0 5 5 0 0 0 0", false, 4, 5 * L / (3 * D), -5 * L / (6 * D)},
      {"Q=0 0 0.2 0.2 0 0 0 0", true, 2, -0.2 * L * L * L / (3 * D), 0},
      {"S=0 0 -300 -300 0 0 0 0", false, 0, 300 * L / (E * t), 0},
  };
  struct Variant {
    const char* name;
    bool triangles;
    int formulation;
  };
  const Variant variants[] = {{"quadrilateral", false, 0}, {"hybrid", false, 1}, {"triangle", true, 0}};
  for (const Variant& v : variants)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(v.name) + " " + c.load);
      Mesh s;
      for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= n; ++i) s.xyz.push_back({L * i / n, double(j), 0});
      s.cells = shellfix::grid_cells(n, 1, v.triangles);
      // Y, RX and RZ held everywhere (a strip in cylindrical bending); the supports as the case says.
      auto restraint = [&](int k) {
        const double x = s.xyz[k - 1][0];
        std::string r = "0 1 0 1 0 1";
        if (x == 0)
          r = c.cantilever ? "1 1 1 1 1 1" : "1 1 1 1 0 1";
        else if (x == L && !c.cantilever)
          r = "0 1 1 1 0 1";
        return r;
      };
      // only the cell with the edge x = L from corner 2 to corner 3 carries the load (of the last two
      // triangles, the first); the others get load line 0
      std::string text = data_file(s, restraint, c.load, v.formulation, 0.0, t);
      const size_t cells = s.cells.size(), loaded = v.triangles ? cells - 1 : cells;
      for (size_t k = 1; k <= cells; ++k) {
        if (k == loaded) continue;
        const std::string line = "\n" + std::to_string(k) + " M=1 ";
        size_t p = text.find(line);
        p = text.find("L=1 ACT", p);
        text.replace(p, 3, "L=0");
      }
      kcore::Model m;
      kcore::Assembly a;
      kt::load(text, m, a);
      const auto x = kt::dense_solve(a);
      const auto u = kcore::node_displacements(m, a, x[0], 0);
      for (int row = 0; row <= 1; ++row) {
        EXPECT_NEAR(u[row * (n + 1) + n + 1][c.dof], c.at_end, 0.01 * std::fabs(c.at_end));
        if (c.at_start != 0) {
          EXPECT_NEAR(u[row * (n + 1) + 1][c.dof], c.at_start, 0.01 * std::fabs(c.at_start));
        }
      }
      const std::vector<kcore::Balance> bal = kcore::static_balance(m, a, x);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(bal[0].load[k] + bal[0].reaction[k], 0, 1e-9 * (1 + std::fabs(bal[0].load[k])));
    }
}

// Input the loads cannot mean stops with a coded message naming the line; the fourth edge's values of a
// load line that triangles use are reported; a load line with edge or liquid values is no longer warned
// about as not applied.
TEST(ShellLoads, BadLiquidInputStopsAndTriangleFourthEdgeIsReported) {
  const Mesh tri{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 3}}};
  auto held = [](int) { return std::string("1 1 1 1 1 1"); };
  const struct {
    const char* load;
    const char* code;
  } bad[] = {
      {"C=0 0 1 N=0 0 0 G=-10", "CORE-18"},  // negative unit weight
      {"C=0 0 1 N=0 0 1 G=10", "CORE-18"},   // no depth direction
      {"C=0 0 1 N=0 0 0 G=10", ""},          // sound
  };
  for (const auto& c : bad) EXPECT_EQ(kt::refusal_code(data_file(tri, held, c.load)), c.code) << c.load;
  kcore::Model m;
  kcore::Assembly a;
  kt::load(data_file(tri, held, "S=1 1 0 0 0 0 2 2 G=10 C=0 0 1 N=0 0 0"), m, a);
  ASSERT_EQ(m.warnings.size(), 1u);
  EXPECT_NE(m.warnings[0].find("SHELL load line 1 gives edge loads on a fourth edge"), std::string::npos);
}

}  // namespace
