// plate_limits: width-thickness limits of compression flange outstands and depth-thickness limits of webs.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

namespace {
// Group a is judged by M3 and the slenderness about the 3-axis, group b by M2 and the 2-axis. A
// type in neither group keeps M, lam and alpha0 at zero.
bool group_a(int s) { return s == 1 || (s >= 4 && s <= 10) || s == 14 || (s >= 17 && s <= 23) || s == 28; }
bool group_b(int s) { return s == 3 || s == 16 || (s >= 25 && s <= 27); }
bool rolled(int s) { return (s >= 1 && s <= 4) || (s >= 9 && s <= 13); }
}  // namespace

// Obtains clamped slenderness values, then the web stress gradient, then the limits, and last the
// actual flange ratio. A limit left at 0 means that none was set for this type and kind.
PlateLimits plate_slenderness_limits(CheckContext& c, double flange_in, int s, int kind) {
  PlateLimits p;
  const Section& q = c.sec;
  const double r = std::sqrt(235.0 / c.fy);

  // The limits take the slenderness within 30..100; the context keeps the values of the check.
  const double keep2 = c.lam2, keep3 = c.lam3;
  member_slenderness(c, s, kind);
  p.lam2 = std::clamp(c.lam2, 30.0, 100.0);
  p.lam3 = std::clamp(c.lam3, 30.0, 100.0);
  c.lam2 = keep2;
  c.lam3 = keep3;

  double M = 0, lam = 0, alpha0 = 0;
  if (group_a(s)) {
    M = c.M3;
    lam = p.lam3;
  } else if (group_b(s)) {
    M = c.M2;
    lam = p.lam2;
  }
  if ((kind == 2 || kind == 4 || kind == 5) && (group_a(s) || group_b(s))) {
    const double Wp = group_a(s) ? q.W3 : q.W2, Wn = group_a(s) ? q.W31 : q.W21;
    // Moduli refer to the outer fibres, so hw/h scales the bending stress down to the web edge.
    const double e = safe_div(q.hw, q.h), n = safe_div(c.N, q.As);
    double smax, smin;
    if (M > 0) {
      smax = n + safe_div(M, Wp) * e;
      smin = n - safe_div(M, Wn) * e;
    } else {
      smax = n - safe_div(M, Wn) * e;
      smin = n + safe_div(M, Wp) * e;
    }
    // A web without stress has no gradient: take it as uniformly compressed (the lowest limit).
    alpha0 = smax != 0.0 ? (smax - smin) / smax : 0.0;
  }

  if (rolled(s)) return p;

  if (kind == 1) {
    // The larger slenderness gives the more generous limit: at 60 and fy = 235 the flange may
    // reach 16 and an I-type web 55.
    const double l = std::max(p.lam2, p.lam3);
    p.flange_limit = s == 14 ? 40 * r : (10 + 0.1 * l) * r;
    if ((s >= 5 && s <= 8) || (s >= 18 && s <= 23) || s == 25 || s == 26)
      p.web_limit = (25 + 0.5 * l) * r;
    else if (s == 14)
      p.web_limit = 40 * r;
    else if (s == 17)
      p.web_limit = (15 + 0.2 * l) * r;
    else if (s == 27)
      p.web_limit = (13 + 0.17 * l) * r;
  } else if (kind == 2 || kind == 4 || kind == 5) {
    p.flange_limit = s == 14 ? 40 * r : 15 * r;
    if ((s >= 5 && s <= 8) || s == 14 || (s >= 18 && s <= 23) || s == 25 || s == 26) {
      // Both branches give 50.6 + 0.5 * lam at alpha0 = 1.6, so a change to one needs a matching
      // change to the other.
      double w = alpha0 <= 1.6 ? (16 * alpha0 + 0.5 * lam + 25) * r : (48 * alpha0 + 0.5 * lam - 26.2) * r;
      if (s == 14) w = std::max(0.8 * w, 40 * r);
      p.web_limit = w;
    } else if (s == 17 || s == 27) {
      p.web_limit = alpha0 <= 1.0 ? 15 * r : 18 * r;
    }
  }

  double actual = 0;
  if ((s >= 5 && s <= 8) || (s >= 18 && s <= 23) || s == 25 || s == 26)
    actual = M < 0 ? safe_div(q.b - q.tw, q.t) / 2 : safe_div(q.b1 - q.tw, q.t1) / 2;
  else if (s == 17 || s == 27)
    actual = M >= 0 ? safe_div(q.b1 - q.tw, q.t1) / 2 : 0.0;
  else if (s == 16 || s == 28)
    actual = M < 0 ? safe_div(q.b - q.tw, q.t) : safe_div(q.b1 - q.tw, q.t1);
  else if (s == 14)
    actual = safe_div(q.b0, q.t1);
  p.flange_ratio = std::max(actual, flange_in);
  if (s == 15) p.flange_ratio = safe_div(q.b1, q.t1);  // diameter-thickness ratio of a tube
  return p;
}

// Changes only the values it has a rule for and leaves the caller's others as they were. The
// flange limit here is 100 at fy = 235 and about 68 at fy = 345.
void local_limit_overrides(const CheckContext& c, double flange_ratio, double& flange_limit, double web_limit,
                           double& web_ratio, int kind, int s) {
  if (s >= 81) return;
  if ((s == 2 || s == 15) && flange_ratio > 0) flange_limit = 23500.0 / c.fy;
  if (kind != 2 && web_limit > 0) web_ratio = safe_div(c.sec.h0, c.sec.tw);
}

}  // namespace garv
