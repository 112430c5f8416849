// dense_kernels: small dense kernels of the block eigen methods (projected problem, block updates).
//
// Conventions shared by every routine here:
//   - vectors are n doubles; a block of k vectors is stored column after column with stride n;
//   - small matrices (the projected stiffness, its eigenvectors) are column-major with a leading
//     dimension ld that may exceed the order actually used;
//   - index arguments (r0, c0, a0, b0) are 1-based, as the callers count rows and columns of the
//     projected problem from 1.
// The kernels allocate nothing and raise no message; failures are returned as counts or indices.
#pragma once

namespace kavel::eigen {

// Householder reduction of the symmetric s x s matrix A (leading dimension ld, lower triangle read)
// to tridiagonal T = Q^T A Q with accumulated transformation. On return d[0..s-1] is the diagonal,
// e[0..s-1] the subdiagonal with e[i] coupling rows i-1 and i (e[0] = 0), and A holds Q.
// Rows are scaled by their absolute sum before each reflection.
void householder_tridiagonal(int ld, int s, double* e, double* d, double* A);

// Machine precision of the QL convergence test: 2^-24. An off-diagonal at or below eps times the
// largest |d| + |e| seen so far is dropped, so every eigenvalue carries an absolute error of up to
// about eps times the matrix norm; kQlEpsilonDouble (2^-52) solves to the working precision.
inline constexpr double kQlEpsilon = 5.9604644775390625e-08;
inline constexpr double kQlEpsilonDouble = 2.220446049250313080847e-16;

// QL algorithm with implicit shifts on a symmetric tridiagonal matrix of order nv.
// d[0..nv-1]: diagonal in, eigenvalues out in ascending order (ties keep the first).
// e[0..nv-1]: subdiagonal in positions 1..nv-1 (e[i] couples i-1 and i); destroyed.
// Z (leading dimension ld): the transformation of the reduction in, eigenvectors out.
// Returns 0, or the 1-based number of the eigenvalue for which 30 sweeps did not suffice; on
// failure d and Z hold the partial state (eigenvalues 1..fail-1 converged, nothing sorted).
// The convergence test uses eps (kQlEpsilon or kQlEpsilonDouble) relative to the largest |d|+|e| seen
// so far.
int tridiagonal_ql(int ld, int nv, double* e, double* d, double* Z, double eps = kQlEpsilon);

// Y(:, j) += sum_k X(:, k) * C(r0+k-1, c0+j-1) for j = 1..a, k = 1..b, both in 1..4.
// Summation per element: ((X1*C1 + Y) + X2*C2) + ... ; any other a or b leaves Y unchanged.
void block_multiply_add(const double* C, double* Y, const double* X, int n, int ldc, int c0, int a, int r0, int b);

// For every column j of the n x k block W: c[j] = q^T W(:,j), then W(:,j) -= c[j] * p.
// With p mass-normalised and q = M p this removes the mass component of W along p. Every c[j] is
// formed from the entry value of its column; columns are taken four at a time in one pass.
void project_out_vector(const double* p, const double* q, double* W, double* c, int n, int k);

// One sweep of a chain of such projections: W(:,j) -= c0[j] * p0 (the update still owed for the
// previous vector; none when p0 is null), then c[j] = q^T W(:,j) on the updated columns (none when q
// is null). project_out_vector for p1, p2, ... in turn gives the same bits as this with (null, q1),
// (p1, c1, q2), ..., (p_last, c_last, null), which reads and writes W once per vector, not twice.
void project_out_chained(const double* p0, const double* c0, const double* q, double* W, double* c, int n, int k);

// P(a0+r, b0+s) = sum_i Y(i, 1+r) * Q(i, 1+s) for r < na, s < nb (1 <= na, nb <= 4), sums in
// ascending i, all na*nb sums in one pass. P has leading dimension ldp. Other shapes do nothing.
void tile_inner_products(double* P, const double* Y, const double* Q, int n, int ldp, int a0, int na, int b0, int nb);

}  // namespace kavel::eigen
