// kavellib/steelstr: steel section designations, their areas and section properties.
#include "kavellib/steelstr.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "kavellib/units.h"

namespace {

// Types 2 to 5 and 7 to 16 name a list in Catalogue(); 6 is the number type and has none. Only
// types 3 and 4 can be parsed, because FindItem knows areas for those two alone.
struct Field {
  int type;          // 1 fixed text, 6 number, 2..16 catalogue
  const char* text;  // the fixed text of a type-1 field
};

// The fields of a designation from left to right. A catalogue field has to be the last one, since
// Parse gives it all the remaining text.
struct Pattern {
  std::vector<Field> fields;
};

// The position in this list is the pattern index used everywhere else: PropsMM switches on it and
// SteelTypeStr names the types in the same order, so a new pattern must be added in all three.
// Each pattern starts with a different letter, so at most one can match a designation.
const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> P = {
      {{{1, "D"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
      {{{1, "H"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
      {{{1, "B"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
      {{{1, "I"}, {3, nullptr}}},
      {{{1, "["}, {4, nullptr}}},
      {{{1, "L"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
      {{{1, "T"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
      {{{1, "R"}, {6, nullptr}}},
      {{{1, "P"}, {6, nullptr}, {1, "*"}, {6, nullptr}}},
  };
  return P;
}

// Rolled I beams and channels: designation item and area in cm2 (hot-rolled section tables).
struct CatalogueItem {
  const char* item;
  double areaCm2;
};

// Parse accepts only items found here, while SectI supplies the list returned by Catalogue(3).
// Keep the two in step, or a listed item will not parse.
const CatalogueItem kIBeams[] = {
    {"10", 14.345},   {"12.6", 18.118}, {"14", 21.516},   {"16", 26.131},   {"18", 30.756},   {"20a", 35.578},
    {"20b", 39.578},  {"22a", 42.128},  {"22b", 46.528},  {"25a", 48.541},  {"25b", 53.541},  {"28a", 55.404},
    {"28b", 61.004},  {"32a", 67.156},  {"32b", 73.556},  {"32c", 79.956},  {"36a", 76.480},  {"36b", 83.680},
    {"36c", 90.880},  {"40a", 86.112},  {"40b", 94.112},  {"40c", 102.112}, {"45a", 102.446}, {"45b", 111.446},
    {"45c", 120.446}, {"50a", 119.304}, {"50b", 129.304}, {"50c", 139.304}, {"56a", 135.435}, {"56b", 146.635},
    {"56c", 157.835}, {"63a", 154.658}, {"63b", 167.258}, {"63c", 179.858},
};

// The counterpart of SectC, with the same need to stay in step. Sizes such as 16a and 16 are
// separate items, so the suffix matters.
const CatalogueItem kChannels[] = {
    {"5", 6.928},    {"6.3", 8.451},  {"8", 10.248},   {"10", 12.748},  {"12.6", 15.692}, {"14a", 18.516},
    {"14b", 21.316}, {"16a", 21.962}, {"16", 25.162},  {"18a", 25.699}, {"18", 29.299},   {"20a", 28.837},
    {"20", 32.837},  {"22a", 31.846}, {"22", 36.246},  {"25a", 34.917}, {"25b", 39.917},  {"25c", 44.917},
    {"28a", 40.034}, {"28b", 45.634}, {"28c", 51.234}, {"32a", 48.513}, {"32b", 54.913},  {"32c", 61.313},
    {"36a", 60.910}, {"36b", 68.110}, {"36c", 75.310}, {"40a", 75.068}, {"40b", 83.068},  {"40c", 91.068},
};

const CatalogueItem* FindItem(int type, const char* text) {
  const CatalogueItem* list = type == 3 ? kIBeams : type == 4 ? kChannels : nullptr;
  size_t n = type == 3 ? std::size(kIBeams) : type == 4 ? std::size(kChannels) : 0;
  for (size_t i = 0; i < n; ++i)
    if (strcasecmp(list[i].item, text) == 0) return &list[i];
  return nullptr;
}

// Cuts a text that is too long to kFieldChars - 1 characters, so the terminator always fits. dst
// must have room for kFieldChars.
void CopyField(char* dst, const char* src, size_t n) {
  size_t m = n < DSteelStrManager::kFieldChars - 1 ? n : DSteelStrManager::kFieldChars - 1;
  std::memcpy(dst, src, m);
  dst[m] = '\0';
}

// Parses a designation into pattern index and field texts; numbers are returned in vals.
bool Parse(const char* s, int& pattern, std::vector<std::string>& texts, std::vector<int>& types,
           std::vector<double>& vals) {
  // Stays -1 on every failure, so callers can tell that no pattern matched.
  pattern = -1;
  if (!s) return false;
  while (*s == ' ') ++s;
  std::string d(s);
  while (!d.empty() && (d.back() == ' ' || d.back() == '\r' || d.back() == '\n')) d.pop_back();
  const auto& P = Patterns();
  for (size_t p = 0; p < P.size(); ++p) {
    // A pattern that failed part way may have left fields behind, so each attempt starts empty.
    texts.clear();
    types.clear();
    vals.clear();
    size_t at = 0;
    bool ok = true;
    for (const Field& f : P[p].fields) {
      if (f.type == 1) {
        size_t L = std::strlen(f.text);
        // at never exceeds d.size(), which keeps compare from throwing. When the text has run out,
        // compare reports a difference and the pattern fails.
        if (d.compare(at, L, f.text) != 0) {
          // Accept the lower-case letter and 'x' for '*'.
          bool alt = L == 1 && at < d.size() &&
                     (std::toupper(static_cast<unsigned char>(d[at])) == f.text[0] ||
                      (f.text[0] == '*' && (d[at] == 'x' || d[at] == 'X')));
          if (!alt) {
            ok = false;
            break;
          }
        }
        // Stores the pattern's own spelling, not the typed one: "d100x5" yields the texts D, 100,
        // * and 5.
        texts.emplace_back(f.text);
        at += L;
      } else if (f.type == 6) {
        // Plain decimal sizes only: digits with at most one point.
        size_t e = at;
        int points = 0;
        while (e < d.size() && (std::isdigit(static_cast<unsigned char>(d[e])) || (d[e] == '.' && points++ == 0))) ++e;
        // Refuses an empty number and a lone point. Signs and exponents also end up here or fail
        // at the next field, because the scan stops at them.
        if (e == at || (e - at == 1 && d[at] == '.')) {
          ok = false;
          break;
        }
        std::string num = d.substr(at, e - at);
        texts.push_back(num);
        vals.push_back(std::strtod(num.c_str(), nullptr));
        at = e;
      } else {
        // Catalogue items contain letters and points, so the rest of the string is looked up as
        // one item instead of being scanned.
        std::string rest = d.substr(at);
        if (!FindItem(f.type, rest.c_str())) {
          ok = false;
          break;
        }
        texts.push_back(rest);
        at = d.size();
      }
      types.push_back(f.type);
    }
    // Leftover text refuses the match: "D100*5*3" fits the tube's fields but stops before the end
    // of the string.
    if (ok && at == d.size()) {
      pattern = static_cast<int>(p);
      return true;
    }
  }
  texts.clear();
  types.clear();
  vals.clear();
  return false;
}

// Composite of rectangles: u along axis 2 (height), v along axis 3 (width).
struct Rect {
  double u0, v0, hu, wv;
};

// Finds the centroid in a first pass, then adds each rectangle's own inertia and its area times
// the squared distance to that centroid. The rectangles must not overlap, or the shared area
// counts twice.
void RectProps(const std::vector<Rect>& R, double& A, double& I33, double& I22) {
  A = 0;
  double su = 0, sv = 0;
  for (const Rect& r : R) {
    double a = r.hu * r.wv;
    A += a;
    su += a * (r.u0 + r.hu / 2);
    sv += a * (r.v0 + r.wv / 2);
  }
  // With no area the centroid falls back to 0, which avoids a division by zero.
  double cu = A > 0 ? su / A : 0, cv = A > 0 ? sv / A : 0;
  I33 = I22 = 0;
  for (const Rect& r : R) {
    double a = r.hu * r.wv, du = r.u0 + r.hu / 2 - cu, dv = r.v0 + r.wv / 2 - cv;
    I33 += r.wv * r.hu * r.hu * r.hu / 12 + a * du * du;
    I22 += r.hu * r.wv * r.wv * r.wv / 12 + a * dv * dv;
  }
}

// Properties in millimetre units; false when a size is not positive or the shape is impossible.
bool PropsMM(int pattern, const std::vector<double>& v, const std::vector<std::string>& texts, SteelSectionProps& p) {
  // Catalogue patterns carry no numbers, so v is empty for them and this check passes.
  for (double x : v)
    if (!(x > 0)) return false;
  switch (pattern) {
    case 0: {  // tube
      double D = v[0], t = v[1];
      // Equality is allowed: with 2t = D the inner diameter is 0 and the formulas give a solid
      // bar.
      if (2 * t > D) return false;
      double d = D - 2 * t;
      p.A = std::numbers::pi / 4 * (D * D - d * d);
      p.I33 = p.I22 = std::numbers::pi / 64 * (D * D * D * D - d * d * d * d);
      p.J = 2 * p.I33;
      return true;
    }
    case 1:
    case 6: {  // welded I, tee
      double h = v[0], b = v[1], tw = v[2], tf = v[3];
      int nf = pattern == 1 ? 2 : 1;
      if (nf * tf >= h || tw > b) return false;
      std::vector<Rect> R = {{0, 0, tf, b}, {tf, (b - tw) / 2, h - nf * tf, tw}};
      if (nf == 2) R.push_back({h - tf, 0, tf, b});
      RectProps(R, p.A, p.I33, p.I22);
      // Thin-plate sum of length times thickness cubed over 3, for an open section. The same
      // example gives (2*200*12³ + 276*8³)/3 = 277504.
      p.J = (nf * b * tf * tf * tf + (h - nf * tf) * tw * tw * tw) / 3;
      return true;
    }
    case 2: {  // box: thin-walled closed section torsion
      double h = v[0], b = v[1], tw = v[2], tf = v[3];
      if (2 * tf >= h || 2 * tw >= b) return false;
      // The webs fit between the flanges, so the corners belong to the flanges alone.
      std::vector<Rect> R = {{0, 0, tf, b}, {h - tf, 0, tf, b}, {tf, 0, h - 2 * tf, tw}, {tf, b - tw, h - 2 * tf, tw}};
      RectProps(R, p.A, p.I33, p.I22);
      // Area enclosed by the wall's centre line, as Bredt's formula needs. For B200*100*5*10 it is
      // 95*190 = 18050, and J = 4*18050²/(19 + 76) = 13718000.
      double am = (b - tw) * (h - tf);
      p.J = 4 * am * am / (2 * (b - tw) / tf + 2 * (h - tf) / tw);
      return true;
    }
    case 3:
    case 4: {  // catalogue: area only
      const CatalogueItem* it = FindItem(pattern == 3 ? 3 : 4, texts[1].c_str());
      if (!it) return false;
      // 1 cm2 is 100 mm2, so I10 gives 1434.5. The inertias and J are not written here.
      p.A = it->areaCm2 * 100.0;
      return true;
    }
    case 5: {  // angle, legs along axis 2 (b) and axis 3 (d), about centroidal axes parallel to the legs
      double b = v[0], d = v[1], t = v[2];
      if (t >= b || t >= d) return false;
      // The second leg starts at v = t, so the corner square is counted once. L100*80*10 gives
      // 1000 + 700 = 1700.
      std::vector<Rect> R = {{0, 0, b, t}, {0, t, t, d - t}};
      RectProps(R, p.A, p.I33, p.I22);
      p.J = (b + d - t) * t * t * t / 3;
      return true;
    }
    case 7: {  // round bar
      double d = v[0];
      p.A = std::numbers::pi * d * d / 4;
      p.I33 = p.I22 = std::numbers::pi * d * d * d * d / 64;
      p.J = 2 * p.I33;
      return true;
    }
    case 8: {  // plate, width b along axis 2
      double b = v[0], t = v[1];
      p.A = b * t;
      p.I33 = t * b * b * b / 12;
      p.I22 = b * t * t * t / 12;
      // Sorting the sides keeps the torsion formula valid whichever size is typed first; its last
      // factor corrects for the plate's finite width.
      double lo = b < t ? b : t, hi = b < t ? t : b;
      p.J = hi * lo * lo * lo / 3 * (1 - 0.63 * lo / hi);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Indexed by pattern, in the order of Patterns(), and closed by nullptr.
const char* const DSteelStrManager::SteelTypeStr[] = {
    "圆钢管", "焊接工字钢", "焊接箱形截面", "热轧普通工字钢", "热轧普通槽钢",
    "角钢",   "焊接T形钢",  "圆钢",         "钢板",           nullptr,
};

const char* const DSteelStrManager::SectI[] = {
    "10",  "12.6", "14",  "16",  "18",  "20a", "20b", "22a", "22b", "25a", "25b",   "28a",
    "28b", "32a",  "32b", "32c", "36a", "36b", "36c", "40a", "40b", "40c", "45a",   "45b",
    "45c", "50a",  "50b", "50c", "56a", "56b", "56c", "63a", "63b", "63c", nullptr,
};
const char* const DSteelStrManager::SectC[] = {
    "5",   "6.3", "8",   "10",  "12.6", "14a", "14b", "16a", "16",  "18a", "18",  "20a", "20",  "22a", "22",    "25a",
    "25b", "25c", "28a", "28b", "28c",  "32a", "32b", "32c", "36a", "36b", "36c", "40a", "40b", "40c", nullptr,
};
// An empty list is just its terminator, so Catalogue() returns a valid pointer whose first entry
// is nullptr.
const char* const DSteelStrManager::SectE[] = {nullptr};
const char* const DSteelStrManager::SectL[] = {nullptr};
const char* const DSteelStrManager::SectHK[] = {nullptr};
const char* const DSteelStrManager::SectHZ[] = {nullptr};
const char* const DSteelStrManager::SectHA[] = {nullptr};
const char* const DSteelStrManager::SectHAQ[] = {nullptr};
const char* const DSteelStrManager::SectT[] = {nullptr};
const char* const DSteelStrManager::SectHW[] = {nullptr};
const char* const DSteelStrManager::SectHM[] = {nullptr};
const char* const DSteelStrManager::SectHN[] = {nullptr};
const char* const DSteelStrManager::SectIQ[] = {nullptr};
const char* const DSteelStrManager::SectCQ[] = {nullptr};

const char* const* DSteelStrManager::Catalogue(int type) {
  static const char* const* const T[] = {SectE,   SectI, SectC,  SectL,  nullptr, SectHK, SectHZ, SectHA,
                                         SectHAQ, SectT, SectHW, SectHM, SectHN,  SectIQ, SectCQ};
  // The lists start at type 2, hence the offset below. Type 6 lies within the range but still
  // yields nullptr.
  if (type < 2 || type > 16) return nullptr;
  return T[type - 2];
}

int DSteelStrManager::GetPatternNum() { return static_cast<int>(Patterns().size()); }

// Returns 1 on success, or 0 with fieldCount 0 and pattern -1. Either output array may be null;
// otherwise it needs room for 8 entries, the field count of the longest patterns.
int DSteelStrManager::DetachInfoFromString(const char* designation, int& pattern, int& fieldCount,
                                           char (*texts)[kFieldChars], int* types) {
  std::vector<std::string> t;
  std::vector<int> ty;
  std::vector<double> v;
  fieldCount = 0;
  if (!Parse(designation, pattern, t, ty, v)) return 0;
  fieldCount = static_cast<int>(t.size());
  for (int i = 0; i < fieldCount; ++i) {
    if (texts) CopyField(texts[i], t[static_cast<size_t>(i)].c_str(), t[static_cast<size_t>(i)].size());
    if (types) types[i] = ty[static_cast<size_t>(i)];
  }
  return 1;
}

// Fills in a starting designation for a pattern: sizes become "0" and a catalogue field takes its
// first item. Pattern 0 gives D, 0, *, 0, which parses but which StringIncludeZero reports as
// incomplete.
int DSteelStrManager::DetachInfoFromPatternIndex(int pattern, int& fieldCount, char (*texts)[kFieldChars], int* types) {
  fieldCount = 0;
  if (pattern < 0 || pattern >= GetPatternNum()) return 0;
  const auto& F = Patterns()[static_cast<size_t>(pattern)].fields;
  for (const Field& f : F) {
    // Both tests are needed, since a type may have no list at all or a list holding only its
    // terminator.
    const char* t = f.type == 1                                 ? f.text
                    : f.type == 6                               ? "0"
                    : Catalogue(f.type) && Catalogue(f.type)[0] ? Catalogue(f.type)[0]
                                                                : "";
    if (texts) CopyField(texts[fieldCount], t, std::strlen(t));
    if (types) types[fieldCount] = f.type;
    ++fieldCount;
  }
  return 1;
}

// Returns 1 for text that does not parse as well as for a size of 0. Catalogue designations have
// no sizes and give 0 once their item is found.
int DSteelStrManager::StringIncludeZero(const char* designation) {
  int pattern;
  std::vector<std::string> t;
  std::vector<int> ty;
  std::vector<double> v;
  if (!Parse(designation, pattern, t, ty, v)) return 1;
  for (double x : v)
    if (!(x > 0)) return 1;
  return 0;
}

int DSteelStrManager::GetSteelProperties(const char* designation, int unit, SteelSectionProps& props) {
  // Cleared first, so a refused designation leaves no values from an earlier call.
  props = {};
  int pattern;
  std::vector<std::string> t;
  std::vector<int> ty;
  std::vector<double> v;
  if (!Parse(designation, pattern, t, ty, v)) return 0;
  SteelSectionProps mm;
  if (!PropsMM(pattern, v, t, mm)) return 0;
  // millimetres to the job's length unit
  double s = kavel::UnitLengthFactor(unit) / 1000.0;
  // Areas scale with the square of the length factor, inertias and J with its fourth power. With a
  // factor of 1, s is 0.001 and 7008 mm2 becomes 0.007008.
  double s2 = s * s, s4 = s2 * s2;
  props.A = mm.A * s2;
  props.I33 = mm.I33 * s4;
  props.I22 = mm.I22 * s4;
  props.J = mm.J * s4;
  return 1;
}

// An area of 0 means the designation was refused, since accepted sizes are all positive.
double DSteelStrManager::GetSteelArea(const char* designation, int unit) {
  SteelSectionProps p;
  return GetSteelProperties(designation, unit, p) ? p.A : 0.0;
}
