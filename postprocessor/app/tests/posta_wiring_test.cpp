// Posta as its main() builds it: the application on the Qt backend (offscreen), no scripted
// backend and no replaced hook (the steel check's start alone is recorded rather than run). Every
// hook the application installs is set, every command of the menu and of both toolbars reaches a
// handler and acts on the sample building, the commands the job leaves disabled are exactly the
// ones named below with their reason, and 文件 → 退出 and the title-bar close each end the
// program's message loop with its panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <algorithm>

#include <analysislib/element_kinds.h>

#include "analysis/ProcessManager.h"
#include "app/DisplayDialogs.h"
#include "app/LayerDialogs.h"
#include "app/MainFrame.h"
#include "doc/ModelStore.h"
#include "app/ParamPanel.h"
#include "app/PickStack.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "doc/InfoText.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"
#include "view/DxfExport.h"
#include "view/PictureExport.h"
#include "app/PostaView.h"
#include "app/ResultDialogs.h"
#include "doc/ResultDisplay.h"
#include "desktop/balloon.h"
#include "qt/qtbackend.h"
#include "ui/testhooks.h"
#include "app/ScreenPlace.h"

namespace fs = std::filesystem;

namespace {

// The sample building run by the analysis chain in a folder of its own, with its own settings.
struct Job {
  fs::path dir;
  bool ok = false;
  Job() {
    const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
    if (!fs::exists(bin + "/kavelrun")) return;
    char tmpl[] = "/tmp/postawiringXXXXXX";
    dir = mkdtemp(tmpl);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    fs::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", dir / "BUILD3");
    ok = std::system(
             ("cd '" + dir.string() + "' && KAVEL_PATH='" + bin + "' '" + bin + "/kavelrun' BUILD3 > run.log 2>&1")
                 .c_str()) == 0;
  }
  ~Job() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

// One run of the chain serves every test of the suite.
const Job& TheJob() {
  static Job job;
  return job;
}

// The commands the sample job (a three-storey steel frame with a response spectrum, no time
// history) leaves disabled at the moment the sweep reaches them, each by the rule of its command.
const std::map<UINT, const char*> kInert = {
    {kCmdDispCombShape, "the job has no displacement combination"},
    {kCmdDispCombAnimation, "the job has no displacement combination"},
    {kCmdBucklingShape, "the job has no buckling analysis"},
    {kCmdBucklingAnimation, "the job has no buckling analysis"},
    {kCmdConstrStepShape, "the job has no construction stages"},
    {kCmdConstrStepAnimation, "the job has no construction stages"},
    {kCmdHistDisp, "the job has no time history"},
    {kCmdHistVel, "the job has no time history"},
    {kCmdHistAcc, "the job has no time history"},
    {kCmdHistDispAnimation, "the job has no time history"},
    {kCmdHistVelAnimation, "the job has no time history"},
    {kCmdHistAccAnimation, "the job has no time history"},
    {kCmdStartTracel, "the curve viewer needs time-history responses"},
    {kCmdPickTracelNode, "the curve viewer needs time-history responses"},
    {ID_PLAY_ANIMATION, "no animation has been formed yet"},
    {kCmdFirstTool, "the reinforcement program is not installed, and the frame has no concrete member"},
    {kCmdLastTool, "the support-reaction program is not installed"},
    {ID_STOP_ANIMATION, "no animation plays"},
    {kCmdStressContour, "contours colour plane, shell and solid elements; the frame has none"},
    {kCmdStressEnvelope, "contours colour plane, shell and solid elements; the frame has none"},
    {kCmdStressAbsEnvelope, "contours colour plane, shell and solid elements; the frame has none"},
    {kCmdPrincipalField, "principal stresses are drawn on plane elements only"},
    {kCmdClearContour, "no contour is shown"},
    {kCmdClearForce, "no force diagram or force text is shown"},
    {kCmdFrameInfo, "the members are steel frames: no frame member to pick"},
    {kCmdTrussInfo, "the model has no truss"},
    {kCmdCframeInfo, "the model has no curved beam"},
    {kCmdPlaneInfo, "the model has no plane element"},
    {kCmdVframeInfo, "the model has no tapered member"},
    {kCmdShellInfo, "the model has no shell"},
    {kCmdWallInfo, "the model has no wall"},
    {kCmdSolidInfo, "the model has no solid"},
    {kCmdPipeInfo, "the model has no pipe"},
    {kCmdIntegralLine, "integration lines cut plane or shell elements; the model has none"},
    {kCmdIntegralRectangle, "integration rectangles cut solids on an elevation; the model has none"},
    {kCmdVerticalRectangle, "integration faces cut solids; the model has none"},
    {kCmdIntegralInfo, "no integration line or rectangle exists"},
    {kCmdIntegralDelete, "no integration line or rectangle exists"},
    {kCmdIntegralSave, "no integration line or rectangle exists"},
    {kCmdClearNodeValues, "the node value dialog was cancelled: no values are shown"},
    {kCmdPerpendicularView, "the view turns to an elevation only on the elevation platform"},
    {kCmdPlatform3d, "the 3-D platform is the one in use"},
    {kCmdWireForward, "element edges move only over hidden-line drawing or a contour"},
    {kCmdWireBackward, "element edges move only over hidden-line drawing or a contour"},
};

// The commands that reach outside the program: each job file goes to the desktop's text editor,
// and the steel check starts on the job in its folder while the test goes on. Their state is
// checked here (a job file's command is enabled exactly while the file is there); what they do
// is proven by the command table's test, where the hand-over and the start are recorded.
bool ReachesOutside(UINT id) {
  return (id >= kCmdFirstJobFile && id <= kCmdLastJobFile) || (id >= kCmdFirstTool && id <= kCmdLastTool);
}

// The job file of a job-file command is in the folder, in any letter case.
bool JobFileThere(const fs::path& dir, UINT id) {
  static const std::map<UINT, std::string> ext = {
      {30999, ""},     {31000, ".KOM"}, {31001, ".F3"},  {31002, ".F8"},  {31003, ".F2"},  {31004, ".F11"},
      {31005, ".F6"},  {31006, ".F7"},  {31007, ".F10"}, {31008, ".F12"}, {31009, ".F18"}, {31010, ".F14"},
      {31011, ".F5"},  {31012, ".F17"}, {31013, ".EIG"}, {31014, ".RIZ"}, {31015, ".LAN"}, {31016, ".STP"},
      {31017, ".DYN"}, {31018, ".SPC"}, {31019, ".SA2"}, {31020, ".SGR"}, {31021, ".DYD"}, {31022, ".DYS"},
      {31023, ".RCD"}, {31024, ".RVI"}, {31025, ".F30"}, {31026, ".F31"}, {31027, ".SGV"}, {31028, ".RC"},
      {31029, ".RAC"}};
  std::string want = "BUILD3" + ext.at(id);
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.size() == want.size() &&
        std::equal(name.begin(), name.end(), want.begin(), [](char a, char b) { return std::toupper(a) == b; }))
      return true;
  }
  return false;
}

std::vector<UINT> AllCommands(CMainFrame* frame) {
  std::vector<UINT> ids;
  CollectMenuIds(PostaMenuResource(), ids);
  for (CToolBar* bar : frame->m_toolBars)
    for (UINT id : bar->m_buttons)
      if (id) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The path of entry texts to every command of a menu, pop-ups walked.
void MenuPaths(const std::vector<MenuItem>& items, const std::vector<std::string>& at,
               std::map<UINT, std::vector<std::string>>& paths) {
  for (const MenuItem& it : items) {
    std::vector<std::string> path = at;
    path.push_back(it.text);
    if (!it.sub.empty())
      MenuPaths(it.sub, path, paths);
    else if (it.id)
      paths[it.id] = path;
  }
}

// Starts Posta on the job's NAME.SYS as main() does, with the window system's screen places.
bool StartAsMain(CPostaApp& app, const Job& job) {
  SetScreenRectSource(QtScreenRect);
  static std::string sys;
  sys = (job.dir / "BUILD3.SYS").string();
  static char arg0[] = "posta";
  static char* argv[2];
  argv[0] = arg0, argv[1] = sys.data();
  app.SetArgs(2, argv);
  return app.InitInstance();
}

}  // namespace

// Every test starts Posta in the window system as main() does (StartAsMain) on the building job;
// the application goes at the end of the test's body, before the window system is shut down.
class PostaWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!job.ok) GTEST_SKIP() << "analysis chain not built";
    QtInitForTests(0, nullptr);
  }
  void TearDown() override {
    if (!job.ok) return;
    SetScreenRectSource(nullptr);
    QtShutdownForTests();
  }
  // Starts Posta as main() does and lets its first frame be drawn: the main frame and its view
  // (null when either is missing).
  CPostaView* Start(CPostaApp& app, CMainFrame*& frame) {
    frame = nullptr;
    if (!StartAsMain(app, job)) return nullptr;
    QtProcessEvents(300);
    frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    return frame ? dynamic_cast<CPostaView*>(frame->GetActiveView()) : nullptr;
  }
  const Job& job = TheJob();
};

TEST_F(PostaWiring, MainBuildsEveryHookAndEveryMenuCommandActsThenExitEndsIt) {
  {
    CPostaApp app;
    CMainFrame* frame = nullptr;
    CPostaView* view = Start(app, frame);
    ASSERT_TRUE(view);
    ASSERT_GT(ModelStore().nodes.GetCount(), 0);

    // The hooks the application installs, each set to the program's own.
    EXPECT_EQ(dynamic_cast<CScriptedBackend*>(&AfxGetBackend()), nullptr);
    EXPECT_NE(typeid(ThePostaUi()), typeid(PostaUi)) << "the document's messages reach no window";
    ASSERT_TRUE(TheParamPanel() && TheParamPanel()->m_hWnd);
    EXPECT_EQ(TheParamPanel()->GetParent(), frame) << "the panel is owned by the frame";
    // A tool window of the frame: a click on the frame does not put the panel behind it.
    EXPECT_TRUE(QtIsToolWindowOfMain(TheParamPanel()));
    EXPECT_TRUE(QtIsShown(TheParamPanel()));
    {
      // The panel sits on the view's bottom left corner, over the picture's axes.
      int vx, vy, vw, vh, px, py, pw, ph;
      ASSERT_TRUE(QtScreenRect(view, vx, vy, vw, vh));
      ASSERT_TRUE(QtScreenRect(TheParamPanel(), px, py, pw, ph));
      EXPECT_EQ(px, vx);
      EXPECT_EQ(py + ph, vy + vh);
    }
    EXPECT_EQ(BalloonActiveView(), view);
    EXPECT_EQ(GetPostaView(), view);
    EXPECT_TRUE(view->onPlatformChanged);
    EXPECT_TRUE(view->onTracelNode);
    EXPECT_EQ(&TheResultView(), &view->Scene());
    EXPECT_NE(frame->OwnerDrawMenu().GetSafeHmenu(), HMENU(0));
    EXPECT_EQ(frame->m_menu.size(), PostaMenuResource().size());
    EXPECT_EQ(frame->m_toolBars.size(), 2u);
    EXPECT_EQ(AfxFindAccelerator(frame->m_accel, VK_F2, true, false), UINT(kCmdElevation2));
    EXPECT_EQ(AfxFindAccelerator(frame->m_accel, VK_F3, true, false), UINT(kCmdElevation3));
    EXPECT_EQ(AfxFindAccelerator(frame->m_accel, VK_F10, false, false), UINT(kCmdRedraw));

    // Every command: a handler; enabled unless named above; run, modal windows cancelled. Menu
    // commands are clicked in the window's own menus (sub-menus opened on the way), the
    // toolbar's others sent as the buttons send them.
    QtSetAutoCancel(true);
    std::map<UINT, std::vector<std::string>> paths;
    MenuPaths(PostaMenuResource(), {}, paths);
    ASSERT_TRUE(paths.count(32879)) << "the standard views are reached through their sub-menu";
    std::map<UINT, bool> seen;
    for (UINT id : AllCommands(frame)) {
      if (id == ID_APP_EXIT || id == ID_FILE_MRU_FILE1) continue;
      EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, true)) << "no handler for " << id;
      CCmdUI ui;
      ui.m_nID = id;
      ui.DoUpdate(frame);
      const bool inert =
          kInert.count(id) != 0 || (id >= kCmdFirstJobFile && id <= kCmdLastJobFile && !JobFileThere(job.dir, id));
      EXPECT_EQ(ui.m_bEnabled, !inert) << id << (kInert.count(id) ? std::string(": ") + kInert.at(id) : std::string());
      seen[id] = true;
      if (!ui.m_bEnabled || ReachesOutside(id)) continue;
      if (paths.count(id))
        EXPECT_TRUE(QtTriggerMenu(paths[id])) << id << " is not reached through the menu";
      else
        frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
      QtProcessEvents(10);
      // Whatever the command started ends again before the next one.
      for (int k = 0; k < 4 && view->Picks().Depth() > 0; ++k) view->SendMessage(WM_CANCEL_OPERATION);
    }
    for (const auto& [id, why] : kInert) EXPECT_TRUE(seen.count(id)) << id << " is no command of the menu";
    QtSetAutoCancel(false);
    // The display commands that open dialogs showed them (and the script cancelled them).
    const std::vector<std::string> titles = QtShownModalTitles();
    for (const char8_t* t : {u8"显示参数设置对话框", u8"结构显示颜色", u8"关于 Posta"}) {
      const std::string title(reinterpret_cast<const char*>(t));
      EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    }

    // 文件 → 退出: the message loop ends (a loop that did not would hang here until the test's
    // time-out), the frame and the panel are gone, "DlgPos" is written.
    ASSERT_TRUE(paths.count(ID_APP_EXIT));
    EXPECT_TRUE(QtTriggerMenu(paths[ID_APP_EXIT]));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(frame->m_hWnd);
    EXPECT_EQ(TheParamPanel(), nullptr);
    EXPECT_FALSE(app.GetProfileString("Settings", "DlgPos", "").IsEmpty());
  }
}

// The steel check starts from 结果分析 on the open job: its program of the install folder, the
// job name as its argument, the job folder as its working folder. The start is recorded, not run.
TEST_F(PostaWiring, TheSteelCheckStartsFromTheAnalysisMenu) {
  {
    CPostaApp app;
    CMainFrame* frame = nullptr;
    ASSERT_TRUE(Start(app, frame));
    struct Started {
      std::string path, folder;
      std::vector<std::string> args;
    };
    std::vector<Started> starts;
    SetDetachedProgramStarter(
        [&starts](const std::string& path, const std::vector<std::string>& args, const std::string& folder) {
          starts.push_back({path, folder, args});
          return true;
        });
    EXPECT_TRUE(QtTriggerMenu({"结果分析(&A)", "启动钢结构校核程序&GARV"}));
    QtProcessEvents(20);
    SetDetachedProgramStarter(nullptr);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].path, FindProgram("GARV.EXE"));
    EXPECT_EQ(fs::path(starts[0].path).filename(), "garv");
    EXPECT_EQ(starts[0].args, std::vector<std::string>{"BUILD3"});
    EXPECT_EQ(fs::path(starts[0].folder), job.dir);
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

namespace {
// Closes the main window through the window system's close request once the program's loop runs.
class CCloseBoxClicker : public CWnd {
 public:
  void OnTimer(UINT_PTR) {
    KillTimer(1);
    QtCloseMainWindow();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCloseBoxClicker, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()
}  // namespace

TEST_F(PostaWiring, TheTitleBarCloseEndsTheProgramWithItsPanel) {
  {
    CPostaApp app;
    ASSERT_TRUE(StartAsMain(app, job));
    QtProcessEvents(200);
    CWnd* frame = app.m_pMainWnd;
    ASSERT_TRUE(TheParamPanel() && TheParamPanel()->m_hWnd);
    // The close box's request reaches the frame's window while the program's loop runs; the loop
    // ends with the panel still open, and the panel goes with the frame.
    CCloseBoxClicker clicker;
    clicker.CreateHandle(nullptr, 1, WndKind::Generic);
    clicker.SetTimer(1, 50);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(frame->m_hWnd);
    EXPECT_EQ(TheParamPanel(), nullptr);
    clicker.DestroyWindow();
  }
}

// The middle button held and moved drags the picture by the mouse's way, also while a node pick
// runs: every node's window position follows the cursor, and the pick takes the mouse again
// when the button comes up. A move of 2 pixels or less from the press reports nothing.
TEST_F(PostaWiring, MiddleButtonDragsThePictureOverARunningPick) {
  {
    CPostaApp app;
    CMainFrame* frame = nullptr;
    CPostaView* view = Start(app, frame);
    ASSERT_TRUE(view);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdNodeInfo, 0), 0);
    QtProcessEvents(50);
    ASSERT_EQ(view->Picks().GetCurrentCode(), int(kPickNodeInfo));
    const PostaModelStore& m = ModelStore();
    std::vector<std::pair<int, int>> before;
    for (int p = 0; p < m.nodes.GetCount(); ++p) before.push_back({m.nodes.GetAt(p)->winX, m.nodes.GetAt(p)->winY});

    struct Drag {
      int dx, dy;        // the way of the mouse between press and release
      int moveX, moveY;  // the picture's move it gives
    };
    const Drag drags[] = {{37, -21, 37, -21}, {-15, 9, -15, 9}, {2, -1, 0, 0}};
    int x = 200, y = 150, shiftX = 0, shiftY = 0;
    for (const Drag& d : drags) {
      QtMouse(view, QtMouseAction::kPress, 4, x, y, 4);
      EXPECT_EQ(view->Picks().GetCurrentCode(), int(kPickPan));
      EXPECT_EQ(view->Picks().Depth(), 2u) << "the pan stacks on the pick";
      QtMouse(view, QtMouseAction::kMove, 0, x + d.dx, y + d.dy, 4);
      QtMouse(view, QtMouseAction::kRelease, 4, x + d.dx, y + d.dy, 0);
      QtProcessEvents(50);
      EXPECT_EQ(view->Picks().GetCurrentCode(), int(kPickNodeInfo)) << "the pick resumes";
      EXPECT_EQ(view->Picks().Depth(), 1u);
      shiftX += d.moveX, shiftY += d.moveY;
      x += d.dx, y += d.dy;
      int moved = 0;
      for (int p = 0; p < m.nodes.GetCount(); ++p) {
        const ViewNode* n = m.nodes.GetAt(p);
        // Every node's window position is projected by the pass, drawn or not; those well inside
        // the window are not clamped to its edge.
        if (before[p].first < 100 || before[p].first > 500 || before[p].second < 100 || before[p].second > 400)
          continue;
        EXPECT_NEAR(n->winX - before[p].first, shiftX, 1) << n->number;
        EXPECT_NEAR(n->winY - before[p].second, shiftY, 1) << n->number;
        ++moved;
      }
      EXPECT_GT(moved, 0);
    }
    view->SendMessage(WM_CANCEL_OPERATION);
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

namespace {
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Ends every running operation of the view.
void EndPicks(CPostaView* view) {
  for (int k = 0; k < 4 && view->Picks().Depth() > 0; ++k) view->SendMessage(WM_CANCEL_OPERATION);
}
}  // namespace

// The cursor over the view tells the running tool: a move over the view asks the view for it
// (WM_SETCURSOR) and the window shows that cursor's shape. The rotation's cursor differs in the
// viewport's middle (a drag there turns about an axis in the screen) and outside it.
TEST_F(PostaWiring, TheCursorOverTheViewFollowsTheRunningTool) {
  {
    CPostaApp app;
    CMainFrame* frame = nullptr;
    CPostaView* view = Start(app, frame);
    ASSERT_TRUE(view);
    int vx, vy, vw, vh;
    ASSERT_TRUE(QtScreenRect(view, vx, vy, vw, vh));
    const int midX = vw / 2, midY = vh / 2, edgeX = 5, edgeY = vh - 5;
    struct Case {
      UINT command;  // 0: nothing runs
      int x, y;
      UINT cursor;
      CursorShape shape;
    };
    const Case cases[] = {
        {0, midX, midY, 0, CursorShape::kArrow},
        {kCmdNodeInfo, midX, midY, kCursorPick, CursorShape::kCross},
        {kCmdRotateDrag, midX, midY, kCursorRotateFree, CursorShape::kOpenHand},
        {kCmdRotateDrag, edgeX, edgeY, kCursorRotateScreen, CursorShape::kSizeNESW},
        {kCmdDirectedMove, midX, midY, kCursorDirectedMove, CursorShape::kSizeAll},
        {kCmdPanDrag, midX, midY, kCursorPan, CursorShape::kClosedHand},
        {kCmdZoomWindow, midX, midY, kCursorZoomWindow, CursorShape::kSizeNWSE},
        {kCmdZoomDrag, midX, midY, kCursorZoomDrag, CursorShape::kSizeNS},
    };
    for (const Case& c : cases) {
      if (c.command) frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)c.command, 0), 0);
      QtProcessEvents(20);
      // Two moves: the operation sees the cursor's place, then the cursor is asked for.
      QtMouse(view, QtMouseAction::kMove, 0, c.x + 1, c.y);
      QtMouse(view, QtMouseAction::kMove, 0, c.x, c.y);
      EXPECT_EQ(AfxGetCursor(), c.cursor) << c.command << " at " << c.x << "," << c.y;
      EXPECT_EQ(QtCursorOf(view), int(c.shape)) << c.command << " at " << c.x << "," << c.y;
      EndPicks(view);
    }
    // The middle button's pan has the pan's cursor while it is held, over a running pick too.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdNodeInfo, 0), 0);
    QtMouse(view, QtMouseAction::kPress, 4, midX, midY, 4);
    EXPECT_EQ(QtCursorOf(view), int(CursorShape::kClosedHand));
    QtMouse(view, QtMouseAction::kRelease, 4, midX, midY, 0);
    QtMouse(view, QtMouseAction::kMove, 0, midX + 1, midY);
    EXPECT_EQ(QtCursorOf(view), int(CursorShape::kCross)) << "the pick's cursor again";
    EndPicks(view);
    QtMouse(view, QtMouseAction::kMove, 0, midX, midY);
    EXPECT_EQ(QtCursorOf(view), int(CursorShape::kArrow));
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

// A right click on a toolbar or the status bar shows the pop-up "工具栏与状态栏" of the menu with
// each bar checked while shown; its entries hide and show the bars. A right click on the view is
// the view's own: no pop-up.
TEST_F(PostaWiring, ARightClickOnTheBarsShowsAndHidesThem) {
  {
    CPostaApp app;
    CMainFrame* frame = nullptr;
    Start(app, frame);
    ASSERT_TRUE(frame);
    const std::string common = U8(u8"常用工具栏"), display = U8(u8"显示控制工具栏");
    const std::vector<std::string> entries = {common, display, U8(u8"状态栏")};
    auto shownBars = [] {
      std::vector<std::string> t = QtToolBarTitles();
      std::sort(t.begin(), t.end());
      return t;
    };
    ASSERT_TRUE(QtStatusBarVisible());
    ASSERT_EQ(shownBars().size(), 2u);

    QtChoosePopupItem(kToolbarDisplay);
    ASSERT_TRUE(QtRightClickBar(common));
    EXPECT_EQ(QtLastPopupItems(), entries);
    EXPECT_EQ(QtLastPopupChecks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(shownBars(), std::vector<std::string>{common});
    EXPECT_FALSE(frame->m_bars[1].m_visible);

    QtChoosePopupItem(AFX_IDW_STATUS_BAR);
    ASSERT_TRUE(QtRightClickBar(""));
    EXPECT_EQ(QtLastPopupChecks(), (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(QtStatusBarVisible());

    // The view's right click leaves the choice waiting; the toolbar's takes it.
    QtChoosePopupItem(kToolbarDisplay);
    QtContextMenuRequest(frame->GetActiveView(), 100, 100);
    EXPECT_EQ(shownBars(), std::vector<std::string>{common}) << "the view's right click showed the bars' pop-up";
    ASSERT_TRUE(QtRightClickBar(common));
    EXPECT_EQ(QtLastPopupChecks(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(shownBars(), (std::vector<std::string>{common, display}));

    // The same entries in the menu: the status bar back.
    EXPECT_TRUE(QtTriggerMenu({"显示控制", "工具栏与状态栏", "状态栏"}));
    EXPECT_TRUE(QtStatusBarVisible());
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

// The frame and its parameter panel work as one window: whichever of them is active, both keep
// the active look. A plain modeless window follows its activation.
TEST_F(PostaWiring, FrameAndPanelKeepTheActiveLookWhileTheOtherIsActive) {
  {
    CPostaApp app;
    ASSERT_TRUE(StartAsMain(app, job));
    QtProcessEvents(300);
    CWnd* frame = app.m_pMainWnd;
    ParamPanel* panel = TheParamPanel();
    ASSERT_TRUE(frame && panel && panel->m_hWnd);
    static const DlgTemplate kPlain = {"plain", 80, 40, {}};
    CDialog plain(&kPlain, frame);
    ASSERT_TRUE(plain.Create(&kPlain, frame));

    QtActivate(panel);
    ASSERT_TRUE(QtIsActive(panel));
    EXPECT_TRUE(frame->IsDrawnActive());
    EXPECT_TRUE(QtDrawnActive(frame));
    EXPECT_FALSE(plain.IsDrawnActive());
    EXPECT_FALSE(QtDrawnActive(&plain)) << "the toolkit draws an inactive window as active";

    QtActivate(frame);
    ASSERT_TRUE(QtIsActive(frame));
    EXPECT_TRUE(panel->IsDrawnActive());
    EXPECT_TRUE(QtDrawnActive(panel));
    plain.DestroyWindow();
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

// The panel made over a view of almost no height (a frame squeezed to its bars) starts minimised;
// over a view of its full height it sits on the view's corner, not minimised.
TEST_F(PostaWiring, ThePanelStartsMinimisedOverAViewWithoutHeight) {
  {
    CPostaApp app;
    ASSERT_TRUE(StartAsMain(app, job));
    QtProcessEvents(300);
    CPostaView* view = GetPostaView();
    ASSERT_TRUE(view && TheParamPanel());
    EXPECT_FALSE(TheParamPanel()->IsIconic());
    EXPECT_FALSE(QtIsMinimized(TheParamPanel()));
    // The frame squeezed to its bars and two pixels more: its least height first, as the window
    // system clamps it.
    int vx, vy, vw, vh, fx, fy, fw, fh;
    QtResizeMainWindow(640, 1);
    ASSERT_TRUE(QtScreenRect(app.m_pMainWnd, fx, fy, fw, fh));
    QtResizeMainWindow(640, fh + 2);
    QtProcessEvents(50);
    ASSERT_TRUE(QtScreenRect(view, vx, vy, vw, vh));
    ASSERT_LT(vh, 5) << "the frame keeps a view of " << vh << " pixels";
    ParamPanel* panel = OpenParamPanel(view);
    QtProcessEvents(50);
    ASSERT_TRUE(panel && panel->m_hWnd);
    EXPECT_TRUE(panel->IsIconic());
    EXPECT_TRUE(QtIsMinimized(panel));

    QtResizeMainWindow(900, 650);
    panel = OpenParamPanel(view);
    QtProcessEvents(50);
    ASSERT_TRUE(panel && panel->m_hWnd);
    EXPECT_FALSE(QtIsMinimized(panel));
    int px, py, pw, ph;
    ASSERT_TRUE(QtScreenRect(view, vx, vy, vw, vh));
    ASSERT_TRUE(QtScreenRect(panel, px, py, pw, ph));
    EXPECT_EQ(px, vx);
    EXPECT_EQ(py + ph, vy + vh);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
}

// The kind registry as the running program holds it: every line reaches a table of its own, and
// every list that walks the kinds finds a record of each: the pick, the information text, the
// number ranges, the storey report, the DXF layers, the object page, the colours and the member
// dialogs' buttons. A line left out of one of them fails here by its group code.
TEST_F(PostaWiring, EveryKindHasWhatEveryKindListAsks) {
  CPostaApp app;
  CMainFrame* frame = nullptr;
  ASSERT_TRUE(Start(app, frame));
  PostaModelStore& m = ModelStore();
  std::set<int> codes;
  for (const alib::ElementKind& k : alib::element_kinds()) codes.insert(k.type);

  // Two nodes far off the picture, and a record of each kind between them (a member) or at them.
  const int first = 90001, x = -5000, y = -5000;
  for (int i = 0; i < 2; ++i) {
    ViewNode n;
    n.number = first + i;
    n.winX = x + (i ? 40 : -40), n.winY = y;
    m.nodes.Add(n);
  }
  std::set<const void*> tables;
  std::set<std::string> names;
  std::set<uint32_t*> colours;
  std::set<int> reports, buttons, picks;
  ColorSettings c;
  ObjectShowSettings s;
  for (size_t i = 0; i < std::size(kPostaKinds); ++i) {
    const PostaKind& k = kPostaKinds[i];
    SCOPED_TRACE(k.type);
    const int number = first + static_cast<int>(i);
    EXPECT_TRUE(names.insert(k.name).second && *k.name && *k.key);
    EXPECT_STREQ(PickKindName(k.pick), k.name);
    EXPECT_TRUE(picks.insert(k.pick).second && (k.pick & (k.pick - 1)) == 0 && k.pick > kPickNode);
    EXPECT_TRUE(colours.insert(&c.Of(k.type)).second);
    // Its colour button: at its line (the integration items' last), with its text and its colour.
    const int colour = k.type == kIntegrationItems ? kIntegralsColor : k.line;
    EXPECT_EQ(ColorOfButton(c, colour), &c.Of(k.type));
    EXPECT_EQ(std::ranges::count_if(kDisplayColorTpl.items,
                                    [&](const DlgItemTemplate& b) {
                                      return b.id == UINT(kColorButtonFirst + colour) &&
                                             std::string_view(b.text) == k.colourButton;
                                    }),
              1);
    EXPECT_EQ(kObjectShowIds[static_cast<size_t>(k.box.at)], k.box.id);
    EXPECT_EQ(ObjectShowFlag(s, k.box.at), &s.Of(k.type));
    if (k.column.at >= 0) {
      EXPECT_EQ(kObjectShowIds[static_cast<size_t>(k.column.at)], k.column.id);
      EXPECT_EQ(ObjectShowFlag(s, k.column.at), &s.ColumnsOf(k.type));
    }
    if (k.button > 0) {
      EXPECT_TRUE(buttons.insert(k.button).second);
      EXPECT_EQ(KindOfButton(k.button), &k);
      EXPECT_EQ(kKindIds[static_cast<size_t>(k.button - 1)], k.buttonId);
    }
    if (k.type == kIntegrationItems) continue;

    EXPECT_TRUE(codes.count(k.type)) << "not a group code of the service library";
    EXPECT_TRUE(reports.insert(k.report).second && k.report > 0 && k.report < kReportListCount);
    EXPECT_EQ(kReportListType[static_cast<size_t>(k.report - 1)], k.type);
    int reached = 0;
    WithKindTable(m, k.type, [&](auto& table) {
      ++reached;
      EXPECT_TRUE(tables.insert(&table).second);
      std::remove_cvref_t<decltype(*table.GetAt(0))> e;
      e.number = number;
      if constexpr (requires { e.nodeI; })
        e.nodeI = first, e.nodeJ = first + 1;
      else
        e.winX = x, e.winY = y;
      e.mode = 1;
      table.Add(e);
    });
    ASSERT_EQ(reached, 1);
    EXPECT_GT(KindRecordCount(m, k), 0);

    int picked = 0, kind = 0;
    EXPECT_EQ(FindPickTarget(k.pick, x, y, 5, picked, kind), 1);
    EXPECT_EQ(picked, number);
    EXPECT_EQ(kind, k.pick);
    EXPECT_EQ(ElementInfoText(k.pick, number).rfind(std::to_string(number) + "号" + k.name, 0), 0u);
  }

  IdRangeSettings ranges;
  ranges.ResetToModel();
  DxfScreenLayers all = CurrentScreenLayers();
  TheReportModel().BuildStoreys();
  for (size_t i = 0; i < std::size(kPostaKinds); ++i) {
    const PostaKind& k = kPostaKinds[i];
    if (k.type == kIntegrationItems) continue;
    SCOPED_TRACE(k.type);
    const int number = first + static_cast<int>(i);
    EXPECT_EQ(ranges.end[k.idRange], number);
    EXPECT_EQ(LastRecordNumber(k.idRange), number);
    bool listed = false;
    for (const auto& [tn, t] : TheReportModel().towers)
      for (const auto& [sn, st] : t.storeys) listed |= std::ranges::count(st.lists[k.report], number) > 0;
    EXPECT_TRUE(listed) << "not in its storey list";
    // The kind's boxes off: its DXF layer goes, and no other.
    ObjectShowSettings& show = PostaSettings().show;
    const ObjectShowSettings keep = show;
    show.Of(k.type) = 0;
    if (k.column.at >= 0) show.ColumnsOf(k.type) = 0;
    const DxfScreenLayers off = CurrentScreenLayers();
    show = keep;
    auto on = [](const DxfScreenLayers& l) { return std::ranges::count_if(l, &DxfScreenLayer::on); };
    EXPECT_EQ(on(all) - on(off), 1);
  }
}
