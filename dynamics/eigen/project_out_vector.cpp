// project_out_vector: removes the mass component along one mass-normalised vector from a block.
#include "eigen/dense_kernels.h"

namespace kavel::eigen {

namespace {

// G columns at once: one pass for the G inner products, one pass for the updates.
// q is M p, zero on every row without mass (in a building most rows: rotations, vertical freedoms),
// and such a row's term q_i W_ij is a zero that cannot change a sum begun at +0 (x + 0 is x, and a
// sum of zeros begun at +0 stays +0): the inner products pass over those rows and stay the same to
// the last bit for finite W.
template <int G>
void pov_group(const double* p, const double* q, double* W, double* c, int n) {
  double s[G] = {};
  for (int i = 0; i < n; ++i) {
    const double qi = q[i];
    if (qi == 0.0) continue;
    for (int j = 0; j < G; ++j) s[j] += qi * W[i + static_cast<long>(j) * n];
  }
  for (int i = 0; i < n; ++i) {
    const double pi = p[i];
    for (int j = 0; j < G; ++j) W[i + static_cast<long>(j) * n] -= s[j] * pi;
  }
  for (int j = 0; j < G; ++j) c[j] = s[j];
}

}  // namespace

// Groups of up to eight columns: a block method's block (six columns) in one group, so p and q are
// read once per pass, not twice, and the inner products run as six independent sums. Every column
// gets the same operations in the same order whatever group takes it.
void project_out_vector(const double* p, const double* q, double* W, double* c, int n, int k) {
  int j = 0;
  for (; j + 8 <= k; j += 8) pov_group<8>(p, q, W + static_cast<long>(j) * n, c + j, n);
  double* w = W + static_cast<long>(j) * n;
  switch (k - j) {
    case 7: pov_group<7>(p, q, w, c + j, n); break;
    case 6: pov_group<6>(p, q, w, c + j, n); break;
    case 5: pov_group<5>(p, q, w, c + j, n); break;
    case 4: pov_group<4>(p, q, w, c + j, n); break;
    case 3: pov_group<3>(p, q, w, c + j, n); break;
    case 2: pov_group<2>(p, q, w, c + j, n); break;
    case 1: pov_group<1>(p, q, w, c + j, n); break;
    default: break;
  }
}

}  // namespace kavel::eigen
