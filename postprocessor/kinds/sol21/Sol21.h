// postprocessor/kinds/sol21/Sol21: 4- to 21-node solids (group code 11), the record; its weight
// and load sums stand in Sol21.cpp, its display test and faces in Sol21Draw.cpp.
#pragma once

#include "doc/KindReaders.h"
#include "doc/SolidKind.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewSol21, DSol21Base, 11, "SOL21ELE", 1300)
POSTA_SOLID_KIND(ViewSol21)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewSol21, void, nullptr, DSol21Load, "SOL21LOA")
POSTA_KIND_STRESSES(ViewSol21, Sol21, 4, 0)

// The shape of its record (SolidSection's code): kind 2 a tetrahedron, 3 a wedge, else a
// hexahedron. (Sol21.cpp)
int Sol21Shape(const ViewSol21& e);
