// dialog: modal dialogs from templates, data exchange, common dialogs and message boxes.
#include <cmath>
#include <cstdlib>
#include "base/gbk.h"
#include "ui/afxwin.h"

// Builds dialogs and their controls from templates, moves values between controls and variables,
// and passes common dialogs and message boxes to the backend. DoModal and Create both go through
// CreateFromTemplate, which makes the window and its children before OnInitDialog loads them
// through UpdateData. A click on OK or Cancel, or a translated Enter or Escape, reaches OnCommand
// and from there OnOK or OnCancel, which finish in EndDialog. The DDX and DDV functions of one
// exchange share a CDataExchange, and once it has failed the remaining ones do nothing.
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDrawnWnd, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CRect DluToPixels(const CRect& d) {
  // Base units of the dialog font: 6 × 13 pixels at 96 dpi.
  auto X = [](int v) { return MulDiv(v, 6, 4); };
  auto Y = [](int v) { return MulDiv(v, 13, 8); };
  // Edges are scaled rather than sizes, so controls that touch in dialog units still touch in
  // pixels. A right edge of 50 becomes 75 and a bottom edge of 16 becomes 26.
  return CRect(X(d.left), Y(d.top), X(d.right), Y(d.bottom));
}

bool CDialog::CreateFromTemplate(CWnd* parent) {
  CRect px = DluToPixels(CRect(0, 0, m_pTemplate ? m_pTemplate->cx : 200, m_pTemplate ? m_pTemplate->cy : 100));
  SetClientSize(px.Width(), px.Height());
  m_rcWindow = CRect(0, 0, px.Width(), px.Height());
  if (!CreateHandle(parent, 0, WndKind::Dialog, m_pTemplate ? m_pTemplate->title : "")) return false;
  if (m_pTemplate) {
    for (const DlgItemTemplate& it : m_pTemplate->items) {
      // Only a drop-down list gets a class of its own; the other kinds are CButton objects, told
      // apart by the kind given to CreateHandle.
      std::unique_ptr<CWnd> c(it.kind == WndKind::ComboList ? new CComboBox : (CWnd*)new CButton);
      // This rectangle stays in dialog units; GetItemRect converts it again when asked.
      c->m_rcTemplate = CRect(it.x, it.y, it.x + it.cx, it.y + it.cy);
      c->m_groupStart = it.group;
      CRect r = DluToPixels(c->m_rcTemplate);
      c->SetClientSize(r.Width(), r.Height());
      c->MoveWindow(r, FALSE);
      for (const char* s : it.items) c->m_items.emplace_back(s);
      c->CreateHandle(this, it.id, it.kind, it.text);
      m_controls.push_back(std::move(c));
    }
  }
  m_paintDib.Create(px.Width(), px.Height(), RGB(240, 240, 240));
  // The init handlers may destroy the window, so the saved handle is looked up afterwards to see
  // whether it still names this dialog.
  HWND h = m_hWnd;
  SendMessage(WM_INITDIALOG);
  OnInitDialog();
  return CWnd::FromHandle(h) == this;
}

BOOL CDialog::Create(const DlgTemplate* tpl, CWnd* parent) {
  if (tpl) m_pTemplate = tpl;
  m_modeless = true;
  m_ended = false;
  if (!CreateFromTemplate(parent)) return FALSE;
  AfxGetBackend().ShowModeless(this);
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN || !m_hWnd) return FALSE;
  if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
    // Enter and Escape are sent as button clicks, so they take the same path through OnCommand as
    // the mouse.
    SendMessage(WM_COMMAND, MAKEWPARAM(wParam == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED), 0);
    return TRUE;
  }
  if (wParam != VK_TAB) return FALSE;
  std::vector<CWnd*> stops;
  for (CWnd* c : Children())
    if (c->IsWindowEnabled() && c->IsWindowVisible() && c->Kind() != WndKind::Static &&
        c->Kind() != WndKind::GroupBox && c->Kind() != WndKind::Frame3D)
      stops.push_back(c);
  if (stops.empty()) return TRUE;
  // The focus may lie deeper, inside a control, so the search climbs to the direct child of the
  // dialog.
  CWnd* f = GetFocus();
  while (f && f->GetParent() != this) f = f->GetParent();
  int at = -1;
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == f) at = (int)i;
  int n = (int)stops.size();
  // A negative key state means Shift is down. With three stops, Tab goes from 2 to 0 and Shift+Tab
  // from 0 to 2; with no stop focused (-1), Tab picks the first and Shift+Tab the last.
  int next = (GetKeyState(VK_SHIFT) < 0) ? (at <= 0 ? n - 1 : at - 1) : (at + 1) % n;
  stops[(size_t)next]->SetFocus();
  return TRUE;
}

void CDialog::SetWindowRgn(const CRgn* rgn, BOOL redraw) {
  if (rgn) {
    m_windowRgn = std::make_unique<CRgn>();
    // The dialog keeps its own copy, so the caller still owns the region it passed.
    m_windowRgn->CopyRgn(rgn);
  } else {
    m_windowRgn.reset();
  }
  NotifyState();
}

BOOL CDrawnWnd::CreateDrawn(DWORD style, const CRect& r, CWnd* parent, UINT id) {
  m_style = style;
  m_visible = (style & WS_VISIBLE) != 0;
  m_rcWindow = r;
  SetClientSize(r.Width(), r.Height());
  return CreateHandle(parent, id, WndKind::Drawn) ? TRUE : FALSE;
}

void CDrawnWnd::Paint() {
  CRect rc;
  GetClientRect(&rc);
  if (rc.IsRectEmpty()) return;
  // The bitmap is kept between paints and made anew only when the client size changes.
  if (m_paintDib.Width() != rc.Width() || m_paintDib.Height() != rc.Height())
    m_paintDib.Create(rc.Width(), rc.Height(), GetSysColor(COLOR_BTNFACE));
  SendMessage(WM_PAINT);
}

int CDialog::DoModal() {
  m_ended = false;
  // Cancel is the answer unless EndDialog sets another.
  m_result = IDCANCEL;
  m_modeless = false;
  // The previous modal window is remembered and put back on both ways out, so a dialog opened from
  // another dialog returns control to it.
  CWnd* outer = AfxSetModalWindow(this);
  if (!CreateFromTemplate(m_pParentWnd)) {
    AfxSetModalWindow(outer);
    return -1;
  }
  AfxGetBackend().RunModal(this);
  AfxSetModalWindow(outer);
  // The result is read before DestroyWindow, whose handlers could still change it, and the control
  // objects are freed only after their windows are gone.
  int result = m_result;
  DestroyWindow();
  m_controls.clear();
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed check leaves the dialog open for the user to correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  // Nothing is destroyed here, so a handler may still read its controls after this call.
  m_result = result;
  m_ended = true;
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The message map goes first, so a handler there that takes IDOK or IDCANCEL replaces OnOK or
  // OnCancel.
  if (CWnd::OnCommand(wParam, lParam)) return true;
  UINT id = LOWORD((LPARAM)wParam);
  if (HIWORD((LPARAM)wParam) == BN_CLICKED) {
    if (id == IDOK) {
      OnOK();
      return true;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return true;
    }
  }
  return false;
}

// With save the controls are read into the variables, otherwise the variables are shown. A failure
// part-way does not undo the variables already stored.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save != 0);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}

CRect CDialog::GetItemRect(UINT id) const {
  CWnd* w = GetDlgItem(id);
  return w ? DluToPixels(w->m_rcTemplate) : CRect();
}

std::vector<CWnd*> CDialog::RadioGroup(CWnd* w) const {
  std::vector<CWnd*> group;
  const auto& c = Children();
  size_t at = 0;
  while (at < c.size() && c[at] != w) ++at;
  if (at == c.size()) return group;
  // The walk goes back to the button that starts the group, then forward to the next group start
  // or the first control that is not a radio button. With A and D starting groups in A, B, C, D,
  // asking for C gives A, B, C.
  size_t first = at;
  while (first > 0 && !c[first]->m_groupStart && c[first - 1]->Kind() == WndKind::Radio) --first;
  for (size_t i = first; i < c.size() && c[i]->Kind() == WndKind::Radio; ++i) {
    if (i > first && c[i]->m_groupStart) break;
    group.push_back(c[i]);
  }
  return group;
}

void CDialog::SelectRadio(CWnd* w) {
  for (CWnd* r : RadioGroup(w)) {
    r->m_check = (r == w) ? 1 : 0;
    r->NotifyState();
  }
}

void CDialog::Paint() {
  CRect rc;
  GetClientRect(&rc);
  if (m_paintDib.Width() != rc.Width() || m_paintDib.Height() != rc.Height())
    m_paintDib.Create(rc.Width(), rc.Height(), RGB(240, 240, 240));
  SendMessage(WM_PAINT);
}

// Drawing goes to the window's memory bitmap, not to the screen; a window of any other class gets
// nothing attached.
CPaintDC::CPaintDC(CWnd* w) {
  if (CDialog* d = dynamic_cast<CDialog*>(w))
    Attach(&d->m_paintDib);
  else if (CDrawnWnd* d = dynamic_cast<CDrawnWnd*>(w))
    Attach(&d->m_paintDib);
  else if (CView* v = dynamic_cast<CView*>(w))
    Attach(&v->m_backing);
}

// ---- data exchange ----

namespace {
CWnd* Item(CDataExchange* pDX, UINT id) { return pDX->m_pDlgWnd->GetDlgItem(id); }

// Text to number as the classic exchange reads it: leading and trailing blanks allowed,
// anything else after the number is an error.
bool ParseInt(const CString& t, int& v) {
  CString s = t;
  s.Trim();
  if (s.IsEmpty()) return false;
  char* end = nullptr;
  long long r = strtoll(s.GetString(), &end, 10);
  // Reading 64 bits makes the range check possible: 2147483648 is refused rather than wrapped.
  // Text such as "12a" stops at the letter and is refused too.
  if (*end != 0 || r < INT32_MIN || r > INT32_MAX) return false;
  v = (int)r;
  return true;
}

bool ParseDouble(const CString& t, double& v) {
  CString s = t;
  s.Trim();
  if (s.IsEmpty()) return false;
  char* end = nullptr;
  double r = StrToDoubleC(s.GetString(), &end);
  if (*end != 0 || !std::isfinite(r)) return false;
  v = r;
  return true;
}
}  // namespace

void DDX_Text(CDataExchange* pDX, UINT id, int& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (!pDX->m_bSaveAndValidate) {
    w->SetWindowText(FormatC("%d", value).c_str());
    return;
  }
  int v;
  // The variable is written only after a successful parse, so refused text leaves it as it was.
  if (!ParseInt(w->GetWindowText(), v)) {
    AfxMessageBox("请输入一个整数。", MB_ICONWARNING);
    pDX->Fail(w);
    return;
  }
  value = v;
}

void DDX_Text(CDataExchange* pDX, UINT id, double& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (!pDX->m_bSaveAndValidate) {
    // Fifteen digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
    w->SetWindowText(FormatC("%.15g", value).c_str());
    return;
  }
  double v;
  if (!ParseDouble(w->GetWindowText(), v)) {
    AfxMessageBox("请输入一个数字。", MB_ICONWARNING);
    pDX->Fail(w);
    return;
  }
  value = v;
}

void DDX_Text(CDataExchange* pDX, UINT id, CString& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (pDX->m_bSaveAndValidate)
    value = w->GetWindowText();
  else
    w->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, UINT id, float& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (!pDX->m_bSaveAndValidate) {
    // Seven digits suit a float: with fifteen, 0.1 would appear as 0.100000001490116.
    w->SetWindowText(FormatC("%.7g", (double)value).c_str());
    return;
  }
  double v;
  // The limit is the largest finite float, tested before narrowing because 1e39 fits a double but
  // not a float.
  if (!ParseDouble(w->GetWindowText(), v) || std::fabs(v) > 3.4028234663852886e38) {
    AfxMessageBox("请输入一个数字。", MB_ICONWARNING);
    pDX->Fail(w);
    return;
  }
  value = (float)v;
}

void DDX_Text(CDataExchange* pDX, UINT id, BYTE& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (!pDX->m_bSaveAndValidate) {
    w->SetWindowText(FormatC("%d", (int)value).c_str());
    return;
  }
  int v;
  if (!ParseInt(w->GetWindowText(), v)) {
    AfxMessageBox("请输入一个整数。", MB_ICONWARNING);
    pDX->Fail(w);
    return;
  }
  // The test must come before the cast, which would turn 256 into 0 and hide the error from
  // DDV_MinMaxByte.
  if (v < 0 || v > 255) {
    AfxMessageBox("请输入一个介于0和255之间的整数。", MB_ICONWARNING);
    pDX->Fail(w);
    return;
  }
  value = (BYTE)v;
}

// Call this after the DDX function for the same value, since it tests what that one stored. Both
// limits are allowed values.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max) {
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed || (value >= min && value <= max)) return;
  AfxMessageBox(FormatC("请输入一个介于%d和%d之间的整数。", min, max).c_str(), MB_ICONWARNING);
  pDX->Fail(nullptr);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE min, BYTE max) { DDV_MinMaxInt(pDX, value, min, max); }

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max) {
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed || (value >= min && value <= max)) return;
  AfxMessageBox(FormatC("请输入一个介于%g和%g之间的数。", min, max).c_str(), MB_ICONWARNING);
  pDX->Fail(nullptr);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float min, float max) { DDV_MinMaxDouble(pDX, value, min, max); }

void DDX_Radio(CDataExchange* pDX, UINT firstId, int& index) {
  CWnd* w = Item(pDX, firstId);
  CDialog* dlg = dynamic_cast<CDialog*>(pDX->m_pDlgWnd);
  if (!w || !dlg || pDX->m_bFailed) return;
  std::vector<CWnd*> g = dlg->RadioGroup(w);
  if (pDX->m_bSaveAndValidate) {
    // The index counts within the group, from 0, and stays -1 when no button is checked. In the
    // other direction, an index outside the group clears every button.
    index = -1;
    for (size_t i = 0; i < g.size(); ++i)
      if (g[i]->m_check) index = (int)i;
  } else {
    for (size_t i = 0; i < g.size(); ++i) {
      g[i]->m_check = ((int)i == index) ? 1 : 0;
      g[i]->NotifyState();
    }
  }
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (pDX->m_bSaveAndValidate)
    value = w->m_check;
  else {
    w->m_check = value;
    w->NotifyState();
  }
}

void DDX_CBIndex(CDataExchange* pDX, UINT id, int& index) {
  CWnd* w = Item(pDX, id);
  if (!w || pDX->m_bFailed) return;
  if (pDX->m_bSaveAndValidate)
    index = w->m_curSel;
  else {
    // The list must be filled before the exchange, because an index with no matching item becomes
    // -1, no selection.
    w->m_curSel = (index >= 0 && index < (int)w->m_items.size()) ? index : -1;
    w->NotifyState();
  }
}

// ---- common dialogs and message boxes ----

int CFileDialog::DoModal() { return AfxGetBackend().FileDialog(this) ? IDOK : IDCANCEL; }
int CFontDialog::DoModal() { return AfxGetBackend().FontDialog(this) ? IDOK : IDCANCEL; }

int AfxMessageBox(const char* text, UINT type) {
  // A message can appear before the application object exists or after it is gone; the caption is
  // then empty.
  return AfxGetBackend().MessageBox(text, AfxGetApp() ? AfxGetApp()->m_appName : CString(), type);
}

void AfxShellOpen(const CString& path) { AfxGetBackend().ShellOpen(path); }
