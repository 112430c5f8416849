// recovery/solid/principal_stress: principal stresses and directions of a 3-D stress state
#pragma once

#include <string>
#include <vector>

namespace kavel::recovery {

// Symmetric eigen-solution by cyclic Jacobi rotations with a threshold (n <= 3).
//   a  input, n x n row-major; destroyed above the diagonal
//   d  output, the n eigenvalues; v output, n x n row-major, column i the eigenvector of d[i]
// Returns false when 50 sweeps leave off-diagonal terms; d and v then hold the last sweep's values.
bool jacobi_eigen(double* a, double* d, double* v, int n);

// Principal stresses of a symmetric 3 x 3 tensor a (row-major, destroyed) by threshold Jacobi rotations
// (the plane program's kind 4, whose printed directions follow this order of rotations):
// sigma descending, v row-major with column i the direction of sigma[i]. Stops after 45 rotations.
void jacobi_principal_3d(double* a, double* v, double* sigma);

// Principal stresses of one point (stresses in the order XX, YY, ZZ, XY, YZ, XZ).
struct Principal {
  double sigma[3];  // sigma1 >= sigma2 >= sigma3 (Jacobi order when all are below 1e-10)
  double alpha[3];  // angle of each direction to the Z axis, degrees
  double beta[3];   // angle of each direction to the X axis, degrees
  bool converged;   // false: Jacobi stopped at 50 sweeps
};
// angles false: the directions' angles are left at 0 (they serve the print only).
Principal principal_stress_point(const double* s, bool angles = true);

// Angles of the principal directions (columns of v); the zero state takes the axes' own angles.
void principal_direction_angles(const double* v, bool zero_state, double* alpha, double* beta);

// The heading lines of a table of principal states below its stress components: the three rows of
// column names (sigma, alpha, beta; columns gap blanks apart from column 49), a rule, and the legend of
// which is which.
std::vector<std::string> principal_heading(int gap);

// The three lines of a printed principal state: 43X 3E12.3 / 43X 3F12.3 / 43X 3F12.3.
void print_principal(const Principal& p);

}  // namespace kavel::recovery
