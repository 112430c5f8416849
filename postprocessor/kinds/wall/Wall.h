// postprocessor/kinds/wall/Wall: walls (group code 5), the record and what Posta asks of it.
#pragma once

#include <string>

#include "doc/KindReaders.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewWall, DWallBase, 5, "WALLELEM", 1300)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewWall, void, nullptr, DWallLoad, "WALLLOAD")
POSTA_KIND_FORCES(ViewWall, DWallForce, Wall)

struct MemberWeight;

// The information text after the number and name: the corner nodes, and with results the forces
// of every combination at the wall's ends, or of its sub-regions beside an opening. (Wall.cpp)
std::string KindInfoText(const ViewWall& e);

// Weight: t by its thickness kind (1 first, 2 second, else the mean); A the face of its four
// corners less the opening (width x height) when it has one. Load sums: the uniform pressure along
// the normal times the face area (opening not deducted), and the edge loads of edges 2-3, 3-4 and
// 4-1 along their in-plane edge normals.
MemberWeight GetWeight(PostaModelStore& m, const ViewWall& e);
void GetGravityLoad(PostaModelStore& m, const ViewWall& e, double (*sums)[6], int caseCount);

// Display test: 0 hidden, 1 face, 2 strip (edge-on in a horizontal elevation); drawing with the
// opening; its four corners bound it. (WallDraw.cpp)
int IsShown(const ViewWall& e);
void Draw(ViewWall& e);
int ElementOutline(const ViewWall& e, int* nodes);
