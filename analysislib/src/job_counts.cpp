// analysislib/job_counts: the bounds of job-file counts and the stop of a count out of range.
#include <analysislib/job_counts.h>

#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>

#include "analysislib/src/context.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace alib {

namespace {

// Heading record (rows, columns, count) and the framing of both records of an array file.
constexpr int64_t kArrayFixed = 8 + 12 + 8;

std::string number(int64_t v) { return std::to_string(v); }

// a * b for non-negative counts, saturated at a value above every bound.
int64_t times(int64_t a, int64_t b) {
  constexpr int64_t big = int64_t{1} << 62;
  if (a <= 0 || b <= 0) return 0;
  return a > big / b ? big : a * b;
}

// The upper bound a file sets on a count: its items (at least kSmallCount), or hi when the file is
// missing.
int64_t file_bound(std::string_view ext, int64_t each, int64_t fixed, int64_t hi) {
  const int64_t items = job_file_items(ext, each, fixed);
  return items < 0 ? hi : std::min(std::max(items, kSmallCount), hi);
}

}  // namespace

int64_t job_file_bytes(std::string_view ext) {
  const std::string path = job_file_path(ext);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t job_file_items(std::string_view ext, int64_t each, int64_t fixed) {
  const int64_t bytes = job_file_bytes(ext);
  if (bytes < 0) return -1;
  if (each <= 0) return kMaxCount;
  return std::max<int64_t>(bytes - fixed, 0) / each;
}

void count_out_of_range(std::string_view code, std::string_view what, int64_t value, int64_t lo, int64_t hi) {
  const std::string w(what), v = number(value), range = number(lo) + " To " + number(hi);
  const std::string en = w + " = " + v + " In The Job Files Is Out Of Range (" + range + "): The Job Files Are Damaged";
  const std::string zh =
      "作业文件中的 " + w + " = " + v + " 超出范围 (" + number(lo) + " 到 " + number(hi) + "): 作业文件已损坏";
  // Before the driver has opened its print file the message reaches the screen alone.
  if (ctx().units.count(kPrintUnit))
    lib_error(2, code, en, zh);
  else
    lib_error_screen(2, code, en, zh);
  throw RunStop{2};  // not reached: level 2 stops
}

int32_t checked_count(std::string_view code, std::string_view what, int64_t value, int64_t lo, int64_t hi) {
  hi = std::min(hi, kMaxCount);
  if (value < lo || value > hi) count_out_of_range(code, what, value, lo, std::max(lo, hi));
  return static_cast<int32_t>(value);
}

int64_t checked_total(std::string_view code, std::string_view what, std::initializer_list<int64_t> terms, int64_t hi) {
  int64_t sum = 0;
  for (int64_t t : terms) {
    if (t < 0 || sum > hi - std::min(t, hi)) count_out_of_range(code, what, t < 0 ? t : hi + 1, 0, hi);
    sum += t;
  }
  if (sum > hi) count_out_of_range(code, what, sum, 0, hi);
  return sum;
}

void check_record_counts(std::string_view code) {
  const JobRecord& r = ctx().job;
  const int64_t M = kMaxCount;
  auto count = [&](std::string_view what, int64_t v, int64_t hi) { checked_count(code, what, v, 0, hi); };

  // Nodes and equations: the arrays every module reads first.
  count("Nodes (NAME.SYS)", r.int3,
        std::min(file_bound("XYZ", 24, kArrayFixed, M), file_bound("ID", 28, kArrayFixed, M)));
  count("Equations (NAME.SYS)", r.int5, std::min(file_bound("MAS", 8, kArrayFixed, M), times(6, r.int3)));
  count("Solve Length (NAME.SYS)", r.int6, r.int5);
  const int64_t vector_bytes = 8 * (int64_t{r.int5} + 1);  // a displacement or mode record
  const bool statics = r.cw[0] >= 5 || r.cw[50] >= 2;
  count("Static Load Cases (NAME.SYS)", r.int2, statics ? file_bound("DIS", vector_bytes, 0, M) : M);
  count("Modes (NAME.SYS)", r.int7, file_bound("VEC", vector_bytes, 0, M));

  // Element groups: every element of a group takes at least one framed record of its element file.
  count("Element Groups (NAME.SYS)", r.int4, kGroups);
  for (int g = 0; g < r.int4; ++g) {
    const std::string what = "Elements Of Group " + number(g + 1) + " (NAME.SYS)";
    const int32_t type = r.group_types[static_cast<size_t>(g)];
    const int64_t hi = type > 0 && type < 1000 ? file_bound("T" + number(type), 8, 0, M) : M;
    count(what, r.group_counts[static_cast<size_t>(g)], hi);
  }

  // Earthquake directions d and their modes m: NAME.CQC holds a real, the m mode records, the m x d modal
  // factors and the m x m correlation coefficients, four framed records (8 + 4 m + 8 m d + 8 m^2 bytes).
  {
    const int64_t bytes = job_file_bytes("CQC");
    // m modes take 8 m^2 bytes of coefficients: kSmallCount of them would fill 34 GB.
    count("Earthquake Modes (Control Word 8)", r.cw[7], bytes < 0 ? M : kSmallCount);
    // Directions without modes have no results: the spectrum phase records both or neither.
    const int64_t m = r.cw[7];
    int64_t hi = 0;
    if (m > 0)
      hi = bytes < 0 ? M : std::max(kSmallCount, std::max<int64_t>(bytes - 40 - 4 * m - times(8 * m, m), 0) / (8 * m));
    count("Earthquake Directions (Control Word 7)", r.cw[6], hi);
  }

  // Output points of the step-by-step and superposition results: records of the response file.
  const char* response[] = {"RES", "VEL", "ACC"};
  const int32_t kind = r.cw[12];
  const int64_t points = kind >= 1 && kind <= 3 ? file_bound(response[kind - 1], vector_bytes, 0, M) : M;
  count("Output Steps (Control Word 12)", r.cw[11], points);
  count("Output Points (Control Word 10)", r.cw[9], r.cw[10] == 1 ? file_bound("RES", vector_bytes, 0, M) : M);

  // The sparse solver's words, once the core has recorded a stiffness (word 41).
  auto w = [&](int k) { return int64_t{r.cw[static_cast<size_t>(k - 1)]}; };  // control word k
  for (int k = 42; k <= 50; ++k) count("Solver Control Word " + number(k), w(k), M);
  if (w(41) >= 1) {
    // NAME.IAX: LINK (NS), SUPER (2 NS + 2), the four counts and the runs, IA and IU (4 NS + 4): 7 NS + 10
    // + runs integers in four framed records.
    const int64_t ns = w(42), words = 7 * ns + w(47) + w(48) + w(49) + w(50);
    const int64_t iax = job_file_bytes("IAX"), iax_words = std::max(kSmallCount, (iax - 32) / 4 - 10);
    if (iax >= 0 && words > iax_words)
      count_out_of_range(code, "Symbolic Data Words (7 x Control Word 42 + Words 47 To 50)", words, 0, iax_words);
    count("Elimination Limit (Control Word 43)", w(43), ns);
    // NAME.NZP: W49 + W50 records of W44 integers.
    const int64_t nzp = job_file_bytes("NZP"), patterns = times(w(44), w(49) + w(50));
    if (nzp >= 0 && patterns > std::max(kSmallCount, nzp / 4))
      count_out_of_range(code, "Pattern Integers (Control Words 44, 49, 50)", patterns, 0,
                         std::max(kSmallCount, nzp / 4));
    // NAME.KX: W47 records of W45 integers and W46 reals, W47 + W48 once the factor is stored.
    const int64_t kx = job_file_bytes("KX"), block = 4 * w(45) + 8 * w(46);
    const int64_t blocks = w(47) + ((w(41) & 3) == 3 ? w(48) : 0);
    if (kx >= 0 && (w(41) & 3) != 0 && times(block, blocks) > std::max(8 * kSmallCount, kx))
      count_out_of_range(code, "Stiffness Block Bytes (Control Words 45 To 48)", times(block, blocks), 0,
                         std::max(8 * kSmallCount, kx));
  }
  count("Rigid-Body Modes (Control Word 54)", w(54), r.int5);
  count("Mass Terms (Control Word 55)", w(55), r.int5);
}

}  // namespace alib
