// Vek's main window on the Qt backend (offscreen): the prompt bar sits in the frame's docking
// bar below the view, coordinates typed over the view reach the command line and Enter takes
// them, an accelerator pressed as a real key runs its command, Enter pressed in the view or in
// the command line applies a window selection made by clicks, the keys are on the view at start
// and come back to it after a modal window, the analysis run from the menu ends on the
// frame's timer, and the steel section library takes sizes typed into its boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/analysisdlg.h"
#include "analysisdlg/steelcustom.h"
#include "analysisdlg/steellibdlg.h"
#include "kavellib/steelstr.h"
#include "panels/parampanels.h"
#include "desktop/tablewnd.h"
#include "viewwindow/scrollingwnd.h"
#include "app/application.h"
#include "qt/qtbackend.h"
#include "commandline/dialogstack.h"
#include "frame/frameelement.h"
#include "app/mainfrm.h"
#include "app/vekresources.h"
#include "model/interaction.h"
#include "model/selectfilter.h"
#include "view/coloroptions.h"
#include "interaction/promptbar.h"
#include "app/tests/qtkeys.h"
#include "app/tests/roadqt.h"
#include "app/tests/vektestrun.h"
#include "commandline/toolbox.h"
#include "modeldlg/modeldlgids.h"
#include "commandline/toolboxsettings.h"
#include "desktop/balloon.h"
#include "ui/testhooks.h"
#include "view/viewtransform.h"

namespace {

// Keys as the window system delivers them to the focused widget (shortcuts included).
void Keys(const char* text) {
  for (; *text; ++text) {
    ASSERT_TRUE(QtKeyClick(*text)) << "no focused widget before '" << *text << "'";
    QtProcessEvents(5);
  }
}

// Vek started on the Qt backend in a scratch folder (the settings in it too), with no project or
// with a copy of a shipped one.
class VekQtWindow : public ::testing::Test, protected VekSession {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/vekqtXXXXXX";
    dir = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    QtInitForTests(0, nullptr);
    SetScreenRectProvider(QtScreenRect);
  }
  void TearDown() override {
    Stop();
    SetScreenRectProvider(nullptr);
    QtShutdownForTests();
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }
  // Starts Vek, on a copy of the shipped project SAMPLE (a path under the source folder) when one
  // is given.
  void Start(const std::string& sample = std::string()) {
    std::string project;
    if (!sample.empty()) {
      project = dir + "/" + std::filesystem::path(sample).filename().string();
      std::filesystem::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/" + sample, project);
    }
    app = std::make_unique<CVekApp>();
    char arg0[] = "vek";
    char* argv[] = {arg0, project.data()};
    app->SetArgs(project.empty() ? 1 : 2, argv);
    ASSERT_TRUE(app->InitInstance());
    QtProcessEvents(200);
    ASSERT_TRUE(QtMainWindowVisible());
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(frame);
    view = dynamic_cast<CVekAppView*>(frame->GetActiveView());
    ASSERT_TRUE(view && ThePromptBar());
  }
  // Where the model point (x, y, z) appears in the view.
  static CPoint Pixel(double x, double y, double z) {
    const double w[3] = {x, y, z};
    CPoint p;
    VekView().transform.WorldToScreen(w, p.x, p.y, nullptr);
    return p;
  }
  std::string dir;
  std::filesystem::path oldDir;
};

}  // namespace

TEST_F(VekQtWindow, TypedCoordinatesAndEnterGiveABeamAndCtrlZTakesItBack) {
  Start();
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
}

// While a coordinate is typed the prompt shows whole: the command line begins after the prompt's
// text as the prompt line draws it, and takes the rest of the bar.
TEST_F(VekQtWindow, TheCommandLineBeginsAfterThePromptAsItIsDrawn) {
  Start();
  PickMode() = 2;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32858, 0), 0);
  QtProcessEvents(20);
  Keys("#");
  CWnd* line = ThePromptBar()->GetDlgItem(kIdPromptLine);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->GetWindowText().Left(12), "输入绝对坐标");
  int lx = 0, ly = 0, lcx = 0, lcy = 0, ex = 0, ey = 0, ecx = 0, ecy = 0, bx = 0, by = 0, bcx = 0, bcy = 0;
  ASSERT_TRUE(QtScreenRect(line, lx, ly, lcx, lcy));
  ASSERT_TRUE(QtScreenRect(&ThePromptBar()->CommandLine(), ex, ey, ecx, ecy));
  ASSERT_TRUE(QtScreenRect(ThePromptBar(), bx, by, bcx, bcy));
  const int inkEnd = QtInkRightEnd(lx + 2, ly + lcy / 2);
  ASSERT_GT(inkEnd, lx + 100) << "the prompt's text is drawn";
  EXPECT_GT(ex, inkEnd) << "the command line leaves the prompt's text uncovered";
  EXPECT_LE(ex, inkEnd + 30);
  EXPECT_GE(ex + ecx, bx + bcx - 8) << "it runs to the bar's right end";
  Keys("\x1b\x1b");
}

// "#" and a coordinate typed with Enter reach the command line whatever had the keys before: a
// command's panels just shown beside the view (columns: two panels), or the prompt bar's button
// "应用选择对象" just clicked. Each time the typed point makes the member.
TEST_F(VekQtWindow, TypedCoordinatesReachTheCommandLineWhateverHadTheKeys) {
  Start("samples/building/BUILD3.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);  // the storey plan
  ASSERT_TRUE(TheToolBox());
  SelectItem(TheToolBox(), kTbStorey, 1);  // columns stand on storey 1
  QtProcessEvents(50);
  PickMode() = 2;
  // The selection kinds outlive the window, as in the program: the restraints' kinds end with the
  // test.
  const SelectFilter kinds = SelectionFilter();
  enum Before { kPanelsShown, kApplyClicked };
  const struct {
    Before before;
    UINT command;
    const char* keys;
    double x, y;  // the member's end typed last
  } cases[] = {{kPanelsShown, 32859, "#3.3,2.1\r", 3.3, 2.1}, {kApplyClicked, 32858, "#1.1,0.4\r#2.2,0.4\r", 2.2, 0.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    if (c.before == kApplyClicked) {
      // A selection applied by the button (restraints on nothing selected), then the command.
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(32933, 0), 0);
      QtProcessEvents(50);
      ASSERT_EQ(CurrentOperationCode(), 47);
      CWnd* apply = ThePromptBar()->GetDlgItem(kIdApply);
      ASSERT_TRUE(apply);
      QtClick(apply, 5, 5, false);
      QtProcessEvents(50);
      EXPECT_EQ(QtFocusWindow(), view) << "the button gives the keys back to the view";
    }
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    QtProcessEvents(50);
    ASSERT_EQ(CurrentOperationCode(), c.command == 32859 ? 81 : 80);
    EXPECT_EQ(QtFocusWindow(), view);
    const int members = FrameData().table.GetCount();
    Keys(c.keys);
    QtProcessEvents(20);
    ASSERT_GT(FrameData().table.GetCount(), members);
    const FrameElement& e = *FrameData().table.GetAt(FrameData().table.GetCount() - 1);
    const ModelNode& j = *Model().nodes.GetByID(e.nodeJ);
    EXPECT_NEAR(j.x, c.x, 1e-9);
    EXPECT_NEAR(j.y, c.y, 1e-9);
    Keys("\x1b");
    ThePromptBar()->CancelAllOperations();
    QtProcessEvents(20);
  }
  SelectionFilter() = kinds;
}

// The delete command on the plan of each storey of the sample building: its selection panel comes
// up beside the view, which keeps the keys, a window round the plan is drawn by two clicks on the
// view, and Enter, pressed where the keys are (in the view after the clicks, or in the command line
// clicked into), ends the selection and deletes the storey's beams and the columns below them, as
// on the plain backend.
TEST_F(VekQtWindow, EnterInTheViewOrTheCommandLineAppliesAWindowSelection) {
  Start("samples/building/BUILD3.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);  // the storey plan
  ToolBox* box = TheToolBox();
  ASSERT_TRUE(box);
  SelectItem(box, kTbSelection, 1);  // window selection
  // The members whose upper end is on the plan at height z: what the window over it catches.
  auto onPlan = [](double z) {
    int n = 0;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement& e = *FrameData().table.GetAt(p);
      const double zi = Model().nodes.GetByID(e.nodeI)->z, zj = Model().nodes.GetByID(e.nodeJ)->z;
      n += std::fabs(std::max(zi, zj) - z) < 1e-6;
    }
    return n;
  };
  const struct {
    int storey;
    bool commandLine;
  } cases[] = {{1, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storey);
    SelectItem(box, kTbStorey, c.storey);
    ASSERT_EQ(Model().storeyConfig.currentStorey, c.storey);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(32777, 0), 0);  // all of the plan in the view
    const double z = Model().storeyConfig.GetElevation(c.storey);
    const int frames = FrameData().table.GetCount(), caught = onPlan(z);
    ASSERT_GT(caught, 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(32963, 0), 0);
    QtProcessEvents(50);
    ASSERT_EQ(CurrentOperationCode(), 300);
    EXPECT_EQ(QtFocusWindow(), view) << "the selection panel gives the keys back to the view";
    auto pixel = [z](double x, double y) { return Pixel(x, y, z); };
    const CPoint a = pixel(-1, -1), b = pixel(19, 19);
    QtClick(view, a.x, a.y, false);
    QtClick(view, b.x, b.y, false);
    QtProcessEvents(20);
    ASSERT_EQ(FrameData().table.GetCount(), frames) << "the window only selects";
    if (c.commandLine) {
      QtClick(&ThePromptBar()->CommandLine(), 3, 3, false);
      ASSERT_EQ(QtFocusWindow(), &ThePromptBar()->CommandLine());
    } else {
      ASSERT_EQ(QtFocusWindow(), view);
    }
    // The members bound the storey's rigid floor: their deletion takes the floor's four panels
    // with them, and each says so in a message box, closed by Enter.
    for (int i = 0; i < 4; ++i) QtQueueModalAnswer([] { QtKeyClick('\r'); });
    Keys("\r");
    QtProcessEvents(20);
    EXPECT_EQ(QtPendingModalAnswers(), 0) << "the floor's panels go with the members";
    EXPECT_EQ(onPlan(z), 0);
    EXPECT_EQ(FrameData().table.GetCount(), frames - caught);
    EXPECT_EQ(CurrentOperationCode(), 300) << "the command goes on with the next selection";
    Keys("\x1b");
    EXPECT_EQ(CurrentOperationCode(), 0);
  }
}

// Vek starts with the keys on its view (the tool box came up before the main window), and a modal
// window closed by a real Enter gives the activation back to the main window with the keys on the
// view: coordinates typed next make a beam. (Nothing else activates the main window on a screen
// without a window manager.)
TEST_F(VekQtWindow, KeysAreOnTheViewAtStartAndAgainAfterAModalWindow) {
  Start();
  ASSERT_EQ(QtFocusWindow(), view);
  QtQueueModalAnswer([] { QtKeyClick('\r'); });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(57664, 0), 0);  // the about box
  ASSERT_EQ(QtPendingModalAnswers(), 0) << "no about box";
  QtProcessEvents(50);
  EXPECT_EQ(QtActiveModal(), nullptr);
  ASSERT_EQ(QtFocusWindow(), view);
  PickMode() = 2;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32858, 0), 0);
  QtProcessEvents(20);
  Keys("#0,0\r7.5,2\r\x1b");
  EXPECT_EQ(FrameData().table.GetCount(), 1);
}

// A hint shown before a modal window and closing on its timer while the window is up leaves the
// keys in the window (the view, in the disabled main window, cannot take them), and they are back
// on the view once the window ends.
TEST_F(VekQtWindow, AHintClosingUnderAModalWindowLeavesItTheKeys) {
  Start("samples/building/BUILD3.PRJ");
  auto hints = [this] {
    int n = 0;
    for (CWnd* c : view->Children()) n += dynamic_cast<CBalloonHint*>(c) != nullptr;
    return n;
  };
  Keys("\x1b");  // nothing running: the hint that the selection is cleared, for one second
  ASSERT_EQ(hints(), 1);
  int hintsLeft = -1;
  CWnd* keys = nullptr;
  CWnd* dialog = nullptr;
  QtQueueModalAnswer([&] {
    QtProcessEvents(1500);
    hintsLeft = hints();
    keys = CWnd::GetFocus();
    for (CWnd* w = keys; w && !dialog; w = w->GetParent())
      if (w->Kind() == WndKind::Dialog) dialog = w;
    // Cancelled by its button's command, wherever the keys are.
    for (CWnd* owner : {static_cast<CWnd*>(frame), static_cast<CWnd*>(view)})
      for (CWnd* c : owner->Children())
        if (c->Kind() == WndKind::Dialog && !dynamic_cast<CBalloonHint*>(c))
          c->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32817, 0), 0);  // the modes' parameters
  ASSERT_EQ(QtPendingModalAnswers(), 0) << "no modal window";
  EXPECT_EQ(hintsLeft, 0) << "the hint closed while the window was up";
  EXPECT_NE(keys, view);
  EXPECT_TRUE(dialog) << "the keys are in the modal window";
  QtProcessEvents(50);
  EXPECT_EQ(QtFocusWindow(), view);
}

// The analysis from the menu on the walls sample: the options window answered by Enter, then the
// chain runs beside the window and the frame's timer, delivered by the toolkit's event loop with
// nothing sent by hand, hands its end message to the prompt line.
TEST_F(VekQtWindow, AnalysisFromTheMenuEndsWithItsMessageOnTheFramesTimer) {
  Start("samples/walls/WALLS2.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32846, 0), 0);  // the analysis files
  ASSERT_TRUE(std::filesystem::exists(dir + "/WALLS2"));
  QtQueueModalAnswer([] { QtKeyClick('\r'); });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(274, 0), 0);
  ASSERT_EQ(QtPendingModalAnswers(), 0) << "no options window";
  ASSERT_TRUE(AnalysisRunning());
  for (int i = 0; i < 600 && AnalysisRunning(); ++i) QtProcessEvents(100);
  EXPECT_FALSE(AnalysisRunning());
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("计算完成！"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/WALLS2.SYS")) << "the chain's results";
}

// The tool box is up from the start, and it and the panels a command stacks beside the view are
// tool windows of the main window (they stay above it when it is clicked).
TEST_F(VekQtWindow, ToolWindowsStayAboveTheFrame) {
  Start("samples/building/BUILD3.PRJ");
  ASSERT_TRUE(TheToolBox());
  EXPECT_TRUE(QtIsShown(TheToolBox()));
  EXPECT_TRUE(QtIsToolWindowOfMain(TheToolBox()));
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);  // the storey plan
  PickMode() = 2;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32859, 0), 0);  // columns, with their two panels
  QtProcessEvents(50);
  ASSERT_EQ(CurrentOperationCode(), 81);
  ASSERT_GE(Dialogs().below.size(), 2u);
  for (const DialogStack::Entry& e : Dialogs().below) EXPECT_TRUE(QtIsToolWindowOfMain(e.wnd));
}

// The mouse and keys as the toolkit delivers them: the wheel zooms about the cursor, the middle
// button drags the view, the right button's menu deletes the selected node, and so does Delete.
TEST_F(VekQtWindow, WheelMiddleButtonRightButtonMenuAndDeleteKey) {
  Start("samples/building/BUILD3.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);  // the storey plan
  QtProcessEvents(50);
  ViewTransform& t = VekView().transform;
  const double zoom = t.zoom;
  QtMouse(view, QtMouseAction::kWheel, -120, 200, 150);
  EXPECT_NEAR(t.zoom, zoom * VekView().zoomStepRatio, 1e-12);
  double a[3], b[3];
  t.PixelToWorld(300, 200, a);
  QtMouse(view, QtMouseAction::kPress, 4, 200, 200, 4);
  QtMouse(view, QtMouseAction::kMove, 0, 240, 220, 4);
  QtMouse(view, QtMouseAction::kRelease, 4, 240, 220, 0);
  t.PixelToWorld(340, 220, b);
  EXPECT_NEAR(a[0], b[0], 1e-9);
  EXPECT_NEAR(a[1], b[1], 1e-9);
  EXPECT_EQ(CurrentOperationCode(), 0);
  // A shown node, selected by a click, then deleted from the right button's menu; undone; then
  // deleted by the Delete key.
  int shown = 0;
  const int nodes = Model().nodes.GetCount();
  while (shown < nodes && !Model().nodes.GetAt(shown)->IsShown(true, false)) ++shown;
  ASSERT_LT(shown, nodes);
  auto pick = [&] {
    const ModelNode& n = *Model().nodes.GetAt(shown);
    const double w[3] = {n.x, n.y, n.z};
    CPoint p;
    t.WorldToScreen(w, p.x, p.y, nullptr);
    PickMode() = 0;
    QtClick(view, p.x, p.y, false);
    EXPECT_EQ(CurrentOperationCode(), 0) << "the click's selection ended with its pick";
    EXPECT_TRUE(Model().nodes.GetAt(shown)->selected);
    return p;
  };
  const CPoint p = pick();
  QtChoosePopupItem(32963);
  QtMouse(view, QtMouseAction::kPress, 2, p.x, p.y, 2);
  QtMouse(view, QtMouseAction::kRelease, 2, p.x, p.y, 0);
  QtProcessEvents(50);
  EXPECT_EQ(QtLastPopupItems().size(), 8u) << "the selection menu with its items";
  EXPECT_EQ(Model().nodes.GetCount(), nodes - 1);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(57643, 0), 0);
  ASSERT_EQ(Model().nodes.GetCount(), nodes);
  pick();
  QtPressKey(VK_DELETE, "", false);
  EXPECT_EQ(Model().nodes.GetCount(), nodes - 1);
}

// A right click on a toolbar or the status bar shows the menu's pop-up "工具栏与状态栏", each bar
// checked while shown; an entry chosen hides its bar in the window.
TEST_F(VekQtWindow, ARightClickOnTheBarsShowsTheirPopUp) {
  Start();
  const std::string common = reinterpret_cast<const char*>(u8"常用工具栏");
  const std::string generation = reinterpret_cast<const char*>(u8"生成工具栏");
  auto shown = [](const std::string& title) {
    const std::vector<std::string> t = QtToolBarTitles();
    return std::find(t.begin(), t.end(), title) != t.end();
  };
  ASSERT_TRUE(shown(generation));
  QtChoosePopupItem(218);
  ASSERT_TRUE(QtRightClickBar(common));
  const std::vector<std::string> items = QtLastPopupItems();
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items.front(), common);
  EXPECT_EQ(items.back(), reinterpret_cast<const char*>(u8"状态栏"));
  EXPECT_EQ(QtLastPopupChecks(), std::vector<int>(9, 1));
  EXPECT_FALSE(shown(generation));
  QtChoosePopupItem(kStatusBarCommand);
  ASSERT_TRUE(QtRightClickBar(""));
  EXPECT_FALSE(QtStatusBarVisible());
  EXPECT_FALSE(frame->m_statusBarVisible);
}

// A selection made with the default method, as the engineer makes it: a click on nothing is the
// window's first corner, the window follows the cursor as it moves (drawn over the picture, with
// no button held), and the second click selects what lies inside, drawn in the selection colour
// before anything is applied.
TEST_F(VekQtWindow, TheWindowFollowsTheCursorAndTheSelectionShowsBeforeItIsApplied) {
  Start("samples/building/BUILD3.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);  // the storey plan
  SelectItem(TheToolBox(), kTbStorey, 1);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32777, 0), 0);  // all of the plan in the view
  const SelectFilter kinds = SelectionFilter();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32933, 0), 0);  // restraints: nodes are selected
  QtProcessEvents(50);
  const double z = Model().storeyConfig.GetElevation(1);
  auto pixel = [z](double x, double y) { return Pixel(x, y, z); };
  const CPoint a = pixel(-1, -1), b = pixel(7, 8);
  QtClick(view, a.x, a.y, false);
  ASSERT_EQ(ThePromptBar()->GetCurrentOperation()->kind, kSelectWindow) << "the click was the first corner";
  // The window's edge along the cursor's row, drawn dotted: about every other pixel is lit.
  auto litOnRow = [&](int y) {
    int lit = 0;
    for (int x = a.x + 1; x < b.x; ++x) lit += view->m_backing.GetPixel(x, y) != 0;
    return lit;
  };
  const int before = litOnRow(b.y);
  QtMouse(view, QtMouseAction::kMove, 0, b.x, b.y, 0);
  EXPECT_GT(litOnRow(b.y), before + (b.x - a.x) / 3) << "the window is drawn to the cursor";
  QtClick(view, b.x, b.y, false);
  int selected = 0;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    if (!n.selected) continue;
    ++selected;
    const CPoint q = pixel(n.x, n.y);
    EXPECT_EQ(view->m_backing.GetPixel(q.x, q.y), (COLORREF)ViewColors().items[0]) << "node " << n.number;
  }
  EXPECT_EQ(selected, 4) << "the four nodes of the window's bay";
  EXPECT_EQ(CurrentOperationCode(), 47) << "nothing applied yet";
  Keys("\x1b\x1b");
  SelectionFilter() = kinds;
}

// The accelerators as real key presses: they act while the tool box or a modeless panel has the
// keys, but a key typed into a panel's edit field goes to the field. Esc in a panel, outside its
// fields, reaches the command line and ends the command.
TEST_F(VekQtWindow, AcceleratorsActFromToolWindowsAndPanelsButNotInTheirEdits) {
  Start("samples/building/BUILD3.PRJ");
  PickMode() = 2;
  auto reset = [] {
    ThePromptBar()->CancelAllOperations();
    QtProcessEvents(20);
  };
  // The tool box has the keys: Ctrl+B starts the node generation.
  ASSERT_TRUE(TheToolBox());
  QtActivate(TheToolBox());
  QtProcessEvents(30);
  ASSERT_TRUE(QtIsActive(TheToolBox()));
  CWnd* focus = QtFocusWindow();
  ASSERT_TRUE(focus && (focus == TheToolBox() || focus->GetParent() == TheToolBox()))
      << "the keys are in the tool box: " << (focus ? (const char*)focus->GetWindowText() : "none");
  ASSERT_TRUE(QtKeyClick('b', true));
  QtProcessEvents(30);
  EXPECT_EQ(CurrentOperationCode(), 40) << "Ctrl+B from the tool box";
  reset();
  // The displacement panel: a key typed into its direction field stays there; with a radio
  // button holding the keys, the accelerator acts.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32993, 0), 0);
  QtProcessEvents(50);
  ASSERT_EQ(CurrentOperationCode(), 54);
  ASSERT_FALSE(Dialogs().below.empty());
  CWnd* panel = Dialogs().below[0].wnd;
  ASSERT_TRUE(panel && panel->GetDlgItem(kDispX) && panel->GetDlgItem(kDispTranslation));
  QtActivate(panel);
  QtClick(panel->GetDlgItem(kDispX), 5, 5, false);
  QtProcessEvents(30);
  ASSERT_EQ(QtFocusWindow(), panel->GetDlgItem(kDispX))
      << (QtFocusWindow() ? QtFocusWindow()->GetDlgCtrlID() : -1) << " " << (QtFocusWindow() == view);
  ASSERT_TRUE(QtKeyClick('b', true));
  QtProcessEvents(30);
  EXPECT_EQ(CurrentOperationCode(), 54) << "Ctrl+B typed into the panel's edit field went to the frame";
  QtActivate(panel);
  QtClick(panel->GetDlgItem(kDispTranslation), 5, 5, false);
  QtProcessEvents(30);
  ASSERT_TRUE(QtKeyClick('b', true));
  QtProcessEvents(30);
  EXPECT_EQ(CurrentOperationCode(), 40) << "Ctrl+B with the panel's radio button holding the keys";
  reset();
  // Esc in the panel: typed into its field it stays there; on its radio button the command line
  // takes it and the command ends.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32993, 0), 0);
  QtProcessEvents(50);
  ASSERT_EQ(CurrentOperationCode(), 54);
  panel = Dialogs().below[0].wnd;
  QtActivate(panel);
  QtClick(panel->GetDlgItem(kDispX), 5, 5, false);
  ASSERT_TRUE(QtKeyClick('\x1b'));
  QtProcessEvents(30);
  EXPECT_EQ(CurrentOperationCode(), 54) << "Esc in the panel's field";
  QtActivate(panel);
  QtClick(panel->GetDlgItem(kDispTranslation), 5, 5, false);
  ASSERT_TRUE(QtKeyClick('\x1b'));
  QtProcessEvents(30);
  EXPECT_EQ(CurrentOperationCode(), 0) << "Esc with the panel's radio button holding the keys";
  reset();
}

// Resting on a menu item shows its description on the prompt bar; the menu closed, the idle prompt
// comes back. A mouse move over the view shows the point under the cursor in the coordinate pane.
TEST_F(VekQtWindow, MenuDescriptionsAndCursorCoordinatesReachTheirBars) {
  Start("samples/building/BUILD3.PRJ");
  ASSERT_TRUE(QtHoverMenu({"编辑(&E)", "@删除节点单元刚性区域等"}));
  EXPECT_EQ(ThePromptBar()->PromptText(),
            CString("删除单元、节点、刚性\\导载区域、小封闭区域、轴线和轴网等。不能撤销删除的轴网、轴线！"));
  QtCloseMenus();
  EXPECT_EQ(ThePromptBar()->PromptText(), VekString(kStringIdlePrompt));
  // The plan of storey 1: the cursor's point on it.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32827, 0), 0);
  QtProcessEvents(50);
  QtMouse(view, QtMouseAction::kMove, 0, 120, 90);
  double w[3];
  VekView().transform.PixelToWorld(120, 90, w);
  CString want;
  want.Format("%5.4f, %5.4f, %5.4f", w[0], w[1], w[2]);
  EXPECT_EQ(frame->GetPaneText(0), want);
}

// A count asked in the middle of a command comes in the input bubble over the view's foot, named
// by its prompt: the copy count of a translation copy, typed over the selected text and ended by
// Enter, gives that many copies.
TEST_F(VekQtWindow, TheCopyCountIsTypedIntoTheInputBubble) {
  Start("samples/building/BUILD3.PRJ");
  FrameElement& column = *FrameData().table.GetByID(1);
  const int frames = FrameData().table.GetCount();
  column.selected = 1;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32958, 0), 0);
  QtProcessEvents(30);
  ASSERT_EQ(CurrentOperationCode(), 404);
  QtClick(view, 5, 5, false);
  bool asked = false;
  QtQueueModalAnswer([&asked] {
    asked = true;
    QtKeyClick('a', true);  // the offered count selected, then replaced
    QtTypeText("2");
    QtKeyClick('\r');
  });
  Keys("0 -6 0\r");
  QtProcessEvents(50);
  EXPECT_TRUE(asked);
  EXPECT_EQ(QtPendingModalAnswers(), 0);
  EXPECT_EQ(FrameData().table.GetCount(), frames + 2);
}

namespace {
// The dialog of the layer that holds the keys now (a control's parent chain), or null.
template <class Dialog>
Dialog* DialogWithTheKeys() {
  for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
    if (auto* d = dynamic_cast<Dialog*>(w)) return d;
  return nullptr;
}
// Tab pressed until the keys reach `target` (at most `limit` presses).
bool TabTo(CWnd* target, int limit = 60) {
  for (int i = 0; i < limit && CWnd::GetFocus() != target; ++i) QtKeyClick('\t');
  return CWnd::GetFocus() == target;
}
// Ctrl+A, then the text typed, as keys into the focused control.
void Retype(const char* text) {
  QtKeyClick('a', true);
  Keys(text);
}
}  // namespace

// The steel section library from the menu, by keys and clicks: a new section's size boxes are
// there (Tab reaches them), typed sizes make its designation and OK keeps it; the user-defined
// section's sheet offers its types, and a type picked there is stored.
TEST_F(VekQtWindow, SteelSectionsAreTypedIntoTheLibraryAndItsUserDefinedSheet) {
  Start();
  bool reached = false, sheetShown = false;
  int cells = 0;
  QtQueueModalAnswer([&] {
    auto* d = DialogWithTheKeys<CSteelSectionLibDlg>();
    ASSERT_TRUE(d) << "the steel library has the keys";
    auto addNamed = [&](const char* name) {
      // The proposed name is selected: the typed one replaces it.
      QtAnswerNextModal([name] { Keys((std::string(name) + "\r").c_str()); });
      QtClick(d->GetDlgItem(kLibAdd), 5, 5, false);
      QtProcessEvents(20);
    };
    addNamed("P1");
    // A tube: "D" [100] "*" [8]; both boxes shown and reached by Tab.
    ASSERT_EQ(d->m_fields.size(), 4u);
    CWnd* diameter = d->GetDlgItem(kSteelField0 + 1);
    CWnd* thickness = d->GetDlgItem(kSteelField0 + 3);
    ASSERT_TRUE(diameter && thickness);
    EXPECT_TRUE(QtIsShown(diameter) && QtIsShown(thickness));
    d->GetDlgItem(kSteelCombo)->SetFocus();
    QtProcessEvents(10);
    reached = TabTo(diameter);
    ASSERT_TRUE(reached) << "Tab reaches the diameter box";
    Retype("219");
    ASSERT_TRUE(TabTo(thickness));
    Retype("6");
    // A user-defined section: the last cell of the pattern picture, then its sheet.
    addNamed("U1");
    d->SendMessage(0x400 + 10, static_cast<WPARAM>(DSteelStrManager::GetPatternNum()), 0);
    QtProcessEvents(10);
    QtAnswerNextModal([&] {
      // The sheet opens on its common page; a Tab puts the keys in it.
      QtKeyClick('\t');
      CSteelCommonPage* common = DialogWithTheKeys<CSteelCommonPage>();
      ASSERT_TRUE(common) << "the common page";
      sheetShown = true;
      cells = common->m_cellCount;
      EXPECT_TRUE(QtIsShown(common->m_cells.get())) << "the type picture";
      // The first cell: solid-web type 1; then the sheet's OK (on each of its pages).
      QtClick(common->m_cells.get(), 8, 8, false);
      QtProcessEvents(10);
      EXPECT_EQ(common->m_type, 1);
      QtClick(common->GetDlgItem(IDOK), 5, 5, false);
    });
    QtClick(d->GetDlgItem(kSteelCustom), 5, 5, false);
    QtProcessEvents(20);
    QtClick(d->GetDlgItem(IDOK), 5, 5, false);
  });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(33043, 0), 0);
  ASSERT_EQ(QtPendingModalAnswers(), 0);
  EXPECT_TRUE(reached);
  EXPECT_TRUE(sheetShown);
  EXPECT_GT(cells, 1) << "the user-defined types come from their picture";
  ASSERT_EQ(Model().steelSections.GetCount(), 2);
  EXPECT_EQ(Model().steelSections.ElementAt(0)->name, "P1");
  EXPECT_EQ(Model().steelSections.ElementAt(1)->name, "U1");
  EXPECT_STREQ(Model().steelSections.ElementAt(0)->designation, "D219*6");
  EXPECT_EQ(Model().steelSections.ElementAt(1)->kind, 2);
  EXPECT_EQ(Model().steelSections.ElementAt(1)->s[0], 1);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}

// A Ctrl key typed into a table cell of a panel stays with the cell: Ctrl+A selects the entry's
// text, which the next key replaces, and does not start the command its accelerator names.
TEST_F(VekQtWindow, CtrlAInAPanelsTableCellSelectsTheEntry) {
  Start("samples/building/BUILD3.PRJ");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(32918, 0), 0);  // the small regions' loads
  QtProcessEvents(50);
  CRegionLoadDlg* panel = nullptr;
  for (const DialogStack::Entry& e : Dialogs().below)
    if (auto* p = dynamic_cast<CRegionLoadDlg*>(e.wnd)) panel = p;
  ASSERT_TRUE(panel);
  const int code = CurrentOperationCode();
  panel->m_table.SetFocus();
  QtProcessEvents(20);
  Keys("3");
  ASSERT_TRUE(panel->m_table.Edit()->IsWindowVisible()) << "the key started an entry";
  ASSERT_TRUE(QtKeyClick('a', true));
  QtProcessEvents(10);
  EXPECT_EQ(CurrentOperationCode(), code) << "no command from the accelerator";
  EXPECT_TRUE(panel->m_table.Edit()->IsAllSelected());
  Keys("5");
  EXPECT_EQ(panel->m_table.Edit()->GetWindowText(), CString("5"));
}
