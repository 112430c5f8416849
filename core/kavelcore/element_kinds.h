// kavelcore/element_kinds: the core's reader of each element kind's data-file segment.
//
// The kinds themselves (group code, keyword, segment, recovery program) are named once in the kind
// table of the service library (analysislib/element_kinds.h), which the process manager and the
// post-processor read without linking the core. Here the core registers, by group code, the reader
// that builds a kind's input and appends its ElementGroup to Model::elements.
//
// Adding a kind: a line in the kind table, a folder core/elements/<kind> with a library holding the
// ElementGroup subclass and a reader "void read_<kind>_segment(const Segment&, Model&)", linked into
// kavelcorelib, and its reader entered under the kind's group code in element_kinds.cpp.
#pragma once

#include "kavelcore/datasegments.h"
#include "kavelcore/model.h"

namespace kcore {

using SegmentReader = void (*)(const Segment&, Model&);

// The reader of the groups of group code `type`; nullptr: the core does not form this kind.
SegmentReader segment_reader(int type);

}  // namespace kcore
