// kavelcore/datafile: the analysis data file as logical lines grouped into segments.
//
// A physical line may end in CR LF; the CR is dropped before the continuation marks "&" and "\" are
// tested. A logical line is upper-cased (letters a-z only) and cut at its first colon. Lines whose first
// character is "C" followed by a blank (or nothing) are comments. A segment starts at a header line:
// a single word of letters without "=" (SYSTEM may carry a colon). An empty line ends a segment.
// Values follow a keyword and "=": blanks or commas separate them, "*", "/", "+", "-" chain left to right
// without precedence, "E" scales by a power of ten in real lists, and n(...) repeats a group n times.
#pragma once

#include <string>
#include <vector>

namespace kcore {

struct DataLine {
  std::string text;  // upper-cased logical line, colon-cut
  int line_no = 0;   // number of its first physical line in the file

  // Values after KEY=; returns -1 when the key is absent (values untouched), else the position of the
  // last value that received a number (0 when none), every value not given being 0.
  int ints(const char* key, int* v, int n) const;
  int reals(const char* key, double* v, int n) const;
  // Leading integers of the line (before the first keyword), up to n.
  int leading(int* v, int n) const;
  bool has(const char* key) const;
  // The raw text after KEY= up to the next blank or comma, without arithmetic ("" when absent):
  // for values that are names rather than numbers, such as a steel designation "H400*200*8*12".
  std::string word(const char* key) const;
  // The same line restricted to columns [from, to): keeps keys of one part of a shared line apart.
  DataLine slice(size_t from, size_t to) const;
  // Column just past the values of KEY (npos when absent).
  size_t end_of_values(const char* key, int nvalues) const;
};

struct Segment {
  std::string name;  // header word as written, upper case
  int line_no = 0;
  std::vector<DataLine> lines;
};

struct DataFile {
  std::vector<Segment> segments;
  // First segment whose name starts with the first four letters of the given name (nullptr if none).
  const Segment* find(const std::string& name) const;
  // Every segment whose header matches exactly (a job may hold one group segment per kind).
  bool read(const std::string& path, std::string& error);
  bool parse(const std::string& text);
};

}  // namespace kcore
