// kavelcore/datafile: segments of the analysis data file read with the service library's grammar.
#include "kavelcore/datasegments.h"

#include <analysislib/combination_numbers.h>
#include <analysislib/messages.h>

#include <cstdio>
#include <cctype>
#include <cstring>

#include "kavelcore/coreerror.h"

namespace kcore {
namespace {

// Segments read by the core, the eigen and step modules, the recovery programs and the steel check, or
// written by the pre-processor for them (first four letters count, as in the modules' segment search).
const char* const kSegments[] = {
    "SYSTEM", "RESTRAINT",   "JOINT",        "MASTER",  "TOWER",  "NDLEVEL", "TEMPERATURE", "MASS",
    "LOADS",  "LSPRING",     "DISPLACEMENT", "FRAME",   "SFRAME", "VFRAME",  "CFRAME",      "TRUSS",
    "PIPE",   "SHELL",       "PLANE",        "WALL",    "SOL8R",  "SOL21",   "S16E",        "THREED",
    "SPRING", "PENALTY",     "RITZ",         "LANCZOS", "EIGEN",  "SPEC",    "REIN",        "STABILITY",
    "FORCE",  "COMBINATION", "DYNAMIC",      "STEP",    "DELE",   "DPRI",    "FLUID"};

// A header line: a word of letters from column 1, then nothing but blanks, or a colon and anything.
bool header_word(const std::string& phys, std::string& word) {
  // The word is filled in even when the result is false, so callers may use it only after a true
  // return. "Frame:" gives FRAME; SOL8R is gathered in two steps, SOL and then 8R.
  word.clear();
  size_t i = 0;
  while (i < phys.size() && std::isalpha(static_cast<unsigned char>(phys[i]))) {
    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(phys[i]))));
    ++i;
  }
  // Words with digits (SOL8R, S16E, SOL21) are headers too.
  while (i < phys.size() && std::isalnum(static_cast<unsigned char>(phys[i]))) {
    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(phys[i]))));
    ++i;
  }
  // A single character cannot open a segment, so a lone "C" stays a comment.
  if (word.size() < 2) return false;
  size_t j = i;
  while (j < phys.size() && phys[j] == ' ') ++j;
  // Anything but a colon after the blanks makes this a data line: "FRAME  :" is a header, "FRAME
  // 5" is not.
  if (j < phys.size() && phys[j] != ':') return false;
  // "CHECK" alone on a line is no header, as no table name starts with CHEC, while "COMBO" passes
  // through COMB. Words with another first letter open a segment even when the table does not hold
  // them.
  return word[0] != 'C' || known_segment(word);
}

}  // namespace

bool known_segment(std::string_view word) {
  // The prefix test below needs four letters to cut, so a shorter word must equal a table name in
  // full.
  if (word.size() < 4) {
    for (const char* s : kSegments)
      if (word == s) return true;
    return false;
  }
  for (const char* s : kSegments)
    if (std::strlen(s) >= 4 && word.substr(0, 4) == std::string_view(s, 4)) return true;
  return false;
}

DataLine::DataLine(std::string_view t, int number, const DataFile* f) : line_no(number), file(f) {
  // The text is taken back from the grammar's line, not from the argument, so that columns
  // returned by find_key index it directly. word() and end_of_values() depend on the two staying
  // the same.
  line.assign(t, number);
  text = std::string(line.text());
}

void DataLine::note(alib::DataFault f, bool whole_number) const {
  if (f == alib::DataFault::None) return;
  // Only the first fault is kept here, but later ones are still passed to the file, whose bad_line
  // drops repeats for the same line number.
  if (fault == alib::DataFault::None) fault = f;
  if (file) {
    const alib::DataFaultText t = alib::data_fault_text(f, whole_number);
    file->bad_line(line, t.code, t.english, t.chinese);
  }
}

int DataLine::ints(std::string_view key, int* v, int n) const {
  // The grammar works on int32_t, so the values go through a buffer that starts with the caller's
  // numbers; a count of zero or less gives an empty one.
  std::vector<int32_t> w(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) w[static_cast<size_t>(i)] = v[i];
  alib::DataFault f = alib::DataFault::None;
  const int st = line.get_ints(key, w.data(), n, f);
  note(f, true);
  // A negative result means the key is absent, and the caller's values, often preset defaults,
  // must then stay as they are.
  if (st >= 0)
    for (int i = 0; i < n; ++i) v[i] = w[static_cast<size_t>(i)];
  return st;
}

int DataLine::reals(std::string_view key, double* v, int n) const {
  alib::DataFault f = alib::DataFault::None;
  const int st = line.get_reals(key, v, n, f);
  note(f);
  return st;
}

int DataLine::leading(int* v, int n) const { return ints(" ", v, n); }

bool DataLine::has(std::string_view key) const { return line.find_key(key) != 0; }

std::string DataLine::word(const char* key) const {
  // The column is 1-based and 0 means absent. In "SEC=H400*200 N=2" the "=" is column 4, which as
  // a 0-based index is already the "H"; the result is "H400*200".
  const int32_t j = line.find_key(key);
  if (j == 0) return {};
  size_t b = static_cast<size_t>(j);  // 0-based column just past "="
  while (b < text.size() && text[b] == ' ') ++b;
  size_t e = b;
  while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
  return text.substr(b, e - b);
}

// Columns count from 0 again in the slice, so positions found in it must have `from` added before
// they are used on the full line. A start past the end or an empty range gives an empty line. The
// line number and file are passed on, so faults in a slice are reported against the original line.
DataLine DataLine::slice(size_t from, size_t to) const {
  DataLine d(from < text.size() ? std::string_view(text).substr(from, to > from ? to - from : 0) : std::string_view(),
             line_no, file);
  return d;
}

size_t DataLine::end_of_values(const char* key, int nvalues) const {
  const int32_t j = line.find_key(key);
  if (j == 0) return std::string::npos;
  // Walk past nvalues numbers with their arithmetic (1-based columns); stop before the next keyword.
  int32_t col = j + 1;
  for (int k = 0; k < nvalues && col <= line.length(); ++k) {
    double x;
    int32_t found = 0;
    const int32_t before = col;
    line.read_real_token(col, x, found);
    if (!found) {
      // A failed read may have moved the column, so it is put back to the end of the last value
      // found.
      col = before;
      break;
    }
    auto at = [&](int32_t c) { return c >= 1 && c <= line.length() ? text[static_cast<size_t>(c - 1)] : ' '; };
    // An "E" directly before "=" is the keyword of the next value, not an exponent, and ends the
    // walk. Past the end of the line `at` gives a blank, which also ends it.
    while ((at(col) == 'E' || at(col) == '*' || at(col) == '/') && at(col + 1) != '=') {
      ++col;
      int32_t e;
      line.read_int_token(col, e, found);
    }
  }
  // Converts the 1-based column to the 0-based one that slice() takes.
  return static_cast<size_t>(col - 1);
}

void DataLine::known_keys(const char* segment, const alib::schema::LineSchema& schema) const {
  for (const std::string& k : line.keys()) {
    if (file && file->on_key) file->on_key(schema, k);
    const alib::schema::Keyword* known = schema.find(k);
    if ((!known || !known->analysed) && file) file->unknown_key(*this, segment, k);
  }
}

void DataFile::bad_line(const alib::DataLine& line, const std::string& code, const std::string& english,
                        const std::string& chinese) const {
  if (!bad_.insert(line.number()).second) return;  // one report per line
  alib::report_line_error(line);
  alib::lib_error_held(2, code, english, chinese);
}

void DataFile::unknown_key(const DataLine& l, const char* segment, const std::string& key) const {
  // The warning quotes the first line where the pair of segment and keyword occurs; later lines
  // with the same pair are silent.
  if (!warned_.insert(std::string(segment) + " " + key).second) return;
  const std::string n = std::to_string(l.line_no);
  alib::lib_error(
      1, "CORE-53", "Keyword \"" + key + "\" Is Not Known In Segment " + segment + ", Line " + n + ": " + l.text,
      "数据段 " + std::string(segment) + " 中的关键字 \"" + key + "\" 无法识别, 第 " + n + " 行: " + l.text);
}

void DataFile::line_message(int level, const DataLine& l, const std::string& code, const std::string& english,
                            const std::string& chinese) const {
  const std::string n = std::to_string(l.line_no);
  // Unlike bad_line, this does not return when the line is already in the set: two faulty items on
  // one line give two messages but count as one bad line. A later bad_line for that line stays
  // silent.
  if (level >= 2) bad_.insert(l.line_no);
  alib::lib_error_held(level, code, english + ", Line " + n + ": " + l.text, chinese + ", 第 " + n + " 行: " + l.text);
}

bool DataLine::in_range(const char* key, int n, bool zero_allowed, const char* what, const char* what_zh) const {
  std::vector<double> v(static_cast<size_t>(n), 0.0);
  // An absent key returns -1, so the loop does not run and the line passes. A value skipped before
  // a later one reads as 0 and fails unless zero is allowed.
  const int given = reals(key, v.data(), n);
  for (int k = 0; k < given; ++k) {
    const double x = v[static_cast<size_t>(k)];
    // A NaN fails both comparisons and is therefore reported as out of range.
    if (x > 0.0 || (zero_allowed && x == 0.0)) continue;
    if (file) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6g", x);
      const std::string kw = std::string(key) + "=";
      file->line_message(2, *this, "CORE-18",
                         std::string(what) + " " + kw + b + (zero_allowed ? " Is Below Zero" : " Is Not Above Zero"),
                         std::string(what_zh) + " " + kw + b + (zero_allowed ? " 小于零" : " 不大于零"));
    }
    return false;
  }
  return true;
}

void core_stop_at(const DataLine& l, const char* code, const std::string& english, const std::string& chinese) {
  const std::string n = std::to_string(l.line_no);
  core_stop(code, english + ", Line " + n + ": " + l.text, chinese + ", 第 " + n + " 行: " + l.text);
}

// The four results are ignored on purpose of the count kept in the file: every key is tested, so
// one line can give several messages in a single run.
void check_material_values(const DataLine& l) {
  l.in_range("E", 1, false, "Elastic Modulus", "弹性模量");
  l.in_range("G", 1, true, "Shear Modulus", "剪切模量");
  l.in_range("W", 1, true, "Weight Per Volume", "容重");
  l.in_range("M", 1, true, "Density", "质量密度");
}

// Both tests end the run at once through core_stop_at, unlike the in_range checks, which record
// the line and let reading go on.
void check_liquid(const DataLine& l, const std::string& who, const std::string& who_zh, double g, const double* C,
                  const double* N) {
  if (!(g > 0))
    core_stop_at(l, "CORE-18", who + ": the liquid's unit weight G is negative", who_zh + ": 液体重度 G 为负");
  if (C[0] == N[0] && C[1] == N[1] && C[2] == N[2])
    core_stop_at(l, "CORE-18", who + ": the liquid's points C and N coincide, so the depth has no direction",
                 who_zh + ": 液面点 C 与液内点 N 重合, 深度方向不定");
}

void DataFile::stop_on_bad_lines() const {
  if (bad_.empty()) return;
  const std::string n = std::to_string(bad_.size());
  core_stop("CORE-14", n + " Bad Line(s) In The Data File", "数据文件中有 " + n + " 行数据错误");
}

const Segment* DataFile::find(const std::string& name) const {
  // "COMBINATION" is cut to COMB and finds a segment headed COMBO as well. The pointer leads into
  // `segments` and is invalid once the file is read or parsed again.
  const std::string key = name.substr(0, 4);
  for (const Segment& s : segments)
    if (s.name.compare(0, 4, key) == 0) return &s;
  return nullptr;
}

bool DataFile::read(const std::string& path, std::string& error) {
  // If the file cannot be opened, load() is not reached and the segments of an earlier read
  // remain.
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    error = "cannot open " + path;
    return false;
  }
  const bool ok = load(fp);
  std::fclose(fp);
  return ok;
}

bool DataFile::parse(const std::string& text) {
  // The stream reads the string's own buffer, which must live until fclose; the const_cast holds
  // because the mode is read-only.
  std::FILE* fp = ::fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!fp) {
    // fmemopen refuses an empty buffer: an empty file has no segments.
    segments.clear();
    return true;
  }
  const bool ok = load(fp);
  std::fclose(fp);
  return ok;
}

bool DataFile::load(std::FILE* fp) {
  segments.clear();
  bad_.clear();
  warned_.clear();
  alib::DataFileReader in(fp);
  // Header lines first, so that a segment never reads into the next one.
  struct Header {
    std::string name;
    int32_t line;
  };
  std::vector<Header> headers;
  std::string phys, word;
  in.rewind();
  bool continued = false;  // a line that continues the one before it is never a header
  while (in.read_physical(phys)) {
    if (!continued && header_word(phys, word)) headers.push_back({word, in.counter()});
    const size_t last = phys.find_last_not_of(' ');
    // After "1 F=2 &" a line "SHELL" is data, not a header. Trailing blanks after the mark are
    // ignored, and a blank line clears the state.
    continued = last != std::string::npos && (phys[last] == '&' || phys[last] == '\\');
  }
  in.rewind();
  alib::DataLine line;
  for (size_t h = 0; h < headers.size(); ++h) {
    const int32_t next = h + 1 < headers.size() ? headers[h + 1].line : INT32_MAX;
    while (in.counter() < headers[h].line) in.read_physical(phys);
    segments.push_back(Segment{headers[h].name, headers[h].line, {}});
    Segment& seg = segments.back();
    bool ended = false;
    alib::DataFault fault = alib::DataFault::None;
    while (in.read_line(line, fault, {}, next)) {
      if (fault != alib::DataFault::None) {
        const alib::DataFaultText t = alib::data_fault_text(fault);
        bad_line(line, t.code, t.english, t.chinese);
        // The faulty line is not stored, and the fault is cleared so that it cannot be charged to
        // the next line.
        fault = alib::DataFault::None;
        continue;
      }
      if (line.blank()) {
        ended = true;
        continue;
      }
      if (ended) {
        bad_line(line, "CORE-15", "Data Line After The Empty Line That Ends Segment " + seg.name,
                 "数据段 " + seg.name + " 已由空行结束, 此后的数据行不属于任何数据段");
        continue;
      }
      // Each stored line points back to this object for its reports, so the DataFile must outlive
      // its lines and any copies of them.
      seg.lines.push_back(DataLine(line.text(), line.number(), this));
    }
  }
  // Data lines before the first header belong to no segment either.
  in.rewind();
  alib::DataFault fault = alib::DataFault::None;
  // Without any header the limit is the whole file, and every line that is not blank is reported.
  const int32_t first = headers.empty() ? INT32_MAX : headers[0].line;
  while (in.read_line(line, fault, {}, first))
    if (!line.blank())
      bad_line(line, "CORE-15", "Data Line Before The First Segment", "数据行在第一个数据段之前, 不属于任何数据段");
  // True does not mean that the lines were good: the caller learns of bad ones from bad_lines() or
  // stop_on_bad_lines().
  return true;
}

std::vector<int> combination_numbers(const Segment& s) {
  std::vector<int> numbers;
  for (const DataLine& l : s.lines) {
    int n = 0;
    // Lines that lead with 1, 2, 0, 3 give {1, 2}: the 0 ends the list and the 3 is not looked at.
    if (l.leading(&n, 1) < 1 || n == 0) break;
    numbers.push_back(n);
  }
  if (const auto f = alib::combination_number_fault(numbers)) {
    const std::string name = s.name.rfind("COMB", 0) == 0 ? "COMBINATION" : "FORCE";
    const alib::CombinationNumberMessage m = alib::combination_number_message(*f, name);
    core_stop("CORE-01", m.en, m.zh);
  }
  return numbers;
}

}  // namespace kcore
