// kavelcore/datafile: logical lines, segments and keyword values of the analysis data file.
#include "datafile.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace kcore {
namespace {

// Only upper-case letters count, which is enough because parse turns a to z into capitals before a
// line is stored.
bool is_word_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Column of the "=" that follows KEY exactly (npos when absent).
size_t find_key(const std::string& t, const char* key) {
  const size_t kl = std::strlen(key);
  for (size_t j = kl; j < t.size(); ++j) {
    if (t[j] != '=') continue;
    // The whole word before the "=" must equal the key, so M is not found in DM=5, and a blank
    // between key and "=" prevents a match.
    size_t b = j;
    while (b > 0 && is_word_char(t[b - 1])) --b;
    if (j - b == kl && t.compare(b, kl, key) == 0) return j;
  }
  return std::string::npos;
}

// A cursor over one line. ch() gives a blank past the end, so callers also test in() to tell that
// from a real blank.
struct Scan {
  std::string_view t;
  size_t col;
  char ch() const { return col < t.size() ? t[col] : ' '; }
  bool in() const { return col < t.size(); }
  // One signed number: an optional comma, then blanks and signs, then digits (and points for reals).
  bool token(bool real, double& out) {
    double value = 0.0, sign = 1.0, scale = 0.0;
    bool found = false, point = false;
    if (in() && t[col] == ',') ++col;
    while (in() && (t[col] == ' ' || t[col] == '+' || t[col] == '-')) {
      // Each minus flips the sign, so --5 reads as 5.
      if (t[col] == '-') sign = -sign;
      ++col;
    }
    while (in()) {
      const char c = t[col];
      if (c >= '0' && c <= '9') {
        found = true;
        if (!point) value = 10.0 * value + (c - '0');
        else { scale /= 10.0; value += (c - '0') * scale; }
      } else if (real && c == '.' && !point) {
        // From here scale holds the weight of the last digit read: .25 adds 2 x 0.1, then 5 x
        // 0.01.
        point = true;
        scale = 1.0;
      } else {
        break;
      }
      ++col;
    }
    out = sign * value;
    return found;
  }
};

// Reads up to n items of the form number, arithmetic, separator. Arithmetic runs strictly left to
// right without precedence: 2+3*4 gives 20. The result is the position of the last item that held
// a number, not the count of numbers: 1,,3 fills 1, 0, 3 and returns 3.
template <typename T>
int read_values(std::string_view t, size_t start, bool real, T* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = 0;
  // Working values: on the stack for the short lists of most keys.
  double small[64];
  std::vector<double> big;
  double* w = small;
  if (n > 64) {
    big.assign(n, 0.0);
    w = big.data();
  } else {
    for (int i = 0; i < n; ++i) small[i] = 0.0;
  }
  Scan s{t, start};
  int status = 0, count = 0, gstart = -1, factor = 0;
  while (s.in() && count < n) {
    // The item takes its place before a number is seen, so an empty item between two commas keeps
    // its zero and the later ones stay in position.
    const int k = count++;
    char op = '=';
    for (;;) {
      double x = 0.0;
      const bool found = s.token(real && op != 'E', x);
      if (found) {
        if (!real) x = std::trunc(x);
        switch (op) {
          case '=': w[k] = x; break;
          case '*': w[k] *= x; break;
          case '/':
            if (x != 0.0) w[k] = real ? w[k] / x : std::trunc(w[k] / x);
            break;
          case '+': w[k] += x; break;
          case '-': w[k] -= x; break;
          case 'E':
            // The exponent scales what the item holds so far: 1.5E-3 is 1.5 times 10 to the power
            // -3.
            if (x != 0.0) w[k] *= std::pow(10.0, x);
            break;
        }
        if (op != 'E') status = k + 1;
      }
      const char c = s.ch();
      // An operator must touch the number before it: 1-2 is one item, -1, while 1 -2 is two items.
      // An E directly before "=" is the next keyword, not an exponent.
      if (s.in() && (c == '*' || c == '/' || c == '+' || c == '-' ||
                     (real && c == 'E' && !(s.col + 1 < t.size() && t[s.col + 1] == '=')))) {
        op = c;
        ++s.col;
        continue;
      }
      break;
    }
    char c = s.ch();
    if (s.in() && c == '(') {
      if (gstart >= 0) return status;  // nested group: the list ends here
      // The number before the bracket was stored as an item; it becomes the repeat factor and its
      // place is given back to the group's first value.
      factor = static_cast<int>(real ? std::trunc(w[k] + 0.5) : w[k]);
      w[k] = 0.0;
      --count;
      gstart = count;
      ++s.col;
      c = s.ch();
    } else if (s.in() && c == ')') {
      if (gstart < 0) return status;
      ++s.col;
      const int g = count - gstart;
      // For 2(1,3) at the start, gstart is 0, g is 2 and total is 4, so the loop appends 1 and 3
      // once more. A factor below 2, or none, leaves the group as read once.
      const int total = gstart + (factor > 1 ? factor : 1) * g;
      while (g > 0 && count < n && count < total) {
        w[count] = w[gstart + ((count - gstart) % g)];
        ++count;
        status = count;
      }
      gstart = -1;
      c = s.ch();
    }
    if (!s.in() || !(c == ',' || c == ' ' || (c >= '0' && c <= '9'))) break;
  }
  for (int i = 0; i < n; ++i) v[i] = static_cast<T>(w[i]);
  return status;
}

}  // namespace

// Returns -1 and leaves v untouched when the key is missing; 0 means the key is there without a
// number. A decimal point ends an integer list.
int DataLine::ints(const char* key, int* v, int n) const {
  const size_t j = find_key(text, key);
  if (j == std::string::npos) return -1;
  return read_values(text, j + 1, false, v, n);
}

int DataLine::reals(const char* key, double* v, int n) const {
  const size_t j = find_key(text, key);
  if (j == std::string::npos) return -1;
  return read_values(text, j + 1, true, v, n);
}

bool DataLine::has(const char* key) const { return find_key(text, key) != std::string::npos; }

std::string DataLine::word(const char* key) const {
  size_t j = find_key(text, key);
  if (j == std::string::npos) return {};
  ++j;
  while (j < text.size() && text[j] == ' ') ++j;
  size_t e = j;
  while (e < text.size() && text[e] != ' ' && text[e] != ',' && text[e] != '\t') ++e;
  return text.substr(j, e - j);
}

int DataLine::leading(int* v, int n) const {
  // The plain list at the start of the line stops at the first keyword.
  size_t end = text.size();
  for (size_t j = 0; j < text.size(); ++j) {
    if (text[j] == '=') {
      // Steps back over the keyword itself, so that one beginning with a digit is not read as a
      // list value.
      size_t b = j;
      while (b > 0 && is_word_char(text[b - 1])) --b;
      end = b;
      break;
    }
  }
  return read_values(std::string_view(text).substr(0, end), 0, false, v, n);
}

DataLine DataLine::slice(size_t from, size_t to) const {
  DataLine d;
  d.line_no = line_no;
  // A start past the text, npos included, gives an empty line, so a failed end_of_values can be
  // passed on as from.
  if (from < text.size()) d.text = text.substr(from, to > from ? to - from : 0);
  return d;
}

size_t DataLine::end_of_values(const char* key, int nvalues) const {
  const size_t j = find_key(text, key);
  if (j == std::string::npos) return std::string::npos;
  // Walk past nvalues numbers (with their arithmetic); stop before the next keyword.
  Scan s{text, j + 1};
  for (int k = 0; k < nvalues && s.in(); ++k) {
    double x;
    const size_t before = s.col;
    // token may already have passed a comma and blanks when it finds no number; going back leaves
    // the column right behind the last value.
    if (!s.token(true, x)) { s.col = before; break; }
    while (s.in() && (s.ch() == 'E' || s.ch() == '*' || s.ch() == '/') &&
           !(s.col + 1 < text.size() && text[s.col + 1] == '=')) {
      ++s.col;
      s.token(false, x);
    }
  }
  return s.col;
}

// Compares at most four characters, so SPEC finds a segment titled SPECTRUM. The first match wins,
// and the pointer refers into segments, which the next parse clears.
const Segment* DataFile::find(const std::string& name) const {
  const std::string key = name.substr(0, 4);
  for (const Segment& s : segments)
    if (s.name.compare(0, 4, key) == 0) return &s;
  return nullptr;
}

bool DataFile::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str());
}

bool DataFile::parse(const std::string& text) {
  segments.clear();
  std::vector<std::string> phys;
  {
    size_t p = 0;
    while (p <= text.size()) {
      size_t e = text.find('\n', p);
      if (e == std::string::npos) e = text.size();
      std::string l = text.substr(p, e - p);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      phys.push_back(l);
      if (e == text.size()) break;
      p = e + 1;
    }
  }
  Segment* cur = nullptr;
  size_t i = 0;
  while (i < phys.size()) {
    // A joined line carries the number of its first physical line, counted from 1.
    const int first = static_cast<int>(i) + 1;
    std::string logical;
    for (;;) {
      std::string l = phys[i++];
      size_t last = l.find_last_not_of(' ');
      if (last != std::string::npos && (l[last] == '&' || l[last] == '\\') && i < phys.size()) {
        // The mark becomes a blank, so that numbers on either side of the break do not run
        // together.
        logical += l.substr(0, last) + " ";
        continue;
      }
      logical += l;
      break;
    }
    for (char& c : logical)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const size_t colon = logical.find(':');
    bool had_colon = colon != std::string::npos;
    // Text after the colon is dropped, but the colon stays in the stored line, where it ends a
    // value list.
    if (had_colon) logical.resize(colon + 1);
    while (!logical.empty() && (logical.back() == ' ' || logical.back() == '\t')) logical.pop_back();
    std::string body = logical;
    if (had_colon && !body.empty() && body.back() == ':') body.pop_back();
    while (!body.empty() && body.back() == ' ') body.pop_back();
    if (body.find_first_not_of(" \t") == std::string::npos) {
      cur = nullptr;  // an empty line ends the segment
      continue;
    }
    const size_t b0 = body.find_first_not_of(" \t");
    const bool one_word = body.find_first_of(" \t,=", b0) == std::string::npos;
    const bool letter = body[b0] >= 'A' && body[b0] <= 'Z';
    // A lone word of two or more characters opens a segment, even inside another one; the minimum
    // length leaves a single C to be a comment.
    if (one_word && letter && body.size() - b0 >= 2) {
      segments.push_back(Segment{body.substr(b0), first, {}});
      cur = &segments.back();
      continue;
    }
    // A comment does not end the segment. Lines are joined before this test, so a comment ending
    // in a continuation mark takes the next line with it.
    if (logical[0] == 'C' && (logical.size() == 1 || logical[1] == ' ')) continue;  // comment
    // Lines before the first title, or between an empty line and the next title, belong to no
    // segment and are dropped.
    if (cur) cur->lines.push_back(DataLine{logical, first});
  }
  return true;
}

}  // namespace kcore
