// paramdockbar: layout and command update of the prompt bar's docking bar.
#include "commandline/paramdockbar.h"
#include "ui/cmdui.h"

#include <algorithm>

#include "desktop/dialogbases.h"
#include "commandline/dialogstack.h"

#ifndef WS_CLIPCHILDREN
#define WS_CLIPCHILDREN 0x02000000L
#endif

IMPLEMENT_DYNAMIC(ParamDockBar, CWnd)

BEGIN_MESSAGE_MAP(ParamDockBar, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// The handle is read through w itself, so w must be null or point to an object that still exists;
// DialogStack::Entry keeps its own copy of the handle instead.
bool Alive(CWnd* w) { return w && w->m_hWnd && CWnd::FromHandle(w->m_hWnd) == w; }

void DestroyList(std::vector<CWnd*>& list) {
  for (CWnd* w : list) DestroyIfWindow(w);
  list.clear();
}
}  // namespace

void UpdateDialogControls(CWnd* dlg) {
  if (!Alive(dlg)) return;
  const HWND h = dlg->m_hWnd;
  // A handler may close the dialog; the copy of the list and the handle check keep the walk safe.
  const std::vector<CWnd*> children = dlg->Children();
  for (CWnd* c : children) {
    if (CWnd::FromHandle(h) != dlg) return;
    if (!Alive(c) || c->GetDlgCtrlID() == 0 || c->GetDlgCtrlID() == 0xFFFF) continue;
    CControlCmdUI ui;
    ui.m_ctrl = c;
    ui.m_nID = c->GetDlgCtrlID();
    dlg->OnCmdMsg(ui.m_nID, (int)CN_UPDATE_COMMAND_UI, &ui);
  }
}

ParamDockBar::~ParamDockBar() {
  // Destroying here, not in the base destructor, lets OnDestroy run while the lists and panel
  // still exist.
  if (m_hWnd) DestroyWindow();
}

BOOL ParamDockBar::Create(CWnd* parent, UINT id) {
  m_style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // The bar starts empty, which makes RecalcLayout return early until a real size arrives.
  SetClientSize(0, 0);
  m_rcWindow = CRect();
  return CreateHandle(parent, id, WndKind::Generic);
}

// p must not be the current panel, because that one is destroyed before p is stored.
void ParamDockBar::SetPanel(CWnd* p) {
  DestroyPanel();
  panel = p;
  if (panel) panel->ShowWindow(SW_SHOW);
  RecalcLayout();
}

void ParamDockBar::DestroyPanel() {
  DestroyIfWindow(panel);
  panel = nullptr;
}

void ParamDockBar::DestroyDialogList() { DestroyList(leadWindows); }
void ParamDockBar::DestroyWindowList() { DestroyList(trailWindows); }

// Sizes are measured as they stand: windows of 100x30, 80x25 and 300x19 in a 1000x700 frame give
// 1000x30 horizontally and 300x700 vertically. A panel already stretched to 820 by a horizontal
// layout makes the vertical width 820.
CSize ParamDockBar::CalcFixedLayout(BOOL, BOOL horizontal) const {
  int w = 20, h = 20;
  auto take = [&](CWnd* x) {
    if (!Alive(x)) return;
    CRect r;
    x->GetClientRect(&r);
    w = std::max(w, r.Width());
    h = std::max(h, r.Height());
  };
  for (CWnd* x : leadWindows) take(x);
  for (CWnd* x : trailWindows) take(x);
  take(panel);
  CRect frame;
  if (GetParent()) GetParent()->GetClientRect(&frame);
  return horizontal ? CSize(frame.Width(), h) : CSize(w, frame.Height());
}

void ParamDockBar::RecalcLayout() {
  CRect rc;
  GetClientRect(&rc);
  // Laying out an empty bar would shrink the panel to zero length and lose its size.
  if (rc.IsRectEmpty()) return;
  const bool horz = IsHorizontal();
  // Each list keeps the windows' own sizes; `start` and `end` close in from both sides.
  int start = horz ? rc.left : rc.top, end = horz ? rc.right : rc.bottom;
  for (CWnd* w : leadWindows) {
    if (!Alive(w)) continue;
    const CRect r = w->GetWindowRect();
    if (horz) {
      w->MoveWindow(CRect(start, rc.top, start + r.Width(), rc.top + r.Height()), FALSE);
      start += r.Width();
    } else {
      w->MoveWindow(CRect(rc.left, start, rc.left + r.Width(), start + r.Height()), FALSE);
      start += r.Height();
    }
  }
  // The first trailing window is the outermost: in a bar 1000 wide, one 80 wide takes 920 to 1000
  // and the next ends at 920.
  for (CWnd* w : trailWindows) {
    if (!Alive(w)) continue;
    const CRect r = w->GetWindowRect();
    if (horz) {
      w->MoveWindow(CRect(end - r.Width(), rc.top, end, rc.top + r.Height()), FALSE);
      end -= r.Width();
    } else {
      w->MoveWindow(CRect(rc.left, end - r.Height(), rc.left + r.Width(), end), FALSE);
      end -= r.Height();
    }
  }
  if (Alive(panel)) {
    const CRect r = panel->GetWindowRect();
    // When the two lists meet or overlap, the panel gets length 0 instead of an inverted
    // rectangle.
    const int len = std::max(0, end - start);
    if (horz) {
      panel->MoveWindow(CRect(start, rc.top, start + len, rc.top + r.Height()), TRUE);
    } else {
      panel->MoveWindow(CRect(rc.left, start, rc.left + r.Width(), start + len), TRUE);
    }
  }
  Invalidate();
}

// Assigning m_dock moves nothing by itself; the new direction takes effect at the next layout.
void ParamDockBar::OnSize(UINT, int, int) { RecalcLayout(); }

void ParamDockBar::OnUpdateCmdUI() {
  // Update handlers may change these lists, so each loop walks a copy.
  for (CWnd* w : std::vector<CWnd*>(leadWindows)) UpdateDialogControls(w);
  for (CWnd* w : std::vector<CWnd*>(trailWindows)) UpdateDialogControls(w);
  UpdateDialogControls(panel);
  for (const DialogStack::Entry& e : std::vector<DialogStack::Entry>(Dialogs().below))
    if (e.Alive()) UpdateDialogControls(e.wnd);
  for (const DialogStack::Entry& e : std::vector<DialogStack::Entry>(Dialogs().above))
    if (e.Alive()) UpdateDialogControls(e.wnd);
}

// Clearing the lists and the panel pointer leaves nothing to destroy twice.
void ParamDockBar::OnDestroy() {
  DestroyDialogList();
  DestroyWindowList();
  DestroyPanel();
}
