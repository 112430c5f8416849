// recovery/member/small_members: thin-walled, spring, truss and pipe member forces
#pragma once
#include <cstdint>

namespace kavel::recovery {

// warpforce: end forces of thin-walled members (CFRAME, type 6), resolved through the end angles.
void run_warp_member_forces(int32_t* work, int64_t words);

enum class LinkKind { Spring, Truss, Pipe };
// linkforce (SPRING, 31), barforce (TRUSS, 8), tubeforce (PIPE, 10).
void run_link_member_forces(LinkKind kind, int32_t* work, int64_t words);

// Resolution of the twelve combined end values C (end I then end J, in the order of the stress
// rows) through the end angles with tangents ta, tb: out = axial, Q2, M2, Q3, M3, torque at I,
// then the same at J.
void resolve_warp_end_forces(const double C[12], double ta, double tb, double out[12]);

}  // namespace kavel::recovery
