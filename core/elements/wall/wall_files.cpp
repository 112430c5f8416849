// wall/wall_files: NAME.PL wall records and NAME.U5.
#include "wall_files.h"

#include <analysislib/analysislib.h>

namespace kcore {

bool write_wall_list(int unit, const WallGroup& g) {
  bool ok = alib::write_record(unit, alib::RecordOut().i4(0).i4(5));
  for (const Wall& w : g.walls)
    ok = ok && alib::write_record(unit, alib::RecordOut().i4(4).i4(w.number).i4(w.node[0]).i4(w.node[1])
                                             .i4(w.node[2]).i4(w.node[3]));
  return ok;
}

bool write_wall_forces(int unit, const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces) {
  const int nw = static_cast<int>(g.walls.size()), nc = static_cast<int>(forces.size());
  bool ok = alib::write_record(unit, alib::RecordOut().i4(nw).i4(nc));
  for (int w = 0; w < nw && ok; ++w) {
    const Wall& wall = g.walls[size_t(w)];
    const bool door = wall.is_door(), window = wall.has_opening() && !door;
    ok = alib::write_record(unit, alib::RecordOut().i4(wall.number).i4(wall.opening_kind).i4(0).i4(door ? 1 : 0)
                                      .i4(window ? 1 : 0));
    const std::vector<int> regions = wall_regions(wall);
    for (int group = 0; group < 2; ++group)
      for (int r : regions)
        for (int c = 0; c < nc && ok; ++c) {
          const double* b = forces[size_t(c)][size_t(w)].block[size_t(r)].data() + 6 * group;
          ok = alib::write_record_pieces(unit, {{b, 6 * sizeof(double)}});
        }
  }
  return ok;
}

}  // namespace kcore
