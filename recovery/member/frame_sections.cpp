// recovery/member/frame_sections: section forces of frame members from end forces and span loads
#include "member/frame_sections.h"

#include <cmath>

namespace kavel::recovery {

void direction_rows(const double r[9], double rows[12][3]) {
  for (int d = 0; d < 3; ++d) {
    // global force directions
    rows[d][0] = r[3 * d];
    rows[d][1] = r[3 * d + 1];
    rows[d][2] = r[3 * d + 2];
    // global moments: torsional part, part in the 1-2 plane (minus the component about 3), part in
    // the 1-3 plane (the component about 2)
    rows[6 + d][0] = r[3 * d];
    rows[6 + d][1] = -r[3 * d + 2];
    rows[6 + d][2] = r[3 * d + 1];
  }
  for (int d = 0; d < 3; ++d)
    for (int c = 0; c < 3; ++c) {
      rows[3 + d][c] = d == c ? 1.0 : 0.0;
      rows[9 + d][c] = d == c ? (d == 1 ? -1.0 : 1.0) : 0.0;
    }
}

// L must not be zero. The signs make the section formula end at the J moment: with Z1 = 10, Z2 =
// 30 and L = 4, E[1] is 10 and E[2] is -10, so the moment at x = 4 is -10 + 4 * 10 = 30 = Z2.
void end_forces(const double Z[6], double L, const double* P, double E[6]) {
  E[0] = Z[2];
  E[1] = (Z[0] + Z[1]) / L;
  E[2] = -Z[0];
  E[3] = -(Z[3] + Z[4]) / L;
  E[4] = Z[3];
  E[5] = Z[5];
  if (P) {
    E[0] += P[0];
    E[1] -= P[1];
    E[2] += P[5];
    E[3] -= P[2];
    E[4] -= P[4];
    E[5] += P[3];
  }
}

namespace {
// direction components below 1e-9 are round-off of the direction matrix
inline double significant(double v) { return std::fabs(v) > 1e-9 ? v : 0.0; }
}  // namespace

void add_load_group(const SpanLoadTable& tab, int g, const double rows[12][3], double x, double L, double F[6]) {
  if (g < 1 || g > static_cast<int>(tab.GLAST.size())) return;
  const int nitem = static_cast<int>(tab.ILAST.size());
  const int nval = static_cast<int>(tab.D.size());
  // GLAST and ILAST hold last numbers, so a range starts one after its predecessor's end: GLAST
  // {2, 5} gives group 2 the items 3 to 5. The clamps below keep the indices within the tables.
  int first = g == 1 ? 1 : tab.GLAST[g - 2] + 1;
  int last = tab.GLAST[g - 1];
  if (first < 1) first = 1;
  if (last > nitem) last = nitem;
  const double tol = 1e-4 * L;
  for (int it = first; it <= last; ++it) {
    int v0 = it == 1 ? 0 : tab.ILAST[it - 2];
    int v1 = tab.ILAST[it - 1];
    if (v0 < 0) v0 = 0;
    if (v1 > nval) v1 = nval;
    const int t = tab.ITYPE[it - 1];
    const double* V = tab.D.data();
    if (t >= 1 && t <= 6) {  // concentrated forces
      const double* c = rows[t - 1];
      for (int k = v0; k + 1 < v1; k += 2) {
        // A negative position is a fraction of the length: -0.25 with L = 8 means 2.
        double p = V[k] < 0.0 ? -L * V[k] : V[k];
        double P = V[k + 1];
        double c1 = P * significant(c[0]), c2 = P * significant(c[1]), c3 = P * significant(c[2]);
        // At the load itself the force diagram jumps, so the mean of both sides is taken; the
        // moments need no term because the lever arm is zero.
        if (std::fabs(x - p) <= tol) {
          F[0] -= 0.5 * c1;
          F[1] += 0.5 * c2;
          F[3] += 0.5 * c3;
        } else if (x > p) {
          F[0] -= c1;
          F[1] += c2;
          F[2] += (x - p) * c2;
          F[3] += c3;
          F[4] += (x - p) * c3;
        }
      }
    } else if (t >= 7 && t <= 12) {  // concentrated moments
      const double* c = rows[t - 1];
      for (int k = v0; k + 1 < v1; k += 2) {
        double p = V[k] < 0.0 ? -L * V[k] : V[k];
        double M = V[k + 1];
        if (M == 0.0) continue;
        double c1 = M * significant(c[0]), c2 = M * significant(c[1]), c3 = M * significant(c[2]);
        double f = std::fabs(x - p) <= tol ? 0.5 : (x > p + tol ? 1.0 : 0.0);
        F[5] -= f * c1;
        F[2] += f * c2;
        F[4] += f * c3;
      }
    } else if (t >= 13 && t <= 18) {  // distributed: a polyline of (position, intensity)
      const double* c = rows[t - 13];
      for (int k = v0; k + 3 < v1; k += 2) {
        double pa = V[k], qa = V[k + 1], pb = V[k + 2], qb = V[k + 3];
        // One negative position makes both ends fractions, because a segment starting at 0 cannot
        // carry the sign itself.
        if (pa < 0.0 || pb < 0.0) {
          pa = std::fabs(pa) * L;
          pb = std::fabs(pb) * L;
        }
        if (!(pa <= x + 1e-6 * L)) continue;
        if (x < pb) {
          if (pb == pa) continue;  // a zero-length segment carries nothing
          qb = qa + (x - pa) * (qb - qa) / (pb - pa);
          pb = x;
        }
        double l = pb - pa;
        double W = (qa + qb) * l / 2.0;
        // W is the resultant and A its moment about x. Intensity 0 to 6 over 0 to 2 with x = 2
        // gives W = 6 and A = 6 - 2 = 4, the resultant times its arm of 2/3.
        double A = (qa + qb) * l * (2.0 * x - pa - pb) / 4.0 - (qb - qa) * l * l / 12.0;
        double w1 = W * significant(c[0]), w2 = W * significant(c[1]), w3 = W * significant(c[2]);
        F[0] -= w1;
        F[1] += w2;
        F[2] += A * significant(c[1]);
        F[3] += w3;
        F[4] += A * significant(c[2]);
      }
    }
  }
}

const double GAUSS5_XI[5] = {0.0469100770306678, 0.2307653449471576, 0.5, 0.7692346550528424, 0.9530899229693321};
const double GAUSS5_W[5] = {0.118463442528094, 0.2393143352496828, 0.2844444444444464, 0.2393143352496828,
                            0.118463442528094};

void gauss5_section_properties(const double sec[13], double A[5]) {
  const double pi = 3.141592653589793;
  const double s = sec[12];
  for (int k = 0; k < 5; ++k) {
    double D[6];
    for (int j = 0; j < 6; ++j) D[j] = sec[j] + (sec[6 + j] - sec[j]) * GAUSS5_XI[k];
    if (s == 0.0)
      A[k] = pi * D[0] * D[0];
    else if (s == 1.0)
      A[k] = pi * (D[0] * D[0] - D[1] * D[1]);
    else
      A[k] = D[0] * D[3] + D[1] * D[4] + D[2] * D[5];
  }
}

// out must not overlap f, since all of f is read again for each output value.
void gauss5_interpolate(double out[5], const double f[5], double a, double b) {
  if (std::fabs(a) + std::fabs(1.0 - b) <= 1e-7) {
    for (int k = 0; k < 5; ++k) out[k] = f[k];
    return;
  }
  // Reciprocals of the products of (xi_j - xi_i) over i != j, the constant part of the Lagrange
  // polynomials; they must change together with GAUSS5_XI.
  static const double C[5] = {18.3397211144312, -51.93972111443095, 67.19999999999953, -51.93972111443097,
                              18.3397211144312};
  for (int k = 0; k < 5; ++k) {
    double tau = a + (b - a) * GAUSS5_XI[k];
    double s = 0.0;
    for (int j = 0; j < 5; ++j) {
      double p = C[j];
      for (int i = 0; i < 5; ++i)
        if (i != j) p *= tau - GAUSS5_XI[i];
      s += f[j] * p;
    }
    out[k] = s;
  }
}

double gauss5_quadrature(const double f[5], int kind) {
  double s = 0.0;
  if (kind == 0)
    for (int k = 0; k < 5; ++k) s += GAUSS5_W[k] * f[k];
  else if (kind == 1)
    for (int k = 0; k < 5; ++k) s += GAUSS5_W[k] * (1.0 - GAUSS5_XI[k]) * f[k];
  return s;
}

}  // namespace kavel::recovery
