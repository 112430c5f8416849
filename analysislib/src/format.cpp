// analysislib/format: Iw, Fw.d and Ew.d fields as the print files lay them out.
//
// Rounding comes from the C library's conversion of the exact binary value (the "C" locale's digits,
// nearest with ties to even on exact ties); a negative value that rounds to zero keeps its minus sign
// ("-0.00"), a leading zero before the point is dropped when the field is one short, and a value that
// does not fit fills the field with asterisks.
#include <analysislib/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace alib {

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w > 0 ? w : 0), '*'); }

std::string right(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

}  // namespace

std::string format_I(int w, int64_t v) {
  if (w <= 0) return "";
  return right(std::to_string(v), w);
}

std::string format_F(int w, int d, double v) {
  if (w <= 0) return "";
  if (d < 0) d = 0;
  if (!std::isfinite(v)) return stars(w);
  bool neg = std::signbit(v);
  char buf[400];
  // The digits printf gives ("%.*f"), from the library's exact conversion without its format parsing.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
  std::string body(buf, r.ec == std::errc() ? r.ptr : buf);  // "123.45" or "0.50"
  if (d == 0) body += '.';
  std::string s = (neg ? "-" : "") + body;
  if (static_cast<int>(s.size()) > w && body.size() >= 2 && body[0] == '0' && body[1] == '.')
    s = (neg ? "-" : "") + body.substr(1);
  return right(s, w);
}

std::string format_E(int w, int d, double v) {
  if (w <= 0) return "";
  if (d < 1) d = 1;
  if (!std::isfinite(v)) return stars(w);
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string digits;
  int exp = 0;
  if (a == 0.0) {
    digits.assign(static_cast<size_t>(d), '0');
  } else {
    char buf[400];
    // "1.2346e+02": the digits printf gives ("%.*e"), without its format parsing.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, d - 1);
    const char* e = std::find(buf, r.ptr, 'e');
    for (const char* c = buf; c < e; ++c)
      if (*c != '.') digits += *c;
    // The exponent ends where the conversion ended (to_chars writes no terminating zero).
    const char* x = e + 1 < r.ptr && *(e + 1) == '+' ? e + 2 : e + 1;
    std::from_chars(x, r.ptr, exp);
    exp += 1;
  }
  // "E+02", or "+102" for three exponent digits.
  const int ae = std::abs(exp);
  if (ae > 999) return stars(w);
  std::string ex;
  if (ae <= 99) ex += 'E';
  ex += exp < 0 ? '-' : '+';
  if (ae > 99) ex += static_cast<char>('0' + ae / 100);
  ex += static_cast<char>('0' + ae / 10 % 10);
  ex += static_cast<char>('0' + ae % 10);
  std::string body = "0." + digits + ex;
  std::string s = (neg ? "-" : "") + body;
  if (static_cast<int>(s.size()) > w) s = (neg ? "-" : "") + body.substr(1);
  return right(s, w);
}

Fmt& Fmt::A(std::string_view t, int w) {
  if (w <= 0) return *this;
  if (static_cast<int>(t.size()) >= w) {
    s_.append(t.substr(0, static_cast<size_t>(w)));
  } else {
    s_.append(static_cast<size_t>(w) - t.size(), ' ');
    s_.append(t);
  }
  return *this;
}

}  // namespace alib
