// windtunnel: locating a target among the measuring points and interpolating its pressure.
#include "windtunnel/windtunnel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "view/geometry.h"
#include "view/viewtransform.h"

namespace {

// Estimates the pressure at a target on a surface from scattered measuring points. Evaluate stores
// the target and its unit normal, Locate picks either one point or the four corners of the best
// quadrilateral around the target, and Interpolate turns that choice into a pressure. Locate
// leaves its result in candidates, xi and eta, which belong together: the natural coordinates hold
// only for that corner order. Quadrilaterals are formed from the nearest points, projected along
// the normal, put in order by the convex hull and compared pairwise on shape and position.
constexpr double kHullTolerance = 1e-10;  // cross products of the gift wrapping
constexpr double kDeg = 57.29577951308232;

// Angle between two vectors in degrees, folded into 0..90 (a normal's sign does not count);
// 90 when either vector vanishes.
double FoldedAngle(const double a[3], const double b[3]) {
  const double la = VectorLength(a), lb = VectorLength(b);
  if (la <= 0 || lb <= 0) return 90;
  // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN, hence
  // the clamp.
  const double c = std::clamp(DotProduct(a, b) / (la * lb), -1.0, 1.0);
  const double t = std::acos(c) * kDeg;
  return t > 90 ? 180 - t : t;
}

// (b − c) relative to the smaller of the two: (b − c) / c when b > c, else (b − c) / b.
double Relative(double b, double c) {
  const double d = b - c;
  // Dividing by the smaller value keeps the measure antisymmetric: 3 against 2 gives 0.5 and 2
  // against 3 gives -0.5, so one threshold serves both directions.
  const double den = d > 0 ? c : b;
  return den > 1e-300 ? d / den : 0;
}

// True when quadrilateral C (its target inside or not) should replace the best B so far.
bool Replaces(bool insideC, const QuadQuality& C, bool insideB, const QuadQuality& B) {
  // Enclosing the target outranks every quality measure. The measures then follow in order of
  // priority: a large difference decides at once, a smaller one falls through to the next.
  // Positive differences favour C.
  if (insideC != insideB) return insideC;
  const double dDev = B.deviation - C.deviation;
  if (dDev > 50) return true;
  if (dDev < -50) return false;
  const double dDis = B.distortion - C.distortion;
  if (dDis > 30) return true;
  if (dDis < -30) return false;
  const double r = Relative(B.area, C.area);
  if (r > 0.4) return true;
  if (r < -0.4) return false;
  const double dFold = B.fold - C.fold;
  if (dFold > 50) return true;
  if (dFold < -50) return false;
  // No measure was decisive, so the small differences are added up, scaled to about 1 at their
  // thresholds (50 degrees times 0.02, 30 / 30, 0.4 times 2.5). Area counts double when both
  // enclose the target.
  double score = 0.02 * dDev + dDis / 30 + (insideC ? 5.0 : 2.5) * r + 0.02 * dFold;
  if (!insideC) {
    const double rd = Relative(B.distance, C.distance);
    if (rd > 0.5) return true;
    if (rd < -0.5) return false;
    score += 2 * rd;
  }
  // A tie keeps B, so of equal quadrilaterals the one examined first stays.
  return score > 0;
}

}  // namespace

// Gift wrapping, counter-clockwise from the leftmost point, the lower one on a tie. Returns 1 only
// if all n points are corners; an inner, collinear or repeated point is left out of the wrap and
// gives 0. For (1,1), (0,0), (1,0), (0,1) the order is 1, 2, 0, 3. The caller's out needs room for
// n indices.
int ConvexHull2D(int n, const double* xs, const double* ys, int* out, int& count) {
  count = 0;
  if (n <= 0) return 1;
  int start = 0;
  for (int i = 1; i < n; ++i)
    if (xs[i] < xs[start] || (xs[i] == xs[start] && ys[i] < ys[start])) start = i;
  int p = start;
  do {
    if (count == n) return 0;  // tolerance round-off kept the wrap from closing
    out[count++] = p;
    int q = -1;
    for (int r = 0; r < n; ++r) {
      if (r == p) continue;
      if (q < 0) {
        q = r;
        continue;
      }
      const double ux = xs[q] - xs[p], uy = ys[q] - ys[p], vx = xs[r] - xs[p], vy = ys[r] - ys[p];
      const double cross = ux * vy - uy * vx;
      // r right of p→q: the hull turns further clockwise there; on the line: the farther point.
      if (cross < -kHullTolerance || (std::fabs(cross) <= kHullTolerance && vx * vx + vy * vy > ux * ux + uy * uy))
        q = r;
    }
    if (q < 0) break;  // a single point
    p = q;
  } while (p != start);
  return count == n ? 1 : 0;
}

void WindTunnelData::SetTarget(const double point[3], const double n[3]) {
  CopyVector(target, point);
  CopyVector(normal, n);
  // A zero normal stays zero, which Locate reads as having no plane. Normalizing must come before
  // planeConstant, so that normal·p + planeConstant is a true distance from the target's plane.
  if (!NormalizeVector(normal)) normal[0] = normal[1] = normal[2] = 0;
  planeConstant = -DotProduct(normal, target);
}

// Returns false when the four points form no strictly convex quadrilateral in the X, Y projection;
// the outputs may then be partly written and must be ignored. On success order lists point indices
// counter-clockwise in that projection.
bool WindTunnelData::RateQuad(const int32_t four[4], const double X[3], const double Y[3], int32_t order[4],
                              bool& inside, QuadQuality& q, double& cxi, double& ceta) const {
  double xs[4], ys[4];
  for (int k = 0; k < 4; ++k) {
    const WindTunnelPoint& P = points[static_cast<size_t>(four[k])];
    // Measuring from the target puts it at the projection's origin, which is why the natural
    // coordinates and the inside test below use (0, 0).
    const double d[3] = {P.x - target[0], P.y - target[1], P.z - target[2]};
    xs[k] = DotProduct(d, X);
    ys[k] = DotProduct(d, Y);
  }
  int hull[4], count = 0;
  if (!ConvexHull2D(4, xs, ys, hull, count)) return false;
  double hx[4], hy[4], P[4][3], C2[4][3];
  for (int k = 0; k < 4; ++k) {
    order[k] = four[hull[k]];
    hx[k] = xs[hull[k]];
    hy[k] = ys[hull[k]];
    const WindTunnelPoint& w = points[static_cast<size_t>(order[k])];
    P[k][0] = w.x, P[k][1] = w.y, P[k][2] = w.z;
    C2[k][0] = hx[k], C2[k][1] = hy[k], C2[k][2] = 0;
  }
  const double* corners[4] = {C2[0], C2[1], C2[2], C2[3]};
  const double origin[3] = {0, 0, 0};
  if (!QuadNaturalCoords(corners, origin, cxi, ceta) || !std::isfinite(cxi) || !std::isfinite(ceta)) return false;
  inside = IsPointInPolygon(4, hx, hy, 0, 0, 1) == 1;

  double a[3], b[3], t1[3], t2[3];
  SubVector(P[1], P[0], a);
  SubVector(P[2], P[0], b);
  CrossProduct(a, b, t1);
  SubVector(P[3], P[2], a);
  SubVector(P[0], P[2], b);
  CrossProduct(a, b, t2);
  // Area and fold come from the real 3D corners, split along the diagonal 0-2, so a warped
  // quadrilateral is not judged by its flat projection.
  q.area = 0.5 * (VectorLength(t1) + VectorLength(t2));
  double smallest = 180;
  for (int k = 0; k < 4; ++k) {
    double u[3], v[3];
    SubVector(P[(k + 3) % 4], P[k], u);
    SubVector(P[(k + 1) % 4], P[k], v);
    const double lu = VectorLength(u), lv = VectorLength(v);
    if (lu <= 0 || lv <= 0) return false;
    smallest = std::min(smallest, std::acos(std::clamp(DotProduct(u, v) / (lu * lv), -1.0, 1.0)) * kDeg);
  }
  // A rectangle gives 0; a parallelogram with a smallest angle of 60 degrees gives 30.
  q.distortion = 90 - smallest;
  double c[3] = {};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) c[i] += 0.25 * P[k][i];
  double d[3];
  SubVector(c, target, d);
  q.distance = VectorLength(d);
  q.fold = FoldedAngle(t1, t2);
  double qn[3];
  AddVector(t1, t2, qn);
  q.deviation = FoldedAngle(qn, normal);
  return true;
}

// Ends with no candidates when there are no points, otherwise with exactly one or four. With one,
// xi and eta stay 0.
void WindTunnelData::Locate() {
  candidates.clear();
  xi = eta = 0;
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  if (n < 2) {
    candidates.push_back(0);
    return;
  }
  const bool havePlane = normal[0] != 0 || normal[1] != 0 || normal[2] != 0;
  // Nearest first; equal distances in file order, so that the choice does not depend on the
  // sort.
  std::vector<std::pair<double, int32_t>> near;
  near.reserve(static_cast<size_t>(n));
  std::pair<double, int32_t> nearest{1e308, 0};
  for (int32_t i = 0; i < n; ++i) {
    const WindTunnelPoint& P = points[static_cast<size_t>(i)];
    const double d[3] = {P.x - target[0], P.y - target[1], P.z - target[2]};
    const std::pair<double, int32_t> e{DotProduct(d, d), i};
    // Taken before the plane filter, so a fallback exists even if the filter drops every point.
    nearest = std::min(nearest, e);
    if (planeFilter && havePlane) {
      const double pos[3] = {P.x, P.y, P.z};
      if (std::fabs(DotProduct(normal, pos) + planeConstant) > planeTolerance) continue;
    }
    near.push_back(e);
  }
  const size_t c = std::min(near.size(), static_cast<size_t>(candidateCount));
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(c), near.end());
  for (size_t i = 0; i < c; ++i) candidates.push_back(near[i].second);
  // Without a quadrilateral: the nearest candidate, or the nearest point when the plane filter
  // left none.
  const int32_t fallback = c > 0 ? near[0].second : nearest.second;
  if (!havePlane || c < 4) {
    candidates.assign(1, fallback);
    return;
  }

  double X[3], Y[3], Z[3];
  BuildLocalAxes(normal, X, Y, Z, false);
  bool found = false, bestInside = false;
  QuadQuality best;
  int32_t bestOrder[4] = {};
  const int m = static_cast<int>(c);
  // Tries each set of four once, so the work grows steeply with candidateCount: 8 candidates give
  // 70 sets, 16 give 1820.
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j)
      for (int k = j + 1; k < m; ++k)
        for (int l = k + 1; l < m; ++l) {
          const int32_t four[4] = {candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)],
                                   candidates[static_cast<size_t>(k)], candidates[static_cast<size_t>(l)]};
          int32_t order[4];
          bool inside = false;
          QuadQuality q;
          double cxi = 0, ceta = 0;
          if (!RateQuad(four, X, Y, order, inside, q, cxi, ceta)) continue;
          if (found && !Replaces(inside, q, bestInside, best)) continue;
          found = true;
          bestInside = inside;
          best = q;
          std::copy(order, order + 4, bestOrder);
          // Saved together with bestOrder, since coordinates of another quadrilateral would weight
          // the wrong corners.
          xi = cxi;
          eta = ceta;
        }
  if (found)
    candidates.assign(bestOrder, bestOrder + 4);
  else
    candidates.assign(1, fallback);
}

// Bilinear weights for corners at (-1,-1), (1,-1), (1,1), (-1,1). Pressures 1, 2, 5, 3 at x =
// -0.6, e = -0.5 have weights 0.6, 0.15, 0.05, 0.2 and give 1.75. Coordinates beyond ±1
// extrapolate. A negative idx[1] marks a single point, and an index out of range counts as zero
// pressure.
double WindTunnelData::Interpolate(const int32_t idx[4], double x, double e) const {
  const int n = static_cast<int>(points.size());
  auto pressure = [&](int32_t i) { return i >= 0 && i < n ? points[static_cast<size_t>(i)].p : 0.0; };
  if (idx[1] < 0) return pressure(idx[0]);
  return 0.25 * ((1 - x) * (1 - e) * pressure(idx[0]) + (1 + x) * (1 - e) * pressure(idx[1]) +
                 (1 + x) * (1 + e) * pressure(idx[2]) + (1 - x) * (1 + e) * pressure(idx[3]));
}

// With skipLocate, point and n are ignored and the previous location is reused with the pressures
// now in points, so a Locate for the same target must have run before. Without any candidate the
// result is 0.
double WindTunnelData::Evaluate(const double point[3], const double n[3], bool skipLocate) {
  if (!skipLocate) {
    SetTarget(point, n);
    Locate();
  }
  if (candidates.size() == 4) return Interpolate(candidates.data(), xi, eta);
  if (candidates.size() == 1) {
    const int32_t idx[4] = {candidates[0], -1, -1, -1};
    return Interpolate(idx, 0, 0);
  }
  return 0;
}
