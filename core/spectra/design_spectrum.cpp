// spectra/design_spectrum: code spectra and user curves (formulas in design_spectrum.h).
#include "spectra/design_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace kspec {
namespace {

// Piecewise-linear table lookup, end values held.
template <size_t N>
double table(const std::array<double, N>& x, const std::array<double, N>& y, double v) {
  if (v <= x[0]) return y[0];
  // When knot k is tested, v is known to lie above x[k - 1], so the divisor of the matching
  // segment cannot be zero.
  for (size_t k = 1; k < N; ++k)
    if (v <= x[k]) return y[k - 1] + (y[k] - y[k - 1]) * (v - x[k - 1]) / (x[k] - x[k - 1]);
  return y[N - 1];
}

}  // namespace

double building_alpha_max(double intensity, int frequency) {
  static const std::array<double, 6> I = {6.0, 7.0, 7.5, 8.0, 8.5, 9.0};
  static const std::array<double, 6> frequent = {0.04, 0.08, 0.12, 0.16, 0.24, 0.32};
  static const std::array<double, 6> rare = {0.28, 0.50, 0.72, 0.90, 1.20, 1.40};
  // A frequency other than 2 reads the frequent row. Intensity 6.5 there lies halfway between 0.04
  // and 0.08 and gives 0.06.
  return table(I, frequency == 2 ? rare : frequent, intensity);
}

double building_Tg(double site, int group, int frequency) {
  static const std::array<double, 4> S = {1.0, 2.0, 3.0, 4.0};
  static const std::array<std::array<double, 4>, 3> tg = {{
      {0.25, 0.35, 0.45, 0.65},
      {0.30, 0.40, 0.55, 0.75},
      {0.35, 0.45, 0.65, 0.90},
  }};
  // Groups outside 1..3 take the nearest row, which keeps the index inside tg; rows are groups,
  // columns are site categories.
  const int g = std::clamp(group, 1, 3);
  return table(S, tg[size_t(g - 1)], site) + (frequency == 2 ? 0.05 : 0.0);
}

double building_alpha(double T, double zeta, double alpha_max, double Tg) {
  // At zeta = 0.05 the corrections vanish: gamma = 0.9, eta1 = 0.02, eta2 = 1.
  const double gamma = 0.9 + (0.05 - zeta) / (0.3 + 6.0 * zeta);
  const double eta1 = std::max(0.0, 0.02 + (0.05 - zeta) / (4.0 + 32.0 * zeta));
  const double eta2 = std::max(0.55, 1.0 + (0.05 - zeta) / (0.08 + 1.6 * zeta));
  T = std::max(T, 0.0);
  // At T = 0.1 the rise reaches 0.45 + eta2 - 0.45 = eta2, so it meets the plateau without a step.
  if (T < 0.1) return (0.45 + (10.0 * eta2 - 4.5) * T) * alpha_max;
  if (T <= Tg) return eta2 * alpha_max;
  if (T <= 5.0 * Tg) return std::pow(Tg / T, gamma) * eta2 * alpha_max;
  // With Tg above 1.2 s, 5 Tg lies beyond 6 s, and the inner max holds the curve from 5 Tg on. A
  // plain cap at 6 would make t - 5 Tg negative and raise alpha.
  const double t = std::min(T, std::max(6.0, 5.0 * Tg));
  return std::max(0.0, eta2 * std::pow(0.2, gamma) - eta1 * (t - 5.0 * Tg)) * alpha_max;
}

double hydraulic_alpha(double T, double a_h, double beta_max, double Tg) {
  T = std::max(T, 0.0);
  double beta;
  if (T < 0.1)
    beta = 1.0 + (beta_max - 1.0) * T / 0.1;
  else if (T <= Tg)
    beta = beta_max;
  else
    beta = std::max(0.2 * beta_max, beta_max * std::pow(Tg / T, 0.6));
  return a_h * beta;
}

double curve_alpha(const kcore::SpectrumCurve& c, double T) {
  const std::vector<double>& X = c.T;
  const std::vector<double>& Y = c.Alpha;
  if (X.empty()) return 0.0;
  if (T <= X.front()) return Y.front();
  if (T >= X.back()) return Y.back();
  // The end tests above leave T strictly inside the curve, so k is neither 0 nor X.size(). X must
  // ascend; at a repeated period the later point is used.
  const size_t k = size_t(std::upper_bound(X.begin(), X.end(), T) - X.begin());
  return Y[k - 1] + (Y[k] - Y[k - 1]) * (T - X[k - 1]) / (X[k] - X[k - 1]);
}

double spectrum_alpha(const kcore::SpectrumInput& in, const kcore::SpectrumDirection& d, double T, double zeta) {
  // A user curve bypasses damping and the vertical reduction; a curve number that is not found
  // gives 0.
  if (d.curve != 0) {
    const kcore::SpectrumCurve* c = in.find_curve(d.curve);
    return c ? d.factor * curve_alpha(*c, T) : 0.0;
  }
  // The vertical share of a direction: its z component squared (1 for a vertical direction).
  const double vz = d.dir[2] * d.dir[2];
  if (in.kind == 2) {
    static const std::array<double, 4> I = {6.0, 7.0, 8.0, 9.0};
    static const std::array<double, 4> A = {0.05, 0.1, 0.2, 0.4};
    static const std::array<double, 4> S = {1.0, 2.0, 3.0, 4.0};
    static const std::array<double, 4> TG = {0.20, 0.30, 0.40, 0.65};
    const double a_h = in.alpha_max > 0.001 ? in.alpha_max : table(I, A, in.intensity);
    const double Tg = in.Tg > 0.001 ? in.Tg : table(S, TG, in.site);
    // dir is taken as a unit vector: at 45 degrees vz = 0.5 and v = 0.5 + 0.333 = 0.833.
    const double v = 1.0 - vz + vz * (2.0 / 3.0);
    return d.factor * v * hydraulic_alpha(T, a_h, in.beta, Tg);
  }
  // A kind other than 2 lands here; input values above 0.001 replace the table values.
  const double amax = in.alpha_max > 0.001 ? in.alpha_max : building_alpha_max(in.intensity, in.frequency);
  const double Tg = in.Tg > 0.001 ? in.Tg : building_Tg(in.site, in.group, in.frequency);
  const double v = 1.0 - vz + vz * 0.65;
  return d.factor * v * building_alpha(T, zeta, amax, Tg);
}

}  // namespace kspec
