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

#include "doc/MemberLoads.h"

// Plane element: A over its corners (GetVertex), t its thickness (1 below 0.00001).
MemberWeight GetWeight(const ViewPlane& e);
// Shell: A over its 3 or 4 corners; t the first thickness for kind 1, the mean of both for kind 0,
// the second otherwise.
MemberWeight GetWeight(const ViewShell& e);
// Wall: t by its thickness kind (1 first, 2 second, else the mean); A the face of its four corners
// less the opening (width x height) when it has one.
MemberWeight GetWeight(const ViewWall& e);
// Solids: V by the tetrahedra of the shape's corners; bricks and 16-node elements are hexahedra.
MemberWeight GetWeight(const ViewThreed& e);
MemberWeight GetWeight(const ViewSol21& e);
MemberWeight GetWeight(const ViewSol8r& e);
MemberWeight GetWeight(const ViewS16& e);

// max(0, u . (P - S)) gamma with u = (D - S) normalised: the pressure at P of a liquid of unit weight
// gamma whose surface passes through S, depth growing towards D; 0 above the surface.
double HydrostaticPressure(const double* S, const double* D, double gamma, const double* P);

// Plane element: edge pressures (with the hydrostatic part of flagged edges) times the edge
// lengths along the in-plane outward edge normals.
void GetGravityLoad(const ViewPlane& e, double (*sums)[6], int caseCount);
// Shell: corner pressures (with the hydrostatic part) along the normal and the directional surface
// load along its direction, as mean value times area; edge loads per unit length: normal in-plane
// (S), along the edge (T), transverse (Q, against the normal) as forces, and the edge moment (B)
// about the edge as a moment.
void GetGravityLoad(const ViewShell& e, double (*sums)[6], int caseCount);
// Wall: the uniform pressure along the normal times the face area (opening not deducted), and the
// edge loads of edges 2-3, 3-4 and 4-1 along their in-plane edge normals.
void GetGravityLoad(const ViewWall& e, double (*sums)[6], int caseCount);
// Solids: per loaded face, the mean corner pressure (plus the hydrostatic part of flagged faces)
// times the face area along the face normal.
void GetGravityLoad(const ViewThreed& e, double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewSol21& e, double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewSol8r& e, double (*sums)[6], int caseCount);
void GetGravityLoad(const ViewS16& e, double (*sums)[6], int caseCount);
