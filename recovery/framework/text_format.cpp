// recovery/framework/text_format: fixed-column number fields of the print files
#include "text_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kavel::recovery {

namespace {
std::string fit(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return blanks(w - static_cast<int>(s.size())) + s;
}
}  // namespace

std::string fmt_i(long long v, int w) { return fit(std::to_string(v), w); }

std::string fmt_f(double v, int w, int d) {
  char buf[512];
  if (!std::isfinite(v) || std::fabs(v) >= 1e300) return std::string(w, '*');
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s(buf);
  // a rounded negative zero prints without its sign, as the fixed-point edit does
  bool allzero = true;
  for (char c : s)
    if (c >= '1' && c <= '9') allzero = false;
  if (allzero && !s.empty() && s[0] == '-') s.erase(0, 1);
  return fit(s, w);
}

std::string fmt_1pe(double v, int w, int d) {
  if (!std::isfinite(v)) return std::string(w, '*');
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d, v);
  // C writes at least two exponent digits, as wanted; three-digit exponents stay as they are.
  return fit(buf, w);
}

std::string fmt_e(double v, int w, int d) {
  if (!std::isfinite(v)) return std::string(w, '*');
  if (v == 0.0) {
    std::string m = "0." + std::string(d, '0') + "E+00";
    return fit(m, w);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d - 1, v);
  // d.ddd E x  ->  0.dddd E x+1
  std::string s(buf);
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  std::size_t epos = s.find('E');
  std::string mant = s.substr(0, epos);
  int ex = std::atoi(s.c_str() + epos + 1) + 1;
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  char eb[16];
  std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', std::abs(ex));
  std::string out = std::string(neg ? "-" : "") + "0." + digits + eb;
  return fit(out, w);
}

std::string spaced(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i) r += ' ';
    r += s[i];
  }
  return r;
}

}  // namespace kavel::recovery
