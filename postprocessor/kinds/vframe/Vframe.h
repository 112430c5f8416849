// postprocessor/kinds/vframe/Vframe: the tapered members (group code 7), weighed by the VFRAMSEC
// section, element loads from VFRAMLOA.
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

// VFRAMELE: the frames' record (FRAMEELE) with the cables it carries, then the view fields.
POSTA_MEMBER_KIND(ViewVframe, FrameLibRecord, 7, "VFRAMELE", 128)
POSTA_SECTION_RECORD(ViewVframeSect, DVframeSect)  // VFRAMSEC

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewVframe, ViewVframeSect, "VFRAMSEC", DFrameLoad, "VFRAMLOA")
POSTA_KIND_FORCES(ViewVframe, DFrameForce, Vframe)

void GetGravityLoad(PostaModelStore& m, const ViewVframe& e, double (*sums)[6], int caseCount);
