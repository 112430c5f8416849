// CurveSpline: natural cubic spline through time-value points, as slopes at the points and
// cubic Hermite pieces between them.
#pragma once

// Slopes m[0..n-1] of the natural spline through (t[k], v[k]), n >= 2, times increasing.
// End conditions: 2·m0 + m1 = 3·Δ0 and m(n-2) + 2·m(n-1) = 3·Δ(n-2), Δk the chord slopes.
void SplineSlopes(int n, const double* t, const double* v, double* m);
// Value at x of the Hermite piece on [t0, t1] with end values v0, v1 and slopes m0, m1.
double HermiteValue(double x, double t0, double t1, double v0, double v1, double m0, double m1);
