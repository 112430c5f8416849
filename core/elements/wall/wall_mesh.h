// wall/wall_mesh: the panel mesh of every wall of a group.
//
// Each wall is meshed as a structured grid in its own parameters (u along N1 -> N2, v along N1 -> N3,
// both 0..1; a point is the bilinear blend of the four corners). Grid lines run through:
//   - the wall's corners and the edges of its opening (cells inside the opening are left out),
//   - the requested subdivisions (R=) of a wall without opening,
//   - extra lines that keep the cells' sides within a ratio of 2 of the shortest grid interval
//     (at most kMaxDivisions cells along a side),
//   - the grid points of every other wall that shares one of its edges (the same two corner nodes),
//     so that the meshes of neighbouring walls meet node to node, and
//   - every model node that lies on one of its edges, which becomes the mesh node there.
// Mesh nodes are model nodes (refs > 0) at corners and at nodes met on edges, or internal nodes
// (refs < 0, internal node -ref - 1) elsewhere; an internal node on an edge is shared by every wall of
// that edge.
#pragma once

#include <array>
#include <vector>

#include "wall/wall_model.h"

namespace kcore {

struct WallMesh {
  std::vector<double> u, v;  // grid lines, ascending, from 0 to 1
  std::vector<int> ref;      // grid point (i, j) at i + j * u.size(): node ref, 0 inside the opening
  // Grid indices of the opening's sides (only with an opening): u[i_open[0]], u[i_open[1]] left and
  // right, v[j_open[0]], v[j_open[1]] bottom and top.
  std::array<int, 2> i_open{0, 0}, j_open{0, 0};
  struct Cell {
    int i = 0, j = 0;
    std::array<int, 4> node{};  // refs of (i, j), (i+1, j), (i+1, j+1), (i, j+1): counter-clockwise about axis 3
  };
  std::vector<Cell> cells;
  int nu() const { return static_cast<int>(u.size()); }
  int nv() const { return static_cast<int>(v.size()); }
  int at(int i, int j) const { return ref[size_t(i) + size_t(j) * u.size()]; }
};

struct WallMeshSet {
  std::vector<WallMesh> mesh;                     // one per wall, in group order
  std::vector<std::array<double, 3>> internal;    // coordinates of the internal nodes
  std::vector<std::array<int, 2>> internal_edge;  // the model nodes at the ends of an internal node's
                                                  // wall edge, {0, 0} for a node inside a panel
};

constexpr int kMaxDivisions = 16;

// Meshes every wall of the group. nodes gives the model nodes (all defined nodes are tested for lying
// on wall edges).
void mesh_walls(const WallGroup& g, const WallNodeAccess& nodes, WallMeshSet& out);

// Wall axes: e[0] along N1 -> N2, e[2] the unit normal (N2 - N1) x (N3 - N1), e[1] = e[2] x e[0].
std::array<std::array<double, 3>, 3> wall_axes(const Wall& w, const WallNodeAccess& nodes);

}  // namespace kcore
