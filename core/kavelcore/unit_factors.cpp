// kavelcore/unit_factors: unit-system factors.
#include "kavelcore/model.h"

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

}  // namespace kcore
