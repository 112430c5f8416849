// CWnd: handles, dispatch through message maps, mirrored state; CMsgQueue: posted messages, timers, idle.
#include "msg/CWnd.h"
#include <algorithm>
#include <map>
#include <poll.h>
#include "base/clock.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {
std::map<HWND, CWnd*>& Handles() {
  static std::map<HWND, CWnd*> m;
  return m;
}
HWND g_nextHandle = 0x100;
CWnd* g_focus = nullptr;
CWnd* g_capture = nullptr;
bool g_shiftDown = false;
bool g_controlDown = false;
CWnd* g_inputTarget = nullptr;
CWnd* g_modal = nullptr;
UINT g_cursor = 0;
}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // An object that is being deleted must not delete itself again from PostNcDestroy.
  m_inDestructor = true;
  if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND h) {
  auto it = Handles().find(h);
  return it == Handles().end() ? nullptr : it->second;
}

bool CWnd::CreateHandle(CWnd* parent, UINT id, WndKind kind, const CString& text) {
  m_parent = parent;
  m_id = id;
  m_kind = kind;
  m_text = text;
  m_hWnd = g_nextHandle++;
  Handles()[m_hWnd] = this;
  if (parent) parent->m_children.push_back(this);
  CREATESTRUCT cs{m_cx, m_cy};
  if (SendMessage(WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow();
    return false;
  }
  if (parent && parent->m_peer) parent->m_peer->ChildCreated(this);
  return true;
}

void CWnd::DestroyWindow() {
  if (!m_hWnd) return;
  SendMessage(WM_DESTROY);
  // Children go first; each removes itself from this list.
  while (!m_children.empty()) m_children.back()->DestroyWindow();
  if (m_parent) {
    auto& c = m_parent->m_children;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  if (m_peer) m_peer->Destroyed(this);
  m_peer = nullptr;
  // A window that goes away loses focus and capture silently: nobody is told about a window
  // that no longer exists.
  if (g_focus == this) g_focus = nullptr;
  if (g_capture == this) g_capture = nullptr;
  if (g_inputTarget == this) g_inputTarget = nullptr;
  AfxGetQueue().RemoveWindow(m_hWnd);
  Handles().erase(m_hWnd);
  m_hWnd = 0;
  if (!m_inDestructor) PostNcDestroy();
}

CWnd* CWnd::SetFocus() {
  CWnd* old = g_focus;
  if (!m_hWnd) return old;
  // While a modal dialog runs, the windows outside it belong to a disabled window and cannot take
  // the keys: a hint closing on its timer gives them back to the view only once the dialog ends.
  if (g_modal) {
    const CWnd* w = this;
    while (w && w != g_modal) w = w->GetParent();
    if (!w) return nullptr;
  }
  if (old == this) {
    if (m_peer) m_peer->FocusAsked(this);
    return old;
  }
  g_focus = this;
  if (old && old->m_hWnd) {
    old->SendMessage(WM_KILLFOCUS, (WPARAM)m_hWnd);
    // An edit also tells its parent, as the system's edit control does.
    if (old->m_hWnd && old->Kind() == WndKind::Edit && old->GetParent())
      old->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(old->GetDlgCtrlID(), EN_KILLFOCUS), (LPARAM)old->m_hWnd);
  }
  // The old window's handler may have moved the focus on; tell this one only if it still has it.
  if (g_focus == this && m_hWnd) SendMessage(WM_SETFOCUS, old ? (WPARAM)old->m_hWnd : 0);
  if (g_focus == this && m_hWnd && m_peer) m_peer->FocusAsked(this);
  return old;
}

CWnd* CWnd::GetFocus() { return g_focus; }

CWnd* CWnd::SetCapture() {
  CWnd* old = g_capture;
  g_capture = this;
  return old;
}

CWnd* CWnd::GetCapture() { return g_capture; }
void CWnd::ReleaseCapture() { g_capture = nullptr; }

BOOL CWnd::ShowWindow(int nCmdShow) {
  bool was = m_visible;
  bool show = nCmdShow != 0;
  // SW_SHOWMINIMIZED (2), SW_MINIMIZE (6) and SW_SHOWMINNOACTIVE (7) minimise; any other show
  // restores.
  const bool iconic = nCmdShow == 2 || nCmdShow == 6 || nCmdShow == 7;
  if (show && iconic != m_iconic) {
    m_iconic = iconic;
    if (was) NotifyState();
  }
  if (was == show) return was;
  m_visible = show;
  if (m_hWnd) SendMessage(WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!show && g_focus == this) g_focus = m_parent;
  NotifyState();
  return was;
}

void CWnd::MoveWindow(const CRect& r, BOOL repaint) {
  m_rcWindow = r;
  m_cx = r.Width();
  m_cy = r.Height();
  if (m_hWnd) SendMessage(WM_SIZE, 0, MAKELPARAM(m_cx, m_cy));
  NotifyState();
}

BOOL CWnd::SetScrollInfo(int bar, const SCROLLINFO* si, BOOL) {
  SCROLLINFO& b = m_bars[bar & 1];
  if (si->fMask & SIF_RANGE) {
    b.nMin = si->nMin;
    b.nMax = si->nMax;
  }
  if (si->fMask & SIF_PAGE) b.nPage = si->nPage;
  if (si->fMask & SIF_POS) b.nPos = si->nPos;
  NotifyState();
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* si) const {
  *si = m_bars[bar & 1];
  return TRUE;
}

void CWnd::ShowScrollBar(int bar, BOOL show) {
  m_barShown[bar & 1] = show != 0;
  NotifyState();
}

short GetKeyState(int vk) {
  return ((vk == VK_SHIFT && g_shiftDown) || (vk == VK_CONTROL && g_controlDown)) ? (short)0x8000 : 0;
}
void AfxSetKeyState(int vk, bool down) {
  if (vk == VK_SHIFT) g_shiftDown = down;
  if (vk == VK_CONTROL) g_controlDown = down;
}

bool AfxDeliverInput(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
  bool key = message == WM_KEYDOWN || message == WM_CHAR;
  if (!target) target = key ? g_focus : nullptr;
  if (!key && g_capture && message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) target = g_capture;
  if (!target || !target->m_hWnd) return false;
  HWND h = target->m_hWnd;
  struct TargetScope {
    CWnd* outer = g_inputTarget;
    explicit TargetScope(CWnd* t) { g_inputTarget = t; }
    ~TargetScope() { g_inputTarget = outer; }
  } scope(target);
  for (CWnd* w = target; w; w = w->GetParent())
    if (w->PreTranslateMessage(message, wParam, lParam)) return true;
  if (CWnd::FromHandle(h) != target) return false;  // a filter destroyed it
  target->SendMessage(message, wParam, lParam);
  if (message == WM_KEYDOWN) {
    int ch = 0;
    if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
      ch = (int)wParam;
    else if (lParam >> 16)
      ch = (int)((lParam >> 16) & 0xFFFF);  // the typed character, when the caller gives one
    // The character goes to whichever window has the focus now, as the translated message would.
    if (ch) AfxDeliverInput(nullptr, WM_CHAR, (WPARAM)ch, 0);
  }
  return false;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  if (message == WM_NOTIFY && lParam) {
    // Notifications are matched by code and control id.
    const NMHDR* h = (const NMHDR*)lParam;
    for (const AFX_MSGMAP* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
      for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e)
        if (e->nMessage == WM_NOTIFY && e->nCode == (UINT)h->code && h->idFrom >= e->nID && h->idFrom <= e->nLastID)
          return e->pfn(this, wParam, lParam, nullptr);
      if (!m->pfnGetBaseMap) break;
    }
    return DefWindowProc(message, wParam, lParam);
  }
  if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) return e->pfn(this, wParam, lParam, nullptr);
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's own cursor is the arrow.
  if (message == WM_SETCURSOR) {
    AfxSetCursor(0);
    return FALSE;
  }
  // The look follows the activation.
  if (message == WM_NCACTIVATE) {
    m_drawnActive = wParam != 0;
    return TRUE;
  }
  return 0;
}

CWnd* AfxInputTarget() { return g_inputTarget; }

CWnd* AfxSetModalWindow(CWnd* w) {
  CWnd* outer = g_modal;
  g_modal = w;
  return outer;
}

UINT AfxSetCursor(UINT id) {
  const UINT was = g_cursor;
  g_cursor = id;
  return was;
}

UINT AfxGetCursor() { return g_cursor; }

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD((LPARAM)wParam);
  int code = HIWORD((LPARAM)wParam);
  return OnCmdMsg(id, code, nullptr);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return false;
  AfxGetQueue().Post(m_hWnd, message, wParam, lParam);
  return true;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) { return AfxGetQueue().SetTimer(m_hWnd, id, elapseMs); }
bool CWnd::KillTimer(UINT_PTR id) { return AfxGetQueue().KillTimer(m_hWnd, id); }

void CWnd::SetWindowText(const char* s) {
  m_text = s;
  NotifyState();
}

void CWnd::EnableWindow(BOOL on) {
  bool was = m_enabled;
  m_enabled = on != 0;
  if (was != m_enabled && m_hWnd) SendMessage(WM_ENABLE, m_enabled ? 1 : 0);
  NotifyState();
}

void CWnd::Invalidate(BOOL) {
  if (m_peer) m_peer->Invalidate(this);
}

CWnd* CWnd::GetDlgItem(UINT id) const {
  for (CWnd* c : m_children)
    if (c->m_id == id) return c;
  for (CWnd* c : m_children)
    if (CWnd* d = c->GetDlgItem(id)) return d;
  return nullptr;
}

LRESULT SendMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandle(h);
  return w ? w->WindowProc(message, wParam, lParam) : 0;
}

bool PostMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!CWnd::FromHandle(h)) return false;
  AfxGetQueue().Post(h, message, wParam, lParam);
  return true;
}

// ---- queue ----

CMsgQueue& AfxGetQueue() {
  static CMsgQueue q;
  return q;
}

void CMsgQueue::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  m_posted.push_back({hwnd, message, wParam, lParam});
  if (m_wake) m_wake(m_wakeCtx);
}

bool CMsgQueue::PumpOne() {
  if (!m_posted.empty()) {
    Msg m = m_posted.front();
    m_posted.erase(m_posted.begin());
    if (m.message == WM_QUIT) {
      m_quit = true;
      return true;
    }
    SendMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    return true;
  }
  uint64_t now = GetClock().NowMs();
  for (Timer& t : m_timers) {
    if (t.due <= now) {
      t.due = now + t.ms;
      SendMessageA(t.hwnd, WM_TIMER, t.id, 0);
      return true;
    }
  }
  return false;
}

void CMsgQueue::PumpUntilIdle() {
  // Posted messages, and each timer that was due when the call began, once: a fired timer is
  // next due after that moment (periods are positive). A handler that outlasts its period (an
  // animation frame decoded on every tick) would otherwise keep its timer due for ever and hold
  // the loop, so that no paint or input of the window system came between two ticks.
  const uint64_t start = GetClock().NowMs();
  do {
    if (!m_posted.empty()) {
      PumpOne();
      continue;
    }
    auto due = std::find_if(m_timers.begin(), m_timers.end(), [start](const Timer& t) { return t.due <= start; });
    if (due == m_timers.end()) break;
    due->due = GetClock().NowMs() + due->ms;
    SendMessageA(due->hwnd, WM_TIMER, due->id, 0);
  } while (!m_quit);
  if (m_idle) {
    // An idle handler may ask for more as long as a state lasts (the view pans while the cursor
    // rests at its edge): a pass ends after a bounded number of calls, so that the window
    // system's input and paints come between; the backend's next pump starts the next pass.
    constexpr long kIdleCallsPerPass = 16;
    long count = 0;
    while (count < kIdleCallsPerPass && m_idle(m_idleCtx, count++) && m_posted.empty()) {
    }
  }
}

long CMsgQueue::NextTimerDelay() const {
  long best = -1;
  uint64_t now = GetClock().NowMs();
  for (const Timer& t : m_timers) {
    long d = t.due <= now ? 0 : (long)(t.due - now);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

UINT_PTR CMsgQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT ms) {
  uint64_t due = GetClock().NowMs() + ms;
  for (Timer& t : m_timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.ms = ms;
      t.due = due;
      return id;
    }
  }
  m_timers.push_back({hwnd, id, ms, due});
  if (m_wake) m_wake(m_wakeCtx);
  return id;
}

bool CMsgQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  auto it =
      std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

void CMsgQueue::RemoveWindow(HWND hwnd) {
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 m_timers.end());
  m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), [&](const Msg& m) { return m.hwnd == hwnd; }),
                 m_posted.end());
}

void CMsgQueue::WaitSources(int timeoutMs) {
  std::vector<pollfd> fds;
  for (const Source& s : m_sources) fds.push_back({s.fd, POLLIN, 0});
  if (fds.empty()) return;
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  std::vector<Source> ready;
  for (size_t i = 0; i < fds.size(); ++i)
    if (fds[i].revents & POLLIN) ready.push_back(m_sources[i]);
  for (const Source& s : ready) s.ready(s.ctx);
}
