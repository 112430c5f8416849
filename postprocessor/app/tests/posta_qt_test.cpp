// Posta's window on the Qt backend (offscreen) without a job: the empty window comes up, its view
// is painted, and the status line does not keep the drawing's "please wait" text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "app/PostaView.h"
#include "qt/qtbackend.h"

TEST(PostaWindows, WithoutAJobTheEmptyWindowComesUpAndTheStatusLineSettles) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmpl[] = "/tmp/postaqtXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  QtInitForTests(0, nullptr);
  {
    CPostaApp app;
    char arg0[] = "posta";
    char* argv[] = {arg0};
    app.SetArgs(1, argv);
    ASSERT_TRUE(app.InitInstance());
    QtProcessEvents(200);
    EXPECT_TRUE(QtMainWindowVisible());
    // The view has drawn its (empty) scene: the picture is there ...
    const std::string png = dir + "/shot.png";
    EXPECT_TRUE(QtGrabMainWindow(png));
    QtProcessEvents(50);
    // ... and the text shown while it was drawn is gone again.
    const std::string waiting = reinterpret_cast<const char*>(u8"正在形成图形");  // the status line's UTF-8
    EXPECT_EQ(QtStatusMessage().find(waiting), std::string::npos) << QtStatusMessage();
    if (CWnd* frame = app.m_pMainWnd) frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  std::filesystem::remove_all(dir);
}

// The full frame on the Qt backend with the sample building: both toolbars are shown, a real
// click on a node of the view during "节点信息" opens its information window, and Esc typed into
// the view ends the pick.
TEST(PostaWindows, FrameWithToolbarsAndANodePickedByARealClick) {
  if (!std::filesystem::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun"))
    GTEST_SKIP() << "analysis chain not built";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmpl[] = "/tmp/postaqtXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  std::filesystem::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", dir + "/BUILD3");
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  ASSERT_EQ(std::system(
                ("cd '" + dir + "' && KAVEL_PATH='" + bin + "' '" + bin + "/kavelrun' BUILD3 > run.log 2>&1").c_str()),
            0);
  QtInitForTests(0, nullptr);
  {
    CPostaApp app;
    const std::string sys = dir + "/BUILD3.SYS";
    char arg0[] = "posta";
    char* argv[] = {arg0, const_cast<char*>(sys.c_str())};
    app.SetArgs(2, argv);
    ASSERT_TRUE(app.InitInstance());
    QtProcessEvents(300);
    ASSERT_TRUE(QtMainWindowVisible());
    const std::vector<std::string> bars = QtToolBarTitles();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], reinterpret_cast<const char*>(u8"常用工具栏"));
    EXPECT_EQ(bars[1], reinterpret_cast<const char*>(u8"显示控制工具栏"));
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    auto* view = dynamic_cast<CPostaView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdNodeInfo, 0), 0);
    QtProcessEvents(100);
    const PostaModelStore& m = ModelStore();
    const ViewNode* target = nullptr;
    for (int p = m.nodes.GetCount() - 1; p >= 0 && !target; --p)
      if (m.nodes.GetAt(p)->used) target = m.nodes.GetAt(p);
    ASSERT_TRUE(target);
    QtClick(view, target->winX, target->winY, false);
    QtProcessEvents(100);
    ASSERT_EQ(InfoWindows().size(), 1u);
    EXPECT_EQ(std::string(InfoWindows()[0]->m_text), NodeInfoText(target->number));
    EXPECT_TRUE(QtGrabMainWindow(dir + "/frame.png"));
    // A click on empty background (nothing picked) gives the view the keys; Esc ends the pick.
    QtClick(view, 1, 1, false);
    EXPECT_EQ(InfoWindows().size(), 1u);
    QtPressKey(VK_ESCAPE, "", false);
    QtProcessEvents(50);
    EXPECT_TRUE(InfoWindows().empty());
    EXPECT_EQ(view->Picks().Depth(), 0u);
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  std::filesystem::remove_all(dir);
}
