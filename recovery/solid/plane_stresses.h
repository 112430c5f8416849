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

}  // namespace kavel::recovery
