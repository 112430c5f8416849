// kavelcore/element_kinds: the segment readers of the kinds and the reading of the data file through the
// kind table.
#include "kavelcore/element_kinds.h"

#include <analysislib/element_kinds.h>

#include "kavelcore/readmodel.h"
#include "shell/shell_group.h"
#include "wall/wall_group.h"
#include "solid/solid_group.h"
#include "penalty/penalty_group.h"
#include "pipe/pipe_group.h"
#include "truss/truss_group.h"

namespace kcore {

// Builds the model's element groups from the data file. Nodes and controls are read first, then
// the segments in file order; each name is looked up in the kind table and the kind's group code
// picks the reader here. finish_model runs once, after the last segment.
SegmentReader segment_reader(int type) {
  switch (type) {
    case 3:
    case 30:
    case 7: return read_frame_segment;
    case 5: return read_wall_group;
    case 8: return ktruss::read_truss_segment;
    case 10: return kpipe::read_pipe_segment;
    case 14: return read_shell_segment;
    case 17: return ksolid::read_sol8r_segment;
    case 11: return ksolid::read_sol21_segment;
    case 0: return kpenalty::read_penalty_segment;
    default: return nullptr;
  }
}

void read_model(const DataFile& df, Model& m) {
  read_nodes_and_controls(df, m);
  for (const Segment& s : df.segments) {
    const alib::ElementKind* kind = nullptr;
    // The scan doesn't stop at a match, so if two kinds named the same segment the later table
    // entry would win.
    for (const alib::ElementKind& k : alib::element_kinds())
      if (k.segment && s.name == k.segment) kind = &k;
    // A name outside the kind table draws a warning only when known_segment doesn't recognise it
    // either.
    if (kind && segment_reader(kind->type))
      segment_reader(kind->type)(s, m);
    else if (kind)
      m.warnings.push_back("Element group \"" + s.name + "\" is not formed by the analysis core and is skipped");
    else if (!known_segment(s.name))
      m.warnings.push_back("Data Segment \"" + s.name + "\" is not handled by the analysis core and is skipped");
  }
  finish_model(df, m);
}

}  // namespace kcore
