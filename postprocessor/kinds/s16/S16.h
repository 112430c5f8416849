// postprocessor/kinds/s16/S16: 16-node solids (group code 18), the record; its weight
// and load sums stand in S16.cpp, its display test and faces in S16Draw.cpp.
#pragma once

#include "doc/KindReaders.h"
#include "doc/SolidKind.h"
#include "doc/ViewRecords.h"

// clang-format off
POSTA_ELEMENT_RECORD(ViewS16, DS16Base, 18, "S16ELEME", 128)
POSTA_SOLID_KIND(ViewS16)
// clang-format on

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewS16, void, nullptr, DSol21Load, "S16LOADE")
POSTA_KIND_STRESSES(ViewS16, S16, 6, 0)
