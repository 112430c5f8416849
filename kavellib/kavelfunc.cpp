// kavellib/kavelfunc: small helper functions shared by the window programs.
#include "kavellib/kavelfunc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Parses numbers from text lines, shortens formatted numbers, and offers small file, geometry,
// list and interpolation helpers. The three Extract functions share one parser and differ only in
// how they store each value; the two interpolation overloads likewise share one template. The
// functions keep no state between calls, so they can be called in any order.
const double CombinationError = 1.0e-4;

namespace {

bool IsSep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// Start of the numbers: after the key (at line start or after a separator), or the text itself.
const char* NumbersStart(const char* text, const char* key) {
  if (!text) return nullptr;
  if (!key || !*key) return text;
  size_t L = std::strlen(key);
  // A hit inside a longer word is passed over: for key "N=" in "EN=5 N=3" the first hit follows
  // "E", so the numbers start at "3". The search is case-sensitive.
  for (const char* p = std::strstr(text, key); p; p = std::strstr(p + 1, key))
    if (p == text || IsSep(p[-1])) return p + L;
  return nullptr;
}

// Parses numbers with the "C" conventions: strtod is locale-dependent only in its decimal
// point, and the programs run in the "C" numeric locale.
template <class F>
int ExtractNumbers(const char* text, int n, const char* key, F store) {
  const char* p = NumbersStart(text, key);
  if (!p) return 0;
  int k = 0;
  while (k < n) {
    while (*p && IsSep(*p)) ++p;
    if (!*p) break;
    char* e = nullptr;
    // Only decimal numbers: reject hexadecimal and the words inf/nan that strtod would take.
    char c0 = *p == '+' || *p == '-' ? p[1] : p[0];
    if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '.')) break;
    // The index is 2 after a sign and 1 without one, the character after the zero; the OR with
    // 0x20 makes "X" match too.
    if (c0 == '0' && (p[(*p == '+' || *p == '-') + 1] | 0x20) == 'x') break;
    double v = std::strtod(p, &e);
    if (e == p) break;
    if (*e == '/') {
      char* e2 = nullptr;
      double d = std::strtod(e + 1, &e2);
      // "3/4" gives 0.75. With a zero or missing divisor the end stays at the slash, so the check
      // below stops the parse and the 3 is not stored.
      if (e2 != e + 1 && d != 0) {
        v /= d;
        e = e2;
      }
    }
    // Checked before storing, so a number run into text, such as "12KN", is dropped whole instead
    // of counting as 12.
    if (*e && !IsSep(*e)) break;
    store(k++, v);
    p = e;
  }
  return k;
}

}  // namespace

int ExtractInts(const char* text, int n, const char* key, int* out) {
  return ExtractNumbers(text, n, key, [out](int k, double v) {
    v = std::nearbyint(v);
    // Clamped before the cast, because converting an out-of-range double to int is undefined.
    out[k] = v > 2147483647.0 ? 2147483647 : v < -2147483648.0 ? (-2147483647 - 1) : static_cast<int>(v);
  });
}

int ExtractDoubles(const char* text, int n, const char* key, double* out) {
  return ExtractNumbers(text, n, key, [out](int k, double v) { out[k] = v; });
}

int ExtractFloats(const char* text, int n, const char* key, float* out) {
  return ExtractNumbers(text, n, key, [out](int k, double v) { out[k] = static_cast<float>(v); });
}

char* CompressFloatString(char* text, int mode) {
  if (!text) return text;
  // trim blanks
  char* b = text;
  while (*b == ' ') ++b;
  std::string s(b);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::string mant = s, expo;
  size_t epos = s.find_first_of("eE");
  if (epos != std::string::npos) {
    mant = s.substr(0, epos);
    expo = s.substr(epos + 1);
  }
  // Only a mantissa with a point loses zeros: "100.00" becomes "100", while "1500" keeps its
  // value.
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  // Texts such as ".000" or "-.0" have lost all their digits by now.
  if (mant.empty() || mant == "-" || mant == "+") mant = "0";
  bool zero = true;
  // Looks at the mantissa only, so zero with any sign or exponent counts as zero.
  for (char c : mant)
    if (c >= '1' && c <= '9') zero = false;
  std::string out;
  if (zero) {
    out = mode == 0 ? "" : "0";
  } else {
    out = mant;
    if (!expo.empty()) {
      std::string sign;
      size_t i = 0;
      if (expo[0] == '+' || expo[0] == '-') {
        if (expo[0] == '-') sign = "-";
        i = 1;
      }
      while (i < expo.size() && expo[i] == '0') ++i;
      std::string digits = expo.substr(i);
      // The exponent letter keeps its case: "1.5e-03" gives "1.5e-3", and "1E+00" gives "1" since
      // no digits are left.
      if (!digits.empty()) out += s[epos] + sign + digits;
    }
  }
  std::memmove(text, out.c_str(), out.size() + 1);
  return text;
}

double GetDistance(const double* a, const double* b) {
  double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double GetDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double Sqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

bool ReadTextLine(std::FILE* fp, std::string& line) {
  line.clear();
  int ch;
  // Tells an empty line, which returns true, from the end of the file; a last line without a line
  // end is still returned.
  bool any = false;
  while ((ch = std::getc(fp)) != EOF) {
    any = true;
    if (ch == '\n') break;
    line.push_back(static_cast<char>(ch));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int FileExist(const char* path, void*) {
  struct stat st;
  return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int IsEqual(const int* a, const int* b, int n) {
  if (n <= 0) return 1;
  // Sorting copies leaves the caller's order alone. Repeats count: {1,1,2} and {1,2,2} differ.
  std::vector<int> x(a, a + n), y(b, b + n);
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

namespace {
template <class R>
double Interp(double x, const R* xs, const R* ys, int n, int lf, int rf) {
  if (n <= 0 || !xs || !ys) return 0.0;
  if (n == 1) {
    // One point has no segment to extend, so flag 1 acts like flag 0 here.
    if ((x < xs[0] && lf == 2) || (x > xs[0] && rf == 2)) return 0.0;
    return ys[0];
  }
  auto line = [&](int i, double t) {
    double dx = static_cast<double>(xs[i + 1]) - xs[i];
    // Two points at the same x form a step; taking the right-hand y avoids dividing by zero.
    return dx != 0 ? ys[i] + (static_cast<double>(ys[i + 1]) - ys[i]) * (t - xs[i]) / dx
                   : static_cast<double>(ys[i + 1]);
  };
  if (x < xs[0]) return lf == 0 ? ys[0] : lf == 1 ? line(0, x) : 0.0;
  if (x > xs[n - 1]) return rf == 0 ? ys[n - 1] : rf == 1 ? line(n - 2, x) : 0.0;
  int lo = 0, hi = n - 1;  // xs[lo] <= x <= xs[hi]
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    // Equality moves lo up, so at a step the later point wins: with xs {0,1,1,2} and x = 1, lo
    // goes 0, 1, 2 and the result is ys[2].
    if (xs[mid] <= x)
      lo = mid;
    else
      hi = mid;
  }
  return line(lo, x);
}
}  // namespace

double GetYToXOnSomeData(double x, const double* xs, const double* ys, int n, int lf, int rf) {
  return Interp(x, xs, ys, n, lf, rf);
}
double GetYToXOnSomeData(double x, const float* xs, const float* ys, int n, int lf, int rf) {
  return Interp(x, xs, ys, n, lf, rf);
}
