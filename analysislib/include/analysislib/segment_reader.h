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
// character continues the line. Errors (LIB-41/42/43/44) write the line report first.
#pragma once

#include <cstdint>
#include <string_view>

namespace alib {

inline constexpr int kPhysicalLine = 160;
inline constexpr int kLogicalLine = 1024;

void find_data_segment(std::string_view name, int32_t& status);
void read_data_line();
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

}  // namespace alib
