// wall/wall_sections: section forces of a wall from the node forces of its panel elements.
//
// Regions (as the wall forces file lists them): the whole wall (lower and upper edge), and around an
// opening the pier left of it and the pier right of it (cut at the opening's bottom and top level),
// the part above it and, for a window, the part below it (cut at the opening's left and right side).
//
// A cut's forces are summed from the node forces of the panel elements on one side of it, taken at
// the nodes on the cut (node forces = K_e u_e minus the element's load vector: the forces the nodes
// exert on the element). This is exact equilibrium of the mesh: the base of a cantilever wall carries
// exactly the load applied above it.
//
// Each region has a member axis a (axis 2 for the whole wall and the piers, axis 1 for the parts above
// and below the opening) and an in-plane cross axis b (axis 1, resp. axis 2). Section forces are the
// stress resultants on the face whose outward normal is +a, with moments about the cut's centre:
//   N   force along a (tension positive),  Q  in-plane shear along b,  M33 moment about axis 3,
//   Q33 out-of-plane shear along axis 3,   M11 moment about b (out-of-plane bending), M12 moment about
//   a (torsion).
// The same values hold on both ends (they are the stress resultants of the section, not end actions),
// so the upper end of one storey's wall and the lower end of the wall above agree where nothing is
// applied between them. A block holds N, Q, M33 at the first end (lower, resp. left), the same at the
// second end, then M11, M12, Q33 at the first and at the second end.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "wall/wall_mesh.h"

namespace kcore {

enum WallRegion { kWallWhole = 0, kWallLeft = 1, kWallRight = 2, kWallAbove = 3, kWallBelow = 4 };

struct WallSectionForces {
  std::array<bool, 5> present{};
  std::array<std::array<double, 12>, 5> block{};
};

// The regions a wall's forces file record lists, in file order: the whole wall alone (no opening), a
// door's left, right and above regions, or a window's whole, left, right, above and below regions.
std::vector<int> wall_regions(const Wall& w);

// Section forces of one wall. cell_forces(c, f) fills f (24 values: per cell node X, Y, Z forces and
// moments about X, Y, Z, global axes) for cell c of the wall's mesh; xyz(ref) gives a mesh node.
WallSectionForces wall_section_forces(const Wall& w, const WallMesh& m,
                                      const std::array<std::array<double, 3>, 3>& axes,
                                      const std::function<std::array<double, 3>(int)>& xyz,
                                      const std::function<void(size_t, double*)>& cell_forces);

}  // namespace kcore
