// Solid element tests: shape functions, element stiffness properties (symmetry, rigid-body modes, the
// count of zero-energy modes), patch tests on distorted meshes, bending against beam theory, and the
// equivalent loads against their resultants.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <map>
#include <random>

#include "solid/solid_element.h"
#include "solid/tests/solid_mesh.h"

using namespace ksolid;
using soltest::Cell;
using soltest::Lattice;

namespace {

struct Config {
  const char* name;
  int kind;
  bool quadratic, centre, rotations;
};
const Config kConfigs[] = {{"hex8", kHexahedron, false, false, false},  {"hex20", kHexahedron, true, false, false},
                           {"hex21", kHexahedron, true, true, false},   {"wedge6", kWedge, false, false, false},
                           {"wedge15", kWedge, true, false, false},     {"tet4", kTetrahedron, false, false, false},
                           {"tet10", kTetrahedron, true, false, false}, {"hex8r", kHexahedron, false, false, true}};

Elastic steel() {
  Elastic m;
  m.E = 2.0e5;
  m.nu = 0.3;
  m.alpha = 1.2e-5;
  return m;
}

std::vector<Vec3> coords(const Lattice& L, const Cell& c, double distortion, bool mirror = false) {
  std::vector<Vec3> X;
  for (int id : c.lattice) {
    Vec3 x = L.x(id, distortion);
    if (mirror) x[2] = -x[2];
    X.push_back(x);
  }
  return X;
}

Shape shape_of(const Cell& c) {
  std::vector<bool> present(position_count(c.kind), false);
  for (int p : c.pos) present[p] = true;
  return Shape(c.kind, present);
}

Eigen::MatrixXd dense(const SolidMatrices& M) {
  return Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(M.K.data(), M.ndof,
                                                                                                  M.ndof);
}

}  // namespace

// Kronecker property at the present nodes, partition of unity, derivatives against differences.
TEST(SolidShape, InterpolatesNodesAndSumsToOne) {
  std::mt19937 rng(7);
  for (int kind : {kHexahedron, kWedge, kTetrahedron}) {
    const int np = position_count(kind), nc = corner_count(kind);
    for (int pattern = 0; pattern < 6; ++pattern) {
      std::vector<bool> present(np, false);
      for (int p = nc; p < np; ++p) present[p] = pattern == 0 ? false : pattern == 1 ? true : (rng() % 2 == 0);
      const Shape s(kind, present);
      const int n = s.count();
      double N[kMaxNodes], dN[kMaxNodes][3];
      for (int k = 0; k < n; ++k) {
        s.eval(node_natural(kind, s.nodes()[k]), N, dN);
        for (int j = 0; j < n; ++j) EXPECT_NEAR(N[j], j == k ? 1.0 : 0.0, 1e-13) << kind << " " << k << " " << j;
      }
      const std::array<double, 3> x = kind == kHexahedron
                                          ? std::array<double, 3>{0.31, -0.52, 0.17}
                                          : std::array<double, 3>{0.21, 0.33, kind == kWedge ? -0.4 : 0.27};
      s.eval(x, N, dN);
      double sum = 0, dsum[3] = {0, 0, 0};
      for (int k = 0; k < n; ++k) {
        sum += N[k];
        for (int d = 0; d < 3; ++d) dsum[d] += dN[k][d];
      }
      EXPECT_NEAR(sum, 1.0, 1e-13);
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(dsum[d], 0.0, 1e-12);
      const double h = 1e-6;
      for (int d = 0; d < 3; ++d) {
        auto xp = x, xm = x;
        xp[d] += h;
        xm[d] -= h;
        double Np[kMaxNodes], Nm[kMaxNodes];
        s.eval(xp, Np, nullptr);
        s.eval(xm, Nm, nullptr);
        for (int k = 0; k < n; ++k) EXPECT_NEAR((Np[k] - Nm[k]) / (2 * h), dN[k][d], 1e-7);
      }
    }
  }
}

// Every element kind on distorted geometry (and mirrored, the other orientation): symmetric, rigid-body
// motions cost nothing, and exactly six zero-energy modes.
TEST(SolidElement, SymmetricWithSixRigidBodyModes) {
  Lattice L{2};
  for (const Config& cf : kConfigs)
    for (bool mirror : {false, true}) {
      const auto cells = soltest::make_cells(L, cf.kind, cf.quadratic, cf.centre);
      const Cell& c = cells[0];
      const std::vector<Vec3> X = coords(L, c, 0.12, mirror);
      const Shape s = shape_of(c);
      SolidElement e(s, X, steel(), natural_order(s), cf.rotations);
      ASSERT_EQ(e.geometry(), Geometry::Ok) << cf.name;
      const Eigen::MatrixXd K = dense(e.matrices());
      EXPECT_LT((K - K.transpose()).norm(), 1e-14 * K.norm()) << cf.name;
      // Rigid motions: translations and small rotations (the node rotations follow the rotation).
      const int st = cf.rotations ? 6 : 3;
      for (int r = 0; r < 6; ++r) {
        Eigen::VectorXd u = Eigen::VectorXd::Zero(K.rows());
        for (int k = 0; k < s.count(); ++k) {
          if (r < 3) {
            u[k * st + r] = 1;
          } else {
            Vec3 w{0, 0, 0};
            w[r - 3] = 1;
            const Vec3& x = X[k];
            u[k * st + 0] = w[1] * x[2] - w[2] * x[1];
            u[k * st + 1] = w[2] * x[0] - w[0] * x[2];
            u[k * st + 2] = w[0] * x[1] - w[1] * x[0];
            if (cf.rotations) u[k * st + 3 + (r - 3)] = 1;
          }
        }
        EXPECT_LT((K * u).norm(), 1e-10 * K.norm() * u.norm()) << cf.name << " mode " << r;
      }
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(K);
      const Eigen::VectorXd ev = es.eigenvalues();
      int zero = 0;
      for (int k = 0; k < ev.size(); ++k) {
        EXPECT_GT(ev[k], -1e-9 * ev.maxCoeff()) << cf.name;
        if (ev[k] < 1e-9 * ev.maxCoeff()) ++zero;
      }
      EXPECT_EQ(zero, 6) << cf.name << (mirror ? " mirrored" : "");
    }
}

// An inverted or flattened element is refused.
TEST(SolidElement, RefusesDegenerateAndTangledGeometry) {
  const Shape s(kHexahedron, {});
  std::vector<Vec3> X = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  auto flat = X;
  for (int k = 4; k < 8; ++k) flat[k][2] = 0;
  EXPECT_NE(SolidElement(s, flat, steel(), 2, false).geometry(), Geometry::Ok);
  auto tangled = X;
  std::swap(tangled[2], tangled[3]);  // a bow-tie face
  tangled[6] = {0.2, 0.2, 1};
  EXPECT_NE(SolidElement(s, tangled, steel(), 2, true).geometry(), Geometry::Ok);
}

namespace {

// Patch of a 2 x 2 x 2 block of cells: the boundary nodes follow a linear displacement field (and its
// rotation), the interior nodes are solved for; returns the largest error of the interior displacements
// and of the stresses at every output point, relative to the exact values.
void patch(const Config& cf, double distortion, double& err_u, double& err_s) {
  Lattice L{2};
  const auto cells = soltest::make_cells(L, cf.kind, cf.quadratic, cf.centre);
  const Elastic mat = steel();
  const int st = cf.rotations ? 6 : 3;
  // Linear field u = a + G x.
  const double G[3][3] = {{1e-3, 2e-4, -3e-4}, {5e-4, -7e-4, 1e-4}, {-2e-4, 3e-4, 4e-4}};
  const double om[3] = {0.5 * (G[2][1] - G[1][2]), 0.5 * (G[0][2] - G[2][0]), 0.5 * (G[1][0] - G[0][1])};
  auto exact = [&](const Vec3& x, int d) {
    if (d >= 3) return om[d - 3];
    return 1e-3 * (d + 1) + G[d][0] * x[0] + G[d][1] * x[1] + G[d][2] * x[2];
  };
  double D[6][6];
  elastic_matrix(mat, D);
  const double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[1][2] + G[2][1], G[0][2] + G[2][0]};
  double sig[6];
  for (int r = 0; r < 6; ++r) {
    sig[r] = 0;
    for (int c = 0; c < 6; ++c) sig[r] += D[r][c] * eps[c];
  }
  // Global numbering of the used lattice points.
  std::map<int, int> idx;
  for (const Cell& c : cells)
    for (int id : c.lattice) idx.emplace(id, 0);
  int n = 0;
  for (auto& kv : idx) kv.second = n++;
  const int N = n * st;
  Eigen::MatrixXd K = Eigen::MatrixXd::Zero(N, N);
  std::vector<SolidElement> elems;
  for (const Cell& c : cells) {
    const Shape s = shape_of(c);
    elems.emplace_back(s, coords(L, c, distortion), mat, natural_order(s), cf.rotations);
    const SolidMatrices& M = elems.back().matrices();
    for (int a = 0; a < M.ndof; ++a)
      for (int b = 0; b < M.ndof; ++b)
        K(idx[c.lattice[a / st]] * st + a % st, idx[c.lattice[b / st]] * st + b % st) += M.K[a * M.ndof + b];
  }
  Eigen::VectorXd u = Eigen::VectorXd::Zero(N), uex(N);
  std::vector<int> fixed(N, 0);
  for (auto& kv : idx)
    for (int d = 0; d < st; ++d) {
      uex[kv.second * st + d] = exact(L.x(kv.first, distortion), d);
      if (L.boundary(kv.first)) {
        fixed[kv.second * st + d] = 1;
        u[kv.second * st + d] = uex[kv.second * st + d];
      }
    }
  std::vector<int> freeq;
  for (int i = 0; i < N; ++i)
    if (!fixed[i]) freeq.push_back(i);
  Eigen::MatrixXd Kff(freeq.size(), freeq.size());
  Eigen::VectorXd rhs(freeq.size());
  for (size_t i = 0; i < freeq.size(); ++i) {
    double r = 0;
    for (int j = 0; j < N; ++j)
      if (fixed[j]) r -= K(freeq[i], j) * u[j];
    rhs[i] = r;
    for (size_t j = 0; j < freeq.size(); ++j) Kff(i, j) = K(freeq[i], freeq[j]);
  }
  const Eigen::VectorXd uf = Kff.ldlt().solve(rhs);
  for (size_t i = 0; i < freeq.size(); ++i) u[freeq[i]] = uf[i];
  err_u = (u - uex).cwiseAbs().maxCoeff() / uex.cwiseAbs().maxCoeff();
  err_s = 0;
  const double smax = std::max(std::fabs(sig[0]), std::max(std::fabs(sig[1]), std::fabs(sig[2])));
  for (size_t e = 0; e < cells.size(); ++e) {
    const SolidMatrices& M = elems[e].matrices();
    std::vector<double> q(M.ndof);
    for (int a = 0; a < M.ndof; ++a) q[a] = u[idx[cells[e].lattice[a / st]] * st + a % st];
    for (int r = 0; r < M.nrows; ++r) {
      double s = 0;
      for (int a = 0; a < M.ndof; ++a) s += M.S[static_cast<size_t>(a) * M.nrows + r] * q[a];
      err_s = std::max(err_s, std::fabs(s - sig[r % 6]) / smax);
    }
  }
}

}  // namespace

// Patch test: a uniform strain state through a distorted mesh is reproduced exactly, displacements
// and stresses at every output point, by every kind (the 8-node solid with rotations through its
// corrected incompatible modes).
TEST(SolidElement, PatchTestOnDistortedMesh) {
  for (const Config& cf : kConfigs) {
    double eu = 0, es = 0;
    patch(cf, 0.1, eu, es);
    EXPECT_LT(eu, 1e-9) << cf.name;
    EXPECT_LT(es, 1e-8) << cf.name;
  }
}

namespace {

// Cantilever along X, length Lx, section b x h (Y, Z), clamped at x = 0, tip load P along Z (shared
// equally by the tip nodes); returns the mean tip deflection along Z.
double cantilever(const Config& cf, int nx, int nz, double P) {
  const double Lx = 10, b = 1, h = 1;
  const int ny = 1;
  const Elastic mat = [] {
    Elastic m;
    m.E = 1000;
    m.nu = 0;
    return m;
  }();
  const int st = cf.rotations ? 6 : 3;
  // Nodes on a lattice of (2nx+1) x (2ny+1) x (2nz+1) points (mid points for quadratic elements).
  const int sx = 2 * nx + 1, sy = 2 * ny + 1;
  auto id = [&](int i, int j, int k) { return (k * sy + j) * sx + i; };
  auto xyz = [&](int i, int j, int k) { return Vec3{Lx * i / (2.0 * nx), b * j / (2.0 * ny), h * k / (2.0 * nz)}; };
  std::map<int, int> idx;
  std::vector<std::pair<Shape, std::vector<int>>> els;
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i) {
      std::vector<bool> present(21, false);
      for (int p = 8; p < 20; ++p) present[p] = cf.quadratic;
      Shape s(kHexahedron, present);
      std::vector<int> ids;
      for (int p : s.nodes()) {
        const auto xi = node_natural(kHexahedron, p);
        ids.push_back(
            id(2 * i + 1 + static_cast<int>(xi[0]), 1 + static_cast<int>(xi[1]), 2 * k + 1 + static_cast<int>(xi[2])));
      }
      for (int q : ids) idx.emplace(q, 0);
      els.emplace_back(s, ids);
    }
  int n = 0;
  for (auto& kv : idx) kv.second = n++;
  const int N = n * st;
  Eigen::MatrixXd K = Eigen::MatrixXd::Zero(N, N);
  for (auto& [s, ids] : els) {
    std::vector<Vec3> X;
    for (int q : ids) X.push_back(xyz(q % sx, (q / sx) % sy, q / (sx * sy)));
    SolidElement e(s, X, mat, natural_order(s), cf.rotations);
    const SolidMatrices& M = e.matrices();
    for (int a = 0; a < M.ndof; ++a)
      for (int c = 0; c < M.ndof; ++c)
        K(idx[ids[a / st]] * st + a % st, idx[ids[c / st]] * st + c % st) += M.K[a * M.ndof + c];
  }
  Eigen::VectorXd f = Eigen::VectorXd::Zero(N);
  std::vector<int> tip;
  for (auto& kv : idx)
    if (kv.first % sx == sx - 1) tip.push_back(kv.second);
  for (int t : tip) f[t * st + 2] += P / tip.size();
  std::vector<int> keep;
  for (auto& kv : idx)
    for (int d = 0; d < st; ++d)
      if (kv.first % sx != 0) keep.push_back(kv.second * st + d);
  Eigen::MatrixXd Kff(keep.size(), keep.size());
  Eigen::VectorXd ff(keep.size());
  for (size_t i = 0; i < keep.size(); ++i) {
    ff[i] = f[keep[i]];
    for (size_t j = 0; j < keep.size(); ++j) Kff(i, j) = K(keep[i], keep[j]);
  }
  const Eigen::VectorXd u = Kff.ldlt().solve(ff);
  std::map<int, double> full;
  for (size_t i = 0; i < keep.size(); ++i) full[keep[i]] = u[i];
  double w = 0;
  for (int t : tip) w += full[t * st + 2];
  return w / tip.size();
}

}  // namespace

// A cantilever of one element layer through the height against beam theory with shear deformation
// (nu = 0): the 8-node solid with rotations and the 20-node solid do not lock; the trilinear solid does.
TEST(SolidElement, CantileverAgainstBeamTheory) {
  const double P = 1, E = 1000, G = 500, L = 10, I = 1.0 / 12, A = 1;
  const double beam = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6 * G * A);
  const double r8r = cantilever(kConfigs[7], 10, 2, P) / beam;
  const double r20 = cantilever(kConfigs[1], 10, 2, P) / beam;
  const double r8 = cantilever(kConfigs[0], 10, 2, P) / beam;
  EXPECT_NEAR(r8r, 1.0, 0.03);
  EXPECT_NEAR(r20, 1.0, 0.03);
  EXPECT_LT(r8, 0.8);
  std::printf("cantilever tip / beam theory: hex8r %.4f  hex20 %.4f  hex8 %.4f\n", r8r, r20, r8);
}

// Equivalent loads against their resultants on a distorted element of every kind: a body force gives
// b V; one uniform pressure on every face gives no resultant and no moment (a closed surface); a
// hydrostatic pressure on the side faces of a unit block gives g H^2 / 2 per unit width; a uniform
// temperature change is free expansion: K u_free = f and no stress.
TEST(SolidElement, LoadsMatchTheirResultants) {
  for (const Config& cf : kConfigs) {
    Lattice L{1};
    const auto cells = soltest::make_cells(L, cf.kind, cf.quadratic, cf.centre);
    const Cell& c = cells[0];
    const Shape s = shape_of(c);
    std::vector<Vec3> X = coords(L, c, 0.0);
    // An affine distortion keeps the volume known: x' = F x.
    const double F[3][3] = {{1.2, 0.3, 0.1}, {-0.2, 0.9, 0.25}, {0.15, -0.1, 1.1}};
    for (Vec3& x : X) {
      const Vec3 y = x;
      for (int d = 0; d < 3; ++d) x[d] = F[d][0] * y[0] + F[d][1] * y[1] + F[d][2] * y[2];
    }
    const double detF = Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(&F[0][0]).determinant();
    const double V0 = cf.kind == kHexahedron ? 1.0 : cf.kind == kWedge ? 0.5 : 1.0 / 6;
    SolidElement e(s, X, steel(), natural_order(s), cf.rotations);
    ASSERT_EQ(e.geometry(), Geometry::Ok);
    EXPECT_NEAR(e.volume(), V0 * detF, 1e-12) << cf.name;
    const int st = cf.rotations ? 6 : 3, n = s.count();
    auto resultant = [&](const std::vector<double>& f, Vec3& R, Vec3& M) {
      R = {0, 0, 0};
      M = {0, 0, 0};
      for (int k = 0; k < n; ++k) {
        const Vec3& x = X[k];
        const double* g = &f[k * st];
        for (int d = 0; d < 3; ++d) R[d] += g[d];
        M[0] += x[1] * g[2] - x[2] * g[1];
        M[1] += x[2] * g[0] - x[0] * g[2];
        M[2] += x[0] * g[1] - x[1] * g[0];
      }
    };
    std::vector<double> f, s0;
    Vec3 R, M;
    ElementLoad body;
    body.body = {1.0, -2.0, 3.0};
    e.load(body, f, s0);
    resultant(f, R, M);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(R[d], body.body[d] * V0 * detF, 1e-12) << cf.name;
    ElementLoad closed;
    closed.pressure.assign(face_count(cf.kind), {7.0, 7.0, 7.0, 7.0});
    e.load(closed, f, s0);
    resultant(f, R, M);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(R[d], 0.0, 1e-12) << cf.name;
      EXPECT_NEAR(M[d], 0.0, 1e-12) << cf.name;
    }
    // Free expansion.
    ElementLoad heat;
    heat.dT.assign(n, 25.0);
    e.load(heat, f, s0);
    const SolidMatrices& Mx = e.matrices();
    std::vector<double> u(Mx.ndof, 0.0);
    const double a = steel().alpha * 25.0;
    for (int k = 0; k < n; ++k)
      for (int d = 0; d < 3; ++d) u[k * st + d] = a * X[k][d];
    double fmax = 0;
    for (double v : f) fmax = std::max(fmax, std::fabs(v));
    ASSERT_GT(fmax, 0.0);
    for (int i = 0; i < Mx.ndof; ++i) {
      double ku = 0;
      for (int j = 0; j < Mx.ndof; ++j) ku += Mx.K[i * Mx.ndof + j] * u[j];
      EXPECT_NEAR(ku, f[i], 1e-9 * fmax) << cf.name;
    }
    for (int r = 0; r < Mx.nrows; ++r) {
      double sg = s0[r];
      for (int j = 0; j < Mx.ndof; ++j) sg += Mx.S[static_cast<size_t>(j) * Mx.nrows + r] * u[j];
      EXPECT_NEAR(sg, 0.0, 1e-9 * steel().E * a) << cf.name;
    }
  }
  // Hydrostatic pressure on the unit cube's face x = 0 (face 0 of the hexahedron), liquid surface at
  // z = 1, depth downwards: resultant g/2 along +X, acting at depth 2/3.
  Lattice L{1};
  const Cell c = soltest::make_cells(L, kHexahedron, true)[0];
  const Shape s = shape_of(c);
  const std::vector<Vec3> X = coords(L, c, 0.0);
  SolidElement e(s, X, steel(), 3, false);
  ElementLoad w;
  w.hydrostatic.assign(6, false);
  w.hydrostatic[0] = true;
  w.g = 9.81;
  w.C = {0, 0, 1};
  w.Nin = {0, 0, 0};
  std::vector<double> f, s0;
  e.load(w, f, s0);
  double Rx = 0, My = 0;
  for (int k = 0; k < s.count(); ++k) {
    Rx += f[3 * k];
    My += X[k][2] * f[3 * k];
  }
  EXPECT_NEAR(Rx, 9.81 / 2, 1e-12);
  EXPECT_NEAR(My / Rx, 1.0 / 3, 1e-12);
}

// A liquid on every face of an element whose surface crosses it, level at z = h: the pressures into
// the solid add up to the buoyancy g V (V the volume below the surface) upwards (Archimedes), whether
// the surface cuts quadrilateral or triangular faces. The surface line's kink in the pressure is what
// the face rule alone misses (about 1 % here).
TEST(SolidElement, LiquidCrossingTheFacesGivesTheBuoyancy) {
  const double g = 9.81, h = 0.37;
  for (const Config& cf : kConfigs) {
    Lattice L{1};
    const Cell c = soltest::make_cells(L, cf.kind, cf.quadratic, cf.centre)[0];
    const Shape s = shape_of(c);
    const std::vector<Vec3> X = coords(L, c, 0.0);
    SolidElement e(s, X, steel(), natural_order(s), cf.rotations);
    ASSERT_EQ(e.geometry(), Geometry::Ok);
    // The first cells: the unit cube, its half below the diagonal plane y = x (a wedge) and the
    // tetrahedron 0 <= z <= y <= x <= 1.
    const double V = cf.kind == kHexahedron ? h : cf.kind == kWedge ? h / 2 : (1 - std::pow(1 - h, 3)) / 6;
    ElementLoad w;
    w.hydrostatic.assign(face_count(cf.kind), true);
    w.g = g;
    w.C = {0.5, 0.5, h};
    w.Nin = {0.5, 0.5, h - 1};
    std::vector<double> f, s0;
    e.load(w, f, s0);
    const int st = cf.rotations ? 6 : 3;
    Vec3 R{0, 0, 0};
    for (int k = 0; k < s.count(); ++k)
      for (int d = 0; d < 3; ++d) R[d] += f[k * st + d];
    EXPECT_NEAR(R[0], 0, 1e-9) << cf.name;
    EXPECT_NEAR(R[1], 0, 1e-9) << cf.name;
    EXPECT_NEAR(R[2], g * V, 1e-6 * g * V) << cf.name;
  }
}
