// recovery/framework/text_format: fixed-column number fields of the print files
#include "framework/text_format.h"

#include <analysislib/format.h>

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

std::string fmt_i(long long v, int w) { return alib::format_I(w, v); }

std::string fmt_f(double v, int w, int d) { return alib::format_F(w, d, v); }

std::string fmt_e(double v, int w, int d) { return alib::format_E(w, d, v); }

std::string fmt_1pe(double v, int w, int d) {
  if (!std::isfinite(v)) return std::string(w, '*');
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d, v);
  // C writes at least two exponent digits, as wanted; three-digit exponents stay as they are.
  return fit(buf, w);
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
