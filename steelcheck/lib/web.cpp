// web: local stability of beam webs, transverse and longitudinal stiffeners, spacing search.
//
// Panels: 1 full web depth h0 between transverse stiffeners; 2 upper panel between the compression
// flange and the longitudinal stiffener (height h1); 3 lower panel (h0 − h1); 4 upper panel divided
// by short stiffeners at spacing a1.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

namespace {

// M keeps its sign, V is a magnitude, and W is the modulus matching the sign of M. The copy is
// local to one check, so it can be scaled without touching the forces in the context.
struct WebForces {
  double M, V, W;
};

// Shapes 3 and 25 to 28 bend about the 2-axis with shear V3; the others use M3 with V2. A negative
// moment selects the second modulus of the pair (W21 or W31).
WebForces web_forces(const CheckContext& c, int s) {
  const Section& q = c.sec;
  if (s == 3 || (s >= 25 && s <= 28)) return {c.M2, std::fabs(c.V3), c.M2 < 0 ? q.W21 : q.W2};
  return {c.M3, std::fabs(c.V2), c.M3 < 0 ? q.W31 : q.W3};
}

// λc of a full-depth panel; the aspect ratio is taken within 0.5..2.0, the range of the formula.
double lambda_c_full(double hp_tw, double rho, double rp) {
  rho = std::clamp(rho, 0.5, 2.0);
  // The two branches almost meet at the switch: for rho = 1.5 the radicands are about 11.38 and
  // 11.40.
  if (rho <= 1.5) return hp_tw / (28.0 * std::sqrt(10.9 + 13.4 * std::pow(1.83 - rho, 3))) * rp;
  return hp_tw / (28.0 * std::sqrt(18.9 - 5.0 * rho)) * rp;
}

}  // namespace

// hp is the panel height and a its length; both must be nonzero. Higher steel strength raises each
// slenderness through rp, which is 1 for fy = 235.
PanelSlenderness panel_slenderness(const CheckContext& c, double hp, double a, int panel) {
  const Section& q = c.sec;
  const double rp = std::sqrt(c.fy / 235.0);
  const double ht = hp / q.tw, rho = a / hp;
  const bool fixed = c.D == 1;  // compression flange restrained against rotation
  PanelSlenderness s{};
  // Both forms give 4 + 5.34 = 9.34 under the root at a = hp, so the shear slenderness has no jump
  // there.
  s.ls = rho <= 1.0 ? ht / (41.0 * std::sqrt(4.0 + 5.34 * (hp / a) * (hp / a))) * rp
                    : ht / (41.0 * std::sqrt(5.34 + 4.0 * (hp / a) * (hp / a))) * rp;
  switch (panel) {
    case 1:
      s.lb = ht / (fixed ? 177.0 : 153.0) * rp;
      s.lc = lambda_c_full(ht, rho, rp);
      break;
    case 2:
      s.lb = ht / (fixed ? 75.0 : 64.0) * rp;
      s.lc = ht / (fixed ? 56.0 : 40.0) * rp;
      break;
    case 3:
      s.lb = ht / 194.0 * rp;
      s.lc = lambda_c_full(ht, rho, rp);
      break;
    default: {
      s.lb = ht / (fixed ? 75.0 : 64.0) * rp;
      s.lc = (c.a1 / q.tw) / (fixed ? 87.0 : 73.0) * rp;
      // The correction starts without a step, since 0.4 + 0.5·1.2 = 1 at the threshold.
      if (c.a1 / hp > 1.2) s.lc /= std::sqrt(0.4 + 0.5 * c.a1 / hp);
      break;
    }
  }
  return s;
}

// Each stress follows three ranges of its slenderness: full strength, a linear drop, then a 1.1/λ²
// curve. For bending at λ = 1.25 the last two give 0.70·f and 0.704·f, so they nearly join.
PanelCritical panel_critical_stresses(const CheckContext& c, const PanelSlenderness& s, int panel) {
  PanelCritical p{};
  const double f = c.f, fv = c.fv;
  if (s.lb <= 0.85)
    p.scr = f;
  else if (s.lb <= 1.25)
    p.scr = (1.0 - 0.75 * (s.lb - 0.85)) * f;
  else
    p.scr = 1.1 * f / (s.lb * s.lb);
  if (s.ls <= 0.8)
    p.tcr = fv;
  else if (s.ls <= 1.2)
    p.tcr = (1.0 - 0.59 * (s.ls - 0.8)) * fv;
  else
    p.tcr = 1.1 * fv / (s.ls * s.ls);
  if (panel == 1 || panel == 3) {
    if (s.lc <= 0.9)
      p.sccr = f;
    else if (s.lc <= 1.2)
      p.sccr = (1.0 - 0.79 * (s.lc - 0.9)) * f;
    else
      p.sccr = 1.1 * f / (s.lc * s.lc);
  } else {
    // Panels 2 and 4 take the bending curve for the local stress as well, with limits 0.85 and
    // 1.25 instead of 0.9 and 1.2.
    if (s.lc <= 0.85)
      p.sccr = f;
    else if (s.lc <= 1.25)
      p.sccr = (1.0 - 0.75 * (s.lc - 0.85)) * f;
    else
      p.sccr = 1.1 * f / (s.lc * s.lc);
  }
  return p;
}

namespace {

// Interaction ratio of one panel; 1.0 or less passes.
double panel_ratio(const CheckContext& c, const WebForces& w, double sigma_c, double hp, double a, int panel) {
  const Section& q = c.sec;
  const PanelCritical k = panel_critical_stresses(c, panel_slenderness(c, hp, a, panel), panel);
  const double tau = std::fabs(w.V / (q.hw * q.tw));
  // M/W is the stress at the outer fibre; hw/h scales it down to the web edge.
  const double sig = std::fabs(safe_div(w.M, w.W)) * q.hw / q.h;
  const double st = sig / k.scr, tt = tau / k.tcr, ct = sigma_c / k.sccr;
  switch (panel) {
    case 1: return st * st + tt * tt + ct;
    case 3: return st * st + tt * tt + 0.3 * ct;
    default: return st + tt * tt + ct * ct;
  }
}

// Largest spacing L/n that satisfies the panel, starting from the fewest panels the maximum spacing allows.
void design_stiffener_spacing(CheckContext& c, const WebForces& w, double sigma_c, int mode, int panel, double a_in,
                              double& a_out, double& ratio) {
  const Section& q = c.sec;
  const double amax = (mode == 1 && q.h0 / q.tw <= 100.0) ? 2.5 * q.h0 : 2.0 * q.h0;
  const double amin = 0.5 * q.h0;
  c.h1 = 0.2 * q.h0;
  const double hp = panel == 1 ? q.h0 : (panel == 2 ? 0.2 * q.h0 : 0.8 * q.h0);
  // Adding 1 before the floor keeps the spacing below amax even when L is an exact multiple: L =
  // 6000 and amax = 2000 give 4 panels of 1500, not 3 of 2000.
  const long n0 = (long)std::floor(c.L / amax + 1.0);
  const long n1 = (long)std::floor(c.L / amin);
  if (n0 > n1) {
    // A member shorter than the least spacing: one panel over its whole length.
    a_out = c.L;
    ratio = panel_ratio(c, w, sigma_c, hp, c.L, panel);
    return;
  }
  double a = c.L / n0;
  for (long n = n0; n <= n1; ++n) {
    a = c.L / n;
    ratio = panel_ratio(c, w, sigma_c, hp, a, panel);
    if (ratio <= 1.0) {
      // The cap a_in carries the spacing found by earlier calls, so a later section can only keep
      // or tighten it here.
      a_out = std::min(a, a_in);
      return;
    }
  }
  // No spacing passed: the closest one tried is returned, and the ratio above 1 tells the caller
  // so.
  a_out = a;
}

}  // namespace

// Works on state that outlives the call: c.ast and c.h1 may be overwritten, web.ratio collects the
// maximum, and a negative web.code makes later calls return at once.
void check_web_stiffeners(CheckContext& c, int s, double sigma_c, WebState& web) {
  if (s < 5 || (s >= 9 && s <= 13)) {
    web.code = -1;
    return;
  }
  if (web.code < 0) return;
  const Section& q = c.sec;
  WebForces w = web_forces(c, s);
  // Starting from the full length leaves the first search uncapped, because no panel is longer
  // than L.
  if (web.code == 0 && c.ast == 0.0) c.ast = c.L;
  const double ht = q.h0 / q.tw;
  const double r = std::sqrt(235.0 / c.fy);

  if (c.spacing_given) {
    w.M *= c.kM;
    w.V *= c.kV;
    const double amax = (sigma_c == 0.0 && ht <= 100.0) ? 2.5 * q.h0 : 2.0 * q.h0;
    const double amin = 0.5 * q.h0;
    // The clamped value is stored back in c.ast, so the panel checks below use it rather than the
    // input.
    if (c.ast > amax) {
      if (c.first(kCntAmax) && c.out) {
        const std::string t = blanks(24) + " 注意: a=" + fmt_f(c.ast, 6, 0) + " > amax=" + fmt_f(amax, 6, 0) +
                              ", 取 a=" + fmt_f(amax, 6, 0);
        c.out->print(t);
        c.out->detail(t);
      }
      c.ast = amax;
    } else if (c.ast < amin) {
      if (c.first(kCntAmin) && c.out) {
        const std::string t = blanks(24) + " 注意: a=" + fmt_f(c.ast, 6, 0) + " < amin=" + fmt_f(amin, 6, 0) +
                              ", 取 a=" + fmt_f(amin, 6, 0);
        c.out->print(t);
        c.out->detail(t);
      }
      c.ast = amin;
    }
  }

  // Limits shrink with strength: for fy = 345, r is about 0.825, so 150 becomes about 124 and 80
  // becomes about 66.
  const double limit = (c.D == 1 ? 170.0 : 150.0) * r;
  // A web this stocky needs no panel check; the code only records whether local stress is present
  // (-2) or absent (-3).
  if (ht <= 80.0 * r) {
    web.code = sigma_c == 0.0 ? -3 : -2;
    return;
  }
  double here = 0.0;  // the largest panel ratio of this call
  if (ht <= limit) {
    if (c.spacing_given) {
      here = panel_ratio(c, w, sigma_c, q.h0, c.ast, 1);
      web.code = 4;
    } else {
      double a;
      design_stiffener_spacing(c, w, sigma_c, 1, 1, c.ast, a, here);
      c.ast = a;
    }
  } else {
    if (ht > 250.0) {
      if (c.out) c.out->print(blanks(24) + " 局部稳定性: 高厚比大于250，请重新选定!");
      return;
    }
    if (c.spacing_given) {
      // A zero h0 gives rh = 0, which falls outside the range and takes the reset below.
      const double rh = q.h0 > 0 ? c.h1 / q.h0 : 0.0;
      if (rh > 0.25 || rh < 0.2) {
        if (c.first(kCntH1Range) && c.out) {
          const std::string t = blanks(24) + " 注意: h1/h0=" + fmt_f(rh, 5, 2) +
                                ", 不在 0.2 -- 0.25 范围内, 取 h1=" + fmt_f(0.2 * q.h0, 6, 1);
          c.out->print(t);
          c.out->detail(t);
        }
        c.h1 = 0.2 * q.h0;
      }
      here = panel_ratio(c, w, sigma_c, c.h1, c.ast, 2);
      here = std::max(here, panel_ratio(c, w, sigma_c, q.h0 - c.h1, c.ast, 3));
      // With a1 = 0 the shear and local slendernesses become 0, so panel 4 cannot exceed panel 2,
      // which has the same height and bending term.
      here = std::max(here, panel_ratio(c, w, sigma_c, c.h1, c.a1, 4));
    } else {
      double a2, a3, r2, r3;
      design_stiffener_spacing(c, w, sigma_c, 2, 2, c.ast, a2, r2);
      design_stiffener_spacing(c, w, sigma_c, 2, 3, c.ast, a3, r3);
      // One spacing serves both panels, hence the smaller. If either search fails, c.ast is left
      // alone and the failure shows in the ratio.
      if (r2 <= 1.0 && r3 <= 1.0) c.ast = std::min(a2, a3);
      here = std::max(r2, r3);
    }
    web.code = 0;
  }
  // The web of the member is judged by the worst panel of all its sections and combinations.
  web.ratio = std::max(web.ratio, here);
}

}  // namespace garv
