// Value edit dialog and balloon windows: layout, exchange, shapes, colours and timers on the
// fake clock.
#include <gtest/gtest.h>
#include <cstring>
#include "desktop/balloon.h"
#include "desktop/valueeditdlg.h"
#include "base/clock.h"
#include "ui/testhooks.h"

namespace {

// Two programs' layouts of the shared parts: a narrow value dialog whose edits start at 103 and a
// wider one whose edits start at 1104; hints with their text in 1020 and in 1079. The parts lay
// out whatever template they are given.
const DlgTemplate kNarrowEdit = {"通用编辑对话框模板",
                                 116,
                                 44,
                                 {{WndKind::Button, IDOK, "确定", 8, 24, 45, 14, true, {}},
                                  {WndKind::Button, IDCANCEL, "取消", 63, 24, 45, 14, true, {}}}};
const DlgTemplate kWideEdit = {"通用编辑对话框模板",
                               142,
                               55,
                               {{WndKind::Button, IDOK, "确定", 14, 32, 50, 14, true, {}},
                                {WndKind::Button, IDCANCEL, "取消", 78, 32, 50, 14, true, {}}}};
const DlgTemplate kHint1020 = {"", 139, 61, {{WndKind::Static, 1020, "prompt", 8, 8, 123, 20, true, {}}}};
const DlgTemplate kHint1079 = {"", 139, 61, {{WndKind::Static, 1079, "prompt", 8, 8, 123, 20, true, {}}}};
// The second value is the id of the first edit; the row tests address edit k as firstEditId + k,
// so three rows on this template use 103, 104 and 105.
const ValueEditResources kNarrowValueEdit = {&kNarrowEdit, 103};
const ValueEditResources kWideValueEdit = {&kWideEdit, 1104};
const BalloonResources kBalloon1020 = {&kHint1020, 1020};
const BalloonResources kBalloon1079 = {&kHint1079, 1079};

// Each test runs on a scripted backend and a fake clock over an 800 by 600 view, so positions can
// be checked against fixed numbers and timers fire without waiting.
class Hooks : public ::testing::Test {
 protected:
  // The backend and clock go in before the view is created, so the view belongs to them from the
  // start. TearDown works in reverse: the view is destroyed while both are still installed, and
  // only then are they withdrawn.
  void SetUp() override {
    m_hooks.m_quiet = true;
    AfxSetBackend(&m_hooks);
    SetClock(&m_clock);
    m_view.SetClientSize(800, 600);
    m_view.CreateHandle(nullptr, 0, WndKind::View);
    m_view.MoveWindow(CRect(0, 0, 800, 600), FALSE);
    s_view = &m_view;
    // The lambda captures nothing; it finds the current test's view through the static s_view,
    // which is set just before.
    SetBalloonViewProvider([]() { return s_view; });
  }
  void TearDown() override {
    SetBalloonViewProvider(nullptr);
    m_view.DestroyWindow();
    SetClock(nullptr);
    AfxSetBackend(nullptr);
  }
  // Moving the fake clock only changes the time. Pumping the queue afterwards is what lets timers
  // that have come due run, so both steps are needed.
  void Tick(int ms) {
    m_clock.Advance((uint64_t)ms);
    AfxGetQueue().PumpUntilIdle();
  }
  static CWnd* s_view;
  CScriptedBackend m_hooks;
  CFakeClock m_clock;
  CWnd m_view;
};
CWnd* Hooks::s_view = nullptr;

// Each field is an eight-byte slot read according to its kind: a real fills it with a double, an
// integer uses the first four bytes, and a text slot holds the address of a CString. The same
// exchange must work with either template.
TEST_F(Hooks, ValueEditRowsExchangeRealsIntegersAndTexts) {
  for (const ValueEditResources* res : {&kNarrowValueEdit, &kWideValueEdit}) {
    unsigned char slots[3][8];
    double d = 2.5;
    std::memcpy(slots[0], &d, 8);
    // tail fills the unused half of the integer slot with a known pattern, so an exchange that
    // wrote eight bytes instead of four would show up.
    int32_t n = 7, tail = 0x5A5A5A5A;
    std::memcpy(slots[1], &n, 4);
    std::memcpy(slots[1] + 4, &tail, 4);
    CString name = "一层";
    CString* pname = &name;
    std::memcpy(slots[2], &pname, sizeof pname);
    const BYTE kinds[3] = {kValueReal, kValueInt, kValueText};
    const char* prompts[3] = {"标高(m)", "层号", "名称"};
    CValueEditDlg dlg(nullptr, *res);
    dlg.SetFields(slots, kinds, 3, "编辑", prompts);
    const UINT first = res->firstEditId;
    // The script is queued before DoModal, which runs it while the dialog is open. Its return
    // value becomes DoModal's result, and with IDOK the edited texts go back to the slots.
    m_hooks.m_dialogScripts.push_back([&](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("编辑"));
      EXPECT_EQ(w->GetDlgItem(first)->GetWindowText(), CString("2.5"));
      EXPECT_EQ(w->GetDlgItem(first + 1)->GetWindowText(), CString("7"));
      EXPECT_EQ(w->GetDlgItem(first + 2)->GetWindowText(), CString("一层"));
      EXPECT_EQ(CWnd::GetFocus(), w->GetDlgItem(first));
      SetItemText(w, first, "-3.25");
      SetItemText(w, first + 1, "12");
      SetItemText(w, first + 2, "二层");
      return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The slots are raw bytes, so the numbers have to be copied out again before they are
    // compared. The text needs no copying: its slot points at name, which the dialog changed
    // directly.
    std::memcpy(&d, slots[0], 8);
    std::memcpy(&n, slots[1], 4);
    std::memcpy(&tail, slots[1] + 4, 4);
    EXPECT_EQ(d, -3.25);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(tail, 0x5A5A5A5A);  // the slot's other four bytes are left alone
    EXPECT_EQ(name, CString("二层"));
  }
}

TEST_F(Hooks, ValueEditLayoutFollowsThePromptHeightNotItsLength) {
  const char* shortP[1] = {"X"};
  const char* longP[1] = {"一个相当长的提示文字，比按钮宽得多"};
  CSize sizes[2];
  int editWidth[2], gaps[2][3];
  for (int k = 0; k < 2; ++k) {
    double v = 0;
    CValueEditDlg dlg(nullptr, kNarrowValueEdit);
    dlg.SetFields(&v, nullptr, 1, "值", k ? longP : shortP);
    m_hooks.m_dialogScripts.push_back([&, k](CDialog* w) {
      CRect e = w->GetDlgItem(103)->GetWindowRect();
      CRect ok = w->GetDlgItem(IDOK)->GetWindowRect(), cancel = w->GetDlgItem(IDCANCEL)->GetWindowRect();
      editWidth[k] = e.Width();
      // The width comes from the edit's height alone, for example 140 for a height of 20, which is
      // why both prompts must give the same edit width.
      EXPECT_EQ(e.Width(), 7 * e.Height());
      gaps[k][0] = ok.left;
      gaps[k][1] = cancel.left - ok.right;
      // The last gap is measured from the dialog's own recorded width, while the first one takes
      // the dialog's left edge as x = 0.
      gaps[k][2] = static_cast<CValueEditDlg*>(w)->m_windowSize.cx - cancel.right;
      return IDCANCEL;
    });
    v = 4;
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(v, 4);  // cancelled: unchanged
    sizes[k] = dlg.m_windowSize;
  }
  EXPECT_EQ(editWidth[0], editWidth[1]);
  EXPECT_GT(sizes[1].cx, sizes[0].cx);
  for (auto& g : gaps) {
    EXPECT_EQ(g[0], g[1]);  // three equal gaps around the buttons (up to the integer division)
    // Dividing the free width by three leaves a remainder of at most 2, which may end up in the
    // right-hand gap: 110 free units give 36, 36 and 38.
    EXPECT_LE(std::abs(g[2] - g[0]), 2);
  }
  // Nothing to ask: only the template's buttons, nothing changed.
  CValueEditDlg empty(nullptr, kNarrowValueEdit);
  double v = 1;
  const char* p[1] = {"a"};
  // The count alone decides how many rows there are. With 0 the valid slot and prompt pointers are
  // not used, so only the two template buttons exist and IDOK leaves v at 1.
  empty.SetFields(&v, nullptr, 0, "空", p);
  m_hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_EQ(w->Children().size(), 2u);
    return IDOK;
  });
  EXPECT_EQ(empty.DoModal(), IDOK);
  EXPECT_EQ(v, 1);
}

TEST_F(Hooks, BalloonHintShapeColoursAndTimer) {
  for (BYTE warning : {0, 1}) {
    auto* hint = new CBalloonHint(nullptr, kBalloon1020);
    ASSERT_TRUE(hint->Show("存在非数字字符，输入无效", nullptr, warning, 800));
    // The closing is checked through this saved handle, so the hint pointer is not followed once
    // the period has run out.
    HWND h = hint->m_hWnd;
    // No parent was given, so the view from the provider set in SetUp takes that place.
    EXPECT_EQ(hint->GetParent(), &m_view);
    CRect wr = hint->GetWindowRect();
    EXPECT_EQ(wr.left, 200);
    EXPECT_EQ(wr.top, 0);
    const int w = wr.Width(), ht = wr.Height();
    const CRgn* shape = hint->GetWindowRgn();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->PtInRegion(w / 2, ht / 4));                         // body
    // The probes scale with the window. At 160 by 96 this one is (30, 56), inside the pointer, and
    // the next is (16, 60), just left of the tip and outside.
    EXPECT_TRUE(shape->PtInRegion(w / 8 + w / 16, 2 * ht / 3 - ht / 12));  // in the pointer, near its tip
    EXPECT_FALSE(shape->PtInRegion(w / 8 - 4, 2 * ht / 3 - 4));
    EXPECT_FALSE(shape->PtInRegion(w - 3, ht - 3));  // lower right corner
    EXPECT_FALSE(shape->PtInRegion(1, 1));           // outside the ellipse
    EXPECT_EQ(hint->BackColor(), warning ? RGB(255, 0, 0) : RGB(255, 255, 0));
    EXPECT_EQ(hint->TextColor(), warning ? RGB(255, 255, 0) : RGB(255, 0, 0));
    hint->Paint();
    EXPECT_EQ(hint->m_paintDib.GetPixel(w / 2, 3), hint->BackColor());
    EXPECT_EQ(hint->GetDlgItem(1020)->GetWindowText(), CString("存在非数字字符，输入无效"));
    // Gone after its period without a click; the view has the focus back.
    Tick(799);
    // Still open at 799 ms and gone at 800, which pins the period to the millisecond.
    EXPECT_EQ(CWnd::FromHandle(h), hint);
    Tick(1);
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), &m_view);
  }
  // A click closes it at once; two hints live side by side, each on its own timer.
  auto* a = new CBalloonHint(nullptr, kBalloon1079);
  auto* b = new CBalloonHint(nullptr, kBalloon1020);
  a->Show("甲", nullptr, 0, 500);
  b->Show("乙", nullptr, 0, 1500);
  HWND ha = a->m_hWnd, hb = b->m_hWnd;
  EXPECT_EQ(a->GetDlgItem(1079)->GetWindowText(), CString("甲"));
  // The click has to close the hint within this call, as no time passes before the next check.
  AfxDeliverInput(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
  EXPECT_EQ(CWnd::FromHandle(ha), nullptr);
  // By now a's 500 ms would also be over, yet b must be untouched; it goes only when the two steps
  // add up to its own 1500 ms.
  Tick(1000);
  EXPECT_EQ(CWnd::FromHandle(hb), b);
  Tick(500);
  EXPECT_EQ(CWnd::FromHandle(hb), nullptr);
}

TEST_F(Hooks, BalloonInputGrowsInFourTicksAndDragsOutsideItsEdit) {
  CBalloonInputDlg dlg("输入等分数", "4", nullptr);
  m_hooks.m_dialogScripts.push_back([&](CDialog* w) {
    auto* d = static_cast<CBalloonInputDlg*>(w);
    CRect rc;
    d->GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    // Centred on the view, standing on its bottom edge.
    CRect wr = d->GetWindowRect();
    EXPECT_EQ(wr.bottom, 600);
    EXPECT_EQ(wr.left, (800 - W) / 2);
    EXPECT_EQ(d->GetDlgItem(1020)->GetWindowText(), CString("输入等分数"));
    EXPECT_EQ(d->GetDlgItem(1019)->GetWindowText(), CString("4"));
    // Each probe lies in the bubble added at that step and in none before it.
    CPoint probe[5] = {CPoint(4 * W / 5 + W / 50, 47 * H / 50), CPoint(5 * W / 7 + W / 28, 6 * H / 7 + H / 34),
                       CPoint(3 * W / 5 + W / 14, 5 * H / 7 + H / 20), CPoint(5 * W / 11 + W / 8, 6 * H / 11 + H / 14),
                       CPoint(W / 2, H / 4)};
    // Step 0 is the shape before any tick, so the clock moves only from k = 1 on. Earlier bubbles
    // stay in the region: at step 2 probes 0, 1 and 2 are inside while 3 and 4 are still outside.
    for (int k = 0; k <= 4; ++k) {
      if (k > 0) Tick(30);
      EXPECT_EQ(d->m_step, k);
      const CRgn* shape = d->GetWindowRgn();
      for (int j = 0; j <= 4; ++j) EXPECT_EQ(shape->PtInRegion(probe[j].x, probe[j].y), j <= k) << k << " " << j;
    }
    EXPECT_EQ(AfxGetQueue().NextTimerDelay(), -1);  // the timer stopped with the body
    Tick(300);
    EXPECT_EQ(d->m_step, 4);
    CRect e = d->GetDlgItem(1019)->GetWindowRect();
    // HTCAPTION makes a press count as one on a title bar, which drags the window. The edit must
    // answer HTCLIENT instead, or clicks meant for its text would move the balloon.
    EXPECT_EQ(d->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(e.left + 2, e.top + 2)), HTCLIENT);
    EXPECT_EQ(d->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(W - 20, H - 10)), HTCAPTION);
    d->Paint();
    EXPECT_EQ(d->m_paintDib.GetPixel(W / 2, 2), RGB(255, 255, 128));
    SetItemText(d, 1019, "12");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The text is read from the dialog object after DoModal has returned, so it must have been
  // stored there when the script answered IDOK.
  EXPECT_EQ(dlg.m_text, CString("12"));
}

}  // namespace
