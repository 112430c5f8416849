// postprocessor/kinds/truss/Truss: the truss members (group code 8), with an axial force alone.
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewTruss, DTrussBase, 8, "TRUSSELE", 128)
using ViewTrussSect = ViewFrameSect;  // TRUSSSEC: the frames' section record

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewTruss, ViewTrussSect, "TRUSSSEC", void, nullptr)
POSTA_KIND_FORCES(ViewTruss, DTrussForce, Truss)
