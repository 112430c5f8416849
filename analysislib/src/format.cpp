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
  // Mode shapes and results fill print files of hundreds of MB with these fields: the field is laid
  // out in one buffer, "-0.DDDDDE+XX" from its sign on, with no string built on the way.
  constexpr int kMaxDigits = 340;
  if (d > kMaxDigits) return stars(w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char out[kMaxDigits + 16];
  char* p = out;
  if (neg) *p++ = '-';
  char* zero = p;  // the leading zero, dropped when the field is one short
  *p++ = '0';
  *p++ = '.';
  int exp = 0;
  if (a == 0.0) {
    std::fill_n(p, d, '0');
    p += d;
  } else {
    char buf[kMaxDigits + 16];
    // "1.2346e+02": the digits printf gives ("%.*e"), without its format parsing.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, d - 1);
    const char* e = std::find(buf, r.ptr, 'e');
    for (const char* c = buf; c < e; ++c)
      if (*c != '.') *p++ = *c;
    // The exponent ends where the conversion ended (to_chars writes no terminating zero).
    const char* x = e + 1 < r.ptr && *(e + 1) == '+' ? e + 2 : e + 1;
    std::from_chars(x, r.ptr, exp);
    exp += 1;
  }
  // "E+02", or "+102" for three exponent digits.
  const int ae = std::abs(exp);
  if (ae > 999) return stars(w);
  if (ae <= 99) *p++ = 'E';
  *p++ = exp < 0 ? '-' : '+';
  if (ae > 99) *p++ = static_cast<char>('0' + ae / 100);
  *p++ = static_cast<char>('0' + ae / 10 % 10);
  *p++ = static_cast<char>('0' + ae % 10);
  const char* from = out;
  if (p - out > w) {  // "-.DDDDDE+XX"
    std::copy_backward(out, zero, zero + 1);
    ++from;
  }
  const int len = static_cast<int>(p - from);
  if (len > w) return stars(w);
  std::string field(static_cast<size_t>(w - len), ' ');
  field.append(from, static_cast<size_t>(len));
  return field;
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
