// recovery/solid/principal_stress: principal stresses and directions of a 3-D stress state
#include "solid/principal_stress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/services.h"
#include "framework/text_format.h"

namespace kavel::recovery {

namespace {
// The solution for a fixed order: local copies and fixed trip counts let the sweeps run in registers;
// the operations and their order are those of the general description, so every order gives the
// same bits.
template <int n>
bool jacobi_fixed(double* a_out, double* d_out, double* v_out) {
  // The solution reads and rotates only the upper triangle of a. On return the entries above the
  // diagonal are spent, while the diagonal and lower triangle keep the caller's values and the
  // eigenvalues are in d_out.
  double a[n * n], d[n], v[n * n], b[n], z[n];
  for (int i = 0; i < n * n; ++i) a[i] = a_out[i];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) v[i * n + j] = i == j ? 1.0 : 0.0;
    // b holds the diagonal as it stood at the start of a sweep and z gathers that sweep's changes,
    // while d is the running value the rotations use.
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
    // Exact zero is reachable because small entries are set to 0.0 outright below. For n = 1 there
    // is nothing off the diagonal, so the first sweep ends here.
    if (sm == 0.0) {
      converged = true;
      break;
    }
    // The first three sweeps rotate only the larger entries: with n = 3 and sm = 9 the limit is
    // 0.2 * 9 / 9 = 0.2. From the fourth on, every nonzero entry qualifies.
    const double tresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double g = 100.0 * std::abs(A(p, q));
        // After four sweeps, an entry so small that even 100 times its size leaves both diagonal
        // values unchanged in floating point is dropped without a rotation.
        if (sweep > 4 && std::abs(d[p]) + g == std::abs(d[p]) && std::abs(d[q]) + g == std::abs(d[q])) {
          A(p, q) = 0.0;
        } else if (std::abs(A(p, q)) > tresh) {
          double h = d[q] - d[p], t;
          // With h this dominant, theta squared could overflow, so t takes its limit 1 / (2
          // theta).
          if (std::abs(h) + g == std::abs(h)) {
            t = A(p, q) / h;
          } else {
            const double theta = 0.5 * h / A(p, q);
            // The smaller root of t² + 2 theta t - 1 = 0, which keeps the rotation within 45
            // degrees. For diagonal 2, 2 and entry 1, theta = 0 and t = 1, giving 1 and 3.
            t = 1.0 / (std::abs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
          h = t * A(p, q);
          z[p] -= h, z[q] += h, d[p] -= h, d[q] += h;
          A(p, q) = 0.0;
          // Three ranges of j, split at p and q, so that each index pair stays in the upper
          // triangle.
          for (int j = 0; j < p; ++j) rotate(A(j, p), A(j, q), s, tau);
          for (int j = p + 1; j < q; ++j) rotate(A(p, j), A(j, q), s, tau);
          for (int j = q + 1; j < n; ++j) rotate(A(p, j), A(q, j), s, tau);
          for (int j = 0; j < n; ++j) rotate(v[j * n + p], v[j * n + q], s, tau);
        }
      }
    for (int p = 0; p < n; ++p) {
      // Rebuilding d from the sweep's summed changes limits the round-off that its many small
      // updates collect.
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

// Eigenvalues come back unsorted, with the eigenvector of d[i] in column i of v. Any n other than
// 1 or 2 takes the 3 by 3 solution, so the arrays must have room for it.
bool jacobi_eigen(double* a, double* d, double* v, int n) {
  switch (n) {
    case 1: return jacobi_fixed<1>(a, d, v);
    case 2: return jacobi_fixed<2>(a, d, v);
    default: return jacobi_fixed<3>(a, d, v);
  }
}

void principal_direction_angles(const double* v, bool zero_state, double* alpha, double* beta) {
  if (zero_state) {
    // With no stress the directions are arbitrary; these fixed angles put the first along Z and
    // the second along X.
    alpha[0] = 0, alpha[1] = 90, alpha[2] = 90;
    beta[0] = 90, beta[1] = 0, beta[2] = 90;
    return;
  }
  // degrees from radians by 180 / 3.14159265, as the listings have always used
  constexpr double deg = 57.29577957855229;
  for (int i = 0; i < 3; ++i) {
    // Round-off can push a cosine just past 1, where acos would give NaN.
    alpha[i] = std::acos(std::clamp(v[2 * 3 + i], -1.0, 1.0)) * deg;
    beta[i] = std::acos(std::clamp(v[0 * 3 + i], -1.0, 1.0)) * deg;
  }
}

Principal principal_stress_point(const double* s, bool angles) {
  // Shears arrive in the order 12, 23, 13, unlike the 12, 13, 23 order of the callers of
  // jacobi_principal_3d.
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
          // Vector columns move with their values, or the angles would belong to another stress.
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

// Overwrites a, which must be filled on both sides of the diagonal, and returns sigma in
// descending order with matching columns in v.
void jacobi_principal_3d(double* a, double* v, double* sigma) {
  auto A = [a](int i, int j) -> double& { return a[3 * i + j]; };
  for (int i = 0; i < 9; ++i) v[i] = (i % 4 == 0) ? 1.0 : 0.0;
  double t = 0.1;
  int rotations = 0;
  bool stop = false;
  // The rotation budget (45) ends every call; the pass cap only guards against values that compare
  // false both ways.
  for (int pass = 0; pass < 100 && !stop; ++pass) {
    double largest;
    do {
      largest = 0.0;
      for (int p = 0; p < 2; ++p)
        for (int q = p + 1; q < 3; ++q) {
          const double w = A(p, q) * A(p, q), u = std::abs(A(p, p) * A(q, q));
          // Skipping zero entries also protects the division by A(p, q) below.
          if (w == 0.0) continue;
          if (u != 0.0) largest = std::max(largest, w / u);
          // For diagonal 100, 50 and entry 10, w / u = 100 / 5000 = 0.02. That is under the first
          // limit 0.1, but if it is the largest ratio the next limit is 0.002 and the pair is
          // rotated.
          if (!(w >= t * u)) continue;
          ++rotations;
          const double d = (A(p, p) - A(q, q)) / 2 / A(p, q);
          double r = std::sqrt(d * d + 1);
          if (d < 0) r = -r;
          // k is the tangent of the rotation angle. Diagonal 5, 2 with entry 2 gives d = 0.75, r =
          // 1.25, k = 0.5, and the new diagonal is 6 and 1.
          const double k = r - d, c = 1 / std::sqrt(k * k + 1), s = k * c;
          // The old values are kept because A(q, q) still needs them after A(p, p) has changed.
          const double app = A(p, p), aqq = A(q, q), apq = A(p, q);
          A(p, p) = app * c * c + 2 * apq * c * s + aqq * s * s;
          A(q, q) = app * s * s - 2 * apq * c * s + aqq * c * c;
          A(p, q) = A(q, p) = 0.0;
          for (int j = 0; j < 3; ++j) {
            if (j == p || j == q) continue;
            const double x = A(j, p), y = A(j, q);
            A(j, p) = A(p, j) = c * x + s * y;
            A(j, q) = A(q, j) = c * y - s * x;
          }
          for (int j = 0; j < 3; ++j) {
            const double x = v[3 * j + p], y = v[3 * j + q];
            v[3 * j + p] = c * x + s * y;
            v[3 * j + q] = c * y - s * x;
          }
        }
      t = 0.1 * largest;
      // Spending the budget is not reported: the values reached so far are sorted and returned.
      if (rotations > 45) {
        stop = true;
        break;
      }
    } while (largest >= 1e-6);
    if (stop) break;
    // The ratios above skip pairs with a zero diagonal product, so the whole matrix is tested
    // again before the result is accepted.
    const double off = A(0, 1) * A(0, 1) + A(0, 2) * A(0, 2) + A(1, 2) * A(1, 2);
    const double dia = A(0, 0) * A(0, 0) + A(1, 1) * A(1, 1) + A(2, 2) * A(2, 2);
    if (!(off > 1e-12 * dia && off != 0.0 && dia != 0.0)) break;
  }
  for (int i = 0; i < 3; ++i) sigma[i] = A(i, i);
  for (int i = 0; i < 2; ++i) {
    int best = i;
    for (int j = i + 1; j < 3; ++j)
      if (sigma[j] > sigma[best]) best = j;
    if (best != i) {
      std::swap(sigma[i], sigma[best]);
      for (int k = 0; k < 3; ++k) std::swap(v[3 * k + i], v[3 * k + best]);
    }
  }
}

std::vector<std::string> principal_heading(int gap) {
  // BETA titles carry a trailing blank to match the seven characters of the others, keeping the
  // columns aligned for any gap.
  return {blanks(48) + "SIGMA-1" + blanks(gap) + "SIGMA-2" + blanks(gap) + "SIGMA-3",
          blanks(48) + "ALPHA-1" + blanks(gap) + "ALPHA-2" + blanks(gap) + "ALPHA-3",
          blanks(48) + "BETA-1 " + blanks(gap) + "BETA-2 " + blanks(gap) + "BETA-3 ",
          " " + std::string(79, '-'),
          " SIGMA-1, ALPHA-1 & BETA-1 are MAXIMUM principle stress and angles",
          " between the principle stress & Z and X, respectively",
          " SIGMA-2, ALPHA-2 & BETA-2 are MEDIUM  principle stress and angles",
          " between the principle stress & Z and X, respectively",
          " SIGMA-3, ALPHA-3 & BETA-3 are MINIMUM principle stress and angles",
          " between the principle stress & Z and X, respectively"};
}

}  // namespace kavel::recovery
