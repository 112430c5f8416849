// postprocessor/kinds/cframe/Cframe: the plane curved beams (group code 6).
#pragma once

#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewCframe, DCframeBase, 6, "CFRAMELE", 128)
using ViewCframeSect = ViewFrameSect;  // CFRAMSEC: the frames' section record
// The uniform load times the chord length plus the concentrated forces, and the concentrated
// moments, in local axes of the chord, turned to global.
void GetLoadPoints(const ViewCframe& e, double (*sums)[6], int caseCount);
