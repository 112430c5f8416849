// postprocessor/kinds/sol8r/Sol8r: 8-node solids with rotations (group code 17), the record; its weight
// and load sums stand in Sol8r.cpp, its display test and faces in Sol8rDraw.cpp.
#pragma once

#include "doc/KindReaders.h"
#include "doc/SolidKind.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewSol8r, DSol8rBase, 17, "SOL8RELE", 1300)
POSTA_SOLID_KIND(ViewSol8r)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewSol8r, void, nullptr, DSol21Load, "SOL8RLOA")
POSTA_KIND_STRESSES(ViewSol8r, Sol8r, 5, 0)
