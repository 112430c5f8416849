// postprocessor/kinds/threed/Threed: 8-node bricks (group code 12), the record; its weight
// and load sums stand in Threed.cpp, its display test and faces in ThreedDraw.cpp.
#pragma once

#include "doc/KindReaders.h"
#include "doc/SolidKind.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewThreed, DThreedBase, 12, "THREEELE", 1300)
POSTA_SOLID_KIND(ViewThreed)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewThreed, void, nullptr, DSol21Load, "THREELOA")
