// axial: strength of the net section and overall stability of an axially loaded member.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

CheckResult check_axial_member(CheckContext& c, double N, double lam2, double lam3, double n1n, double An, double As,
                               int shape, int kind) {
  CheckResult r;
  // Bolted ends: the first bolt row has already passed part of the force to the plate.
  if (n1n == 0.0)
    r.stress = std::fabs(N) / An;
  else
    r.stress = std::max(std::fabs(N) * (1.0 - 0.5 * n1n) / An, std::fabs(N) / As);
  r.code = 1;

  double fs = c.f, fb = c.f;
  if (N > 0) {
    int c3, c2;
    buckling_section_classes(c, shape, c.sec.tmax, c3, c2);
    const double phi3 = axial_stability_factor(c, lam3, c3);
    const double phi2 = axial_stability_factor(c, lam2, c2);
    double phi;
    if (phi3 <= phi2) {
      phi = phi3;
      r.code = 3;
    } else {
      phi = phi2;
      r.code = 5;
    }
    r.stab = N / (phi * As);
    if (shape == 13) {
      // Single angle connected by one leg: reduced strength and stability strength.
      const double lam = std::max({lam2, lam3, 20.0});
      fs = 0.85 * c.f;
      fb = std::min((0.6 + 0.0015 * lam) * c.f, c.f);
    }
    if (r.stress / fs > r.stab / fb) {
      r.code = 1;
      c.f = fs;
    } else
      c.f = fb;
    r.stab_ratio = std::fabs(r.stab / fb);
  } else {
    if (shape == 13) c.f = 0.85 * c.f;
    fs = c.f;
    r.stab = 0.0;
    r.stab_ratio = 0.0;
  }
  r.ratio = std::fabs(r.stress / fs);

  if (kind == 1) {
    write_check_line(c, CheckKind::Axial, false, r.stress, r.ratio);
    if (r.stab != 0.0) write_check_line(c, CheckKind::Axial, true, r.stab, r.stab_ratio);
  }
  return r;
}

}  // namespace garv
