// Fixture of the wall tests: an empty model store with the wall kind installed.
#pragma once

#include "model/projectfile.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/framegen.h"
#include "wall/wallcmd.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "wall/wallkind.h"
#include "wall/wallpick.h"
#include "model/tests/vektest.h"

class WallTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallWallKind();
    VekStoreTest::SetUp();
    WallData().params = WallParams();
    WallData().lineCount = 0;
    WallData().gridCounts[0] = WallData().gridCounts[1] = 0;
    FrameData().divideCount = 2;
  }
  static WallElement& W(int n) { return *WallData().table.GetByID(n); }
  // A wall from (x1, y1) to (x2, y2) between heights z0 and z1; its number.
  static int Wall(double x1, double y1, double x2, double y2, double z0, double z1) {
    const int a = N(x1, y1, z0), b = N(x2, y2, z0), c = N(x1, y1, z1), d = N(x2, y2, z1);
    return AddWall(a, b, c, d, false);
  }
  static void SelectOnly(std::initializer_list<int> walls) {
    for (int p = 0; p < WallData().table.GetCount(); ++p) WallData().table.GetAt(p)->selected = 0;
    for (int w : walls) W(w).selected = 1;
  }
  // The common undo/redo check, after an empty group: the buffer has dropped its redo tail and
  // kept to its limit before the image from before is taken.
  template <class Command>
  static void ExpectUndoRedoExact(Command command) {
    Model().undo.BeginGroup();
    Model().undo.EndGroup();
    VekStoreTest::ExpectUndoRedoExact(command);
  }
};
