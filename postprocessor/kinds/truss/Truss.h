// postprocessor/kinds/truss/Truss: the truss members (group code 8), with an axial force alone.
#pragma once

#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewTruss, DTrussBase, 8, "TRUSSELE", 128)
using ViewTrussSect = ViewFrameSect;  // TRUSSSEC: the frames' section record
