// workplanemesh: the meshing boundaries of the work plane through the area mesher.
#include "common/workplanemesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/settings.h"
#include "model/vekstore.h"
#include "mesher/areamesher.h"
#include "mesher/meshconfirm.h"
#include "view/viewtransform.h"

void WorkPlaneFrame::ToPlane(const double p[3], double& u, double& v) const {
  const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
  u = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
  v = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
}

NodePoint WorkPlaneFrame::FromPlane(double u, double v) const {
  return {origin[0] + u * e1[0] + v * e2[0], origin[1] + u * e1[1] + v * e2[1], origin[2] + u * e1[2] + v * e2[2]};
}

WorkPlaneFrame CurrentWorkPlane() {
  WorkPlaneFrame f;
  if (Model().viewSettings.viewMode != 2) {
    f.origin[2] = Model().viewSettings.workPlaneZ;
    return f;
  }
  double E[4];
  Model().elevations.current.GetCoefs(E);
  const double L = std::sqrt(E[0] * E[0] + E[1] * E[1] + E[2] * E[2]);
  if (L < 1e-12) return f;
  for (int i = 0; i < 3; ++i) f.n[i] = E[i] / L, f.origin[i] = -E[3] / L * f.n[i];
  // e1 horizontal in the plane (z x n), e2 = n x e1 up the plane; a horizontal plane takes x.
  double h[3] = {-f.n[1], f.n[0], 0};
  const double hl = std::hypot(h[0], h[1]);
  if (hl < 1e-9)
    h[0] = 1, h[1] = 0;
  else
    h[0] /= hl, h[1] /= hl;
  for (int i = 0; i < 3; ++i) f.e1[i] = h[i];
  f.e2[0] = f.n[1] * h[2] - f.n[2] * h[1];
  f.e2[1] = f.n[2] * h[0] - f.n[0] * h[2];
  f.e2[2] = f.n[0] * h[1] - f.n[1] * h[0];
  return f;
}

namespace {
bool OnWorkPlane(const double p[3]) {
  if (Model().viewSettings.viewMode == 2) return Model().elevations.current.Contains(p);
  return std::fabs(p[2] - Model().viewSettings.workPlaneZ) < Model().planeTolerance;
}

// Even-odd rule in the plane.
bool InsidePolygon(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto& a = poly[i];
    const auto& b = poly[j];
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
  }
  return in;
}
}  // namespace

int FeedWorkPlaneMesh(AreaMesher& mesher, bool innerNodes,
                      const std::function<void(const double p[3], double& u, double& v)>& toPlane, double& sides) {
  // The nodes on the work plane in plane coordinates: points the mesh must pass through.
  std::vector<std::array<double, 2>> nodes;
  if (innerNodes)
    for (int k = 0; k < Model().nodes.GetCount(); ++k) {
      const ModelNode& n = *Model().nodes.GetAt(k);
      const double p[3] = {n.x, n.y, n.z};
      if (!OnWorkPlane(p)) continue;
      double u, v;
      toPlane(p, u, v);
      nodes.push_back({u, v});
    }
  const double tol = Model().drawOptions.NodeSpacing;
  // Where node q lies along side a-b: its parameter in (0, 1) when it lies on the side within the
  // tolerance, clear of both ends; otherwise -1 (or 0 for an end, which the side already has).
  auto along = [tol](const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& q) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], L = std::hypot(dx, dy);
    if (L <= tol) return -1.0;
    const double t = ((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / (L * L);
    const double off = std::fabs((q[0] - a[0]) * dy - (q[1] - a[1]) * dx) / L;
    if (off >= tol || t * L < -tol || (1 - t) * L < -tol) return -1.0;
    return t * L <= tol || (1 - t) * L <= tol ? 0.0 : t;
  };
  std::vector<std::vector<std::array<double, 2>>> polygons;
  int segments = 0;
  for (const auto& b : Model().meshBoundaries) {
    bool on = b.size() >= 3;
    for (const auto& p : b) on = on && OnWorkPlane(p.data());
    if (!on) continue;
    std::vector<std::array<double, 2>> poly;
    for (const auto& p : b) {
      double u, v;
      toPlane(p.data(), u, v);
      poly.push_back({u, v});
    }
    // Each side, split at the nodes lying on it, so that a column top on a side is a vertex of
    // the mesh as the corners are.
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& c = poly[(i + 1) % poly.size()];
      std::vector<std::pair<double, std::array<double, 2>>> cuts;
      for (const auto& q : nodes)
        if (const double t = along(a, c, q); t > 0) cuts.push_back({t, q});
      std::sort(cuts.begin(), cuts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::array<double, 2> from = a;
      cuts.push_back({1.0, c});
      for (const auto& [t, to] : cuts) {
        if (std::hypot(to[0] - from[0], to[1] - from[1]) <= tol) continue;
        mesher.AddBoundarySegment(from[0], from[1], to[0], to[1]);
        sides += std::hypot(to[0] - from[0], to[1] - from[1]);
        ++segments;
        from = to;
      }
    }
    polygons.push_back(std::move(poly));
  }
  // The nodes inside an odd number of boundaries (inside the floor, not inside an opening of it)
  // and on none of their sides.
  for (const auto& q : nodes) {
    bool onSide = false;
    for (const auto& poly : polygons)
      for (size_t i = 0; i < poly.size() && !onSide; ++i) onSide = along(poly[i], poly[(i + 1) % poly.size()], q) >= 0;
    if (onSide) continue;
    int inside = 0;
    for (const auto& poly : polygons) inside += InsidePolygon(poly, q[0], q[1]) ? 1 : 0;
    if (inside % 2 == 1) mesher.AddPoint(q[0], q[1]);
  }
  return segments;
}

bool MeshWorkPlaneBoundaries(double size, bool quadsOnly, const std::function<void(int, const NodePoint*)>& cell) {
  AreaMesher mesher;
  std::function<NodePoint(double, double)> fromPlane;
  if (const auto& confirm = MeshDialogs().confirm) {
    // The confirmation feeds the mesher in the view's work-plane coordinates; the cells come
    // back through the same transform.
    mesher.targetSize = size;
    if (!confirm(mesher, quadsOnly)) return false;
    fromPlane = [](double u, double v) {
      double w[3];
      VekView().transform.FromPlaneCoords(u, v, w);
      return NodePoint{w[0], w[1], w[2]};
    };
  } else {
    const WorkPlaneFrame f = CurrentWorkPlane();
    double sides = 0;
    const int segments = FeedWorkPlaneMesh(
        mesher, true, [&f](const double p[3], double& u, double& v) { f.ToPlane(p, u, v); }, sides);
    if (segments == 0) return false;
    // The mesh size dialog, where installed, shows the size given and may change it; 0 leaves
    // the choice to the program: the mean boundary side.
    if (const auto& askSize = MeshDialogs().askSize) {
      if (!askSize(size, mesher.sizeTransition)) return false;
      size = std::fabs(size);
    }
    mesher.targetSize = size > 1e-10 ? size : sides / segments;
    if (!RunAutoMesh(mesher, quadsOnly, false)) return false;
    fromPlane = [f](double u, double v) { return f.FromPlane(u, v); };
  }
  NodePoint c[4];
  for (const MeshQuad* q : mesher.quadrilaterals) {
    for (int k = 0; k < 4; ++k) c[k] = fromPlane(q->v[k]->x, q->v[k]->y);
    cell(4, c);
  }
  if (!quadsOnly)
    for (const MeshTriangle* t : mesher.triangles) {
      for (int k = 0; k < 3; ++k) c[k] = fromPlane(t->v[k]->x, t->v[k]->y);
      cell(3, c);
    }
  return true;
}
