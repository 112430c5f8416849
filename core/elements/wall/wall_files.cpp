// wall/wall_files: NAME.PL wall records and NAME.U5.
#include "wall/wall_files.h"

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include <cmath>

namespace kcore {

// One record variable serves both kinds: it starts as the group record and is then refilled for
// each wall. After a failed write the loop runs on, but the && keeps further records from being
// written and the result stays false.
bool write_wall_list(int unit, const WallGroup& g) {
  alib::ElementListRecord r{0, 5, {}};
  bool ok = alib::write_fields(unit, r);
  for (const Wall& w : g.walls) {
    r = {4, w.number, {w.node[0], w.node[1], w.node[2], w.node[3]}};
    ok = ok && alib::write_fields(unit, r);
  }
  return ok;
}

// write_wall_forces takes region numbers from alib::wall_regions and uses them to index the blocks
// of WallSectionForces. If the two enumerations drifted apart, forces would be filed under the
// wrong region, so the build stops instead.
static_assert(int(kWallWhole) == int(alib::kWallWhole) && int(kWallLeft) == int(alib::kWallLeft) &&
              int(kWallRight) == int(alib::kWallRight) && int(kWallAbove) == int(alib::kWallAbove) &&
              int(kWallBelow) == int(alib::kWallBelow));

// NAME.U5 (layout: alib::WallForceHead, alib::SectionForces): the regions follow from the head.
bool write_wall_forces(int unit, const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces) {
  const int nw = static_cast<int>(g.walls.size()), nc = static_cast<int>(forces.size());
  alib::ResultCounts counts{nw, nc};
  bool ok = alib::write_fields(unit, counts);
  alib::SectionForces rec;
  for (int w = 0; w < nw && ok; ++w) {
    const Wall& wall = g.walls[size_t(w)];
    // At most one of the two flags is set, since a door also counts as an opening; a wall without
    // an opening has both 0.
    const bool door = wall.is_door(), window = wall.has_opening() && !door;
    alib::WallForceHead head{wall.number, wall.opening_kind, 0, door ? 1 : 0, window ? 1 : 0};
    ok = alib::write_fields(unit, head);
    // Regions are derived from the very head just written, so a reader applying the same function
    // to that head finds the same blocks in the same order. Only the first `regions` entries of
    // the array are used.
    std::array<int, 5> region{};
    const int regions = alib::wall_regions(head, region);
    // Combinations run fastest, then regions, then groups: 2 groups, 3 regions and 2 combinations
    // give 12 records for the wall. Testing ok in the innermost loop is enough, because nothing is
    // written outside it.
    for (int group = 0; group < head.groups(); ++group)
      for (int p = 0; p < regions; ++p)
        for (int c = 0; c < nc && ok; ++c) {
          // Group 0 starts at block value 0 and group 1 at value 6. Each forces[c] must hold an
          // entry for every wall, in the order of g.walls.
          const double* b = forces[size_t(c)][size_t(w)].block[size_t(region[size_t(p)])].data() + 6 * group;
          std::copy_n(b, 6, rec.f.begin());
          ok = alib::write_fields(unit, rec);
        }
  }
  return ok;
}

void print_wall_forces(int unit, const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces,
                       bool by_case) {
  // Indexed by region number, so the order must follow the kWall enumeration; the padding to six
  // characters keeps the columns aligned.
  static const char* kRegion[5] = {"WHOLE ", "LEFT  ", "RIGHT ", "ABOVE ", "BELOW "};
  auto line = [&](const std::string& t) { alib::put_line(unit, t); };
  line("");
  line("  * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *");
  line("  * * * * * *         W A L L   F O R C E S         * * * * * * *");
  line("  * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *");
  line("");
  line("  N22 AXIAL FORCE (TENSION +), Q11 IN-PLANE SHEAR, M33 IN-PLANE MOMENT, Q33 OUT-OF-PLANE SHEAR,");
  line("  M11 OUT-OF-PLANE MOMENT, M12 TORSION: STRESS RESULTANTS OF THE SECTION, MOMENTS ABOUT ITS CENTRE.");
  line("  WHOLE WALL, PIERS LEFT AND RIGHT OF AN OPENING: LOWER AND UPPER END (AXIS 2 FOR N22 AND M12);");
  line("  PARTS ABOVE AND BELOW AN OPENING: LEFT AND RIGHT END (AXIS 1 FOR N22 AND M12).");
  for (size_t c = 0; c < forces.size(); ++c) {
    line("");
    line(alib::Fmt().A(by_case ? " LOAD CASE  " : " COMBINATION").I(6, static_cast<int64_t>(c + 1)).str());
    line("");
    line("    WALL  REGION  END           N22          Q11          M33          Q33          M11          M12");
    for (size_t w = 0; w < g.walls.size(); ++w)
      for (int r : wall_regions(g.walls[w])) {
        const auto& b = forces[c][w].block[size_t(r)];
        // The first row carries wall number and region in 8 + 2 + 6 = 16 columns; the second skips
        // those 16.
        for (int end = 0; end < 2; ++end) {
          alib::Fmt f;
          if (end == 0)
            f.I(8, g.walls[w].number).X(2).A(kRegion[r]);
          else
            f.X(16);
          // This comparison relies on above and below having the highest region numbers.
          f.X(2).A(r >= kWallAbove ? (end ? "RIGHT" : "LEFT ") : (end ? "UPPER" : "LOWER"));
          // Row order of the components as the post-processor shows them: N22 Q11 M33 Q33 M11 M12.
          const int k[6] = {3 * end, 3 * end + 1, 3 * end + 2, 6 + 3 * end + 2, 6 + 3 * end, 6 + 3 * end + 1};
          // For the second end the indices are 3, 4, 5, 11, 9, 10: Q33 is stored last in its
          // triple but listed before M11 and M12.
          for (int q : k) f.X(1).E(12, 4, b[size_t(q)]);
          line(f.str());
        }
      }
  }
  line("");
}

void write_wall_results(const WallGroup& g, const std::vector<std::vector<WallSectionForces>>& forces, bool by_case) {
  // A combination factor whose product with a section force overflows (E=1E308) leaves an infinity or a
  // NaN: the run stops before NAME.U5 is opened, so that no such value reaches the file.
  for (size_t n = 0; n < forces.size(); ++n)
    for (const WallSectionForces& w : forces[n])
      for (int r = 0; r < 5; ++r)
        if (w.present[size_t(r)])
          alib::check_finite(w.block[size_t(r)],
                             by_case ? "Wall Forces Of Load Case" : "Wall Forces Of Load Combination",
                             static_cast<int64_t>(n) + 1);
  // Both files use this unit number in turn, so NAME.U5 must be closed before NAME.F5 is opened.
  constexpr int kUnit = 3;
  alib::open_job_file(kUnit, "U5", 1);
  const bool ok = write_wall_forces(kUnit, g, forces);
  alib::close_unit(kUnit);
  // The write result is examined only after the unit is closed, so a failed write does not leave
  // it open.
  if (!ok) alib::lib_error(2, "CORE-08", "Disk write error on NAME.U5", "写文件 NAME.U5 出错");
  if (!alib::open_text_unit(kUnit, alib::job_file_path("F5"), 'w'))
    alib::lib_error(2, "CORE-08", "Cannot open NAME.F5", "无法打开文件 NAME.F5");
  print_wall_forces(kUnit, g, forces, by_case);
  alib::close_unit(kUnit);
}

}  // namespace kcore
