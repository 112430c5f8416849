// The walls sample of samples/walls built in Vek's store: three storeys of 3.3 m, a 6 x 5 m box
// of 0.2 m concrete walls with a door and windows, 0.15 m shell slabs meshed 4 x 2 on every
// floor, a 0.4 x 0.4 m concrete column through the centre, node masses and Ritz modes. Load
// case 1 is the slabs' 2 kN/m2, case 2 a 0.6 kN/m2 wind pressure on the walls of the face
// y = 0; two load combinations.
#pragma once

#include "frame/frameelement.h"
#include "shell/shell.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "model/nodes.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

inline void BuildSampleWalls() {
  constexpr double kStorey = 3.3;
  MaterialRecord concrete;
  concrete.name = "C30";
  concrete.grade = 30, concrete.E = 3e7, concrete.nu = 0.2, concrete.weight = 25, concrete.density = 2.5,
  concrete.alpha = 1e-5;
  Model().materials.Add(concrete);
  SectRecord column;
  column.kind = 1, column.dims[0] = column.dims[1] = 0.4;
  Model().sections.Add(column);
  MakeTestStoreys(3, kStorey);
  // The base: the four corners and the foot of the column, all fixed.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {0.0, 5.0}, {6.0, 5.0}, {3.0, 2.5}}) AddNode({x, y, 0});
  for (int n = 1; n <= 5; ++n) Model().nodes.GetByID(n)->restraint = 63;
  // Each floor: a 5 x 3 grid of nodes at 1.5 m by 2.5 m, row by row.
  auto floorNode = [](int level, int iy, int ix) { return 6 + (level - 1) * 15 + iy * 5 + ix; };
  for (int s = 1; s <= 3; ++s)
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 5; ++ix) AddNode({1.5 * ix, 2.5 * iy, kStorey * s});
  Vector6 m;
  m.v[0] = m.v[1] = 1.5;
  const int mass = FindOrAddNodeMassVector(m);
  for (int n = 6; n <= 50; ++n) Model().nodes.GetByID(n)->massIndex = mass;

  // The column through the centre of the floors, storey by storey from the top of each down.
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 0;
  Model().currentProperty.section = 1;
  for (int s = 1; s <= 3; ++s)
    FrameData()
        .table.GetByID(AddFrameElement(floorNode(s, 1, 2), s == 1 ? 5 : floorNode(s - 1, 1, 2), false))
        ->outputSections = 3;

  // The walls, storey by storey: the faces y = 0 and y = 5, then x = 0 and x = 6. The door of
  // the ground storey and the windows are the walls' single openings (width, height, sill,
  // distance from the wall's first corner).
  WallLoad wind;
  wind.S[6] = 0.6;
  const int windLoad = FindOrAddWallLoad(wind);
  auto corner = [&](int level, int iy, int ix) {
    if (level > 0) return floorNode(level, iy, ix);
    return 1 + (ix ? 1 : 0) + (iy ? 2 : 0);
  };
  for (int s = 1; s <= 3; ++s) {
    const int b = s - 1;
    const int faces[4][4] = {{corner(b, 0, 0), corner(b, 0, 4), corner(s, 0, 0), corner(s, 0, 4)},
                             {corner(b, 2, 0), corner(b, 2, 4), corner(s, 2, 0), corner(s, 2, 4)},
                             {corner(b, 0, 0), corner(b, 2, 0), corner(s, 0, 0), corner(s, 2, 0)},
                             {corner(b, 0, 4), corner(b, 2, 4), corner(s, 0, 4), corner(s, 2, 4)}};
    for (int f = 0; f < 4; ++f) {
      WallElement& w = *WallData().table.GetByID(AddWall(faces[f][0], faces[f][1], faces[f][2], faces[f][3], false));
      w.material = 1;
      w.thickness = 0.2;
      const double door[4] = {1, 2.1, 0, 2.5}, window[4] = {1.2, 1.5, 0.9, 0.9}, back[4] = {1.5, 1.5, 0.9, 2.25};
      const double* opening = f == 0 ? (s == 1 ? door : window) : f == 1 ? back : nullptr;
      if (opening) {
        w.openingKind = 2;
        for (int k = 0; k < 4; ++k) w.opening[k] = opening[k];
      }
      if (f == 0) w.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, windLoad));
    }
  }

  // The slabs: 4 x 2 shells a floor, 2 kN/m2 down in load case 1.
  ShellLoad dead;
  for (float& p : dead.PD) p = 2;
  ShellData().loads.Add(dead);
  for (int s = 1; s <= 3; ++s)
    for (int iy = 0; iy < 2; ++iy)
      for (int ix = 0; ix < 4; ++ix) {
        const int n = AddShell(floorNode(s, iy, ix), floorNode(s, iy, ix + 1), floorNode(s, iy + 1, ix + 1),
                               floorNode(s, iy + 1, ix));
        ShellElement& e = *ShellData().table.GetByID(n);
        e.type = 0;  // a shell: membrane and bending
        e.material = 1;
        for (float& t : e.thickness) t = 0.15f;
        e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 1));
      }

  RequestModes(6);
  Combination c1, c2;
  c1.items.AddItem(1, 1.2f), c1.items.AddItem(2, 1.4f);
  c2.items.AddItem(1, 1.0f);
  Model().loadCombinations = {c1, c2};
}
