// eccentric: beam-columns under an axial force and one or two moments: net-section strength and the
// in-plane and out-of-plane stability.
//
// The Euler force is N'E = π²·E·A/λ² without a material divisor. The amplification 1/(1 − c·N/N'E)
// has no meaning once its denominator reaches zero (N ≥ N'E/c): the stability stress is then
// unbounded (+∞), which every caller reports as not satisfied.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

// With N/NE = 0.5, c = 0.8 gives 1/0.6 = 1.67 and c = 1.25 gives 1/0.375 = 2.67. An infinite NE
// gives 1, no amplification.
double amplification(double N, double NE, double c) {
  const double d = 1.0 - c * N / NE;
  return d > 0.0 ? 1.0 / d : kInf;
}

namespace {
// A slenderness of 0 or less gives an unbounded Euler force. As = 10000 and λ = 100 give about
// 2033 kN.
double euler(double As, double lam) { return lam > 0 ? As * kPi2E / (lam * lam) : kInf; }

// |M|·a/(γ·W) with a moment of zero contributing nothing whatever the modulus.
double bend(double M, double amp, double gW) { return M == 0.0 ? 0.0 : std::fabs(M) * amp / gW; }

// Reads the slendernesses from c, so member_slenderness must have run for this member.
Phib phib_of(CheckContext& c, int shape, double M3, double M2, double W3, double W31, double W2, double W21,
             double As) {
  return approximate_phib(c, c.lam2, c.lam3, shape, M3, M2, W3, W31, W2, W21, As);
}
}  // namespace

// Returns the larger of the in-plane and out-of-plane stresses. The caller must have set the
// slendernesses, classes and gamma in c. A nonzero M3 makes it ignore M2, so the smaller moment
// has to be zeroed beforehand.
double beam_column_uniaxial(CheckContext& c, double N, double M3, double M2, double As, double W2, double W21,
                            double W3, double W31, int shape, int& code) {
  const PlasticFactors& g = c.gamma;
  const double phi3 = axial_stability_factor(c, c.lam3, c.class3);
  const double phi2 = axial_stability_factor(c, c.lam2, c.class2);
  if (M3 == 0.0 && M2 == 0.0) {
    // No moment at this section: the column is checked for its axial stability alone.
    code = phi3 <= phi2 ? 3 : 5;
    return N / (std::min(phi3, phi2) * As);
  }
  const Phib pb = phib_of(c, shape, M3, M2, W3, W31, W2, W21, As);
  double sin, sout;
  if (M3 == 0.0) {
    const double NE2 = euler(As, c.lam2);
    Fibre f1, f2;
    select_fibre_pair(W2, W21, g.g2p, g.g2n, M2, f1, f2);
    sin = N / (phi2 * As) + c.Z3 * bend(M2, amplification(N, NE2, 0.8), f1.g * f1.W);
    // At the opposite fibre the axial and bending stresses subtract, and a small W21 can make that
    // side govern: N/As = 50 against 180 from bending leaves 130.
    if ((shape == 27 || shape == 28) && M2 > 0) {
      const double s2 = std::fabs(N / As - c.Z3 * bend(M2, amplification(N, NE2, 1.25), g.g2n * W21));
      sin = std::max(sin, s2);
    }
    // Out of plane the moment is not amplified; the lateral-torsional factor reduces its
    // resistance instead.
    sout = N / (phi3 * As) + c.Z2 * bend(M2, 1.0, pb.b2 * f1.W);
  } else {
    const double NE3 = euler(As, c.lam3);
    Fibre f1, f2;
    select_fibre_pair(W3, W31, g.g3p, g.g3n, M3, f1, f2);
    sin = N / (phi3 * As) + c.Z1 * bend(M3, amplification(N, NE3, 0.8), f1.g * f1.W);
    if ((shape == 9 || shape == 16 || shape == 17) && M3 > 0) {
      const double s2 = std::fabs(N / As - c.Z1 * bend(M3, amplification(N, NE3, 1.25), g.g3n * W31));
      sin = std::max(sin, s2);
    }
    sout = N / (phi2 * As) + c.Z4 * bend(M3, 1.0, pb.b3 * f1.W);
  }
  // Equal stresses keep code 3.
  code = 3;
  if (sin < sout) {
    code = 5;
    return sout;
  }
  return sin;
}

// Evaluates one interaction sum per axis and returns the larger. Each sum amplifies the moment
// about its own axis and takes the other moment through its lateral-torsional factor.
double beam_column_biaxial(CheckContext& c, double N, double M3, double M2, double As, double W2, double W21, double W3,
                           double W31, int shape, int& code) {
  const PlasticFactors& g = c.gamma;
  // Modulus and factor are chosen together by the sign of the moment, as in select_fibre_pair.
  const double W3p = M3 >= 0 ? W3 : W31, g3 = M3 >= 0 ? g.g3p : g.g3n;
  const double W2p = M2 >= 0 ? W2 : W21, g2 = M2 >= 0 ? g.g2p : g.g2n;
  const double phi3 = axial_stability_factor(c, c.lam3, c.class3);
  const double phi2 = axial_stability_factor(c, c.lam2, c.class2);
  const double NE3 = euler(As, c.lam3), NE2 = euler(As, c.lam2);
  const Phib pb = phib_of(c, shape, M3, M2, W3, W31, W2, W21, As);
  const double s1 =
      N / (phi3 * As) + c.Z1 * bend(M3, amplification(N, NE3, 0.8), g3 * W3p) + c.Z2 * bend(M2, 1.0, pb.b2 * W2p);
  const double s2 =
      N / (phi2 * As) + c.Z4 * bend(M3, 1.0, pb.b3 * W3p) + c.Z3 * bend(M2, amplification(N, NE2, 0.8), g2 * W2p);
  code = 3;
  if (s1 < s2) {
    code = 5;
    return s2;
  }
  return s1;
}

// Checks net strength first, then stability if N is compressive. Kind 4 means one moment and kind
// 5 two. It updates gamma and the buckling classes in c, and may zero a moment there.
CheckResult check_eccentric_member(CheckContext& c, int shape, int kind) {
  CheckResult r;
  const Section& q = c.sec;
  member_slenderness(c, shape, kind);
  c.gamma = plastic_adaptation_factors(c, shape, c.dynamic);
  const PlasticFactors& g = c.gamma;

  Fibre a3, b3, a2, b2;
  select_fibre_pair(q.Wn3, q.Wn31, g.g3p, g.g3n, c.M3, a3, b3);
  select_fibre_pair(q.Wn2, q.Wn21, g.g2p, g.g2n, c.M2, a2, b2);
  const double n = c.N / q.An;
  // s1 adds the axial stress to the bending of one side, s2 subtracts the bending of the other.
  // Under tension s2 governs: n = -50 with 100 from bending on both sides gives 50 and 150.
  const double s1 = std::fabs(bend(c.M3, 1.0, a3.g * a3.W) + bend(c.M2, 1.0, a2.g * a2.W) + n);
  const double s2 = std::fabs(n - bend(c.M2, 1.0, b2.g * b2.W) - bend(c.M3, 1.0, b3.g * b3.W));
  r.stress = std::max(s1, s2);

  // Without compression there is no buckling check; the stability stress of 0 also suppresses its
  // output line.
  if (c.N <= 0) {
    r.stab = 0.0;
    r.sign = -4;
    r.code = 1;
  } else {
    if (kind == 4) {
      // Done after the strength check, which therefore still sees both moments. When they are
      // equal in size, M2 is kept.
      if (std::fabs(c.M2) < std::fabs(c.M3))
        c.M2 = 0.0;
      else
        c.M3 = 0.0;
    }
    // The column routines read these classes from c, so this must precede them.
    buckling_section_classes(c, shape, q.tmax, c.class3, c.class2);
    int code = 1;
    if (kind == 5)
      r.stab = shape >= 81 ? lattice_column_biaxial(c, shape, code)
                           : beam_column_biaxial(c, c.N, c.M3, c.M2, q.As, q.W2, q.W21, q.W3, q.W31, shape, code);
    else
      r.stab = shape >= 81 ? lattice_column_uniaxial(c, shape, code)
                           : beam_column_uniaxial(c, c.N, c.M3, c.M2, q.As, q.W2, q.W21, q.W3, q.W31, shape, code);
    r.sign = kind;
    // On a tie the strength check is reported as governing.
    r.code = r.stress >= r.stab ? 1 : code;
  }
  r.ratio = std::fabs(r.stress) / c.f;
  // An unbounded stability stress gives an infinite ratio, which verdict places in the failing
  // band.
  r.stab_ratio = std::fabs(r.stab) / c.f;

  write_check_line(c, CheckKind::Eccentric, false, r.stress, r.ratio);
  if (r.stab != 0.0) write_check_line(c, CheckKind::Eccentric, true, r.stab, r.stab_ratio);
  return r;
}

}  // namespace garv
