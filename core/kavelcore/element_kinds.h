// kavelcore/element_kinds: the table of element kinds, the one place a kind is registered.
//
// Each kind names the data-file segment its groups are read from, its group code (job record and
// element file NAME.T<type>), the recovery program that reads that element file, and the core's reader
// of the segment. The reader builds the kind's input and appends its ElementGroup to Model::elements.
// The process manager plans the recovery programs of a job from this table as well.
//
// Adding a kind: a folder core/elements/<kind> with a library holding the ElementGroup subclass and a
// reader "void read_<kind>_segment(const Segment&, Model&)", linked into kavelcorelib, and its reader
// entered in the kind's line of the table in element_kinds.cpp.
#pragma once

#include <vector>

#include "datafile.h"
#include "model.h"

namespace kcore {

struct ElementKind {
  const char* segment;  // data-file segment of the groups (nullptr: read with another segment)
  int type;             // group code
  const char* program;  // recovery program
  void (*read)(const Segment&, Model&);  // nullptr: the core does not form this kind
};

// In the order the recovery programs run.
const std::vector<ElementKind>& element_kinds();

}  // namespace kcore
