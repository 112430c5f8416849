// recovery/solid/solid_forces: stress recovery of the solid element groups (hexaforce, quadhexforce,
// incompforce, blockforce)
#pragma once
#include <cstdint>

namespace kavel::recovery {

// The three programs of the point-stress solids share one driver; the variant fixes names, files and
// the reactions that differ.
enum class SolidKind { Solid8, Solid21, Incompatible16 };

void run_solid_forces(SolidKind kind, int32_t* work, int64_t words);

// blockforce: bricks of the THREED group, one or two face points per element, no nodal averaging.
void run_brick_forces(int32_t* work, int64_t words);

}  // namespace kavel::recovery
