// The up-down control: steps from its buddy's number within the range, the parent told of each
// step, the held button repeating faster by the acceleration table on the fake clock, and its
// drawing.
#include <gtest/gtest.h>

#include <vector>

#include "base/clock.h"
#include "ui/spin.h"

namespace {

// A parent that records the scroll notices it receives.
class SpinParent : public CWnd {
 public:
  void OnVScroll(UINT code, UINT pos) { notices.push_back({code, pos}); }
  std::vector<std::pair<UINT, UINT>> notices;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SpinParent, CWnd)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

class Spin : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    parent.CreateHandle(nullptr, 0, WndKind::Generic);
    buddy.CreateHandle(&parent, 10, WndKind::Edit);
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 20), &parent, 11));
    spin.SetRange32(0, 100);
  }
  void TearDown() override {
    spin.DestroyWindow();
    buddy.DestroyWindow();
    parent.DestroyWindow();
    SetClock(nullptr);
  }
  void Press(bool upper) { spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, upper ? 3 : 17)); }
  void Release() { spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 3)); }
  CFakeClock clock;
  SpinParent parent;
  CWnd buddy;
  CSpinButtonCtrl spin;
};

TEST_F(Spin, StepsFromTheBuddyWithinTheRange) {
  spin.SetPos32(40);
  EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
  EXPECT_EQ(buddy.GetWindowText(), CString("40"));
  const struct {
    const char* typed;  // nullptr: the buddy as the last step left it
    bool upper;
    int pos;
  } cases[] = {
      {nullptr, true, 41}, {nullptr, false, 40}, {"99", true, 100},   {nullptr, true, 100}, {" 7 ", false, 6},
      {"0", false, 0},     {"abc", true, 1},     {"250", false, 100}, {"-30", true, 0},
  };
  for (const auto& c : cases) {
    if (c.typed) buddy.SetWindowText(c.typed);
    parent.notices.clear();
    Press(c.upper);
    Release();
    const std::string at = c.typed ? c.typed : "-";
    EXPECT_EQ(spin.GetPos32(), c.pos) << at;
    EXPECT_EQ(buddy.GetWindowText(), CString(FormatC("%d", c.pos).c_str())) << at;
    ASSERT_EQ(parent.notices.size(), 1u) << at;
    EXPECT_EQ(parent.notices[0], std::make_pair(UINT(SB_THUMBPOSITION), UINT(c.pos))) << at;
  }
  // A range given upside down is taken the right way; the position stays inside it.
  spin.SetRange32(20, 10);
  int lo = 0, hi = 0;
  spin.GetRange32(lo, hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(spin.GetPos32(), 10);
  // A disabled control does not step.
  spin.EnableWindow(FALSE);
  Press(true);
  Release();
  EXPECT_EQ(spin.GetPos32(), 10);
}

TEST_F(Spin, HeldButtonRepeatsFasterAsTheTableSays) {
  const UDACCEL accel[3] = {{2, 20}, {0, 1}, {1, 10}};  // sorted by the control
  ASSERT_TRUE(spin.SetAccel(3, accel));
  EXPECT_EQ(spin.Increment(0), 1);
  EXPECT_EQ(spin.Increment(999), 1);
  EXPECT_EQ(spin.Increment(1000), 10);
  EXPECT_EQ(spin.Increment(2500), 20);
  spin.SetBuddy(&buddy);
  spin.SetPos32(0);
  Press(true);
  EXPECT_EQ(spin.GetPos32(), 1);
  const struct {
    unsigned advance;
    int pos;
  } ticks[] = {{400, 2}, {100, 3}, {500, 13}, {500, 23}, {500, 43}, {500, 63}};
  for (const auto& t : ticks) {
    clock.Advance(t.advance);
    spin.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(spin.GetPos32(), t.pos) << t.advance;
  }
  Release();
  spin.SendMessage(WM_TIMER, 1, 0);  // a late tick after the release steps nothing
  EXPECT_EQ(spin.GetPos32(), 63);
  EXPECT_EQ(buddy.GetWindowText(), CString("63"));
  EXPECT_FALSE(spin.SetAccel(1, nullptr));
}

TEST_F(Spin, DrawsTwoHalvesWithArrows) {
  spin.Paint();
  const CDib& d = spin.m_paintDib;
  ASSERT_EQ(d.Width(), 16);
  ASSERT_EQ(d.Height(), 20);
  // The arrow tips: dark pixels at the centre of each half, face colour at the sides.
  EXPECT_EQ(d.GetPixel(8, 5), RGB(0, 0, 0));
  EXPECT_EQ(d.GetPixel(8, 14), RGB(0, 0, 0));
  EXPECT_EQ(d.GetPixel(2, 5), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
