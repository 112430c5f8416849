// postprocessor/doc/ElementWeights: self weight, mass and centre of plane, shell, wall and solid
// elements, and the per-load-case resultants of their element loads, for the report's storey
// weights and gravity loads.
//
// Weight = w t A (area elements) or w V (solids) with w, m the material's weight and mass per
// volume in the job's units; a missing material gives 0 and 0 (no default). The centre, the mean of
// the corner nodes' undeformed coordinates, is always written.
//
// Case sums: as for the members (MemberLoads.h), one record per load case of six doubles in global
// axes, forces Fx, Fy, Fz then moments Mx, My, Mz, added to what the array holds; entries with a
// load case or record number below 1, or a case beyond the array, are skipped.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "doc/MemberLoads.h"

// Every solid: V by the tetrahedra of the shape's corners (bricks and 16-node elements are
// hexahedra); load sums per loaded face: the mean corner pressure (plus the hydrostatic part of
// flagged faces) times the face area along the face normal.
//
// The area and solid kinds keep their own weights and load sums in their folders (postprocessor/
// kinds/); what follows is what they share.

// max(0, u . (P - S)) gamma with u = (D - S) normalised: the pressure at P of a liquid of unit weight
// gamma whose surface passes through S, depth growing towards D; 0 above the surface.
double HydrostaticPressure(const double* S, const double* D, double gamma, const double* P);

// A point or direction in the job's global axes.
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

// The undeformed position of a node of m (the origin for a missing one).
V3 At(const PostaModelStore& m, int node);
// Adds f to a case sum's force (or moment) triple.
void Add(double* triple, const V3& f);

// Weight and mass of a volume of the element's material; the centre from the corners.
MemberWeight Weigh(const PostaModelStore& m, int material, double volume, const int* corners, int n);

// The load entries that count: case and record number >= 1, case within the array.
template <class Fn>
void ForEachLoad(const DElementLoad& loads, int caseCount, Fn fn) {
  for (int i = 0; i < loads.Entries(); ++i) {
    const int c = loads[i].loadCase, r = loads[i].number;
    if (c >= 1 && r >= 1 && c <= caseCount) fn(c, r);
  }
}

// HydrostaticPressure at p of the liquid whose surface passes through S, depth growing towards D.
double Hydro(const std::array<float, 3>& S, const std::array<float, 3>& D, double gamma, const V3& p);

// Resultant of the face pressures of a solid (brick: the brick faces; otherwise by shape, a
// SolidSection shape code) added to the case sums.
void SolidFaceLoadResultant(const PostaModelStore& m, int shape, const int32_t* nodes, const DElementLoad& loads,
                            const StoreTable<DSol21Load>& table, bool brick, double (*sums)[6], int caseCount);
