// tile_inner_products: up to 4 x 4 inner products of two blocks of vectors in one pass.
#include "eigen/dense_kernels.h"

#include <array>
#include <utility>

namespace kavel::eigen {

namespace {

// Member (NA, NB): NA vectors of Y against NB vectors of Q; each sum runs over ascending i.
template <int NA, int NB>
void tip_tile(double* P, const double* Y, const double* Q, int n, int ldp, int a0, int b0) {
  double acc[NA][NB] = {};
  const double* yc[NA];
  const double* qc[NB];
  for (int r = 0; r < NA; ++r) yc[r] = Y + static_cast<long>(r) * n;
  for (int s = 0; s < NB; ++s) qc[s] = Q + static_cast<long>(s) * n;
  for (int i = 0; i < n; ++i) {
    double qv[NB];
    for (int s = 0; s < NB; ++s) qv[s] = qc[s][i];
    for (int r = 0; r < NA; ++r) {
      const double yv = yc[r][i];
      for (int s = 0; s < NB; ++s) acc[r][s] += yv * qv[s];
    }
  }
  for (int r = 0; r < NA; ++r)
    for (int s = 0; s < NB; ++s) P[(a0 - 1 + r) + static_cast<long>(b0 - 1 + s) * ldp] = acc[r][s];
}

using TipFn = void (*)(double*, const double*, const double*, int, int, int, int);

template <int... I>
constexpr std::array<TipFn, 16> make_tip_table(std::integer_sequence<int, I...>) {
  return {{&tip_tile<I / 4 + 1, I % 4 + 1>...}};
}

constexpr std::array<TipFn, 16> kTipTable = make_tip_table(std::make_integer_sequence<int, 16>{});

}  // namespace

void tile_inner_products(double* P, const double* Y, const double* Q, int n, int ldp, int a0, int na, int b0, int nb) {
  if (na < 1 || na > 4 || nb < 1 || nb > 4) return;
  kTipTable[(na - 1) * 4 + (nb - 1)](P, Y, Q, n, ldp, a0, b0);
}

}  // namespace kavel::eigen
