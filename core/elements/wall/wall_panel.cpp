// wall/wall_panel: a flat four-node panel: membrane with incompatible modes, Mindlin plate with
// side-sampled transverse shear, and a drilling rotation tied to the in-plane rotation.
//
// In the cell's local axes (x along e1, y along e2, z along e3):
//   membrane  u, v bilinear plus the modes (1 - xi^2), (1 - eta^2) in each direction, their
//             derivatives taken with the centre Jacobian and scaled by det J0 / det J so that a
//             constant strain is passed exactly; the four modes are condensed out. 2 x 2 Gauss.
//   plate     w, thx, thy bilinear; curvatures k11 = d(thy)/dx, k22 = -d(thx)/dy,
//             k12 = d(thy)/dy - d(thx)/dx; transverse shears gxz = w,x + thy, gyz = w,y - thx taken
//             from their covariant components at the side midpoints (no shear locking). 2 x 2 Gauss,
//             shear factor 5/6.
//   drilling rz penalised against the in-plane rotation (v,x - u,y) / 2 at the 2 x 2 points with the
//             weight G t / 100: a rigid rotation costs nothing and every rz is held.
#include "wall_panel.h"

#include <cmath>

namespace kcore {
namespace {

constexpr double g2 = 0.5773502691896258;
const double kXi[4] = {-1, 1, 1, -1}, kEta[4] = {-1, -1, 1, 1};

struct Shape {
  double N[4], Nx[4], Ny[4], Nxi[4], Neta[4];
  double J[2][2], det;
};

bool shape(const double x[4], const double y[4], double xi, double eta, Shape& s) {
  for (int i = 0; i < 4; ++i) {
    s.N[i] = 0.25 * (1 + kXi[i] * xi) * (1 + kEta[i] * eta);
    s.Nxi[i] = 0.25 * kXi[i] * (1 + kEta[i] * eta);
    s.Neta[i] = 0.25 * kEta[i] * (1 + kXi[i] * xi);
  }
  s.J[0][0] = s.J[0][1] = s.J[1][0] = s.J[1][1] = 0;
  for (int i = 0; i < 4; ++i) {
    s.J[0][0] += s.Nxi[i] * x[i];
    s.J[0][1] += s.Nxi[i] * y[i];
    s.J[1][0] += s.Neta[i] * x[i];
    s.J[1][1] += s.Neta[i] * y[i];
  }
  s.det = s.J[0][0] * s.J[1][1] - s.J[0][1] * s.J[1][0];
  if (!(s.det > 0)) return false;
  for (int i = 0; i < 4; ++i) {
    s.Nx[i] = (s.J[1][1] * s.Nxi[i] - s.J[0][1] * s.Neta[i]) / s.det;
    s.Ny[i] = (-s.J[1][0] * s.Nxi[i] + s.J[0][0] * s.Neta[i]) / s.det;
  }
  return true;
}

// Solves the small symmetric system A X = B in place (A n x n, B n x m), Gauss elimination.
bool solve(double* A, int n, double* B, int m) {
  for (int k = 0; k < n; ++k) {
    const double p = A[k * n + k];
    if (!(std::fabs(p) > 0)) return false;
    for (int i = k + 1; i < n; ++i) {
      const double f = A[i * n + k] / p;
      for (int j = k; j < n; ++j) A[i * n + j] -= f * A[k * n + j];
      for (int j = 0; j < m; ++j) B[i * m + j] -= f * B[k * m + j];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    for (int j = 0; j < m; ++j) {
      double s = B[k * m + j];
      for (int i = k + 1; i < n; ++i) s -= A[k * n + i] * B[i * m + j];
      B[k * m + j] = s / A[k * n + k];
    }
  }
  return true;
}

}  // namespace

bool panel_stiffness(const std::array<std::array<double, 3>, 3>& e, const std::array<std::array<double, 3>, 4>& X,
                     const PanelSection& s, double K[24][24]) {
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    const double d[3] = {X[size_t(i)][0] - X[0][0], X[size_t(i)][1] - X[0][1], X[size_t(i)][2] - X[0][2]};
    x[i] = d[0] * e[0][0] + d[1] * e[0][1] + d[2] * e[0][2];
    y[i] = d[0] * e[1][0] + d[1] * e[1][1] + d[2] * e[1][2];
  }
  const double E = s.E, nu = s.nu, t = s.t, G = E / (2 * (1 + nu));
  const double c = E * t / (1 - nu * nu);
  const double Dm[3][3] = {{c, c * nu, 0}, {c * nu, c, 0}, {0, 0, c * (1 - nu) / 2}};
  const double Db[3][3] = {{Dm[0][0] * t * t / 12, Dm[0][1] * t * t / 12, 0},
                           {Dm[1][0] * t * t / 12, Dm[1][1] * t * t / 12, 0},
                           {0, 0, Dm[2][2] * t * t / 12}};
  const double ks = 5.0 / 6.0 * G * t, kd = G * t / 100;

  // Local stiffness over (u, v, w, thx, thy, thz) per node.
  double KL[24][24] = {};
  Shape s0;
  if (!shape(x, y, 0, 0, s0)) return false;

  // Membrane with the incompatible modes: columns 0..7 (u1 v1 .. u4 v4), 8..11 (modes).
  double Kmm[12][12] = {};
  // Covariant shear at the side midpoints A (0,-1), B (1,0), C (0,1), D (-1,0): rows over
  // (w, thx, thy) x 4 corners.
  double gA[12] = {}, gB[12] = {}, gC[12] = {}, gD[12] = {};
  {
    const double pts[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    double* rows[4] = {gA, gB, gC, gD};
    for (int p = 0; p < 4; ++p) {
      Shape sp;
      shape(x, y, pts[p][0], pts[p][1], sp);  // a side midpoint: the Jacobian may vanish only if the cell does
      const bool along_xi = p == 0 || p == 2;
      const double* dN = along_xi ? sp.Nxi : sp.Neta;
      const double xd = along_xi ? sp.J[0][0] : sp.J[1][0], yd = along_xi ? sp.J[0][1] : sp.J[1][1];
      // g = w,r + x,r * thy - y,r * thx  (beta_x = thy, beta_y = -thx)
      for (int i = 0; i < 4; ++i) {
        rows[p][3 * i + 0] = dN[i];
        rows[p][3 * i + 1] = -yd * sp.N[i];
        rows[p][3 * i + 2] = xd * sp.N[i];
      }
    }
  }
  double Kp[12][12] = {};
  for (int g = 0; g < 4; ++g) {
    const double xi = g2 * kXi[g], eta = g2 * kEta[g];
    Shape sg;
    if (!shape(x, y, xi, eta, sg)) return false;
    const double w = sg.det;
    // Membrane rows.
    double Bm[3][12] = {};
    for (int i = 0; i < 4; ++i) {
      Bm[0][2 * i] = sg.Nx[i];
      Bm[1][2 * i + 1] = sg.Ny[i];
      Bm[2][2 * i] = sg.Ny[i];
      Bm[2][2 * i + 1] = sg.Nx[i];
    }
    // Modes P1 = 1 - xi^2, P2 = 1 - eta^2 with the centre Jacobian.
    const double r = s0.det / sg.det;
    const double dP[2][2] = {{-2 * xi, 0}, {0, -2 * eta}};  // [mode][d/dxi, d/deta]
    for (int q = 0; q < 2; ++q) {
      const double px = r * (s0.J[1][1] * dP[q][0] - s0.J[0][1] * dP[q][1]) / s0.det;
      const double py = r * (-s0.J[1][0] * dP[q][0] + s0.J[0][0] * dP[q][1]) / s0.det;
      Bm[0][8 + 2 * q] = px;      // u mode
      Bm[2][8 + 2 * q] = py;
      Bm[1][9 + 2 * q] = py;      // v mode
      Bm[2][9 + 2 * q] = px;
    }
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) {
        double v = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) v += Bm[i][a] * Dm[i][j] * Bm[j][b];
        Kmm[a][b] += v * w;
      }
    // Plate: curvatures and shears over (w, thx, thy) x 4.
    double Bb[3][12] = {};
    for (int i = 0; i < 4; ++i) {
      Bb[0][3 * i + 2] = sg.Nx[i];
      Bb[1][3 * i + 1] = -sg.Ny[i];
      Bb[2][3 * i + 2] = sg.Ny[i];
      Bb[2][3 * i + 1] = -sg.Nx[i];
    }
    double gc[2][12];  // covariant (xi, eta) shears interpolated from the sides
    for (int j = 0; j < 12; ++j) {
      gc[0][j] = 0.5 * (1 - eta) * gA[j] + 0.5 * (1 + eta) * gC[j];
      gc[1][j] = 0.5 * (1 + xi) * gB[j] + 0.5 * (1 - xi) * gD[j];
    }
    // Cartesian: [gxz; gyz] = J^-1 [g_xi; g_eta].
    double Bs[2][12];
    for (int j = 0; j < 12; ++j) {
      Bs[0][j] = (sg.J[1][1] * gc[0][j] - sg.J[0][1] * gc[1][j]) / sg.det;
      Bs[1][j] = (-sg.J[1][0] * gc[0][j] + sg.J[0][0] * gc[1][j]) / sg.det;
    }
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) {
        double v = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) v += Bb[i][a] * Db[i][j] * Bb[j][b];
        v += ks * (Bs[0][a] * Bs[0][b] + Bs[1][a] * Bs[1][b]);
        Kp[a][b] += v * w;
      }
    // Drilling: d = rz - (v,x - u,y) / 2 over (u, v, rz) x 4 -> local indices.
    double Bd[24] = {};
    for (int i = 0; i < 4; ++i) {
      Bd[6 * i + 0] = 0.5 * sg.Ny[i];
      Bd[6 * i + 1] = -0.5 * sg.Nx[i];
      Bd[6 * i + 5] = sg.N[i];
    }
    for (int a = 0; a < 24; ++a)
      for (int b = 0; b < 24; ++b) KL[a][b] += kd * Bd[a] * Bd[b] * w;
  }
  // Condense the modes: Kcc - Kci Kii^-1 Kic.
  {
    double Kii[16], Kic[4 * 8];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) Kii[i * 4 + j] = Kmm[8 + i][8 + j];
      for (int j = 0; j < 8; ++j) Kic[i * 8 + j] = Kmm[8 + i][j];
    }
    if (!solve(Kii, 4, Kic, 8)) return false;
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) {
        double v = Kmm[a][b];
        for (int i = 0; i < 4; ++i) v -= Kmm[a][8 + i] * Kic[i * 8 + b];
        KL[6 * (a / 2) + a % 2][6 * (b / 2) + b % 2] += v;
      }
  }
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b) KL[6 * (a / 3) + 2 + a % 3][6 * (b / 3) + 2 + b % 3] += Kp[a][b];

  // To global: u_local = R u_global per node and per rotation triple (rows of R = e1, e2, e3).
  double T[24][24] = {};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) T[3 * n + i][3 * n + j] = e[size_t(i)][size_t(j)];
  double KT[24][24];
  for (int a = 0; a < 24; ++a)
    for (int b = 0; b < 24; ++b) {
      double v = 0;
      for (int k = 3 * (b / 3); k < 3 * (b / 3) + 3; ++k) v += KL[a][k] * T[k][b];
      KT[a][b] = v;
    }
  for (int a = 0; a < 24; ++a)
    for (int b = 0; b < 24; ++b) {
      double v = 0;
      for (int k = 3 * (a / 3); k < 3 * (a / 3) + 3; ++k) v += T[k][a] * KT[k][b];
      K[a][b] = v;
    }
  return true;
}

}  // namespace kcore
