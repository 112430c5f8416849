// kavelcore/element_kinds: the kind table and the reading of the data file through it.
#include "element_kinds.h"

#include "readmodel.h"
#include "shell_group.h"
#include "wall_group.h"
#include "solid_group.h"
#include "penalty_group.h"

namespace kcore {

const std::vector<ElementKind>& element_kinds() {
  static const std::vector<ElementKind> kinds = {
      {"FRAME", 3, "beamforce", read_frame_segment},
      {"SFRAME", 30, "girderforce", read_frame_segment},
      {"VFRAME", 7, "taperforce", read_frame_segment},
      {"CFRAME", 6, "warpforce", nullptr},
      {nullptr, 31, "linkforce", nullptr},  // springs: the LSPRING node segment
      {"WALL", 5, nullptr, read_wall_group},  // walls: the core writes their forces (NAME.U5) itself
      {"TRUSS", 8, "barforce", nullptr},
      {"PIPE", 10, "tubeforce", nullptr},
      {"SHELL", 14, "plateforce", read_shell_segment},
      {"PLANE", 2, "flatstress", nullptr},
      {"SOL8R", 17, "hexaforce", ksolid::read_sol8r_segment},
      {"SOL21", 11, "quadhexforce", ksolid::read_sol21_segment},
      {"S16E", 18, "incompforce", nullptr},
      {"THREED", 12, "blockforce", nullptr},
      {"PENALTY", 0, nullptr, kpenalty::read_penalty_segment},  // couplings: no element file
  };
  return kinds;
}

void read_model(const DataFile& df, Model& m) {
  read_nodes_and_controls(df, m);
  for (const Segment& s : df.segments) {
    const ElementKind* kind = nullptr;
    for (const ElementKind& k : element_kinds())
      if (k.segment && s.name == k.segment) kind = &k;
    if (kind && kind->read)
      kind->read(s, m);
    else if (kind)
      m.warnings.push_back("Element group \"" + s.name + "\" is not formed by the analysis core and is skipped");
    else if (!known_segment(s.name))
      m.warnings.push_back("Data Segment \"" + s.name + "\" is not handled by the analysis core and is skipped");
  }
  finish_model(df, m);
}

}  // namespace kcore
