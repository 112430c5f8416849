// testhooks: the scripted headless backend.
#include "ui/testhooks.h"
#include <cstdio>
#include "base/gbk.h"

// Answers the UI's modal questions from queues filled beforehand, so a program can run without a
// user. Each request that has a record list is logged first, then the front answer is popped; an
// empty queue gives a cancelling or default result. The helpers at the end imitate user input by
// changing a control's state and then sending the dialog its WM_COMMAND.
void CScriptedBackend::RunModal(CDialog* dlg) {
  m_dialogsShown.push_back(dlg->GetTemplate());
  if (m_dialogScripts.empty()) {
    dlg->EndDialog(IDCANCEL);
    return;
  }
  // The script leaves the queue before it runs, so a nested modal dialog it opens takes the next
  // script.
  auto script = std::move(m_dialogScripts.front());
  m_dialogScripts.pop_front();
  int button = script(dlg);
  // A script may have ended the dialog itself; only a dialog still open gets the button press.
  if (!dlg->IsEnded()) dlg->SendMessage(WM_COMMAND, MAKEWPARAM((int)button, BN_CLICKED), 0);
  // A dialog that refused to close (failed validation) is cancelled: scripts do not loop.
  if (!dlg->IsEnded()) dlg->EndDialog(IDCANCEL);
}

int CScriptedBackend::MessageBox(const CString& text, const CString& caption, UINT type) {
  m_messages.push_back(text);
  if (!m_messageBoxAnswers.empty()) {
    int a = m_messageBoxAnswers.front();
    m_messageBoxAnswers.pop_front();
    return a;
  }
  if (!m_quiet) fprintf(stderr, "%s\n", GbkToUtf8(text.str()).c_str());
  // The low four bits hold the button set, so icon flags do not matter: MB_YESNO with
  // MB_ICONQUESTION is 0x24, and masking leaves 4, MB_YESNO.
  if ((type & 0xF) == MB_YESNO) return IDNO;
  if ((type & 0xF) == MB_OKCANCEL || (type & 0xF) == MB_YESNOCANCEL) return IDCANCEL;
  return IDOK;
}

bool CScriptedBackend::FileDialog(CFileDialog* dlg) {
  m_fileDialogsShown.push_back(*dlg);
  if (m_fileAnswers.empty()) return false;
  CString a = m_fileAnswers.front();
  m_fileAnswers.pop_front();
  if (a.IsEmpty()) return false;
  dlg->m_path = a;
  return true;
}

bool CScriptedBackend::ColorDialog(CColorDialog* dlg) {
  if (m_colorAnswers.empty()) return false;
  long c = m_colorAnswers.front();
  m_colorAnswers.pop_front();
  if (c < 0) return false;
  dlg->m_color = (COLORREF)c;
  return true;
}

bool CScriptedBackend::FontDialog(CFontDialog* dlg) {
  if (m_fontAnswers.empty()) return false;
  const FontAnswer a = m_fontAnswers.front();
  m_fontAnswers.pop_front();
  if (!a.ok) return false;
  dlg->m_lf = a.lf;
  // Without CF_EFFECTS the dialog offers no colour, so its own stays.
  if (dlg->m_flags & CF_EFFECTS) dlg->m_color = a.color;
  return true;
}

UINT CScriptedBackend::TrackPopup(const std::vector<MenuItem>& items, int, int) {
  m_popupsShown.push_back(items);
  if (m_popupAnswers.empty()) return 0;
  const UINT id = m_popupAnswers.front();
  m_popupAnswers.pop_front();
  return id;
}

int CScriptedBackend::Run() {
  CMsgQueue& q = AfxGetQueue();
  while (!q.m_quit && AfxGetApp() && AfxGetApp()->m_pMainWnd && AfxGetApp()->m_pMainWnd->m_hWnd) {
    q.PumpUntilIdle();
    if (q.m_quit) break;
    long t = q.NextTimerDelay();
    // With no sources, messages or timers left, nothing could wake the loop, so it ends.
    if (q.m_sources.empty() && q.PendingCount() == 0 && t < 0) break;
    // A wait lasts at most 50: a delay of 20 waits 20, while 120 or no timer (negative) waits 50.
    q.WaitSources(t < 0 || t > 50 ? 50 : (int)t);
  }
  return 0;
}

void CScriptedBackend::PrintView(CView* view, int mode) {
  m_printRequests.push_back(mode);
  if (mode == 2) return;
  // A4 is 8.27 by 11.69 inches, hence 827 by 1169 pixels at 100 dpi.
  m_printedPage.Create(827, 1169, RGB(255, 255, 255));
  view->RenderPage(m_printedPage, 100);
  if (mode == 0)
    view->EndPrinting();
  else
    m_previewView = view;
}

void CScriptedBackend::ClosePreview() {
  if (CView* v = m_previewView) {
    // Cleared before EndPrinting, so a nested or repeated call finds no preview to end twice.
    m_previewView = nullptr;
    v->EndPrinting();
  }
}

namespace {
CScriptedBackend g_default;
CUiBackend* g_backend = &g_default;
}  // namespace

CUiBackend& AfxGetBackend() { return *g_backend; }
// Null restores the scripted default. Only the pointer is kept, so the caller's backend must
// outlive its use.
void AfxSetBackend(CUiBackend* b) { g_backend = b ? b : &g_default; }

void SetItemText(CDialog* dlg, UINT id, const char* text) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->SetWindowText(text);
}

void ClickItem(CDialog* dlg, UINT id) {
  CWnd* w = dlg->GetDlgItem(id);
  if (!w || !w->IsWindowEnabled()) return;
  if (w->Kind() == WndKind::CheckBox) {
    // The state changes before the notifications, so handlers read the new value.
    w->m_check = w->m_check ? 0 : 1;
  } else if (w->Kind() == WndKind::Radio) {
    dlg->SelectRadio(w);
  }
  w->NotifyState();
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, BN_CLICKED), (LPARAM)w->m_hWnd);
}

void SelectItem(CDialog* dlg, UINT id, int sel) {
  CWnd* w = dlg->GetDlgItem(id);
  if (!w) return;
  w->m_curSel = sel;
  w->NotifyState();
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, CBN_SELCHANGE), (LPARAM)w->m_hWnd);
}
