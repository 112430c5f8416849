// postprocessor/doc/ElementWeights: weights and load resultants of area and solid elements.
#include "doc/ElementWeights.h"

#include <algorithm>
#include <cmath>

#include "doc/ModelGeometry.h"
#include "doc/Settings.h"
#include "doc/SolidSection.h"

// Turns an element's geometry, material and load records into weights, centres and force sums.
// Weigh averages the corners that exist and scales a volume the caller has already computed.
// SolidFaceLoadResultant first builds each face's corners, area and normal through At, then goes
// through the load entries and adds pressure times area to the case's forces through Add. Liquid
// pressure reaches it through Hydro, which widens the stored floats to double for
// HydrostaticPressure.
V3 At(const PostaModelStore& m, int node) {
  const ViewNode* n = m.nodes.Lookup(node);
  return n ? V3{n->xyz[0], n->xyz[1], n->xyz[2]} : V3{};
}

void Add(double* triple, const V3& f) { triple[0] += f.x, triple[1] += f.y, triple[2] += f.z; }

MemberWeight Weigh(const PostaModelStore& m, int material, double volume, const int* corners, int n) {
  MemberWeight r;
  V3 c;
  int used = 0;
  for (int i = 0; i < n; ++i)
    if (m.nodes.Lookup(corners[i])) c = c + At(m, corners[i]), ++used;
  // Only corners found in the model count, so a missing node does not pull the centre towards the
  // origin; with none found the centre stays at 0, 0, 0.
  if (used) c = c * (1.0 / used);
  r.centre[0] = c.x, r.centre[1] = c.y, r.centre[2] = c.z;
  if (const DMaterial* mat = m.materials.Lookup(material)) {
    const int unit = PostaSettings().options.unit;
    r.weight = mat->GetVolWeight(unit) * volume, r.mass = mat->GetVolMass(unit) * volume;
  }
  return r;
}

double Hydro(const std::array<float, 3>& S, const std::array<float, 3>& D, double gamma, const V3& p) {
  const double s[3] = {S[0], S[1], S[2]}, d[3] = {D[0], D[1], D[2]}, q[3] = {p.x, p.y, p.z};
  return HydrostaticPressure(s, d, gamma, q);
}

namespace {

// Face tables: the brick's four corners per face, and the corners (entries 0, 2, 4, 6 of the
// corner / mid node rings) of the hexahedron, tetrahedron and wedge faces; -1 a missing corner.
const int kBrickFaces[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}, {4, 5, 6, 7}, {0, 3, 2, 1}};
const int kHexaFaces[6][4] = {{0, 3, 7, 4}, {5, 6, 2, 1}, {0, 4, 5, 1}, {2, 6, 7, 3}, {0, 1, 2, 3}, {7, 6, 5, 4}};
// The face order is also the slot order of the load record (P[4 * face + corner], water[face]), so
// reordering faces or corners would move pressures to the wrong place. A triangle leaves its
// fourth slot unread.
const int kTetraFaces[4][4] = {{2, 1, 0, -1}, {3, 2, 0, -1}, {1, 3, 0, -1}, {2, 3, 1, -1}};
const int kWedgeFaces[5][4] = {{1, 0, 3, 4}, {4, 5, 2, 1}, {0, 2, 5, 3}, {0, 1, 2, -1}, {5, 4, 3, -1}};

}  // namespace

void SolidFaceLoadResultant(const PostaModelStore& m, int shape, const int32_t* nodes, const DElementLoad& loads,
                            const StoreTable<DSol21Load>& table, bool brick, double (*sums)[6], int caseCount) {
  if (loads.Entries() == 0) return;
  const int(*faces)[4] = brick                  ? kBrickFaces
                         : shape == kSolidTetra ? kTetraFaces
                         : shape == kSolidWedge ? kWedgeFaces
                                                : kHexaFaces;
  const int nf = brick ? 6 : shape == kSolidTetra ? 4 : shape == kSolidWedge ? 5 : 6;
  V3 P[6][4], normal[6];
  int corners[6] = {};
  double area[6] = {};
  for (int f = 0; f < nf; ++f) {
    corners[f] = faces[f][3] < 0 ? 3 : 4;
    for (int i = 0; i < corners[f]; ++i) P[f][i] = At(m, nodes[faces[f][i]]);
    const V3 e0 = P[f][1] - P[f][0], e1 = P[f][2] - P[f][1];
    area[f] = e1.Cross(e0).Length() / 2;
    if (corners[f] == 4) area[f] += (P[f][3] - P[f][2]).Cross(P[f][0] - P[f][3]).Length() / 2;
    // With e1 x e0, corners (0,0,1), (1,0,1), (1,1,1) give the normal (0,0,-1): positive pressure
    // pushes against the side from which the corners run counterclockwise.
    normal[f] = e1.Cross(e0).Unit();
  }
  ForEachLoad(loads, caseCount, [&](int c, int r) {
    const DSol21Load* l = table.Lookup(r);
    if (!l) return;
    for (int f = 0; f < nf; ++f) {
      double p = 0;
      if (l->G > 1e-7 && l->water[size_t(f)]) {
        // Each corner is cut off at zero before averaging: depths 0, 0, 2, 2 with G = 10 give 0,
        // 0, 20, 20 and a mean of 10.
        for (int i = 0; i < corners[f]; ++i) p += Hydro(l->C, l->N, l->G, P[f][i]);
        p /= corners[f];
      }
      double mean = 0;
      for (int i = 0; i < corners[f]; ++i) mean += l->P[size_t(4 * f + i)];
      p += mean / corners[f];
      if (std::fabs(p) > 1e-7) Add(sums[c - 1], normal[f] * (p * area[f]));
    }
  });
}

double HydrostaticPressure(const double* S, const double* D, double gamma, const double* P) {
  // With S = (0,0,10), D = (0,0,0) and gamma 10, a point at z = 7 lies 3 deep and gets 30, while
  // one at z = 12 gives -2 and so 0.
  const V3 s{S[0], S[1], S[2]}, u = (V3{D[0], D[1], D[2]} - s).Unit(), p{P[0], P[1], P[2]};
  return std::max(0.0, u.Dot(p - s)) * gamma;
}
