// postprocessor/kinds/pipe/Pipe: the pipes (group code 10), with their forces at two or three
// sections.
#pragma once

#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewPipe, DPipeBase, 10, "PIPEELEM", 128)
POSTA_SECTION_RECORD(ViewPipeSect, DPipeSect)  // PIPESECT
