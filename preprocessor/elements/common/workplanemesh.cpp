// workplanemesh: the meshing boundaries of the work plane through the area mesher.
#include "elements/common/workplanemesh.h"

#include <array>
#include <cmath>
#include <vector>

#include "model/settings.h"
#include "model/vekstore.h"
#include "mesher/areamesher.h"
#include "mesher/meshconfirm.h"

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

bool MeshWorkPlaneBoundaries(double size, bool quadsOnly, const std::function<void(int, const NodePoint*)>& cell) {
  const WorkPlaneFrame f = CurrentWorkPlane();
  AreaMesher mesher;
  double sides = 0;
  int segments = 0;
  for (const auto& b : Model().meshBoundaries) {
    const size_t n = b.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      double u1, v1, u2, v2;
      f.ToPlane(b[i].data(), u1, v1);
      f.ToPlane(b[(i + 1) % n].data(), u2, v2);
      mesher.AddBoundarySegment(u1, v1, u2, v2);
      sides += std::hypot(u2 - u1, v2 - v1);
      ++segments;
    }
  }
  if (segments == 0) return false;
  // The mesh size dialog, where installed, shows the size given and may change it; 0 leaves the
  // choice to the program: the mean boundary side.
  if (const auto& askSize = MeshDialogs().askSize) {
    if (!askSize(size, mesher.sizeTransition)) return false;
    size = std::fabs(size);
  }
  mesher.targetSize = size > 1e-10 ? size : sides / segments;
  if (!RunAutoMesh(mesher, quadsOnly, false)) return false;
  NodePoint c[4];
  for (const MeshQuad* q : mesher.quadrilaterals) {
    for (int k = 0; k < 4; ++k) c[k] = f.FromPlane(q->v[k]->x, q->v[k]->y);
    cell(4, c);
  }
  if (!quadsOnly)
    for (const MeshTriangle* t : mesher.triangles) {
      for (int k = 0; k < 3; ++k) c[k] = f.FromPlane(t->v[k]->x, t->v[k]->y);
      cell(3, c);
    }
  return true;
}
