// kavelcore/held_freedoms: node freedoms that no element stiffens, held by the core.
//
// A node where every member is released in one rotation (the crossing of two pinned braces, which
// the pre-processor inserts itself) or that no element reaches in some freedom leaves a zero row in
// the stiffness: the factorization would stop on a zero pivot. Since such a freedom is coupled to
// nothing (a zero diagonal of a positive semi-definite matrix has a zero row), holding it changes no
// other displacement or force of the structure; a load acting on it goes to the hold as a reaction.
#pragma once

#include <utility>
#include <vector>

#include "kavelcore/assemble.h"

namespace kcore {

// The free freedoms (node, 0..5 for X..RZ) whose equation no element stiffens: a diagonal at most
// 1e-12 of the largest translational or rotational diagonal. Equations of shells, walls and solids
// count as stiffened without forming their matrices (their freedoms are judged by their own
// checks); members, trusses, pipes and springs are formed.
std::vector<std::pair<int, int>> unstiffened_freedoms(const Model& m, const Assembly& a);

// Holds the freedoms of unstiffened_freedoms in m's restraints, with one warning (CORE-55) naming
// the nodes and freedoms, and assembles again. Returns the number of freedoms held.
int hold_unstiffened_freedoms(Model& m, Assembly& a);

}  // namespace kcore
