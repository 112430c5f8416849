// postprocessor/doc/ElementWeights: weights and load resultants of area and solid elements.
#include "doc/ElementWeights.h"

#include <cmath>

#include "doc/ModelGeometry.h"
#include "doc/Settings.h"
#include "doc/SolidSection.h"

namespace {

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double s) const { return {x * s, y * s, z * s}; }
  V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  double Length() const { return std::sqrt(Dot(*this)); }
  // Degenerate vectors (length <= 1e-10) keep their unnormalised direction.
  V3 Unit() const {
    const double l = Length();
    return l > 1e-10 ? *this * (1 / l) : *this;
  }
};

V3 At(int node) {
  const ViewNode* n = ModelStore().nodes.Lookup(node);
  return n ? V3{n->xyz[0], n->xyz[1], n->xyz[2]} : V3{};
}

void Add(double* triple, const V3& f) { triple[0] += f.x, triple[1] += f.y, triple[2] += f.z; }

// Weight and mass of a volume of the element's material; the centre from the corners.
MemberWeight Weigh(int material, double volume, const int* corners, int n) {
  MemberWeight r;
  V3 c;
  int used = 0;
  for (int i = 0; i < n; ++i)
    if (ModelStore().nodes.Lookup(corners[i])) c = c + At(corners[i]), ++used;
  if (used) c = c * (1.0 / used);
  r.centre[0] = c.x, r.centre[1] = c.y, r.centre[2] = c.z;
  if (const DMaterial* m = ModelStore().materials.Lookup(material)) {
    const int unit = PostaSettings().options.unit;
    r.weight = m->GetVolWeight(unit) * volume, r.mass = m->GetVolMass(unit) * volume;
  }
  return r;
}

// The load entries that count: case and record number >= 1, case within the array.
template <class Fn>
void ForEachLoad(const DElementLoad& loads, int caseCount, Fn fn) {
  for (int i = 0; i < loads.Entries(); ++i) {
    const int c = loads[i].loadCase, r = loads[i].number;
    if (c >= 1 && r >= 1 && c <= caseCount) fn(c, r);
  }
}

double Hydro(const std::array<float, 3>& S, const std::array<float, 3>& D, double gamma, const V3& p) {
  const double s[3] = {S[0], S[1], S[2]}, d[3] = {D[0], D[1], D[2]}, q[3] = {p.x, p.y, p.z};
  return HydrostaticPressure(s, d, gamma, q);
}

// Face tables: the brick's four corners per face, and the corners (entries 0, 2, 4, 6 of the
// corner / mid node rings) of the hexahedron, tetrahedron and wedge faces; -1 a missing corner.
const int kBrickFaces[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}, {4, 5, 6, 7}, {0, 3, 2, 1}};
const int kHexaFaces[6][4] = {{0, 3, 7, 4}, {5, 6, 2, 1}, {0, 4, 5, 1}, {2, 6, 7, 3}, {0, 1, 2, 3}, {7, 6, 5, 4}};
const int kTetraFaces[4][4] = {{2, 1, 0, -1}, {3, 2, 0, -1}, {1, 3, 0, -1}, {2, 3, 1, -1}};
const int kWedgeFaces[5][4] = {{1, 0, 3, 4}, {4, 5, 2, 1}, {0, 2, 5, 3}, {0, 1, 2, -1}, {5, 4, 3, -1}};

// Resultant of the face pressures of a solid (brick: the brick faces; otherwise by shape).
void SolidFaceLoadResultant(int shape, const int32_t* nodes, const DElementLoad& loads,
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
    for (int i = 0; i < corners[f]; ++i) P[f][i] = At(nodes[faces[f][i]]);
    const V3 e0 = P[f][1] - P[f][0], e1 = P[f][2] - P[f][1];
    area[f] = e1.Cross(e0).Length() / 2;
    if (corners[f] == 4) area[f] += (P[f][3] - P[f][2]).Cross(P[f][0] - P[f][3]).Length() / 2;
    normal[f] = e1.Cross(e0).Unit();
  }
  ForEachLoad(loads, caseCount, [&](int c, int r) {
    const DSol21Load* l = table.Lookup(r);
    if (!l) return;
    for (int f = 0; f < nf; ++f) {
      double p = 0;
      if (l->G > 1e-7 && l->water[size_t(f)]) {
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

int Sol21Shape(const ViewSol21& e) { return e.kind == 2 ? kSolidTetra : e.kind == 3 ? kSolidWedge : kSolidHexa; }

}  // namespace

double HydrostaticPressure(const double* S, const double* D, double gamma, const double* P) {
  const V3 s{S[0], S[1], S[2]}, u = (V3{D[0], D[1], D[2]} - s).Unit(), p{P[0], P[1], P[2]};
  return std::max(0.0, u.Dot(p - s)) * gamma;
}

MemberWeight GetWeight(const ViewPlane& e) {
  int corners[4] = {};
  const int n = e.GetVertex(corners);
  const double t = e.thick < 0.00001 ? 1.0 : double(e.thick);
  return Weigh(e.material, t * GetFaceArea(corners, n), corners, n);
}

MemberWeight GetWeight(const ViewShell& e) {
  const int n = e.GetNodeNum();
  double t1 = 0, t2 = 0;
  e.GetAverageThick(t1, t2);
  const double t = e.type == 1 ? t1 : e.type == 0 ? (t1 + t2) / 2 : t2;
  return Weigh(e.material, t * GetFaceArea(e.nodes.data(), n), e.nodes.data(), n);
}

MemberWeight GetWeight(const ViewWall& e) {
  const double t = e.thickKind == 1 ? e.thick[0] : e.thickKind == 2 ? e.thick[1] : (e.thick[0] + e.thick[1]) / 2.0;
  double area = GetFaceArea(e.nodes.data(), 4);
  if (e.openingKind == 2) area -= double(e.opening[0]) * e.opening[1];
  return Weigh(e.material, t * area, e.nodes.data(), 4);
}

MemberWeight GetWeight(const ViewThreed& e) {
  return Weigh(e.material, GetSolidVolume(kSolidHexa, e.nodes.data()), e.nodes.data(), 8);
}
MemberWeight GetWeight(const ViewSol21& e) {
  const int shape = Sol21Shape(e);
  return Weigh(e.material, GetSolidVolume(shape, e.nodes.data()), e.nodes.data(), CornerCount(shape));
}
MemberWeight GetWeight(const ViewSol8r& e) {
  const int shape = ShapeOfSol8r(e.kind);
  return Weigh(e.material, GetSolidVolume(shape, e.nodes.data()), e.nodes.data(), CornerCount(shape));
}
MemberWeight GetWeight(const ViewS16& e) {
  return Weigh(e.material, GetSolidVolume(kSolidHexa, e.nodes.data()), e.nodes.data(), 8);
}

void GetGravityLoad(const ViewPlane& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  int ids[4] = {};
  const int n = e.GetVertex(ids);
  if (n < 3) return;
  V3 P[4], edge[4];
  for (int i = 0; i < n; ++i) P[i] = At(ids[i]);
  for (int i = 0; i < n; ++i) edge[i] = P[(i + 1) % n] - P[i];
  const V3 N = edge[1].Cross(edge[0]);
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DPlaneLoad* l = ModelStore().planeLoads.Lookup(r);
    if (!l) return;
    for (int i = 0; i < n; ++i) {
      double p = (l->pressure[size_t(2 * i)] + l->pressure[size_t(2 * i + 1)]) / 2.0;
      if (l->hydro[size_t(i)] && l->gamma > 1e-8)
        p += (Hydro(l->S, l->D, l->gamma, P[i]) + Hydro(l->S, l->D, l->gamma, P[(i + 1) % n])) / 2;
      if (std::fabs(p) > 1e-10) Add(sums[c - 1], edge[i].Cross(N).Unit() * (p * edge[i].Length()));
    }
  });
}

void GetGravityLoad(const ViewShell& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  const int n = e.GetNodeNum();
  V3 P[4], edge[4], dir[4];
  for (int i = 0; i < n; ++i) P[i] = At(e.nodes[size_t(i)]);
  for (int i = 0; i < n; ++i) edge[i] = P[(i + 1) % n] - P[i], dir[i] = edge[i].Unit();
  const V3 normal = edge[1].Cross(edge[0]).Unit();
  double area = edge[0].Cross(edge[1]).Length() / 2;
  if (n == 4) area += edge[2].Cross(edge[3]).Length() / 2;
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DShellLoad* l = ModelStore().shellLoads.Lookup(r);
    if (!l) return;
    double* first = sums[c - 1];
    double* second = sums[c - 1] + 3;
    double q = 0, g = 0;
    for (int i = 0; i < n; ++i) {
      q += l->P[size_t(i)], g += l->PD[size_t(i)];
      if (l->G > 1e-8) q += Hydro(l->C, l->N, l->G, P[i]);
    }
    if (std::fabs(q) > 1e-7) Add(first, normal * (q / n * area));
    // The directional surface load is a force per area along its direction: it joins the forces
    // (and so the gravity load of a slab loaded downwards), never the moments.
    const V3 d{l->dir[0], l->dir[1], l->dir[2]};
    if (std::fabs(g) > 1e-7) Add(first, d.Unit() * (g / n * area));
    for (int i = 0; i < n; ++i) {
      const double L = edge[i].Length();
      auto mean = [i](const std::array<float, 8>& set) { return (set[size_t(2 * i)] + set[size_t(2 * i + 1)]) / 2.0; };
      const double s = mean(l->S), t = mean(l->T), qn = mean(l->Q), b = mean(l->B);
      if (std::fabs(s) > 1e-7) Add(first, dir[i].Cross(normal).Unit() * (s * L));
      if (std::fabs(t) > 1e-7) Add(first, dir[i] * (t * L));
      if (std::fabs(qn) > 1e-7) Add(first, normal * (-qn * L));
      if (std::fabs(b) > 1e-7) Add(second, dir[i] * (b * L));
    }
  });
}

void GetGravityLoad(const ViewWall& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  V3 P[4], edge[4];
  for (int i = 0; i < 4; ++i) P[i] = At(e.nodes[size_t(i)]);
  for (int i = 0; i < 4; ++i) edge[i] = P[(i + 1) % 4] - P[i];
  const V3 normal = edge[1].Cross(edge[0]).Unit();
  const double area = (edge[0].Cross(edge[1]).Length() + edge[2].Cross(edge[3]).Length()) / 2;
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DWallLoad* l = ModelStore().wallLoads.Lookup(r);
    if (!l) return;
    if (std::fabs(l->pressure) > 1e-7) Add(sums[c - 1], normal * (l->pressure * area));
    for (int k = 1; k <= 3; ++k) {  // edges 2-3, 3-4, 4-1
      const double mean = (l->edge[size_t(2 * (k - 1))] + l->edge[size_t(2 * (k - 1) + 1)]) / 2.0;
      if (std::fabs(mean) > 1e-7) Add(sums[c - 1], edge[k].Unit().Cross(normal) * (mean * edge[k].Length()));
    }
  });
}

void GetGravityLoad(const ViewThreed& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(kSolidHexa, e.nodes.data(), e.loads, ModelStore().threedLoads, true, sums, n);
}
void GetGravityLoad(const ViewSol21& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(Sol21Shape(e), e.nodes.data(), e.loads, ModelStore().sol21Loads, false, sums, n);
}
void GetGravityLoad(const ViewSol8r& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(ShapeOfSol8r(e.kind), e.nodes.data(), e.loads, ModelStore().sol8rLoads, false, sums, n);
}
void GetGravityLoad(const ViewS16& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(kSolidHexa, e.nodes.data(), e.loads, ModelStore().s16Loads, false, sums, n);
}
