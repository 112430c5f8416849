// shell_kinematics: strain-displacement rows of the four-node shell element (membrane and both plates).
#include "kinematics/shell_kinematics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kavel::shellkin {

// Computes the matrices that turn nodal displacements of flat quadrilaterals and triangles into
// membrane strains, curvatures and transverse shears, and the integrated matrices of a hybrid
// plate. The quadrilateral strain routines take shape derivatives and the Jacobian from bilinear,
// and shape5 adds a centre bubble to them for the hybrid plate. Two elements work in stages:
// triangle_plate_setup fills the TrianglePlate that triangle_plate_point reads, and
// hybrid_plate_setup sets the geometry terms of HybridPlate before it evaluates the moment and
// shear fields. Bad geometry comes back as a Fault, and nothing is kept between calls except
// constant tables.
const double kGxi[4] = {-kGauss2, kGauss2, kGauss2, -kGauss2}, kGeta[4] = {-kGauss2, -kGauss2, kGauss2, kGauss2};
// Corner signs, counterclockwise from (-1, -1). The Gauss points above follow the same order, so
// point g lies next to corner g.
const double kCxi[4] = {-1, 1, 1, -1}, kCeta[4] = {-1, -1, 1, 1};
// Products of the three-point Gauss weights 5/9 and 8/9, for a corner, a mid-side and the centre
// point: 25/81, 40/81 and 64/81. With four corners and four mid-sides they add up to 4, the area
// of the parent square.
const double kW3[3] = {0.3086419753086414, 0.4938271604938262, 0.7901234567901217};

// A 4 x 2 rectangle along the axes gives J11 = 2, J22 = 1 and det = 2, so at the centre Nx of
// corner 1 is -1/8.
bool bilinear(const double x[4], const double y[4], double xi, double eta, Shape& s) {
  s = Shape{};
  for (int i = 0; i < 4; ++i) {
    s.N[i] = (1 + kCxi[i] * xi) * (1 + kCeta[i] * eta) / 4;
    s.dxi[i] = kCxi[i] * (1 + kCeta[i] * eta) / 4;
    s.deta[i] = kCeta[i] * (1 + kCxi[i] * xi) / 4;
    s.J11 += s.dxi[i] * x[i];
    s.J12 += s.dxi[i] * y[i];
    s.J21 += s.deta[i] * x[i];
    s.J22 += s.deta[i] * y[i];
  }
  s.det = s.J11 * s.J22 - s.J12 * s.J21;
  // Refuses clockwise corners, a fold at this point and values that are not numbers. Nx and Ny are
  // still zero then.
  if (!(s.det > 0)) return false;
  for (int i = 0; i < 4; ++i) {
    s.Nx[i] = (s.J22 * s.dxi[i] - s.J12 * s.deta[i]) / s.det;
    s.Ny[i] = (-s.J21 * s.dxi[i] + s.J11 * s.deta[i]) / s.det;
  }
  return true;
}

// B is stored by freedom, then strain (xx, yy, xy). Rows 3i and 3i + 1 are the two displacements
// of corner i, row 3i + 2 stays zero, and rows 12 to 15 belong to the extra modes f1 and f2, each
// applied in x and in y.
Fault membrane_strain(const double x[4], const double y[4], double xi, double eta, double B[16][3], double& det) {
  // Coefficients of x = a0 + a1 xi + a2 eta + a3 xi eta, and likewise for y. In a parallelogram a3
  // and b3 are zero.
  const double a1 = (-x[0] + x[1] + x[2] - x[3]) / 4, a2 = (-x[0] - x[1] + x[2] + x[3]) / 4,
               a3 = (x[0] - x[1] + x[2] - x[3]) / 4;
  const double b1 = (-y[0] + y[1] + y[2] - y[3]) / 4, b2 = (-y[0] - y[1] + y[2] + y[3]) / 4,
               b3 = (y[0] - y[1] + y[2] - y[3]) / 4;
  // twice the areas of the triangles 2-3-4 and 4-1-2
  const double d1 = (x[3] - x[2]) * (y[3] - y[1]) + (y[3] - y[2]) * (x[1] - x[3]);
  const double d2 = (y[0] - y[3]) * (x[3] - x[1]) + (x[0] - x[3]) * (y[1] - y[3]);
  if (!(std::abs(d1) + std::abs(d2) > 0)) return Fault::Jacobian;
  // mode corrections: 2 g0 and 2 g1 are the element means of d(f1)/dx and d(f2)/dy
  const double r = 4 / (1.5 * (std::abs(d1) + std::abs(d2)));
  // Every term holds a3 or b3, so a parallelogram needs no correction. Elsewhere, taking off the
  // means keeps a constant direct stress from doing work on the modes.
  const double g0 = r * (a3 * a2 * b2 - b3 * a2 * a2 - b1 * a1 * a3 + b3 * a1 * a1);
  const double g1 = r * (b3 * a1 * b1 - b1 * b1 * a3 - b2 * b3 * a2 + a3 * b2 * b2);
  Shape s;
  if (!bilinear(x, y, xi, eta, s)) return Fault::Jacobian;
  det = s.det;
  // The modes are f1 = xp^2 - 2 a1 a2 xi eta and f2 = yp^2 - 2 b1 b2 xi eta, with xp and yp
  // measured from the element centre, so they do not depend on the origin. In a 4 x 2 rectangle
  // they are 4 xi^2 and eta^2.
  const double xp = a1 * xi + a2 * eta + a3 * xi * eta, yp = b1 * xi + b2 * eta + b3 * xi * eta;
  const double f1xi = 2 * xp * (a1 + a3 * eta) - 2 * a1 * a2 * eta, f1eta = 2 * xp * (a2 + a3 * xi) - 2 * a1 * a2 * xi;
  const double f2xi = 2 * yp * (b1 + b3 * eta) - 2 * b1 * b2 * eta, f2eta = 2 * yp * (b2 + b3 * xi) - 2 * b1 * b2 * xi;
  const double f1x = (s.J22 * f1xi - s.J12 * f1eta) / s.det, f1y = (-s.J21 * f1xi + s.J11 * f1eta) / s.det;
  const double f2x = (s.J22 * f2xi - s.J12 * f2eta) / s.det, f2y = (-s.J21 * f2xi + s.J11 * f2eta) / s.det;
  std::memset(B, 0, sizeof(double) * 48);
  for (int i = 0; i < 4; ++i) {
    B[3 * i][0] = s.Nx[i], B[3 * i][2] = s.Ny[i];
    B[3 * i + 1][1] = s.Ny[i], B[3 * i + 1][2] = s.Nx[i];
  }
  B[12][0] = f1x - 2 * g0, B[12][2] = f1y;
  B[13][1] = f1y, B[13][2] = f1x - 2 * g0;
  B[14][0] = f2x, B[14][2] = f2y - 2 * g1;
  B[15][1] = f2y - 2 * g1, B[15][2] = f2x;
  return Fault::None;
}

// The mid-sides of 2-3 and 3-4 are taken as vectors from the coordinate origin, so the result
// depends on where the origin lies, and a mid-side on it is a Fault. For a rectangle along the
// axes centred on the origin, T is the unit matrix and Ds is diagonal.
Fault quad_shear_matrix(const double x[4], const double y[4], double Ds11, double Ds22, double Ds[4]) {
  const double ax = (x[1] + x[2]) / 2, ay = (y[1] + y[2]) / 2;
  const double bx = (x[2] + x[3]) / 2, by = (y[2] + y[3]) / 2;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (!(la > 0) || !(lb > 0)) return Fault::Geometry;
  const double T[2][2] = {{by / lb, -bx / lb}, {-ay / la, ax / la}};
  const double D[2] = {Ds11, Ds22};
  double M[2][2];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) M[r][c] = T[r][0] * D[0] * T[c][0] + T[r][1] * D[1] * T[c][1];
  // Ds is stored by columns.
  Ds[0] = M[0][0], Ds[1] = M[1][0], Ds[2] = M[0][1], Ds[3] = M[1][1];
  return Fault::None;
}

Fault quad_plate_strain(const double x[4], const double y[4], double xi, double eta, double Kb[3][12], double G[2][12],
                        double& det) {
  Shape s;
  if (!bilinear(x, y, xi, eta, s)) return Fault::Jacobian;
  det = s.det;
  const double Lh = std::hypot(x[0] + x[1] - x[2] - x[3] + xi * (x[0] - x[1] + x[2] - x[3]),
                               y[0] + y[1] - y[2] - y[3] + xi * (y[0] - y[1] + y[2] - y[3]));
  const double Lv = std::hypot(x[0] - x[1] - x[2] + x[3] + eta * (x[0] - x[1] + x[2] - x[3]),
                               y[0] - y[1] - y[2] + y[3] + eta * (y[0] - y[1] + y[2] - y[3]));
  const double h = Lh * 0.125 / s.det, v = Lv * 0.125 / s.det;
  const double hp = h * (1 + eta) / 4, hm = h * (1 - eta) / 4, vp = v * (1 + xi) / 4, vm = v * (1 - xi) / 4;
  // row 1: sides 1-2 and 4-3; row 2: sides 1-4 and 2-3
  const double r1x[4] = {hp * (y[1] - y[0]), hp * (y[1] - y[0]), hm * (y[2] - y[3]), hm * (y[2] - y[3])};
  const double r1y[4] = {hp * (x[0] - x[1]), hp * (x[0] - x[1]), hm * (x[3] - x[2]), hm * (x[3] - x[2])};
  // The deflection terms of each row add up to zero, so a uniform w gives no shear. They also
  // cancel the rotation terms in a rigid tilt, thx = 1 with w = y or thy = 1 with w = -x; a change
  // to one set of coefficients must keep this balance.
  const double r1w[4] = {2 * hp, -2 * hp, -2 * hm, 2 * hm};
  const double r2x[4] = {vp * (y[3] - y[0]), vm * (y[2] - y[1]), vm * (y[2] - y[1]), vp * (y[3] - y[0])};
  const double r2y[4] = {vp * (x[0] - x[3]), vm * (x[1] - x[2]), vm * (x[1] - x[2]), vp * (x[0] - x[3])};
  const double r2w[4] = {2 * vp, 2 * vm, -2 * vm, -2 * vp};
  for (int i = 0; i < 4; ++i) {
    G[0][3 * i] = r1x[i], G[0][3 * i + 1] = r1y[i], G[0][3 * i + 2] = r1w[i];
    G[1][3 * i] = r2x[i], G[1][3 * i + 1] = r2y[i], G[1][3 * i + 2] = r2w[i];
    // curvatures: k11 = d(thy)/dx, k22 = -d(thx)/dy, k12 = d(thy)/dy - d(thx)/dx
    Kb[0][3 * i] = 0, Kb[1][3 * i] = -s.Ny[i], Kb[2][3 * i] = -s.Nx[i];
    Kb[0][3 * i + 1] = s.Nx[i], Kb[1][3 * i + 1] = 0, Kb[2][3 * i + 1] = s.Ny[i];
    Kb[0][3 * i + 2] = 0, Kb[1][3 * i + 2] = 0, Kb[2][3 * i + 2] = 0;
  }
  return Fault::None;
}

Fault triangle_plate_setup(const double x[4], const double y[4], double t, double nu, TrianglePlate& tp) {
  const double x1 = x[0], x2 = x[1], x3 = x[2], y1 = y[0], y2 = y[1], y3 = y[2];
  tp = TrianglePlate{};
  tp.A = 0.5 * (x3 * y1 + x1 * y2 + x2 * y3 - x3 * y2 - x2 * y1 - x1 * y3);
  // The area is signed, so clockwise corners are refused. The limit is absolute and therefore
  // depends on the length unit.
  if (!(tp.A > 1e-10)) return Fault::Area;
  // Entry k belongs to the side opposite corner k: b[0] and c[0] come from side 2-3.
  const double b[3] = {y2 - y3, y3 - y1, y1 - y2}, c[3] = {x3 - x2, x1 - x3, x2 - x1};
  for (int k = 0; k < 3; ++k) {
    tp.b[k] = b[k], tp.c[k] = c[k];
    tp.l2[k] = b[k] * b[k] + c[k] * c[k];
    // side shear parameter: grows with (t / side)^2, 0 in the thin (Kirchhoff) limit
    const double r = t * t / tp.l2[k];
    const double den = 2 * r + 5 * (1 - nu) / 6;
    // With t / side = 0.1 and nu = 0.3, r = 0.01 and phi = 0.01 / 0.6033 = 0.0166. For a very
    // thick plate phi approaches 1/2.
    tp.phi[k] = den != 0 ? r / den : 0.0;
  }
  const double A = tp.A;
  for (int i = 0; i < 3; ++i) {
    // Constant curvatures of linearly varying rotations, with the same signs and the same freedom
    // order (thx, thy, w) as quad_plate_strain.
    tp.B0[1][3 * i] = -c[i] / (2 * A), tp.B0[2][3 * i] = -b[i] / (2 * A);
    tp.B0[0][3 * i + 1] = b[i] / (2 * A), tp.B0[2][3 * i + 1] = c[i] / (2 * A);
  }
  auto side = [&](int row, int corner, double p, double q, double r) {
    tp.E[row][3 * corner] = p, tp.E[row][3 * corner + 1] = q, tp.E[row][3 * corner + 2] = r;
  };
  // Each row compares the rotations at the two ends of a side with its difference in w. It is zero
  // for rigid motion and for constant curvature without shear, so those states are left to B0
  // alone.
  side(0, 1, b[0], c[0], -2), side(0, 2, b[0], c[0], 2);
  side(1, 0, b[1], c[1], 2), side(1, 2, b[1], c[1], -2);
  side(2, 0, b[2], c[2], -2), side(2, 1, b[2], c[2], 2);
  return Fault::None;
}

void triangle_plate_point(const TrianglePlate& tp, int g, double Bb[3][9], double Bs[2][9]) {
  // Area coordinates of the mid-points of sides 1-2, 2-3 and 3-1; g must be 0, 1 or 2.
  static const double W[3][3] = {{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
  const double p1 = W[g][0], p2 = W[g][1], p3 = W[g][2];
  const double b1 = tp.b[0], b2 = tp.b[1], b3 = tp.b[2], c1 = tp.c[0], c2 = tp.c[1], c3 = tp.c[2];
  const double* l2 = tp.l2;
  const double s = 1.5 / tp.A;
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
    for (int r = 0; r < 3; ++r) {
      Bb[r][j] = tp.B0[r][j];
      // The factor 1 - 2 phi fades the side terms out of bending as the plate thickens, while phi
      // brings them into shear below. In the thin limit phi = 0 leaves full bending terms and no
      // shear.
      for (int k = 0; k < 3; ++k) Bb[r][j] += H[r][k] * (1 - 2 * tp.phi[k]) * tp.E[k][j];
    }
    for (int r = 0; r < 2; ++r) {
      Bs[r][j] = 0;
      for (int k = 0; k < 3; ++k) Bs[r][j] += S[r][k] * tp.phi[k] * tp.E[k][j];
    }
  }
}

void hybrid_moment_field(const HybridPlate& hp, double xi, double eta, double M[3][7]) {
  const double a1 = hp.a1, a2 = hp.a2, b1 = hp.b1, b2 = hp.b2;
  // Columns 0, 3 and 6 are constant moments and the other four vary linearly. In a rectangle along
  // the axes a2 = b1 = 0, so M11 and M22 each vary in xi and eta while M12 stays constant.
  const double m[3][7] = {{1, a1 * a1 * xi, a1 * a1 * eta, 0, a2 * a2 * xi, a2 * a2 * eta, 0},
                          {0, b1 * b1 * xi, b1 * b1 * eta, 1, b2 * b2 * xi, b2 * b2 * eta, 0},
                          {0, a1 * b1 * xi, a1 * b1 * eta, 0, a2 * b2 * xi, a2 * b2 * eta, 1}};
  std::memcpy(M, m, sizeof m);
}

void hybrid_shear_field(const HybridPlate& hp, double xi, double eta, double M[2][5]) {
  const double a1 = hp.a1, a2 = hp.a2, b1 = hp.b1, b2 = hp.b2;
  // Row 0 pairs with the shear w,y - thx and row 1 with w,x + thy, the order in which
  // hybrid_plate_setup fills Bs.
  const double m[2][5] = {{1, b2 * xi, b2 * eta + b1 * xi, 0, b1 * eta}, {0, a2 * xi, a2 * eta + a1 * xi, 1, a1 * eta}};
  std::memcpy(M, m, sizeof m);
}

namespace {
// Five-node functions: the corners less a quarter of the centre bubble, and the bubble.
bool shape5(const double x[4], const double y[4], double xi, double eta, double N[5], double Nx[5], double Ny[5],
            double& det) {
  Shape s;
  if (!bilinear(x, y, xi, eta, s)) return false;
  det = s.det;
  const double n5 = (1 - xi * xi) * (1 - eta * eta);
  const double n5xi = -2 * xi * (1 - eta * eta), n5eta = -2 * eta * (1 - xi * xi);
  const double n5x = (s.J22 * n5xi - s.J12 * n5eta) / det, n5y = (-s.J21 * n5xi + s.J11 * n5eta) / det;
  // Taking a quarter of the bubble from each corner makes the corner functions zero at the centre,
  // where the bubble is 1, and keeps the sum of all five at 1.
  for (int i = 0; i < 4; ++i) N[i] = s.N[i] - n5 / 4, Nx[i] = s.Nx[i] - n5x / 4, Ny[i] = s.Ny[i] - n5y / 4;
  N[4] = n5, Nx[4] = n5x, Ny[4] = n5y;
  return true;
}
}  // namespace

// On success Hm and Hs hold the inverses of the integrated matrices, not the integrals. Gm and Gs
// keep 15 columns, of which the last three belong to the centre bubble.
Fault hybrid_plate_setup(const double x[4], const double y[4], const double Dh[3][3], double Ds11, double Ds22,
                         HybridPlate& hp) {
  hp = HybridPlate{};
  hp.a1 = (-x[0] + x[1] + x[2] - x[3]) / 4, hp.a2 = (-x[0] - x[1] + x[2] + x[3]) / 4;
  hp.b1 = (-y[0] + y[1] + y[2] - y[3]) / 4, hp.b2 = (-y[0] - y[1] + y[2] + y[3]) / 4;
  for (int g = 0; g < 4; ++g) {
    double N[5], Nx[5], Ny[5], det, M[3][7], Bb[3][15] = {};
    if (!shape5(x, y, kGxi[g], kGeta[g], N, Nx, Ny, det)) return Fault::Jacobian;
    hybrid_moment_field(hp, kGxi[g], kGeta[g], M);
    for (int i = 0; i < 5; ++i) {
      Bb[1][3 * i] = -Ny[i], Bb[2][3 * i] = -Nx[i];
      Bb[0][3 * i + 1] = Nx[i], Bb[2][3 * i + 1] = Ny[i];
    }
    for (int p = 0; p < 7; ++p) {
      for (int q = 0; q < 7; ++q) {
        double v = 0;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) v += M[r][p] * Dh[r][c] * M[c][q];
        // The 2 x 2 Gauss weights are all 1, so det alone scales each term.
        hp.Hm[q * 7 + p] += det * v;
      }
      for (int j = 0; j < 15; ++j) {
        double v = 0;
        for (int r = 0; r < 3; ++r) v += M[r][p] * Bb[r][j];
        hp.Gm[p][j] += det * v;
      }
    }
  }
  // Shear needs three points each way: the bubble is quadratic in xi, and with a linear field and
  // a linear det the product reaches degree four, while two points are exact only to degree three.
  const double C3[3] = {-kGauss3, 0, kGauss3};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      const double xi = C3[ix], eta = C3[iy];
      const double w = (ix == 1 && iy == 1) ? kW3[2] : (ix == 1 || iy == 1) ? kW3[1] : kW3[0];
      double N[5], Nx[5], Ny[5], det, M[2][5], Bs[2][15] = {};
      if (!shape5(x, y, xi, eta, N, Nx, Ny, det)) return Fault::Jacobian;
      hybrid_shear_field(hp, xi, eta, M);
      for (int i = 0; i < 5; ++i) {
        Bs[0][3 * i] = -N[i], Bs[1][3 * i + 1] = N[i];
        Bs[0][3 * i + 2] = Ny[i], Bs[1][3 * i + 2] = Nx[i];
      }
      const double D[2] = {Ds11, Ds22};
      for (int p = 0; p < 5; ++p) {
        for (int q = 0; q < 5; ++q) hp.Hs[q * 5 + p] += w * det * (M[0][p] * D[0] * M[0][q] + M[1][p] * D[1] * M[1][q]);
        for (int j = 0; j < 15; ++j) hp.Gs[p][j] += w * det * (M[0][p] * Bs[0][j] + M[1][p] * Bs[1][j]);
      }
    }
  if (!invert_small(hp.Hm, 7) || !invert_small(hp.Hs, 5)) return Fault::Singular;
  return Fault::None;
}

// Inverts in place by Gauss-Jordan steps down the diagonal, without row exchanges, so a zero pivot
// fails even if the matrix has an inverse. The matrix with rows (2, 1) and (1, 2) becomes (2/3,
// -1/3) and (-1/3, 2/3).
bool invert_small(double* A, int n) {
  double scale = 0;
  for (int k = 0; k < n; ++k) scale = std::max(scale, std::abs(A[k * n + k]));
  for (int k = 0; k < n; ++k) {
    const double p = A[k * n + k];
    // The limit is relative to the largest diagonal entry at the start, so units do not matter; a
    // zero matrix fails at once. After a failure A is left partly reduced.
    if (!(std::abs(p) > 1e-13 * scale)) return false;
    for (int j = 0; j < n; ++j)
      if (j != k) A[j * n + k] = -A[j * n + k] / p;
    for (int i = 0; i < n; ++i)
      if (i != k)
        for (int j = 0; j < n; ++j)
          if (j != k) A[j * n + i] += A[k * n + i] * A[j * n + k];
    // These entries are divided only after the update above has used their old values; dividing
    // them earlier would apply the pivot twice.
    for (int i = 0; i < n; ++i)
      if (i != k) A[k * n + i] /= p;
    A[k * n + k] = 1.0 / p;
  }
  return true;
}

}  // namespace kavel::shellkin
