// postprocessor/kinds/sol8r/Sol8r: 8-node solids with rotations (group code 17), the record; its weight
// and load sums stand in Sol8r.cpp, its display test and faces in Sol8rDraw.cpp.
#pragma once

#include "doc/SolidKind.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewSol8r, DSol8rBase, 17, "SOL8RELE", 1300)
POSTA_SOLID_KIND(ViewSol8r)
// clang-format on
