// ScreenPlace: where Posta's windows stand on the screen, as the window system has them.
#include "app/ScreenPlace.h"

#include "doc/Settings.h"
#include "ui/afxwin.h"

namespace {
bool (*g_screenRect)(CWnd*, int&, int&, int&, int&) = nullptr;
}  // namespace

void SetScreenRectSource(bool (*source)(CWnd* w, int& x, int& y, int& cx, int& cy)) { g_screenRect = source; }

CRect WindowOnScreen(CWnd* w) {
  int x, y, cx, cy;
  if (g_screenRect && g_screenRect(w, x, y, cx, cy)) return CRect(x, y, x + cx, y + cy);
  return w->GetWindowRect();
}

CRect ViewAreaOnScreen() {
  CRect r;
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  CView* view = frame ? frame->GetActiveView() : nullptr;
  if (!view) return r;
  int x, y, cx, cy;
  if (g_screenRect && g_screenRect(view, x, y, cx, cy)) return CRect(x, y, x + cx, y + cy);
  // Without the window system's word: the viewport's size at the frame's placed corner.
  const int32_t* v = PostaSettings().view.viewport;
  const CRect placed = frame->GetWindowRect();
  r.left = placed.left, r.top = placed.top;
  r.right = r.left + (v[2] - v[0]), r.bottom = r.top + (v[3] - v[1]);
  return r;
}
