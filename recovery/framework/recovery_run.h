// recovery/framework/recovery_run: the opening and the closing every recovery program shares, driven by
// the element-kind table (analysislib/element_kinds.h), so that a program states only what is its own.
#pragma once

#include <analysislib/element_kinds.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/combination_state.h"
#include "framework/output_elements.h"
#include "framework/vector_store.h"

namespace kavel::recovery {

// A program takes the parts it uses by a structured binding, in this order:
//     auto& [group, count, cs, dele, nstat, nnode, neq, ncol] = run;
struct RecoveryRun {
  const alib::ElementKind* kind = nullptr;
  int32_t count = 0;  // elements of the group in the job record
  CombinationState cs;
  OutputElements dele;
  int nstat = 0;  // static load cases of the job (0 when the record holds fewer)
  int nnode = 0;  // nodes of the job (likewise)
  int neq = 0;    // equations of the job
  int ncol = 0;   // result columns: the displacement vectors, then one a earthquake case
  // "T14", "U14", "K14": the kind's job files by their letter.
  std::string ext(const char* letter) const { return letter + std::to_string(kind->type); }
};

// The opening of the recovery program of group code `type`, in this order: the run (start_run with the
// program's name), its print file NAME.F<type>, the group's element count from the job record (FORCE-01
// when the job has no such group), the load cases and combinations, `own` (a program's options read
// before its output elements, may be empty), the output elements of the DELE segment, then the data
// segment of the program's options found (LIB-50 when missing; nullptr: the program has none, or finds it
// later itself).
RecoveryRun begin_recovery(int type, const char* segment, const std::function<void(RecoveryRun&)>& own = {});

// The work array planned for the displacement vectors after the words of the run's tables (the load
// combinations and the output list) and `own` words of the program's arrays: LIB-00 when they do not
// fit; out of core, the read-ahead file NAME.K<type> opened on k_unit.
void plan_vectors(VectorStore& vs, const RecoveryRun& run, int32_t* work, int64_t words, long long own, int k_unit);

// NAME.U<type> opened on unit and its head record written (the elements of the group and the load
// combinations, int32 each); false when the record could not be written.
bool open_force_file(const RecoveryRun& run, int unit);

// The banner a program opens its results with on one unit: blank_lines empty lines, a row of stars,
// the title lines and the stars again (all at indent), the version line at version_indent (its text
// padded to 40 characters when padded), then one empty line.
struct Banner {
  int blank_lines;
  int indent;
  std::vector<std::string> titles;
  int version_indent;
  bool padded;
};
void put_banner(int unit, const Banner& b);

// A section's title between two rows of stars at indent 5, two empty lines before and after, on the
// screen echo and the print file (the nodal averages open so).
void put_section_title(const std::string& title);

// The closing line's spelling: Short " E N D  O F  " NAME "", Long " E N D   O F  " NAME "  ".
enum class EndLine { Short, Long };
// The closing: the job system files written, then the closing line between empty lines on the screen
// and the print file.
void end_recovery(const alib::ElementKind& kind, EndLine style);

}  // namespace kavel::recovery
