// spin: the drawn up-down control.
#include "ui/spin.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/clock.h"

// Draws an up-down control and steps its position by mouse. A press steps once and starts a timer;
// each tick steps again, with a size chosen from the time held, until the release stops it. Every
// step starts from the buddy's text, clamps to the range, writes the result back and then tells
// the parent.
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CDrawnWnd)

BEGIN_MESSAGE_MAP(CSpinButtonCtrl, CDrawnWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kRepeatTimer = 1;

// The whole number a text holds (spaces around allowed); false for anything else.
bool WholeNumber(const CString& text, int& value) {
  const char* s = text.GetString();
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ') ++end;
  if (*end || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD style, const CRect& r, CWnd* parent, UINT id) {
  return CreateDrawn(style, r, parent, id);
}

// The buddy is not owned and must stay valid while set. Its text is overwritten with the position
// at once.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  CWnd* before = m_buddy;
  m_buddy = buddy;
  ShowInBuddy();
  return before;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  // std::clamp needs the lower bound first, so the bounds are ordered here for all later calls.
  m_lower = std::min(lower, upper);
  m_upper = std::max(lower, upper);
  m_pos = std::clamp(m_pos, m_lower, m_upper);
}

int CSpinButtonCtrl::SetPos32(int pos) {
  const int before = m_pos;
  m_pos = std::clamp(pos, m_lower, m_upper);
  ShowInBuddy();
  return before;
}

BOOL CSpinButtonCtrl::SetAccel(int count, const UDACCEL* accel) {
  if (count < 0 || (count > 0 && !accel)) return FALSE;
  m_accel.assign(accel, accel + count);
  std::stable_sort(m_accel.begin(), m_accel.end(), [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
  // Increment reads the front entry, so the table must not be empty.
  if (m_accel.empty()) m_accel.push_back({0, 1});
  return TRUE;
}

// The last entry whose time has passed wins: with {0,1}, {2,5}, {5,20}, holding 2500 ms gives 5.
// Before the first entry's time its step already applies, and a result below 1 becomes 1.
int CSpinButtonCtrl::Increment(unsigned heldMs) const {
  int inc = static_cast<int>(m_accel.front().nInc);
  for (const UDACCEL& a : m_accel)
    if (static_cast<uint64_t>(a.nSec) * 1000 <= heldMs) inc = static_cast<int>(a.nInc);
  return std::max(inc, 1);
}

void CSpinButtonCtrl::ShowInBuddy() {
  if (m_buddy && m_buddy->m_hWnd) m_buddy->SetWindowText(CString(FormatC("%d", m_pos).c_str()));
}

// With range 0 to 100, "98" typed and a step of 5, 103 is clamped to 100. The parent is told even
// when the position did not move. The message carries only 16 bits, so larger or negative
// positions must be read with GetPos32.
void CSpinButtonCtrl::Step(int direction, unsigned heldMs) {
  int start = m_pos;
  if (m_buddy && m_buddy->m_hWnd) WholeNumber(m_buddy->GetWindowText(), start);
  // Computed in 64 bits: a step past the end of the int range stops at the bound.
  const long long next = static_cast<long long>(start) + (direction > 0 ? 1LL : -1LL) * Increment(heldMs);
  m_pos = static_cast<int>(std::clamp<long long>(next, m_lower, m_upper));
  ShowInBuddy();
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)), 0);
}

void CSpinButtonCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int mid = rc.top + rc.Height() / 2;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  const CRect halves[2] = {CRect(rc.left, rc.top, rc.right, mid), CRect(rc.left, mid, rc.right, rc.bottom)};
  for (int h = 0; h < 2; ++h) {
    const bool pressed = m_held == (h == 0 ? 1 : -1);
    dc.FillSolidRect(halves[h], GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(halves[h], pressed ? dark : light, pressed ? light : dark);
    // The arrow: a small triangle pointing up on the upper half, down on the lower one.
    const CRect& b = halves[h];
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // A half 16 wide and 12 high gives 4: the tip lies 3 above the centre, the base 2 below.
    const int w = std::max(1, std::min(b.Width() / 4, b.Height() / 3));
    CPoint tri[3];
    if (h == 0)
      tri[0] = CPoint(cx, cy - w / 2 - 1), tri[1] = CPoint(cx - w, cy + w / 2), tri[2] = CPoint(cx + w, cy + w / 2);
    else
      tri[0] = CPoint(cx, cy + w / 2 + 1), tri[1] = CPoint(cx - w, cy - w / 2), tri[2] = CPoint(cx + w, cy - w / 2);
    CBrush arrow(IsWindowEnabled() ? RGB(0, 0, 0) : dark);
    CPen edge(PS_SOLID, 1, IsWindowEnabled() ? RGB(0, 0, 0) : dark);
    CBrush* oldBrush = dc.SelectObject(&arrow);
    CPen* oldPen = dc.SelectObject(&edge);
    dc.Polygon(tri, 3);
    // The old objects go back before arrow and edge are destroyed at the end of the pass.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint p) {
  if (!IsWindowEnabled()) return;
  CRect rc;
  GetClientRect(&rc);
  m_held = p.y < rc.top + rc.Height() / 2 ? 1 : -1;
  m_pressedAt = GetClock().NowMs();
  // Capture brings the release here even when the mouse has left the control; otherwise the repeat
  // would run on.
  SetCapture();
  Step(m_held, 0);
  SetTimer(kRepeatTimer, kFirstDelayMs);
  Invalidate();
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
  if (!m_held) return;
  m_held = 0;
  KillTimer(kRepeatTimer);
  if (GetCapture() == this) ReleaseCapture();
  Invalidate();
}

void CSpinButtonCtrl::OnTimer(UINT_PTR id) {
  if (id != kRepeatTimer || !m_held) return;
  Step(m_held, static_cast<unsigned>(GetClock().NowMs() - m_pressedAt));
  // Setting the same timer id again replaces the longer first delay with the repeat interval.
  SetTimer(kRepeatTimer, kRepeatMs);
}
