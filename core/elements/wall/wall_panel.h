// wall/wall_panel: one four-node cell of a wall panel, formed as the system's shell element (membrane
// and plate, plate formulation 0), so that walls and shells are one formulation.
//
// Global axes, node order as the cell's (counter-clockwise about the wall normal), six freedoms per node
// X, Y, Z, RX, RY, RZ.
#pragma once

#include <array>

#include "shell/shell_element.h"

namespace kcore {

struct PanelSection {
  double E = 0, nu = 0, t = 0;
};

// The shell element of a cell with corners X (global); false when the corners span no plane.
bool panel_element(const std::array<std::array<double, 3>, 4>& X, const PanelSection& s, ShellElementData& e);

// Stiffness of a cell, 24 x 24 row-major. False when the cell is degenerate.
bool panel_stiffness(const std::array<std::array<double, 3>, 4>& X, const PanelSection& s, double K[24][24]);

}  // namespace kcore
