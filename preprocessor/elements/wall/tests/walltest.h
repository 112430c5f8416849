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
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
  // The offset of the first byte where two images differ (the shorter length when one is a
  // prefix of the other), -1 when they are equal.
  static long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
  }
  static void SelectOnly(std::initializer_list<int> walls) {
    for (int p = 0; p < WallData().table.GetCount(); ++p) WallData().table.GetAt(p)->selected = 0;
    for (int w : walls) W(w).selected = 1;
  }
  // Runs a command in its own undo group; undo must give back the image before, and redo the
  // image after.
  template <class Command>
  void ExpectUndoRedoExact(Command command) {
    Model().undo.BeginGroup();
    Model().undo.EndGroup();
    const std::vector<uint8_t> before = Image();
    Model().undo.BeginGroup();
    command();
    Model().undo.EndGroup();
    const std::vector<uint8_t> after = Image();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_TRUE(Model().undo.UndoGroup());
    EXPECT_EQ(FirstDifference(Image(), before), -1) << "undo";
    ASSERT_TRUE(Model().undo.RedoGroup());
    EXPECT_EQ(FirstDifference(Image(), after), -1) << "redo";
  }
};
