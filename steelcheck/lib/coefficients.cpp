// coefficients: member classification, design strengths, stability coefficient φ, plastic adaptation
// factors, buckling classes, fibre selection, verdict bands and the check-detail lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/steel_check.h"

namespace garv {

// Reads by position: the pointer table fixes which field each of the 44 reals fills. Its order
// must match the array in to_values, or a section written and read back would have its values
// swapped.
Section Section::from_values(const double* v, const int* iv) {
  Section s;
  double* d[44] = {&s.As,  &s.S2,   &s.S3,  &s.W3,   &s.W31, &s.W2,   &s.W21, &s.I33,  &s.I22,   &s.tmax, &s.An,
                   &s.Wn3, &s.Wn31, &s.Wn2, &s.Wn21, &s.t1,  &s.b1,   &s.t,   &s.b,    &s.h,     &s.tw,   &s.hw,
                   &s.h0,  &s.b0,   &s.a,   &s.A1,   &s.I13, &s.I12,  &s.W13, &s.W131, &s.W12,   &s.W121, &s.A2,
                   &s.I23, &s.I22L, &s.W23, &s.W231, &s.W22, &s.W221, &s.l1,  &s.A1x,  &s.theta, &s.n1n,  &s.alphab};
  for (int k = 0; k < 44; ++k) *d[k] = v[k];
  s.grade = iv[0];
  s.unused = iv[1];
  // A shape of 0 is stored as 1, so to_values later writes 1 and not the original 0.
  s.shape = iv[2] == 0 ? 1 : iv[2];
  s.lattice = iv[3];
  s.limb1 = iv[4];
  s.limb2 = iv[5];
  return s;
}

// The caller provides room for 44 doubles and 6 ints.
void Section::to_values(double* v, int* iv) const {
  const double d[44] = {As,  S2,   S3, W3,  W31,  W2,  W21,  I33, I22,  tmax, An,  Wn3,   Wn31, Wn2,   Wn21,
                        t1,  b1,   t,  b,   h,    tw,  hw,   h0,  b0,   a,    A1,  I13,   I12,  W13,   W131,
                        W12, W121, A2, I23, I22L, W23, W231, W22, W221, l1,   A1x, theta, n1n,  alphab};
  std::copy(d, d + 44, v);
  iv[0] = grade;
  iv[1] = unused;
  iv[2] = shape;
  iv[3] = lattice;
  iv[4] = limb1;
  iv[5] = limb2;
}

std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

// Right-aligns the number; a minus sign takes a column too. 1234 in width 3 becomes "***".
std::string fmt_i(long long v, int w) {
  std::string s = std::to_string(v);
  if ((int)s.size() > w) return std::string(w, '*');
  return blanks(w - (int)s.size()) + s;
}

// Fixed-point field of width w with d decimals; d = 0 keeps the trailing point ("  130.").
std::string fmt_f(double v, int w, int d) {
  // Unbounded stresses from safe_div or amplification arrive here as infinity and print as a field
  // of asterisks.
  if (!std::isfinite(v)) return std::string(w, '*');
  char buf[64];
  // snprintf cuts very long numbers at 63 characters. That is still wider than the listing fields,
  // so the width test below turns them into asterisks.
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s = buf;
  if (d == 0) s += '.';
  if ((int)s.size() > w) return std::string(w, '*');
  return blanks(w - (int)s.size()) + s;
}

// ---- classification ----------------------------------------------------------------------------

int classify_member_forces(CheckContext& c) {
  // One tolerance serves both forces in N and moments in N·mm. The result is 1 for axial, 2 for
  // bending, 4 for one moment with axial force and 5 for two; all zeros count as axial.
  const double zero = 0.0001;
  if (std::fabs(c.M2) < zero && std::fabs(c.M3) < zero && std::fabs(c.N) < zero) return 1;
  if (std::fabs(c.N) < zero) return 2;
  int kind = 5;
  // A moment under one twentieth of the other is dropped, and the zero stays in c for the checks
  // that follow. M3 = 50e6 with M2 = 2e6 compares 40e6 with 50e6, so M2 becomes 0 and the kind is
  // 4.
  if (20.0 * std::fabs(c.M2 / c.N) < std::fabs(c.M3 / c.N)) {
    c.M2 = 0.0;
    kind = 4;
  } else if (20.0 * std::fabs(c.M3 / c.N) < std::fabs(c.M2 / c.N)) {
    c.M3 = 0.0;
    kind = 4;
  }
  // Eccentricity in mm: beyond 10 m the axial force is negligible, below 0.005 mm the moment is.
  const double e = std::max(std::fabs(c.M2 / c.N), std::fabs(c.M3 / c.N));
  // N = 1000 N with M3 = 2e7 N·mm gives e = 20000 mm, so the member is treated as bending only.
  if (e > 10000.0) return 2;
  if (e < 0.005) return 1;
  return kind;
}

// ---- design strengths --------------------------------------------------------------------------

void steel_design_strengths(CheckContext& c, int grade, double t) {
  static const double fy_of[5] = {0, 345, 390, 235, 420};
  // Rows follow the grade and columns the thickness group. Row 0 is a filler so that grades 1 to 4
  // index directly.
  static const double f_tab[5][4] = {
      {0, 0, 0, 0}, {310, 295, 265, 250}, {350, 335, 315, 295}, {215, 205, 200, 190}, {380, 360, 340, 325}};
  static const double fv_tab[5][4] = {
      {0, 0, 0, 0}, {180, 170, 155, 145}, {205, 190, 180, 170}, {125, 120, 115, 110}, {220, 210, 195, 185}};
  // Keeps the table index in range: an unknown grade takes the values of grade 3.
  if (grade < 1 || grade > 4) grade = 3;
  // Group limits depend on the grade. At t = 38, grade 3 is in group 2 with f = 205, while grade 1
  // is already in group 3 with f = 265.
  const double b2 = grade == 3 ? 40.0 : 35.0;
  const double b3 = grade == 3 ? 60.0 : 50.0;
  int g;
  if (t <= 16.0)
    g = 1;
  else if (t <= b2)
    g = 2;
  else if (t <= b3)
    g = 3;
  else if (t <= 100.0)
    g = 4;
  else
    g = c.last_group > 0 ? c.last_group : 4;  // thicker than the table: the previous group
  // Kept for the whole run and not cleared by start_member, so the strength for t above 100
  // depends on the calls made before.
  c.last_group = g;
  c.fy = fy_of[grade];
  c.f = f_tab[grade][g - 1];
  c.fv = fv_tab[grade][g - 1];
}

// ---- stability coefficient ---------------------------------------------------------------------

namespace {
// Supplies the coefficients for stability_phi. Class 4 and values outside 1 to 3 take the default
// branch.
void phi_alphas(int cls, double ln, double& a1, double& a2, double& a3) {
  switch (cls) {
    case 1:
      a1 = 0.41;
      a2 = 0.986;
      a3 = 0.152;
      break;
    case 2:
      a1 = 0.65;
      a2 = 0.965;
      a3 = 0.300;
      break;
    case 3:
      a1 = 0.73;
      // The two coefficient pairs nearly meet at the limit: a2 + a3·ln is 1.531 below and 1.533
      // above.
      if (ln <= 1.05) {
        a2 = 0.906;
        a3 = 0.595;
      } else {
        a2 = 1.216;
        a3 = 0.302;
      }
      break;
    default:
      a1 = 1.35;
      if (ln <= 1.05) {
        a2 = 0.868;
        a3 = 0.915;
      } else {
        a2 = 1.375;
        a3 = 0.432;
      }
      break;
  }
}
}  // namespace

// Scales the slenderness by the yield strength, then applies the curve of the class. λ = 100,
// class 2 and fy = 235 give ln = 1.075, T = 2.443 and φ = 0.555.
double stability_phi(double lambda, int cls, double fy) {
  const double ln = (lambda / 3.1415927) * std::sqrt(fy / kYoung);
  double a1, a2, a3;
  phi_alphas(cls, ln, a1, a2, a3);
  // Stocky members use the parabola, which also keeps ln = 0 away from the division below and
  // returns 1 there.
  if (ln <= 0.215) return 1.0 - a1 * ln * ln;
  const double T = a2 + a3 * ln + ln * ln;
  return (T - std::sqrt(T * T - 4.0 * ln * ln)) / (2.0 * ln * ln);
}

// A class outside 1 to 4 reuses the last valid one, so such a call depends on earlier calls in the
// run.
double axial_stability_factor(CheckContext& c, double lambda, int cls) {
  if (cls >= 1 && cls <= 4) c.last_class_row = cls;
  return stability_phi(lambda, c.last_class_row, c.fy);
}

// ---- plastic adaptation factors ----------------------------------------------------------------

PlasticFactors plastic_adaptation_factors(const CheckContext& c, int s, double dynamic) {
  PlasticFactors p;
  // Any nonzero dynamic value leaves all four factors at 1.0.
  if (dynamic != 0.0) return p;
  // Marks a negative-side factor the shape list does not set. It is filled from the positive side
  // only at the end, after the flange limit may have lowered both.
  const double unset = -1.0;
  p.g3n = unset;
  p.g2n = unset;
  auto in = [s](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), s) != l.end(); };
  if (in({1, 4, 5, 6, 7, 8, 10, 18})) {
    p.g3p = 1.05;
    p.g2p = 1.2;
  } else if (in({3, 25, 26})) {
    p.g3p = 1.2;
    p.g2p = 1.05;
  } else if (in({19, 20, 21, 22, 23})) {
    p.g3p = 1.05;
    p.g2p = 1.05;
  } else if (in({9, 17})) {
    p.g3p = 1.05;
    p.g3n = 1.2;
    p.g2p = 1.2;
  } else if (s == 16) {
    p.g3p = 1.05;
    p.g3n = 1.2;
    p.g2p = 1.05;
  } else if (s == 27) {
    p.g3p = 1.2;
    p.g2p = 1.05;
    p.g2n = 1.2;
  } else if (s == 28) {
    p.g3p = 1.05;
    p.g2p = 1.05;
    p.g2n = 1.2;
  } else if (s == 14) {
    p.g3p = 1.05;
    p.g2p = 1.05;
  } else if (in({12, 24})) {
    p.g3p = 1.2;
    p.g2p = 1.2;
  } else if (in({2, 15})) {
    p.g3p = 1.15;
    p.g2p = 1.15;
  } else if (s == 82) {
    p.g3p = 1.0;
    p.g2p = 1.05;
  } else {
    p.g3p = 1.0;
    p.g2p = 1.0;
  }

  // A compression flange whose outstand exceeds 13·√(235/fy) takes no plastic reserve.
  const Section& q = c.sec;
  // The limit is 13 at fy = 235 and about 10.7 at fy = 345. For shape 1 with b1 = 300 and tw = t1
  // = 10, the ratio is 290/10/2 = 14.5, so the reserve is lost.
  const double limit = 13.0 * std::sqrt(235.0 / c.fy);
  const bool a3 = (s == 1) || (s >= 4 && s <= 10) || (s >= 17 && s <= 23) || s == 28;
  if (a3) {
    double r;
    // A positive M3 tests the flange b1 × t1, a zero or negative one the flange b × t. Shape 28
    // uses the full width less the web, without halving.
    if (c.M3 > 0)
      r = s == 28 ? safe_div(q.b1 - q.tw, q.t1) : safe_div(q.b1 - q.tw, q.t1) / 2.0;
    else if (s == 9 || s == 17)
      r = 0.0;
    else
      r = s == 28 ? safe_div(q.b - q.tw, q.t) : safe_div(q.b - q.tw, q.t) / 2.0;
    // Both signs are reset although only one flange was measured.
    if (r > limit) {
      p.g3p = 1.0;
      p.g3n = 1.0;
    }
  }
  // The same test for shapes whose flanges are stressed by M2; here shape 16 is the one not
  // halved.
  const bool a2 = s == 3 || s == 16 || (s >= 25 && s <= 27);
  if (a2) {
    double r;
    if (c.M2 > 0)
      r = s == 16 ? safe_div(q.b1 - q.tw, q.t1) : safe_div(q.b1 - q.tw, q.t1) / 2.0;
    else if (s == 27)
      r = 0.0;
    else
      r = s == 16 ? safe_div(q.b - q.tw, q.t) : safe_div(q.b - q.tw, q.t) / 2.0;
    if (r > limit) {
      p.g2p = 1.0;
      p.g2n = 1.0;
    }
  }
  if (p.g3n == unset) p.g3n = p.g3p;
  if (p.g2n == unset) p.g2n = p.g2p;
  return p;
}

// ---- buckling classes --------------------------------------------------------------------------

void buckling_section_classes(const CheckContext& c, int s, double t, int& c3, int& c2) {
  // Only shape 14 uses this ratio. A zero t gives infinity for a nonzero b0, which fails the limit
  // of 20.
  const double b0t = safe_div(c.sec.b0, t);
  // Cases that return here bypass the adjustment at the end. Shape 1 gets classes 2 and 3 at t =
  // 50, but 3 and 4 at t = 80.
  if (t >= 40.0) {
    switch (s) {
      case 1:
      case 4:
        if (t < 80) {
          c3 = 2;
          c2 = 3;
        } else {
          c3 = 3;
          c2 = 4;
        }
        return;
      case 3:
        if (t < 80) {
          c3 = 3;
          c2 = 2;
        } else {
          c3 = 4;
          c2 = 3;
        }
        return;
      case 25:
        c3 = 4;
        c2 = 3;
        return;
      case 5:
        c3 = 2;
        c2 = 2;
        return;
      case 7:
        c3 = 3;
        c2 = 4;
        return;
      case 14:
        if (b0t <= 20.0) {
          c3 = 3;
          c2 = 3;
          return;
        }
        break;
      default: break;
    }
    // Other shapes of thick plates: the classes of thinner plates.
  }
  if (s <= 2)
    c3 = 1;
  else if (s <= 24 || s == 28)
    c3 = 2;
  else if (s <= 80)
    c3 = 3;
  else
    c3 = 2;
  // Axis 2 starts from the class of axis 3 and the tests below override it: shape 1 ends with 1
  // and 2, shape 7 with 2 and 3.
  c2 = c3;
  if (s == 1 || s == 27)
    c2 = 2;
  else if (s == 7 || s == 8)
    c2 = 3;
  else if (s == 3)
    c2 = 1;
  else if (s == 14 && b0t <= 20.0) {
    c3 = 3;
    c2 = 3;
  }
  // Tests the shape of the whole section and not s, so it also applies when the caller passes a
  // different s.
  if (c.sec.shape >= 81) {
    if (c3 == 3) c3 = 2;
    if (c2 == 3) c2 = 2;
  }
}

// ---- fibres and verdicts -----------------------------------------------------------------------

void select_fibre_pair(double Wp, double Wn, double gp, double gn, double M, Fibre& first, Fibre& second) {
  // Each modulus keeps its own factor when the pair is swapped. A zero moment counts as positive.
  if (M >= 0) {
    first = {Wp, gp};
    second = {Wn, gn};
  } else {
    first = {Wn, gn};
    second = {Wp, gp};
  }
}

int verdict(double r) {
  if (r > 1.0) return 2;
  if (r > 0.3) return 1;
  return 0;
}

// The first strength line of each kind for a member carries its number and label; the rest are
// indented. Nothing is written without a sink or at output level 0 or below.
void write_check_line(CheckContext& c, CheckKind kind, bool stability, double stress, double ratio) {
  if (c.output_level <= 0 || c.out == nullptr) return;
  static const char* const verdicts[3] = {"过于安全  ", "满足要求  ", "不满足要求"};
  const char* label;
  const char* quantity;
  const char* prefix;
  Counter cnt;
  switch (kind) {
    case CheckKind::Bending:
      label = "      受弯构件";
      quantity = stability ? "稳定正应力" : "   强度正应力";
      prefix = stability ? "   整体稳定:  " : "   抗弯强度:  ";
      cnt = kCntBendLine;
      break;
    case CheckKind::Axial:
      label = "      轴力构件";
      quantity = stability ? "稳定正应力" : "   强度正应力";
      prefix = stability ? "   整体稳定:  " : "       强度:  ";
      cnt = kCntAxialLine;
      break;
    default:
      label = "    偏心受力构件";
      quantity = stability ? "稳定正应力" : " 强度正应力";
      prefix = stability ? "   整体稳定:  " : "       强度:  ";
      cnt = kCntEccLine;
      break;
  }
  std::string line;
  // The stability test comes first so that a stability line does not use up the counter.
  if (!stability && c.first(cnt)) {
    line = fmt_i(c.member, 7) + label + quantity;
  } else {
    std::string_view q = quantity;
    // The min guards against text made only of blanks, where the search returns npos.
    q.remove_prefix(std::min(q.find_first_not_of(' '), q.size()));
    line = blanks(24) + std::string(q);
  }
  line += fmt_f(stress, 10, 2) + prefix + verdicts[verdict(ratio)] + fmt_f(ratio, 10, 3) + "   内力组合" +
          fmt_i(c.comb, 3) + fmt_f(c.position, 10, 2);
  c.out->check(line);
}

}  // namespace garv
