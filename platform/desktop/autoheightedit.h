// AutoHeightEdit: a multi-line text pane that shows its horizontal and vertical scroll bars
// only while its text does not fit. It takes over an edit control of a dialog (by control
// id); the bars are the control's WS_HSCROLL and WS_VSCROLL styles.
#pragma once
#include "ui/afxwin.h"

class AutoHeightEdit {
 public:
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND GetSafeHwnd() const { return m_wnd && CWnd::FromHandle(m_hWnd) == m_wnd ? m_hWnd : 0; }
  CWnd* Wnd() const { return GetSafeHwnd() ? m_wnd : nullptr; }
  // Re-evaluates both bars for the current text and size.
  void FitToText();
  void SetText(const char* text);

 private:
  CWnd* m_wnd = nullptr;  // the control taken over
  HWND m_hWnd = 0;
};

// The width of a vertical scroll bar and the height of a horizontal one, in pixels.
const int kScrollBarSize = 17;
