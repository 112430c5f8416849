// CurveSpline: tridiagonal slope system (forward elimination, back substitution) and the
// Hermite evaluation.
#include "view/CurveSpline.h"
#include <cstddef>
#include <vector>

// Solves for the spline's slopes in one forward and one backward pass, keeping each row as m[k] =
// P[k]·m[k+1] + Q[k]. HermiteValue then evaluates a single interval from its end values and those
// slopes.
void SplineSlopes(int n, const double* t, const double* v, double* m) {
  if (n < 2) return;
  std::vector<double> P((size_t)n), Q((size_t)n);
  auto delta = [&](int k) { return (v[k + 1] - v[k]) / (t[k + 1] - t[k]); };
  P[0] = -0.5;
  Q[0] = 1.5 * delta(0);
  for (int k = 1; k < n; ++k) {
    double lambda, mu, rhs;
    if (k == n - 1) {
      lambda = 1;
      // With mu = 0 the last P is 0, so the last slope is simply Q.
      mu = 0;
      rhs = 3 * delta(n - 2);
    } else {
      // Times 0, 1, 3 give mu = 1/3, so the shorter interval's chord weighs 2/3.
      mu = (t[k] - t[k - 1]) / (t[k + 1] - t[k - 1]);
      lambda = 1 - mu;
      rhs = 3 * (lambda * delta(k - 1) + mu * delta(k));
    }
    double X = lambda * P[(size_t)k - 1] + 2;
    P[(size_t)k] = -mu / X;
    Q[(size_t)k] = (rhs - lambda * Q[(size_t)k - 1]) / X;
  }
  m[n - 1] = Q[(size_t)n - 1];
  for (int k = n - 2; k >= 0; --k) m[k] = P[(size_t)k] * m[k + 1] + Q[(size_t)k];
}

double HermiteValue(double x, double t0, double t1, double v0, double v1, double m0, double m1) {
  double a = (x - t0) / (t1 - t0);
  double b = (x - t1) / (t0 - t1);
  return a * a * (2 * b + 1) * v1 + b * b * (2 * a + 1) * v0 + a * a * (x - t1) * m1 + b * b * (x - t0) * m0;
}
