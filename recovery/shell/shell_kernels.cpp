// recovery/shell/shell_kernels: stress matrices of the four-node shell element
//
// Membrane: bilinear in-plane displacements, a drilling rotation per corner and two quadratic modes in
// each direction, corrected to zero mean strain; the modes are eliminated with the element's
// coefficients Tm. Plate, first formulation: bilinear rotations with side-wise assumed shear
// strains on quadrilaterals, a discrete shear triangle otherwise; both sampled at integration points
// and extrapolated to the corners. Plate, second formulation: five-node hybrid element with seven
// moment and five shear parameters, evaluated at the corners, centre freedoms eliminated with Tp.
#include "shell/shell_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/services.h"
#include "kinematics/shell_kinematics.h"

namespace kavel::recovery {

namespace {
namespace sk = kavel::shellkin;
constexpr double GA = sk::kGauss2;  // 1/sqrt(3), the 2 x 2 Gauss abscissa
const double* const GXI = sk::kGxi;
const double* const GETA = sk::kGeta;
const double* const CXI = sk::kCxi;
const double* const CETA = sk::kCeta;

[[noreturn]] void bad_jacobian() {
  coded_stop(2, "SHELL-54", "Determinant of element Jacobian matrix <= 0", "单元的Jacobian矩阵行列式 <= 0");
}
[[noreturn]] void bad_area() { coded_stop(2, "SHELL-57", "Area of triangle element <= 0", "三角形单元的面积 <= 0"); }
[[noreturn]] void bad_data() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file \"T14\"", "应力(内力)-位移文件 T14 错误");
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
      at(G, 5, r, 3 * i) = e3[0] * pw;                   // translations
      at(G, 5, r, 3 * i + 1) = e3[1] * pw;
      at(G, 5, r, 12 + 3 * i + 2) = e3[2] * pw;
    }
}

// First formulation, quadrilateral: 5 x 12 rows at the four 2 x 2 points.
// Column j of a 5-row point matrix from the plate's strain rows: the moments M11, M22, M12 from the
// curvature rows K (Db isotropic in the plane: Db11, Db12 and Db33) and the shears Q31, Q32 from the
// shear-strain rows G (Ds, 2 x 2 column by column).
template <int m>
void moment_shear_column(const ShellData& d, const double (&K)[3][m], const double (&G)[2][m], int j, double* col) {
  const double Db11 = d.Db[0], Db12 = d.Db[3], Db33 = d.Db[8];
  col[0] = Db11 * K[0][j] + Db12 * K[1][j];
  col[1] = Db12 * K[0][j] + Db11 * K[1][j];
  col[2] = Db33 * K[2][j];
  col[3] = d.Ds[0] * G[0][j] + d.Ds[2] * G[1][j];
  col[4] = d.Ds[1] * G[0][j] + d.Ds[3] * G[1][j];
}

void quad_plate_points(ShellData& d, double P[4][60]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  // shear rigidity turned to the directions of the element's side midlines
  double Ds[4];
  if (sk::quad_shear_matrix(x, y, d.Ds[0], d.Ds[3], Ds) != sk::Fault::None) bad_data();
  std::memcpy(d.Ds, Ds, sizeof Ds);
  for (int g = 0; g < 4; ++g) {
    double Kb[3][12], Gm[2][12], det;
    if (sk::quad_plate_strain(x, y, GXI[g], GETA[g], Kb, Gm, det) != sk::Fault::None) bad_jacobian();
    double* Pg = P[g];
    std::fill(Pg, Pg + 60, 0.0);
    for (int j = 0; j < 12; ++j) moment_shear_column(d, Kb, Gm, j, Pg + 5 * j);
  }
}

// First formulation, triangle: 5 x 12 rows at the midpoints of the sides 2-3, 3-1 and 1-2.
void triangle_plate_points(const ShellData& d, double P[4][60]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  const double Db11 = d.Db[0], Db12 = d.Db[3];
  sk::TrianglePlate tp;
  if (sk::triangle_plate_setup(x, y, d.t, Db11 > 0 ? Db12 / Db11 : 0.0, tp) != sk::Fault::None) bad_area();
  if (!(Db11 > 0)) bad_data();
  for (int g = 0; g < 4; ++g) std::fill(P[g], P[g] + 60, 0.0);
  for (int g = 0; g < 3; ++g) {
    double Bb[3][9], Bs[2][9];
    sk::triangle_plate_point(tp, g, Bb, Bs);
    for (int j = 0; j < 9; ++j) moment_shear_column(d, Bb, Bs, j, P[g] + 5 * j);
  }
}

// Second formulation: 5 x 12 rows at each corner, centre freedoms eliminated with Tp.
void hybrid_plate_corners(const ShellData& d, double P[4][60]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  const double Db11 = d.Db[0], Db12 = d.Db[3], Db33 = d.Db[8];
  const double Dh[3][3] = {{Db11, Db12, 0}, {Db12, Db11, 0}, {0, 0, Db33}};
  static thread_local sk::HybridPlate hp;
  switch (sk::hybrid_plate_setup(x, y, Dh, d.Ds[0], d.Ds[3], hp)) {
    case sk::Fault::None: break;
    case sk::Fault::Jacobian: bad_jacobian();
    default: bad_data();
  }
  for (int k = 0; k < 4; ++k) {
    double M[3][7], S[2][5], C[5][15] = {};
    sk::hybrid_moment_field(hp, CXI[k], CETA[k], M);
    sk::hybrid_shear_field(hp, CXI[k], CETA[k], S);
    for (int j = 0; j < 15; ++j) {
      double beta[7] = {}, gam[5] = {};
      for (int p = 0; p < 7; ++p)
        for (int q = 0; q < 7; ++q) beta[p] += hp.Hm[q * 7 + p] * hp.Gm[q][j];
      for (int p = 0; p < 5; ++p)
        for (int q = 0; q < 5; ++q) gam[p] += hp.Hs[q * 5 + p] * hp.Gs[q][j];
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

bool invert_small(double* A, int n) { return sk::invert_small(A, n); }

void shell_membrane_point_matrix(const ShellData& d, int g, double K[48]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = d.x(i), y[i] = d.y(i);
  double B[16][3], det;
  if (sk::membrane_strain(x, y, GXI[g], GETA[g], B, det) != sk::Fault::None) bad_jacobian();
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
