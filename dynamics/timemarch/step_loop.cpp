// step_loop: integration constants, effective stiffness diagonal, effective load and update of the
// three-parameter implicit scheme.
//
// With τ = θ·Δt the scheme solves for the displacement x at t − Δt + τ:
//   (1 + A1·E1)·K·x + (A0 + A1·E2)·M·x + A1·diag(c)·x = θ·P(t) + (1 − θ)·P(t − Δt) + M·(A0·d + A2·v + A3·a)
//                                                     + C·(A1·d + A4·v + A5·a)
// Divided by 1 + A1·E1 the matrix is K̂ = K + diag(cM·m + cC·c), factorized once. The K part of the
// damping load is never formed: with q = g·(A1·d + A4·v + A5·a) the solution z of K̂·z = R gives
// x = z + E1·q, and R carries (eM·m + eC·c)·q for the diagonal part.
#include <cmath>

#include "timemarch/timemarch.h"

namespace kavel::step {

StepConstants step_constants(const StepParams& p) {
  StepConstants c{};
  const double dt = p.dt, al = p.alfa, de = p.delta;
  c.tau = p.theta * dt;
  c.A0 = 1.0 / (al * c.tau * c.tau);
  c.A1 = de / (al * c.tau);
  c.A2 = 1.0 / (al * c.tau);
  c.A3 = 0.5 / al - 1.0;
  c.A4 = de / al - 1.0;
  c.A5 = (de / al - 2.0) * c.tau * 0.5;
  c.A6 = (1.0 - de) * dt;
  c.A7 = de * dt;
  c.A8 = (0.5 - al) * dt * dt;
  c.A9 = al * dt * dt;
  c.g = 1.0 / (c.A1 * p.E1 + 1.0);
  c.cM = (c.A0 + c.A1 * p.E2) * c.g;
  c.cC = c.g * c.A1;
  c.cV = c.g * c.A4;
  c.cA = c.g * c.A5;
  c.eM = p.E2 - p.E1 * c.cM;
  c.eC = 1.0 - p.E1 * c.cC;
  return c;
}

void step_stiffness_diagonal(const StepConstants& c, const double* XM, const double* CC, double* VC, int32_t n) {
  for (int32_t i = 0; i < n; ++i) VC[i] = c.cM * XM[i] + c.cC * CC[i];
}

void step_effective_load(const StepConstants& c, const StepParams& p, StepState& s, const TimeFunctions& tf, double t) {
  step_load_vector(s.WK, tf, t);
  const double th = p.theta, th1 = 1.0 - p.theta;
  double* __restrict WK = s.WK;
  double* __restrict WKP = s.WKP;
  double* __restrict VC = s.VC;
  const double* __restrict m = s.XM;
  const double* __restrict d = s.d;
  const double* __restrict v = s.v;
  const double* __restrict a = s.a;
  const double* __restrict cc = s.CC;
  for (int32_t i = 0; i < s.n; ++i) {
    const double pn = WK[i], po = WKP[i];
    WKP[i] = pn;
    const double q = c.cA * a[i] + c.cC * d[i] + c.cV * v[i];
    VC[i] = q;
    WK[i] = c.g * (m[i] * (c.A3 * a[i] + c.A0 * d[i] + c.A2 * v[i]) + th1 * po + th * pn) +
            (c.eM * m[i] + c.eC * cc[i]) * q;
  }
}

void step_update(const StepConstants& c, const StepParams& p, StepState& s) {
  const double rth = 1.0 / p.theta, E1 = p.E1, dt = p.dt;
  const double* __restrict z = s.WK;
  const double* __restrict q = s.VC;
  double* __restrict d = s.d;
  double* __restrict v = s.v;
  double* __restrict a = s.a;
  for (int32_t i = 0; i < s.n; ++i) {
    const double x = E1 * q[i] + z[i];
    const double at = c.A0 * (x - d[i]) - c.A2 * v[i] - c.A3 * a[i];
    const double an = a[i] + (at - a[i]) * rth;
    d[i] = c.A9 * an + c.A8 * a[i] + dt * v[i] + d[i];
    v[i] = c.A7 * an + c.A6 * a[i] + v[i];
    a[i] = an;
  }
}

void step_march(const StepParams& p, const StepConstants& c, StepState& s, const TimeFunctions& tf, const int32_t* OUT,
                const std::function<void(double*)>& solve, const std::function<void(int32_t, double)>& output) {
  double t = 0.0;
  step_load_vector(s.WKP, tf, 0.0);
  int32_t i = 1;
  for (int32_t j = 1; j <= p.nsteps; ++j) {
    t += p.dt;
    step_effective_load(c, p, s, tf, t);
    solve(s.WK);
    step_update(c, p, s);
    if (i <= p.nout && j == OUT[i - 1]) {
      output(i, t);
      ++i;
    }
    // The time restarts from an exact multiple of the step, so that no rounding accumulates.
    t = p.dt * j;
  }
}

}  // namespace kavel::step
