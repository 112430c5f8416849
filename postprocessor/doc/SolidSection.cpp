// postprocessor/doc/SolidSection: section of a solid by a plane.
#include "doc/SolidSection.h"

#include <cmath>

#include "doc/PlaneGeometry.h"

namespace {

// Edge tables: (corner, mid node, corner).
const int kHexaEdges[12][3] = {{0, 8, 1},  {1, 9, 2},  {2, 10, 3}, {3, 11, 0}, {4, 12, 5}, {5, 13, 6},
                               {6, 14, 7}, {7, 15, 4}, {0, 16, 4}, {1, 17, 5}, {2, 18, 6}, {3, 19, 7}};
// The middle entry counts up row by row from the first slot after the corners. CutSolidByPlane
// repeats the number of rows as ne, so the two must change together.
const int kTetraEdges[6][3] = {{0, 4, 1}, {1, 5, 2}, {2, 6, 0}, {0, 7, 3}, {1, 8, 3}, {2, 9, 3}};
const int kWedgeEdges[9][3] = {{0, 6, 1},  {1, 7, 2},  {2, 8, 0},  {3, 9, 4}, {4, 10, 5},
                               {5, 11, 3}, {0, 12, 3}, {1, 13, 4}, {2, 14, 5}};

// Orders the 2-D points around their convex outline: from the lowest-left point, the next point is
// the one with every other point on its left; of collinear candidates the farthest, so points
// inside an outline edge are passed over. Returns the order, empty when the walk does not close.
std::vector<int> GiftWrap(const std::vector<double>& uv) {
  const int n = static_cast<int>(uv.size() / 2);
  double extent = 0;
  int start = 0;
  for (int i = 0; i < n; ++i) {
    extent = std::max({extent, std::fabs(uv[2 * size_t(i)]), std::fabs(uv[2 * size_t(i) + 1])});
    const double x = uv[2 * size_t(i)], y = uv[2 * size_t(i) + 1];
    const double sx = uv[2 * size_t(start)], sy = uv[2 * size_t(start) + 1];
    if (x < sx || (x == sx && y < sy)) start = i;
  }
  // Both tolerances bound squared lengths, so they scale with the extent squared: an extent of 10
  // gives eps 1e-10 and same 1e-18. The 1e-30 keeps them positive when all points lie at the
  // origin.
  const double eps = 1e-12 * (extent * extent + 1e-30), same = 1e-20 * (extent * extent + 1e-30);
  std::vector<int> order;
  int cur = start;
  // The step limit ends a walk that circles without coming back to the start point.
  for (int step = 0; step <= n; ++step) {
    order.push_back(cur);
    const double cx = uv[2 * size_t(cur)], cy = uv[2 * size_t(cur) + 1];
    int next = -1;
    double nx = 0, ny = 0;
    for (int j = 0; j < n; ++j) {
      const double jx = uv[2 * size_t(j)] - cx, jy = uv[2 * size_t(j) + 1] - cy;
      // Points coinciding with the current one are skipped: a zero vector has no direction and
      // would pass as collinear.
      if (j == cur || jx * jx + jy * jy <= same) continue;
      if (next < 0) {
        next = j, nx = jx, ny = jy;
        continue;
      }
      const double cr = nx * jy - ny * jx;
      // A negative cross product puts j to the right of the candidate. From candidate (1, 0), the
      // point (1, -1) gives -1 and replaces it; (2, 0) gives 0 and wins by distance. The outline
      // therefore runs counter-clockwise.
      if (cr < -eps || (cr <= eps && jx * jx + jy * jy > nx * nx + ny * ny)) next = j, nx = jx, ny = jy;
    }
    if (next < 0) return {};
    if (next == start) return order;
    cur = next;
  }
  return {};
}

}  // namespace

int CutSolidByPlane(int shape, int count, const int* nodes, int nv, const double* values, const SectionPlane& plane,
                    std::vector<double>& points, std::vector<double>* pointValues) {
  points.clear();
  if (pointValues) pointValues->clear();
  const PostaModelStore& store = ModelStore();
  const int slots = shape == kSolidTetra ? 10 : shape == kSolidWedge ? 15 : 20;
  const ViewNode* node[20] = {};
  double dist[20] = {};
  int above = 0, below = 0;
  // An empty slot keeps distance 0, which would look like a node on the plane, so tests on dist go
  // through this check first.
  auto present = [&](int i) { return i < count && i < slots && node[i] != nullptr; };
  for (int i = 0; i < count && i < slots; ++i) {
    if (nodes[i] <= 0 || !(node[i] = store.nodes.Lookup(nodes[i]))) continue;
    const auto& p = node[i]->xyz;
    dist[i] = plane.A * p[0] + plane.B * p[1] + plane.C * p[2] + plane.D;
    if (dist[i] < -plane.tolerance)
      ++below;
    else if (dist[i] > plane.tolerance)
      ++above;
  }
  // If values cannot be interpolated, pointValues stays empty while the points are still built.
  const bool withValues = pointValues && values && nv > 0;
  auto add = [&](int a, int b, double s) {  // the point P_a + s (P_b - P_a) on the drawn positions
    for (int k = 0; k < 3; ++k) {
      const double sc = plane.displacementScale;
      const double pa = node[a]->xyz[size_t(k)] + sc * node[a]->disp[k];
      const double pb = node[b]->xyz[size_t(k)] + sc * node[b]->disp[k];
      points.push_back(pa + s * (pb - pa));
    }
    if (withValues)
      for (int v = 0; v < nv; ++v) {
        const double va = values[size_t(a) * nv + v], vb = values[size_t(b) * nv + v];
        pointValues->push_back(va + s * (vb - va));
      }
  };
  auto onPlane = [&](int i) { return present(i) && std::fabs(dist[i]) <= plane.tolerance; };
  // Nodes on the plane enter once, here. The edge loop skips edge halves that end on such a node,
  // so a node shared by several edges is not added again.
  for (int i = 0; i < count && i < slots; ++i)
    if (onPlane(i)) add(i, i, 0);
  if (above > 0 && below > 0) {
    const int(*edges)[3] = shape == kSolidTetra ? kTetraEdges : shape == kSolidWedge ? kWedgeEdges : kHexaEdges;
    const int ne = shape == kSolidTetra ? 6 : shape == kSolidWedge ? 9 : 12;
    for (int e = 0; e < ne; ++e) {
      const int a = edges[e][0], m = edges[e][1], b = edges[e][2];
      // With a mid node the edge is cut as two straight halves, so a bent edge may give two
      // crossings. Without one, the corners are joined directly in a single pass.
      const int halves[2][2] = {{a, m}, {m, b}};
      const bool mid = present(m);
      for (int q = 0; q < (mid ? 2 : 1); ++q) {
        const int u = mid ? halves[q][0] : a, w = mid ? halves[q][1] : b;
        if (!present(u) || !present(w) || onPlane(u) || onPlane(w)) continue;
        if ((dist[u] < 0) == (dist[w] < 0)) continue;
        // Distances 1 and -3 give s = 0.25. The divisor cannot be zero, as the two ends have
        // opposite signs.
        add(u, w, dist[u] / (dist[u] - dist[w]));
      }
    }
  } else if (plane.faceBehindOnly && (plane.facing ? above > 0 : below > 0)) {
    // Emptying the points makes n zero, and the test below then clears the values as well.
    points.clear();  // a face in the plane of a solid in front of it
  }
  const int n = static_cast<int>(points.size() / 3);
  if (n < 3) {
    points.clear();
    if (pointValues) pointValues->clear();
    return 0;
  }
  // Order in the plane's own frame.
  AxisFrame f;
  f.Build(Vector3(plane.A, plane.B, plane.C));
  std::vector<double> uv(2 * size_t(n));
  for (int i = 0; i < n; ++i) {
    const Vector3 p(&points[3 * size_t(i)]);
    uv[2 * size_t(i)] = p.Dot(f.first), uv[2 * size_t(i) + 1] = p.Dot(f.second);
  }
  const std::vector<int> order = GiftWrap(uv);
  // Points on one line give an order of just two, the ends of the line, and so no polygon.
  if (order.size() < 3) {
    points.clear();
    if (pointValues) pointValues->clear();
    return 0;
  }
  std::vector<double> sorted, sortedValues;
  for (int i : order) {
    // The order can be shorter than n, so points and values are copied by the same indices to keep
    // them paired.
    sorted.insert(sorted.end(), points.begin() + 3 * i, points.begin() + 3 * i + 3);
    if (withValues)
      sortedValues.insert(sortedValues.end(), pointValues->begin() + size_t(i) * nv,
                          pointValues->begin() + size_t(i + 1) * nv);
  }
  points.swap(sorted);
  if (pointValues) pointValues->swap(sortedValues);
  return static_cast<int>(order.size());
}
