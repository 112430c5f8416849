// geometry: predicates, intersections, planes, solvers, arcs and point in polygon.
#include "view/geometry.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include "model/interaction.h"
#include "model/vekstore.h"
#include "view/viewtransform.h"

// Supplies the geometric tests and constructions that drawing and picking share, working on view
// pixels, model points or work-plane coordinates. Most are stateless and return false for
// degenerate input. The distance tolerance is read from the model's draw options at each call, so
// changing that setting shifts the point, right-angle and polygon tests together. The larger
// routines build on the smaller ones: interpolation goes through a plane, a projection and the
// natural coordinates of a quadrilateral, the polygon test counts segment intersections, and
// ConstructArc converts to plane coordinates before calling ConstructArc2D.
double GeomTol() { return Model().drawOptions.NodeSpacing; }

namespace {
// Shows the user a message. PlaneFromThreePoints and ConstructArc let the caller switch it off;
// InterpolateFourPoints does not.
void Report(const char* text) { UI().ShowMessageBox(text); }
double Len(const double v[3]) { return VectorLength(v); }
}  // namespace

// True only when both ends lie beyond the same side, so a segment that cuts past a corner of the
// view without touching it still counts as possibly visible. The comparisons are strict: x equal
// to r.right is not off here, although IsOutsideView puts that column outside.
bool IsSegmentOffView(int x1, int y1, int x2, int y2) {
  const ViewRect& r = VekView().viewport;
  return (x1 < r.left && x2 < r.left) || (x1 > r.right && x2 > r.right) || (y1 < r.top && y2 < r.top) ||
         (y1 > r.bottom && y2 > r.bottom);
}
// Same one-sided test for four corners: each flag starts true and survives only while every corner
// lies beyond its side. A quadrilateral that surrounds the view clears all four and is kept.
bool IsQuadOffView(const PixelPt p[4]) {
  const ViewRect& r = VekView().viewport;
  bool l = true, rt = true, t = true, b = true;
  for (int i = 0; i < 4; ++i) {
    l = l && p[i].x < r.left;
    rt = rt && p[i].x > r.right;
    t = t && p[i].y < r.top;
    b = b && p[i].y > r.bottom;
  }
  return l || rt || t || b;
}
// Half-open like the depth raster: the left and top pixels belong to the view, the right and
// bottom ones do not.
bool IsOutsideView(int x, int y) {
  const ViewRect& r = VekView().viewport;
  return !(x >= r.left && x < r.right && y >= r.top && y < r.bottom);
}
// The two corners may come in any order. Points on the border are outside, so a box of zero width
// or height contains nothing.
bool IsStrictlyInsideBox(double x, double y, double x1, double y1, double x2, double y2) {
  return x > std::min(x1, x2) && x < std::max(x1, x2) && y > std::min(y1, y2) && y < std::max(y1, y2);
}

// Places P along A-B by the fraction h, then measures its perpendicular distance. The distance
// output becomes nonzero only when P lies beside the segment but too far from it; a segment that
// is too short, or a foot beyond the ends, returns false with distance 0.
bool IsPointOnSegment(const double P[3], const double A[3], const double B[3], bool includeEnds, double* distance) {
  double ab[3], ap[3];
  SubVector(B, A, ab);
  SubVector(P, A, ap);
  double L = Len(ab);
  if (distance) *distance = 0;
  if (L <= GeomTol()) return false;
  // The tolerance becomes a fraction of the length: with tolerance 0.01 and length 10, l is 0.001.
  // With includeEnds the range widens to -0.001..1.001; without it, it shrinks to 0.001..0.999,
  // which leaves the end points out.
  double h = DotProduct(ap, ab) / (L * L), l = GeomTol() / L;
  if (includeEnds ? (h < -l || h > 1 + l) : (h < l || h > 1 - l)) return false;
  double c[3];
  // The cross product's length is the area of the parallelogram on ap and ab; divided by the base
  // L it gives the perpendicular distance.
  CrossProduct(ap, ab, c);
  double d = Len(c) / L;
  if (d < GeomTol()) return true;
  if (distance) *distance = d;
  return false;
}

// Looks only at the z component, so the turn is judged in the x-y plane. For (0,0), (1,0), (1,1)
// w[2] is +1, a counter-clockwise turn, and the result is false; collinear points also give false.
bool TurnsClockwise(const double A[3], const double B[3], const double C[3]) {
  double u[3], v[3], w[3];
  SubVector(C, B, u);
  SubVector(A, B, v);
  CrossProduct(u, v, w);
  return w[2] < -1e-10;
}

// Takes the normal at corner 0 as reference and requires the turn at every other corner to point
// the same way. A reflex corner 0 flips the reference, so the other corners then fail. Three
// points or fewer pass without a check.
bool IsConvexPolygon(int n, const double (*p)[3]) {
  if (n <= 3) return true;
  double e1[3], e2[3], N[3];
  SubVector(p[1], p[0], e1);
  SubVector(p[n - 1], p[0], e2);
  CrossProduct(e1, e2, N);
  if (!NormalizeVector(N)) return false;
  for (int i = 1; i < n; ++i) {
    double in[3], out[3], c[3];
    SubVector(p[i], p[i - 1], in);
    SubVector(p[(i + 1) % n], p[i], out);
    CrossProduct(in, out, c);
    // A straight corner or a repeated point has no turn normal, so such a polygon is not accepted
    // as convex.
    if (!NormalizeVector(c)) return false;
    // Both vectors are unit length, so this is the cosine between the normals: a slightly warped
    // polygon passes, a corner turning the other way does not.
    if (DotProduct(c, N) < 1e-5) return false;
  }
  return true;
}
bool IsConvexQuad(const double a[3], const double b[3], const double c[3], const double d[3]) {
  double p[4][3];
  // The corners arrive as separate pointers, while IsConvexPolygon needs them contiguous; 24 bytes
  // are the three doubles of one point.
  std::memcpy(p[0], a, 24);
  std::memcpy(p[1], b, 24);
  std::memcpy(p[2], c, 24);
  std::memcpy(p[3], d, 24);
  return IsConvexPolygon(4, p);
}
bool IsRightAngle(const double A[3], const double B[3], const double C[3]) {
  double u[3], v[3];
  SubVector(B, A, u);
  SubVector(C, B, v);
  // The product is not divided by the side lengths, so longer sides must be closer to square to
  // pass.
  return std::fabs(DotProduct(u, v)) < 0.1 * GeomTol();
}
// Cuts a line to the square of half-side kLineReach about the origin. tA and tB receive the
// fractions of the original line at which the kept part starts and ends, so values given at the
// old ends can be interpolated to the new ones. When the line misses the square, the result is
// false and A and B stay as they were.
bool ClipLineToReach(PixelPt& A, PixelPt& B, double* tA, double* tB) {
  auto within = [](const PixelPt& p) { return std::abs(p.x) <= kLineReach && std::abs(p.y) <= kLineReach; };
  if (tA) *tA = 0;
  if (tB) *tB = 1;
  if (within(A) && within(B)) return true;
  // Liang-Barsky on the square, in doubles (the ends may lie up to kPixelLimit away).
  const double x0 = A.x, y0 = A.y, dx = double(B.x) - A.x, dy = double(B.y) - A.y, L = kLineReach;
  double t0 = 0, t1 = 1;
  // p is the movement towards one side over the whole line, q the start's distance to it. Negative
  // p enters and raises t0, positive p leaves and lowers t1; with p zero the line is parallel and
  // must already be within. For x from -2L to 2L at y = 0, t0 becomes 0.25 and t1 0.75, giving
  // ends at -L and L.
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, x0 + L) || !edge(dx, L - x0) || !edge(-dy, y0 + L) || !edge(dy, L - y0)) return false;
  const PixelPt a{static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy))};
  const PixelPt b{static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy))};
  A = a, B = b;
  if (tA) *tA = t0;
  if (tB) *tB = t1;
  return true;
}

// Bresenham's line, appended to out without clearing it, so several lines can be collected in one
// list. Leaving out the end pixel lets the next line start there without a double. Equal ends give
// one pixel with includeEnd and none without.
void RasterizeLine(PixelPt A, PixelPt B, std::vector<PixelPt>& out, bool includeEnd) {
  // Clipping first bounds the number of pixels and keeps the integer error terms small. includeEnd
  // then refers to the clipped end.
  if (!ClipLineToReach(A, B)) return;
  // dy is kept negative, so err holds the balance of both directions. From (0,0) to (3,1) err
  // starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
  int dx = std::abs(B.x - A.x), dy = -std::abs(B.y - A.y);
  int sx = A.x < B.x ? 1 : -1, sy = A.y < B.y ? 1 : -1, err = dx + dy;
  int x = A.x, y = A.y;
  for (;;) {
    bool atEnd = x == B.x && y == B.y;
    if (atEnd) {
      if (includeEnd) out.push_back({x, y});
      break;
    }
    out.push_back({x, y});
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}
// Compares with the very pixels RasterizeLine yields, so the answer matches a line drawn that way;
// the cost grows with the line's length.
bool LinePassesPixel(PixelPt P, PixelPt A, PixelPt B) {
  std::vector<PixelPt> px;
  RasterizeLine(A, B, px, true);
  for (const PixelPt& q : px)
    if (q.x == P.x && q.y == P.y) return true;
  return false;
}
// For a line that needs no clipping this equals the number of pixels RasterizeLine gives without
// the end: 3 for (0,0) to (3,1).
int LineStepCount(PixelPt A, PixelPt B) { return std::max(std::abs(B.x - A.x), std::abs(B.y - A.y)); }

bool ProjectPointOnSegment(const double A[3], const double B[3], const double P[3], double Q[3], bool limit,
                           double* t) {
  double D[3], ap[3];
  SubVector(B, A, D);
  SubVector(P, A, ap);
  double dd = DotProduct(D, D);
  // dd is a squared length, so segments shorter than 1e-4 are refused, and neither t nor Q is
  // written.
  if (dd < 1e-8) return false;
  double s = DotProduct(ap, D) / dd;
  // Written before the limit check, so a caller refused by limit can still see on which side the
  // foot fell; Q is left alone in that case.
  if (t) *t = s;
  if (limit && (s < 0 || s > 1)) return false;
  for (int i = 0; i < 3; ++i) Q[i] = A[i] + s * D[i];
  return true;
}

// Solves for the fractions s and t in two coordinates and uses the third to check that the lines
// really meet. infinite lifts the range limit on both lines; with allowEnds false, a meeting point
// within tol of an end is refused, also for infinite lines.
bool IntersectLines(const double A1[3], const double A2[3], const double B1[3], const double B2[3], double X[3],
                    bool infinite, bool allowEnds, double tol) {
  double d1[3], d2[3], w[3], n[3];
  SubVector(A2, A1, d1);
  SubVector(B2, B1, d2);
  SubVector(B1, A1, w);
  CrossProduct(d1, d2, n);
  // Planes tried: the one dropping the largest component of d1 x d2 first, then the others.
  int order[3] = {0, 1, 2};
  // The determinant of each coordinate pair equals, up to sign, the component of n that is
  // dropped, so the largest one gives the best-conditioned solution. For two lines in the x-y
  // plane, z is dropped.
  std::sort(order, order + 3, [&](int a, int b) { return std::fabs(n[a]) > std::fabs(n[b]); });
  double s = 0, t = 0;
  int dropped = -1;
  for (int k = 0; k < 3 && dropped < 0; ++k) {
    int drop = order[k], i = (drop + 1) % 3, j = (drop + 2) % 3;
    // s d1 - t d2 = w in coordinates i, j.
    double det = d1[i] * (-d2[j]) - (-d2[i]) * d1[j];
    if (std::fabs(det) <= 1e-10) continue;
    s = (w[i] * (-d2[j]) - (-d2[i]) * w[j]) / det;
    t = (d1[i] * w[j] - w[i] * d1[j]) / det;
    dropped = drop;
  }
  // No usable pair means the lines are parallel or one has no length.
  if (dropped < 0) return false;
  double L1 = Len(d1), L2 = Len(d2);
  // tol is a length, while s and t are fractions, so each line gets its own converted tolerance.
  double l1 = L1 > 0 ? tol / L1 : 0, l2 = L2 > 0 ? tol / L2 : 0;
  if (!infinite) {
    if (s < -l1 || s > 1 + l1 || t < -l2 || t > 1 + l2) return false;
  }
  if (!allowEnds) {
    if (std::fabs(s) < l1 || std::fabs(s - 1) < l1 || std::fabs(t) < l2 || std::fabs(t - 1) < l2) return false;
  }
  double pa = A1[dropped] + s * d1[dropped], pb = B1[dropped] + t * d2[dropped];
  // Skew lines cross in the projection but differ in the dropped coordinate.
  if (std::fabs(pa - pb) > tol) return false;
  for (int i = 0; i < 3; ++i) X[i] = B1[i] + t * d2[i];
  return true;
}

// Gives a unit normal and an offset such that n . x + plane[3] is the signed distance of x. The
// normal follows the right-hand rule over A, B, C. Collinear or coincident points leave the plane
// unwritten.
bool PlaneFromThreePoints(const double A[3], const double B[3], const double C[3], double plane[4], bool report) {
  double u[3], v[3], n[3];
  SubVector(B, A, u);
  SubVector(C, A, v);
  CrossProduct(u, v, n);
  if (!NormalizeVector(n)) {
    if (report) Report("给定的点在一条线上, 无法形成一个平面!");
    return false;
  }
  plane[0] = n[0];
  plane[1] = n[1];
  plane[2] = n[2];
  plane[3] = -DotProduct(n, A);
  return true;
}

// Gaussian elimination on copies, so the caller's matrix and right side survive. All nine
// coefficients and three right-side values are copied whatever n is, so the arrays must be full
// size even for n = 2. Only the first n entries of x are written, and only on success.
bool SolveSmallLinearSystem(const double m[3][3], const double rhs[3], double x[3], int n) {
  if (n < 1 || n > 3) return false;
  double a[3][3], b[3];
  std::memcpy(a, m, sizeof a);
  std::memcpy(b, rhs, sizeof b);
  double scale = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) scale = std::max(scale, std::fabs(a[i][j]));
  // Relative to the largest coefficient, so the choice of units does not decide whether a system
  // counts as singular. An all-zero matrix uses 1 and fails at its first pivot.
  const double tiny = 1e-13 * (scale > 0 ? scale : 1);
  for (int i = 0; i < n; ++i) {
    int p = -1;
    for (int r = i + 1; r < n; ++r)
      if (std::fabs(a[r][i]) > std::fabs(a[i][i])) p = r;
    if (p >= 0) {
      std::swap(a[i], a[p]);
      std::swap(b[i], b[p]);
    }
    // A vanishing pivot means a singular system: report it instead of dividing by zero.
    if (std::fabs(a[i][i]) <= tiny) return false;
    for (int r = i + 1; r < n; ++r) {
      double f = a[r][i] / a[i][i];
      for (int c = i; c < n; ++c) a[r][c] -= f * a[i][c];
      b[r] -= f * b[i];
    }
  }
  double y[3];
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int c = i + 1; c < n; ++c) s -= a[i][c] * y[c];
    y[i] = s / a[i][i];
  }
  for (int i = 0; i < n; ++i) x[i] = y[i];
  return true;
}

// Inverts the bilinear map of a quadrilateral using only x and y. The result is not limited to
// -1..1, so callers also get coordinates for points outside. For corners (0,0), (4,0), (4,2),
// (0,2) and Q = (3,1), A is 0, B is -2 and C is 0, which gives eta 0 and xi 0.5.
bool QuadNaturalCoords(const double* const P[4], const double Q[3], double& xi, double& eta) {
  // x = a0 + a1 xi + a2 eta + a3 xi eta over the corners (-1,-1), (1,-1), (1,1), (-1,1).
  double a0 = (P[0][0] + P[1][0] + P[2][0] + P[3][0]) / 4, a1 = (-P[0][0] + P[1][0] + P[2][0] - P[3][0]) / 4;
  double a2 = (-P[0][0] - P[1][0] + P[2][0] + P[3][0]) / 4, a3 = (P[0][0] - P[1][0] + P[2][0] - P[3][0]) / 4;
  double b0 = (P[0][1] + P[1][1] + P[2][1] + P[3][1]) / 4, b1 = (-P[0][1] + P[1][1] + P[2][1] - P[3][1]) / 4;
  double b2 = (-P[0][1] - P[1][1] + P[2][1] + P[3][1]) / 4, b3 = (P[0][1] - P[1][1] + P[2][1] - P[3][1]) / 4;
  double dx = Q[0] - a0, dy = Q[1] - b0;
  // Eliminating xi gives A eta^2 + B eta + C = 0.
  double A = a2 * b3 - a3 * b2, B = dy * a3 - b2 * a1 + b1 * a2 - b3 * dx, C = dy * a1 - b1 * dx;
  const double eps = 1e-7;
  double roots[2];
  int nr = 0;
  // The quadratic term vanishes for a parallelogram, among others, where a3 and b3 are zero; the
  // equation is then linear. If B vanishes too, no unique eta exists.
  if (std::fabs(A) < eps) {
    if (std::fabs(B) < eps) return false;
    roots[nr++] = -C / B;
  } else {
    double disc = B * B - 4 * A * C;
    if (disc < -eps) return false;
    // A discriminant just below zero is taken as rounding of a double root.
    double sq = std::sqrt(std::max(disc, 0.0));
    roots[nr++] = (-B + sq) / (2 * A);
    roots[nr++] = (-B - sq) / (2 * A);
  }
  bool found = false;
  double best = 0;
  for (int k = 0; k < nr; ++k) {
    double e = roots[k], dx1 = a1 + a3 * e, dy1 = b1 + b3 * e, x;
    // xi follows from either the x or the y equation; the one with the larger denominator loses
    // less accuracy.
    if (std::fabs(dx1) >= std::fabs(dy1)) {
      if (std::fabs(dx1) < eps) continue;
      x = (dx - a2 * e) / dx1;
    } else {
      x = (dy - b2 * e) / dy1;
    }
    // Two roots can both satisfy the equations. The one nearer the element's centre is kept, since
    // points of the element have both coordinates within -1..1.
    double m = std::fabs(x) + std::fabs(e);
    if (!found || m < best) {
      found = true;
      best = m;
      xi = x;
      eta = e;
    }
  }
  return found;
}

namespace {
// Segments p-q and r-s cross properly in 2-D.
bool Cross2D(const double* p, const double* q, const double* r, const double* s) {
  // Twice the signed area of a, b, c: its sign tells on which side of a-b the point c lies. A zero
  // means touching or collinear, which does not count as a crossing.
  auto side = [](const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  double d1 = side(p, q, r), d2 = side(p, q, s), d3 = side(r, s, p), d4 = side(r, s, q);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}
}  // namespace

// Interpolates four corner values bilinearly at P. The points are projected onto the plane of A,
// B, C, so any offset of D or P from that plane is ignored, and a P outside the corners is
// extrapolated. A, B and C must not be collinear.
bool InterpolateFourPoints(const double A[3], const double B[3], const double C[3], const double D[3],
                           const double values[4], const double P[3], double& value) {
  double plane[4];
  if (!PlaneFromThreePoints(A, B, C, plane, true)) return false;
  double X[3], Y[3], Z[3], n[3] = {plane[0], plane[1], plane[2]};
  BuildLocalAxes(n, X, Y, Z, false);
  const double* src[5] = {A, B, C, D, P};
  double q[5][3];
  for (int i = 0; i < 5; ++i) {
    q[i][0] = DotProduct(src[i], X);
    q[i][1] = DotProduct(src[i], Y);
    q[i][2] = 0;
  }
  // Four points have three different cyclic orders. The first whose opposite edges do not cross is
  // taken, so the caller need not sort the corners. For (0,0), (1,1), (1,0), (0,1) the first two
  // orders cross and the third, A C B D, gives the square.
  static const int kOrders[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}};
  int chosen = 0;
  for (int o = 0; o < 3; ++o) {
    const int* k = kOrders[o];
    if (!Cross2D(q[k[0]], q[k[1]], q[k[2]], q[k[3]]) && !Cross2D(q[k[1]], q[k[2]], q[k[3]], q[k[0]])) {
      chosen = o;
      break;
    }
  }
  const int* k = kOrders[chosen];
  const double* corners[4] = {q[k[0]], q[k[1]], q[k[2]], q[k[3]]};
  double xi, eta;
  if (!QuadNaturalCoords(corners, q[4], xi, eta)) {
    Report("四点形成的插值空间在某些点上不唯一!");
    return false;
  }
  static const double kXi[4] = {-1, 1, 1, -1}, kEta[4] = {-1, -1, 1, 1};
  value = 0;
  // The weights sum to 1, and at a corner its own weight is 1. The values are read through k
  // because the corners were reordered. With xi = 0.5 and eta = 0 the weights are 0.125, 0.375,
  // 0.375, 0.125.
  for (int i = 0; i < 4; ++i) value += (1 + kXi[i] * xi) * (1 + kEta[i] * eta) / 4 * values[k[i]];
  return true;
}

// Builds a right-handed orthonormal frame at A1: first axis along A1-A2, third normal to both
// lines, second completing the set and leaning towards B1-B2. Short or parallel lines fail, with
// axes and origin unwritten.
bool BuildAxisFrame(const double A1[3], const double A2[3], const double B1[3], const double B2[3], double axes[3][3],
                    double origin[3]) {
  double e1[3], e2[3];
  SubVector(A2, A1, e1);
  SubVector(B2, B1, e2);
  if (Len(e1) < 1e-8 || Len(e2) < 1e-8) return false;
  NormalizeVector(e1);
  NormalizeVector(e2);
  double a3[3], a2[3];
  CrossProduct(e1, e2, a3);
  if (!NormalizeVector(a3)) return false;
  CrossProduct(a3, e1, a2);
  NormalizeVector(a2);
  CopyVector(axes[0], e1);
  CopyVector(axes[1], a2);
  CopyVector(axes[2], a3);
  CopyVector(origin, A1);
  return true;
}
// The origin is subtracted before the rotation; FromLocalFrame undoes the steps in reverse order,
// rotating back and then adding it.
void ToLocalFrame(const double axes[3][3], const double origin[3], const double p[3], double out[3]) {
  double d[3];
  SubVector(p, origin, d);
  TransformVector(axes, d, out, false);
}
void FromLocalFrame(const double axes[3][3], const double origin[3], const double p[3], double out[3]) {
  double d[3];
  TransformVector(axes, p, d, true);
  AddVector(d, origin, out);
}
// Moves P about the axis S-E: radius changed by dr, turned by the right-hand rule, shifted by dz
// along the axis. With S = (0,0,0), E = (0,0,1), P = (2,0,0), dr = 1, 90 degrees and dz = 5, Q is
// (0,3,5).
void HelicalTransformPoint(const double P[3], const double S[3], const double E[3], double dr, double angleDeg,
                           double dz, double Q[3]) {
  double axes[3][3], o[3], l[3];
  // Fails when S and E coincide or P lies on the axis, where no radial direction exists; Q is then
  // P itself, without the dz shift.
  if (!BuildAxisFrame(S, E, E, P, axes, o)) {
    CopyVector(Q, P);
    return;
  }
  ToLocalFrame(axes, o, P, l);
  double u = l[0], v = l[1];
  double r = std::fabs(v) + dr, phi = (angleDeg + (v > 0 ? 0 : 180)) * std::numbers::pi / 180;
  double nl[3] = {u + dz, r * std::cos(phi), r * std::sin(phi)};
  FromLocalFrame(axes, o, nl, Q);
}

// ---------------------------------------------------------------- arcs

bool ConstructArc2D(const double S[2], const double P2[2], const double P3[2], int kind, double C[2], double& start,
                    double& end, double& radius) {
  // Direction from one point to another, used for the start and end angles.
  auto angle = [](const double* from, const double* to) { return VectorAngle2D(to[0] - from[0], to[1] - from[1]); };
  // The radius comes from the start point; the end point contributes only its direction. The end
  // angle is raised by full turns until it is not below the start, so the arc runs
  // counter-clockwise.
  auto byCentre = [&](const double* s, const double* c, const double* e) {
    radius = std::hypot(s[0] - c[0], s[1] - c[1]);
    if (radius < 1e-10 || std::hypot(e[0] - c[0], e[1] - c[1]) < 1e-10) return false;
    C[0] = c[0];
    C[1] = c[1];
    start = angle(c, s);
    end = angle(c, e);
    while (end < start) end += 2 * std::numbers::pi;
    return true;
  };
  // Start, end and a central angle in degrees (counter-clockwise from start to end when positive).
  auto byChordAngle = [&](const double* s0, const double* e0, double thetaDeg) {
    const double* s = s0;
    const double* e = e0;
    // A negative angle describes the same arc run from the other end, so the ends are exchanged
    // and the angle made positive.
    if (thetaDeg < 0) {
      std::swap(s, e);
      thetaDeg = -thetaDeg;
    }
    double k = std::hypot(e[0] - s[0], e[1] - s[1]);
    if (k < 1e-10) return false;
    double th = thetaDeg * std::numbers::pi / 180, sn = std::sin(th / 2);
    if (std::fabs(sn) < 1e-12) return false;
    // h is the centre's signed distance from the chord's midpoint along the left normal; beyond
    // 180 degrees the cosine turns negative and moves the centre to the right. For (0,0) to (2,0)
    // and 90 degrees, R is 1.414, h is 1 and the centre is (1,1).
    double R = k / (2 * sn), h = R * std::cos(th / 2);
    double m[2] = {(s[0] + e[0]) / 2, (s[1] + e[1]) / 2}, nl[2] = {-(e[1] - s[1]) / k, (e[0] - s[0]) / k};
    double c[2] = {m[0] + h * nl[0], m[1] + h * nl[1]};
    return byCentre(s, c, e);
  };
  // The central angle (radians) of the arc of radius R over the chord, a full turn where the
  // chord vanishes against the radius; false for a zero chord or radius, or a chord longer than
  // the diameter beyond the slack in qMax (half the chord over the radius).
  auto centralAngle = [](double chord, double R, double qMax, double& th) {
    if (std::fabs(chord) < 1e-10 || std::fabs(R) < 1e-10) return false;
    const double q = chord / (2 * R);
    if (std::fabs(q) > qMax) return false;
    th = 2 * std::asin(std::clamp(q, -1.0, 1.0));
    // A negative chord or radius makes th negative, and the added turn selects the long arc: chord
    // 1 with radius -1 gives -60, hence 300 degrees.
    if (th < 1e-8) th += 2 * std::numbers::pi;
    return true;
  };
  switch (kind) {
    case 1: return byCentre(S, P2, P3);
    case 2: {
      radius = std::hypot(S[0] - P2[0], S[1] - P2[1]);
      if (radius < 1e-10) return false;
      C[0] = P2[0];
      C[1] = P2[1];
      start = angle(P2, S);
      // A negative angle is lifted by the loop below, so -90 gives the counter-clockwise arc of
      // 270 degrees from S.
      end = start + P3[0] * std::numbers::pi / 180;
      while (end < start) end += 2 * std::numbers::pi;
      return true;
    }
    case 3: {
      double r = std::hypot(S[0] - P2[0], S[1] - P2[1]), th;
      if (!centralAngle(P3[0], r, 1.00001, th)) return false;
      radius = r;
      C[0] = P2[0];
      C[1] = P2[1];
      start = angle(P2, S);
      end = start + th;
      return true;
    }
    case 4: {
      const double* s = S;
      const double* e = P2;
      const double* p = P3;
      // The point on a counter-clockwise arc from s to e lies right of the chord s->e.
      double cr = (e[0] - s[0]) * (p[1] - s[1]) - (e[1] - s[1]) * (p[0] - s[0]);
      // Exchanging the ends puts p on the right of the chord, so the counter-clockwise arc from s
      // to e is the one through p.
      if (cr > 0) std::swap(s, e);
      double ps2 = (s[0] - p[0]) * (s[0] - p[0]) + (s[1] - p[1]) * (s[1] - p[1]);
      double pe2 = (e[0] - p[0]) * (e[0] - p[0]) + (e[1] - p[1]) * (e[1] - p[1]);
      double se2 = (e[0] - s[0]) * (e[0] - s[0]) + (e[1] - s[1]) * (e[1] - s[1]);
      if (ps2 + pe2 < 2e-10 || ps2 <= 0 || pe2 <= 0) return false;
      double ca = std::clamp((ps2 + pe2 - se2) / (2 * std::sqrt(ps2 * pe2)), -1.0, 1.0);
      // Inscribed-angle theorem: a right angle at p gives a half circle. Collinear points give 0
      // or 360 degrees, which byChordAngle refuses.
      double central = 2 * (std::numbers::pi - std::acos(ca));
      return byChordAngle(s, e, central * 180 / std::numbers::pi);
    }
    case 5: return byChordAngle(S, P2, P3[0]);
    case 6: {
      double th;
      if (!centralAngle(std::hypot(P2[0] - S[0], P2[1] - S[1]), P3[0], 1.0001, th)) return false;
      return byChordAngle(S, P2, th * 180 / std::numbers::pi);
    }
    default: return false;
  }
}

// Works only with work plane kinds 1 and 2; otherwise it fails like any bad input. The centre is
// written only on success, but the angles and radius may have been touched on failure, so check
// the result first.
bool ConstructArc(const double pts[3][3], int kind, bool quiet, double centre[3], double& start, double& end,
                  double& radius) {
  bool ok = false;
  if (VekView().workPlaneKind == 1 || VekView().workPlaneKind == 2) {
    double p[3][2], c[2];
    for (int i = 0; i < 2; ++i) VekView().transform.ToPlaneCoords(pts[i], p[i][0], p[i][1]);
    // A typed number in the third point's x (angle, chord or radius) is passed through.
    if (kind == 1 || kind == 4)
      VekView().transform.ToPlaneCoords(pts[2], p[2][0], p[2][1]);
    else {
      p[2][0] = pts[2][0];
      p[2][1] = 0;
    }
    ok = ConstructArc2D(p[0], p[1], p[2], kind, c, start, end, radius);
    if (ok) VekView().transform.FromPlaneCoords(c[0], c[1], centre);
  }
  if (!ok && !quiet) Report("圆弧阐述输入不合理，无法生成圆弧！");
  return ok;
}

// ---------------------------------------------------------------- point in polygon

int IsPointInPolygon(int n, const double* xs, const double* ys, double px, double py, int boundary) {
  const double tol = GeomTol();
  if (n <= 0) return 0;
  std::vector<double> wx, wy;
  wx.reserve(n + 1);
  wy.reserve(n + 1);
  double minx = 1e300, maxx = -1e300;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    minx = std::min(minx, xs[i]);
    maxx = std::max(maxx, xs[i]);
    if (std::fabs(xs[i] - px) < tol && std::fabs(ys[i] - py) < tol) return boundary;
    if (std::fabs(ys[i] - ys[j]) < tol && std::fabs(ys[i] - py) < tol) {
      if (px >= std::min(xs[i], xs[j]) && px <= std::max(xs[i], xs[j])) return boundary;
      continue;  // horizontal edge at the ray's height: its start vertex is left out
    }
    if (!wx.empty() && std::fabs(wx.back() - xs[i]) < tol && std::fabs(wy.back() - ys[i]) < tol) continue;
    wx.push_back(xs[i]);
    wy.push_back(ys[i]);
  }
  if (px <= minx - tol || px >= maxx + tol) return 0;
  // The loop compares only with the previous kept vertex, so a polygon closed by repeating its
  // first point is trimmed here.
  if (wx.size() > 1 && std::fabs(wx.back() - wx[0]) < tol && std::fabs(wy.back() - wy[0]) < tol) {
    wx.pop_back();
    wy.pop_back();
  }
  int m = (int)wx.size();
  if (m < 3) return 0;
  // The ray ends 20 units left of the leftmost vertex, so it reaches past every edge on that side.
  double R1[3] = {px, py, 0}, R2[3] = {minx - 20, py, 0};
  int count = 0;
  for (int i = 0; i < m; ++i) {
    int j = (i + 1) % m;
    if (wy[i] > py + tol && wy[j] > py + tol) continue;
    if (wy[i] < py - tol && wy[j] < py - tol) continue;
    double A[3] = {wx[i], wy[i], 0}, B[3] = {wx[j], wy[j], 0}, X[3];
    if (!IntersectLines(A, B, R1, R2, X, false, true)) continue;
    if (std::fabs(X[0] - px) < tol && std::fabs(X[1] - py) < tol) return boundary;
    if (std::fabs(X[0] - B[0]) < tol && std::fabs(X[1] - B[1]) < tol) {
      // At the edge's end vertex: count it here only when both of its neighbours lie on the same
      // side of the ray (a touching vertex then counts twice, a crossing one once).
      double prev = wy[i], next = wy[(j + 1) % m];
      if ((prev > py) == (next > py)) ++count;
    } else {
      ++count;
    }
  }
  return count % 2;
}
