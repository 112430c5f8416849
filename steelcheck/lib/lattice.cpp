// lattice: laced and battened columns bent about the virtual axis, with the split of the forces
// onto the limbs and the check of each limb.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

namespace {

// The per-section values a limb check replaces in the context, restored afterwards.
struct Saved {
  double lam2, lam3, f;
  PlasticFactors gamma;
  int class3, class2;
};
Saved save(const CheckContext& c) { return {c.lam2, c.lam3, c.f, c.gamma, c.class3, c.class2}; }
void restore(CheckContext& c, const Saved& s) {
  c.lam2 = s.lam2;
  c.lam3 = s.lam3;
  c.f = s.f;
  c.gamma = s.gamma;
  c.class3 = s.class3;
  c.class2 = s.class2;
}

struct Limb {
  double A, I3, I2, W3, W31, W2, W21;
  int code;
};
Limb limb(const Section& q, int k) {
  if (k == 1) return {q.A1, q.I13, q.I12, q.W13, q.W131, q.W12, q.W121, q.limb1};
  return {q.A2, q.I23, q.I22L, q.W23, q.W231, q.W22, q.W221, q.limb2};
}

// The limb's own slenderness: its length between panel points about the 2-axis, the column's
// 2-axis effective length about its 3-axis.
void limb_slenderness(CheckContext& c, const Limb& l) {
  c.lam3 = safe_div(c.L2eff, std::sqrt(l.I3 / l.A));
  c.lam2 = safe_div(c.sec.l1, std::sqrt(l.I2 / l.A));
}

double shear_moment(const CheckContext& c) {
  const double V = std::max({c.sec.As * c.f * std::sqrt(c.fy / 235.0) / 85.0, std::fabs(c.V2), std::fabs(c.V3)});
  return V * c.sec.l1 / 2.0;
}

void limb_forces(const CheckContext& c, int shape, double& N1, double& N2) {
  const double a = c.sec.a, N = c.N, M3 = c.M3;
  if (shape == 83) {
    N2 = (std::fabs(M3) + N * c.y2) * 0.5 / a;
    N1 = (N - N2) * 0.5;
  } else if (M3 <= 0) {
    N1 = (N * c.y2 - M3) / a;
    N2 = N - N1;
  } else {
    N2 = (N * c.y1 + M3) / a;
    N1 = N - N2;
  }
}

}  // namespace

double lattice_column_uniaxial(CheckContext& c, int shape, int& code) {
  const Section& q = c.sec;
  code = 3;
  const double NE3 = q.As * kPi2E / (c.lam3 * c.lam3), NE2 = q.As * kPi2E / (c.lam2 * c.lam2);
  if (c.M3 == 0.0 && c.M2 == 0.0) {
    // No moment at this section: the column's axial stability alone.
    const double phi3 = axial_stability_factor(c, c.lam3, c.class3);
    const double phi2 = axial_stability_factor(c, c.lam2, c.class2);
    code = phi3 <= phi2 ? 3 : 5;
    return c.N / (std::min(phi3, phi2) * q.As);
  }
  if (c.M3 == 0.0) {
    if (shape == 81 || shape == 82)
      return beam_column_uniaxial(c, c.N, c.M3, c.M2, q.As, q.W2, q.W21, q.W3, q.W31, shape, code);
    const double phi2 = axial_stability_factor(c, c.lam2, c.class3);
    const double W = c.M2 >= 0 ? q.W2 : q.W21;
    return c.N / (phi2 * q.As) + c.Z3 * std::fabs(c.M2) * amplification(phi2 * c.N, NE2, 1.0) / W;
  }
  const double phi3 = axial_stability_factor(c, c.lam3, c.class3);
  const double W = c.M3 >= 0 ? q.W3 : q.W31;
  double ss = c.N / (phi3 * q.As) + c.Z1 * std::fabs(c.M3) * amplification(phi3 * c.N, NE3, 1.0) / W;
  if (shape == 84) return ss;

  double N1, N2;
  limb_forces(c, shape, N1, N2);
  const Saved keep = save(c);
  double ls[2] = {0, 0};
  int lc[2] = {1, 1};
  const double Mb = shear_moment(c);
  for (int k = 1; k <= 2; ++k) {
    const Limb l = limb(q, k);
    const double Nk = k == 1 ? N1 : N2;
    const int lcode = std::abs(l.code);
    limb_slenderness(c, l);
    if (c.Lf == 0) {
      // Battened: the limb is a beam-column under the moment of the column shear over a panel;
      // a limb turned about sees that moment reversed.
      const double m = l.code < 0 ? -Mb : Mb;
      c.gamma = plastic_adaptation_factors(c, lcode, c.dynamic);
      buckling_section_classes(c, lcode, q.tmax, c.class3, c.class2);
      ls[k - 1] = beam_column_uniaxial(c, Nk, 0.0, m, l.A, l.W2, l.W21, l.W3, l.W31, lcode, lc[k - 1]);
    } else {
      const CheckResult r = check_axial_member(c, Nk, c.lam2, c.lam3, 0.0, l.A, l.A, lcode, 0);
      ls[k - 1] = r.stab;
      lc[k - 1] = r.code;
    }
    restore(c, keep);
  }
  const int gov = ls[1] > ls[0] ? 1 : 0;
  if (ls[gov] > ss) {
    ss = ls[gov];
    code = lc[gov];
  }
  return ss;
}

double lattice_column_biaxial(CheckContext& c, int shape, int& code) {
  const Section& q = c.sec;
  code = 3;
  const double NE3 = q.As * kPi2E / (c.lam3 * c.lam3);
  const double phi3 = axial_stability_factor(c, c.lam3, c.class3);
  const double W3p = c.M3 >= 0 ? q.W3 : q.W31;
  double ss = c.Z2 * safe_div(std::fabs(c.M2), q.W2) + c.N / (phi3 * q.As) +
              c.Z1 * safe_div(std::fabs(c.M3), W3p) * amplification(phi3 * c.N, NE3, 1.0);

  // Limb forces as for two-limb columns; the moment M2 is shared in proportion to I/y of the limbs.
  double N1, N2;
  limb_forces(c, 81, N1, N2);
  const double k1 = q.I13 / c.y1, k2 = q.I23 / c.y2;
  const double My1 = k1 / (k1 + k2) * c.M2, My2 = c.M2 - My1;
  const Saved keep = save(c);
  const int code1 = std::abs(q.limb1);
  const PlasticFactors g1 = plastic_adaptation_factors(c, code1, c.dynamic);
  int c3, c2;
  buckling_section_classes(c, code1, q.tmax, c3, c2);
  const double Mb = shear_moment(c);
  double ls[2] = {0, 0};
  int lc[2] = {1, 1};
  for (int k = 1; k <= 2; ++k) {
    const Limb l = limb(q, k);
    const int lcode = std::abs(l.code);
    const double Nk = k == 1 ? N1 : N2, My = k == 1 ? My1 : My2;
    limb_slenderness(c, l);
    c.gamma = g1;
    c.class3 = c3;
    c.class2 = c2;
    if (c.Lf == 0)
      ls[k - 1] = beam_column_biaxial(c, Nk, My, Mb, l.A, l.W2, l.W21, l.W3, l.W31, lcode, lc[k - 1]);
    else
      ls[k - 1] = beam_column_uniaxial(c, Nk, My, 0.0, l.A, l.W2, l.W21, l.W3, l.W31, lcode, lc[k - 1]);
    restore(c, keep);
  }
  const int gov = ls[1] > ls[0] ? 1 : 0;
  if (ls[gov] > ss) {
    ss = ls[gov];
    code = lc[gov];
  }
  return ss;
}

}  // namespace garv
