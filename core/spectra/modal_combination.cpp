// spectra/modal_combination: participation, response factors and correlation coefficients.
#include "spectra/modal_combination.h"

#include <cmath>

#include "spectra/design_spectrum.h"

namespace kspec {

constexpr double kTwoPi = 6.283185307179586;

void modal_mass(const double* phi, const double* M, const int32_t* ID, int32_t nodes, int32_t neq, ModeInfo& m) {
  m.Mg = 0.0;
  m.L = {0, 0, 0};
  for (int32_t e = 0; e < neq; ++e) m.Mg += M[e] * phi[e] * phi[e];
  // One list serves all three columns, so an equation met under X is not counted again under Y or
  // Z.
  std::vector<char> Seen(size_t(neq), 0);
  for (int d = 0; d < 3; ++d)
    for (int32_t k = 0; k < nodes; ++k) {
      const int32_t e = ID[k + int64_t(d) * nodes];
      // Equation numbers start at 1, hence the e - 1 below; numbers outside 1..neq have no entry
      // in M or phi.
      if (e < 1 || e > neq || Seen[size_t(e - 1)]) continue;
      Seen[size_t(e - 1)] = 1;
      m.L[size_t(d)] += M[e - 1] * phi[e - 1];
    }
}

double mode_damping(const kcore::SpectrumInput& in, size_t k, double omega) {
  if (k < in.damping.size() && in.damping[k] > 0.0) return in.damping[k];
  // Cm = 0.5, Ck = 0.002 and omega = 10 give 0.025 + 0.01 = 0.035. A zero omega would divide by
  // zero, so it takes the 5 % below.
  if ((in.Ck > 0.0 || in.Cm > 0.0) && omega > 0.0) return in.Cm / (2.0 * omega) + in.Ck * omega / 2.0;
  return 0.05;
}

double cqc_rho(double wi, double wj, double zi, double zj) {
  if (!(wi > 0.0) || !(wj > 0.0)) return 0.0;
  // Frequencies 10 and 12 at 5 % damping give r = 1.2 and 0.0578 / 0.2517, about 0.23.
  const double r = wj / wi;
  const double num = 8.0 * std::sqrt(zi * zj) * (zi + r * zj) * std::pow(r, 1.5);
  const double den =
      (1.0 - r * r) * (1.0 - r * r) + 4.0 * zi * zj * r * (1.0 + r * r) + 4.0 * (zi * zi + zj * zj) * r * r;
  return den > 0.0 ? num / den : 1.0;  // den = 0 only for equal frequencies without damping
}

kresult::CqcFile spectrum_factors(const kcore::SpectrumInput& in, const std::vector<ModeInfo>& modes, double g) {
  kresult::CqcFile f;
  const size_t nm = modes.size(), ne = in.directions.size();
  f.head = g;
  f.VecRecords.resize(nm);
  f.Q.assign(nm * ne, 0.0);
  f.Rho.assign(nm * nm, 0.0);
  for (size_t i = 0; i < nm; ++i) {
    const ModeInfo& m = modes[i];
    f.VecRecords[i] = m.record;
    // The negated tests also catch NaN; a skipped mode keeps the zeros assigned to Q above.
    if (!(m.lambda > 0.0) || !(m.Mg > 0.0)) continue;
    const double w = std::sqrt(m.lambda);
    const double T = kTwoPi / w * in.period_factor;
    for (size_t e = 0; e < ne; ++e) {
      const kcore::SpectrumDirection& d = in.directions[e];
      const double L = d.dir[0] * m.L[0] + d.dir[1] * m.L[1] + d.dir[2] * m.L[2];
      const double Sa = spectrum_alpha(in, d, T, m.zeta) * g;
      // The period factor shifts only the spectrum lookup; the division uses the unscaled
      // eigenvalue. Modes run fastest: with 3 modes, direction e = 1 starts at index 3.
      f.Q[e * nm + i] = L / m.Mg * Sa / m.lambda;
    }
  }
  for (size_t j = 0; j < nm; ++j)
    for (size_t i = 0; i < nm; ++i) {
      double r = i == j ? 1.0 : 0.0;
      if (in.rule == 1 && i != j && modes[i].lambda > 0.0 && modes[j].lambda > 0.0)
        r = cqc_rho(std::sqrt(modes[i].lambda), std::sqrt(modes[j].lambda), modes[i].zeta, modes[j].zeta);
      f.Rho[j * nm + i] = r;
    }
  return f;
}

}  // namespace kspec
