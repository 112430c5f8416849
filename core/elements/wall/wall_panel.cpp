// wall/wall_panel: wall cells through the shell element.
#include "wall/wall_panel.h"

namespace kcore {

// Presents a wall cell to the shell element: panel_element fills the element data from corners and
// section, and panel_stiffness hands that data to shell_stiffness.
bool panel_element(const std::array<std::array<double, 3>, 4>& X, const PanelSection& s, ShellElementData& e) {
  e = ShellElementData{};
  if (!shell_local_geometry(X, false, e)) return false;
  e.kind = 0;
  e.flag = 0;
  e.tm = e.t = s.t;
  e.E = s.E;
  e.nu = s.nu;
  return true;
}

bool panel_stiffness(const std::array<std::array<double, 3>, 4>& X, const PanelSection& s, double K[24][24]) {
  ShellElementData e;
  if (!panel_element(X, s, e)) return false;
  // A fault reported by the shell element also gives false.
  return shell_stiffness(e, &K[0][0], nullptr, nullptr) == kavel::shellkin::Fault::None;
}

}  // namespace kcore
