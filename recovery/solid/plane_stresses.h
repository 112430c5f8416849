// recovery/solid/plane_stresses: flatstress, stresses of the plane and axisymmetric elements (PLANE group)
#pragma once
#include <cstdint>

namespace kavel::recovery {

// The whole run: element loop, NAME.U2, nodal averages NAME.A2, closing line.
void run_plane_stresses(int32_t* work, int64_t words);

// Principal stresses in the plane of components (s1, s2, s3, s4) = (first axis, second axis, out of
// plane, shear): σmax, σmin and the angle of σmax from the first axis in degrees.
struct Principal2d {
  double smax, smin, angle;
};
Principal2d plane_principal_2d(const double* s);

// Principal stresses of a symmetric 3 x 3 tensor a (row-major, destroyed) by threshold Jacobi rotations:
// sigma descending, v row-major with column i the direction of sigma[i]. Stops after 45 rotations.
void jacobi_principal_3d(double* a, double* v, double* sigma);

}  // namespace kavel::recovery
