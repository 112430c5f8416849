// analysislib/job_name: the one rule for job names, shared by every program that names a job (the
// analysis modules, the process manager and kavelrun, Vek's document and export, Posta's job opening).
//
// A job name is 1 to 8 bytes of ASCII letters, digits, '_' and '-', the first a letter or a digit.
//   - 8 bytes: every job file is named in a 14-character field "D:NAME.EXT", and the job system record
//     holds the name in 10 blank-padded characters; only names of up to 8 bytes give whole file names.
//   - Case: either. The modules upper-case the name; job files are looked up by their exact name first,
//     then without regard to case (file_names.h), so "building" and "BUILDING" are one job.
//   - Characters: two-byte (GBK) characters, blanks, points and other punctuation are refused: a point
//     would start an extension, a blank ends the name in the record, and a name cut to 8 bytes could
//     end in half a character. A leading '_' or '-' would not be taken as a job name by the modules.
//   - SYSTEM (any case) is refused: the job's data file is named after the job without an extension
//     and would be the fixed job system record file.
// A name that breaks the rule is refused before anything runs; it is never cut or changed to fit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alib {

inline constexpr std::size_t kJobNameBytes = 8;

enum class JobNameFault {
  none,
  empty,       // no character at all
  character,   // a byte other than A-Z a-z 0-9 _ -, or a first byte other than a letter or digit
  too_long,    // more than 8 bytes (of allowed characters)
  system_file  // the name of the fixed job system record file
};

// The verdict on a job name as written (before upper-casing). Characters are judged before the length,
// so that a long name of two-byte characters is told what is wrong with its characters.
JobNameFault check_job_name(std::string_view name);

// The coded message of a refused name, stating the rule it breaks (code, English, Chinese; the texts
// end with ": " and the name).
struct JobNameMessage {
  std::string code;
  std::string en;
  std::string zh;
};
JobNameMessage job_name_message(JobNameFault fault, std::string_view name);

}  // namespace alib
