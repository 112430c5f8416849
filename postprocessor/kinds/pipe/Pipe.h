// postprocessor/kinds/pipe/Pipe: the pipes (group code 10), with their forces at two or three
// sections.
#pragma once

#include "doc/KindReaders.h"
#include "doc/MemberKind.h"

POSTA_MEMBER_KIND(ViewPipe, DPipeBase, 10, "PIPEELEM", 128)
POSTA_SECTION_RECORD(ViewPipeSect, DPipeSect)  // PIPESECT

// Its section and element-load tables in the library file, and its results.
POSTA_KIND_TABLES(ViewPipe, ViewPipeSect, "PIPESECT", void, nullptr)
POSTA_KIND_FORCES(ViewPipe, DPipeForce, Pipe)
