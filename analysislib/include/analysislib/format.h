// analysislib/format: the print-file field formatter (Iw, Fw.d, Ew.d, nX, A, "/").
//
// Usage:
//     alib::Fmt f;
//     f.X(2).A("JOINT").I(7, node).E(11, 5, value).nl();     // nl() is the "/" edit: ends a line
//     alib::put_lines(10, f.str());                         // lines separated by '\n'
// Rules (those of Fortran list-directed-free edit descriptors):
//   Iw    integer right-aligned in w columns;
//   Fw.d  fixed point, d decimals, rounded half away from zero; a leading "0" is dropped when the field
//         would otherwise not fit ("-.50" in F4.2);
//   Ew.d  0.ddddE+ee (d mantissa digits); exponents beyond 99 drop the "E" ("0.1234+100");
//   a value too wide for its field fills the field with asterisks; NaN/Inf likewise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace alib {

std::string format_I(int w, int64_t v);
std::string format_F(int w, int d, double v);
std::string format_E(int w, int d, double v);

class Fmt {
 public:
  Fmt& I(int w, int64_t v) {
    s_ += format_I(w, v);
    return *this;
  }
  Fmt& F(int w, int d, double v) {
    s_ += format_F(w, d, v);
    return *this;
  }
  Fmt& E(int w, int d, double v) {
    s_ += format_E(w, d, v);
    return *this;
  }
  Fmt& X(int n) {
    if (n > 0) s_.append(static_cast<size_t>(n), ' ');
    return *this;
  }
  Fmt& A(std::string_view t) {
    s_.append(t);
    return *this;
  }
  // A with a width: right-aligned when shorter (Fortran Aw), its first w characters when longer.
  Fmt& A(std::string_view t, int w);
  Fmt& nl() {
    s_ += '\n';
    return *this;
  }
  const std::string& str() const { return s_; }
  void clear() { s_.clear(); }

 private:
  std::string s_;
};

}  // namespace alib
