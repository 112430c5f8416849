// screenpolygon: polygons in view pixels and closed lists of model points.
//
// ScreenPolygon is a polygon in integer view coordinates (y down), the last vertex joined to the
// first: window and polygon picking, the outline of a region being formed, and faces filled on
// the screen with a depth test. It holds at least 3 vertices or none.
//
// PointList is a closed list of model points (three float64 each), the form of a meshing
// boundary. Its project-file form: int32 count, then count points of three float64,
// little-endian (4 + 24·count bytes).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gdi/CDC.h"
#include "model/prjfields.h"

struct IntPoint {
  int32_t x = 0, y = 0;
  bool operator==(const IntPoint& o) const { return x == o.x && y == o.y; }
};

class ScreenPolygon {
 public:
  ScreenPolygon() = default;
  ScreenPolygon(int n, const IntPoint* points) { Set(n, points); }
  ScreenPolygon(int n, const int* xs, const int* ys) { Set(n, xs, ys); }
  void Clear();
  // Copies the vertices; fewer than 3 leave the polygon empty.
  void Set(int n, const IntPoint* points);
  void Set(int n, const int* xs, const int* ys);
  // The convex hull of points on the view plane by gift wrapping, its corners truncated to
  // pixels; false (and empty) for fewer than 3 points or when no hull of 3 corners closes.
  bool SetConvexHull(int n, const double* xs, const double* ys);

  int Count() const { return static_cast<int>(m_x.size()); }
  int X(int i) const { return m_x[static_cast<size_t>(i)]; }
  int Y(int i) const { return m_y[static_cast<size_t>(i)]; }

  // Strictly inside: a point on an edge or a vertex is outside.
  bool Contains(int x, int y) const { return ContainsXY(x, y); }
  bool ContainsXY(double x, double y) const;
  // A model point (or node) by its view position.
  bool ContainsWorldPoint(const double p[3]) const;
  bool ContainsNode(int node) const;

  // Fills the polygon from a seed pixel with the colour, each pixel at depth
  // plane[0]·x + plane[1]·y + plane[2], drawn where the view's depth test passes. The fill
  // stays within the polygon's bounding box whatever the seed.
  void Fill(CDC& dc, IntPoint seed, const double plane[3], COLORREF colour) const;
  // The fill's cells in the bounding box (row by row from the top-left corner): 0 unfilled,
  // 1 boundary, 2 filled; what Fill paints are the cells marked 2.
  std::vector<uint8_t> FillMask(IntPoint seed, int& left, int& top, int& width, int& height) const;

 private:
  std::vector<int> m_x, m_y;
};

class PointList {
 public:
  using Point = std::array<double, 3>;
  void Free() {
    m_points.clear();
    m_points.shrink_to_fit();
  }
  void Set(int n, const Point* points);
  // A new, unset list of n points (nothing when n is the count already).
  void SetSize(int n);
  int Count() const { return static_cast<int>(m_points.size()); }
  Point& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
  const Point& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
  // The same count and every coordinate within 1e-6.
  bool operator==(const PointList& o) const;
  bool operator!=(const PointList& o) const { return !(*this == o); }

  // On the current work plane: always in the 3-D view; on the elevation plane; at the plan
  // platform's height.
  bool IsOnWorkPlane() const;
  // The pixel lies within the pick tolerance of an edge's screen image (false when empty or
  // off the work plane).
  bool HitTest(int px, int py) const;
  void Draw(CDC& dc) const;

  // The project-file form: int32 n and n x 3 float64. A count the bytes left cannot hold fails
  // the reader with the list empty.
  template <class A>
  void Fields(A& a, int) {
    PointsField(a, m_points);
  }

 private:
  std::vector<Point> m_points;
};
