// stability/buckling: buckling factors and modes of the load combinations by subspace iteration.
//
// With mu = 1 / lambda the problem K phi = lambda (-G) phi becomes K^-1 (-G) phi = mu phi, K positive
// definite, G indefinite. Its eigenvalues of largest magnitude are the buckling factors of smallest
// magnitude of either sign. A block of q vectors is iterated: Y = K^-1 (-G) X, then the Rayleigh-Ritz
// problem on the span of Y,
//     Gr z = mu Kr z,   Kr = Y^T K Y = Y^T (-G X)   (K Y = -G X needs no product with K),
//                       Gr = Y^T (-G) Y,
// solved through the eigenvectors of Kr (Kr = Q D Q^T, directions with D ~ 0 dropped), and X = Y Z
// with Z K-orthonormal. The Ritz values lie between the extreme eigenvalues, so the largest positive
// and the most negative Ritz values converge to the smallest positive factor and the negative factor
// of smallest magnitude when those are among the q of largest |mu|. The iteration stops when the
// residuals of both Ritz pairs are below the tolerance (relative); the factors are then accurate to
// about its square.
#include <analysislib/messages.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/frame_group.h"
#include "stability/stability.h"

namespace kcore {
namespace {

// Pseudo-random values in [-1, 1) from a 64-bit linear congruential sequence (the same every run).
void fill_random(double* x, int n, uint64_t& seed) {
  for (int i = 0; i < n; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    x[i] = static_cast<double>(seed >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }
}

// Eigen-decomposition of a small symmetric matrix by cyclic Jacobi rotations: A (n x n, column-major)
// is destroyed; values d, vectors V (column-major, column k for d[k]).
void jacobi(int n, std::vector<double>& A, std::vector<double>& d, std::vector<double>& V) {
  V.assign(size_t(n) * n, 0.0);
  for (int i = 0; i < n; ++i) V[size_t(i) * n + i] = 1.0;
  auto a = [&](int i, int j) -> double& { return A[size_t(j) * n + i]; };
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) (i == j ? diag : off) += a(i, j) * a(i, j);
    if (off <= 1e-30 * diag || off == 0.0) break;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a(p, q);
        if (apq == 0.0) continue;
        const double theta = (a(q, q) - a(p, p)) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {  // columns p and q
          const double akp = a(k, p), akq = a(k, q);
          a(k, p) = c * akp - s * akq;
          a(k, q) = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {  // rows p and q
          const double apk = a(p, k), aqk = a(q, k);
          a(p, k) = c * apk - s * aqk;
          a(q, k) = s * apk + c * aqk;
        }
        for (int k = 0; k < n; ++k) {
          double& vp = V[size_t(p) * n + k];
          double& vq = V[size_t(q) * n + k];
          const double x = vp, y = vq;
          vp = c * x - s * y;
          vq = s * x + c * y;
        }
      }
  }
  d.resize(size_t(n));
  for (int i = 0; i < n; ++i) d[size_t(i)] = a(i, i);
}

// Deterministic start vectors: the first follows the diagonal of the geometric stiffness (where the
// axial forces soften the structure), the others are pseudo-random in [-1, 1].
void start_vectors(int neq, int q, const ElementMatrices& G, std::vector<double>& X, uint64_t& seed) {
  X.assign(size_t(neq) * q, 0.0);
  for (size_t k = 0; k < G.eq.size(); ++k) {
    const size_t n = G.eq[k].size();
    for (size_t i = 0; i < n; ++i) X[size_t(G.eq[k][i] - 1)] += std::fabs(G.K[k][i * n + i]);
  }
  for (int j = 1; j < q; ++j) fill_random(X.data() + size_t(j) * neq, neq, seed);
}

}  // namespace

BucklingPair buckling_pair(int neq, const ElementMatrices& G, const std::function<void(double*, int)>& solve,
                           double tolerance) {
  BucklingPair r;
  if (neq < 1) {
    r.converged = true;
    return r;
  }
  // Without axial forces the structure has no buckling: factors 0, modes of zeros (the file keeps one
  // vector of every equation for each factor).
  auto unloaded = [&] {
    r = BucklingPair{};
    r.converged = r.unloaded = true;
    r.mode_positive.assign(size_t(neq), 0.0);
    r.mode_negative.assign(size_t(neq), 0.0);
    return r;
  };
  if (G.eq.empty()) return unloaded();
  const int q = std::min(neq, 12);
  const size_t n = size_t(neq);
  uint64_t seed = 0x2545F4914F6CDD1DULL;
  std::vector<double> X, W(n * q), Y(n * q), V(n * q), Kr, Gr, D, Q, S, Z;
  start_vectors(neq, q, G, X, seed);
  int last_ip = -1, last_in = -1;  // columns of X holding the two Ritz pairs of the last iteration
  std::vector<double> last_mu;
  const int max_iterations = 200;
  for (int it = 1; it <= max_iterations; ++it) {
    // W = -G X, Y = K^-1 W, V = -G Y.
    std::fill(W.begin(), W.end(), 0.0);
    for (int j = 0; j < q; ++j) G.multiply(&X[size_t(j) * n], &W[size_t(j) * n], -1.0);
    Y = W;
    solve(Y.data(), q);
    // Residuals of the last iteration's two Ritz pairs (x, mu): |K^-1 (-G) x - mu x| / |mu x|. The
    // factors are then accurate to about the square of the residual.
    bool done = it > 1;
    for (int i : {last_ip, last_in}) {
      if (i < 0) continue;
      double rr = 0.0, xx = 0.0;
      const double m = last_mu[size_t(i)];
      for (size_t e = 0; e < n; ++e) {
        const double x = X[size_t(i) * n + e], d = Y[size_t(i) * n + e] - m * x;
        rr += d * d;
        xx += m * m * x * x;
      }
      done = done && rr <= tolerance * tolerance * xx;
    }
    std::fill(V.begin(), V.end(), 0.0);
    for (int j = 0; j < q; ++j) G.multiply(&Y[size_t(j) * n], &V[size_t(j) * n], -1.0);
    Kr.assign(size_t(q) * q, 0.0);
    Gr.assign(size_t(q) * q, 0.0);
    for (int j = 0; j < q; ++j)
      for (int i = 0; i <= j; ++i) {
        double k = 0.0, g = 0.0;
        const double* yi = &Y[size_t(i) * n];
        for (size_t e = 0; e < n; ++e) {
          k += 0.5 * (yi[e] * W[size_t(j) * n + e] + Y[size_t(j) * n + e] * W[size_t(i) * n + e]);
          g += yi[e] * V[size_t(j) * n + e];
        }
        Kr[size_t(j) * q + i] = Kr[size_t(i) * q + j] = k;
        Gr[size_t(j) * q + i] = Gr[size_t(i) * q + j] = g;
      }
    // Kr = Q D Q^T; P = Q_kept D^-1/2 (q x r).
    jacobi(q, Kr, D, Q);
    const double dmax = *std::max_element(D.begin(), D.end());
    std::vector<int> keep;
    for (int k = 0; k < q; ++k)
      if (D[size_t(k)] > 1e-13 * dmax && D[size_t(k)] > 0.0) keep.push_back(k);
    const int rk = static_cast<int>(keep.size());
    if (rk == 0) return unloaded();  // no direction of the structure is touched by the axial forces
    std::vector<double> P(size_t(q) * rk);
    for (int c = 0; c < rk; ++c)
      for (int i = 0; i < q; ++i)
        P[size_t(c) * q + i] = Q[size_t(keep[size_t(c)]) * q + i] / std::sqrt(D[size_t(keep[size_t(c)])]);
    // Gp = P^T Gr P (r x r), then its eigenvectors S; Z = P S.
    std::vector<double> GP(size_t(q) * rk, 0.0), Gp(size_t(rk) * rk, 0.0), mu;
    for (int c = 0; c < rk; ++c)
      for (int i = 0; i < q; ++i) {
        double s = 0.0;
        for (int k = 0; k < q; ++k) s += Gr[size_t(k) * q + i] * P[size_t(c) * q + k];
        GP[size_t(c) * q + i] = s;
      }
    for (int c = 0; c < rk; ++c)
      for (int b = 0; b < rk; ++b) {
        double s = 0.0;
        for (int k = 0; k < q; ++k) s += P[size_t(b) * q + k] * GP[size_t(c) * q + k];
        Gp[size_t(c) * rk + b] = s;
      }
    jacobi(rk, Gp, mu, S);
    Z.assign(size_t(q) * rk, 0.0);
    for (int c = 0; c < rk; ++c)
      for (int i = 0; i < q; ++i) {
        double s = 0.0;
        for (int k = 0; k < rk; ++k) s += P[size_t(k) * q + i] * S[size_t(c) * rk + k];
        Z[size_t(c) * q + i] = s;
      }
    // X = Y Z, refilled with fresh vectors where directions were dropped.
    X.assign(n * q, 0.0);
    for (int c = 0; c < rk; ++c)
      for (int k = 0; k < q; ++k) {
        const double z = Z[size_t(c) * q + k];
        if (z == 0.0) continue;
        const double* yk = &Y[size_t(k) * n];
        double* xc = &X[size_t(c) * n];
        for (size_t e = 0; e < n; ++e) xc[e] += z * yk[e];
      }
    for (int c = rk; c < q; ++c) fill_random(&X[size_t(c) * n], neq, seed);

    // The two bounds among the Ritz values; values far below the largest are no buckling.
    double mmax = 0.0;
    for (double m : mu) mmax = std::max(mmax, std::fabs(m));
    int ip = -1, in = -1;
    for (int k = 0; k < rk; ++k) {
      const double m = mu[size_t(k)];
      if (std::fabs(m) <= 1e-9 * mmax) continue;
      if (m > 0 && (ip < 0 || m > mu[size_t(ip)])) ip = k;
      if (m < 0 && (in < 0 || m < mu[size_t(in)])) in = k;
    }
    const double pos = ip >= 0 ? 1.0 / mu[size_t(ip)] : 0.0, neg = in >= 0 ? 1.0 / mu[size_t(in)] : 0.0;
    r.positive = pos;
    r.negative = neg;
    r.iterations = it;
    r.mode_positive.assign(ip >= 0 ? X.begin() + ptrdiff_t(size_t(ip) * n) : X.end(),
                           ip >= 0 ? X.begin() + ptrdiff_t(size_t(ip + 1) * n) : X.end());
    r.mode_negative.assign(in >= 0 ? X.begin() + ptrdiff_t(size_t(in) * n) : X.end(),
                           in >= 0 ? X.begin() + ptrdiff_t(size_t(in + 1) * n) : X.end());
    if (done && (ip < 0) == (last_ip < 0) && (in < 0) == (last_in < 0)) {
      r.converged = true;
      break;
    }
    last_ip = ip;
    last_in = in;
    last_mu = mu;
  }
  // Modes scaled to a largest component of +1.
  for (std::vector<double>* m : {&r.mode_positive, &r.mode_negative}) {
    if (m->empty()) {
      m->assign(n, 0.0);
      continue;
    }
    size_t big = 0;
    for (size_t e = 1; e < n; ++e)
      if (std::fabs((*m)[e]) > std::fabs((*m)[big])) big = e;
    const double s = (*m)[big] != 0.0 ? 1.0 / (*m)[big] : 0.0;
    for (double& v : *m) v *= s;
  }
  return r;
}

BucklingResult buckling(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x,
                        const StabilityInput& in, kavel::solver::StaticSolver& K) {
  BucklingResult out;
  const int neq = a.dofs.neq;
  auto solve = [&](double* B, int nv) { K.solve(B, nv); };
  for (size_t c = 0; c < in.load.size(); ++c) {
    // The combination's static part; the construction factor stands for load case 1, whose loads
    // the construction stages apply.
    std::vector<double> f = in.load[c].C;
    if (!f.empty()) f[0] += in.load[c].cact;
    std::vector<double> xc(size_t(neq), 0.0);
    for (size_t k = 0; k < f.size() && k < x.size(); ++k)
      if (f[k] != 0.0)
        for (int e = 0; e < neq; ++e) xc[size_t(e)] += f[k] * x[k][size_t(e)];
    const ElementMatrices G = geometric_stiffness(m, a, xc, f);
    const BucklingPair p = buckling_pair(neq, G, solve, in.tolerance);
    out.factors.push_back(p.positive);
    out.factors.push_back(p.negative);
    out.modes.push_back(p.mode_positive);
    out.modes.push_back(p.mode_negative);
    out.iterations = std::max(out.iterations, p.iterations);
    if (p.unloaded) {
      const std::string n = std::to_string(c + 1);
      alib::lib_error(
          1, "CORE-67",
          "Load combination " + n + " gives no axial force in any member: it has no buckling factor (0 in the table)",
          "荷载组合 " + n + " 在任何构件中都不产生轴力: 没有屈曲因子 (表中为 0)");
    } else if (!p.converged) {
      out.converged = false;
      const std::string n = std::to_string(c + 1);
      alib::lib_error(1, "CORE-62", "Buckling factors of load combination " + n + " did not converge",
                      "荷载组合 " + n + " 的屈曲因子未收敛");
    }
  }
  return out;
}

}  // namespace kcore
