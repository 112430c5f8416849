// analysislib/element_kinds: the table of element kinds, the one place a kind of element group is named.
//
// A line per kind: its group code (the job record's group types, the element file NAME.T<type>), the
// group keyword (the data-file segment the core reads its groups from, and the name its recovery program
// reports), the recovery program that reads its element file and the print file that program writes.
// The core, the process manager, the recovery programs and the post-processor read this table; the
// core's reader of each segment is registered by group code beside the core (kavelcore/element_kinds.h).
//
// This library is a leaf: it depends on nothing, so that a program may read the table without linking
// any element formulation.
#pragma once

#include <string>
#include <vector>

namespace alib {

struct ElementKind {
  int type;             // group code (0: couplings, no element file)
  const char* keyword;  // group keyword of the job record and the recovery program's messages
  const char* segment;  // data-file segment the core reads the groups from (nullptr: read with another)
  const char* program;  // recovery program, as the process manager starts it (nullptr: none)
  // The recovery program's name as its run record, banner and closing line spell it (upper case).
  std::string program_name() const;
  // The recovery program's print file, NAME.F<type>.
  std::string print_extension() const;
};

// In the order the recovery programs run.
const std::vector<ElementKind>& element_kinds();
// The kind of a group code; nullptr when no kind has it.
const ElementKind* element_kind(int type);

}  // namespace alib
