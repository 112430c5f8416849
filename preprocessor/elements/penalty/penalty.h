// penalty: couplings that tie the rotations of a node shared by solids and elements with
// rotations (beam-columns, shells, walls) to the relative displacement of nearby solid nodes.
//
// Solids without rotations give a node no rotational stiffness. At every export, each such node
// gets three nearby solid nodes; for each free rotation one penalty element ties the rotation to
// the relative displacement of two of them (the PENALTY group of the data file). Nodes used by
// solids alone get their rotations restrained instead. Nothing is kept in the project file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct PenaltyCoupling {
  int32_t node = 0;
  std::vector<int32_t> candidates;  // sorted, distinct; exactly three after the triangle choice
  int32_t pairs[3][2] = {};         // about X, Y, Z: the two solid nodes of the penalty element
  int16_t storey = -1;
  int16_t stage = 1;
};

class PenaltyBuilder {
 public:
  // -1 for a node no solid uses, else the number of other elements at the node.
  std::vector<int16_t> nonSolidCount;
  std::vector<PenaltyCoupling> couplings;  // ascending node
  void Clear() {
    nonSolidCount.clear();
    couplings.clear();
  }
};

// Builds the couplings and sets the restraint bits (nodes numbered 1 .. count).
void BuildPenaltyCouplings(PenaltyBuilder& b);
// The PENALTY group (nothing without couplings or with solids carrying rotations).
void WritePenaltySegment(PenaltyBuilder& b, FILE* f);

// Plugs the couplings into the analysis export through the solid kind's hooks: they are built
// while the restraints are written (the bits they set are given back with the others after the
// export) and their PENALTY group follows the solid group, the last of the element groups.
// Call once at start-up, after InstallSolidKind.
void InstallPenaltyExport();
