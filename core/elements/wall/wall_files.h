// wall/wall_files: the wall records of NAME.PL and the wall forces file NAME.U5.
#pragma once

#include <vector>

#include "wall/wall_sections.h"

namespace kcore {

// NAME.PL records of the walls on an open unformatted unit: a group record (count 0, id 5), then per
// wall (count 4, its number, N1, N2, N3, N4). False on a write error.
bool write_wall_list(int unit, const WallGroup& g);

// NAME.U5 on an open unformatted unit, all records framed:
//   (walls, combinations);
//   per wall (number, opening kind 1 none / 2 opening, 0 = in-plane and out-of-plane groups follow,
//             1 for a door else 0, 1 for a window else 0);
//   then the in-plane group and the out-of-plane group; each lists the wall's regions (wall_regions:
//   whole | door: left, right, above | window: whole, left, right, above, below), and per region one
//   record of six reals per combination, combination after combination:
//     in-plane      N, Q, M33 at the first end, then at the second end (block values 0-5),
//     out-of-plane  M11, M12, Q33 at the first end, then at the second end (block values 6-11).
// forces[c][w] is combination c of wall w. False on a write error.
bool write_wall_forces(int unit, const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces);

// NAME.F5, the listing of the same forces on an open text unit: per combination, per wall and region, the
// two ends' N22 Q11 M33 Q33 M11 M12 (CR LF lines). by_case: the records are load cases, not combinations.
void print_wall_forces(int unit, const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces,
                       bool by_case);

// Both files of the group: NAME.U5 (write_wall_forces) and NAME.F5 (print_wall_forces), replaced. Stops
// with CORE-08 when either cannot be written.
void write_wall_results(const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces, bool by_case);

}  // namespace kcore
