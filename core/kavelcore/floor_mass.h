// kavelcore/floor_mass: how far a rigid floor's masses centre from its master.
//
// The job's mass file holds one value per equation, so the mass of a floor's slave node reaches its
// master's X, Y and RZ (m·Δy², m·Δx²) and the couplings between the master's translations and its
// rotation (−m·Δy between X and RZ, m·Δx between Y and RZ) are dropped. That is exact when the
// floor's masses centre on the master; the further they lie from it, the more the periods of the
// coupled translational-torsional modes move.
#pragma once

#include <string>
#include <vector>

#include "kavelcore/assemble.h"

namespace kcore {

struct FloorMassOffset {
  int master = 0;     // the floor's master node
  double mass = 0;    // the floor's mass in X (slaves and master)
  double offset = 0;  // distance in plan from the master to the centre of those masses
  double size = 0;    // the floor's size: the diagonal of its nodes' plan extent
};

// Every rigid floor whose masses (the MASS segment's and the members' lumped to the nodes) centre
// further than 1 % of its size from its master.
std::vector<FloorMassOffset> floor_mass_offsets(const Model& m, const Assembly& a);

// Warns (CORE-56) of each floor of floor_mass_offsets when the job asks for modes.
void warn_floor_mass_offsets(const Model& m, const Assembly& a);

}  // namespace kcore
