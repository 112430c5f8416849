// kavelcore/units: unit-system factors and the elastic modulus of concrete grades.
#include "model.h"

#include <cmath>

namespace kcore {

// Codes: 0 kN-m-t, 1 kN-cm-100t, 2 N-m-kg, 3 mN-mm-kg, 4 N-mm-t.
double force_per_kN(int unit) {
  static const double f[] = {1.0, 1.0, 1.0e3, 1.0e6, 1.0e3};
  return unit >= 0 && unit <= 4 ? f[unit] : 1.0;
}

double length_per_m(int unit) {
  static const double f[] = {1.0, 100.0, 1.0, 1.0e3, 1.0e3};
  return unit >= 0 && unit <= 4 ? f[unit] : 1.0;
}

double mass_per_t(int unit) {
  static const double f[] = {1.0, 0.01, 1.0e3, 1.0e3, 1.0};
  return unit >= 0 && unit <= 4 ? f[unit] : 1.0;
}

// Moduli of concrete grades C15 to C80 in N/mm^2 (x 1e4), linear between grades, clamped at the ends.
double concrete_modulus(double grade, int unit) {
  static const double g[] = {15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80};
  static const double e[] = {2.20, 2.55, 2.80, 3.00, 3.15, 3.25, 3.35, 3.45, 3.55, 3.60, 3.65, 3.70, 3.75, 3.80};
  double v;
  if (grade <= g[0]) v = e[0];
  else if (grade >= g[13]) v = e[13];
  else {
    int k = 0;
    while (grade > g[k + 1]) ++k;
    v = e[k] + (e[k + 1] - e[k]) * (grade - g[k]) / (g[k + 1] - g[k]);
  }
  const double kn_per_m2 = v * 1.0e4 * 1.0e3;  // N/mm^2 -> kN/m^2
  const double l = length_per_m(unit);
  return kn_per_m2 * force_per_kN(unit) / (l * l);
}

}  // namespace kcore
