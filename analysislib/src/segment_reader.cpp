// analysislib/segment_reader: segment search, logical lines and keyword value lists of the data file.
//
// Columns are 1-based as in the data file: column c of the logical line is line[c-1]. The buffer always
// holds 1024 columns; columns past the length are blank. The grammar is in DataLine and DataFileReader,
// which keep no run state; the routines of the modules run them on the run's data file (unit 15) and
// turn a fault into the line report and a level-2 coded message.
#include <analysislib/segment_reader.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/module_main.h>

#include "analysislib/src/context.h"

#include <charconv>
#include <cmath>
#include <string>

namespace alib {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z'); }

}  // namespace

DataFaultText data_fault_text(DataFault fault, bool whole_number) {
  if (fault == DataFault::BadNumber && whole_number)
    return {"LIB-45", "Invalid Character After A Number In Data Line: A Whole Number Is Expected",
            "数据行中数字后有不正确的字符: 此处应为整数"};
  switch (fault) {
    case DataFault::TooLong: return {"LIB-41", "Too Many Continuous Line", "数据继续行太多"};
    case DataFault::ZeroDivisor: return {"LIB-42", "Division By Zero In Data Line", "数据行中除数为零"};
    case DataFault::NestedGroup: return {"LIB-43", "Invalid \"(\" In Data Line", "不正确的左括号 \"(\""};
    case DataFault::StrayClose: return {"LIB-44", "Invalid \")\" In Data Line", "不正确的右括号 \")\""};
    case DataFault::BadNumber:
      return {"LIB-45", "Invalid Character After A Number In Data Line", "数据行中数字后有不正确的字符"};
    case DataFault::OutOfRange: return {"LIB-46", "Number Out Of Range In Data Line", "数据行中数值超出范围"};
    case DataFault::None: break;
  }
  return {"", "", ""};
}

// ---------------------------------------------------------------------------------------------------
// DataLine

DataLine::DataLine() = default;

char DataLine::at(int32_t col) const {
  return (col >= 1 && col <= length_) ? line_[static_cast<size_t>(col - 1)] : ' ';
}

// Steps 5 and 6 of the logical-line rule on columns 1..len of the buffer: upper case, cut at the first
// colon (which stays), trailing blanks removed; the buffer is cut to the length, so that a copy of the
// line (a file's lines are kept by the tens of thousands) holds its own columns only.
void DataLine::finish(int32_t len) {
  upper_case(line_.data(), len);
  for (int32_t c = 1; c <= len; ++c)
    if (line_[static_cast<size_t>(c - 1)] == ':') {
      len = c;
      break;
    }
  while (len > 0 && line_[static_cast<size_t>(len - 1)] == ' ') --len;
  line_.resize(static_cast<size_t>(len));
  length_ = len;
}

void DataLine::assign(std::string_view text, int32_t number) {
  const int32_t len = std::min<int32_t>(static_cast<int32_t>(text.size()), kLogicalLine);
  line_.assign(text.substr(0, static_cast<size_t>(len)));  // no more room than the text takes
  for (char& c : line_)
    if (c == '\t') c = ' ';
  number_ = number;
  length_ = len;
  finish(len);
}

int32_t DataLine::find_key(std::string_view key) const {
  const int32_t kl = static_cast<int32_t>(key.size());
  for (int32_t j = kl + 1; j <= length_; ++j) {
    if (at(j) != '=') continue;
    int32_t s = j - 1;
    while (s >= 1 && is_alnum(at(s))) --s;
    if (j - 1 - s != kl) continue;
    if (std::string_view(line_).substr(static_cast<size_t>(s), static_cast<size_t>(kl)) == key) return j;
  }
  return 0;
}

std::vector<std::string> DataLine::keys() const {
  std::vector<std::string> out;
  for (int32_t j = 1; j <= length_; ++j) {
    if (at(j) != '=') continue;
    int32_t s = j - 1;
    while (s >= 1 && is_alnum(at(s))) --s;
    if (s < j - 1) out.emplace_back(line_.substr(static_cast<size_t>(s), static_cast<size_t>(j - 1 - s)));
  }
  return out;
}

void DataLine::read_int_token(int32_t& col, int32_t& value, int32_t& found) const {
  int64_t v = 0;
  int sign = 1;
  found = 0;
  if (at(col) == ',') ++col;
  while (at(col) == ' ' || at(col) == '+' || at(col) == '-') {
    if (at(col) == '-') sign = -sign;
    if (col > length_) break;
    ++col;
  }
  bool over = false;
  while (is_digit(at(col))) {
    v = v * 10 + (at(col) - '0');
    if (v > INT32_MAX) {  // saturate rather than wrap, and say so
      v = INT32_MAX;
      over = true;
    }
    found = 1;
    ++col;
  }
  if (over) found = 2;
  value = static_cast<int32_t>(sign * v);
}

void DataLine::read_real_token(int32_t& col, double& value, int32_t& found) const {
  int sign = 1;
  found = 0;
  value = 0.0;
  if (at(col) == ',') ++col;
  while (at(col) == ' ' || at(col) == '+' || at(col) == '-') {
    if (at(col) == '-') sign = -sign;
    if (col > length_) break;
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

// The value-list scan shared by integer and real lists (T int32_t or double). Every number must end
// where the grammar can go on: a blank, a comma, an operator, a parenthesis or the end of the line. A
// number run into other text ("7.0X", "12P=3", "1E3" in an integer list) is a fault, never a value read
// in part; an integer written with a point and zeros only ("2.0") is that integer. The list of a key
// ends at the end of the line, a colon or the next key ("T=" and the like): a word where a value
// belongs ("C=INF 1.4", "C=XYZ") is a fault too, never an empty or cut list.
template <class T>
int32_t DataLine::scan(int32_t col, T* values, int32_t n, bool keyed, DataFault& fault) const {
  constexpr bool real = std::is_same_v<T, double>;
  for (int32_t i = 0; i < n; ++i) values[i] = T(0);
  int32_t status = 0;
  int32_t count = 0;
  bool open = false;
  int32_t gstart = 0, factor = 0;
  auto number_ends_well = [&](int32_t& c) {
    if (!real && at(c) == '.') {
      ++c;
      while (at(c) == '0') ++c;
      if (is_digit(at(c))) return false;
    }
    const char x = at(c);
    if (x == ' ' || x == ',' || x == ':' || x == '*' || x == '/' || x == '+' || x == '-' || x == '(' || x == ')')
      return true;
    return real && x == 'E' && at(c + 1) != '=';
  };
  while (col <= length_ && count < n) {
    const int32_t k = ++count;
    T& v = values[k - 1];
    char op = '=';
    char c;
    while (true) {
      int32_t found = 0;
      // Arithmetic is done wide (reals in double, integers in 64 bits) and a result that is not
      // finite or leaves the value's type is a fault of the line, never a value taken in part.
      using W = std::conditional_t<real, double, int64_t>;
      auto take = [&](double w) {
        const bool ok = real ? std::isfinite(w) : (w >= double(INT32_MIN) && w <= double(INT32_MAX));
        if (ok) v = static_cast<T>(w);
        return ok;
      };
      bool in_range = true;
      if (op == 'E') {
        int32_t e = 0;
        read_int_token(col, e, found);
        if (found == 2)
          in_range = e < 0 ? take(0.0) : false;
        else if (found && e > 0)
          in_range = take(double(v) * std::pow(10.0, e));
        else if (found && e < 0)
          in_range = take(double(v) / std::pow(10.0, -e));  // exact powers: 1.5E-3 is 0.0015
      } else {
        T x{};
        if constexpr (real)
          read_real_token(col, x, found);
        else
          read_int_token(col, x, found);
        if (found) {
          W w;
          switch (op) {
            case '*': w = W(v) * W(x); break;
            case '/':
              if (x == T(0)) {
                fault = DataFault::ZeroDivisor;
                return status;
              }
              w = W(v) / W(x);
              break;
            case '+': w = W(v) + W(x); break;
            case '-': w = W(v) - W(x); break;
            default: w = W(x); break;
          }
          in_range = found != 2 && take(double(w));
          status = k;
        }
      }
      if (!in_range) {
        fault = DataFault::OutOfRange;
        return status;
      }
      if (found && !number_ends_well(col)) {
        fault = DataFault::BadNumber;
        return status;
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
      if (open) {
        fault = DataFault::NestedGroup;
        return status;
      }
      if constexpr (real) {
        // A repeat factor beyond the integers is a value out of range, never a factor taken in part.
        const double f = std::floor(v + 0.5);
        if (!(f >= double(INT32_MIN) && f <= double(INT32_MAX))) {
          fault = DataFault::OutOfRange;
          return status;
        }
        factor = static_cast<int32_t>(f);
      } else {
        factor = v;
      }
      v = T(0);
      --count;
      gstart = count;
      open = true;
      ++col;
      c = at(col);
      if (c != ')') continue;  // the group's first value
    }
    if (c == ')') {
      if (!open) {
        fault = DataFault::StrayClose;
        return status;
      }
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
    if (!(c == ',' || c == ' ' || is_digit(c))) {
      if (keyed && c != ':' && !key_starts_at(col)) fault = DataFault::BadNumber;
      break;
    }
  }
  return status;
}

// Whether the text at col is a key: letters and digits followed by "=".
bool DataLine::key_starts_at(int32_t col) const {
  int32_t c = col;
  while (is_alnum(at(c)) && c <= length_) ++c;
  return c > col && at(c) == '=';
}

int32_t DataLine::get_ints(std::string_view key, int32_t* values, int32_t n, DataFault& fault) const {
  int32_t col = 1;
  const bool keyed = key.empty() || key[0] != ' ';  // " ": the values at the start of the line
  if (keyed) {
    const int32_t j = find_key(key);
    if (j == 0) return -1;
    col = j + 1;
  }
  return scan(col, values, n, keyed, fault);
}

int32_t DataLine::get_reals(std::string_view key, double* values, int32_t n, DataFault& fault) const {
  int32_t col = 1;
  const bool keyed = key.empty() || key[0] != ' ';  // " ": the values at the start of the line
  if (keyed) {
    const int32_t j = find_key(key);
    if (j == 0) return -1;
    col = j + 1;
  }
  return scan(col, values, n, keyed, fault);
}

// ---------------------------------------------------------------------------------------------------
// DataFileReader

void DataFileReader::rewind() {
  counter_ = 0;
  if (fp_) std::rewind(fp_);
}

bool DataFileReader::read_physical(std::string& line) {
  line.clear();
  if (!fp_) return false;
  int ch;
  bool any = false;
  while ((ch = getc_unlocked(fp_)) != EOF) {
    any = true;
    if (ch == '\n') break;
    line.push_back(ch == '\t' ? ' ' : static_cast<char>(ch));
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++counter_;
  return true;
}

// A physical line that continues the one before it belongs to that logical line (a comment's among
// them), so it never starts a segment: "C RITZ is off for now &" followed by "RITZ" holds no RITZ.
bool DataFileReader::find_segment(std::string_view name) {
  rewind();
  const std::string want = pad(upper_case(name.substr(0, 4)), 4);
  std::string line;
  bool continued = false;
  while (read_physical(line)) {
    if (!continued && pad(upper_case(std::string_view(line).substr(0, 4)), 4) == want) return true;
    const size_t last = line.find_last_not_of(' ');
    continued = last != std::string::npos && (line[last] == '&' || line[last] == '\\');
  }
  return false;
}

bool DataFileReader::read_line(DataLine& line, DataFault& fault, const std::function<void(const DataLine&)>& on_comment,
                               int32_t stop_before) {
  std::string phys;
  while (true) {
    line.line_.assign(static_cast<size_t>(kLogicalLine), ' ');  // the room a logical line may take
    line.length_ = 0;
    line.number_ = counter_ + 1;
    int32_t fill = 1;
    int32_t last = 0;
    while (true) {
      if (fill >= kLogicalLine - 5) {
        line.finish(fill - 1);
        fault = DataFault::TooLong;
        return true;
      }
      if (counter_ + 1 >= stop_before || !read_physical(phys)) {
        // The file ended before the logical line did: an empty line, so every keyword is absent.
        line.line_.clear();
        line.length_ = 0;
        return false;
      }
      const int32_t room = std::min<int32_t>(kPhysicalLine, kLogicalLine - fill + 1);
      const int32_t take = std::min<int32_t>(room, static_cast<int32_t>(phys.size()));
      for (int32_t i = 0; i < take; ++i) line.line_[static_cast<size_t>(fill - 1 + i)] = phys[static_cast<size_t>(i)];
      last = fill;
      for (int32_t c = fill + room - 1; c >= fill; --c)
        if (line.line_[static_cast<size_t>(c - 1)] != ' ') {
          last = c;
          break;
        }
      const char m = line.line_[static_cast<size_t>(last - 1)];
      if (m == '&' || m == '\\') {
        line.line_[static_cast<size_t>(last - 1)] = ' ';
        fill = last + 1;
        continue;
      }
      break;
    }
    line.finish(last);
    if (line.length_ > 0 && line.line_[0] == 'C') {
      if (on_comment) on_comment(line);
      continue;
    }
    return true;
  }
}

// ---------------------------------------------------------------------------------------------------
// The modules' routines on the run's data file

namespace {

Reader& rd() {
  Reader& r = ctx().reader;
  r.file.attach(unit_stream(kDataUnit));
  return r;
}

// Writes the logical line in pieces of 80 characters, each after `lead`.
void write_pieces(const DataLine& line, std::initializer_list<int> units, std::string_view lead) {
  std::string_view l = line.text();
  if (l.empty()) {
    put_line(units, std::string(lead));
    return;
  }
  for (size_t s = 0; s < l.size(); s += 80) put_line(units, std::string(lead) + std::string(l.substr(s, 80)));
}

void show_comment(Reader& r, const DataLine& c) {
  if (!r.comments_shown.insert(c.number()).second) return;
  write_pieces(c, {kScreen}, " ");
}

void stop_on(DataFault fault, bool whole_number = false) {
  if (fault == DataFault::None) return;
  report_line_error();
  const DataFaultText t = data_fault_text(fault, whole_number);
  lib_error(2, t.code, t.english, t.chinese);
}

}  // namespace

void blank_fill(char* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = ' ';
}

void find_data_segment(std::string_view name, int32_t& status) {
  status = 0;
  if (rd().file.find_segment(name)) return;
  std::string n(name);
  lib_error(2, "LIB-50", "Data Segment \"" + n + "\" Not Found", "数据段 " + n + " 未找到");
}

void read_data_line() {
  Reader& r = rd();
  DataFault fault = DataFault::None;
  r.file.read_line(r.line, fault, [&r](const DataLine& c) { show_comment(r, c); });
  stop_on(fault);
}

bool skip_data_lines(int64_t count) {
  Reader& r = rd();
  for (int64_t k = 0; k < count; ++k) {
    DataFault fault = DataFault::None;
    if (!r.file.read_line(r.line, fault, [&r](const DataLine& c) { show_comment(r, c); })) return false;
    stop_on(fault);
  }
  return true;
}

void echo_data_line() { write_pieces(rd().line, {kPrintUnit, kEchoUnit}, " "); }

void get_int_values(std::string_view key, int32_t* values, int32_t n, int32_t& status) {
  DataFault fault = DataFault::None;
  status = rd().line.get_ints(key, values, n, fault);
  stop_on(fault, true);
}

void get_real_values(std::string_view key, double* values, int32_t n, int32_t& status) {
  // The blank keyword is a form of the integer lists only: for real lists it is never found.
  if (key.empty() || key[0] == ' ') {
    status = -1;
    return;
  }
  DataFault fault = DataFault::None;
  status = rd().line.get_reals(key, values, n, fault);
  stop_on(fault);
}

void report_line_error(const DataLine& line) {
  std::initializer_list<int> to = {kScreen, kRunRecordUnit, kPrintUnit};
  put_line(to, "");
  put_line(to, Fmt().A("Error appears in Line #").I(6, line.number()).str());
  write_pieces(line, to, "");
}

void report_line_error() { report_line_error(rd().line); }

void read_int_token(int32_t& col, int32_t& value, int32_t& found) { rd().line.read_int_token(col, value, found); }
void read_real_token(int32_t& col, double& value, int32_t& found) { rd().line.read_real_token(col, value, found); }

const DataLine& current_data_line() { return rd().line; }
std::string_view data_line() { return rd().line.text(); }
int32_t data_line_number() { return rd().line.number(); }
int32_t data_line_counter() { return rd().file.counter(); }
void set_data_line_counter(int32_t n) { rd().file.set_counter(n); }

void set_data_line(std::string_view text) {
  Reader& r = rd();
  r.line.assign(text, r.file.counter() + 1);
}

}  // namespace alib
