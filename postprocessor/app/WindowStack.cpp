// WindowStack: where the pick operations' windows go and how their place is remembered.
#include "app/WindowStack.h"

#include <algorithm>
#include <cstdio>

#include "ui/afxwin.h"

namespace {
std::vector<CWnd*>& Windows() {
  static std::vector<CWnd*> list;
  return list;
}
// The information windows among them: they share one remembered size.
std::vector<CWnd*>& StackedInfoWindows() {
  static std::vector<CWnd*> list;
  return list;
}
}  // namespace

WindowStack::SavedPlace& WindowStack::Saved() {
  static SavedPlace place;
  return place;
}

const std::vector<CWnd*>& WindowStack::StackedWindows() { return Windows(); }

void WindowStack::ForgetWindow(CWnd* window) {
  for (auto* list : {&Windows(), &StackedInfoWindows()})
    list->erase(std::remove(list->begin(), list->end(), window), list->end());
}

void WindowStack::ShowWindowInStack(CWnd* window, const CRect& area, bool infoWindow) {
  SavedPlace& s = Saved();
  // The first window's corner: the saved one while it lies inside the area (50 pixels of it at
  // least), else the area's top left corner.
  long left = s.left, top = s.top;
  if (left < 0 || top < 0) left = area.left, top = area.top;
  if (left > area.right - 50) left = area.left;
  if (top > area.bottom - 50) top = area.top;
  CRect r = window->GetWindowRect();
  int w = r.Width(), h = r.Height();
  if (s.width > 0 && s.height > 0 && infoWindow) w = int(s.width), h = int(s.height);
  // Below the windows already open; a new column when it would reach too far down.
  long y = top, x = left;
  for (CWnd* open : Windows()) y += open->GetWindowRect().Height();
  if (y + h > area.bottom + 40) x += w, y = area.top;
  window->MoveWindow(CRect(int(x), int(y), int(x) + w, int(y) + h), TRUE);
  Windows().push_back(window);
  if (infoWindow) StackedInfoWindows().push_back(window);
  window->ShowWindow(SW_SHOW);
}

void WindowStack::CloseWindows() {
  std::vector<CWnd*> list, infos;
  list.swap(Windows());
  infos.swap(StackedInfoWindows());
  if (list.empty()) return;
  SavedPlace& s = Saved();
  const CRect first = list.front()->GetWindowRect();
  s.left = first.left, s.top = first.top;
  for (CWnd* w : list)
    if (std::find(infos.begin(), infos.end(), w) != infos.end()) {
      const CRect r = w->GetWindowRect();
      s.width = r.Width(), s.height = r.Height();
    }
  for (CWnd* w : list)
    if (w->m_hWnd) w->DestroyWindow();
}

void WindowStack::LoadWindowPositions() {
  CWinApp* app = AfxGetApp();
  SavedPlace& s = Saved();
  const CString text = app ? app->GetProfileString("Settings", "DlgPos", "") : CString();
  if (text.IsEmpty()) {
    s = SavedPlace();
    return;
  }
  s.hscroll = s.vscroll = 0;
  long v[4] = {-1, -1, -1, -1};
  int h = 0, vs = 0;
  if (std::sscanf(text.GetString(), "%ld,%ld,%ld,%ld,%d,%d", &v[0], &v[1], &v[2], &v[3], &h, &vs) >= 4)
    s.left = v[0], s.top = v[1], s.width = v[2], s.height = v[3], s.hscroll = h, s.vscroll = vs;
}

void WindowStack::SaveWindowPositions() {
  CloseWindows();
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const SavedPlace& s = Saved();
  char text[96];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%d,%d", s.left, s.top, s.width, s.height, s.hscroll, s.vscroll);
  app->WriteProfileString("Settings", "DlgPos", text);
}
