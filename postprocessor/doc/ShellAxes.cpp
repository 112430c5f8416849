// postprocessor/doc/ShellAxes: shell plane, local axes and force turning.
#include "doc/ShellAxes.h"

#include <cmath>

#include "doc/Settings.h"

namespace {

// Finds the plane of a shell element and two local frames on it, and turns corner forces from the
// first frame into the second. Both frames start from corner coordinates looked up in the model
// store, and a missing corner node makes the plane and axes functions return 0. TransformForces
// builds both frames and takes the dot products of their in-plane axes as turning coefficients;
// when either frame fails, the record stays as it was.
void Cross(const double* u, const double* v, double* w) {
  // w must not overlap u or v: w[0] is written before u[0] and v[0] are read for w[1].
  w[0] = u[1] * v[2] - u[2] * v[1], w[1] = u[2] * v[0] - u[0] * v[2], w[2] = u[0] * v[1] - u[1] * v[0];
}
double Dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
// Normalises unless shorter than 1e-10 (then unchanged); returns the length.
double Normalise(double* v) {
  const double l = std::sqrt(Dot(v, v));
  if (l >= 1e-10)
    for (int i = 0; i < 3; ++i) v[i] /= l;
  return l;
}

// Corner coordinates P0..P3 (P3 = P2 for a triangle); false when a node is missing.
bool Corners(const ViewShell& e, double p[4][3]) {
  const int n = e.GetNodeNum();
  for (int k = 0; k < 4; ++k) {
    const ViewNode* v = ModelStore().nodes.Lookup(e.nodes[size_t(k < n ? k : 2)]);
    if (!v) return false;
    for (int i = 0; i < 3; ++i) p[k][i] = v->xyz[size_t(i)];
  }
  return true;
}

}  // namespace

int GetPlane(const ViewShell& e, double plane[4]) {
  double p[4][3];
  if (!Corners(e, p)) return 0;
  double u[3], v[3];
  for (int i = 0; i < 3; ++i) u[i] = p[1][i] - p[0][i], v[i] = p[2][i] - p[0][i];
  Cross(u, v, plane);
  Normalise(plane);
  plane[3] = -Dot(plane, p[0]);
  return 1;
}

int GetDefaultAxes(const ViewShell& e, double e1[3], double e2[3], double e3[3]) {
  double p[4][3];
  if (!Corners(e, p)) return 0;
  double side[3];
  // For a triangle this reduces to (P1 - P0)/2, so e1 follows the first edge.
  for (int i = 0; i < 3; ++i) e1[i] = (p[1][i] + p[2][i]) / 2 - (p[0][i] + p[3][i]) / 2, side[i] = p[2][i] - p[1][i];
  Normalise(e1);
  Cross(e1, side, e3);
  Normalise(e3);
  Cross(e3, e1, e2);
  return 1;
}

int GetUserAxes(const ViewShell& e, const double* d, double e1[3], double e2[3], double e3[3]) {
  const DisplayOptions& o = PostaSettings().options;
  if (!d) {
    if (!o.redefShDir) return GetDefaultAxes(e, e1, e2, e3);
    d = o.ShDir;
  }
  double plane[4];
  if (!GetPlane(e, plane)) return 0;
  for (int i = 0; i < 3; ++i) e3[i] = plane[i], e1[i] = d[i];
  Normalise(e1);
  // 0.999 is about 2.6 degrees from the normal, where the projection would be too short to fix a
  // direction.
  if (std::fabs(Dot(e1, e3)) > 0.999) {
    for (int i = 0; i < 3; ++i) e1[i] = o.ShDir[3 + i];
    Normalise(e1);
  }
  const double c = Dot(e1, e3);
  // Takes out the part along the normal: with e3 = (0, 0, 1), (0.6, 0, 0.8) becomes (0.6, 0, 0),
  // then (1, 0, 0).
  for (int i = 0; i < 3; ++i) e1[i] -= c * e3[i];
  Normalise(e1);
  Cross(e3, e1, e2);
  return 1;
}

void TransformForces(const ViewShell& e, DShellForce& record, const double* d) {
  if (!d && !PostaSettings().options.redefShDir) return;
  double a1[3], a2[3], a3[3], f1[3], f2[3], f3[3];
  if (!GetDefaultAxes(e, a1, a2, a3) || !GetUserAxes(e, d, f1, f2, f3)) return;
  const double c11 = Dot(f1, a1), c12 = Dot(f1, a2), c21 = Dot(f2, a1), c22 = Dot(f2, a2);
  // A symmetric 2-tensor (t11, t22, t12) into the new axes, in place.
  auto tensor = [&](double* t) {
    // The old components are copied because each new one needs all three. A quarter turn (c12 = 1,
    // c21 = -1) takes (10, 4, 3) to (4, 10, -3).
    const double t1 = t[0], t2 = t[1], t12 = t[2];
    t[0] = c11 * c11 * t1 + c12 * c12 * t2 + 2 * c11 * c12 * t12;
    t[1] = c21 * c21 * t1 + c22 * c22 * t2 + 2 * c21 * c22 * t12;
    t[2] = c11 * c21 * t1 + c12 * c22 * t2 + (c11 * c22 + c12 * c21) * t12;
  };
  for (auto& c : record.corners) {
    tensor(&c[0]);
    const double q1 = c[3], q2 = c[4];
    c[3] = c11 * q1 + c12 * q2, c[4] = c21 * q1 + c22 * q2;
    tensor(&c[5]);
  }
}
