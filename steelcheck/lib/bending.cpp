// bending: bending members: normal and shear strength, local compression, equivalent stress at the
// web edges, lateral-torsional stability, then the web panels.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

namespace {
// A zero moment returns 0 before the division, so an unloaded axis with a modulus of 0 adds
// nothing rather than 0/0.
double term(double M, double g, double W) { return M == 0.0 ? 0.0 : std::fabs(M) / (g * W); }
}  // namespace

// Works from the forces in c and leaves c.gamma and possibly c.stability_flag changed. A flag of
// -1 lasts until start_member, so later sections of the member skip the stability part and report
// a stability stress of 0.
CheckResult check_bending_member(CheckContext& c, int s, double end_ratio, WebState& web) {
  CheckResult r;
  const Section& q = c.sec;
  c.gamma = plastic_adaptation_factors(c, s, c.dynamic);
  const PlasticFactors g = c.gamma;
  Fibre a3, b3, a2, b2;
  select_fibre_pair(q.Wn3, q.Wn31, g.g3p, g.g3n, c.M3, a3, b3);
  select_fibre_pair(q.Wn2, q.Wn21, g.g2p, g.g2n, c.M2, a2, b2);

  // The first fibres of both axes act together, as do the second ones; the worse pair governs.
  const double sA = term(c.M2, a2.g, a2.W) + term(c.M3, a3.g, a3.W);
  const double sB = term(c.M2, b2.g, b2.W) + term(c.M3, b3.g, b3.W);
  const double sigma = std::max(sA, sB);
  const double tau =
      std::max(safe_div(std::fabs(c.V3) * q.S2, q.I22 * q.tw), safe_div(std::fabs(c.V2) * q.S3, q.I33 * q.tw));
  const double sc = safe_div(c.Fc * 1.0, q.tw);  // local compression under a concentrated load, N/mm²

  const bool eq3 = type_in(s, {5, 6, 7, 8, 14, 17, 18, 19, 20, 21, 22, 23, 28});
  const bool eq2 = type_in(s, {16, 25, 26, 27});
  if (eq3 || eq2) {
    const double M = eq3 ? c.M3 : c.M2;
    const double Wp = eq3 ? q.Wn3 : q.Wn2, Wn = eq3 ? q.Wn31 : q.Wn21;
    // Bending stress varies linearly over the depth, so hw/h reduces the extreme-fibre value to
    // the web edge: 468/500 gives 0.936.
    const double e = q.hw / q.h;
    const double s1 = -safe_div(M, Wp) * e, s2 = safe_div(M, Wn) * e;
    const double beta1 = (s1 != 0.0 && -sc / s1 >= 0.0) ? 1.1 : 1.2;
    // With s1 negative for a positive moment, s1·sc lowers the sum when both stresses compress: s1
    // = -100, sc = 50, tau = 0 gives 86.6, then 78.7 after division by 1.1. Dividing by beta1 here
    // lets the result be compared with plain c.f.
    const double eq1 = std::sqrt(s1 * s1 + sc * sc + s1 * sc + 3 * tau * tau) / beta1;
    const double beta2 = s2 != 0.0 ? 1.1 : 1.2;
    const double eqb = std::sqrt(s2 * s2 + 3 * tau * tau) / beta2;
    r.stress = std::max({sigma, eq1, eqb});
  } else {
    r.stress = std::max(sigma, std::fabs(sc));
  }
  r.third = tau;
  r.code = 1;

  // Overall (lateral-torsional) stability.
  double sst = 0.0;
  if (s == 14) {
    if (c.stability_flag == 0 && c.out) {
      const double lim = 95.0 * std::sqrt(235.0 / c.fy);
      if (q.h / q.b0 <= 6.0 && c.L3eff / q.b0 <= lim) {
        if (c.first(kCntBoxNoCalc)) c.out->print(blanks(24) + " 整体稳定性计算: 本箱形简支梁,可不计算!");
      } else if (c.first(kCntBoxByDetail)) {
        c.out->print(blanks(24) + " 整体稳定性计算: 箱形梁从构造保证整体稳定性,程序不计算!");
      }
    }
    c.stability_flag = -1;
  } else if (c.stability_flag != -1) {
    // Must come before the branches below, which read c.lam2 and c.lam3.
    member_slenderness(c, s, 2);
    const int m = std::abs(c.Ibeam);
    double pb = 1.0, pb2 = 1.0;
    bool computed = true;
    if (m == 1 || m == 4) {
      pb = pb2 = phib_welded_formula(c, m, c.lam2, c.lam3, s, end_ratio);
    } else if (m == 2 || m == 3) {
      pb = pb2 = phib_rolled_table(c, m, s);
    } else if (m == 5) {
      const Phib ap = approximate_phib(c, c.lam2, c.lam3, s, c.M3, c.M2, q.W3, q.W31, q.W2, q.W21, q.As);
      if (!ap.applicable) c.stability_flag = -1;
      pb = ap.b3;
      pb2 = ap.b2;
      const double lim = 120.0 * std::sqrt(235.0 / c.fy);
      if (ap.applicable && (c.lam2 > lim || c.lam3 > lim)) {
        // Beyond the range of the approximate formulas: the rolled table or the welded formula.
        if (type_in(s, {1, 3, 4}))
          pb = phib_rolled_table(c, 2, s);
        else if (type_in(s, {5, 6, 7, 8, 25, 26}))
          pb = phib_welded_formula(c, 1, c.lam2, c.lam3, s, end_ratio);
      }
    } else {
      c.stability_flag = -1;
    }
    // Read again because a branch above may have set the flag to -1.
    computed = c.stability_flag != -1;
    if (computed) {
      Fibre f3, o3, f2, o2;
      // Stability uses the gross moduli, unlike the strength check with its net Wn values.
      select_fibre_pair(q.W3, q.W31, g.g3p, g.g3n, c.M3, f3, o3);
      select_fibre_pair(q.W2, q.W21, g.g2p, g.g2n, c.M2, f2, o2);
      if (type_in(s, {3, 25, 26, 27, 28}))
        sst = term(c.M3, f3.g, f3.W) + term(c.M2, pb2, f2.W);
      else
        sst = term(c.M3, pb, f3.W) + term(c.M2, f2.g, f2.W);
      // Both stresses are divided by the same c.f, so comparing them directly finds the governing
      // check.
      if (sst > r.stress) r.code = 5;
    }
  }
  r.stab = sst;
  r.ratio = std::fabs(r.stress / c.f);
  r.stab_ratio = std::fabs(r.stab / c.f);
  r.third_ratio = std::fabs(r.third / c.fv);

  write_check_line(c, CheckKind::Bending, false, r.stress, r.ratio);
  write_check_line(c, CheckKind::Bending, true, r.stab, r.stab_ratio);

  // Level 0 still checks the web, although write_check_line prints nothing at that level.
  if (c.output_level >= 0) check_web_stiffeners(c, s, sc, web);
  return r;
}

}  // namespace garv
