// dialogstack: placement of the stacked dialogs and the tool box, and their profile entry.
#include "commandline/dialogstack.h"

#include <algorithm>
#include <cstdio>

#include "desktop/balloon.h"
#include "desktop/dialogbases.h"
#include "gdi/CDC.h"

namespace {
const char* const kSection = "Settings";
const char* const kEntry = "DlgPos";

// The view's client rectangle on the screen (empty without a view).
CRect ViewScreenRect() {
  CWnd* v = BalloonActiveView();
  return v && v->m_hWnd ? ScreenClientRect(v) : CRect();
}

void FocusView() {
  if (CWnd* v = BalloonActiveView(); v && v->m_hWnd) v->SetFocus();
}

// lo .. hi, lo winning when the range is empty (a view narrower than the margins).
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

int WidthOf(const CWnd* w) { return w->GetWindowRect().Width(); }
int HeightOf(const CWnd* w) { return w->GetWindowRect().Height(); }
}  // namespace

namespace {
bool (*g_screenRect)(CWnd*, int&, int&, int&, int&) = nullptr;
}  // namespace

void SetScreenRectProvider(bool (*provider)(CWnd*, int&, int&, int&, int&)) { g_screenRect = provider; }

CRect ScreenClientRect(const CWnd* w) {
  int x, y, cx, cy;
  if (g_screenRect && g_screenRect(const_cast<CWnd*>(w), x, y, cx, cy)) return CRect(x, y, x + cx, y + cy);
  CRect r;
  w->GetClientRect(&r);
  for (const CWnd* p = w; p; p = p->GetParent()) {
    const CRect at = p->GetWindowRect();
    r.left += at.left, r.right += at.left, r.top += at.top, r.bottom += at.top;
  }
  return r;
}

void DialogStack::LoadPosition() {
  long v[6] = {-1, -1, -1, -1, -1, -1};
  if (CWinApp* app = AfxGetApp()) {
    const CString s = app->GetProfileString(kSection, kEntry, "");
    // A partly readable entry keeps the values it has; the rest stay -1.
    if (!s.IsEmpty()) std::sscanf(s, "%ld%ld%ld%ld%ld%ld", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  }
  belowLeft = (int)v[0], belowTop = (int)v[1], aboveLeft = (int)v[2], aboveBottom = (int)v[3];
  paramWidth = (int)v[4], paramHeight = (int)v[5];
}

void DialogStack::Show(CWnd* dlg) {
  if (!dlg || !dlg->m_hWnd) return;
  const CRect V = ViewScreenRect();
  belowLeft = Clamp(belowLeft, -20, V.right - 30);
  belowTop = Clamp(belowTop, 0, V.bottom);
  int x = V.left, top = V.top;
  if (belowLeft >= 0 && belowTop >= 0) x = belowLeft, top = belowTop;
  for (const Entry& e : below)
    if (e.Alive()) top += HeightOf(e.wnd);

  int w = WidthOf(dlg), h = HeightOf(dlg);
  // A resizable parameter dialog comes back with its last size.
  if (dlg->IsKindOf(RUNTIME_CLASS(CParaDispDlg)) && paramWidth != -1 &&
      paramHeight > GetSystemMetrics(SM_CYCAPTION) + 10)
    w = paramWidth, h = paramHeight;
  if (V.bottom < top + h - 40) {
    // More than 40 pixels below the view: a new column, one dialog width to the right.
    x += WidthOf(dlg);
    top = V.top;
  }
  dlg->SetClientSize(w, h);
  dlg->MoveWindow(CRect(x, top, x + w, top + h), TRUE);
  below.push_back({dlg, dlg->m_hWnd});
  dlg->ShowWindow(SW_SHOW);
  FocusView();
}

void DialogStack::ShowAtSavedPosition(CWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return;
  const CRect V = ViewScreenRect();
  aboveLeft = Clamp(aboveLeft, -20, V.right - 30);
  aboveBottom = Clamp(aboveBottom, 50, V.bottom + 30);
  int x = V.left, bottom = V.bottom;
  if (aboveLeft >= 0 && aboveBottom >= 0) x = aboveLeft, bottom = aboveBottom;
  for (const Entry& e : above)
    if (e.Alive()) bottom -= HeightOf(e.wnd);
  const int w = WidthOf(wnd), h = HeightOf(wnd);
  if (bottom - h < 20) bottom = h + 20;  // never above 20 pixels from the screen's top
  wnd->MoveWindow(CRect(x, bottom - h, x + w, bottom), TRUE);
  above.push_back({wnd, wnd->m_hWnd});
  wnd->ShowWindow(SW_SHOW);
  FocusView();
}

void DialogStack::CloseAll() {
  if (!below.empty() && below.front().Alive()) {
    const CRect r = below.front().wnd->GetWindowRect();
    belowLeft = r.left, belowTop = r.top;
  }
  for (const Entry& e : below) {
    if (!e.Alive()) continue;
    if (e.wnd->IsKindOf(RUNTIME_CLASS(CParaDispDlg))) paramWidth = WidthOf(e.wnd), paramHeight = HeightOf(e.wnd);
    DestroyIfWindow(e.wnd);
  }
  below.clear();
}

void DialogStack::CloseAbove() {
  if (!above.empty() && above.front().Alive()) {
    const CRect r = above.front().wnd->GetWindowRect();
    aboveLeft = r.left, aboveBottom = r.bottom;
  }
  for (const Entry& e : above)
    if (e.Alive()) DestroyIfWindow(e.wnd);
  above.clear();
}

void DialogStack::SavePosition() {
  CloseAbove();
  CloseAll();
  if (CWinApp* app = AfxGetApp()) {
    char s[96];
    std::snprintf(s, sizeof s, "%d %d %d %d %d %d", belowLeft, belowTop, aboveLeft, aboveBottom, paramWidth,
                  paramHeight);
    app->WriteProfileString(kSection, kEntry, s);
  }
}
