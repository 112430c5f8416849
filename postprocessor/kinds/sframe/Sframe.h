// postprocessor/kinds/sframe/Sframe: the steel frame members (group code 30), beams and columns.
// Weighed by the SFRAMSEC section, with steel's unit weight and mass where the material gives none;
// element loads from SFRAMLOA.
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewSframe, DSframeBase, 30, "SFRAMELE", 1300)
POSTA_SECTION_RECORD(ViewSframeSect, DSframeSect)  // SFRAMSEC

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewSframe, ViewSframeSect, "SFRAMSEC", DFrameLoad, "SFRAMLOA")
POSTA_KIND_FORCES(ViewSframe, DFrameForce, Sframe)

void GetGravityLoad(PostaModelStore& m, const ViewSframe& e, double (*sums)[6], int caseCount);
