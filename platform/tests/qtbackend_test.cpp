// The layer's timers and descriptor sources on the Qt backend, in the toolkit's own event loops:
// a window test that only processes events (no Run) and a modal window's loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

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
    EndDialog(IDNO);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimedDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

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
