// postprocessor/doc/MemberLoads: self weight, mass and centre of the one-dimensional members, and
// the per-load-case sums of member element loads and of node loads, for the report's storey
// weights and gravity loads.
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
MemberWeight WeighMember(int nodeI, int nodeJ, const double* area, int material, bool steel);
MemberWeight GetWeight(const ViewSframe& e);
MemberWeight GetWeight(const ViewFrame& e);
MemberWeight GetWeight(const ViewTruss& e);
MemberWeight GetWeight(const ViewCframe& e);
MemberWeight GetWeight(const ViewVframe& e);
MemberWeight GetWeight(const ViewPipe& e);

// Element-load sums of a frame, steel or tapered member. table: 0 SFRAMLOA, 1 FRAMELOA,
// 2 VFRAMLOA (any other code sums nothing). Distributed loads are integrated by the trapezoid rule
// (a negative station -t is t times the length); in-span forces go to the force triple and in-span
// moments to the moment triple, local directions turned to global by the member's axes.
void SumMemberGravityLoad(int nodeI, int nodeJ, const float refAxis[3], const DElementLoad& loads, int table,
                          double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewSframe& e, double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewFrame& e, double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewVframe& e, double (*sums)[6], int caseCount);
// Curved beam: the uniform load times the chord length plus the concentrated forces, and the
// concentrated moments, in local axes of the chord, turned to global.
void GetLoadPoints(const ViewCframe& e, double (*sums)[6], int caseCount);
// The six values of each NODELOAD record the node lists, added to its load case.
void SumNodeLoads(const ViewNode& node, double (*sums)[6], int caseCount);
