// recovery/framework/text_format: fixed-column number fields of the print files
#pragma once
#include <string>

namespace kavel::recovery {

// Integer right-aligned in w columns (the service library's edit descriptors: a value that does not fit
// fills its field with asterisks).
std::string fmt_i(long long v, int w);
// Fixed-point real, w columns, d decimals; '*' fill when it does not fit.
std::string fmt_f(double v, int w, int d);
// Exponent form 0.ddddE+xx (d decimals) right-aligned in w columns.
std::string fmt_e(double v, int w, int d);
// Exponent form with one digit before the point, d.dddE+xx, right-aligned in w columns.
std::string fmt_1pe(double v, int w, int d);
inline std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }
inline std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}
// Letters spaced by one blank: "BEAMFORCE" -> "B E A M F O R C E".
std::string spaced(const std::string& s);

}  // namespace kavel::recovery
