// recovery/tests/solid_fixture: solid and plane element jobs written from isoparametric formulas
//
// The element files are written here from the elements' own shape functions (8-node and 20-node
// hexahedra, the 16-node element of an 8-node serendipity face times a linear thickness, 4- and 9-node
// quadrilaterals and 3-node triangles in the Y-Z plane): the stress-displacement matrix at a point is
// D·B with B from the shape-function derivatives through the Jacobian. Any isoparametric element
// reproduces a linear displacement field exactly, so a uniform strain gives the same stresses at every
// point of every element, whatever the distortion of the mesh.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <analysislib/element_files.h>
#include <gtest/gtest.h>

#include "recovery/tests/job_fixture.h"

namespace rtest {

// One record of an element file made through its field list (analysislib/element_files.h), the layout the
// programs read: a fixture's records cannot drift from the reader's.
template <class R, class... Ctx>
Rec field_record(const R& r, const Ctx&... ctx) {
  alib::RecordOut out;
  alib::RecordArchive a(out);
  R copy = r;
  copy.fields(a, ctx...);
  EXPECT_TRUE(a.ok()) << "a run's length differs from its count";
  Rec x;
  x.b = out.data();
  return x;
}

using Vec3 = std::array<double, 3>;
using Stress = std::array<double, 6>;  // XX YY ZZ XY YZ XZ

constexpr double SE = 2.0e5, SNU = 0.25;

// Strains (XX YY ZZ, engineering XY YZ XZ) of an isotropic material under the stresses s.
inline Stress strain_of(const Stress& s) {
  const double G = SE / (2 * (1 + SNU));
  return {(s[0] - SNU * (s[1] + s[2])) / SE,
          (s[1] - SNU * (s[0] + s[2])) / SE,
          (s[2] - SNU * (s[0] + s[1])) / SE,
          s[3] / G,
          s[4] / G,
          s[5] / G};
}

// Displacement at x of the uniform strain e (symmetric gradient, no rotation).
inline Vec3 displacement(const Stress& s, const Vec3& x) {
  const Stress e = strain_of(s);
  return {e[0] * x[0] + e[3] / 2 * x[1] + e[5] / 2 * x[2], e[3] / 2 * x[0] + e[1] * x[1] + e[4] / 2 * x[2],
          e[5] / 2 * x[0] + e[4] / 2 * x[1] + e[2] * x[2]};
}

// ---- shape functions in (ξ, η, ζ) ---------------------------------------------------------------------
enum class Hex { H8, H20, H16 };

// Local node positions in natural coordinates.
inline std::vector<Vec3> hex_nodes(Hex kind) {
  std::vector<Vec3> c = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  if (kind == Hex::H8) return c;
  // mid-edges of the bottom and top faces
  for (double z : {-1.0, 1.0})
    for (Vec3 m : std::vector<Vec3>{{0, -1, z}, {1, 0, z}, {0, 1, z}, {-1, 0, z}}) c.push_back(m);
  if (kind == Hex::H20)
    for (Vec3 m : std::vector<Vec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}) c.push_back(m);
  return c;
}

// Values and natural derivatives of the shape functions at p.
inline void hex_shape(Hex kind, const Vec3& p, std::vector<double>& N, std::vector<Vec3>& dN) {
  const auto nodes = hex_nodes(kind);
  N.assign(nodes.size(), 0.0);
  dN.assign(nodes.size(), Vec3{0, 0, 0});
  const double x = p[0], y = p[1], z = p[2];
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const double a = nodes[i][0], b = nodes[i][1], c = nodes[i][2];
    if (kind == Hex::H8) {
      N[i] = (1 + a * x) * (1 + b * y) * (1 + c * z) / 8;
      dN[i] = {a * (1 + b * y) * (1 + c * z) / 8, b * (1 + a * x) * (1 + c * z) / 8, c * (1 + a * x) * (1 + b * y) / 8};
    } else if (kind == Hex::H20) {
      if (a != 0 && b != 0 && c != 0) {
        const double s = a * x + b * y + c * z - 2;
        N[i] = (1 + a * x) * (1 + b * y) * (1 + c * z) * s / 8;
        dN[i] = {a * (1 + b * y) * (1 + c * z) * (s + 1 + a * x) / 8,
                 b * (1 + a * x) * (1 + c * z) * (s + 1 + b * y) / 8,
                 c * (1 + a * x) * (1 + b * y) * (s + 1 + c * z) / 8};
      } else if (a == 0) {
        N[i] = (1 - x * x) * (1 + b * y) * (1 + c * z) / 4;
        dN[i] = {-2 * x * (1 + b * y) * (1 + c * z) / 4, b * (1 - x * x) * (1 + c * z) / 4,
                 c * (1 - x * x) * (1 + b * y) / 4};
      } else if (b == 0) {
        N[i] = (1 - y * y) * (1 + a * x) * (1 + c * z) / 4;
        dN[i] = {a * (1 - y * y) * (1 + c * z) / 4, -2 * y * (1 + a * x) * (1 + c * z) / 4,
                 c * (1 - y * y) * (1 + a * x) / 4};
      } else {
        N[i] = (1 - z * z) * (1 + a * x) * (1 + b * y) / 4;
        dN[i] = {a * (1 - z * z) * (1 + b * y) / 4, b * (1 - z * z) * (1 + a * x) / 4,
                 -2 * z * (1 + a * x) * (1 + b * y) / 4};
      }
    } else {
      // 8-node serendipity face in (ξ, η) times the linear (1 + c ζ) / 2
      double q, qx, qy;
      if (a != 0 && b != 0) {
        q = (1 + a * x) * (1 + b * y) * (a * x + b * y - 1) / 4;
        qx = a * (1 + b * y) * (2 * a * x + b * y) / 4;
        qy = b * (1 + a * x) * (a * x + 2 * b * y) / 4;
      } else if (a == 0) {
        q = (1 - x * x) * (1 + b * y) / 2, qx = -x * (1 + b * y), qy = b * (1 - x * x) / 2;
      } else {
        q = (1 - y * y) * (1 + a * x) / 2, qx = a * (1 - y * y) / 2, qy = -y * (1 + a * x);
      }
      const double l = (1 + c * z) / 2;
      N[i] = q * l;
      dN[i] = {qx * l, qy * l, q * c / 2};
    }
  }
}

// D·B at natural point p of an element with node coordinates X: 6 rows x 3 nn columns, column by column,
// freedoms ux uy uz of node 1, node 2, ...
inline std::vector<double> hex_stress_matrix(Hex kind, const std::vector<Vec3>& X, const Vec3& p) {
  std::vector<double> N;
  std::vector<Vec3> dN;
  hex_shape(kind, p, N, dN);
  double J[3][3] = {};
  for (std::size_t i = 0; i < X.size(); ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) J[r][c] += dN[i][r] * X[i][c];
  const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                     J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                     J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
  double Ji[3][3];
  Ji[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det;
  Ji[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det;
  Ji[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det;
  Ji[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det;
  Ji[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det;
  Ji[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det;
  Ji[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det;
  Ji[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det;
  Ji[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det;
  const std::size_t nn = X.size();
  std::vector<double> B(6 * 3 * nn, 0.0);
  auto b = [&](int r, std::size_t c) -> double& { return B[c * 6 + r]; };
  for (std::size_t i = 0; i < nn; ++i) {
    double d[3];
    for (int r = 0; r < 3; ++r) d[r] = Ji[r][0] * dN[i][0] + Ji[r][1] * dN[i][1] + Ji[r][2] * dN[i][2];
    b(0, 3 * i) = d[0], b(1, 3 * i + 1) = d[1], b(2, 3 * i + 2) = d[2];
    b(3, 3 * i) = d[1], b(3, 3 * i + 1) = d[0];
    b(4, 3 * i + 1) = d[2], b(4, 3 * i + 2) = d[1];
    b(5, 3 * i) = d[2], b(5, 3 * i + 2) = d[0];
  }
  const double lam = SE * SNU / ((1 + SNU) * (1 - 2 * SNU)), mu = SE / (2 * (1 + SNU));
  std::vector<double> S(6 * 3 * nn, 0.0);
  for (std::size_t c = 0; c < 3 * nn; ++c) {
    const double* e = &B[6 * c];
    double* s = &S[6 * c];
    const double tr = e[0] + e[1] + e[2];
    for (int k = 0; k < 3; ++k) s[k] = lam * tr + 2 * mu * e[k];
    for (int k = 3; k < 6; ++k) s[k] = mu * e[k];
  }
  return S;
}

// ---- a block of hexahedra --------------------------------------------------------------------------
// Nodes on a lattice of (q nx + 1)(q ny + 1)(q nz + 1) points, q = 1 for the 8-node kind and 2 otherwise,
// numbered x fastest; positions shifted by `origin` and moved by a smooth distortion. Lattice points
// that no element uses (face and body centres of the quadratic kinds) stay nodes without elements.
struct HexMesh {
  Hex kind = Hex::H8;
  int nx = 1, ny = 1, nz = 1;
  Vec3 origin = {0, 0, 0};
  double distort = 0.08;
  int q() const { return kind == Hex::H8 ? 1 : 2; }
  int lx() const { return q() * nx + 1; }
  int ly() const { return q() * ny + 1; }
  int lz() const { return q() * nz + 1; }
  int nnode() const { return lx() * ly() * lz(); }
  int node(int i, int j, int k) const { return 1 + i + lx() * (j + ly() * k); }
  Vec3 at(int node) const {
    const int n = node - 1, i = n % lx(), j = (n / lx()) % ly(), k = n / (lx() * ly());
    const double h = 1.0 / q();
    const double x = i * h, y = j * h, z = k * h;
    return {origin[0] + x + distort * std::sin(1.3 * y + 0.7 * z),
            origin[1] + y + distort * std::sin(0.9 * x + 1.1 * z),
            origin[2] + z + distort * std::cos(0.8 * x + 1.7 * y)};
  }
  int elements() const { return nx * ny * nz; }
  // Global nodes of element e (0-based), in the local order of hex_nodes.
  std::vector<int> element_nodes(int e) const {
    const int ei = e % nx, ej = (e / nx) % ny, ek = e / (nx * ny);
    std::vector<int> out;
    for (const Vec3& c : hex_nodes(kind)) {
      const int i = q() * ei + static_cast<int>(std::lround((c[0] + 1) / 2 * q()));
      const int j = q() * ej + static_cast<int>(std::lround((c[1] + 1) / 2 * q()));
      const int k = q() * ek + static_cast<int>(std::lround((c[2] + 1) / 2 * q()));
      out.push_back(node(i, j, k));
    }
    return out;
  }
};

// Element records of the point-stress solid programs: record A (n, number, kind, equations, node list of
// `nlist` entries) and record B (centre point first, code 1, then every node; S; element-load stresses).
struct SolidJob {
  int nlist = 21;  // 16 for the 16-node incompatible group
  int flag = 1;    // header record
  int nstat = 1;
  std::vector<int> kind3;                                 // elements (1-based) written with kind 3
  std::function<double(int elem, int row, int lc)> load;  // element-load stresses, 0 without
};

inline std::vector<double> all_dofs(const HexMesh& m, const std::function<Vec3(const Vec3&)>& u) {
  std::vector<double> d(3 * m.nnode());
  for (int n = 1; n <= m.nnode(); ++n) {
    const Vec3 v = u(m.at(n));
    for (int k = 0; k < 3; ++k) d[3 * (n - 1) + k] = v[k];
  }
  return d;
}

inline void write_solid_job(JobDir& job, const HexMesh& m, const SolidJob& sj, const std::string& word, int type,
                            const std::string& data, const std::vector<std::vector<double>>& dis, int work_words = 0) {
  const int nn = m.nnode(), neq = 3 * nn;
  SysSpec s = group_sys(sj.nstat, nn, neq, word.c_str(), m.elements(), type);
  if (work_words > 0) s.cw[6] = work_words;
  job.sys(s);
  job.data(data);
  std::vector<double> xyz(3 * nn);
  for (int n = 1; n <= nn; ++n) {
    const Vec3 p = m.at(n);
    for (int k = 0; k < 3; ++k) xyz[k * nn + n - 1] = p[k];
  }
  job.seq("XYZ", {Rec().i(nn).i(3).i(3 * nn), Rec().ds(xyz)});
  std::vector<Rec> t, k;
  t.push_back(Rec().i(sj.flag));
  const auto local = hex_nodes(m.kind);
  for (int e = 0; e < m.elements(); ++e) {
    const auto nodes = m.element_nodes(e);
    const int nen = static_cast<int>(nodes.size()), n = 3 * nen;
    std::vector<int> eqs, list(sj.nlist, 0);
    std::vector<Vec3> X;
    for (int a = 0; a < nen; ++a) {
      for (int d = 0; d < 3; ++d) eqs.push_back(3 * (nodes[a] - 1) + d + 1);
      list[a] = nodes[a];
      X.push_back(m.at(nodes[a]));
    }
    const bool k3 = std::find(sj.kind3.begin(), sj.kind3.end(), e + 1) != sj.kind3.end();
    t.push_back(Rec().i(n).i(e + 1).i(k3 ? 3 : 1).is(eqs).is(list));
    k.push_back(Rec().i(n).i(0).i(3).is(eqs));
    if (k3) continue;
    const int NP = 1 + nen, NR = 6 * NP;
    std::vector<int> codes = {1};
    for (int a = 1; a <= nen; ++a) codes.push_back(a);
    std::vector<double> S(static_cast<std::size_t>(NR) * n, 0.0), SL(static_cast<std::size_t>(NR) * sj.nstat, 0.0);
    for (int p = 0; p < NP; ++p) {
      const Vec3 xi = p == 0 ? Vec3{0, 0, 0} : local[p - 1];
      const auto Sp = hex_stress_matrix(m.kind, X, xi);
      for (int c = 0; c < n; ++c)
        for (int r = 0; r < 6; ++r) S[static_cast<std::size_t>(c) * NR + 6 * p + r] = Sp[6 * c + r];
    }
    if (sj.load)
      for (int lc = 0; lc < sj.nstat; ++lc)
        for (int r = 0; r < NR; ++r) SL[static_cast<std::size_t>(lc) * NR + r] = sj.load(e + 1, r, lc);
    t.push_back(Rec().i(NP).i(NP).i(1).i(NR).is(codes).ds(S).ds(SL));
  }
  job.seq("T" + std::to_string(type), t);
  job.seq("K" + std::to_string(type), k);
  job.direct("DIS", dis, neq);
}

// ---- plane elements in the Y-Z plane -------------------------------------------------------------------
// Slots 1..9 at (ξ, η): corners (1,1) (-1,1) (-1,-1) (1,-1), mid-sides (0,1) (-1,0) (0,-1) (1,0), centre.
inline const double PXI[9] = {1, -1, -1, 1, 0, -1, 0, 1, 0};
inline const double PETA[9] = {1, 1, -1, -1, 1, 0, -1, 0, 0};

// Lagrange shape functions of the 4-node (slots 1-4) or 9-node quadrilateral at (x, y).
inline void quad_shape(int nen, double x, double y, double* N, double* Nx, double* Ny) {
  auto l1 = [](double a, double t) { return (1 + a * t) / 2; };
  auto q = [](double a, double t) { return a == 0 ? 1 - t * t : t * (t + a) / 2; };
  auto dq = [](double a, double t) { return a == 0 ? -2 * t : (2 * t + a) / 2; };
  for (int i = 0; i < nen; ++i) {
    const double a = PXI[i], b = PETA[i];
    if (nen == 4) {
      N[i] = l1(a, x) * l1(b, y), Nx[i] = a / 2 * l1(b, y), Ny[i] = b / 2 * l1(a, x);
    } else {
      N[i] = q(a, x) * q(b, y), Nx[i] = dq(a, x) * q(b, y), Ny[i] = q(a, x) * dq(b, y);
    }
  }
}

struct PlaneElem {
  int shape = 0;           // 1 triangle
  std::vector<int> slots;  // 9 node numbers (0 none)
  int kind = 1;
};

}  // namespace rtest
