// recovery/framework/services: the few service-library calls the recovery framework is written against
#pragma once
#include <string>

namespace kavel::recovery {

// Print units: 6 the screen, 10 the print file, 16 the screen echo of result tables.
enum Unit { SCREEN = 6, PRINT = 10, ECHO = 16 };

// One line (without its end) to a unit.
void put_line(int unit, const std::string& text);
// The same line to two units, first a then b.
inline void put_line2(int a, int b, const std::string& text) {
  put_line(a, text);
  put_line(b, text);
}

// Coded message; level 1 returns, levels 2 and 3 end the run.
void coded_message(int level, const char* code, const std::string& english, const std::string& chinese);
[[noreturn]] void coded_stop(int level, const char* code, const std::string& english, const std::string& chinese);
// The stops of a program's own result file NAME.<ext> ("U6", "A41"): FORCE-11 when a record could not be
// written, FORCE-12 when one could not be read back.
[[noreturn]] void force_write_stop(const std::string& ext);
[[noreturn]] void force_read_stop(const std::string& ext);
// LIB-00 when more words are required than available.
void check_storage(long long required, long long available);

// Logical lines of the analysis data file, with the key readers of the segment reader.
struct DataLines {
  // true when a line whose first four characters (upper-cased) equal word exists; the next
  // read_line then reads the line after it.
  static bool find_header(const char* word);
  // LIB-50 when the segment is missing.
  static void find_segment(const char* name);
  static void read_line();
  // status -1 when the key is absent (values unchanged), else the number of values stored.
  static int ints(const char* key, int* values, int count);
  static int reals(const char* key, double* values, int count);
};

}  // namespace kavel::recovery
