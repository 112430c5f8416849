// recovery/framework/combine_results: combined element results of one load combination
#include "framework/combination_state.h"
#include "framework/services.h"

#include <algorithm>
#include <cmath>

namespace kavel::recovery {

namespace {
// sum[k] = sum_j (sum_i rho_ij R[i][k]) R[j][k] for the W components of a pass, R mode by mode with
// stride S; both sums ascending. The width is fixed so that the W running sums stay in registers.
template <int W, int S>
void cqc_sums(const CombinationState& cs, const double* R, double* sum) {
  const int nmode = cs.nmode;
  double acc[W] = {};
  for (int j = 0; j < nmode; ++j) {
    double s[W] = {};
    for (int i = 0; i < nmode; ++i) {
      const double rho = cs.cqc_rho(i, j);
#pragma GCC unroll 8
      for (int k = 0; k < W; ++k) s[k] += rho * R[i * S + k];
    }
#pragma GCC unroll 8
    for (int k = 0; k < W; ++k) acc[k] += s[k] * R[j * S + k];
  }
  for (int k = 0; k < W; ++k) sum[k] = acc[k];
}
}  // namespace

void combine_modal_cqc(const CombinationState& cs, double* results, int ld, int ncomp) {
  const int nmode = cs.nmode;
  const std::size_t first = static_cast<std::size_t>(cs.nvs) * ld;
  // The components are taken KC at a time, the component innermost: every component's sums run
  // through the same additions in the same order as one component alone would (s over i, then the
  // sum over j), so each value is the same to the last bit, but the KC sums are independent and run
  // side by side instead of waiting on one another. R holds the factored modal values of the pass,
  // mode by mode (R[i * KC + k]); nmode is small (tens), so a stack buffer of moderate size with a
  // heap fallback keeps the loop allocation-free in the common case.
  constexpr int KC = 8;
  double rbuf[256 * KC];
  std::vector<double> rheap;
  double* R = rbuf;
  if (nmode > 256) {
    rheap.resize(static_cast<std::size_t>(nmode) * KC);
    R = rheap.data();
  }
  for (int e = 0; e < cs.nseis; ++e) {
    // the dominant mode of the case gives the sign
    int d = -1;
    double qmax = 0.0;
    for (int i = 0; i < nmode; ++i) {
      double q = std::fabs(cs.cqc_factor(i, e));
      if (q > qmax) {
        qmax = q;
        d = i;
      }
    }
    double* out = results + static_cast<std::size_t>(cs.nv + e) * ld;
    if (d < 0) {
      for (int k = 0; k < ncomp; ++k) out[k] = 0.0;
      continue;
    }
    for (int k0 = 0; k0 < ncomp; k0 += KC) {
      const int kc = std::min(KC, ncomp - k0);
      for (int i = 0; i < nmode; ++i) {
        const double q = cs.cqc_factor(i, e);
        const double* col = results + first + static_cast<std::size_t>(i) * ld + k0;
        for (int k = 0; k < kc; ++k) R[i * KC + k] = q * col[k];
      }
      double sum[KC] = {};
      switch (kc) {
        case 1: cqc_sums<1, KC>(cs, R, sum); break;
        case 2: cqc_sums<2, KC>(cs, R, sum); break;
        case 3: cqc_sums<3, KC>(cs, R, sum); break;
        case 4: cqc_sums<4, KC>(cs, R, sum); break;
        case 5: cqc_sums<5, KC>(cs, R, sum); break;
        case 6: cqc_sums<6, KC>(cs, R, sum); break;
        case 7: cqc_sums<7, KC>(cs, R, sum); break;
        default: cqc_sums<8, KC>(cs, R, sum); break;
      }
      for (int k = 0; k < kc; ++k) {
        const double v = std::sqrt(sum[k] < 0.0 ? 0.0 : sum[k]);
        out[k0 + k] = R[d * KC + k] < 0.0 ? -v : v;
      }
    }
  }
}

namespace {
inline double toward(double running, double magnitude) { return running < 0.0 ? -magnitude : magnitude; }

// Whether component k of every vector's result (and of every earthquake case's combined result) is a
// finite number: the inputs of a combination's component k.
bool results_finite(const CombinationState& cs, const double* results, int ld, int k) {
  const int columns = cs.nv + (cs.nseis > 0 ? cs.nseis : 0);
  for (int j = 0; j < columns; ++j)
    if (!std::isfinite(results[static_cast<std::size_t>(j) * ld + k])) return false;
  return true;
}

// One "DYNAMIC" or "STEP" term: p is the signed 1-based vector position, m the multiplier.
inline void add_time_term(double p, double m, const double* results, double* R, int ld, int ncomp) {
  int j = static_cast<int>(std::fabs(p) + 1e-5);
  if (j == 0) return;
  const double* col = results + static_cast<std::size_t>(j - 1) * ld;
  if (p < 0.0) {
    for (int k = 0; k < ncomp; ++k) R[k] += m * col[k];
  } else {
    for (int k = 0; k < ncomp; ++k) R[k] += toward(R[k], std::fabs(m * col[k]));
  }
}
}  // namespace

namespace {
// Static part of a combination. The sums run in registers (R may not alias the results, but the compiler
// cannot know): the members' six force components are the hot case of files of millions of sections.
template <int NC>
inline void static_part(int nvs, const double* M, const double* results, double* R, int ld) {
  double acc[NC] = {};
  for (int i = 0; i < nvs; ++i) {
    const double c = M[i];
    if (c == 0.0) continue;
    const double* col = results + static_cast<std::size_t>(i) * ld;
    for (int k = 0; k < NC; ++k) acc[k] += c * col[k];
  }
  for (int k = 0; k < NC; ++k) R[k] = acc[k];
}
}  // namespace

void combine_with_modal_done(const CombinationState& cs, const double* M, const double* results, double* R, int ld,
                             int ncomp) {
  if (ncomp == 6) {
    static_part<6>(cs.nvs, M, results, R, ld);
  } else {
    for (int k = 0; k < ncomp; ++k) R[k] = 0.0;
    for (int i = 0; i < cs.nvs; ++i) {
      double c = M[i];
      if (c == 0.0) continue;
      const double* col = results + static_cast<std::size_t>(i) * ld;
      for (int k = 0; k < ncomp; ++k) R[k] += c * col[k];
    }
  }
  int pos = cs.nvs;
  if (cs.nvsup > 0) {
    add_time_term(M[pos], M[pos + 1], results, R, ld, ncomp);
    pos += 2;
  }
  if (cs.nvstep > 0) {
    add_time_term(M[pos], M[pos + 1], results, R, ld, ncomp);
    pos += 2;
  }
  if (cs.nseis > 0) {
    const double f = M[pos + cs.nseis];
    const double* eq = results + static_cast<std::size_t>(cs.nv) * ld;
    if (std::fabs(f - 1.0) <= 1e-5) {
      for (int e = 0; e < cs.nseis; ++e) {
        double c = M[pos + e];
        if (c == 0.0) continue;
        for (int k = 0; k < ncomp; ++k) R[k] += c * eq[static_cast<std::size_t>(e) * ld + k];
      }
    } else if (std::fabs(f - 2.0) <= 1e-5) {
      for (int e = 0; e < cs.nseis; ++e) {
        double c = M[pos + e];
        if (c == 0.0) continue;
        for (int k = 0; k < ncomp; ++k) R[k] += toward(R[k], std::fabs(c * eq[static_cast<std::size_t>(e) * ld + k]));
      }
    } else if (std::fabs(f - 3.0) <= 1e-5) {
      for (int k = 0; k < ncomp; ++k) {
        double s = 0.0;
        for (int e = 0; e < cs.nseis; ++e) {
          double c = M[pos + e];
          if (c == 0.0) continue;
          double v = c * eq[static_cast<std::size_t>(e) * ld + k];
          s += v * v;
        }
        R[k] += toward(R[k], std::sqrt(s));
      }
    }
  }
  // A factor whose product with a result overflows (E=1E308) leaves an infinity, or a NaN where two
  // meet: the run stops before such a value is printed or stored. A value that was not finite among the
  // results themselves is the element's own fault, which the program reports where it meets it.
  for (int k = 0; k < ncomp; ++k)
    if (!std::isfinite(R[k]) && results_finite(cs, results, ld, k))
      coded_stop(2, "FORCES-04", "Load combination factors give a result that is not a finite number",
                 "荷载组合系数使组合结果不是有限数");
}

void combine_element_results(const CombinationState& cs, const double* M, double* results, double* R, int ld,
                             int ncomp) {
  if (cs.nseis > 0) combine_modal_cqc(cs, results, ld, ncomp);
  combine_with_modal_done(cs, M, results, R, ld, ncomp);
}

}  // namespace kavel::recovery
