// analysislib/numbering: numbering strings (first, last, increment) and the DPRI displacement print.
//
// Kinds: 1 nodes, 2 loads, 3 elements (level 2: stop); 4 nodes, 5 loads or modes, 6 elements,
// 7 equations (level 1: warn and set kind to 0 so the caller skips the string).
// Usage in an eigen module:
//     alib::read_print_nodes(ID, LIST, nnode);                     // DPRI or all nodes
//     alib::print_node_displacements(V, ID, XYZ, LIST, neq, nnode); // once per vector
// ID is the node table nnode x 7 in column order (columns 1-6 equation numbers of U(X)..R(Z), 0 none;
// column 7 master node: > 0 rigid floor, < 0 rigid body); XYZ is nnode x 3 doubles in column order.
#pragma once

#include <cstdint>

namespace alib {

void check_number_string(int32_t& first, int32_t& last, int32_t& increment, int32_t limit, int32_t& kind);
// LIST receives the selected nodes in ascending order (room for nnode entries). The printed directions
// are those in which any node moves, by its own equation or through its master.
void read_print_nodes(const int32_t* ID, int32_t* LIST, int32_t nnode);
int32_t print_node_count();
// V holds neq values by equation number (V[e-1] for equation e).
void print_node_displacements(const double* V, const int32_t* ID, const double* XYZ, const int32_t* LIST, int32_t neq,
                              int32_t nnode);

}  // namespace alib
