// recovery/solid/principal_stress: principal stresses and directions of a 3-D stress state
#include "principal_stress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "../framework/services.h"
#include "../framework/text_format.h"

namespace kavel::recovery {

namespace {
// The solution for a fixed order: local copies and fixed trip counts let the sweeps run in registers;
// the operations and their order are those of the general description, so every order gives the
// same bits.
template <int n>
bool jacobi_fixed(double* a_out, double* d_out, double* v_out) {
  double a[n * n], d[n], v[n * n], b[n], z[n];
  for (int i = 0; i < n * n; ++i) a[i] = a_out[i];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) v[i * n + j] = i == j ? 1.0 : 0.0;
    b[i] = d[i] = a[i * n + i];
    z[i] = 0.0;
  }
  auto A = [&](int i, int j) -> double& { return a[i * n + j]; };
  auto rotate = [](double& x, double& y, double s, double tau) {
    const double g = x, h = y;
    x = g - s * (h + g * tau);
    y = h + s * (g - h * tau);
  };
  bool converged = false;
  for (int sweep = 1; sweep <= 50 && !converged; ++sweep) {
    double sm = 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) sm += std::abs(A(p, q));
    if (sm == 0.0) {
      converged = true;
      break;
    }
    const double tresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double g = 100.0 * std::abs(A(p, q));
        if (sweep > 4 && std::abs(d[p]) + g == std::abs(d[p]) && std::abs(d[q]) + g == std::abs(d[q])) {
          A(p, q) = 0.0;
        } else if (std::abs(A(p, q)) > tresh) {
          double h = d[q] - d[p], t;
          if (std::abs(h) + g == std::abs(h)) {
            t = A(p, q) / h;
          } else {
            const double theta = 0.5 * h / A(p, q);
            t = 1.0 / (std::abs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
          h = t * A(p, q);
          z[p] -= h, z[q] += h, d[p] -= h, d[q] += h;
          A(p, q) = 0.0;
          for (int j = 0; j < p; ++j) rotate(A(j, p), A(j, q), s, tau);
          for (int j = p + 1; j < q; ++j) rotate(A(p, j), A(j, q), s, tau);
          for (int j = q + 1; j < n; ++j) rotate(A(p, j), A(q, j), s, tau);
          for (int j = 0; j < n; ++j) rotate(v[j * n + p], v[j * n + q], s, tau);
        }
      }
    for (int p = 0; p < n; ++p) {
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  for (int i = 0; i < n * n; ++i) a_out[i] = a[i], v_out[i] = v[i];
  for (int i = 0; i < n; ++i) d_out[i] = d[i];
  return converged;
}
}  // namespace

bool jacobi_eigen(double* a, double* d, double* v, int n) {
  switch (n) {
    case 1: return jacobi_fixed<1>(a, d, v);
    case 2: return jacobi_fixed<2>(a, d, v);
    default: return jacobi_fixed<3>(a, d, v);
  }
}

void principal_direction_angles(const double* v, bool zero_state, double* alpha, double* beta) {
  if (zero_state) {
    alpha[0] = 0, alpha[1] = 90, alpha[2] = 90;
    beta[0] = 90, beta[1] = 0, beta[2] = 90;
    return;
  }
  // degrees from radians by 180 / 3.14159265, as the listings have always used
  constexpr double deg = 57.29577957855229;
  for (int i = 0; i < 3; ++i) {
    alpha[i] = std::acos(std::clamp(v[2 * 3 + i], -1.0, 1.0)) * deg;
    beta[i] = std::acos(std::clamp(v[0 * 3 + i], -1.0, 1.0)) * deg;
  }
}

Principal principal_stress_point(const double* s, bool angles) {
  double a[9] = {s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2]};
  double v[9];
  Principal p;
  p.converged = jacobi_eigen(a, p.sigma, v, 3);
  bool zero = true;
  for (double x : p.sigma)
    if (std::abs(x) >= 1e-10) zero = false;
  if (!zero)
    for (int i = 0; i < 2; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (p.sigma[j] > p.sigma[i]) {
          std::swap(p.sigma[i], p.sigma[j]);
          for (int k = 0; k < 3; ++k) std::swap(v[k * 3 + i], v[k * 3 + j]);
        }
  if (angles)
    principal_direction_angles(v, zero, p.alpha, p.beta);
  else
    for (int i = 0; i < 3; ++i) p.alpha[i] = p.beta[i] = 0.0;
  return p;
}

void print_principal(const Principal& p) {
  std::string l1 = blanks(43), l2 = blanks(43), l3 = blanks(43);
  for (int i = 0; i < 3; ++i) {
    l1 += fmt_e(p.sigma[i], 12, 3);
    l2 += fmt_f(p.alpha[i], 12, 3);
    l3 += fmt_f(p.beta[i], 12, 3);
  }
  for (const std::string* l : {&l1, &l2, &l3}) put_line2(ECHO, PRINT, *l);
}

}  // namespace kavel::recovery
