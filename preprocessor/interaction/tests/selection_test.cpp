// The click over elements of several kinds at one point: which kinds take it, for a table of
// filters. A beam, the wall under it and a shell round it share the click's point in the plan
// view of a model without storeys (projection x -> 10 x, y -> -10 y).
#include <gtest/gtest.h>

#include <cmath>

#include "common/elementpick.h"
#include "elements/tests/planprojection.h"
#include "interaction/selection.h"
#include "interaction/tests/interactiontest.h"
#include "shell/shell.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"

namespace {

class ClickOrder : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Model().viewSettings.workPlaneZ = 0;
  }
  void TearDown() override {
    CurrentOperationCode() = 0;
    InteractionTest::TearDown();
  }
  ScopedPlanProjection plan;
};

TEST_F(ClickOrder, ALineMemberKeepsTheClickFromTheKindsUnderIt) {
  const int beam = AddFrameElement(N(0, 0.5, 0), N(1, 0.5, 0), false);
  const int wall = AddWall(N(0, 0.5, -1), N(1, 0.5, -1), N(0, 0.5, 0), N(1, 0.5, 0), false);
  const int shell = AddShell(N(0, 0, 0), N(1, 0, 0), N(1, 1, 0), N(0, 1, 0));
  ASSERT_GT(beam, 0);
  ASSERT_GT(wall, 0);
  ASSERT_GT(shell, 0);
  struct Case {
    const char* what;
    bool all, beams, columns, walls, shells;  // the default selection, or the filter's flags
    bool beam, wall, shell;                   // selected after the click
  } cases[] = {
      // The beam comes first and, as a member, keeps the wall and the shell out.
      {"default selection", true, false, false, false, false, true, false, false},
      {"beam-columns and shells", false, true, true, false, true, true, false, false},
      // Beams apart from columns exist only in a model with storeys.
      {"beams and shells", false, true, false, false, true, false, false, true},
      // Without storeys a wall's hit still lets the shells be tried.
      {"walls and shells", false, false, false, true, true, false, true, true},
      {"walls", false, false, false, true, false, false, true, false},
      {"shells", false, false, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSelection(false);
    SelectFilter f;
    f.nodes = f.solids = false;
    f.beams = c.beams, f.columns = c.columns, f.walls = c.walls, f.shells = c.shells;
    SelectionFilter() = f;
    CurrentOperationCode() = c.all ? kOpDefaultSelection : 0;
    EXPECT_TRUE(SelectAtPoint(5, -5, false));
    EXPECT_EQ(FrameData().table.GetByID(beam)->selected != 0, c.beam);
    EXPECT_EQ(WallData().table.GetByID(wall)->selected != 0, c.wall);
    EXPECT_EQ(ShellData().table.GetByID(shell)->selected != 0, c.shell);
  }
}

}  // namespace
