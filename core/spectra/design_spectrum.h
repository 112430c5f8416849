// spectra/design_spectrum: the seismic influence coefficient alpha (peak acceleration over g) of a
// single-degree oscillator of period T and damping ratio zeta, from the code spectrum the response-spectrum segment
// names or from a user curve.
//
// Civil building code (kind 1):
//   alpha_max from the intensity (6, 7, 7.5, 8, 8.5, 9; linear between) for frequent or rare
//   earthquakes; Tg from the site category (1..4, linear between) and the design group, 0.05 s longer
//   for rare earthquakes. Damping enters through
//     gamma = 0.9 + (0.05 - zeta) / (0.3 + 6 zeta)
//     eta1  = 0.02 + (0.05 - zeta) / (4 + 32 zeta) >= 0
//     eta2  = 1 + (0.05 - zeta) / (0.08 + 1.6 zeta) >= 0.55
//   and the curve is
//     T < 0.1:        (0.45 + (10 eta2 - 4.5) T) alpha_max     (0.45 alpha_max at T = 0)
//     0.1 .. Tg:      eta2 alpha_max
//     Tg .. 5 Tg:     (Tg / T)^gamma eta2 alpha_max
//     5 Tg .. 6 s:    (eta2 0.2^gamma - eta1 (T - 5 Tg)) alpha_max
//   held at its 6 s value beyond 6 s (the code gives no value there; holding errs on the safe side).
// Hydraulic code (kind 2): alpha = a_h beta(T), a_h the design peak ground acceleration over g (from
// the intensity: 0.05, 0.1, 0.2, 0.4 for 6 to 9, or AH=), beta rising linearly from 1 at T = 0 to
// beta_max at 0.1 s, beta_max up to Tg, then beta_max (Tg / T)^0.6 but not below 0.2 beta_max; Tg from
// the site category (0.2, 0.3, 0.4, 0.65). That spectrum is for 5 % damping only.
// The vertical ground motion of a code spectrum is 0.65 (building code) or 2/3 (hydraulic code) of
// the horizontal one.
// User curves: linear between the points, the end values held beyond them.
#pragma once

#include "kavelcore/spectrum_input.h"

namespace kspec {

double building_alpha_max(double intensity, int frequency);
double building_Tg(double site, int group, int frequency);
// alpha of the building code for the given alpha_max and Tg.
double building_alpha(double T, double zeta, double alpha_max, double Tg);
double hydraulic_alpha(double T, double a_h, double beta_max, double Tg);
double curve_alpha(const kcore::SpectrumCurve& c, double T);

// alpha in direction d at period T (already multiplied by the period factor) and damping ratio zeta,
// the direction's factor included.
double spectrum_alpha(const kcore::SpectrumInput& in, const kcore::SpectrumDirection& d, double T, double zeta);

}  // namespace kspec
