// postprocessor/kinds/plane/Plane: the plane elements' weight and element-load sums.
#include "kinds/plane/Plane.h"

#include <cmath>

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"

// Weighs a plane element and sums its edge pressures per load case. Both functions get their
// corners from GetVertex, whose count n sets the area, the edges and the loops. The weight hands
// thickness times corner area to Weigh; the loads add one force per loaded edge to the row of its
// case, with case numbers starting at 1.
MemberWeight GetWeight(PostaModelStore& m, const ViewPlane& e) {
  int corners[4] = {};
  const int n = e.GetVertex(corners);
  const double t = e.thick < 0.00001 ? 1.0 : double(e.thick);
  return Weigh(m, e.material, t * GetFaceArea(corners, n), corners, n);
}

void GetGravityLoad(PostaModelStore& m, const ViewPlane& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  int ids[4] = {};
  const int n = e.GetVertex(ids);
  if (n < 3) return;
  V3 P[4], edge[4];
  for (int i = 0; i < n; ++i) P[i] = At(m, ids[i]);
  for (int i = 0; i < n; ++i) edge[i] = P[(i + 1) % n] - P[i];
  // For corners (0,0), (1,0), (1,1), (0,1) N is (0,0,-1), and edge 0 crossed with it gives
  // (0,1,0): positive p pushes into the element.
  const V3 N = edge[1].Cross(edge[0]);
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DPlaneLoad* l = LoadTable<ViewPlane>(m).Lookup(r);
    if (!l) return;
    for (int i = 0; i < n; ++i) {
      // Each edge has two pressure values, so edge 1 averages entries 2 and 3.
      double p = (l->pressure[size_t(2 * i)] + l->pressure[size_t(2 * i + 1)]) / 2.0;
      if (l->hydro[size_t(i)] && l->gamma > 1e-8)
        p += (Hydro(l->S, l->D, l->gamma, P[i]) + Hydro(l->S, l->D, l->gamma, P[(i + 1) % n])) / 2;
      if (std::fabs(p) > 1e-10) Add(sums[c - 1], edge[i].Cross(N).Unit() * (p * edge[i].Length()));
    }
  });
}
