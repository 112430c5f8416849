// Vek's main window on the Qt backend (offscreen): the prompt bar sits in the frame's docking
// bar below the view, coordinates typed over the view reach the command line and Enter takes
// them, and an accelerator pressed as a real key runs its command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "application.h"
#include "backend/qt/qtbackend.h"
#include "elements/frame/frameelement.h"
#include "mainfrm.h"
#include "promptbar.h"
#include "qtkeys.h"
#include "toolboxsettings.h"

namespace {

// Keys as the window system delivers them to the focused widget (shortcuts included).
void Keys(const char* text)
{
  for (; *text; ++text) {
    ASSERT_TRUE(QtKeyClick(*text)) << "no focused widget before '" << *text << "'";
    QtProcessEvents(5);
  }
}

}  // namespace

TEST(VekQtWindow, TypedCoordinatesAndEnterGiveABeamAndCtrlZTakesItBack)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmpl[] = "/tmp/vekqtXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  QtInitForTests(0, nullptr);
  {
    CVekApp app;
    char arg0[] = "vek";
    char* argv[] = {arg0};
    app.SetArgs(1, argv);
    ASSERT_TRUE(app.InitInstance());
    QtProcessEvents(200);
    ASSERT_TRUE(QtMainWindowVisible());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    CView* view = frame->GetActiveView();
    ASSERT_TRUE(view && ThePromptBar());
    // The prompt bar is inside the frame, under the view.
    int vx = 0, vy = 0, vcx = 0, vcy = 0, px = 0, py = 0, pcx = 0, pcy = 0;
    ASSERT_TRUE(QtScreenRect(view, vx, vy, vcx, vcy));
    ASSERT_TRUE(QtScreenRect(ThePromptBar(), px, py, pcx, pcy));
    EXPECT_GE(py, vy + vcy - 1);
    EXPECT_GE(px, vx - 8);
    EXPECT_LE(px + pcx, vx + vcx + 8);

    // The beam-column command, then two points typed over the view, each ended by Enter.
    // A click on the empty view brings the frame forward with the keys on the view; the window
    // selection it starts gives way to the command.
    QtClick(view, 5, 5, false);
    EXPECT_EQ(QtFocusWindow(), view);
    PickMode() = 2;
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(32858, 0), 0);
    QtProcessEvents(20);
    Keys("#0,0\r");
    EXPECT_EQ(ThePromptBar()->GetCurrentOperation() ? ThePromptBar()->GetCurrentOperation()->entered : -1, 1);
    Keys("7.5,2\r");
    ASSERT_EQ(FrameData().table.GetCount(), 1);
    const FrameElement& e = *FrameData().table.GetAt(0);
    const ModelNode& j = *Model().nodes.GetByID(e.nodeJ);
    EXPECT_DOUBLE_EQ(j.x, 7.5);
    EXPECT_DOUBLE_EQ(j.y, 2);
    // Esc ends the command; Ctrl+Z, pressed where the keys go, undoes the beam.
    Keys("\x1b");
    EXPECT_EQ(ThePromptBar()->GetCurrentOperation(), nullptr);
    ASSERT_TRUE(QtKeyClick('z', true));
    QtProcessEvents(20);
    EXPECT_EQ(FrameData().table.GetCount(), 0);

    // The prompt bar follows its dock when the window is resized, wider and narrower.
    for (int width : {1400, 950}) {
      SCOPED_TRACE(width);
      QtResizeMainWindow(width, 700);
      int fx = 0, fy = 0, fcx = 0, fcy = 0;
      ASSERT_TRUE(QtScreenRect(frame, fx, fy, fcx, fcy));
      ASSERT_TRUE(QtScreenRect(ThePromptBar(), px, py, pcx, pcy));
      EXPECT_NEAR(pcx, fcx, 24) << "the dock spans the window";
      CRect r;
      ThePromptBar()->GetClientRect(&r);
      EXPECT_EQ(r.Width(), pcx);
    }
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  std::filesystem::current_path(oldDir);
  std::filesystem::remove_all(dir);
}
