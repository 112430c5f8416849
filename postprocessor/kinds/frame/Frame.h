// postprocessor/kinds/frame/Frame: the frame members (group code 3), a frame's beams and columns.
// Weighed by the FRAMESEC section; element loads from FRAMELOA; beams and columns shown by boxes of
// their own.
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

// FRAMEELE: the steel-member record and the cables it carries (payload: the member record, then the
// cable index), then the view fields.
POSTA_MEMBER_KIND(ViewFrame, FrameLibRecord, 3, "FRAMEELE", 1300)

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewFrame, ViewFrameSect, "FRAMESEC", DFrameLoad, "FRAMELOA")
POSTA_KIND_FORCES(ViewFrame, DFrameForce, Frame)

void GetGravityLoad(PostaModelStore& m, const ViewFrame& e, double (*sums)[6], int caseCount);
