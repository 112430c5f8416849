// AutoHeightEdit: scroll bars that follow the text.
#include "desktop/autoheightedit.h"
#include <algorithm>
#include <cstring>
#include "base/gbk.h"

BOOL AutoHeightEdit::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* w = parent ? parent->GetDlgItem(id) : nullptr;
  if (!w) return FALSE;
  m_wnd = w;
  m_hWnd = w->m_hWnd;
  return TRUE;
}

void AutoHeightEdit::SetText(const char* text) {
  CWnd* w = Wnd();
  if (!w) return;
  w->SetWindowText(text ? text : "");
  FitToText();
}

void AutoHeightEdit::FitToText() {
  CWnd* w = Wnd();
  if (!w) return;
  // The dialog font, with no margins: every line (at most 399 bytes, never half a
  // double-byte character) is measured.
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  CDib probe(1, 1);
  CDC dc(&probe);
  dc.SelectObject(&font);
  std::string text = w->GetWindowText().str();
  int totalH = 0, maxW = 0;
  size_t at = 0;
  while (true) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(GbkFit(line.c_str(), 399));
    CSize ext = dc.GetTextExtent(line.c_str());
    if (ext.cy == 0) ext.cy = dc.GetTextExtent(" ").cy;
    totalH += ext.cy;
    maxW = std::max(maxW, ext.cx);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  // Twice: showing one bar narrows the client area for the other.
  for (int pass = 0; pass < 2; ++pass) {
    CRect rc;
    w->GetClientRect(&rc);
    int cw = rc.Width() - ((w->GetStyle() & WS_VSCROLL) ? kScrollBarSize : 0);
    int ch = rc.Height() - ((w->GetStyle() & WS_HSCROLL) ? kScrollBarSize : 0);
    w->ModifyStyle(WS_VSCROLL, totalH > ch ? WS_VSCROLL : 0);
    cw = rc.Width() - ((w->GetStyle() & WS_VSCROLL) ? kScrollBarSize : 0);
    w->ModifyStyle(WS_HSCROLL, maxW > cw ? WS_HSCROLL : 0);
  }
}
