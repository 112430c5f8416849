// depthdraw: depth raster of the view, depth-tested lines and faces.
#include "view/depthdraw.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "view/viewtransform.h"

bool DepthBuffer::Allocate() {
  Free();
  const ViewRect& r = VekView().viewport;
  long long w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  try {
    m_depth.assign(static_cast<size_t>(w * h), kEmpty);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  m_left = r.left, m_top = r.top, m_right = r.right, m_bottom = r.bottom;
  return true;
}

void DepthBuffer::Free() {
  std::vector<double>().swap(m_depth);
  m_left = m_top = m_right = m_bottom = 0;
}

void DepthBuffer::Clear() { std::fill(m_depth.begin(), m_depth.end(), kEmpty); }

long long DepthBuffer::Index(int x, int y) const {
  if (m_depth.empty() || x < m_left || x >= m_right || y < m_top || y >= m_bottom) return -1;
  return static_cast<long long>(m_right - m_left) * (y - m_top) + (x - m_left);
}

namespace {

// One pixel through the depth test: drawn when depth + 0.001 reaches the stored depth; the
// stored depth becomes the pixel's, or empty when the colour erases.
inline void DepthPixel(CDC& dc, int x, int y, double depth, COLORREF colour) {
  if (IsOutsideView(x, y)) return;
  long long i = Depth().buffer.Index(x, y);
  if (i < 0) return;
  double& stored = Depth().buffer.At(i);
  if (depth + 0.001 < stored) return;
  dc.SetPixel(x, y, colour);
  stored = colour == Depth().background ? DepthBuffer::kEmpty : depth;
}

// Pixels and depths of model points under the current view transform.
void Project(const double (*P)[3], int n, PixelPt* px, double* depth) {
  for (int k = 0; k < n; ++k) VekView().transform.WorldToScreen(P[k], px[k].x, px[k].y, &depth[k]);
}

// Depth-tested fill of a screen polygon with the depth plane: every pixel whose centre row
// crosses the polygon between two edges (half-open in y, so that shared edges are filled once).
void FillDepthTestedPolygon(CDC& dc, const PixelPt* p, int n, const double plane[3], COLORREF colour) {
  int ymin = p[0].y, ymax = p[0].y;
  for (int k = 1; k < n; ++k) ymin = std::min(ymin, p[k].y), ymax = std::max(ymax, p[k].y);
  const ViewRect& r = VekView().viewport;
  ymin = std::max(ymin, r.top);
  ymax = std::min(ymax, r.bottom - 1);
  std::vector<double> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (int k = 0; k < n; ++k) {
      const PixelPt& a = p[k];
      const PixelPt& b = p[(k + 1) % n];
      if (a.y == b.y) continue;
      int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      if (y < lo || y >= hi) continue;
      xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t j = 0; j + 1 < xs.size(); j += 2) {
      int x0 = std::max(static_cast<int>(std::ceil(xs[j])), r.left);
      int x1 = std::min(static_cast<int>(std::floor(xs[j + 1])), r.right - 1);
      for (int x = x0; x <= x1; ++x) DepthPixel(dc, x, y, plane[0] * x + plane[1] * y + plane[2], colour);
    }
  }
}

// The test pixel and its eight neighbours strictly inside the screen polygon.
bool NeighbourhoodInside(const PixelPt* p, int n, int tx, int ty) {
  double xs[4], ys[4];
  for (int k = 0; k < n; ++k) xs[k] = p[k].x, ys[k] = p[k].y;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (IsPointInPolygon(n, xs, ys, tx + dx, ty + dy, 0) != 1) return false;
  return true;
}

// Depth plane a x + b y + c through three pixels and their depths.
void PlaneOf(const PixelPt& a, const PixelPt& b, const PixelPt& c, double da, double db, double dc, double plane[3]) {
  const double m[3][3] = {{double(a.x), double(a.y), 1}, {double(b.x), double(b.y), 1}, {double(c.x), double(c.y), 1}};
  const double rhs[3] = {da, db, dc};
  SolveSmallLinearSystem(m, rhs, plane, 3);
}

}  // namespace

void DrawDepthTestedLine3D(CDC& dc, PixelPt A, PixelPt B, const double plane[3], COLORREF colour, bool includeEnds) {
  std::vector<PixelPt> px;
  RasterizeLine(A, B, px, true);
  size_t first = includeEnds ? 0 : 1, last = includeEnds ? px.size() : (px.size() > 0 ? px.size() - 1 : 0);
  for (size_t i = first; i < last; ++i)
    DepthPixel(dc, px[i].x, px[i].y, plane[0] * px[i].x + plane[1] * px[i].y + plane[2], colour);
}

void DrawDepthTestedLine(CDC& dc, PixelPt A, PixelPt B, double dA, double dB, COLORREF colour, bool includeEnds) {
  // Clipped here first, so that the depths follow the part of the line that is rasterized.
  double tA = 0, tB = 1;
  if (!ClipLineToReach(A, B, &tA, &tB)) return;
  const double d0 = dA;
  dA = d0 + (dB - d0) * tA, dB = d0 + (dB - d0) * tB;
  std::vector<PixelPt> px;
  RasterizeLine(A, B, px, true);
  const int steps = LineStepCount(A, B);
  size_t first = includeEnds ? 0 : 1, last = includeEnds ? px.size() : (px.size() > 0 ? px.size() - 1 : 0);
  for (size_t i = first; i < last; ++i) {
    double d = steps > 0 ? dA + (dB - dA) * static_cast<double>(i) / steps : dA;
    DepthPixel(dc, px[i].x, px[i].y, d, colour);
  }
}

bool DrawQuadFace(CDC& dc, const double P[4][3], COLORREF edge, COLORREF fill) {
  PixelPt p[4];
  double d[4];
  Project(P, 4, p, d);
  if (IsQuadOffView(p)) return false;
  // Test pixel: the middle of diagonal 1-3, or of 2-4 when that one lies outside.
  int tx = (p[0].x + p[2].x) / 2, ty = (p[0].y + p[2].y) / 2;
  if (!NeighbourhoodInside(p, 4, tx, ty)) {
    tx = (p[1].x + p[3].x) / 2, ty = (p[1].y + p[3].y) / 2;
    if (!NeighbourhoodInside(p, 4, tx, ty)) return false;
  }
  double plane[3];
  if (LinePassesPixel(p[0], p[1], p[2]))
    PlaneOf(p[0], p[1], p[3], d[0], d[1], d[3], plane);
  else
    PlaneOf(p[0], p[1], p[2], d[0], d[1], d[2], plane);
  FillDepthTestedPolygon(dc, p, 4, plane, fill);
  for (int k = 0; k < 4; ++k) DrawDepthTestedLine3D(dc, p[k], p[(k + 1) % 4], plane, edge, true);
  return true;
}

bool DrawTriangleFace(CDC& dc, const double P[3][3], COLORREF edge, COLORREF fill) {
  PixelPt p[3];
  double d[3];
  Project(P, 3, p, d);
  const PixelPt q[4] = {p[0], p[1], p[2], p[2]};
  if (IsQuadOffView(q)) return false;
  // Test pixel: the mean of corner 1 and the midpoint of corners 2-3.
  int tx = (2 * p[0].x + p[1].x + p[2].x) / 4, ty = (2 * p[0].y + p[1].y + p[2].y) / 4;
  if (!NeighbourhoodInside(p, 3, tx, ty)) return false;
  double plane[3];
  PlaneOf(p[0], p[1], p[2], d[0], d[1], d[2], plane);
  FillDepthTestedPolygon(dc, p, 3, plane, fill);
  for (int k = 0; k < 3; ++k) DrawDepthTestedLine3D(dc, p[k], p[(k + 1) % 3], plane, edge, true);
  return true;
}
