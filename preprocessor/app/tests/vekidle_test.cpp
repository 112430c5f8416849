// Vek's idle time and start-up services as main() builds the program: the view pans while the
// cursor rests in its edge band, the tool box follows the commands' enabling rules, a change of
// the length unit moves the snap candidates, and the help command opens the help file beside the
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/tests/vektestrun.h"
#include "base/clock.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "interaction/snaptracker.h"
#include "kavellib/records.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "ui/testhooks.h"
#include "view/viewtransform.h"

namespace {

class VekIdle : public ::testing::Test, protected ScratchFolder, protected VekSession {
 protected:
  void SetUp() override {
    Enter("vekidle_");
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
  }
  void TearDown() override {
    Stop();
    AfxSetBackend(nullptr);
    SetClock(nullptr);
    Leave();
  }
  CScriptedBackend hooks;
};

// The centre of the current work plane's view.
double CentreX() {
  const ViewTransform& t = VekView().transform;
  return t.centre[std::clamp(VekView().workPlaneKind - 1, 0, 2)][0];
}

TEST_F(VekIdle, TheViewPansWhileTheCursorRestsAtItsLeftEdge) {
  CFakeClock clock;
  SetClock(&clock);
  Start();
  Model().project.autoPan = 1;
  const ViewRect v = VekView().viewport;
  const int midY = (v.top + v.bottom) / 2;
  // Unknown cursor: no panning, and past the framework's counts no more idle calls.
  EXPECT_FALSE(app->OnIdle(5));
  // Resting at the left edge: the idle calls go on, and within two seconds the view has moved
  // left (its centre towards smaller x).
  hooks.m_cursorKnown = true;
  hooks.m_cursorX = v.left + 1, hooks.m_cursorY = midY;
  const double x0 = CentreX();
  EXPECT_TRUE(app->OnIdle(5));
  for (int ms = 0; ms < 2000 && CentreX() == x0; ms += 10) {
    clock.Advance(10);
    EXPECT_TRUE(app->OnIdle(5));
  }
  EXPECT_LT(CentreX(), x0);
  // In the middle of the view nothing moves and the idle calls stop.
  hooks.m_cursorX = (v.left + v.right) / 2;
  const double x1 = CentreX();
  clock.Advance(1000);
  EXPECT_FALSE(app->OnIdle(5));
  EXPECT_EQ(CentreX(), x1);
  // Switched off: the edge does nothing either.
  Model().project.autoPan = 0;
  hooks.m_cursorX = v.left + 1;
  clock.Advance(1000);
  EXPECT_FALSE(app->OnIdle(5));
  EXPECT_EQ(CentreX(), x1);
}

TEST_F(VekIdle, TheToolBoxFollowsTheSnappingSwitchAtIdleTime) {
  Start();
  ToolBox* box = TheToolBox();
  ASSERT_TRUE(box);
  for (bool on : {true, false, true}) {
    EnableSnapping(on);
    app->OnIdle(0);
    EXPECT_EQ(box->GetDlgItem(kTbSnapOn)->m_check, on ? 1 : 0) << on;
  }
}

TEST_F(VekIdle, ChangingTheLengthUnitMovesTheSnapCandidates) {
  Start();
  const int from = Model().project.unitSystem, to = from == 0 ? 1 : 0;
  Snap().points.push_back({{1, 2, 3}});
  const size_t k = Snap().points.size() - 1;
  Model().project.SetUnitSystem(to, true);
  // The candidate stays on the model point it was taken from: scaled like the nodes.
  const double L = DCommonData::DimensionFactor(to) / DCommonData::DimensionFactor(from);
  ASSERT_NE(L, 1.0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Snap().points[k].p[i], (i + 1) * L) << i;
}

TEST_F(VekIdle, HelpOpensTheHelpFileBesideTheProgram) {
  Start();
  ASSERT_TRUE(Command(frame, 57670));
  ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
  const std::string path = hooks.m_shellOpened[0].str();
  const std::string tail = "/HELP/VEK.CHM";
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  EXPECT_EQ(path[0], '/');  // the program's own folder, not the current one
}

}  // namespace
