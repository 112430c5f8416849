// phib: lateral-torsional stability coefficient φb: approximate formulas, the welded-beam and
// cantilever formula, the rolled I-beam table and the channel formula.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

namespace {

// The test of c.out comes first, so first(k) is not called at all in a run without output.
void note_once(CheckContext& c, Counter k, const std::string& text) {
  if (c.out && c.first(k)) c.out->print(blanks(24) + text);
}
}  // namespace

// Sorts the type into a group, picks slenderness, moment and modulus for the bending axis, and
// evaluates that group's formula. Lattice types from 81 up keep both coefficients at 1.0 and stay
// applicable, while other types without a formula return applicable = false, also with 1.0.
Phib approximate_phib(CheckContext& c, double lam_m3, double lam_m2, int s, double M3, double M2, double W3, double W31,
                      double W2, double W21, double As) {
  Phib p;
  if (s >= 81) return p;
  const bool has = (s >= 1 && s <= 10) || s == 14 || s == 15 || (s >= 17 && s <= 23) || (s >= 25 && s <= 27);
  if (!has) {
    p.applicable = false;
    return p;
  }
  if (type_in(s, {2, 14, 15})) {
    p.b3 = p.b2 = 1.4;
    return p;
  }
  // For these types the coefficient belongs to bending by M2, so slenderness, moment and modulus
  // must all switch together.
  const bool about2 = type_in(s, {3, 25, 26, 27});
  const double lam = about2 ? lam_m2 : lam_m3;
  const double m = about2 ? M2 : M3;
  const double W = about2 ? (M2 >= 0 ? W2 : W21) : (M3 >= 0 ? W3 : W31);
  const double k = c.fy / 235.0, rk = std::sqrt(k);
  const Section& q = c.sec;
  double phi = 1.0;
  if (type_in(s, {1, 3, 4, 5, 7, 10, 18, 19, 20, 23, 25})) {
    // With fy = 235 the cap of 1.0 holds up to a slenderness of about 55; at 100 the result is
    // 1.07 - 0.227 = 0.843.
    phi = std::min(1.0, 1.07 - (lam * lam / 44000.0) * k);
  } else if (type_in(s, {6, 8, 21, 22, 26})) {
    double ab;
    if (s == 21 || s == 22) {
      ab = q.alphab > 0 ? q.alphab : 0.5;
      if (m < 0) ab = 1.0 - ab;
    } else {
      // ab is the share of the b1 flange in the sum of t·b³, and a negative moment turns it into
      // the share of the other flange. With 200x10 and 100x10 flanges it is 8/9 for a positive
      // moment and 1/9 for a negative one.
      const double I1 = q.t1 * std::pow(q.b1, 3), I2 = q.t * std::pow(q.b, 3);
      ab = I1 + I2 > 0 ? I1 / (I1 + I2) : 0.5;
      if (m < 0) ab = 1.0 - ab;
      // With one flange missing the share is 0 or 1 and says nothing about the pair, so the even
      // split is used.
      if (!(ab > 0.0 && ab < 1.0)) ab = 0.5;
    }
    phi = std::min(1.0, 1.07 - (W / ((2 * ab + 0.1) * As * q.h)) * (lam * lam / 14000.0) * k);
  } else if (s == 9 || s == 17 || s == 27) {
    const double coef = s == 9 ? 0.0017 : 0.0022;
    phi = 1.0 - coef * lam * rk;
    // A negative moment earns the much flatter reduction only if the web is stocky enough. At
    // slenderness 100 and fy = 235, type 17 gets 0.78 for a positive moment and 0.95 for a
    // negative one with hw/tw up to 18.
    if (m < 0 && safe_div(q.hw, q.tw) <= 18.0 * rk) phi = 1.0 - 0.0005 * lam * rk;
  }
  p.b3 = phi;
  if (about2) {
    p.b2 = phi;
    p.b3 = 1.0;
  }
  // The limit shrinks with the yield strength: 120 at fy = 235, about 99 at fy = 345. Exceeding it
  // only prints a warning; the coefficient is returned unchanged.
  const double lim = 120.0 * std::sqrt(235.0 / c.fy);
  if (p.b3 < 1.0 && lam > lim && c.out && c.first(kCntW9408))
    c.out->print(blanks(24) + " *W9408* Sy =" + fmt_f(lam, 6, 0) + " > 120(235/fy)**0.5 [=" + fmt_f(lim, 6, 0) + "]");
  return p;
}

// Reduces values above 0.6 for inelastic behaviour and caps them at 1.0. The curve joins without a
// jump, as 1.07 - 0.282/0.6 = 0.6; an input of 1.2 gives 0.835, and the cap is reached near 4.03.
double phib_correction(double phib) {
  if (phib > 0.6) phib = 1.07 - 0.282 / phib;
  return std::min(phib, 1.0);
}

// Method 1 takes beta from the load case and eta from the flange asymmetry; other methods take
// beta from a banded linear table with eta = 0. Both then share one closing formula and
// phib_correction. On a rejected shape or load sign the 1.0 is only a placeholder, so the caller
// must look at stability_flag.
double phib_welded_formula(CheckContext& c, int method, double lam2, double lam3, int s, double end_ratio) {
  const Section& q = c.sec;
  const double l1 = std::min(c.L2eff, c.L3eff);
  double beta = 1.0, eta = 0.0;
  if (method == 1) {
    if (!type_in(s, {5, 6, 7, 8, 25, 26})) {
      note_once(c, kCntOnlyI, " 注意: 只能用工字钢!");
      c.stability_flag = -1;
      return 1.0;
    }
    // The magnitude of Iload selects the load case and its sign selects the flange: b1 and t1 for
    // positive values, b and t for negative ones. Below, ab is the share of the selected flange.
    const int cc = std::abs(c.Iload);
    const bool neg = c.Iload < 1;
    const double bc = neg ? q.b : q.b1, tc = neg ? q.t : q.t1;
    const double bo = neg ? q.b1 : q.b, to = neg ? q.t1 : q.t;
    const double Ic = tc * bc * bc * bc, Io = to * bo * bo * bo;
    const double ab = Ic + Io > 0 ? Ic / (Ic + Io) : 0.5;
    double xi = 0.0;
    if (cc < 5) {
      if (c.Iload < 0) {
        note_once(c, kCntIloadPositive, " 注意: 如果 Iload<=4 则 Iload 必须大于 0 !");
        c.stability_flag = -1;
        return 1.0;
      }
      xi = l1 * tc / (bc * q.h);
    }
    // In cases 1 to 4 the sloping line meets its constant at xi = 2.0, for instance 0.69 + 0.26 =
    // 0.95 in case 1, so beta does not jump there unless the formula is changed on one side only.
    switch (cc) {
      case 1:
        if (xi <= 2.0) {
          beta = 0.69 + 0.13 * xi;
          if (ab > 0.8 && xi <= 1.0) beta *= 0.95;
        } else
          beta = 0.95;
        break;
      case 2: beta = xi <= 2.0 ? 1.73 - 0.20 * xi : 1.33; break;
      case 3:
        if (xi <= 2.0) {
          beta = 0.73 + 0.18 * xi;
          if (ab > 0.8) {
            if (xi <= 0.5)
              beta *= 0.90;
            else if (xi <= 1.0)
              beta *= 0.95;
          }
        } else
          beta = 1.09;
        break;
      case 4: beta = xi <= 2.0 ? 2.23 - 0.28 * xi : 1.67; break;
      case 5: beta = 1.15; break;
      case 6: beta = 1.40; break;
      case 7: beta = 1.75; break;
      case 8: beta = 1.20; break;
      case 9: beta = 1.40; break;
      // An end ratio of 1 gives 1.0, a ratio of 0 gives 1.75, and -1 would give 3.1 but is held at
      // 2.3.
      case 10: beta = std::min(2.3, 1.75 - 1.05 * end_ratio + 0.3 * end_ratio * end_ratio); break;
      default: beta = 1.0; break;
    }
    // Equal flanges have ab = 0.5 and so eta = 0. A dominant selected flange raises the
    // coefficient, a weaker one lowers it.
    eta = neg ? 2 * ab - 1 : 0.8 * (2 * ab - 1);
  } else {
    if (!type_in(s, {1, 3, 4, 5, 7, 10, 18, 19, 20, 23, 25})) {
      note_once(c, kCntOnlyDoubleI, " 注意: 只能用双轴对称的工字钢!");
      c.stability_flag = -1;
      return 1.0;
    }
    const double xi = l1 * q.t1 / (q.b1 * q.h);
    // Values of xi outside 0.6 to 3.1 are only noted; the calculation goes on with the nearest
    // band.
    if (xi < 0.6) note_once(c, kCntXiLow, " 注意: l1*t/(b*h)=" + fmt_f(xi, 6, 2) + "<0.60");
    if (xi > 3.1) note_once(c, kCntXiHigh, " 注意: l1*t/(b*h)=" + fmt_f(xi, 6, 2) + ">3.10");
    const int band = xi <= 1.24 ? 0 : (xi <= 1.96 ? 1 : 2);
    static const double A[3][3] = {{0.21, 0.72, 1.17}, {2.94, 2.64, 2.15}, {0.62, 1.25, 1.66}};
    static const double B[3][3] = {{0.67, 0.26, 0.03}, {-0.65, -0.40, -0.15}, {0.82, 0.31, 0.10}};
    // Rows follow the load case and columns the xi band: case 2 with xi = 1.5 gives 2.64 - 0.40 *
    // 1.5 = 2.04. Other load cases keep beta = 1.0.
    if (c.Iload >= 1 && c.Iload <= 3) beta = A[c.Iload - 1][band] + B[c.Iload - 1][band] * xi;
    eta = 0.0;
  }
  const bool about2 = type_in(s, {3, 25, 26});
  // Lateral buckling happens about the axis perpendicular to the bending axis, so the slenderness
  // is the opposite one to the modulus below.
  const double lam = about2 ? lam3 : lam2;
  const double W = about2 ? (c.M2 >= 0 ? q.W2 : q.W21) : (c.M3 >= 0 ? q.W3 : q.W31);
  const double tf = c.Iload < 0 ? q.t : q.t1;
  const double ratio = lam * tf / (4.4 * q.h);
  const double phib =
      beta * (4320.0 / (lam * lam)) * (q.As * q.h / W) * (std::sqrt(1 + ratio * ratio) + eta) * 235.0 / c.fy;
  return phib_correction(phib);
}

double phib_rolled_table(CheckContext& c, int method, int s) {
  const Section& q = c.sec;
  double l1 = std::min(c.L2eff, c.L3eff);
  double phib;
  if (method == 2) {
    if (!type_in(s, {1, 3, 4})) {
      note_once(c, kCntOnlyIShape, " 注意: 只能用工字型截面!");
      c.stability_flag = -1;
      return 1.0;
    }
    static const double T[5][3][9] = {{{2.00, 1.30, 0.99, 0.80, 0.68, 0.58, 0.53, 0.48, 0.43},
                                       {2.40, 1.48, 1.09, 0.86, 0.72, 0.62, 0.54, 0.49, 0.45},
                                       {2.80, 1.60, 1.07, 0.83, 0.68, 0.56, 0.50, 0.45, 0.40}},
                                      {{3.10, 1.95, 1.34, 1.01, 0.82, 0.69, 0.63, 0.57, 0.52},
                                       {5.50, 2.80, 1.84, 1.37, 1.07, 0.86, 0.73, 0.64, 0.56},
                                       {7.30, 3.60, 2.30, 1.62, 1.20, 0.96, 0.80, 0.69, 0.60}},
                                      {{1.70, 1.12, 0.84, 0.68, 0.57, 0.50, 0.45, 0.41, 0.37},
                                       {2.10, 1.30, 0.93, 0.73, 0.60, 0.51, 0.45, 0.40, 0.36},
                                       {2.60, 1.45, 0.97, 0.73, 0.59, 0.50, 0.44, 0.38, 0.35}},
                                      {{2.50, 1.55, 1.08, 0.83, 0.68, 0.56, 0.52, 0.47, 0.42},
                                       {4.00, 2.20, 1.45, 1.10, 0.85, 0.70, 0.60, 0.52, 0.46},
                                       {5.60, 2.80, 1.80, 1.25, 0.95, 0.78, 0.65, 0.55, 0.49}},
                                      {{2.20, 1.39, 1.01, 0.79, 0.66, 0.57, 0.52, 0.47, 0.42},
                                       {3.00, 1.80, 1.24, 0.96, 0.76, 0.65, 0.56, 0.49, 0.43},
                                       {4.00, 2.20, 1.38, 1.01, 0.80, 0.66, 0.56, 0.49, 0.43}}};
    if (l1 <= 2000.0)
      l1 = 2000.5;
    else if (l1 > 10000.0) {
      l1 = 10000.0;
      note_once(c, kCntL1Over10, " 注意: L1>10m!");
    }
    auto lookup = [&](int load) {
      int g;
      if (q.h < 210)
        g = 0;
      else if (q.h < (load == 1 ? 330 : 410))
        g = 1;
      else
        g = 2;
      // l1 in (2000·(j+1), 2000·(j+1) + 1000]: linear between the table points j and j+1.
      int j = (int)std::ceil(l1 / 1000.0) - 3;
      // For l1 = 4500, j = 2 and x0 = 4000; load 1 with h below 210 gives 0.99 - 0.19 * 0.5 =
      // 0.895. The upper bound of 7 keeps row[j + 1] inside the nine columns.
      j = std::clamp(j, 0, 7);
      const double x0 = 2000.0 + 1000.0 * j;
      const double* row = T[load - 1][g];
      return row[j] + (row[j + 1] - row[j]) * (l1 - x0) / 1000.0;
    };
    if (c.Iload >= 1 && c.Iload <= 5)
      phib = lookup(c.Iload);
    else {
      // No row for this load case: the least favourable of the five rows.
      phib = lookup(1);
      for (int k = 2; k <= 5; ++k) phib = std::min(phib, lookup(k));
    }
    // The yield scaling must precede phib_correction, whose 0.6 threshold applies to the scaled
    // value.
    phib *= 235.0 / c.fy;
  } else {
    if (!type_in(s, {10, 16, 28})) {
      note_once(c, kCntOnlyChannel, " 注意: 只能用槽钢截面!");
      c.stability_flag = -1;
      return 1.0;
    }
    // With b = 100, t = 10, h = 200, l1 = 3000 and fy = 235 this is 0.95, which the correction
    // lowers to 0.773.
    phib = 570.0 * q.b * q.t / (l1 * q.h) * 235.0 / c.fy;
  }
  return phib_correction(phib);
}

}  // namespace garv
