// screenpolygon: convex hull, point tests, the scan fill's mask, point lists. The drawing is in
// polygondraw.cpp, so that readers and pickers compile without the picture code.
#include "polygon/screenpolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/modelstore.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "view/geometry.h"
#include "view/viewtransform.h"

// ---------------------------------------------------------------------------------------------
// ScreenPolygon

void ScreenPolygon::Clear() {
  m_x.clear();
  m_y.clear();
}

void ScreenPolygon::Set(int n, const IntPoint* points) {
  Clear();
  if (n < 3 || !points) return;
  for (int i = 0; i < n; ++i) {
    m_x.push_back(points[i].x);
    m_y.push_back(points[i].y);
  }
}

void ScreenPolygon::Set(int n, const int* xs, const int* ys) {
  Clear();
  if (n < 3 || !xs || !ys) return;
  m_x.assign(xs, xs + n);
  m_y.assign(ys, ys + n);
}

bool ScreenPolygon::SetConvexHull(int n, const double* xs, const double* ys) {
  Clear();
  if (n < 3) return false;
  constexpr double kNear = 1e-5;  // squared distance under which two points are one
  int start = 0;
  for (int i = 1; i < n; ++i)
    if (xs[i] < xs[start]) start = i;
  std::vector<char> used(static_cast<size_t>(n), 0);
  std::vector<int> hull = {start};
  int H = start;
  auto near = [&](int i) {
    const double dx = xs[i] - xs[H], dy = ys[i] - ys[H];
    return dx * dx + dy * dy < kNear;
  };
  // Each pass accepts the first unused point with every other point on one side of the line
  // from H to it; the start point closes the wrap. n passes at most: each appends a point.
  for (int pass = 0; pass <= n; ++pass) {
    int accepted = -1;
    for (int i = 0; i < n && accepted < 0; ++i) {
      if (used[static_cast<size_t>(i)]) continue;
      if (near(i)) {
        // A point that coincides with the current corner is spent, since it could only repeat that
        // corner. The start is spared because accepting it again is what ends the wrap.
        if (i != start) used[static_cast<size_t>(i)] = 1;
        continue;
      }
      bool ok = true;
      for (int j = 0; j < n && ok; ++j) {
        if (j == i) continue;
        if (near(j)) {
          if (j != start) used[static_cast<size_t>(j)] = 1;
          continue;
        }
        // Cross product of H-to-j with H-to-i; a negative one rejects i. With H = (0, 0) and j =
        // (10, 10), i = (10, 0) gives 10·0 - 10·10 = -100 and fails, while i = (0, 10) gives 10·10
        // - 10·0 = 100 and passes. Points in line give 0 and pass, so a point within an edge can
        // become a corner.
        const double cz = (xs[j] - xs[H]) * (ys[i] - ys[H]) - (ys[j] - ys[H]) * (xs[i] - xs[H]);
        if (cz < -kNear) ok = false;
      }
      if (ok) accepted = i;
    }
    if (accepted < 0) return false;
    if (accepted == start) {
      // A wrap that comes back after one other corner encloses nothing, as when the points (0, 0),
      // (1, 1), (2, 2) lead out to (1, 1) and straight back.
      if (hull.size() < 3) return false;
      for (int k : hull) {
        m_x.push_back(static_cast<int>(xs[k]));
        m_y.push_back(static_cast<int>(ys[k]));
      }
      return true;
    }
    hull.push_back(accepted);
    used[static_cast<size_t>(accepted)] = 1;
    H = accepted;
  }
  return false;
}

bool ScreenPolygon::ContainsXY(double x, double y) const {
  const int n = Count();
  if (n < 3) return false;
  std::vector<double> xs(m_x.begin(), m_x.end()), ys(m_y.begin(), m_y.end());
  return IsPointInPolygon(n, xs.data(), ys.data(), x, y, 0) == 1;
}

bool ScreenPolygon::ContainsWorldPoint(const double p[3]) const {
  double X, Y;
  VekView().transform.WorldToViewXY(p, X, Y, nullptr);
  return ContainsXY(X, Y);
}

bool ScreenPolygon::ContainsNode(int node) const {
  const ModelNode* N = Model().nodes.IsValidID(node) ? Model().nodes.GetByID(node) : nullptr;
  if (!N) return false;
  const double p[3] = {N->x, N->y, N->z};
  return ContainsWorldPoint(p);
}

std::vector<uint8_t> ScreenPolygon::FillMask(IntPoint seed, int& left, int& top, int& width, int& height) const {
  left = top = width = height = 0;
  const int n = Count();
  if (n < 3) return {};
  const auto [x0, x1] = std::minmax_element(m_x.begin(), m_x.end());
  const auto [y0, y1] = std::minmax_element(m_y.begin(), m_y.end());
  left = *x0, top = *y0;
  // Both extreme columns and rows belong to the box, hence the + 1: x from 10 to 30 makes 21
  // cells.
  width = *x1 - *x0 + 1, height = *y1 - *y0 + 1;
  enum : uint8_t { kOpen = 0, kBoundary = 1, kFilled = 2 };
  std::vector<uint8_t> M(static_cast<size_t>(width) * static_cast<size_t>(height), kOpen);
  auto cell = [&](int x, int y) -> uint8_t& {
    return M[static_cast<size_t>(y - top) * static_cast<size_t>(width) + static_cast<size_t>(x - left)];
  };
  auto inside = [&](int x, int y) { return x >= left && x < left + width && y >= top && y < top + height; };
  std::vector<PixelPt> line;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    line.clear();
    RasterizeLine(PixelPt{m_x[i], m_y[i]}, PixelPt{m_x[j], m_y[j]}, line, true);
    // Both end pixels are marked whatever RasterizeLine puts in the list, so no gap at a vertex
    // can let the fill leak through; the bounds test below keeps a stray pixel from writing
    // outside M.
    line.push_back(PixelPt{m_x[i], m_y[i]});
    line.push_back(PixelPt{m_x[j], m_y[j]});
    for (const PixelPt& p : line)
      if (inside(p.x, p.y)) cell(p.x, p.y) = kBoundary;
  }
  std::vector<IntPoint> stack;
  stack.reserve(500);
  stack.push_back(seed);
  while (!stack.empty()) {
    const IntPoint s = stack.back();
    stack.pop_back();
    // Seeds can be pushed more than once or lie outside the box; they are dropped here. Each seed
    // that passes fills at least its own cell, so the loop ends.
    if (!inside(s.x, s.y) || cell(s.x, s.y) != kOpen) continue;
    // The run of the row through the seed, between boundary cells (or the box's sides).
    int xr = s.x;
    while (xr + 1 < left + width && cell(xr + 1, s.y) != kBoundary) ++xr;
    // Testing for boundary cells alone is enough, as a stretch between them is filled whole: an
    // open seed never shares it with filled cells.
    int xl = xr;
    while (xl - 1 >= left && cell(xl - 1, s.y) != kBoundary) --xl;
    for (int x = xl; x <= xr; ++x) cell(x, s.y) = kFilled;
    // One seed per stretch of open cells in the rows below and above: its rightmost cell.
    for (int y : {s.y + 1, s.y - 1}) {
      if (y < top || y >= top + height) continue;
      for (int x = xl; x <= xr; ++x) {
        if (cell(x, y) != kOpen) continue;
        // x == xr is tested first, so x + 1 stays inside the run. For a run 2..9 with a boundary
        // cell below column 5, seeds go in at 4 and 9.
        if (x == xr || cell(x + 1, y) != kOpen) stack.push_back(IntPoint{x, y});
      }
    }
  }
  return M;
}

// ---------------------------------------------------------------------------------------------
// PointList

bool PointList::operator==(const PointList& o) const {
  // The same loop starting at another point counts as different, unlike in
  // RegionOutline::operator==.
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs((*this)[i][k] - o[i][k]) > 1e-6) return false;
  return true;
}

bool PointList::IsOnWorkPlane() const {
  // An empty list passes in each case, as no point fails; HitTest therefore tests for it on its
  // own.
  switch (VekView().workPlaneKind) {
    case 2:
      for (const Point& p : m_points)
        if (!Model().elevations.current.Contains(p.data())) return false;
      return true;
    case 1:
      for (const Point& p : m_points)
        if (std::fabs(p[2] - VekView().planPlatformHeight) > Model().elevations.tolerance) return false;
      return true;
    default: return true;
  }
}

bool PointList::HitTest(int px, int py) const {
  const int n = Count();
  if (n == 0 || !IsOnWorkPlane()) return false;
  // At least one pixel, so that a zero or negative setting still lets an edge be picked.
  const double tol = std::max(1, Model().project.snapTargetSize);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // The third coordinate stays 0 for A, B and P, so the distance is measured in the view plane
    // in pixels, whatever the points' depth.
    double A[3] = {0, 0, 0}, B[3] = {0, 0, 0};
    VekView().transform.WorldToViewXY(m_points[static_cast<size_t>(i)].data(), A[0], A[1], nullptr);
    VekView().transform.WorldToViewXY(m_points[static_cast<size_t>(j)].data(), B[0], B[1], nullptr);
    const double P[3] = {double(px), double(py), 0};
    double Q[3], t;
    ProjectPointOnSegment(A, B, P, Q, true, &t);
    if (std::hypot(Q[0] - P[0], Q[1] - P[1]) <= tol) return true;
  }
  return false;
}
