// recovery/framework/combine_results: combined element results of one load combination
#include "combination_state.h"

#include <cmath>

namespace kavel::recovery {

void combine_modal_cqc(const CombinationState& cs, double* results, int ld, int ncomp) {
  const int nmode = cs.nmode;
  const std::size_t first = static_cast<std::size_t>(cs.nvs) * ld;
  // r holds the factored modal values of one component; nmode is small (tens), so a stack buffer
  // of moderate size with a heap fallback keeps the loop allocation-free in the common case.
  double rbuf[256];
  std::vector<double> rheap;
  double* r = rbuf;
  if (nmode > 256) {
    rheap.resize(nmode);
    r = rheap.data();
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
    for (int k = 0; k < ncomp; ++k) {
      if (d < 0) {
        out[k] = 0.0;
        continue;
      }
      for (int i = 0; i < nmode; ++i) r[i] = cs.cqc_factor(i, e) * results[first + static_cast<std::size_t>(i) * ld + k];
      double sum = 0.0;
      for (int j = 0; j < nmode; ++j) {
        double s = 0.0;
        for (int i = 0; i < nmode; ++i) s += cs.cqc_rho(i, j) * r[i];
        sum += s * r[j];
      }
      if (sum < 0.0) sum = 0.0;
      double v = std::sqrt(sum);
      out[k] = r[d] < 0.0 ? -v : v;
    }
  }
}

namespace {
inline double toward(double running, double magnitude) { return running < 0.0 ? -magnitude : magnitude; }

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

void combine_with_modal_done(const CombinationState& cs, const double* M, const double* results, double* R,
                             int ld, int ncomp) {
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
}

void combine_element_results(const CombinationState& cs, const double* M, double* results, double* R, int ld,
                             int ncomp) {
  if (cs.nseis > 0) combine_modal_cqc(cs, results, ld, ncomp);
  combine_with_modal_done(cs, M, results, R, ld, ncomp);
}

}  // namespace kavel::recovery
