// Fixture of the tests that span the element kinds: an empty model store with beam-columns,
// walls, shells, solids and regions installed, one small element of each kind at hand, and the
// check that a command's undo and redo give back the saved project bytes.
#pragma once

#include <algorithm>
#include <vector>

#include "frame/frameelement.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "elements/tests/everykind.h"
#include "wall/wallelement.h"
#include "export/analysisexport.h"
#include "model/document.h"
#include "model/projectfile.h"
#include "model/selectfilter.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

class KindsTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallEveryKind();
    VekStoreTest::SetUp();
    SelectionFilter() = SelectFilter();
    SolidData().input = SolidInput();
    ShellData().settings = ShellSettings();
    Model().project.undoLimit = 1000;
  }
  void TearDown() override {
    SelectionFilter() = SelectFilter();
    VekStoreTest::TearDown();
  }
  // Exports the model as job FIXT in the test's folder: the data file FIXT and the files beside it.
  bool ExportFixt() {
    VekDocument doc{Model()};
    doc.SetProjectPath((dir + "/FIXT.PRJ").c_str(), false);
    SetActiveDocument(Model(), &doc);
    SetJob("FIXT");
    const bool ok = GenerateAnalysisFiles(1, 1, 1);
    SetActiveDocument(Model(), nullptr);
    return ok;
  }
  // A unit hexahedron with its lower corner at (x, y, z): face 1-2-3-4 on top.
  static int Cube(double x, double y, double z) {
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int n[8];
    for (int i = 0; i < 4; ++i) {
      n[i] = N(x + sq[i][0], y + sq[i][1], z + 1);
      n[4 + i] = N(x + sq[i][0], y + sq[i][1], z);
    }
    return AddSolid(kSolidHexahedron, n, 8);
  }
  // A unit square shell at height z with its lower corner at (x, y).
  static int Square(double x, double y, double z) {
    return AddShell(N(x, y, z), N(x + 1, y, z), N(x + 1, y + 1, z), N(x, y + 1, z));
  }
  // A wall along x from x0 to x1 at y between heights z0 and z1.
  static int Wall(double x0, double x1, double y, double z0, double z1) {
    return AddWall(N(x0, y, z0), N(x1, y, z0), N(x0, y, z1), N(x1, y, z1), false);
  }
};

// The kinds in the plan view of a model without storeys, at working height 0.
class PlanKindsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Model().viewSettings.viewMode = 1;
    Model().viewSettings.workPlaneZ = 0;
  }
};
