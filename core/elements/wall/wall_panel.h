// wall/wall_panel: the stiffness of one four-node cell of a wall panel.
//
// Global axes, node order as the cell's (counter-clockwise about the wall normal), six freedoms per node
// X, Y, Z, RX, RY, RZ: K is 24 x 24, row-major.
#pragma once

#include <array>

namespace kcore {

struct PanelSection {
  double E = 0, nu = 0, t = 0;
};

// axes: the wall's axes (rows e1, e2, e3); X: the four corners in global coordinates.
// False when the cell is degenerate (a non-positive Jacobian at an integration point).
bool panel_stiffness(const std::array<std::array<double, 3>, 3>& axes, const std::array<std::array<double, 3>, 4>& X,
                     const PanelSection& s, double K[24][24]);

}  // namespace kcore
