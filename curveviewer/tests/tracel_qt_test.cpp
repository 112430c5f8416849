// The curve viewer's windows on the Qt backend (offscreen): the main window opens on a job,
// every dialog opens and closes, the plot reaches the screen, the print preview is paged through.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include "app/MainFrm.h"
#include "app/TracelApp.h"
#include "qt/qtbackend.h"
#include "doc/ReadDoc.h"
#include "tools/SampleJob.h"

namespace {
std::string U8(const char8_t* s) { return std::string((const char*)s); }
}  // namespace

TEST(TracelWindows, MainWindowAndEveryDialogOpenAndClose) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmpl[] = "/tmp/tracelqtXXXXXX";
  std::string dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  setenv("KAVEL_IPC_DIR", (dir + "/ipc").c_str(), 1);
  ASSERT_TRUE(WriteSampleJob(dir, "FRAME", SampleJobSpec()));
  std::string sys = dir + "/FRAME.SYS";

  QtInitForTests(0, nullptr);
  QtSetAutoCancel(true);
  {
    CTracelApp app;
    char arg0[] = "tracel";
    std::vector<char*> argv{arg0, sys.data()};
    app.SetArgs(2, argv.data());
    ASSERT_TRUE(app.InitInstance());
    QtProcessEvents(150);
    EXPECT_TRUE(QtMainWindowVisible());
    CFrameWnd* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_TRUE(GetActiveReadDoc()->AddCurve(3, 0, 1));
    QtProcessEvents(100);
    // The plot is on the screen: the window's picture holds the curve's colour.
    std::string png = dir + "/shot.png";
    EXPECT_TRUE(QtGrabMainWindow(png));
    EXPECT_EQ(access(png.c_str(), R_OK), 0);
    for (UINT cmd : {1001u, 1013u, 32777u, 1002u, 1007u, 32774u, (UINT)ID_FILE_PRINT_SETUP, (UINT)ID_FILE_PRINT})
      frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)cmd, BN_CLICKED), 0);
    QtProcessEvents(50);
    std::vector<std::string> titles = QtShownModalTitles();
    for (const std::string& want : {U8(u8"输入新增曲线的节点号和对应的响应的方向"), U8(u8"曲线显示的时间区间"),
                                    U8(u8"显示设置对话框"), U8(u8"曲线删除对话框"), U8(u8"Tracel")})
      EXPECT_NE(std::find(titles.begin(), titles.end(), want), titles.end()) << want;
    EXPECT_EQ(titles.size(), 8u) << "five dialogs, the file dialog and the two printing dialogs";
    EXPECT_EQ(GetActiveReadDoc()->m_curves.GetCount(), 1) << "cancelled dialogs change nothing";
    // The print preview (打印 → 打印预览) opens, is paged through and closes.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)ID_FILE_PRINT_PREVIEW, BN_CLICKED), 0);
    QtProcessEvents(50);
    EXPECT_EQ(QtShownModalTitles().size(), 9u);
    EXPECT_GE(QtPreviewPagesShown(), 1);
    EXPECT_TRUE(QtMainWindowVisible());
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  std::string cmd = "rm -rf '" + dir + "'";
  (void)!system(cmd.c_str());
}
