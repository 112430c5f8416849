// kavelcore/datasegments: the analysis data file as logical lines grouped into segments.
//
// The lines are read with the service library's data-file grammar (the one the modules and the window
// programs use): continuation marks "&" and "\", upper case, the cut at the first colon, comment lines
// whose first character is "C", tabs as blanks, and the value lists with their arithmetic and repeat
// groups.
//
// Segments. A segment starts at its header line: a word of letters at column 1, alone on the line or
// followed by a colon ("SYSTEM:"); a word that begins with "C" is a header only when it names a segment
// the system knows (otherwise it is a comment). A segment runs to the next header; an empty line ends
// its data, and a data line between that empty line and the next header belongs to no segment.
//
// Bad lines. Every bad line (an unbalanced parenthesis, a number run into other text, a zero divisor, a
// line too long, a data line outside any segment) is reported when it is met, with its line number and
// its text, and counted; the caller stops the run once the file is read (stop_on_bad_lines). A keyword
// the reader of a segment does not know is reported once per segment as a warning.
#pragma once

#include <analysislib/data_schema.h>
#include <analysislib/segment_reader.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace kcore {

class DataFile;

struct DataLine {
  DataLine() = default;
  DataLine(std::string_view text, int number, const DataFile* file = nullptr);

  std::string text;                // upper-cased logical line, colon-cut
  int line_no = 0;                 // number of its first physical line in the file
  alib::DataLine line;             // the same line for the grammar
  const DataFile* file = nullptr;  // where faults are reported (none: faults are kept in `fault` only)
  mutable alib::DataFault fault = alib::DataFault::None;  // first fault met on the line

  // Values after KEY=; returns -1 when the key is absent (values untouched), else the position of the
  // last value that received a number (0 when none), every value not given being 0.
  int ints(std::string_view key, int* v, int n) const;
  int reals(std::string_view key, double* v, int n) const;
  // Leading integers of the line (before the first keyword), up to n.
  int leading(int* v, int n) const;
  bool has(std::string_view key) const;
  // The raw text after KEY= up to the next blank or comma, without arithmetic ("" when absent):
  // for values that are names rather than numbers, such as a steel designation "H400*200*8*12".
  std::string word(const char* key) const;
  // The same line restricted to columns [from, to): keeps keys of one part of a shared line apart.
  DataLine slice(size_t from, size_t to) const;
  // Column (0-based) just past the values of KEY (npos when absent).
  size_t end_of_values(const char* key, int nvalues) const;
  // Warns once per segment about every keyword of the line that its schema does not hold or marks as
  // not analysed (the line kinds and their keywords: analysislib/data_schema.h); segment names the
  // segment in the warning.
  void known_keys(const char* segment, const alib::schema::LineSchema& schema) const;
  // The values of KEY (up to n) held against their range: above zero (a modulus), or not below zero
  // when zero_allowed (a density, a weight, a mass). A value out of range is an error of the line
  // (CORE-18), named by what the value is (English and Chinese). Returns false when one was out.
  bool in_range(const char* key, int n, bool zero_allowed, const char* what, const char* what_zh) const;

 private:
  void note(alib::DataFault f, bool whole_number = false) const;
};

struct Segment {
  std::string name;  // header word as written, upper case
  int line_no = 0;
  std::vector<DataLine> lines;
};

class DataFile {
 public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  std::vector<Segment> segments;
  // First segment whose name starts with the first four letters of the given name (nullptr if none).
  const Segment* find(const std::string& name) const;
  bool read(const std::string& path, std::string& error);
  bool parse(const std::string& text);

  // Called with every keyword a reader holds against its line's schema, known or not (the tests walk
  // the schemas through the readers with it).
  std::function<void(const alib::schema::LineSchema&, const std::string& key)> on_key;

  // Bad lines reported so far; stop_on_bad_lines ends the run (CORE-14) when there are any.
  int bad_lines() const { return static_cast<int>(bad_.size()); }
  void stop_on_bad_lines() const;
  // Reports a bad line (once per line): the line report, then the coded message; the run goes on.
  void bad_line(const alib::DataLine& line, const std::string& code, const std::string& english,
                const std::string& chinese) const;
  void unknown_key(const DataLine& line, const char* segment, const std::string& key) const;
  // A coded message about an item of a data line, ", Line n: text" appended to both texts. Level 2
  // counts the line as bad (the run stops once the file is read); level 1 warns.
  void line_message(int level, const DataLine& line, const std::string& code, const std::string& english,
                    const std::string& chinese) const;

 private:
  bool load(std::FILE* fp);
  mutable std::set<int> bad_;
  mutable std::set<std::string> warned_;  // "SEGMENT KEY"
};

// core_stop for an item of a data line: ", Line n: text" appended to both texts.
[[noreturn]] void core_stop_at(const DataLine& l, const char* code, const std::string& english,
                               const std::string& chinese);

// The material values of a material or property line held against their range (CORE-18): the
// elastic modulus E= above zero, the shear modulus G=, the weight W= and the density M= not below
// zero (0 or absent: the default or none). Every element group's material reader calls it.
void check_material_values(const DataLine& l);

// The liquid of a load line held against its range (CORE-18): a unit weight g that presses (above
// zero) and a surface point C apart from the point N inside the liquid, which give the depth's
// direction. `who` names the load line in the message. Shells and solids call it when g is given.
void check_liquid(const DataLine& l, const std::string& who, const std::string& who_zh, double g, const double* C,
                  const double* N);

// The leading numbers of the combination lines of a FORCE or COMBINATION segment, in the order of the
// lines, up to the first line whose leading integer is 0 or missing (as the force programs count them).
// They must number the combinations 1 to their count, each once (analysislib/combination_numbers.h);
// a line that breaks the rule stops the core (CORE-01) before anything is sized by it.
std::vector<int> combination_numbers(const Segment& s);

// The segment names the system's programs read; a header word starting with "C" must be one of them.
bool known_segment(std::string_view word);

}  // namespace kcore
