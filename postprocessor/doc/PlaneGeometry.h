// postprocessor/doc/PlaneGeometry: the small vector, polygon and plane geometry of Posta's results
// and picking.
//
// Tolerances are absolute, in model units: 1e-4 for coincident points, 1e-10 for degenerate lengths
// and determinants. Segment parameters are accepted 0.005 beyond their ends (a picked point is never
// exactly on a line). Polygons are 2-D; a point on the boundary gives the caller's chosen answer
// rather than a crossing count.
#pragma once

#include <string>
#include <vector>

// Three doubles, owned or borrowed (Attach); owned storage is freed on destruction.
class Vector3 {
 public:
  Vector3() : m_v(m_own) {}
  Vector3(double x, double y, double z) : m_v(m_own) { m_own[0] = x, m_own[1] = y, m_own[2] = z; }
  Vector3(float x, float y, float z) : Vector3(double(x), double(y), double(z)) {}
  explicit Vector3(const double* p) : Vector3(p[0], p[1], p[2]) {}
  Vector3(const Vector3& o) : Vector3(o.m_v[0], o.m_v[1], o.m_v[2]) {}
  Vector3& operator=(const Vector3& o);

  // Borrows the caller's three doubles (writes go to them).
  void Attach(double* p) { m_v = p; }
  // Back to owned storage holding the current components.
  void Detach();
  bool IsBorrowed() const { return m_v != m_own; }

  double& operator[](int i) { return m_v[i]; }
  double operator[](int i) const { return m_v[i]; }
  void CopyTo(double* p) const { p[0] = m_v[0], p[1] = m_v[1], p[2] = m_v[2]; }
  void Assign(double x, double y, double z) { m_v[0] = x, m_v[1] = y, m_v[2] = z; }
  Vector3& operator+=(const Vector3& o);
  Vector3& operator-=(const Vector3& o);
  Vector3& operator*=(double s);
  Vector3 operator+(const Vector3& o) const {
    Vector3 r(*this);
    return r += o;
  }
  Vector3 operator-(const Vector3& o) const {
    Vector3 r(*this);
    return r -= o;
  }
  Vector3 operator*(double s) const {
    Vector3 r(*this);
    return r *= s;
  }
  double Dot(const Vector3& o) const { return m_v[0] * o[0] + m_v[1] * o[1] + m_v[2] * o[2]; }
  Vector3 Cross(const Vector3& o) const;
  static Vector3 FromPoints(const double* first, const double* last) {
    return Vector3(last[0] - first[0], last[1] - first[1], last[2] - first[2]);
  }
  // 0 when the squared length is at most 1e-15.
  double Length() const;
  // 0, unchanged, when the length is below 1e-10.
  int Normalize();

 private:
  double m_own[3] = {0, 0, 0};
  double* m_v;
};

// Axes of a member direction: third along v, first = normalised(reference x third), second =
// third x first; the reference is the vertical for a non-vertical v, else the global Y.
struct AxisFrame {
  Vector3 first, second, third;
  void Build(const Vector3& v);
};

// Intersection of segments p1 p2 and p3 p4 in 3-D; s on the first, t on the second. 0 when parallel,
// outside the segments (unless unbounded), at an end (unless allowed) or skew.
int IntersectSegments(const double* p1, const double* p2, const double* p3, const double* p4, double* point, double* s,
                      double* t, bool unbounded, bool allowEnds);
// 1 when the point lies on segment a b (inclusive: the ends count).
int PointOnSegment(const double* point, const double* a, const double* b, bool inclusive, double* distance);

class Polygon2D {
 public:
  void SetPoints(int n, const double* xy);  // n pairs; fewer than 3: an empty polygon
  int GetCount() const { return static_cast<int>(m_xy.size() / 2); }
  double X(int i) const { return m_xy[2 * size_t(i)]; }
  double Y(int i) const { return m_xy[2 * size_t(i) + 1]; }
  // 1 inside, 0 outside, onBoundary on an edge or vertex.
  int Contains(double x, double y, int onBoundary) const;
  int CrossesSegment(const double* a, const double* b, bool allowEnds) const;
  // 1-based number of the first edge under the point, 0 none.
  int EdgeUnderPoint(double x, double y, bool inclusive) const;
  int Overlaps(const Polygon2D& other) const;

 private:
  std::vector<double> m_xy;
};

// Plane a x + b y + c z + d = 0 through three points. Collinear points: with report, 0 and the text
// in message; without, the unnormalised (zero) normal and 1.
int MakePlaneFromThreePoints(const double* p1, const double* p2, const double* p3, double* plane, bool report,
                             std::string* message = nullptr);
// Direction angle in degrees, 0 <= angle < 360.
double ScreenAngle(double x1, double y1, double x2, double y2);
