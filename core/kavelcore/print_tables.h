// kavelcore/print_tables: the static results of the print file NAME.COR.
//
// After the equilibrium check, per static load case (combinations excluded):
//   - node displacements of the nodes the segment DPRI names (all nodes without it), in the layout the
//     eigen and step modules print mode shapes and responses: "  JOINT" and the moving directions;
//   - support reactions: the forces and moments of the supports on the structure at every node with a
//     restrained freedom that is not carried by a rigid-floor master, global axes, then their sums (and
//     the part of grounded springs, when there is one): the sums are those of the equilibrium table;
//   - for a model with rigid floors, the storey table: per tower, the masters from the lowest up, their
//     displacements U(X), U(Y), R(Z), the storey drift (the master's displacement less the one below;
//     the lowest storey against the ground) and the drift ratio (drift over storey height).
#pragma once

#include <cstdint>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/model.h"

namespace kcore {

// The rigid-floor masters, by tower and rising Z; the lowest storey of a tower is measured from the
// lowest node of that tower. Empty without rigid floors.
std::vector<Storey> storeys(const Model& m);

// The nodes of the displacement table: the segment DPRI of the data file ("first [last [step]]" lines,
// a first of 0 ends them), all nodes without it. Read before the solution, so that a string naming a
// node above N stops the run (LIB-32) before anything is written. id and xyz are the job's arrays
// NAME.ID and NAME.XYZ (column by column), which the print routine reads.
struct PrintSelection {
  int nodes = 0;
  std::vector<int32_t> id, list;
  std::vector<double> xyz;
};
PrintSelection read_print_selection(const Model& m, const Assembly& a);

// Prints the tables to the print file (unit 10). x: displacements per static load case by equation.
void print_result_tables(const Model& m, const Assembly& a, const PrintSelection& sel,
                         const std::vector<std::vector<double>>& x, const std::vector<Balance>& bal);

}  // namespace kcore
