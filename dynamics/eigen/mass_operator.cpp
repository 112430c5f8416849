// mass_operator: the mass of the eigen modules, lumped diagonal plus the dense fluid added-mass block.
//
// M x = diag(m) x + P E P^T x, P mapping interface degree of freedom j to solver row ITFS[j] (0: none).
// E is read row by row from NAME.IE3 (unit 8) at every call; work holds one row of E in its first N1
// doubles and E P^T x in its second N1.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

namespace {

// work[n1 + j] = sum_k E(j,k) x(ITFS[k]) over the interface entries that have a row.
void fluid_product(EigenRun& run, const double* x, double* work, const int32_t* ITFS) {
  const int32_t n1 = run.n1;
  for (int32_t j = 0; j < n1; ++j) work[n1 + j] = 0.0;
  alib::rewind_unit(kIe3Unit);
  for (int32_t j = 0; j < n1; ++j) {
    if (!alib::read_record_pieces(kIe3Unit, {{work, static_cast<size_t>(n1) * 8}}))
      alib::lib_error(2, "EIGEN-22", "Fluid added-mass file NAME.IE3 cannot be read",
                      "流体附加质量文件 NAME.IE3 无法读取");
    if (ITFS[j] == 0) continue;
    double s = work[n1 + j];
    for (int32_t k = 0; k < n1; ++k)
      if (ITFS[k] != 0) s += work[k] * x[ITFS[k] - 1];
    work[n1 + j] = s;
  }
}

}  // namespace

MassArrays define_mass_arrays(const EigenRun& run) {
  MassArrays m;
  m.XM = alib::mp_reals(std::max(alib::mp_define("XM", "MS", run.n, 0, 0, alib::kReal, alib::mpUp), 1));
  m.AMTAM = alib::mp_reals(std::max(alib::mp_define("AMTAM", "MS", 2 * run.n1, 0, 0, alib::kReal, alib::mpUp), 1));
  m.ITFS = alib::mp_ints(std::max(alib::mp_define("ITFS", "MS", run.n1, 0, 0, alib::kInt, alib::mpUp), 1));
  return m;
}

void mass_times_vector(EigenRun& run, const double* x, const double* m, double* y, double* work, const int32_t* ITFS) {
  if (run.fluid && run.n1 > 0) fluid_product(run, x, work, ITFS);
  for (int32_t i = 0; i < run.n; ++i) y[i] = x[i] * m[i];
  if (run.fluid)
    for (int32_t j = 0; j < run.n1; ++j)
      if (ITFS[j] != 0) y[ITFS[j] - 1] += work[run.n1 + j];
}

double mass_inner_product(EigenRun& run, const double* x, const double* m, const double* y, double* work,
                          const int32_t* ITFS) {
  double s = 0.0;
  for (int32_t i = 0; i < run.n; ++i) s += x[i] * m[i] * y[i];
  if (run.fluid && run.n1 > 0) {
    fluid_product(run, x, work, ITFS);
    for (int32_t j = 0; j < run.n1; ++j)
      if (ITFS[j] != 0) s += work[run.n1 + j] * y[ITFS[j] - 1];
  }
  return s;
}

void sawtooth_vectors(double* X, const double* m, int k0, int count, int32_t g, int32_t n) {
  bool any_mass = false;
  for (int32_t i = 0; i < n && !any_mass; ++i) any_mass = m[i] != 0.0;
  for (int j = 1; j <= count; ++j) {
    double* x = X + static_cast<long>(j - 1) * n;
    const int t = k0 + j;
    const double r = static_cast<double>(g) / static_cast<double>(t);
    double h = 0.1;
    double sum = 0.0;
    for (;;) {
      double sign = 1.0;
      sum = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        if (m[i] != 0.0) {
          h += 1.0;
          if (h > r) {
            h -= r;
            sign = -sign;
          }
        }
        x[i] = sign * h;
        sum += m[i] * x[i] * x[i];
      }
      if (sum != 0.0 || !any_mass) break;
      // Only possible when the signed values cancel against no mass at all; shift and retry.
      h += 0.618;
    }
    if (sum > 0.0) alib::scale_reals(x, 1.0 / std::sqrt(sum), n);
  }
}

}  // namespace kavel::eigen
