// analysislib/segment_reader: data segments, logical data lines and keyword values of the data file.
//
// Usage (the data file is open on unit 15 after the job record was read):
//     int32_t st;
//     alib::find_data_segment("RITZ", st);           // stops with LIB-50 when missing
//     alib::read_data_line();                        // one logical line, upper-cased, continuation joined
//     int32_t v[1] = {12};                           // default first: an absent keyword leaves it
//     alib::get_int_values("V", v, 1, st);           // st: -1 absent, else position of last value given
//     double tol[1] = {1e-6};
//     alib::get_real_values("ERROR", tol, 1, st);
// Optional segments: alib::find_header("DPRI", flag) (flag 1: absent).
// Values: "N=1,3(5),2" repeat groups; "2*3+1" arithmetic left to right without precedence; "E" powers
// of ten in real lists; a colon ends the useful part of the line; "&" or "\" as the last non-blank
// character continues the line; a tab counts as a blank. Errors (LIB-41/42/43/44/45) write the line
// report first.
//
// The grammar itself lives in two classes without run state, DataLine and DataFileReader, so that
// programs other than the modules (the analysis core, the window programs' data-file reader, the
// process manager) read a data file exactly as the modules do, any number of files at a time, and get
// each fault back as a value instead of a stop:
//     alib::DataFileReader in(fp);                   // fp: the open data file (not owned)
//     alib::DataLine line;
//     alib::DataFault fault = alib::DataFault::None;
//     if (in.find_segment("JOINT"))
//       while (in.read_line(line, fault) && !line.blank()) {
//         int32_t st = line.get_reals("C", xyz, 3, fault);   // fault != None: the line is bad
//       }
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace alib {

inline constexpr int kPhysicalLine = 160;
inline constexpr int kLogicalLine = 1024;

// What is wrong with a data line; the value is the number of the coded message (LIB-41 ...).
enum class DataFault : int {
  None = 0,
  TooLong = 41,      // continuation marks beyond the 1024-column logical line
  ZeroDivisor = 42,  // "N=4/0"
  NestedGroup = 43,  // "N=2(1,3(2))"
  StrayClose = 44,   // "N=1)"
  BadNumber = 45,    // a number run into other text: "7.0X", "N=2.5" in an integer list
  OutOfRange = 46,   // a value that is not finite or overflows its type: "P=1E400", "N=70000*70000"
};

struct DataFaultText {
  std::string code;  // "LIB-43"
  std::string english;
  std::string chinese;
};
// whole_number: the fault was met in an integer list, and the text says that a whole number is expected
// there ("T=2.5" where T= takes a count).
DataFaultText data_fault_text(DataFault fault, bool whole_number = false);

// One logical data line: upper case, cut after its first colon, trailing blanks removed, tabs as blanks.
// Value extraction only reads the line; a fault is reported through the fault argument (left as it is
// when the extraction is clean), and the status is then that of the values read before the fault.
class DataLine {
 public:
  DataLine();
  // Takes a text as read_data_line would take one logical line (continuations already joined).
  void assign(std::string_view text, int32_t number);
  std::string_view text() const { return std::string_view(line_.data(), static_cast<size_t>(length_)); }
  int32_t length() const { return length_; }
  int32_t number() const { return number_; }  // data-file line number of its first physical line
  bool blank() const { return length_ == 0; }
  // Status -1: key absent (values untouched); else the position of the last value given, every value
  // not given 0. Key " " reads the line's leading values (from column 1).
  int32_t get_ints(std::string_view key, int32_t* values, int32_t n, DataFault& fault) const;
  int32_t get_reals(std::string_view key, double* values, int32_t n, DataFault& fault) const;
  void read_int_token(int32_t& col, int32_t& value, int32_t& found) const;
  void read_real_token(int32_t& col, double& value, int32_t& found) const;
  // Column of the "=" that follows the keyword (0 when absent).
  int32_t find_key(std::string_view key) const;
  // Every keyword written on the line, in order: the run of letters and digits before each "=".
  std::vector<std::string> keys() const;

 private:
  friend class DataFileReader;
  char at(int32_t col) const;
  void finish(int32_t len);
  template <class T>
  int32_t scan(int32_t col, T* values, int32_t n, bool keyed, DataFault& fault) const;
  bool key_starts_at(int32_t col) const;
  std::string line_;  // columns 1..length; a column past them reads as a blank (at)
  int32_t length_ = 0;
  int32_t number_ = 0;
};

// Segments and logical lines of one open data file (a stdio stream the caller owns).
class DataFileReader {
 public:
  explicit DataFileReader(std::FILE* fp = nullptr) : fp_(fp) {}
  void attach(std::FILE* fp) { fp_ = fp; }
  std::FILE* stream() const { return fp_; }
  // Back to the top of the file; the line counter restarts.
  void rewind();
  // Rewinds and stops after the first physical line whose first four characters, upper-cased, are
  // those of the name: true when found (the next read starts on the line after it). A line that
  // continues the line before it (after "&" or "\") is part of that logical line and is passed over.
  bool find_segment(std::string_view name);
  // The next logical line: continuations joined, comment lines (first character "C") passed to
  // on_comment and skipped. False at the end of the file (the line is then blank). A line that runs
  // past 1024 columns sets fault TooLong. Reading never goes past physical line stop_before - 1.
  bool read_line(DataLine& line, DataFault& fault, const std::function<void(const DataLine&)>& on_comment = {},
                 int32_t stop_before = INT32_MAX);
  // One physical line as the reader sees it (CR dropped, tabs as blanks); counts it.
  bool read_physical(std::string& line);
  int32_t counter() const { return counter_; }
  void set_counter(int32_t n) { counter_ = n; }

 private:
  std::FILE* fp_ = nullptr;
  int32_t counter_ = 0;
};

void find_data_segment(std::string_view name, int32_t& status);
void read_data_line();
// Reads count logical lines as read_data_line does; false when the file ends first. Counts that come
// from a job file go through here, so that a damaged count ends at the end of the data file.
bool skip_data_lines(int64_t count);
void echo_data_line();
// key " " (blank) with get_int_values reads the values from column 1.
void get_int_values(std::string_view key, int32_t* values, int32_t n, int32_t& status);
void get_real_values(std::string_view key, double* values, int32_t n, int32_t& status);
void report_line_error();
void blank_fill(char* s, int32_t n);
// Token readers on the current logical line; col is 1-based; found 1 when a digit was taken.
void read_int_token(int32_t& col, int32_t& value, int32_t& found);
void read_real_token(int32_t& col, double& value, int32_t& found);

// The current logical line (length significant characters) and the line number of its first physical line.
std::string_view data_line();
int32_t data_line_number();
// Lines read so far from the top of the data file (the counter find_header/find_data_segment restart).
int32_t data_line_counter();
void set_data_line_counter(int32_t n);
// Puts a text as the current logical line, processed as read_data_line would (tests, callers with
// their own text).
void set_data_line(std::string_view text);
// The run's current logical line and its reader (the data file on unit 15).
const DataLine& current_data_line();

// The line report of report_line_error for any line, to the screen, the run record and the print file.
void report_line_error(const DataLine& line);

}  // namespace alib
