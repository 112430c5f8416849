// spin: the up-down control beside an edit (its buddy). It holds a position within a range; a
// press on its upper half steps the position up, on the lower half down, and holding the button
// repeats the step, faster as the time held passes the acceleration table's seconds. The buddy
// shows the position as a whole number, and the buddy's own text is where a step starts from,
// so a value typed into the buddy is stepped on. Each step tells the parent with WM_VSCROLL
// (SB_THUMBPOSITION and the new position in the high word of wParam).
//
// The control draws itself (a drawn child window), so every backend shows and clicks it.
#pragma once
#include <vector>

#include "ui/afxwin.h"

// One entry of the acceleration table: after nSec seconds held, steps of nInc.
struct UDACCEL {
  UINT nSec;
  UINT nInc;
};

class CSpinButtonCtrl : public CDrawnWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  BOOL Create(DWORD style, const CRect& r, CWnd* parent, UINT id);
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const { return m_buddy; }
  // The range; a lower bound above the upper one is taken the other way round.
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const { lower = m_lower, upper = m_upper; }
  // The position, held within the range and shown in the buddy; returns the position before.
  int SetPos32(int pos);
  int GetPos32() const { return m_pos; }
  // The acceleration table, sorted by seconds; an empty one steps by 1.
  BOOL SetAccel(int count, const UDACCEL* accel);
  // One step up (positive) or down at the step of `heldMs` of holding: the start is the
  // buddy's whole number (the position when the buddy holds none); the parent is told when
  // the position moved.
  void Step(int direction, unsigned heldMs = 0);
  // The step size after `heldMs` milliseconds held.
  int Increment(unsigned heldMs) const;

  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonUp(UINT flags, CPoint p);
  void OnTimer(UINT_PTR id);

  // The repeat of a held button: first after kFirstDelayMs, then every kRepeatMs.
  static constexpr UINT kFirstDelayMs = 400, kRepeatMs = 100;

 private:
  CWnd* m_buddy = nullptr;
  int m_lower = 0, m_upper = 100, m_pos = 0;
  std::vector<UDACCEL> m_accel{{0, 1}};
  int m_held = 0;  // the half held down: +1 upper, -1 lower, 0 none
  uint64_t m_pressedAt = 0;
  void ShowInBuddy();
  DECLARE_MESSAGE_MAP()
};
