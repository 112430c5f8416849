// recovery/shell/shell_kernels: stress matrices of the four-node shell element
//
// Membrane: bilinear in-plane displacements, a drilling rotation per corner and two quadratic modes in
// each direction, corrected to zero mean strain; the modes are eliminated with the element's
// coefficients Tm. Plate, first formulation: bilinear rotations with side-wise assumed shear
// strains on quadrilaterals, a discrete shear triangle otherwise; both sampled at integration points
// and extrapolated to the corners. Plate, second formulation: five-node hybrid element with seven
// moment and five shear parameters, evaluated at the corners, centre freedoms eliminated with Tp.
#include "shell_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../framework/services.h"

namespace kavel::recovery {

namespace {
constexpr double GA = 0.577350269189;  // 1/sqrt(3), the 2 x 2 Gauss abscissa
const double GXI[4] = {-GA, GA, GA, -GA}, GETA[4] = {-GA, -GA, GA, GA};
const double CXI[4] = {-1, 1, 1, -1}, CETA[4] = {-1, -1, 1, 1};
constexpr double GC = 0.774596669241483;  // sqrt(0.6), the 3 x 3 Gauss abscissa
constexpr double W3[3] = {0.3086419753086414, 0.4938271604938262, 0.7901234567901217};

[[noreturn]] void bad_jacobian() {
  coded_stop(2, "SHELL-54", "Determinant of element Jacobian matrix <= 0", "单元的Jacobian矩阵行列式 <= 0");
}
[[noreturn]] void bad_area() { coded_stop(2, "SHELL-57", "Area of triangle element <= 0", "三角形单元的面积 <= 0"); }
[[noreturn]] void bad_data() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file \"T14\"", "应力(内力)-位移文件 T14 错误");
}

// Bilinear corner functions, their local derivatives and the Jacobian determinant at (xi, eta).
struct Shape {
  double N[4], Nx[4], Ny[4], det, J11, J12, J21, J22;
  double dxi[4], deta[4];
};
Shape bilinear(const ShellData& d, double xi, double eta) {
  Shape s{};
  for (int i = 0; i < 4; ++i) {
    s.N[i] = (1 + CXI[i] * xi) * (1 + CETA[i] * eta) / 4;
    s.dxi[i] = CXI[i] * (1 + CETA[i] * eta) / 4;
    s.deta[i] = CETA[i] * (1 + CXI[i] * xi) / 4;
    s.J11 += s.dxi[i] * d.x(i);
    s.J12 += s.dxi[i] * d.y(i);
    s.J21 += s.deta[i] * d.x(i);
    s.J22 += s.deta[i] * d.y(i);
  }
  s.det = s.J11 * s.J22 - s.J12 * s.J21;
  if (!(s.det > 0)) bad_jacobian();
  for (int i = 0; i < 4; ++i) {
    s.Nx[i] = (s.J22 * s.dxi[i] - s.J12 * s.deta[i]) / s.det;
    s.Ny[i] = (-s.J21 * s.dxi[i] + s.J11 * s.deta[i]) / s.det;
  }
  return s;
}

// Extrapolation from the 2 x 2 points to corner j: e P_j + f P_opposite - (P_others) / 2.
void extrapolate(const double* P[4], double* out, int n) {
  const double s = 1.0 / GA, e = (s + 2) / 2, f = (2 - s) / 2;
  for (int j = 0; j < 4; ++j) {
    const int o = (j + 2) % 4, a = (j + 1) % 4, b = (j + 3) % 4;
    for (int k = 0; k < n; ++k) out[j * n + k] = e * P[j][k] + f * P[o][k] - 0.5 * (P[a][k] + P[b][k]);
  }
}

double& at(double* M, int ld, int r, int c) { return M[c * ld + r]; }

// Plate rows P (5 x 12 local, column by column) of one corner or point to 5 x 24 global rows G.
void plate_to_global(const double* P, const double* R, double* G) {
  std::fill(G, G + 120, 0.0);
  const double* e1 = R;
  const double* e2 = R + 4;
  const double* e3 = R + 8;
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 5; ++r) {
      const double px = P[(3 * i) * 5 + r], py = P[(3 * i + 1) * 5 + r], pw = P[(3 * i + 2) * 5 + r];
      at(G, 5, r, 12 + 3 * i) = e1[0] * px + e2[0] * py;  // rotation about X
      at(G, 5, r, 12 + 3 * i + 1) = e1[1] * px + e2[1] * py;
      at(G, 5, r, 3 * i + 2) = e1[2] * px + e2[2] * py;  // rotation about Z
      at(G, 5, r, 3 * i) = e3[0] * pw;                    // translations
      at(G, 5, r, 3 * i + 1) = e3[1] * pw;
      at(G, 5, r, 12 + 3 * i + 2) = e3[2] * pw;
    }
}

// First formulation, quadrilateral: 5 x 12 rows at the four 2 x 2 points.
void quad_plate_points(ShellData& d, double P[4][60]) {
  const double ax = (d.x(1) + d.x(2)) / 2, ay = (d.y(1) + d.y(2)) / 2;
  const double bx = (d.x(2) + d.x(3)) / 2, by = (d.y(2) + d.y(3)) / 2;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (!(la > 0) || !(lb > 0)) bad_data();
  // shear rigidity turned to the directions of the element's side midlines
  const double T[2][2] = {{by / lb, -bx / lb}, {-ay / la, ax / la}};
  const double D[2] = {d.Ds[0], d.Ds[3]};
  double Ds[2][2];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) Ds[r][c] = T[r][0] * D[0] * T[c][0] + T[r][1] * D[1] * T[c][1];
  d.Ds[0] = Ds[0][0], d.Ds[1] = Ds[1][0], d.Ds[2] = Ds[0][1], d.Ds[3] = Ds[1][1];
  const double Db11 = d.Db[0], Db12 = d.Db[3], Db33 = d.Db[8];
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  for (int g = 0; g < 4; ++g) {
    const double xi = GXI[g], eta = GETA[g];
    Shape s = bilinear(d, xi, eta);
    const double Lh = std::hypot(x[0] + x[1] - x[2] - x[3] + xi * (x[0] - x[1] + x[2] - x[3]),
                                 y[0] + y[1] - y[2] - y[3] + xi * (y[0] - y[1] + y[2] - y[3]));
    const double Lv = std::hypot(x[0] - x[1] - x[2] + x[3] + eta * (x[0] - x[1] + x[2] - x[3]),
                                 y[0] - y[1] - y[2] + y[3] + eta * (y[0] - y[1] + y[2] - y[3]));
    const double h = Lh * 0.125 / s.det, v = Lv * 0.125 / s.det;
    double Gm[2][12] = {};
    const double hp = h * (1 + eta) / 4, hm = h * (1 - eta) / 4, vp = v * (1 + xi) / 4, vm = v * (1 - xi) / 4;
    // row 1: sides 1-2 and 4-3; row 2: sides 1-4 and 2-3
    const double r1x[4] = {hp * (y[1] - y[0]), hp * (y[1] - y[0]), hm * (y[2] - y[3]), hm * (y[2] - y[3])};
    const double r1y[4] = {hp * (x[0] - x[1]), hp * (x[0] - x[1]), hm * (x[3] - x[2]), hm * (x[3] - x[2])};
    const double r1w[4] = {2 * hp, -2 * hp, -2 * hm, 2 * hm};
    const double r2x[4] = {vp * (y[3] - y[0]), vm * (y[2] - y[1]), vm * (y[2] - y[1]), vp * (y[3] - y[0])};
    const double r2y[4] = {vp * (x[0] - x[3]), vm * (x[1] - x[2]), vm * (x[1] - x[2]), vp * (x[0] - x[3])};
    const double r2w[4] = {2 * vp, 2 * vm, -2 * vm, -2 * vp};
    for (int i = 0; i < 4; ++i) {
      Gm[0][3 * i] = r1x[i], Gm[0][3 * i + 1] = r1y[i], Gm[0][3 * i + 2] = r1w[i];
      Gm[1][3 * i] = r2x[i], Gm[1][3 * i + 1] = r2y[i], Gm[1][3 * i + 2] = r2w[i];
    }
    double* Pg = P[g];
    std::fill(Pg, Pg + 60, 0.0);
    for (int i = 0; i < 4; ++i) {
      // curvatures: k11 = d(thy)/dx, k22 = -d(thx)/dy, k12 = d(thy)/dy - d(thx)/dx
      const double kx[3] = {0, -s.Ny[i], -s.Nx[i]}, ky[3] = {s.Nx[i], 0, s.Ny[i]};
      const double* kc[2] = {kx, ky};
      for (int c = 0; c < 2; ++c) {
        const double* k = kc[c];
        double* col = Pg + 5 * (3 * i + c);
        col[0] = Db11 * k[0] + Db12 * k[1];
        col[1] = Db12 * k[0] + Db11 * k[1];
        col[2] = Db33 * k[2];
      }
    }
    for (int j = 0; j < 12; ++j) {
      Pg[5 * j + 3] = d.Ds[0] * Gm[0][j] + d.Ds[2] * Gm[1][j];
      Pg[5 * j + 4] = d.Ds[1] * Gm[0][j] + d.Ds[3] * Gm[1][j];
    }
  }
}

// First formulation, triangle: 5 x 12 rows at the midpoints of the sides 2-3, 3-1 and 1-2.
void triangle_plate_points(const ShellData& d, double P[4][60]) {
  const double x1 = d.x(0), x2 = d.x(1), x3 = d.x(2), y1 = d.y(0), y2 = d.y(1), y3 = d.y(2);
  const double A = 0.5 * (x3 * y1 + x1 * y2 + x2 * y3 - x3 * y2 - x2 * y1 - x1 * y3);
  if (!(A > 1e-10)) bad_area();
  const double b[3] = {y2 - y3, y3 - y1, y1 - y2}, c[3] = {x3 - x2, x1 - x3, x2 - x1};
  const double l2[3] = {b[0] * b[0] + c[0] * c[0], b[1] * b[1] + c[1] * c[1], b[2] * b[2] + c[2] * c[2]};
  const double Db11 = d.Db[0], Db12 = d.Db[3], Db33 = d.Db[8];
  if (!(Db11 > 0)) bad_data();
  const double nu = Db12 / Db11;
  double phi[3];
  for (int k = 0; k < 3; ++k) {
    const double r = d.t * d.t / l2[k];
    const double den = 2 * r + 5 * (1 - nu) / 6;
    phi[k] = den != 0 ? r / den : 0.0;
  }
  double B0[3][9] = {}, E[3][9] = {};
  for (int i = 0; i < 3; ++i) {
    B0[1][3 * i] = -c[i] / (2 * A), B0[2][3 * i] = -b[i] / (2 * A);
    B0[0][3 * i + 1] = b[i] / (2 * A), B0[2][3 * i + 1] = c[i] / (2 * A);
  }
  auto side = [&](int row, int corner, double p, double q, double r) {
    E[row][3 * corner] = p, E[row][3 * corner + 1] = q, E[row][3 * corner + 2] = r;
  };
  side(0, 1, b[0], c[0], -2), side(0, 2, b[0], c[0], 2);
  side(1, 0, b[1], c[1], 2), side(1, 2, b[1], c[1], -2);
  side(2, 0, b[2], c[2], -2), side(2, 1, b[2], c[2], 2);
  const double W[3][3] = {{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
  const double s = 1.5 / A;
  for (int g = 0; g < 4; ++g) std::fill(P[g], P[g] + 60, 0.0);
  for (int g = 0; g < 3; ++g) {
    const double p1 = W[g][0], p2 = W[g][1], p3 = W[g][2];
    const double b1 = b[0], b2 = b[1], b3 = b[2], c1 = c[0], c2 = c[1], c3 = c[2];
    double H[3][3], S[2][3];
    H[0][0] = -c1 * (b2 * p2 + b3 * p1) * s / l2[0];
    H[1][0] = b1 * (c2 * p2 + c3 * p1) * s / l2[0];
    H[2][0] = -((c1 * c2 - b1 * b2) * p2 + (c3 * c1 - b3 * b1) * p1) * s / l2[0];
    H[0][1] = -c2 * (b3 * p3 + b1 * p2) * s / l2[1];
    H[1][1] = b2 * (c3 * p3 + c1 * p2) * s / l2[1];
    H[2][1] = -((c2 * c3 - b2 * b3) * p3 + (c1 * c2 - b1 * b2) * p2) * s / l2[1];
    H[0][2] = -c3 * (b1 * p1 + b2 * p3) * s / l2[2];
    H[1][2] = b3 * (c1 * p1 + c2 * p3) * s / l2[2];
    H[2][2] = -((c3 * c1 - b3 * b1) * p1 + (c2 * c3 - b2 * b3) * p3) * s / l2[2];
    S[0][0] = (b3 * p1 - b2 * p2) * s / 3, S[1][0] = (c3 * p1 - c2 * p2) * s / 3;
    S[0][1] = (b1 * p2 - b3 * p3) * s / 3, S[1][1] = (c1 * p2 - c3 * p3) * s / 3;
    S[0][2] = (b2 * p3 - b1 * p1) * s / 3, S[1][2] = (c2 * p3 - c1 * p1) * s / 3;
    for (int j = 0; j < 9; ++j) {
      double Bb[3], Bs[2];
      for (int r = 0; r < 3; ++r) {
        Bb[r] = B0[r][j];
        for (int k = 0; k < 3; ++k) Bb[r] += H[r][k] * (1 - 2 * phi[k]) * E[k][j];
      }
      for (int r = 0; r < 2; ++r) {
        Bs[r] = 0;
        for (int k = 0; k < 3; ++k) Bs[r] += S[r][k] * phi[k] * E[k][j];
      }
      double* col = P[g] + 5 * j;
      col[0] = Db11 * Bb[0] + Db12 * Bb[1];
      col[1] = Db12 * Bb[0] + Db11 * Bb[1];
      col[2] = Db33 * Bb[2];
      col[3] = d.Ds[0] * Bs[0] + d.Ds[2] * Bs[1];
      col[4] = d.Ds[1] * Bs[0] + d.Ds[3] * Bs[1];
    }
  }
}

// Second formulation: 5 x 12 rows at each corner, centre freedoms eliminated with Tp.
void hybrid_plate_corners(const ShellData& d, double P[4][60]) {
  const double a1 = (-d.x(0) + d.x(1) + d.x(2) - d.x(3)) / 4, a2 = (-d.x(0) - d.x(1) + d.x(2) + d.x(3)) / 4;
  const double b1 = (-d.y(0) + d.y(1) + d.y(2) - d.y(3)) / 4, b2 = (-d.y(0) - d.y(1) + d.y(2) + d.y(3)) / 4;
  const double Db11 = d.Db[0], Db12 = d.Db[3], Db33 = d.Db[8], Ds11 = d.Ds[0], Ds22 = d.Ds[3];
  const double Dh[3][3] = {{Db11, Db12, 0}, {Db12, Db11, 0}, {0, 0, Db33}};
  auto pm = [&](double xi, double eta, double M[3][7]) {
    const double m[3][7] = {{1, a1 * a1 * xi, a1 * a1 * eta, 0, a2 * a2 * xi, a2 * a2 * eta, 0},
                            {0, b1 * b1 * xi, b1 * b1 * eta, 1, b2 * b2 * xi, b2 * b2 * eta, 0},
                            {0, a1 * b1 * xi, a1 * b1 * eta, 0, a2 * b2 * xi, a2 * b2 * eta, 1}};
    std::memcpy(M, m, sizeof m);
  };
  auto ps = [&](double xi, double eta, double M[2][5]) {
    const double m[2][5] = {{1, b2 * xi, b2 * eta + b1 * xi, 0, b1 * eta}, {0, a2 * xi, a2 * eta + a1 * xi, 1, a1 * eta}};
    std::memcpy(M, m, sizeof m);
  };
  // five-node functions: corners less a quarter of the centre bubble
  auto shape5 = [&](double xi, double eta, double N[5], double Nx[5], double Ny[5], double& det) {
    Shape s = bilinear(d, xi, eta);
    det = s.det;
    const double n5 = (1 - xi * xi) * (1 - eta * eta);
    const double n5xi = -2 * xi * (1 - eta * eta), n5eta = -2 * eta * (1 - xi * xi);
    const double n5x = (s.J22 * n5xi - s.J12 * n5eta) / det, n5y = (-s.J21 * n5xi + s.J11 * n5eta) / det;
    for (int i = 0; i < 4; ++i) N[i] = s.N[i] - n5 / 4, Nx[i] = s.Nx[i] - n5x / 4, Ny[i] = s.Ny[i] - n5y / 4;
    N[4] = n5, Nx[4] = n5x, Ny[4] = n5y;
  };
  double Hm[49] = {}, Gm[7][15] = {}, Hs[25] = {}, Gs[5][15] = {};
  for (int g = 0; g < 4; ++g) {
    double N[5], Nx[5], Ny[5], det, M[3][7], Bb[3][15] = {};
    shape5(GXI[g], GETA[g], N, Nx, Ny, det);
    pm(GXI[g], GETA[g], M);
    for (int i = 0; i < 5; ++i) {
      Bb[1][3 * i] = -Ny[i], Bb[2][3 * i] = -Nx[i];
      Bb[0][3 * i + 1] = Nx[i], Bb[2][3 * i + 1] = Ny[i];
    }
    for (int p = 0; p < 7; ++p) {
      for (int q = 0; q < 7; ++q) {
        double v = 0;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) v += M[r][p] * Dh[r][c] * M[c][q];
        Hm[q * 7 + p] += det * v;
      }
      for (int j = 0; j < 15; ++j) {
        double v = 0;
        for (int r = 0; r < 3; ++r) v += M[r][p] * Bb[r][j];
        Gm[p][j] += det * v;
      }
    }
  }
  const double C3[3] = {-GC, 0, GC};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      const double xi = C3[ix], eta = C3[iy];
      const double w = (ix == 1 && iy == 1) ? W3[2] : (ix == 1 || iy == 1) ? W3[1] : W3[0];
      double N[5], Nx[5], Ny[5], det, M[2][5], Bs[2][15] = {};
      shape5(xi, eta, N, Nx, Ny, det);
      ps(xi, eta, M);
      for (int i = 0; i < 5; ++i) {
        Bs[0][3 * i] = -N[i], Bs[1][3 * i + 1] = N[i];
        Bs[0][3 * i + 2] = Ny[i], Bs[1][3 * i + 2] = Nx[i];
      }
      const double D[2] = {Ds11, Ds22};
      for (int p = 0; p < 5; ++p) {
        for (int q = 0; q < 5; ++q) Hs[q * 5 + p] += w * det * (M[0][p] * D[0] * M[0][q] + M[1][p] * D[1] * M[1][q]);
        for (int j = 0; j < 15; ++j) Gs[p][j] += w * det * (M[0][p] * Bs[0][j] + M[1][p] * Bs[1][j]);
      }
    }
  if (!invert_small(Hm, 7) || !invert_small(Hs, 5)) bad_data();
  for (int k = 0; k < 4; ++k) {
    double M[3][7], S[2][5], C[5][15] = {};
    pm(CXI[k], CETA[k], M);
    ps(CXI[k], CETA[k], S);
    for (int j = 0; j < 15; ++j) {
      double beta[7] = {}, gam[5] = {};
      for (int p = 0; p < 7; ++p)
        for (int q = 0; q < 7; ++q) beta[p] += Hm[q * 7 + p] * Gm[q][j];
      for (int p = 0; p < 5; ++p)
        for (int q = 0; q < 5; ++q) gam[p] += Hs[q * 5 + p] * Gs[q][j];
      for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 7; ++p) C[r][j] += M[r][p] * beta[p];
      for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 5; ++p) C[3 + r][j] += S[r][p] * gam[p];
    }
    for (int j = 0; j < 12; ++j)
      for (int r = 0; r < 5; ++r) {
        double v = C[r][j];
        for (int m = 0; m < 3; ++m) v += C[r][12 + m] * d.Tp[3 * j + m];
        P[k][5 * j + r] = v;
      }
  }
}
}  // namespace

bool invert_small(double* A, int n) {
  double scale = 0;
  for (int k = 0; k < n; ++k) scale = std::max(scale, std::abs(A[k * n + k]));
  for (int k = 0; k < n; ++k) {
    const double p = A[k * n + k];
    if (!(std::abs(p) > 1e-13 * scale)) return false;
    for (int j = 0; j < n; ++j)
      if (j != k) A[j * n + k] = -A[j * n + k] / p;
    for (int i = 0; i < n; ++i)
      if (i != k)
        for (int j = 0; j < n; ++j)
          if (j != k) A[j * n + i] += A[k * n + i] * A[j * n + k];
    for (int i = 0; i < n; ++i)
      if (i != k) A[k * n + i] /= p;
    A[k * n + k] = 1.0 / p;
  }
  return true;
}

void shell_membrane_point_matrix(const ShellData& d, int g, double K[48]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  const double a1 = (-x[0] + x[1] + x[2] - x[3]) / 4, a2 = (-x[0] - x[1] + x[2] + x[3]) / 4,
               a3 = (x[0] - x[1] + x[2] - x[3]) / 4;
  const double b1 = (-y[0] + y[1] + y[2] - y[3]) / 4, b2 = (-y[0] - y[1] + y[2] + y[3]) / 4,
               b3 = (y[0] - y[1] + y[2] - y[3]) / 4;
  const double d1 = (x[3] - x[2]) * (y[3] - y[1]) + (y[3] - y[2]) * (x[1] - x[3]);
  const double d2 = (y[0] - y[3]) * (x[3] - x[1]) + (x[0] - x[3]) * (y[1] - y[3]);
  if (!(std::abs(d1) + std::abs(d2) > 0)) bad_jacobian();
  const double r = 4 / (1.5 * (std::abs(d1) + std::abs(d2)));
  const double g0 = r * (a3 * a2 * b2 - b3 * a2 * a2 - b1 * a1 * a3 + b3 * a1 * a1);
  const double g1 = r * (b3 * a1 * b1 - b1 * b1 * a3 - b2 * b3 * a2 + a3 * b2 * b2);
  const double xi = GXI[g], eta = GETA[g];
  Shape s = bilinear(d, xi, eta);
  const double xp = a1 * xi + a2 * eta + a3 * xi * eta, yp = b1 * xi + b2 * eta + b3 * xi * eta;
  const double f1xi = 2 * xp * (a1 + a3 * eta) - 2 * a1 * a2 * eta, f1eta = 2 * xp * (a2 + a3 * xi) - 2 * a1 * a2 * xi;
  const double f2xi = 2 * yp * (b1 + b3 * eta) - 2 * b1 * b2 * eta, f2eta = 2 * yp * (b2 + b3 * xi) - 2 * b1 * b2 * xi;
  const double f1x = (s.J22 * f1xi - s.J12 * f1eta) / s.det, f1y = (-s.J21 * f1xi + s.J11 * f1eta) / s.det;
  const double f2x = (s.J22 * f2xi - s.J12 * f2eta) / s.det, f2y = (-s.J21 * f2xi + s.J11 * f2eta) / s.det;
  double B[16][3] = {};
  for (int i = 0; i < 4; ++i) {
    B[3 * i][0] = s.Nx[i], B[3 * i][2] = s.Ny[i];
    B[3 * i + 1][1] = s.Ny[i], B[3 * i + 1][2] = s.Nx[i];
  }
  B[12][0] = f1x - 2 * g0, B[12][2] = f1y;
  B[13][1] = f1y, B[13][2] = f1x - 2 * g0;
  B[14][0] = f2x, B[14][2] = f2y - 2 * g1;
  B[15][1] = f2y - 2 * g1, B[15][2] = f2x;
  const double Dm11 = d.Dm[0], Dm12 = d.Dm[3], Dm33 = d.Dm[8];
  for (int j = 0; j < 16; ++j) {
    K[3 * j] = Dm11 * B[j][0] + Dm12 * B[j][1];
    K[3 * j + 1] = Dm12 * B[j][0] + Dm11 * B[j][1];
    K[3 * j + 2] = Dm33 * B[j][2];
  }
}

void shell_corner_matrices(int kind, int flag, bool triangle, ShellData& d, double Cm[288], double q0[12],
                           double Cp[480]) {
  const double* e1 = d.R;
  const double* e2 = d.R + 4;
  const double* e3 = d.R + 8;
  if (kind != 2) {
    const double* s0[4] = {d.s0, d.s0 + 3, d.s0 + 6, d.s0 + 9};
    double q[12];
    extrapolate(s0, q, 3);
    std::memcpy(q0, q, sizeof q);
    double G[4][72];
    for (int g = 0; g < 4; ++g) {
      double K[48], L[36];
      shell_membrane_point_matrix(d, g, K);
      for (int j = 0; j < 12; ++j)
        for (int r = 0; r < 3; ++r) {
          double v = K[3 * j + r];
          for (int k = 0; k < 4; ++k) v += K[3 * (12 + k) + r] * d.Tm[4 * j + k];
          L[3 * j + r] = v;
        }
      double* Gg = G[g];
      std::fill(Gg, Gg + 72, 0.0);
      for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 3; ++r) {
          const double u = L[3 * (3 * i) + r], v = L[3 * (3 * i + 1) + r], th = L[3 * (3 * i + 2) + r];
          at(Gg, 3, r, 3 * i) = e1[0] * u + e2[0] * v;
          at(Gg, 3, r, 3 * i + 1) = e1[1] * u + e2[1] * v;
          at(Gg, 3, r, 12 + 3 * i + 2) = e1[2] * u + e2[2] * v;
          at(Gg, 3, r, 12 + 3 * i) = e3[0] * th;
          at(Gg, 3, r, 12 + 3 * i + 1) = e3[1] * th;
          at(Gg, 3, r, 3 * i + 2) = e3[2] * th;
        }
    }
    // Cm rows of corner j: the extrapolated 3 x 24 blocks
    const double* Pg[4] = {G[0], G[1], G[2], G[3]};
    double ext[288];
    extrapolate(Pg, ext, 72);
    for (int j = 0; j < 4; ++j)
      for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 3; ++r) at(Cm, 12, 3 * j + r, c) = ext[72 * j + 3 * c + r];
  }
  if (kind == 1) return;
  double P[4][60];
  if (flag != 0)
    hybrid_plate_corners(d, P);
  else if (triangle)
    triangle_plate_points(d, P);
  else
    quad_plate_points(d, P);
  double G[4][120];
  for (int g = 0; g < 4; ++g) plate_to_global(P[g], d.R, G[g]);
  double corner[4][120];
  if (flag != 0) {
    std::memcpy(corner, G, sizeof G);
  } else if (triangle) {
    for (int k = 0; k < 120; ++k) {
      corner[0][k] = G[1][k] + G[2][k] - G[0][k];
      corner[1][k] = G[0][k] + G[2][k] - G[1][k];
      corner[2][k] = G[0][k] + G[1][k] - G[2][k];
      corner[3][k] = 0.0;
    }
  } else {
    const double* Pg[4] = {G[0], G[1], G[2], G[3]};
    extrapolate(Pg, &corner[0][0], 120);
  }
  for (int j = 0; j < 4; ++j)
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r < 5; ++r) at(Cp, 20, 5 * j + r, c) = corner[j][5 * c + r];
}

void rigid_floor_correction(double* M, int rows, const int32_t* ID, int nnode, const double* X, const double* Y,
                            const int32_t nodes[4]) {
  const int n = nodes[2] == nodes[3] ? 3 : 4;
  for (int k = 0; k < n; ++k) {
    const int s = nodes[k];
    if (s < 1 || s > nnode) continue;
    const int m = ID[6 * static_cast<int64_t>(nnode) + s - 1];
    if (m < 1 || m > nnode || rows < 1) continue;
    const double dy = Y[m - 1] - Y[s - 1], dx = X[s - 1] - X[m - 1];
    for (int r = 0; r < rows; ++r)
      M[(3 * k + 2) * rows + r] += dy * M[(3 * k) * rows + r] + dx * M[(3 * k + 1) * rows + r];
  }
}

}  // namespace kavel::recovery
