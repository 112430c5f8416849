// postprocessor/doc/PlaneGeometry: vectors, segment intersection, point in polygon, planes.
#include "doc/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTol = 1e-4;  // coincidence, model units
}

Vector3& Vector3::operator=(const Vector3& o) {
  const double x = o[0], y = o[1], z = o[2];
  Assign(x, y, z);
  return *this;
}

void Vector3::Detach() {
  if (!IsBorrowed()) return;
  m_own[0] = m_v[0], m_own[1] = m_v[1], m_own[2] = m_v[2];
  m_v = m_own;
}

Vector3& Vector3::operator+=(const Vector3& o) {
  for (int i = 0; i < 3; ++i) m_v[i] += o[i];
  return *this;
}
Vector3& Vector3::operator-=(const Vector3& o) {
  for (int i = 0; i < 3; ++i) m_v[i] -= o[i];
  return *this;
}
Vector3& Vector3::operator*=(double s) {
  for (int i = 0; i < 3; ++i) m_v[i] *= s;
  return *this;
}
Vector3 Vector3::Cross(const Vector3& o) const {
  return Vector3(m_v[1] * o[2] - m_v[2] * o[1], m_v[2] * o[0] - m_v[0] * o[2], m_v[0] * o[1] - m_v[1] * o[0]);
}
double Vector3::Length() const {
  const double q = Dot(*this);
  return q <= 1e-15 ? 0.0 : std::sqrt(q);
}
int Vector3::Normalize() {
  const double L = Length();
  if (L < 1e-10) return 0;
  *this *= 1.0 / L;
  return 1;
}
void AxisFrame::Build(const Vector3& v) {
  third = v;
  third.Normalize();
  Vector3 ref;
  if (std::fabs(v[0]) < 1.0 / 64 && std::fabs(v[1]) < 1.0 / 64)
    ref.Assign(0, v[2] > 0 ? 1 : -1, 0);
  else
    ref.Assign(0, 0, v[2] >= -1e-10 ? 1 : -1);
  first = ref.Cross(third);
  first.Normalize();
  second = third.Cross(first);
}

int IntersectSegments(const double* p1, const double* p2, const double* p3, const double* p4, double* point,
                      double* sOut, double* tOut, bool unbounded, bool allowEnds) {
  double d1[3], d2[3], w[3];
  for (int i = 0; i < 3; ++i) d1[i] = p2[i] - p1[i], d2[i] = p4[i] - p3[i], w[i] = p3[i] - p1[i];
  const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
  // The coordinate pair to solve in: the plane most nearly perpendicular to d1 x d2 first.
  static const int kPairs[3][3] = {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}};  // (u, v, remaining)
  int first;
  const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  if (ax >= ay && ax >= az)
    first = 0;
  else if (ay >= az)
    first = 1;
  else
    first = 2;
  int pick = -1;
  double D = 0;
  for (int k = 0; k < 3; ++k) {
    const int* p = kPairs[(first + k) % 3];
    D = d2[p[0]] * d1[p[1]] - d1[p[0]] * d2[p[1]];
    if (std::fabs(D) >= 1e-10) {
      pick = (first + k) % 3;
      break;
    }
  }
  if (pick < 0) return 0;
  const int u = kPairs[pick][0], v = kPairs[pick][1], r = kPairs[pick][2];
  // p1 + s d1 = p3 + t d2:  s d1 - t d2 = w in (u, v).
  const double s = (d2[u] * w[v] - w[u] * d2[v]) / D;
  const double t = (d1[u] * w[v] - w[u] * d1[v]) / D;
  if (!unbounded && (s < -0.005 || s > 1.005 || t < -0.005 || t > 1.005)) return 0;
  auto nearEnd = [](double q) { return (q > -0.005 && q < 0.005) || (q > 0.995 && q < 1.005); };
  if (!allowEnds && (nearEnd(s) || nearEnd(t))) return 0;
  if (std::fabs(w[r] + t * d2[r] - s * d1[r]) > kTol) return 0;
  if (point)
    for (int i = 0; i < 3; ++i) point[i] = p3[i] + t * d2[i];
  if (sOut) *sOut = s;
  if (tOut) *tOut = t;
  return 1;
}

int PointOnSegment(const double* P, const double* a, const double* b, bool inclusive, double* distance) {
  double d[3], q[3];
  for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i], q[i] = P[i] - a[i];
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (std::sqrt(dd) <= kTol) return 0;
  const double t = (q[0] * d[0] + q[1] * d[1] + q[2] * d[2]) / dd;
  if (inclusive ? (t < -0.001 || t > 1.001) : (t < 0.001 || t > 0.999)) return 0;
  double e = 0;
  for (int i = 0; i < 3; ++i) e += (q[i] - t * d[i]) * (q[i] - t * d[i]);
  e = std::sqrt(e);
  if (e < kTol) return 1;
  if (distance) *distance = e;
  return 0;
}

void Polygon2D::SetPoints(int n, const double* xy) {
  m_xy.clear();
  if (n >= 3) m_xy.assign(xy, xy + 2 * size_t(n));
}

int Polygon2D::Contains(double x, double y, int r) const {
  const int n = GetCount();
  if (n < 3) return 0;
  std::vector<double> C;  // the working copy: vertices off horizontal boundary edges at the point's height
  double xmin = 1e300, xmax = -1e300;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double xi = X(i), yi = Y(i), xj = X(j), yj = Y(j);
    xmin = std::min(xmin, xi), xmax = std::max(xmax, xi);
    if (std::fabs(xi - x) < kTol && std::fabs(yi - y) < kTol) return r;
    if (std::fabs(yi - yj) < kTol && std::fabs(yi - y) < kTol) {
      if (x >= std::min(xi, xj) && x <= std::max(xi, xj)) return r;
      continue;
    }
    const size_t m = C.size();
    if (m >= 2 && C[m - 2] == xi && C[m - 1] == yi) continue;
    C.push_back(xi), C.push_back(yi);
  }
  if (x <= xmin - kTol || x >= xmax + kTol) return 0;
  size_t m = C.size() / 2;
  if (m >= 2 && C[0] == C[2 * m - 2] && C[1] == C[2 * m - 1]) C.resize(2 * --m);
  if (m < 3) return 0;
  const double P[3] = {x, y, 0}, Q[3] = {xmin - 20, y, 0};
  int count = 0;
  for (size_t k = 0; k < m; ++k) {
    const size_t km = (k + m - 1) % m, kp = (k + 1) % m;
    const double ax = C[2 * km], ay = C[2 * km + 1], bx = C[2 * k], by = C[2 * k + 1];
    if (ax > x + kTol && bx > x + kTol) continue;
    if ((ay > y + kTol && by > y + kTol) || (ay < y - kTol && by < y - kTol)) continue;
    const double A[3] = {ax, ay, 0}, B[3] = {bx, by, 0};
    double X0[3];
    if (!IntersectSegments(A, B, P, Q, X0, nullptr, nullptr, false, true)) continue;
    if (std::fabs(X0[0] - x) < kTol && std::fabs(X0[1] - y) < kTol) return r;
    if (std::fabs(X0[0] - bx) < kTol && std::fabs(X0[1] - by) < kTol) {
      // Through vertex k: counted here only when the boundary turns back at it; the next edge counts
      // the pass through it once more.
      const double ya = C[2 * km + 1], yb = C[2 * kp + 1];
      if ((ya > y && yb > y) || (ya < y && yb < y)) ++count;
    } else {
      ++count;
    }
  }
  return count % 2;
}

int Polygon2D::CrossesSegment(const double* a, const double* b, bool allowEnds) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double A[3] = {X(i), Y(i), 0}, B[3] = {X(j), Y(j), 0};
    if (IntersectSegments(a, b, A, B, nullptr, nullptr, nullptr, false, allowEnds)) return 1;
  }
  return 0;
}

int Polygon2D::EdgeUnderPoint(double x, double y, bool inclusive) const {
  const int n = GetCount();
  const double P[3] = {x, y, 0};
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double A[3] = {X(i), Y(i), 0}, B[3] = {X(j), Y(j), 0};
    if (PointOnSegment(P, A, B, inclusive, nullptr)) return i + 1;
  }
  return 0;
}

int Polygon2D::Overlaps(const Polygon2D& B) const {
  const Polygon2D& A = *this;
  if (A.GetCount() == 0) return 1;
  auto anyInside = [](const Polygon2D& P, const Polygon2D& Q) {
    for (int i = 0; i < P.GetCount(); ++i)
      if (Q.Contains(P.X(i), P.Y(i), 0)) return true;
    return false;
  };
  auto allOnBoundary = [](const Polygon2D& P, const Polygon2D& Q) {
    for (int i = 0; i < P.GetCount(); ++i)
      if (!Q.EdgeUnderPoint(P.X(i), P.Y(i), true)) return false;
    return true;
  };
  if (anyInside(A, B)) return 1;
  for (int i = 0; i < A.GetCount(); ++i) {
    const int j = (i + 1) % A.GetCount();
    const double a[3] = {A.X(i), A.Y(i), 0}, b[3] = {A.X(j), A.Y(j), 0};
    if (B.CrossesSegment(a, b, false)) return 1;
  }
  if (allOnBoundary(A, B)) return 1;
  if (B.GetCount() == 0) return 1;
  if (anyInside(B, A)) return 1;
  return allOnBoundary(B, A) ? 1 : 0;
}

int MakePlaneFromThreePoints(const double* p1, const double* p2, const double* p3, double* plane, bool report,
                             std::string* message) {
  Vector3 n = Vector3::FromPoints(p1, p2).Cross(Vector3::FromPoints(p1, p3));
  const bool ok = n.Normalize();
  if (!ok && report) {
    if (message) *message = "给定的点在一条线上, 无法形成一个平面!";
    return 0;
  }
  plane[0] = n[0], plane[1] = n[1], plane[2] = n[2];
  plane[3] = -(p1[0] * n[0] + p1[1] * n[1] + p1[2] * n[2]);
  return 1;
}

double ScreenAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (std::fabs(dx) < 1e-6) return dy > 1e-6 ? 90.0 : dy < -1e-6 ? 270.0 : 0.0;
  double a = std::atan(dy / dx) * 180.0 / M_PI;
  if (dx < 0)
    a += 180.0;
  else if (dy < 0)
    a += 360.0;
  return a;
}
