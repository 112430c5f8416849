// tables: section, steel section, material and cable tables; their texts, add rule and
// project-file forms.
#include "model/tables.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/materialgrade.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"
#include "kavellib/sectionshape.h"
#include "kavellib/steelstr.h"

// Beam-columns keep their section and material numbers as int16.
static constexpr int kMaxTableEntries = 32767;

// Both differences are tested strictly, so a gap of exactly t already counts as different, and a
// NaN on either side gives false.
static bool Within(double a, double b, double t) { return a - b < t && b - a < t; }

// Shared number formatter of the label texts. CompressFloatString reworks the text in place, so
// buf must hold the complete number before the call.
static std::string Fmt(const char* fmt, double v) {
  char buf[64];
  snprintf(buf, sizeof buf, fmt, v);
  CompressFloatString(buf, 1);
  return buf;
}

// Fills a label pattern of %s slots with the texts in order.
static CString FillPattern(const char* pattern, const std::string* texts, int n) {
  CString out;
  // Counts the slots met, even past n: a slot without a text is left empty, and texts beyond the
  // last slot are dropped. With the pattern "%sX%s" and the single text "3" the result is "3X".
  int k = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (k < n) out += texts[k].c_str();
      ++k;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// SectRecord

int SectRecord::DimensionCount() const { return kavel::SectionShapeDimensions(kind); }

double SectRecord::GetArea() const { return kavel::SectionShapeArea(kind, dims); }

// The name takes no part, so two records with different names and the same shape are equal. Only
// the dimensions that the kind uses are compared; leftovers in the other slots of dims do not
// matter.
bool SectRecord::operator==(const SectRecord& o) const {
  if (kind != o.kind) return false;
  // Kind 11 holds areas and inertias, which can be tiny in metres: a 0.1 x 0.1 square has an
  // inertia of about 8.3e-6, so a tolerance of 1e-6 would merge clearly different sections.
  double t = kind == 11 ? 1e-10 : 1e-6;
  for (int i = 0; i < DimensionCount(); ++i)
    if (!Within(dims[i], o.dims[i], t)) return false;
  return true;
}

// Blank means that every dimension in use is zero within the tolerance of operator==. A kind with
// a dimension count of 0 skips the loop and is blank too.
int SectRecord::IsBlank() const {
  double t = kind == 11 ? 1e-10 : 1e-6;
  for (int i = 0; i < DimensionCount(); ++i)
    if (!Within(dims[i], 0, t)) return 0;
  return 1;
}

// f is the number of new length units in one old unit. From metres to millimetres, f = 1000 turns
// a side of 0.4 into 400.
void SectRecord::ScaleUnits(double f) {
  if (kind >= 1 && kind <= 10) {
    for (double& d : dims) d *= f;
  } else if (kind == 11) {
    // Given properties scale by their own powers: A, A2 and A3 with the square, J, I33 and I22
    // with the fourth power. With f = 1000 an area of 0.01 becomes 1e4 and an inertia of 1e-4
    // becomes 1e8.
    double f2 = f * f, f4 = f2 * f2;
    dims[0] *= f2, dims[4] *= f2, dims[5] *= f2;
    dims[1] *= f4, dims[2] *= f4, dims[3] *= f4;
  }
}

// Kind 11 is written as name=value pairs in the fixed order of dims; the other kinds fill the
// label pattern of their shape. A kind without a shape or label gives an empty text.
CString SectRecord::FormatSectText() const {
  int n = DimensionCount();
  std::string t[6];
  for (int i = 0; i < n; ++i) t[i] = Fmt(kind == 11 ? "%.3E" : "%.3f", dims[i]);
  if (kind == 11) {
    static const char* const names[6] = {"A", "J", "I33", "I22", "A2", "A3"};
    CString out = "自定义 ";
    bool first = true;
    for (int i = 0; i < 6; ++i) {
      // An empty value drops its name as well, and `first` keeps the separating blank away from
      // the first pair that is really written.
      if (t[i].empty()) continue;
      if (!first) out += " ";
      out += CString(FormatC("%s=%s", names[i], t[i].c_str()));
      first = false;
    }
    return out;
  }
  const kavel::SectionShape* shape = kavel::FindSectionShape(kind);
  if (!shape || !shape->label) return CString();
  return FillPattern(shape->label, t, n);
}

// All six dimensions are written whatever the kind, so the line has the same number of fields for
// each section.
CString SectRecord::FormatLine() const {
  CString s;
  s.Format("%s,%d,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f", name.c_str(), kind, dims[0], dims[1], dims[2], dims[3], dims[4],
           dims[5]);
  s += kind == 11 ? " (自定义)\n" : "\n";
  return s;
}

// One template serves both directions: the archive type A decides whether Field loads or saves.
// The order of the calls is therefore the file layout, and changing it breaks existing project
// files.
template <class A>
void SectRecord::Fields(A& a, int V) {
  if (V >= 600) a.Field(name, 256);
  a.Field(kind);
  a.Field(dims);
  // The reordering is compiled for loading archives only. A rectangle (kind 1) stored before
  // version 600 as 0.3, 0.6 ends up in dims as 0.6, 0.3.
  if constexpr (A::kLoading) {
    if (V >= 600) return;
    // Older files store the dimensions in another order.
    double* B = dims;
    switch (kind) {
      case 1:
      case 5:
      case 7:
      case 9:
      case 10: std::swap(B[0], B[1]); break;
      case 3:
      case 4: std::swap(B[1], B[2]); break;
      case 2: {
        double o[6];
        // The copy is needed because B[1] is overwritten before its old value is due in B[3].
        std::memcpy(o, B, sizeof o);
        // stored B1..B6 become B1, B3, B5, B2, B4, B6
        B[0] = o[0], B[1] = o[2], B[2] = o[4], B[3] = o[1], B[4] = o[3], B[5] = o[5];
        break;
      }
      default: break;
    }
  }
}
PRJ_RECORD_FIELDS(SectRecord)

// ---------------------------------------------------------------------------------------------
// VSect

int VSect::DimensionCount() const {
  // Kinds outside this list have no dimensions here. Such a record equals any other of its kind,
  // counts as blank and gets an empty label.
  switch (kind) {
    case 1:
    case 7: return 2;
    case 2: return 6;
    case 3:
    case 4: return 4;
    default: return 0;
  }
}

// Both ends must agree dimension by dimension; as with SectRecord the name is left out.
bool VSect::operator==(const VSect& o) const {
  if (kind != o.kind) return false;
  for (int i = 0; i < DimensionCount(); ++i)
    if (!Within(dimsI[i], o.dimsI[i], 1e-6) || !Within(dimsJ[i], o.dimsJ[i], 1e-6)) return false;
  return true;
}

int VSect::IsBlank() const {
  for (int i = 0; i < DimensionCount(); ++i)
    if (!Within(dimsI[i], 0, 1e-6) || !Within(dimsJ[i], 0, 1e-6)) return 0;
  return 1;
}

void VSect::ScaleUnits(double f) {
  // Every tapered kind holds plain lengths, so all six slots at both ends can be scaled without
  // asking the kind; unused zeros stay zero.
  for (int i = 0; i < 6; ++i) dimsI[i] *= f, dimsJ[i] *= f;
}

CString VSect::FormatVSectText() const {
  int n = DimensionCount();
  if (n == 0) return CString();
  std::string ti[6], tj[6];
  for (int i = 0; i < n; ++i) ti[i] = Fmt("%.3f", dimsI[i]), tj[i] = Fmt("%.3f", dimsJ[i]);
  // The I end in the shape's own pattern (tapered kinds are 1, 2, 3, 4 and 7), the J end after a dash.
  const kavel::SectionShape* shape = kavel::FindSectionShape(kind);
  const char* pat = shape && shape->label ? shape->label : "%sX%s";
  // The J pattern follows from the dimension count alone: 2, 6, and otherwise 4, since 0 has
  // already returned above.
  const char* patJ = n == 2 ? "－%sX%s" : n == 6 ? "－%sX%sX%sX%sX%sX%s" : "－%sX%sX%sX%s";
  return FillPattern(pat, ti, n) + FillPattern(patJ, tj, n);
}

CString VSect::FormatLine() const {
  CString s;
  s.Format("%s,%d,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f\n", name.c_str(), kind, dimsI[0],
           dimsI[1], dimsI[2], dimsI[3], dimsI[4], dimsI[5], dimsJ[0], dimsJ[1], dimsJ[2], dimsJ[3], dimsJ[4],
           dimsJ[5]);
  return s;
}

// The name is loaded without a version test because ReadFrameSectionTables reads tapered sections
// from version 611 on, when records already carry names.
template <class A>
void VSect::Fields(A& a, int) {
  a.Field(name, 256);
  a.Field(kind);
  a.Field(dimsI);
  a.Field(dimsJ);
}
PRJ_RECORD_FIELDS(VSect)

// ---------------------------------------------------------------------------------------------
// SfrSect

bool SfrSect::operator==(const SfrSect& o) const {
  // Each kind compares its own data: the designation for kind 1, the 44 values and four integers
  // for kind 2. H, connection, spacing, A3 and A2 count for both.
  if (kind != o.kind) return false;
  if (kind == 1 && std::strncmp(designation, o.designation, sizeof designation) != 0) return false;
  if (kind == 2) {
    for (int i = 0; i < 44; ++i)
      if (!Within(P[i], o.P[i], 1e-6)) return false;
    for (int i = 0; i < 4; ++i)
      if (s[i] != o.s[i]) return false;
  }
  return H == o.H && connection == o.connection && Within(spacing, o.spacing, 1e-6) && Within(A3, o.A3, 1e-6) &&
         Within(A2, o.A2, 1e-6);
}

// Only a designation record can be blank: a kind 2 record is kept even with all values zero. H
// must still be 3, its default, so a changed H alone makes the record count as filled.
int SfrSect::IsBlank() const {
  return kind == 1 && designation[0] == 0 && H == 3 && connection == 0 && Within(spacing, 0, 1e-6) &&
         Within(A3, 0, 1e-6) && Within(A2, 0, 1e-6);
}

void SfrSect::ScaleUnits(double f) {
  double f2 = f * f;
  spacing = static_cast<float>(spacing * f);
  A3 = static_cast<float>(A3 * f2);
  A2 = static_cast<float>(A2 * f2);
  // A designation is text and has no values to convert, so for kind 1 the work ends with spacing,
  // A3 and A2.
  if (kind == 1) return;
  // The four lists hold the indices of P that scale with the first, second, third and fourth power
  // of the length. Each index from 0 to 43 stands in exactly one list; one left out would keep its
  // old unit, and one listed twice would be scaled twice.
  static const int p1[] = {0, 1, 2, 3, 4, 5, 6, 28};
  static const int p2[] = {15, 16, 21, 22, 23, 24, 25, 26, 27, 29, 36};
  static const int p3[] = {7, 8, 9, 10, 11, 12, 13, 14, 32, 33, 34, 35, 39, 40, 41, 42};
  static const int p4[] = {17, 18, 19, 20, 30, 31, 37, 38, 43};
  for (int i : p1) P[i] = static_cast<float>(P[i] * f);
  for (int i : p2) P[i] = static_cast<float>(P[i] * f2);
  for (int i : p3) P[i] = static_cast<float>(P[i] * f2 * f);
  for (int i : p4) P[i] = static_cast<float>(P[i] * f2 * f2);
}

// Kind 1 finds its pattern by parsing the designation; the fields and types that the parser also
// returns are thrown away. Kind 2 gets the value of GetPatternNum(), and any other kind gives -1.
int SfrSect::GetPatternIndex() const {
  if (kind == 1) {
    int pattern = -1, fields = 0;
    char texts[DSteelStrManager::kMaxFields][DSteelStrManager::kFieldChars];
    int types[DSteelStrManager::kMaxFields];
    DSteelStrManager::DetachInfoFromString(designation, pattern, fields, texts, types);
    return pattern;
  }
  if (kind == 2) return DSteelStrManager::GetPatternNum();
  return -1;
}

static const char* ConnectionName(int c) { return c == 1 ? "缀板" : "缀条"; }
// Shape codes 81 and 82 are written with another set of values: P[28] to P[42] after "O=", in
// place of the V, A, I, F, S and T groups.
static bool IsOListShape(const SfrSect& s) { return s.s[0] == 81 || s.s[0] == 82; }

// Each value ends in a blank, the last one too, so a following key can be appended directly.
static void AppendValues(CString& out, const float* v, int n, bool compress = false) {
  for (int i = 0; i < n; ++i) {
    if (compress)
      out += CString(Fmt("%.3g", v[i]) + " ");
    else
      out += CString(FormatC("%.3g ", v[i]));
  }
}

CString SfrSect::FormatSfrSectText() const {
  if (kind != 1) return CString("自定义钢截面");
  CString s(FormatC("钢 Z=%s H=%1d", designation, H));
  if (std::fabs(A3 + A2) > 1e-5)
    s += CString(FormatC(" %s Gap=%.0f A3=%.0f A2=%.0f", ConnectionName(connection), spacing, A3, A2));
  return s;
}

CString SfrSect::Describe() const {
  // This local s hides the member array s, which is why the shape integers are written as this->s
  // below.
  CString s(name);
  if (kind == 1) {
    s += CString(FormatC("\r\nZ=%s\r\nH=%d", designation, H));
  } else if (kind == 2) {
    s += CString(FormatC("\r\nJ=%.3g\r\nH=%d %d\r\nK=%d", P[43], H, this->s[3], this->s[0]));
    if (IsOListShape(*this)) {
      s += CString(FormatC(" %d %d\r\nT=%.3g\r\nO=", this->s[1], this->s[2], P[0]));
      AppendValues(s, P + 28, 15);
    } else {
      s += "\r\nV=";
      AppendValues(s, P + 7, 8);
      s += CString(FormatC("\r\nA=%.3g %.3g\r\nI=", P[15], P[16]));
      AppendValues(s, P + 17, 4);
      s += "\r\nF=";
      AppendValues(s, P + 21, 3);
      s += "\r\nS=";
      AppendValues(s, P + 24, 4);
      s += "\r\nT=";
      AppendValues(s, P + 0, 7);
    }
  } else {
    return s + "\r\n无效的钢截面参数";
  }
  if (std::fabs(A3 + A2) > 1e-5)
    s += CString(FormatC("\r\n%s 间距=%.3g\r\nA3=%.3g A2=%.3g", ConnectionName(connection), spacing, A3, A2));
  return s;
}

// One-line form of the values that Describe spreads over several lines. A kind other than 1 or 2
// still gets its name and type here instead of an error text.
CString SfrSect::FormatLine() const {
  CString s(FormatC("%s Type=%d", name.c_str(), kind));
  if (kind == 1) {
    s += CString(FormatC(" Z=%s H=%d", designation, H));
  } else if (kind == 2) {
    s += CString(FormatC(" J=%.3g H=%d %d K=%d", P[43], H, this->s[3], this->s[0]));
    if (IsOListShape(*this)) {
      s += CString(FormatC(" %d %d nT=%.3g O=", this->s[1], this->s[2], P[0]));
      AppendValues(s, P + 28, 15);
    } else {
      s += " V=";
      AppendValues(s, P + 7, 8, true);
      s += CString(FormatC(" A=%.3f %.3f I=", P[15], P[16]));
      AppendValues(s, P + 17, 4);
      s += " F=";
      AppendValues(s, P + 21, 3);
      s += " S=";
      AppendValues(s, P + 24, 4);
      s += " T=";
      AppendValues(s, P + 0, 7);
    }
  }
  if (std::fabs(A3 + A2) > 1e-5)
    s += CString(FormatC(" %s 间距=%.3g A3=%.3g A2=%.3g", ConnectionName(connection), spacing, A3, A2));
  return s + " \n";
}

CString SfrSect::DataFileText() const {
  CString s;
  if (kind == 1) {
    s = CString(FormatC(DATA_KEYS(alib::schema::kSteelProperty, "Z=%s H=%1d "), designation, H));
  } else if (kind == 2) {
    s = CString(
        FormatC(DATA_KEYS(alib::schema::kSteelProperty, "J=%.3g H=%d %d K=%d "), P[43], H, this->s[3], this->s[0]));
    if (IsOListShape(*this)) {
      s += CString(FormatC(DATA_KEYS(alib::schema::kSteelProperty, "%d %d T=%.3g O="), this->s[1], this->s[2], P[0]));
      for (int i = 0; i < 15; ++i) {
        s += CString(FormatC("%.3g ", P[28 + i]));
        // Breaks the list after the ninth value, P[36], with "&" and a line feed; the remaining
        // six values follow on the next line.
        if (i == 8) s += "&\n ";
      }
    } else {
      s += DATA_KEYS(alib::schema::kSteelProperty, "V=");
      AppendValues(s, P + 7, 8);
      s += CString(FormatC(DATA_KEYS(alib::schema::kSteelProperty, "&\n A=%.3g %.3g I="), P[15], P[16]));
      AppendValues(s, P + 17, 4);
      s += DATA_KEYS(alib::schema::kSteelProperty, "F=");
      AppendValues(s, P + 21, 3);
      s += DATA_KEYS(alib::schema::kSteelProperty, "S=");
      AppendValues(s, P + 24, 4);
      // The plates in the order the analysis and the steel check read them: t1 b1 t b h tw hw
      // (the block keeps TD first and b0 after tw, which the analysis does not take from here).
      const float plates[7] = {P[2], P[1], P[4], P[3], P[21], P[5], P[22]};
      s += DATA_KEYS(alib::schema::kSteelProperty, "&\n T=");
      AppendValues(s, plates, 7);
    }
  }
  // This tail is written for every kind and also when spacing, A3 and A2 are zero, unlike the
  // display texts, which leave such values out.
  s += CString(
      FormatC(DATA_KEYS(alib::schema::kSteelProperty, "C=1.2E-5 L=%.3g %.3g %.3g %d "), spacing, A3, A2, connection));
  return s;
}

template <class A>
void SfrSect::Fields(A& a, int V) {
  if (V >= 600) {
    a.Field(name, 256);
    a.Field(kind);
  } else if constexpr (A::kLoading) {
    // No kind is stored before version 600, yet the branch below depends on it, so it has to be
    // set before the body is read.
    kind = 1;  // older files knew designations only
  }
  if (kind == 1) {
    a.Text(designation);
  } else if (kind == 2) {
    a.Field(P);
    a.Field(s);
  }
  // The tail was added at version 500, before the name and kind at 600, so files from 500 to 599
  // have the tail but start directly with the designation.
  if (V >= 500) {
    a.Field(H);
    a.Field(connection);
    a.Field(spacing);
    a.Field(A3);
    a.Field(A2);
  } else if constexpr (A::kLoading) {
    // Older files get the values of a default record. They are set explicitly so that a record
    // filled earlier does not keep its old ones.
    H = 3, connection = 0, spacing = A3 = A2 = 0;
  }
}
PRJ_RECORD_FIELDS(SfrSect)

// ---------------------------------------------------------------------------------------------
// MaterialRecord, CableRecord

bool MaterialRecord::operator==(const MaterialRecord& o) const {
  // The last three values are small numbers and need the finer tolerance: expansions of 1.0e-5 and
  // 1.05e-5 differ by 5e-7, which 1e-6 would accept as equal.
  return Within(grade, o.grade, 1e-6) && Within(E, o.E, 1e-6) && Within(nu, o.nu, 1e-6) &&
         Within(weight, o.weight, 1e-10) && Within(density, o.density, 1e-10) && Within(alpha, o.alpha, 1e-10);
}

// The base value is 24.5 kN/m3. In newtons and millimetres, with a force factor of 1000 and a
// length factor of 1000, it becomes 24.5 * 1000 / 1e9 = 2.45e-5.
double ConcreteUnitWeight(int unitSystem) {
  const double L = DCommonData::DimensionFactor(unitSystem);
  return 24.5 * DCommonData::ForceFactor(unitSystem) / (L * L * L);
}

double ConcreteUnitMass(int unitSystem) {
  const double L = DCommonData::DimensionFactor(unitSystem);
  return 2.5 * DCommonData::MassFactor(unitSystem) / (L * L * L);
}

// Fills only what is still zero, so values that were entered stay. A grade of 1 or less is left
// alone, which covers the grade 0 that FillSteelValues sets.
void FillWeightFromGrade(MaterialRecord& m, int unitSystem) {
  if (m.grade <= 1) return;
  if (std::fabs(m.weight) < 1e-10) m.weight = ConcreteUnitWeight(unitSystem);
  if (std::fabs(m.density) < 1e-10) m.density = ConcreteUnitMass(unitSystem);
}

// Looks for the Chinese word first, then for English and grade names in a lower-case copy. "Q345B"
// becomes "q345b" and matches through "q345".
bool NamesSteel(const std::string& name) {
  if (name.find("钢") != std::string::npos) return true;
  std::string low;
  // The cast to unsigned char is required: tolower is undefined for negative values, which the
  // bytes of Chinese text give where char is signed.
  for (char c : name) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (low.find("steel") != std::string::npos) return true;
  for (const char* grade : {"q235", "q345", "q390", "q420"})
    if (low.find(grade) != std::string::npos) return true;
  return false;
}

// Overwrites every value but the name. The constants are in kN, t and m: 2.06e8 kN/m2 becomes
// 2.06e5 N/mm2 when the force and length factors are both 1000.
void FillSteelValues(MaterialRecord& m, int unitSystem) {
  const double L = DCommonData::DimensionFactor(unitSystem), F = DCommonData::ForceFactor(unitSystem);
  m.grade = 0;
  m.E = 2.06e8 * F / (L * L);
  m.nu = 0.3;
  m.weight = 78.5 * F / (L * L * L);
  m.density = 7.85 * DCommonData::MassFactor(unitSystem) / (L * L * L);
  m.alpha = 1.2e-5;
}

std::string MaterialRecord::FormatCsvLine() const {
  return name + FormatC(",%.1f,%.3e,%.2f,%.3e,%.3e,%.3e\n", grade, E, nu, weight, density, alpha);
}

// The factors are new units per old unit of force, mass and length. Grade, Poisson's ratio and
// expansion hold none of these units and stay as they are.
void MaterialRecord::ScaleUnits(double F, double M, double L) {
  E *= F / (L * L);
  weight *= F / (L * L * L);
  density *= M / (L * L * L);
}

template <class A>
void MaterialRecord::Fields(A& a, int) {
  a.Field(name, 256);
  a.Field(grade), a.Field(E), a.Field(nu), a.Field(weight), a.Field(density), a.Field(alpha);
}
PRJ_RECORD_FIELDS(MaterialRecord)

// ---------------------------------------------------------------------------------------------
// The add rule

template <class T>
static int AddRule(RecordArray<T>& table, const T& rec, int keepName, int reuseEqual, int skipBlank,
                   const char* pattern, const char* fullMessage) {
  std::string defName;
  if (!keepName) {
    // Starts at the number the new entry will have and counts up past names in use. With three
    // sections, one of them named "截面4", the new one becomes "截面5".
    for (int n = table.GetCount() + 1;; ++n) {
      defName = FormatC(pattern, n);
      bool taken = false;
      for (int i = 0; i < table.GetCount() && !taken; ++i) taken = table.GetAt(i).name == defName;
      if (!taken) break;
    }
  }
  if (skipBlank && rec.IsBlank()) return 0;
  if (reuseEqual) {
    if (keepName) {
      // With keepName the name alone identifies the entry: an existing one of that name is
      // returned even if its values differ from rec, and it is not updated.
      for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i).name == rec.name) return i + 1;
    } else {
      // Without keepName the values decide and the name of rec is ignored. IndexOf counts from 0,
      // while callers get an index from 1.
      int i = table.IndexOf(rec);
      if (i >= 0) return i + 1;
    }
  }
  // The count is tested first, so nothing is added to a full table. Returning 0 cannot be confused
  // with an entry, because indexes start at 1.
  if (table.GetCount() >= kMaxTableEntries || !table.Add(rec)) {
    UI().ShowMessageBox(fullMessage);
    return 0;
  }
  // rec is const, so the generated name goes into the stored entry after it has been added.
  if (!keepName) table[table.GetCount() - 1].name = defName;
  return table.GetCount();
}

int AddSect(const SectRecord& rec, int keepName, int reuseEqual, int skipBlank) {
  return AddRule(Model().sections, rec, keepName, reuseEqual, skipBlank, "截面%d", "截面数量太多，截面添加失败！");
}
int AddVSect(const VSect& rec, int keepName, int reuseEqual, int skipBlank) {
  return AddRule(Model().varSections, rec, keepName, reuseEqual, skipBlank, "变截面%d",
                 "变截面数量太多，变截面添加失败！");
}
int AddSfrSect(const SfrSect& rec, int keepName, int reuseEqual, int skipBlank) {
  return AddRule(Model().steelSections, rec, keepName, reuseEqual, skipBlank, "钢截面%d",
                 "钢截面数量太多，钢截面添加失败！");
}
int AddMaterial(const MaterialRecord& rec, int keepName, int reuseEqual, int skipBlank) {
  // MaterialRecord::IsBlank returns 0 for each record, so skipBlank has no effect on materials.
  return AddRule(Model().materials, rec, keepName, reuseEqual, skipBlank, "材料%d", "材料数量太多，材料添加失败！");
}

// ---------------------------------------------------------------------------------------------
// Project-file sections

// Room for n more records in a table of at most 32767.
template <class T>
static bool Reserve(CValueArray<T>& t, int64_t n) {
  // The sum is made in 64 bits so that a large count from a file cannot wrap. Readers must reserve
  // before their loop, because they use the result of AppendNew without a test for null.
  const int64_t want = t.GetCount() + n;
  return want <= 32767 && (want <= t.GetCapacity() || t.SetCapacity(static_cast<int>(want)));
}

static int FailTables(PrjReader& r, const char* message) {
  UI().ShowMessageBox(message);
  r.SetFail();
  return 0;
}

int ReadFrameSectionTables(PrjReader& r, int V) {
  int32_t s = r.I32();
  if (r.Fail()) return 0;
  // Each record takes at least 52 bytes, an int32 kind and six float64. The 64-bit product
  // matters: a bad count of 100000000 gives 5.2e9, which would wrap in 32 bits and could pass the
  // test.
  if (s < 0 || static_cast<uint64_t>(s) * 52 > r.Remaining() || !Reserve(Model().sections, s))
    return FailTables(r, "梁柱单元截面数太多!");
  for (int32_t i = 0; i < s && !r.Fail(); ++i) {
    SectRecord* sr = Model().sections.AppendNew();
    LoadRecord(r, V, *sr);
    // Numbered by position in the file, starting at 1, without regard to entries already in the
    // table.
    if (V < 600) sr->name = FormatC("截面%d", i + 1);
  }
  if (V >= 611) {
    int32_t v = r.I32();
    if (r.Fail()) return 0;
    // Kind and dimensions take 1 + 96 bytes, and the limit of 101 leaves 4 more for the name.
    if (v < 0 || static_cast<uint64_t>(v) * 101 > r.Remaining() || !Reserve(Model().varSections, v))
      return FailTables(r, "梁柱单元变截面数太多!");
    for (int32_t i = 0; i < v && !r.Fail(); ++i) LoadRecord(r, V, *Model().varSections.AppendNew());
  }
  return r.Fail() ? 0 : 1;
}

// ReadSteelSection takes these four parts back in this order, so a change here needs the same
// change there.
void WriteSteelSection(PrjWriter& w) {
  SaveRecords(w, Model().steelSections);
  SaveRecords(w, Model().cables);
  SaveRecord(w, Model().cableInput.cable);
  w.U8(Model().cableInput.mode);
}

// Sizes a table for n more entries; the table's 32767-entry bound counts as not sizable.
template <class T>
static bool Reserve(CValueArray<T>& t, int n) {
  long long want = static_cast<long long>(t.GetCount()) + n;
  // Calls with an int count below this point choose this overload over the int64_t one above.
  // Negative counts are not refused here, so callers test them first where they can occur.
  if (want > kMaxTableEntries) return false;
  return want <= t.GetCapacity() || t.SetCapacity(static_cast<int>(want));
}

int ReadSteelSection(PrjReader& r, int V) {
  // Such files have no steel part: nothing is consumed, the tables stay as they are and the result
  // is success.
  if (V < 372) return 1;
  if (V <= 680) {
    // Up to version 680 a single record stands before the count. It must be read to reach the
    // table, but its content is not kept.
    SfrSect drop;
    LoadRecord(r, V, drop);
    if (V >= 400 && V <= 519) r.Skip(16);
  }
  // Cleared before Reserve, which adds the new count to the entries present.
  Model().steelSections.RemoveAll();
  int32_t n = r.Count(V >= 600 ? 7 : 5);
  if (!Reserve(Model().steelSections, n)) r.SetFail();
  for (int32_t i = 0; i < n && !r.Fail(); ++i) {
    SfrSect* s = Model().steelSections.AppendNew();
    LoadRecord(r, V, *s);
    if (V < 600) s->name = FormatC("钢截面%d", i + 1);
  }
  // Cables came with version 520. For older files the cable table and the cable input keep their
  // present content.
  if (V >= 520) {
    Model().cables.RemoveAll();
    int32_t m = r.Count(20);
    if (!Reserve(Model().cables, m)) r.SetFail();
    for (int32_t i = 0; i < m && !r.Fail(); ++i) LoadRecord(r, V, *Model().cables.AppendNew());
    LoadRecord(r, V, Model().cableInput.cable);
    Model().cableInput.mode = r.U8();
  }
  return r.Fail() ? 0 : 1;
}

void WriteMaterialSection(PrjWriter& w) { SaveRecords(w, Model().materials); }

int ReadMaterialSection(PrjReader& r, int V) {
  if (V <= 680) {
    MaterialRecord drop;
    LoadRecord(r, V, drop);
  }
  int32_t n = r.I32();
  // Leaves before the table is cleared, so a count that cannot be read does not cost the present
  // materials.
  if (r.Fail()) return 0;
  // A count that the table cannot take (or that the file cannot hold) is the sizing failure.
  Model().materials.RemoveAll();
  if (n < 0 || static_cast<uint64_t>(n) * 52 > r.Remaining() || !Reserve(Model().materials, n)) {
    UI().ShowMessageBox("梁柱单元材料数太多!");
    r.SetFail();
    return 0;
  }
  for (int32_t i = 0; i < n && !r.Fail(); ++i) LoadRecord(r, V, *Model().materials.AppendNew());
  return r.Fail() ? 0 : 1;
}

int AppendOldMaterials(PrjReader& r, int m, const char* tooManyMessage, int& oldCount) {
  // Set before the early return, so the caller gets a valid count even when m is 0.
  oldCount = Model().materials.GetCount();
  if (m <= 0) return 1;
  if (static_cast<uint64_t>(m) * 52 > r.Remaining() || !Reserve(Model().materials, m)) {
    UI().ShowMessageBox(tooManyMessage);
    r.SetFail();
    return 0;
  }
  for (int i = 0; i < m && !r.Fail(); ++i) {
    MaterialRecord* rec = Model().materials.AppendNew();
    LoadRecord(r, kProjectVersion, *rec);  // the material record has one form
    // The name from the file is replaced. With three materials present, the first one appended
    // becomes "材料4", the same number as its 1-based index.
    rec->name = FormatC("材料%d", oldCount + i + 1);
  }
  return r.Fail() ? 0 : 1;
}

// Works on the store passed in, not on Model(). Sections need the length factor alone, materials
// all three factors and cables force and length.
void ScaleSectionTables(VekStore& store, double F, double M, double L) {
  for (int i = 0; i < store.sections.GetCount(); ++i) store.sections[i].ScaleUnits(L);
  for (int i = 0; i < store.varSections.GetCount(); ++i) store.varSections[i].ScaleUnits(L);
  for (int i = 0; i < store.materials.GetCount(); ++i) store.materials[i].ScaleUnits(F, M, L);
  for (int i = 0; i < store.cables.GetCount(); ++i) store.cables[i].ScaleUnits(F, L);
  for (int i = 0; i < store.steelSections.GetCount(); ++i) store.steelSections[i].ScaleUnits(L);
}
