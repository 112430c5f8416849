// project_out_vector: removes the mass component along one mass-normalised vector from a block.
#include "eigen/dense_kernels.h"

namespace kavel::eigen {

namespace {

// G columns at once: first the pending update W -= p0 c0^T (when p0 is given), then the inner
// products c = q^T W of the updated columns (when q is given), row by row in one sweep, so that a
// chain of projections reads and writes the block once per vector instead of twice. Each entry is
// updated before it enters its column's sum, and each sum takes the rows in ascending order, just
// as two separate passes would: the results are the same to the last bit.
// q is M p, zero on every row without mass (in a building most rows: rotations, vertical freedoms),
// and such a row's term q_i W_ij is a zero that cannot change a sum begun at +0 (x + 0 is x, and a
// sum of zeros begun at +0 stays +0): the inner products pass over those rows and stay the same to
// the last bit for finite W.
template <int G>
void chained_group(const double* p0, const double* c0, const double* q, double* W, double* c, int n) {
  double s[G] = {};
  double* w[G];
  for (int j = 0; j < G; ++j) w[j] = W + static_cast<long>(j) * n;
  if (p0 == nullptr) {
    for (int i = 0; i < n; ++i) {
      const double qi = q[i];
      if (qi == 0.0) continue;
      for (int j = 0; j < G; ++j) s[j] += qi * w[j][i];
    }
  } else if (q == nullptr) {
    for (int i = 0; i < n; ++i) {
      const double pi = p0[i];
      for (int j = 0; j < G; ++j) w[j][i] -= c0[j] * pi;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const double pi = p0[i], qi = q[i];
      if (qi == 0.0) {
        for (int j = 0; j < G; ++j) w[j][i] -= c0[j] * pi;
        continue;
      }
      for (int j = 0; j < G; ++j) {
        const double v = w[j][i] - c0[j] * pi;
        w[j][i] = v;
        s[j] += qi * v;
      }
    }
  }
  if (q != nullptr)
    for (int j = 0; j < G; ++j) c[j] = s[j];
}

}  // namespace

// Groups of up to eight columns: a block method's block (six columns) in one group, so p and q are
// read once per sweep, not twice, and the inner products run as six independent sums. Every column
// gets the same operations in the same order whatever group takes it.
void project_out_chained(const double* p0, const double* c0, const double* q, double* W, double* c, int n, int k) {
  for (int j = 0; j < k;) {
    const int g = k - j < 8 ? k - j : 8;
    double* w = W + static_cast<long>(j) * n;
    const double* cj = c0 == nullptr ? nullptr : c0 + j;
    double* out = c == nullptr ? nullptr : c + j;
    switch (g) {
      case 8: chained_group<8>(p0, cj, q, w, out, n); break;
      case 7: chained_group<7>(p0, cj, q, w, out, n); break;
      case 6: chained_group<6>(p0, cj, q, w, out, n); break;
      case 5: chained_group<5>(p0, cj, q, w, out, n); break;
      case 4: chained_group<4>(p0, cj, q, w, out, n); break;
      case 3: chained_group<3>(p0, cj, q, w, out, n); break;
      case 2: chained_group<2>(p0, cj, q, w, out, n); break;
      default: chained_group<1>(p0, cj, q, w, out, n); break;
    }
    j += g;
  }
}

void project_out_vector(const double* p, const double* q, double* W, double* c, int n, int k) {
  project_out_chained(nullptr, nullptr, q, W, c, n, k);
  project_out_chained(p, c, nullptr, W, nullptr, n, k);
}

}  // namespace kavel::eigen
