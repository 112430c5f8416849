// The layer's timers and descriptor sources on the Qt backend, in the toolkit's own event loops:
// a window test that only processes events (no Run) and a modal window's loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "qt/qtbackend.h"
#include "ui/afxwin.h"

namespace {

class CTickWnd : public CWnd {
 public:
  void OnTimer(UINT_PTR id) {
    if (id == 7) ++ticks;
  }
  int ticks = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTickWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A dialog that ends itself on its timer.
const DlgTemplate kTimedTemplate = {"timed", 100, 40, {{WndKind::Button, IDOK, "OK", 10, 10, 40, 14, true, {}}}};
class CTimedDlg : public CDialog {
 public:
  CTimedDlg() : CDialog(&kTimedTemplate, nullptr) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(3, 40);
    return TRUE;
  }
  void OnTimer(UINT_PTR id) {
    if (id != 3) return;
    KillTimer(3);
    TimeUp();
  }
  virtual void TimeUp() { EndDialog(IDNO); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimedDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A dialog that makes an edit on its timer, while it is up (as a dialog laying out controls
// for a choice made in it), notes whether the edit is on the screen, destroys it and ends.
class CLateControlDlg : public CTimedDlg {
 public:
  void TimeUp() override {
    auto edit = std::make_unique<CWnd>();
    edit->MoveWindow(CRect(10, 30, 60, 44), FALSE);
    edit->CreateHandle(this, 700, WndKind::Edit, "12");
    shown = QtIsShown(edit.get());
    edit->DestroyWindow();
    EndDialog(IDOK);
  }
  bool shown = false;
};

class QtEventLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QtInitForTests(0, nullptr);
  }
  void TearDown() override { QtShutdownForTests(); }
};

}  // namespace

TEST_F(QtEventLoops, TickInAnEventLoopThatOnlyProcessesEventsAndStopWhenKilled) {
  CTickWnd w;
  ASSERT_TRUE(w.CreateHandle(nullptr, 1, WndKind::Generic));
  w.SetTimer(7, 20);
  for (int i = 0; i < 250 && w.ticks < 3; ++i) QtProcessEvents(20);
  EXPECT_GE(w.ticks, 3) << "the toolkit's loop delivers the layer's timer";
  w.KillTimer(7);
  const int ticks = w.ticks;
  QtProcessEvents(150);
  EXPECT_EQ(w.ticks, ticks);
  w.DestroyWindow();
}

TEST_F(QtEventLoops, RunInsideAModalWindow) {
  CTimedDlg d;
  EXPECT_EQ(d.DoModal(), IDNO);
}

TEST_F(QtEventLoops, AControlMadeWhileItsDialogIsUpIsShown) {
  CLateControlDlg d;
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_TRUE(d.shown);
}

// A source added once the backend runs is watched; once removed from the queue's list it is called
// no more, though its descriptor stays readable.
TEST_F(QtEventLoops, SourcesAddedLaterAreServedAndRemovedOnesAreNot) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct Reader {
    int fd, calls = 0;
    static void Ready(void* ctx) {
      auto* r = static_cast<Reader*>(ctx);
      char c;
      if (read(r->fd, &c, 1) == 1) ++r->calls;
    }
  } reader{fds[0]};
  std::vector<CMsgQueue::Source>& sources = AfxGetQueue().m_sources;
  sources.push_back({fds[0], &Reader::Ready, &reader});
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  for (int i = 0; i < 100 && reader.calls == 0; ++i) QtProcessEvents(20);
  EXPECT_EQ(reader.calls, 1);
  sources.pop_back();
  ASSERT_EQ(write(fds[1], "yz", 2), 2);
  QtProcessEvents(150);
  EXPECT_EQ(reader.calls, 1);
  close(fds[0]);
  close(fds[1]);
  QtProcessEvents(20);
}

namespace {

// A view that records the mouse, wheel, context-menu and key messages it hears.
class CRecordingView : public CView {
 public:
  void OnDraw(CDC*) override {}
  void OnMButtonDown(UINT flags, CPoint p) { heard.push_back({WM_MBUTTONDOWN, flags, p}); }
  void OnMButtonUp(UINT flags, CPoint p) { heard.push_back({WM_MBUTTONUP, flags, p}); }
  void OnMouseMove(UINT flags, CPoint p) { heard.push_back({WM_MOUSEMOVE, flags, p}); }
  void OnRButtonUp(UINT flags, CPoint p) { heard.push_back({WM_RBUTTONUP, flags, p}); }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint p) {
    heard.push_back({WM_MOUSEWHEEL, (UINT)(int)delta, p});
    return TRUE;
  }
  void OnContextMenu(CWnd* w, CPoint p) { heard.push_back({WM_CONTEXTMENU, w == this ? 1u : 0u, p}); }
  void OnKeyDown(UINT key, UINT, UINT) { heard.push_back({WM_KEYDOWN, key, CPoint()}); }
  struct Heard {
    UINT msg, value;
    CPoint p;
  };
  std::vector<Heard> heard;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecordingView, CView)
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_CONTEXTMENU()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

const DlgTemplate kToolTemplate = {"tool", 80, 40, {{WndKind::Static, 1000, "x", 4, 4, 40, 10, true, {}}}};

}  // namespace

// The middle button, the wheel, the right button's context menu and the Delete key reach a view
// as the window system delivers them; a drag keeps the middle button's moves in the view. A
// modeless window of its own is a tool window of the main window, also one shown before the main
// window had come up.
TEST_F(QtEventLoops, ViewHearsMiddleButtonWheelContextMenuAndDeleteAndToolWindowsStayOwned) {
  CDialog early(&kToolTemplate, nullptr);
  ASSERT_TRUE(early.Create(&kToolTemplate, nullptr));
  CRecordingView recorder;
  CRecordingView* view = &recorder;
  CFrameWnd frame;
  frame.SetActiveView(view);
  ASSERT_TRUE(frame.LoadFrame(0));
  ASSERT_TRUE(view->CreateHandle(&frame, 0xE900, WndKind::View));
  frame.ShowWindow(SW_SHOW);
  QtProcessEvents(20);

  QtMouse(view, QtMouseAction::kPress, 4, 30, 40, 4);
  view->SetCapture();
  QtMouse(view, QtMouseAction::kMove, 0, 50, 45, 4);
  QtMouse(view, QtMouseAction::kRelease, 4, 50, 45, 0);
  CWnd::ReleaseCapture();
  QtMouse(view, QtMouseAction::kWheel, -120, 60, 70);
  QtMouse(view, QtMouseAction::kPress, 2, 11, 12, 2);
  QtMouse(view, QtMouseAction::kRelease, 2, 11, 12, 0);
  view->SetFocus();
  QtProcessEvents(5);
  QtPressKey(VK_DELETE, "", false);

  struct Want {
    UINT msg, value;
    int x, y;
  };
  const Want want[] = {
      {WM_MBUTTONDOWN, MK_MBUTTON, 30, 40}, {WM_MOUSEMOVE, MK_MBUTTON, 50, 45}, {WM_MBUTTONUP, 0, 50, 45},
      {WM_MOUSEWHEEL, (UINT)-120, 60, 70},  {WM_RBUTTONUP, 0, 11, 12},          {WM_CONTEXTMENU, 1, 11, 12},
      {WM_KEYDOWN, VK_DELETE, 0, 0}};
  std::vector<CRecordingView::Heard> heard;
  for (const auto& h : view->heard)
    if (h.msg != WM_MOUSEMOVE || h.value) heard.push_back(h);  // moves with a button held
  ASSERT_EQ(heard.size(), std::size(want));
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].msg, want[i].msg) << i;
    EXPECT_EQ(heard[i].value, want[i].value) << i;
    EXPECT_EQ(heard[i].p.x, want[i].x) << i;
    EXPECT_EQ(heard[i].p.y, want[i].y) << i;
  }

  CDialog later(&kToolTemplate, nullptr);
  ASSERT_TRUE(later.Create(&kToolTemplate, nullptr));
  QtProcessEvents(5);
  EXPECT_TRUE(QtIsToolWindowOfMain(&early));
  EXPECT_TRUE(QtIsShown(&early));
  EXPECT_TRUE(QtIsToolWindowOfMain(&later));
  later.DestroyWindow();
  early.DestroyWindow();
  frame.DestroyWindow();
  QtProcessEvents(5);
}
