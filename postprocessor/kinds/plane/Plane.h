// postprocessor/kinds/plane/Plane: plane elements (group code 2), the record and what Posta asks of it.
#pragma once

#include "doc/KindReaders.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewPlane, DPlaneBase, 2, "PLANEELE", 1300)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewPlane, void, nullptr, DPlaneLoad, "PLANELOA")
POSTA_KIND_STRESSES(ViewPlane, Plane, 1, 0)

struct MemberWeight;

// Weight: A over its corners (GetVertex), t its thickness (1 below 0.00001). Load sums: edge
// pressures (with the hydrostatic part of flagged edges) times the edge lengths along the in-plane
// outward edge normals. (Plane.cpp)
MemberWeight GetWeight(PostaModelStore& m, const ViewPlane& e);
void GetGravityLoad(PostaModelStore& m, const ViewPlane& e, double (*sums)[6], int caseCount);

// Display test (1 drawn, 0 not), drawing, and the node numbers around the outline: eight for the
// quadrilateral family, six for the triangle family, empty slots left out; returns their count
// (ElementOutline, the area pass's bounds, is the same). (PlaneDraw.cpp)
int IsShown(const ViewPlane& e);
void Draw(ViewPlane& e);
int PlaneOutline(const ViewPlane& e, int* nodes);
int ElementOutline(const ViewPlane& e, int* nodes);
