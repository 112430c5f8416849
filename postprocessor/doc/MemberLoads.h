// postprocessor/doc/MemberLoads: self weight, mass and centre of the one-dimensional members, and
// the per-load-case sums of member element loads and of node loads, for the report's storey
// weights and gravity loads. The member kinds' GetWeight and load sums, in their folders under
// postprocessor/kinds/, are made of what is declared here.
//
// Case sums: one record per load case (index = load case - 1) of six doubles in global axes:
// forces Fx, Fy, Fz, then moments Mx, My, Mz. The sums are added to what the array holds; an entry
// whose load case lies beyond the array is skipped.
#pragma once

#include "doc/ModelStore.h"

// Weight, mass and centre of a member: weight = A L w, mass = A L m with A the section area, L the
// undeformed length and w, m the material's weight and mass per volume in the job's units. A
// missing section gives 0 and 0; a missing material gives w = m = 0. The centre (I + J)/2 is always
// written. Only steel members fall back to steel (76.9 kN/m3, 7.847 t/m3) when w or m is below 1e-7.
struct MemberWeight {
  double weight = 0, mass = 0;
  double centre[3] = {0, 0, 0};
};
// The weight of a member from node nodeI to node nodeJ whose section has the area *area (nullptr:
// no section record) and whose material is `material`: what every member kind is weighed by, and
// what a kind kept in a folder of its own weighs its records with.
MemberWeight WeighMember(const PostaModelStore& m, int nodeI, int nodeJ, const double* area, int material, bool steel);
// The weight of member record e by its section in the kind's section table (GetWeight of a member
// kind, declared in its folder's header).
template <class Rec, class Sect>
MemberWeight WeighMember(const PostaModelStore& m, const Rec& e, const StoreTable<Sect>& sects, bool steel) {
  const Sect* s = sects.Lookup(e.section);
  return WeighMember(m, e.nodeI, e.nodeJ, s ? &s->area : nullptr, e.material, steel);
}

// Element-load sums of a frame, steel or tapered member, its loads' records in `table` (its kind's
// load table). Distributed loads are integrated by the trapezoid rule
// (a negative station -t is t times the length); in-span forces go to the force triple and in-span
// moments to the moment triple, local directions turned to global by the member's axes.
void SumMemberGravityLoad(const PostaModelStore& m, int nodeI, int nodeJ, const float refAxis[3],
                          const DElementLoad& loads, StoreTable<DFrameLoad>& table, double (*sums)[6], int caseCount);

// What the member kinds' own load sums are made of:
// Local axes e[0] along I->J, e[1] the normalised reference vector, e[2] = e1 x e2 normalised.
// Returns the undeformed length.
double LocalAxes(const PostaModelStore& m, int nodeI, int nodeJ, const float ref[3], double e[3][3]);
// The sum of a load list's values.
double SumValues(const DLoadPoints& p);
// Adds a force triple local[0] and a moment triple local[1] in the local axes e to the sum's global
// force and moment triples.
void AddLocal(double* sum, const double local[2][3], const double e[3][3]);
// The six values of each NODELOAD record the node lists, added to its load case.
void SumNodeLoads(const PostaModelStore& m, const ViewNode& node, double (*sums)[6], int caseCount);
