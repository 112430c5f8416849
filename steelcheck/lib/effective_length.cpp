// effective_length: buckling equations of frame columns and stepped columns, their search intervals,
// the bisection, and the reduction of chords whose axial force changes between panels.
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

double length_factor_equation(double mu, double K1, double K2, double e1, double e2, int type) {
  const double u = 3.1415927 / mu;
  const double su = std::sin(u), cu = std::cos(u);
  switch (type) {
    case 21:  // columns of a braced frame
      return 8 * K1 * K2 + (u * u + 2 * (K1 + K2) - 4 * K1 * K2) * u * su - 2 * ((K1 + K2) * u * u + 4 * K1 * K2) * cu;
    case 22:  // columns of a sway frame
      return 6 * (K1 + K2) * u * cu + (36 * K1 * K2 - u * u) * su;
    case 23: return cu * std::cos(e1 * u) - K1 * e1 * su * std::sin(e1 * u);
    case 24: return std::sin(e1 * u) * cu + K1 * e1 * su * std::cos(e1 * u);
    case 25:
      return e2 * K2 * std::cos(e1 * u) * std::cos(e2 * u) * cu -
             K1 * K2 * e1 * e2 * std::sin(e1 * u) * su * std::cos(e2 * u) -
             K1 * e1 * std::sin(e2 * u) * std::sin(e1 * u) * cu -
             e2 * e2 * K2 * K2 * std::sin(e2 * u) * su * std::cos(e1 * u);
    case 26:
      return e2 * K2 * cu * std::cos(e2 * u) * std::sin(e1 * u) +
             K1 * e1 * K2 * e2 * std::cos(e1 * u) * std::cos(e2 * u) * su +
             K1 * e1 * std::cos(e1 * u) * cu * std::sin(e2 * u) -
             e2 * e2 * K2 * K2 * std::sin(e2 * u) * std::sin(e1 * u) * su;
    default: return 0.0;
  }
}

void length_factor_bracket(double K1, double K2, double e1, double e2, int type, double& lo, double& hi) {
  switch (type) {
    case 21:
      lo = 0.49;
      hi = 1.01;
      break;
    case 22:
      if (K1 >= 0.05 || K2 >= 0.05) {
        lo = 0.99;
        hi = 6.1;
      } else {
        lo = 6.0;
        hi = 50.0;
      }
      break;
    case 23:
      if (K1 <= 2.0) {
        if (e1 <= 1.7) {
          lo = 1.8;
          hi = 8.5;
        } else if (e1 <= 3.0) {
          lo = 2.0;
          hi = 14.8;
        } else {
          lo = 3.0;
          hi = 30.0;
        }
      } else {
        if (e1 <= 1.7) {
          lo = 1.9;
          hi = 30.0;
        } else if (e1 <= 3.0) {
          lo = 8.0;
          hi = 30.0;
        } else {
          lo = 14.0;
          hi = 30.0;
        }
      }
      break;
    case 24:
      lo = e1 < 3.0 ? 1.0 : 2.0;
      hi = 10.01;
      break;
    case 25:
      if (K2 <= 1.2) {
        lo = e2 <= 0.8 ? 1.8 : 2.4;
      } else {
        lo = e2 <= 0.8 ? 2.0 : 3.5;
      }
      hi = 20.0;
      break;
    default:
      lo = 1.5;
      hi = 10.1;
      break;
  }
}

// Bisection that keeps f(lo) < 0 < f(hi). The interval must really hold a root: when the halving
// has run to one end of the interval without meeting a sign change there is no root, and no factor.
bool solve_length_factor(double lo, double hi, double K1, double K2, double e1, double e2, int type, double& mu) {
  while (std::fabs(hi - lo) >= 0.0001) {
    const double mid = (lo + hi) / 2;
    const double f = length_factor_equation(mid, K1, K2, e1, e2, type);
    if (f == 0.0) {
      mu = mid;
      return true;
    }
    if (f > 0)
      hi = mid;
    else
      lo = mid;
  }
  mu = (lo + hi) / 2;
  const double flo = length_factor_equation(lo, K1, K2, e1, e2, type);
  const double fhi = length_factor_equation(hi, K1, K2, e1, e2, type);
  return flo <= 0.0 && fhi >= 0.0 && std::isfinite(mu);
}

double chord_factor(double N1, double N2) {
  double r;
  if (N1 >= 0 || N2 >= 0) {
    if (N1 <= 0)
      r = N2 <= 0 ? 1.0 : N1 / N2;
    else if (N2 <= 0)
      r = N2 / N1;
    else {
      r = N2 / N1;
      if (r > 1) r = 1 / r;
    }
  } else {
    r = N2 / N1;
    if (r > 1) r = 1 / r;
  }
  const double beta = 0.75 + 0.25 * r;
  return beta < 0.5 ? 0.5 : beta;
}

}  // namespace garv
