// analysislib/job_name: the job-name rule and its messages.
#include <analysislib/job_name.h>

namespace alib {

namespace {

bool letter_or_digit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// The checks run in a fixed order and the first fault wins: a name that is both too long and has a
// bad character is reported as a character fault, not as too_long.
JobNameFault check_job_name(std::string_view name) {
  if (name.empty()) return JobNameFault::empty;
  if (!letter_or_digit(static_cast<unsigned char>(name[0]))) return JobNameFault::character;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!letter_or_digit(c) && c != '_' && c != '-') return JobNameFault::character;
  }
  if (name.size() > kJobNameBytes) return JobNameFault::too_long;
  // The comparison is made on an upper-case copy, so "system" and "System" are refused just like
  // "SYSTEM", while "SYSTEM1" passes.
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "SYSTEM") return JobNameFault::system_file;
  return JobNameFault::none;
}

JobNameMessage job_name_message(JobNameFault fault, std::string_view name) {
  const std::string n(name);
  switch (fault) {
    case JobNameFault::none: return {};
    case JobNameFault::too_long:
      return {"LIB-02", "Job Name Longer Than 8 Characters: " + n, "工程名超过8个字符: " + n};
    case JobNameFault::system_file:
      return {"LIB-06", "Job Name Is The Name Of A System File: " + n, "工程名与系统文件重名: " + n};
    // Both faults leave the switch and share the LIB-10 text, which states the whole rule; an
    // empty name simply adds nothing after its colon.
    case JobNameFault::empty:
    case JobNameFault::character: break;
  }
  return {"LIB-10", "Job Name Must Be 1 To 8 Letters, Digits, _ Or -, Starting With A Letter Or Digit: " + n,
          "工程名须为1到8个字母、数字、_或-, 并以字母或数字开头: " + n};
}

}  // namespace alib
