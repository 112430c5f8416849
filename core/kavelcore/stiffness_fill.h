// kavelcore/stiffness_fill: the element matrices of every group summed into the solver's stiffness.
#pragma once

#include "symbolic/symbolic.h"

#include <cstddef>

#include "kavelcore/assemble.h"

namespace kcore {

// Adds every element matrix of a.groups into K, group after group, element after element. The
// matrices of a batch of elements are formed on `threads` threads (0: KAVEL_THREADS, else every core);
// then each thread adds the batch's entries that fall into its own range of supernodes, element after
// element. Every entry thus receives the same additions in the same order as on one thread, and K is
// the same bit for bit for every thread count. An exception of forming or adding (the first in element
// order) is raised again on the calling thread after the others have stopped. `batch`: matrices
// formed before they are added (each thread holds them until then). With `element_files`, the element
// files of the groups that write them with their stiffness (ElementGroup::file_with_stiffness) are
// written on the calling thread as each batch is formed, their records in element order.
void fill_stiffness(const Assembly& a, kavel::symbolic::StiffnessValues& K, int threads = 0, size_t batch = 2048,
                    bool element_files = false);

}  // namespace kcore
