// postprocessor/kinds/sframe/Sframe: the steel frame members (group code 30), beams and columns.
// Weighed by the SFRAMSEC section, with steel's unit weight and mass where the material gives none;
// element loads from SFRAMLOA.
#pragma once

#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewSframe, DSframeBase, 30, "SFRAMELE", 1300)
POSTA_SECTION_RECORD(ViewSframeSect, DSframeSect)  // SFRAMSEC
void GetGravityLoad(const ViewSframe& e, double (*sums)[6], int caseCount);
