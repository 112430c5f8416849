// CWnd: a window of the layer. It owns the toolkit-free state (text, enabled, check, list
// items, selection, size, children); the backend mirrors that state into a native widget
// through the peer and reports user input back as messages.
#pragma once
#include <vector>
#include "base/CString.h"
#include "base/geometry.h"
#include "msg/CCmdTarget.h"

class CWnd;

// The backend's side of one window. The core calls it whenever the state changes.
class CWndPeer {
 public:
  virtual ~CWndPeer() = default;
  virtual void StateChanged(CWnd* w) = 0;  // text, enabled, check, items, selection
  virtual void Invalidate(CWnd* w) = 0;    // repaint needed
  virtual void Destroyed(CWnd* w) = 0;     // the CWnd is going away
  // The program gave w the keys (every SetFocus, also when w had them already): the toolkit's
  // focus and active window follow the program's word, not a window shown before it spoke.
  virtual void FocusAsked(CWnd*) {}
  // A window was made under a parent that already has this peer (a dialog building controls
  // while it is up): the backend gives it its native control now.
  virtual void ChildCreated(CWnd*) {}
};

enum class WndKind {
  Generic,
  Frame,
  View,
  Dialog,
  Button,
  CheckBox,
  Radio,
  GroupBox,
  Static,
  Edit,
  ComboList,
  Frame3D,
  Drawn
};

// A scroll bar's range, page and position (fMask says which fields to set).
#define SIF_RANGE 0x1
#define SIF_PAGE 0x2
#define SIF_POS 0x4
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS)
struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = SIF_ALL;
  int nMin = 0, nMax = 0;
  UINT nPage = 0;
  int nPos = 0, nTrackPos = 0;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = 0;
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND h);
  // Gives the window a handle and lets it see WM_CREATE; -1 from OnCreate fails.
  bool CreateHandle(CWnd* parent, UINT id, WndKind kind, const CString& text = CString());
  void DestroyWindow();

  // Message dispatch: the message map, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  bool KillTimer(UINT_PTR id);

  // State mirrored by the backend.
  void SetWindowText(const char* s);
  CString GetWindowText() const { return m_text; }
  void EnableWindow(BOOL on = TRUE);
  bool IsWindowEnabled() const { return m_enabled; }
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow() {}
  void GetClientRect(CRect* r) const { *r = CRect(0, 0, m_cx, m_cy); }
  void SetClientSize(int cx, int cy) {
    m_cx = cx;
    m_cy = cy;
  }
  CWnd* GetDlgItem(UINT id) const;
  UINT GetDlgCtrlID() const { return m_id; }
  CWnd* GetParent() const { return m_parent; }
  const std::vector<CWnd*>& Children() const { return m_children; }
  WndKind Kind() const { return m_kind; }
  void NotifyState() {
    if (m_peer) m_peer->StateChanged(this);
  }

  // Keyboard focus: one window of the process. SetFocus sends WM_KILLFOCUS to the window
  // that had it (wParam: the new one) and WM_SETFOCUS to the new one (wParam: the old one).
  CWnd* SetFocus();
  static CWnd* GetFocus();
  // Mouse capture: mouse input goes to this window until released.
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static void ReleaseCapture();
  // Visibility (WM_SHOWWINDOW is sent on a change). Hiding the focus window hands the focus
  // to its parent without messages to the hidden window's host.
  BOOL ShowWindow(int nCmdShow);
  bool IsWindowVisible() const { return m_visible; }
  // Minimised: shown with SW_MINIMIZE or SW_SHOWMINIMIZED, until another show restores it.
  BOOL IsIconic() const { return m_iconic; }
  // Drawn with the active look (caption and controls in the active colours). The backend sends
  // WM_NCACTIVATE when the window's activation changes; the default handling draws the window
  // as its activation is, while a window that answers a deactivation itself keeps the active look.
  bool IsDrawnActive() const { return m_drawnActive; }
  // Placement in the parent's client area (pixels); moving sends WM_SIZE with the new size.
  void MoveWindow(const CRect& r, BOOL repaint = TRUE);
  CRect GetWindowRect() const { return m_rcWindow; }
  // Window and extended styles; the backend reads them, the core never interprets them.
  DWORD GetStyle() const { return m_style; }
  DWORD GetExStyle() const { return m_exStyle; }
  void ModifyStyle(DWORD remove, DWORD add) {
    m_style = (m_style & ~remove) | add;
    NotifyState();
  }
  void ModifyStyleEx(DWORD remove, DWORD add) {
    m_exStyle = (m_exStyle & ~remove) | add;
    NotifyState();
  }
  DWORD m_style = 0, m_exStyle = 0;
  // Message filter run before a key or mouse message is dispatched (see AfxDeliverInput):
  // true when it handled the message.
  virtual BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) { return FALSE; }
  // Called after the window is gone; a self-owning window deletes itself here.
  virtual void PostNcDestroy() {}
  // The window's own scroll bars (SB_HORZ, SB_VERT): the core keeps them, the backend shows
  // them and reports their use as WM_HSCROLL / WM_VSCROLL.
  BOOL SetScrollInfo(int bar, const SCROLLINFO* si, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, SCROLLINFO* si) const;
  void ShowScrollBar(int bar, BOOL show = TRUE);
  bool IsScrollBarShown(int bar) const { return m_barShown[bar & 1]; }
  void Invalidate(const CRect& r, BOOL erase) { Invalidate(erase); }

  CWndPeer* m_peer = nullptr;

  // Check boxes and radio buttons.
  int m_check = 0;
  // Drop-down lists.
  std::vector<CString> m_items;
  int m_curSel = -1;
  // Placement in dialog units of the template (dialogs and their controls) or pixels.
  CRect m_rcTemplate;
  bool m_groupStart = false;

 protected:
  bool m_visible = true;
  bool m_iconic = false;
  bool m_drawnActive = true;
  CRect m_rcWindow;
  bool m_inDestructor = false;
  SCROLLINFO m_bars[2];
  bool m_barShown[2] = {false, false};
  CString m_text;
  bool m_enabled = true;
  int m_cx = 0, m_cy = 0;
  UINT m_id = 0;
  WndKind m_kind = WndKind::Generic;
  CWnd* m_parent = nullptr;
  std::vector<CWnd*> m_children;
  DECLARE_MESSAGE_MAP()
};

// The process-wide queue of posted messages and timers. The backend pumps it from its event
// loop (it is told through the wake hook when something was posted); headless code pumps it
// directly. A sent message is dispatched at once, inside whatever is running.
class CMsgQueue {
 public:
  struct Msg {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Dispatches one posted message, or else one due timer; false when there was nothing.
  bool PumpOne();
  // Dispatches until nothing is posted or due, then runs the idle handler once.
  void PumpUntilIdle();
  // Milliseconds to the next due timer (-1: none).
  long NextTimerDelay() const;
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void RemoveWindow(HWND hwnd);
  size_t PendingCount() const { return m_posted.size(); }

  // Descriptors of other processes' messages (the ipc server): the loop waits on them and
  // calls ready(ctx) when one is readable.
  struct Source {
    int fd;
    void (*ready)(void* ctx);
    void* ctx;
  };
  std::vector<Source> m_sources;
  // Waits up to timeoutMs for a source, serving those that became readable.
  void WaitSources(int timeoutMs);

  void (*m_wake)(void* ctx) = nullptr;  // the backend's "please pump soon"
  void* m_wakeCtx = nullptr;
  bool (*m_idle)(void* ctx, long count) = nullptr;  // CWinApp::OnIdle
  void* m_idleCtx = nullptr;
  bool m_quit = false;

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT ms;
    uint64_t due;
  };
  std::vector<Msg> m_posted;
  std::vector<Timer> m_timers;
};

CMsgQueue& AfxGetQueue();
LRESULT SendMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers one key or mouse message as the message loop does: the filters of the target and
// of its ancestors (PreTranslateMessage, innermost first) may take it; otherwise it is
// dispatched to the target. A key-down of a key that types a character (Tab, Enter, Esc,
// printable keys) is then followed by its WM_CHAR, delivered the same way. Returns true when
// a filter took the message. Key messages go to the focus window when target is null.
bool AfxDeliverInput(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam = 0);
// The state of a modifier key as the backend (or a test) last reported it.
short GetKeyState(int vk);
void AfxSetKeyState(int vk, bool down);
bool PostMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// The window a key or mouse message being delivered (AfxDeliverInput) is for, while its filters
// and its handler run; null outside a delivery. A filter of an ancestor tells by it whether the
// message is its own window's or a child's.
CWnd* AfxInputTarget();
// The modal dialog running innermost (null: none); returns the one before. Only it and the windows
// inside it can take the keys while it runs, as its owner is disabled.
CWnd* AfxSetModalWindow(CWnd* w);
// The cursor shown over the window under the mouse: a cursor resource of the program (its id), 0
// the arrow. A window sets it while it handles WM_SETCURSOR, which the backend sends after each
// mouse message (lParam: HTCLIENT, the mouse message); the default handling sets the arrow.
// Returns the cursor shown before.
UINT AfxSetCursor(UINT id);
UINT AfxGetCursor();
