// postprocessor/doc/ModelGeometry: lengths, areas, volumes and the storey-floor test.
#include "doc/ModelGeometry.h"

#include <cmath>

namespace {

// p is left unwritten for a missing node, so callers must test the result before using it.
bool Coords(int n, double p[3]) {
  const ViewNode* v = ModelStore().nodes.Lookup(n);
  if (!v) return false;
  for (int i = 0; i < 3; ++i) p[i] = v->xyz[size_t(i)];
  return true;
}

// w must not be the same array as u or v: its components are written while the inputs are still
// being read.
void Cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1], w[1] = u[2] * v[0] - u[0] * v[2], w[2] = u[0] * v[1] - u[1] * v[0];
}

double Norm(const double* w) { return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]); }

}  // namespace

double GetNodeDistance(int a, int b) {
  double p[3], q[3];
  if (!Coords(a, p) || !Coords(b, q)) return 0;
  const double d2 = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
  // The limit on the squared length corresponds to a distance of about 3.2e-8.
  return d2 <= 1e-15 ? 0 : std::sqrt(d2);
}

double GetFaceArea(const int* corners, int n) {
  if (n < 3) return 0;
  double p[4][3];
  for (int i = 0; i < (n > 3 ? 4 : 3); ++i)
    if (!Coords(corners[i], p[i])) return 0;
  double d13[3], d12[3], d14[3], w[3];
  for (int i = 0; i < 3; ++i) d13[i] = p[2][i] - p[0][i], d12[i] = p[1][i] - p[0][i], d14[i] = p[3][i] - p[0][i];
  // Half the cross product's length is the triangle's area, whichever way the corners run. A unit
  // square gives 0.5 here and 0.5 from the second triangle, 1 in all.
  Cross(d13, d12, w);
  double area = Norm(w) / 2;
  if (n > 3) {
    Cross(d13, d14, w);
    area += Norm(w) / 2;
  }
  return area;
}

double GetTetraVolume(int a, int b, int c, int d) {
  double pa[3], pb[3], pc[3], pd[3];
  if (!Coords(a, pa) || !Coords(b, pb) || !Coords(c, pc) || !Coords(d, pd)) return 0;
  double u[3], v[3], w[3], n[3];
  for (int i = 0; i < 3; ++i) u[i] = pb[i] - pa[i], v[i] = pc[i] - pa[i], w[i] = pd[i] - pa[i];
  Cross(u, v, n);
  // A sixth of the triple product of the edges from a; fabs makes the corner order irrelevant.
  return std::fabs(n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / 6;
}

double GetSolidVolume(int kind, const int* c) {
  // Corner numbers 1..8 of each tetrahedron.
  static const int kWedge[3][4] = {{1, 2, 3, 6}, {1, 4, 5, 6}, {1, 2, 5, 6}};
  // A unit cube numbered round the bottom and then the top gives six tetrahedra of 1/6 each,
  // volume 1.
  static const int kHexa[6][4] = {{1, 5, 6, 8}, {2, 3, 7, 8}, {2, 4, 3, 8}, {6, 7, 8, 2}, {1, 2, 6, 8}, {1, 2, 4, 8}};
  auto tet = [c](const int* t) { return GetTetraVolume(c[t[0] - 1], c[t[1] - 1], c[t[2] - 1], c[t[3] - 1]); };
  if (kind == 2) return GetTetraVolume(c[0], c[1], c[2], c[3]);
  double v = 0;
  if (kind == 3)
    for (const auto& t : kWedge) v += tet(t);
  else
    for (const auto& t : kHexa) v += tet(t);
  return v;
}

int UpdateOnFloor(ViewNode& node) {
  int on = 0;
  const double z = node.xyz[2];
  if (node.storey == 2) {
    on = std::fabs(z) < 0.0001;
  } else if (node.storey > 2) {
    // The tolerance grows with the storey: a height of 3000 accepts nodes less than 30 from the
    // elevation.
    if (const DLevelBase* lv = ModelStore().levels.Lookup(node.storey))
      on = std::fabs(z - lv->elevation) < 0.01 * lv->height;
  }
  // Written in every case, so a flag left from an earlier storey or position is cleared too.
  node.onFloor = static_cast<uint8_t>(on);
  return on;
}
