// analysislib/segment_reader: segment search, logical lines and keyword value lists of the data file.
//
// Columns are 1-based as in the data file: column c of the logical line is line[c-1]. The buffer always
// holds 1024 columns; columns past the length are blank.
#include <analysislib/segment_reader.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/module_main.h>

#include "context.h"

#include <charconv>
#include <cmath>
#include <string>

namespace alib {

namespace {

Reader& rd() { return ctx().reader; }

char at(int32_t col) {
  const Reader& r = rd();
  return (col >= 1 && col <= r.length) ? r.line[static_cast<size_t>(col - 1)] : ' ';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z'); }

// Steps 5 and 6 of the logical-line rule on columns 1..len of the buffer: upper case, cut at the first
// colon (which stays), trailing blanks removed, everything past the length blank.
void finish_line(int32_t len) {
  Reader& r = rd();
  upper_case(r.line.data(), len);
  for (int32_t c = 1; c <= len; ++c)
    if (r.line[static_cast<size_t>(c - 1)] == ':') {
      len = c;
      break;
    }
  while (len > 0 && r.line[static_cast<size_t>(len - 1)] == ' ') --len;
  for (size_t c = static_cast<size_t>(len); c < r.line.size(); ++c) r.line[c] = ' ';
  r.length = len;
}

// Writes the logical line in pieces of 80 characters, each after `lead`.
void write_pieces(std::initializer_list<int> units, std::string_view lead) {
  const Reader& r = rd();
  std::string_view l(r.line.data(), static_cast<size_t>(r.length));
  if (l.empty()) {
    put_line(units, std::string(lead));
    return;
  }
  for (size_t s = 0; s < l.size(); s += 80) put_line(units, std::string(lead) + std::string(l.substr(s, 80)));
}

void line_fault(std::string_view code, std::string_view en, std::string_view zh) {
  report_line_error();
  lib_error(2, code, en, zh);
}

// Locates "key=" on the line: returns the column of the "=", or 0 when the keyword is absent.
int32_t find_key(std::string_view key) {
  const int32_t kl = static_cast<int32_t>(key.size());
  const int32_t len = rd().length;
  for (int32_t j = kl + 1; j <= len; ++j) {
    if (at(j) != '=') continue;
    int32_t s = j - 1;
    while (s >= 1 && is_alnum(at(s))) --s;
    if (j - 1 - s != kl) continue;
    if (std::string_view(rd().line).substr(static_cast<size_t>(s), static_cast<size_t>(kl)) == key) return j;
  }
  return 0;
}

// The value-list scan shared by integer and real lists (T int32_t or double).
template <class T>
void scan_values(int32_t col, T* values, int32_t n, int32_t& status) {
  constexpr bool real = std::is_same_v<T, double>;
  for (int32_t i = 0; i < n; ++i) values[i] = T(0);
  status = 0;
  int32_t count = 0;
  bool open = false;
  int32_t gstart = 0, factor = 0;
  const int32_t len = rd().length;
  while (col <= len && count < n) {
    const int32_t k = ++count;
    T& v = values[k - 1];
    char op = '=';
    char c;
    while (true) {
      int32_t found = 0;
      if (op == 'E') {
        int32_t e = 0;
        read_int_token(col, e, found);
        if (found && e > 0) v = static_cast<T>(v * std::pow(10.0, e));
        if (found && e < 0) v = static_cast<T>(v / std::pow(10.0, -e));  // exact powers: 1.5E-3 is 0.0015
      } else {
        T x{};
        if constexpr (real)
          read_real_token(col, x, found);
        else
          read_int_token(col, x, found);
        if (found) {
          switch (op) {
            case '*': v = static_cast<T>(v * x); break;
            case '/':
              if (x == T(0))
                line_fault("LIB-42", "Division By Zero In Data Line", "数据行中除数为零");
              v = static_cast<T>(v / x);
              break;
            case '+': v = static_cast<T>(v + x); break;
            case '-': v = static_cast<T>(v - x); break;
            default: v = x; break;
          }
          status = k;
        }
      }
      c = at(col);
      if (c == '*' || c == '/' || c == '+' || c == '-' || (real && c == 'E' && at(col + 1) != '=')) {
        op = c;
        ++col;
        continue;
      }
      break;
    }
    if (c == '(') {
      if (open) line_fault("LIB-43", "Invalid \"(\" In Data Line", "不正确的左括号 \"(\"");
      if constexpr (real)
        factor = static_cast<int32_t>(std::floor(v + 0.5));
      else
        factor = v;
      v = T(0);
      --count;
      gstart = count;
      open = true;
      ++col;
      c = at(col);
      if (c != ')') continue;  // the group's first value
    }
    if (c == ')') {
      if (!open) line_fault("LIB-44", "Invalid \")\" In Data Line", "不正确的右括号 \")\"");
      ++col;
      open = false;
      const int32_t g = count - gstart;
      if (g > 0) {
        const int64_t end = int64_t(gstart) + int64_t(factor) * g;
        while (count < n && count < end) {
          ++count;
          values[count - 1] = values[gstart + ((count - gstart - 1) % g)];
          status = count;
        }
      }
      c = at(col);
    }
    if (!(c == ',' || c == ' ' || is_digit(c))) break;
  }
}

}  // namespace

void blank_fill(char* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = ' ';
}

void find_data_segment(std::string_view name, int32_t& status) {
  status = 0;
  Reader& r = rd();
  r.counter = 0;
  if (unit_is_open(kDataUnit)) {
    rewind_unit(kDataUnit);
    std::string want = pad(upper_case(name.substr(0, 4)), 4);
    std::string line;
    while (get_line(kDataUnit, line)) {
      ++r.counter;
      if (pad(upper_case(std::string_view(line).substr(0, 4)), 4) == want) return;
    }
  }
  std::string n(name);
  lib_error(2, "LIB-50", "Data Segment \"" + n + "\" Not Found", "数据段 " + n + " 未找到");
}

void read_data_line() {
  Reader& r = rd();
  while (true) {
    blank_fill(r.line.data(), kLogicalLine);
    r.line_before = r.counter;
    r.length = 0;
    int32_t fill = 1;
    int32_t last = 0;
    while (true) {
      if (fill >= kLogicalLine - 5) {
        r.length = fill - 1;
        line_fault("LIB-41", "Too Many Continuous Line", "数据继续行太多");
      }
      std::string phys;
      if (!get_line(kDataUnit, phys)) {
        // The file ended before the logical line did: an empty line, so every keyword is absent.
        blank_fill(r.line.data(), kLogicalLine);
        r.length = 0;
        return;
      }
      ++r.counter;
      int32_t room = std::min<int32_t>(kPhysicalLine, kLogicalLine - fill + 1);
      int32_t take = std::min<int32_t>(room, static_cast<int32_t>(phys.size()));
      for (int32_t i = 0; i < take; ++i) r.line[static_cast<size_t>(fill - 1 + i)] = phys[static_cast<size_t>(i)];
      last = fill;
      for (int32_t c = fill + room - 1; c >= fill; --c)
        if (r.line[static_cast<size_t>(c - 1)] != ' ') {
          last = c;
          break;
        }
      char m = r.line[static_cast<size_t>(last - 1)];
      if (m == '&' || m == '\\') {
        r.line[static_cast<size_t>(last - 1)] = ' ';
        fill = last + 1;
        continue;
      }
      break;
    }
    finish_line(last);
    if (r.length > 0 && r.line[0] == 'C') {
      write_pieces({kScreen}, " ");
      continue;
    }
    return;
  }
}

void echo_data_line() { write_pieces({kPrintUnit, kEchoUnit}, " "); }

void get_int_values(std::string_view key, int32_t* values, int32_t n, int32_t& status) {
  int32_t col;
  if (!key.empty() && key[0] == ' ') {
    col = 1;
  } else {
    int32_t j = find_key(key);
    if (j == 0) {
      status = -1;
      return;
    }
    col = j + 1;
  }
  scan_values(col, values, n, status);
}

void get_real_values(std::string_view key, double* values, int32_t n, int32_t& status) {
  int32_t j = (key.empty() || key[0] == ' ') ? 0 : find_key(key);
  if (j == 0) {
    status = -1;
    return;
  }
  scan_values(j + 1, values, n, status);
}

void report_line_error() {
  std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
  put_line(to, "");
  put_line(to, Fmt().A("Error appears in Line #").I(6, rd().line_before + 1).str());
  write_pieces(to, "");
}

void read_int_token(int32_t& col, int32_t& value, int32_t& found) {
  int64_t v = 0;
  int sign = 1;
  found = 0;
  if (at(col) == ',') ++col;
  while (at(col) == ' ' || at(col) == '+' || at(col) == '-') {
    if (at(col) == '-') sign = -sign;
    if (col > rd().length) break;
    ++col;
  }
  while (is_digit(at(col))) {
    v = v * 10 + (at(col) - '0');
    if (v > INT32_MAX) v = INT32_MAX;  // saturate rather than wrap
    found = 1;
    ++col;
  }
  value = static_cast<int32_t>(sign * v);
}

void read_real_token(int32_t& col, double& value, int32_t& found) {
  int sign = 1;
  found = 0;
  value = 0.0;
  if (at(col) == ',') ++col;
  while (at(col) == ' ' || at(col) == '+' || at(col) == '-') {
    if (at(col) == '-') sign = -sign;
    if (col > rd().length) break;
    ++col;
  }
  // Digits and one point, converted exactly rounded; a second point ends the number.
  std::string text = "0";
  bool point = false;
  while (is_digit(at(col)) || (at(col) == '.' && !point)) {
    if (at(col) == '.') {
      point = true;
    } else {
      found = 1;
    }
    text += at(col);
    ++col;
  }
  if (found) {
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    value = sign * v;
  }
}

std::string_view data_line() { return std::string_view(rd().line.data(), static_cast<size_t>(rd().length)); }
int32_t data_line_number() { return rd().line_before + 1; }
int32_t data_line_counter() { return rd().counter; }
void set_data_line_counter(int32_t n) { rd().counter = n; }

void set_data_line(std::string_view text) {
  Reader& r = rd();
  blank_fill(r.line.data(), kLogicalLine);
  int32_t len = std::min<int32_t>(static_cast<int32_t>(text.size()), kLogicalLine);
  for (int32_t i = 0; i < len; ++i) r.line[static_cast<size_t>(i)] = text[static_cast<size_t>(i)];
  r.line_before = r.counter;
  finish_line(len);
}

}  // namespace alib
