// recovery/framework/recovery_run: the opening and the closing of a recovery program.
#include "framework/recovery_run.h"

#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/system_record.h>

#include <algorithm>

#include "framework/load_cases.h"
#include "framework/services.h"
#include "framework/text_format.h"

namespace kavel::recovery {

// Each step feeds later ones: kind supplies the program name and file extensions, and count,
// filled by the attachment check, becomes the limit for the output list. The combinations are read
// with kind 0, the one for forces.
RecoveryRun begin_recovery(int type, const char* segment, const std::function<void(RecoveryRun&)>& own) {
  RecoveryRun run;
  run.kind = alib::element_kind(type);
  alib::start_run(run.kind->program_name(), 1);
  alib::open_print_file(run.kind->print_extension());
  alib::check_element_attached(type, run.kind->keyword, run.count);
  read_load_cases(run.cs, 0);
  run.nstat = std::max(0, alib::job_record().int2);
  run.nnode = std::max(0, alib::job_record().int3);
  run.neq = alib::job_record().int5;
  // Must follow read_load_cases, which sets nseis to 0 when no combination uses the mode shapes.
  // With 5 vectors and 2 earthquake cases kept there are 7 columns.
  run.ncol = run.cs.nv + run.cs.nseis;
  // The callback sees the counts and combinations filled in, but dele still empty. The test is
  // needed because calling an empty std::function throws.
  if (own) own(run);
  run.dele = read_output_elements(run.count, type);
  if (segment) DataLines::find_segment(segment);
  return run;
}

// The tables and the program's own arrays come first, and the vector store is planned from word F
// on. The storage check therefore has to pass before the planning.
void plan_vectors(VectorStore& vs, const RecoveryRun& run, int32_t* work, int64_t words, long long own, int k_unit) {
  const long long F = run.cs.words() + run.dele.words() + own;
  check_storage(F, words);
  plan_vector_store(vs, work, F, words, run.cs.nv, run.neq, run.count, k_unit, run.ext("K"));
}

// The head takes ncomb as the combination reader left it, so begin_recovery must have run before.
bool open_force_file(const RecoveryRun& run, int unit) {
  alib::open_job_file(unit, run.ext("U"), 1);
  alib::ResultCounts head{run.count, run.cs.ncomb};
  return alib::write_fields(unit, head);
}

void put_banner(int unit, const Banner& b) {
  for (int k = 0; k < b.blank_lines; ++k) put_line(unit, "");
  const std::string stars = blanks(b.indent) + repeat("* ", 32);
  put_line(unit, stars);
  for (const std::string& t : b.titles) put_line(unit, blanks(b.indent) + t);
  put_line(unit, stars);
  std::string ver(alib::version_text());
  // Resizing also cuts a version text longer than 40 characters, so the padded field has a fixed
  // width.
  if (b.padded) ver.resize(40, ' ');
  put_line(unit, blanks(b.version_indent) + ver);
  put_line(unit, "");
}

void put_section_title(const std::string& title) {
  const std::string stars = blanks(5) + repeat("* ", 32);
  for (int u : {ECHO, PRINT})
    for (const std::string& line :
         {std::string(), std::string(), stars, blanks(5) + title, stars, std::string(), std::string()})
      put_line(u, line);
}

// The system files are written first, so the closing line appears only once that call has
// returned.
void end_recovery(const alib::ElementKind& kind, EndLine style) {
  alib::write_system_files();
  const std::string name = spaced(kind.program_name());
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, style == EndLine::Short ? " E N D  O F  \" " + name + " \"" : " E N D   O F  \" " + name + " \"  ");
    put_line(u, "");
  }
}

}  // namespace kavel::recovery
