// toolstate: the tool box's choices that the input operations read beside the generation,
// selection and pick settings of the command line (ui/commandline/toolboxsettings.h).
//
// The tool box sets them, the prompt bar and the view read them; they live in the store so
// that neither has to know the other.
#pragma once
#include <cstdint>

#include "model/vekstore.h"

struct ToolState {
  static constexpr PartLife kLife = PartLife::kSession;
  // Arc definition kind: 0 none (list hidden), 1..6 the arc constructions.
  int curveKind = 0;
  // Corner points of a manually generated shell (3 or 4).
  int shellCorners = 4;
  // Solid kind of the solid generation: 1 linear hexahedron, 2 linear prism, 3 quadratic
  // hexahedron, 4 quadratic prism.
  int solidKind = 1;
};
inline ToolState& Tools() { return Model().part<ToolState>(); }
