// core/elements/shell/shell_element: local geometry, material blocks and stiffness of the shell element.
#include "shell/shell_element.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kcore {

using kavel::shellkin::Fault;
namespace sk = kavel::shellkin;

namespace {

// Drilling penalty: gamma = kDrill * G * tm on (thz - rotation of the continuum)^2.
constexpr double kDrill = 1e-3;

// Local corner freedoms (u, v, w, thx, thy, thz) at 6i + 0..5: membrane (u, v, thz), plate (thx, thy, w).
constexpr int kMem[3] = {0, 1, 5};
// Plate columns run thx, thy, w, so w is third here although it is corner freedom 2. Plate column
// 5 (second corner, w) lands on 6 * 1 + kPlate[2] = 8. kMem and kPlate share no entry, so the
// membrane and plate blocks never meet in the local stiffness.
constexpr int kPlate[3] = {3, 4, 2};

// K_global = T^T K_local T, T block-diagonal with the rows e1, e2, e3 (R) on every three freedoms.
void to_global(const ShellElementData& e, const double* Kl, double* K) {
  // One buffer per thread, so element loops on several threads do not disturb each other. Every
  // entry is rewritten below, hence no clearing between calls.
  static thread_local double KT[576];
  // KT = K_local T
  for (int i = 0; i < 24; ++i)
    for (int b = 0; b < 8; ++b)
      for (int c = 0; c < 3; ++c) {
        // T is block-diagonal, so each entry needs three products instead of 24.
        double s = 0;
        for (int l = 0; l < 3; ++l) s += Kl[i * 24 + 3 * b + l] * e.R[l][c];
        KT[i * 24 + 3 * b + c] = s;
      }
  for (int a = 0; a < 8; ++a)
    for (int r = 0; r < 3; ++r)
      for (int j = 0; j < 24; ++j) {
        // The left factor is T^T, so the sum runs over the rows of R, with the local axis l as
        // first index.
        double s = 0;
        for (int l = 0; l < 3; ++l) s += e.R[l][r] * KT[(3 * a + l) * 24 + j];
        K[(3 * a + r) * 24 + j] = s;
      }
}

// f = T^T fl, the same turn as the left product in to_global. f and fl must be different arrays:
// f[3a] is written while fl[3a] is still needed for the next two components.
void vec_to_global(const ShellElementData& e, const double fl[24], double f[24]) {
  for (int a = 0; a < 8; ++a)
    for (int r = 0; r < 3; ++r) {
      double s = 0;
      for (int l = 0; l < 3; ++l) s += e.R[l][r] * fl[3 * a + l];
      f[3 * a + r] = s;
    }
}

// Condensation of the last m of n freedoms: K (n x n row-major) -> Kc ((n-m) x (n-m)), X = Kmm^-1 Kmq.
bool condense(const double* K, int n, int m, double* Kc, double* X) {
  const int q = n - m;
  // Room for m up to 7; the callers condense 4 membrane modes or 3 centre-node freedoms.
  double A[49];
  // Filled column by column, the storage invert_small works on, while K itself is row-major.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) A[j * m + i] = K[(q + i) * n + q + j];
  // The inverse does no row exchanges, so a negligible pivot in Kmm ends here, before Kc or X is
  // written.
  if (!sk::invert_small(A, m)) return false;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < q; ++j) {
      // X is m x q, row-major. With no load on the condensed freedoms, Kmm m + Kmq q = 0 gives m =
      // -X q; the callers store that negative as Tm and Tp.
      double s = 0;
      for (int k = 0; k < m; ++k) s += A[k * m + i] * K[(q + k) * n + j];
      X[i * q + j] = s;
    }
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < q; ++j) {
      // Kc = Kqq - Kqm X, the stiffness left once the condensed freedoms follow the kept ones.
      double s = K[i * n + j];
      for (int k = 0; k < m; ++k) s -= K[i * n + q + k] * X[k * q + j];
      Kc[i * q + j] = s;
    }
  return true;
}

}  // namespace

// Writes e only after both degeneracy tests have passed, so a false return leaves it as it was.
// P[3] is not read for a triangle.
bool shell_local_geometry(const std::array<std::array<double, 3>, 4>& P, bool triangle, ShellElementData& e) {
  auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const int nc = triangle ? 3 : 4;
  std::array<double, 3> C{0, 0, 0};
  for (int i = 0; i < nc; ++i)
    for (int k = 0; k < 3; ++k) C[k] += P[i][k] / nc;
  // Either product has twice the (projected) area as its length. For a quadrilateral the normal is
  // perpendicular to both diagonals, so the corners of a warped element lie alternately h above
  // and h below the mean plane.
  std::array<double, 3> n =
      triangle ? cross(sub(P[1], P[0]), sub(P[2], P[0])) : cross(sub(P[2], P[0]), sub(P[3], P[1]));
  double size = 0;
  for (int i = 0; i < nc; ++i) size = std::max(size, std::sqrt(dot(sub(P[i], C), sub(P[i], C))));
  const double ln = std::sqrt(dot(n, n));
  // Compared with size squared, so the test does not depend on the unit of length. The negated
  // form also rejects coordinates that are not numbers.
  if (!(size > 0) || !(ln > 1e-10 * size * size)) return false;
  for (double& v : n) v /= ln;
  // Side 1-2 of a warped element leaves the plane; removing its normal part makes e1 perpendicular
  // to e3.
  std::array<double, 3> a = sub(P[1], P[0]);
  const double an = dot(a, n);
  for (int k = 0; k < 3; ++k) a[k] -= an * n[k];
  const double la = std::sqrt(dot(a, a));
  // A quadrilateral with corners 1 and 2 coincident still has an area and passes the first test,
  // but gives no direction for e1.
  if (!(la > 1e-10 * size)) return false;
  for (double& v : a) v /= la;
  // Already of unit length, since n and a are perpendicular unit vectors.
  const std::array<double, 3> b = cross(n, a);
  for (int k = 0; k < 3; ++k) e.R[0][k] = a[k], e.R[1][k] = b[k], e.R[2][k] = n[k];
  for (int i = 0; i < 4; ++i) {
    const std::array<double, 3> d = sub(P[triangle && i == 3 ? 2 : i], C);
    e.x[i] = dot(d, a), e.y[i] = dot(d, b), e.z[i] = dot(d, n);
  }
  e.triangle = triangle;
  return true;
}

// Dm carries no thickness; it is multiplied by tm during integration. Db and Ds already contain t
// and plate_factor, so plate integrals must not apply them again.
void shell_material_blocks(const ShellElementData& e, double Dm[9], double Db[9], double Ds[4]) {
  const double nu = e.nu, c = e.E / (1 - nu * nu), G = e.E / (2 * (1 + nu));
  const double m[9] = {c, c * nu, 0, c * nu, c, 0, 0, 0, c * (1 - nu) / 2};
  std::memcpy(Dm, m, sizeof m);
  // D = E t^3 / (12 (1 - nu^2)) times the factor; 5/6 is the shear correction of a rectangular
  // section.
  const double f = e.plate_factor, D = c * e.t * e.t * e.t / 12 * f, ks = 5.0 / 6.0 * G * e.t * f;
  if (e.flag == 0) {
    const double b[9] = {D, D * nu, 0, D * nu, D, 0, 0, 0, D * (1 - nu) / 2};
    std::memcpy(Db, b, sizeof b);
    Ds[0] = ks, Ds[1] = 0, Ds[2] = 0, Ds[3] = ks;
  } else {
    // flexibilities: inverse of [[D, nu D, 0], [nu D, D, 0], [0, 0, D (1 - nu) / 2]] and 1 / (k G t)
    const double det = D * D * (1 - nu * nu);
    const double b[9] = {D / det, -nu * D / det, 0, -nu * D / det, D / det, 0, 0, 0, 2 / (D * (1 - nu))};
    std::memcpy(Db, b, sizeof b);
    Ds[0] = 1 / ks, Ds[1] = 0, Ds[2] = 0, Ds[3] = 1 / ks;
  }
}

// Membrane and plate parts are added into one local matrix, which is turned to global axes at the
// end. A fault returns before any output is written. Tm stays zero for a plate-only element, and
// Tp for anything but the hybrid plate.
Fault shell_stiffness(const ShellElementData& e, double* Kout, double* TmOut, double* TpOut) {
  double Dm[9], Db[9], Ds[4];
  shell_material_blocks(e, Dm, Db, Ds);
  double Kl[576] = {};
  double Tm[48] = {}, Tp[36] = {};
  if (e.kind != 2) {
    // membrane: 12 corner freedoms and 4 modes, D with Dm11 on both normal rows as the stresses use it
    const double D[3][3] = {{Dm[0], Dm[3], 0}, {Dm[3], Dm[0], 0}, {0, 0, Dm[8]}};
    double K16[256] = {}, Kd[144] = {};
    // Dm[8] = c (1 - nu) / 2 reduces to the shear modulus G.
    const double gam = kDrill * Dm[8] * e.tm;
    for (int g = 0; g < 4; ++g) {
      double B[16][3], det;
      if (const Fault f = sk::membrane_strain(e.x, e.y, sk::kGxi[g], sk::kGeta[g], B, det); f != Fault::None) return f;
      double DB[16][3];
      for (int j = 0; j < 16; ++j)
        for (int r = 0; r < 3; ++r) DB[j][r] = D[r][0] * B[j][0] + D[r][1] * B[j][1] + D[r][2] * B[j][2];
      // The 2 x 2 Gauss weights are all 1, so det and the thickness are the whole weight.
      const double w = det * e.tm;
      for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
          K16[i * 16 + j] += w * (B[i][0] * DB[j][0] + B[i][1] * DB[j][1] + B[i][2] * DB[j][2]);
      sk::Shape s;
      sk::bilinear(e.x, e.y, sk::kGxi[g], sk::kGeta[g], s);
      double b[12];
      // Row of thz - (v,x - u,y) / 2. A rigid rotation u = -a y, v = a x, thz = a gives -a/2 - a/2
      // + a = 0, so it costs no energy.
      for (int i = 0; i < 4; ++i) b[3 * i] = 0.5 * s.Ny[i], b[3 * i + 1] = -0.5 * s.Nx[i], b[3 * i + 2] = s.N[i];
      // Kept apart from K16 and added after condensation, so the penalty does not influence the
      // mode coefficients Tm.
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) Kd[i * 12 + j] += gam * det * b[i] * b[j];
    }
    double Kc[144], X[48];
    if (!condense(K16, 16, 4, Kc, X)) return Fault::Singular;
    // X is stored mode by mode, Tm freedom by freedom, hence the transposed index along with the
    // sign.
    for (int j = 0; j < 12; ++j)
      for (int k = 0; k < 4; ++k) Tm[4 * j + k] = -X[k * 12 + j];
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j)
        Kl[(6 * (i / 3) + kMem[i % 3]) * 24 + 6 * (j / 3) + kMem[j % 3]] += Kc[i * 12 + j] + Kd[i * 12 + j];
  }
  if (e.kind != 1) {
    double Kp[144] = {};
    // Holds rigidities for flag 0 and flexibilities otherwise, as shell_material_blocks filled Db.
    const double Dh[3][3] = {{Db[0], Db[3], 0}, {Db[3], Db[0], 0}, {0, 0, Db[8]}};
    if (e.flag != 0) {
      sk::HybridPlate hp;
      if (const Fault f = sk::hybrid_plate_setup(e.x, e.y, Dh, Ds[0], Ds[3], hp); f != Fault::None) return f;
      // K = Gm^T Hm^-1 Gm + Gs^T Hs^-1 Gs over the 15 freedoms (centre node last)
      double HG[7][15], SG[5][15], K15[225];
      for (int p = 0; p < 7; ++p)
        for (int j = 0; j < 15; ++j) {
          double s = 0;
          // Hm comes back already inverted and column by column, so entry (p, q) is at q * 7 + p.
          // HG turns the 15 freedoms into the seven moment parameters.
          for (int q = 0; q < 7; ++q) s += hp.Hm[q * 7 + p] * hp.Gm[q][j];
          HG[p][j] = s;
        }
      for (int p = 0; p < 5; ++p)
        for (int j = 0; j < 15; ++j) {
          double s = 0;
          for (int q = 0; q < 5; ++q) s += hp.Hs[q * 5 + p] * hp.Gs[q][j];
          SG[p][j] = s;
        }
      for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 15; ++j) {
          double s = 0;
          for (int p = 0; p < 7; ++p) s += hp.Gm[p][i] * HG[p][j];
          for (int p = 0; p < 5; ++p) s += hp.Gs[p][i] * SG[p][j];
          K15[i * 15 + j] = s;
        }
      double X[36];
      // The centre node belongs to this element alone, so its three freedoms can be eliminated
      // here.
      if (!condense(K15, 15, 3, Kp, X)) return Fault::Singular;
      for (int j = 0; j < 12; ++j)
        for (int m = 0; m < 3; ++m) Tp[3 * j + m] = -X[m * 12 + j];
    } else if (e.triangle) {
      sk::TrianglePlate tp;
      // Guards the division below, which recovers Poisson's ratio as (D nu) / D; plate_factor
      // cancels in it.
      if (!(Db[0] > 0)) return Fault::Singular;
      if (const Fault f = sk::triangle_plate_setup(e.x, e.y, e.t, Db[3] / Db[0], tp); f != Fault::None) return f;
      // The three side midpoints share the area equally.
      const double w = tp.A / 3;
      for (int g = 0; g < 3; ++g) {
        double Bb[3][9], Bs[2][9];
        sk::triangle_plate_point(tp, g, Bb, Bs);
        for (int i = 0; i < 9; ++i)
          for (int j = 0; j < 9; ++j) {
            double s = 0;
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c) s += Bb[r][i] * Dh[r][c] * Bb[c][j];
            s += Bs[0][i] * (Ds[0] * Bs[0][j] + Ds[2] * Bs[1][j]) + Bs[1][i] * (Ds[1] * Bs[0][j] + Ds[3] * Bs[1][j]);
            // Nine columns in a matrix of stride 12: the rows and columns of the repeated corner 4
            // stay zero.
            Kp[i * 12 + j] += w * s;
          }
      }
    } else {
      double DsT[4];
      // Depends on the corners alone, so it is formed once and serves all four points.
      if (const Fault f = sk::quad_shear_matrix(e.x, e.y, Ds[0], Ds[3], DsT); f != Fault::None) return f;
      for (int g = 0; g < 4; ++g) {
        double Kb[3][12], G[2][12], det;
        if (const Fault f = sk::quad_plate_strain(e.x, e.y, sk::kGxi[g], sk::kGeta[g], Kb, G, det); f != Fault::None)
          return f;
        for (int i = 0; i < 12; ++i)
          for (int j = 0; j < 12; ++j) {
            double s = 0;
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c) s += Kb[r][i] * Dh[r][c] * Kb[c][j];
            // DsT is stored column by column: index 2 is entry (1, 2) and index 1 is entry (2, 1).
            s += G[0][i] * (DsT[0] * G[0][j] + DsT[2] * G[1][j]) + G[1][i] * (DsT[1] * G[0][j] + DsT[3] * G[1][j]);
            Kp[i * 12 + j] += det * s;
          }
      }
    }
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j)
        Kl[(6 * (i / 3) + kPlate[i % 3]) * 24 + 6 * (j / 3) + kPlate[j % 3]] += Kp[i * 12 + j];
  }
  if (Kout) to_global(e, Kl, Kout);
  if (TmOut) std::memcpy(TmOut, Tm, sizeof Tm);
  if (TpOut) std::memcpy(TpOut, Tp, sizeof Tp);
  return Fault::None;
}

// Tm must come from shell_stiffness for the same element, and s0 must follow the order of the
// kGxi, kGeta points, three values each. The plate freedoms receive nothing in local axes.
void shell_initial_stress_forces(const ShellElementData& e, const double Tm[48], const double s0[12], double f[24]) {
  double fl[24] = {};
  for (int g = 0; g < 4; ++g) {
    double B[16][3], det;
    if (sk::membrane_strain(e.x, e.y, sk::kGxi[g], sk::kGeta[g], B, det) != Fault::None) continue;
    for (int j = 0; j < 12; ++j) {
      double s = 0;
      for (int r = 0; r < 3; ++r) {
        double b = B[j][r];
        // The modes follow the corners through Tm, so their strain is added to the corner's own
        // column; without it the forces would not match the condensed stiffness.
        for (int k = 0; k < 4; ++k) b += B[12 + k][r] * Tm[4 * j + k];
        s += b * s0[3 * g + r];
      }
      fl[6 * (j / 3) + kMem[j % 3]] += s * det * e.tm;
    }
  }
  vec_to_global(e, fl, f);
}

// A uniform q on a rectangle of area A gives q A / 4 at each corner. For a triangle the load of
// corner 3 is split over the entries of corners 3 and 4, and both must be added. The moment
// entries stay zero.
void shell_surface_forces(const ShellElementData& e, const double q[4], const double d[3], double f[24]) {
  std::memset(f, 0, 24 * sizeof(double));
  for (int g = 0; g < 4; ++g) {
    sk::Shape s;
    if (!sk::bilinear(e.x, e.y, sk::kGxi[g], sk::kGeta[g], s)) continue;
    double qg = 0;
    for (int i = 0; i < 4; ++i) qg += s.N[i] * q[i];
    // N, q and det are each at most linear in xi and in eta, so the product is at most cubic in
    // either, which the two-point rule integrates exactly. The area is that of the projection on
    // the e1-e2 plane.
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) f[6 * i + k] += s.N[i] * qg * s.det * d[k];
  }
}

void shell_edge_forces(const ShellElementData& e, const double S[8], const double T[8], const double Q[8],
                       const double B[8], double f[24]) {
  std::memset(f, 0, 24 * sizeof(double));
  const int nc = e.triangle ? 3 : 4;
  for (int k = 0; k < nc; ++k) {
    // The modulus closes the outline: a triangle's third edge runs from corner 3 back to corner 1.
    const int a = k, b = (k + 1) % nc;
    const double dl[3] = {e.x[b] - e.x[a], e.y[b] - e.y[a], e.z[b] - e.z[a]};
    const double L = std::sqrt(dl[0] * dl[0] + dl[1] * dl[1] + dl[2] * dl[2]);
    // Length in the element plane, which normalises n; L includes the warping offsets and measures
    // the load.
    const double lp = std::sqrt(dl[0] * dl[0] + dl[1] * dl[1]);
    if (!(lp > 0)) continue;
    // Local unit vectors: along the edge, in the plane towards the inside (e3 x t: the corners run
    // counter-clockwise about e3), and e3.
    const double t[3] = {dl[0] / L, dl[1] / L, dl[2] / L}, n[3] = {-dl[1] / lp, dl[0] / lp, 0}, w[3] = {0, 0, -1};
    auto share = [&](const double* v, const double u[3], int offset) {
      if (!v) return;
      const double va = v[2 * k], vb = v[2 * k + 1];
      if (va == 0 && vb == 0) return;
      // With L = 6, va = 1, vb = 0 the shares are 2 and 1, together the 3 under the load diagram.
      const double fa = L * (2 * va + vb) / 6, fb = L * (va + 2 * vb) / 6;
      for (int c = 0; c < 3; ++c) {
        // u is in local axes; its global components come from the columns of R.
        const double g = e.R[0][c] * u[0] + e.R[1][c] * u[1] + e.R[2][c] * u[2];
        f[6 * a + offset + c] += fa * g;
        f[6 * b + offset + c] += fb * g;
      }
    };
    share(S, n, 0);
    share(T, t, 0);
    share(Q, w, 0);
    // Offset 3 puts these shares on the rotations RX, RY, RZ instead of the displacements.
    share(B, t, 3);
  }
}

void shell_liquid_forces(const ShellElementData& e, const double d[4], double g, double f[24]) {
  std::memset(f, 0, 24 * sizeof(double));
  // A dry element, or one just touched by the surface, keeps its zero forces.
  if (!(d[0] > 0 || d[1] > 0 || d[2] > 0 || d[3] > 0)) return;
  // A wet element is one bilinear pressure, integrated exactly by the surface-load rule.
  if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0 && d[3] >= 0) {
    const double q[4] = {g * d[0], g * d[1], g * d[2], g * d[3]};
    shell_surface_forces(e, q, e.R[2], f);
    return;
  }
  // Natural corners are used so that depth follows the same interpolation as the position of a
  // point.
  auto depth = [&](double xi, double eta) {
    double s = 0;
    for (int i = 0; i < 4; ++i) s += (1 + sk::kCxi[i] * xi) * (1 + sk::kCeta[i] * eta) / 4 * d[i];
    return s;
  };
  // Cell [xa, xa + h] x [ya, ya + h] of the natural square. The depth is bilinear in the natural
  // coordinates, so a cell whose corners are all wet is wet throughout and its 2 x 2 points are exact;
  // only cells the surface line crosses are halved, down to 2^-10 of the element.
  constexpr int kLevels = 10;
  const double gp = 1 / std::sqrt(3.0);
  // A lambda cannot name itself, so it is handed to itself as the first argument.
  auto cell = [&](auto&& self, double xa, double ya, double h, int level) -> void {
    const double c[4] = {depth(xa, ya), depth(xa + h, ya), depth(xa + h, ya + h), depth(xa, ya + h)};
    // On such a cell a bilinear depth lies between its corner values, so no wet spot can hide
    // inside.
    if (c[0] <= 0 && c[1] <= 0 && c[2] <= 0 && c[3] <= 0) return;
    // Halved only where the depth changes sign (a depth that is not a number is not halved: it reaches
    // the forces and the run's check of the solution).
    const bool crossed =
        (c[0] > 0 || c[1] > 0 || c[2] > 0 || c[3] > 0) && (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[3] < 0);
    // For d = (1, 1, -1, -1) the surface is at eta = 0: one halving yields lower cells with depths
    // 1, 1, 0, 0, integrated at once, and upper cells that are dropped. A slanting line is
    // followed to the last level, but just along its own length.
    if (crossed && level < kLevels) {
      // Bit 0 of q picks the half in xi, bit 1 the half in eta.
      for (int q = 0; q < 4; ++q) self(self, xa + (q & 1) * h / 2, ya + (q >> 1) * h / 2, h / 2, level + 1);
      return;
    }
    for (int q = 0; q < 4; ++q) {
      const double xi = xa + h / 2 * (1 + ((q & 1) ? gp : -gp)), eta = ya + h / 2 * (1 + ((q >> 1) ? gp : -gp));
      sk::Shape s;
      if (!sk::bilinear(e.x, e.y, xi, eta, s)) continue;
      // h * h / 4 scales the unit Gauss weights to the cell; for the whole square, h = 2, it is 1.
      // The clamp matters in last-level cells still crossed by the surface, where some points are
      // dry and must not pull.
      const double p = g * std::max(0.0, depth(xi, eta)) * s.det * h * h / 4;
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) f[6 * i + k] += s.N[i] * p * e.R[2][k];
    }
  };
  // Starts from the whole natural square, [-1, 1] in both directions.
  cell(cell, -1, -1, 2, 0);
}

}  // namespace kcore
