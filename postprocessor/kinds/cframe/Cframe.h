// postprocessor/kinds/cframe/Cframe: the plane curved beams (group code 6).
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewCframe, DCframeBase, 6, "CFRAMELE", 128)
using ViewCframeSect = ViewFrameSect;  // CFRAMSEC: the frames' section record

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewCframe, ViewCframeSect, "CFRAMSEC", DCframeLoad, "CFRAMLOA")
POSTA_KIND_FORCES(ViewCframe, DCframeForce, Cframe)
// The uniform load times the chord length plus the concentrated forces, and the concentrated
// moments, in local axes of the chord, turned to global.
void GetLoadPoints(PostaModelStore& m, const ViewCframe& e, double (*sums)[6], int caseCount);
