// DialogBases: key rule of the dialog bases, modeless life and resizing, parameter display.
#include "desktop/dialogbases.h"
#include "desktop/autoheightedit.h"
#include "desktop/tablewnd.h"

// Gives dialogs their common key, sizing and lifetime behaviour. In CMyDialog keys pass
// GridKeyRule before the dialog's own navigation, and OK commits open cell edits before the
// command is handled. A modeless dialog sends itself its first size on creation; OnSize keeps that
// as the base and, when m_resizable is set, scales the children from one size to the next.
// CParaDispDlg builds on this: caption, callback and text may be set before the window exists,
// wait in fields, and reach the controls in OnInitDialog.
IMPLEMENT_DYNAMIC(CMyDialog, CDialog)
IMPLEMENT_DYNAMIC(CModelessDialog, CDialog)
IMPLEMENT_DYNAMIC(CParaDispDlg, CModelessDialog)

bool GridKeyRule(UINT message, WPARAM wParam, LPARAM lParam, BOOL& result) {
  CWnd* f = CWnd::GetFocus();
  if (!f) return false;
  if (f->IsKindOf(RUNTIME_CLASS(CTableWnd))) {
    // The grid's answer is final: even FALSE goes back to the caller without the dialog's
    // navigation being asked.
    result = f->PreTranslateMessage(message, wParam, lParam);
    return true;
  }
  CWnd* p = f->GetParent();
  // Here the focus is on a child of the grid, its cell editor. Only these key-downs go to the
  // grid; other messages, such as typed characters, take the normal path to the editor.
  if (p && p->IsKindOf(RUNTIME_CLASS(CTableWnd)) && message == WM_KEYDOWN &&
      (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_UP || wParam == VK_DOWN)) {
    result = p->PreTranslateMessage(message, wParam, lParam);
    return true;
  }
  return false;
}

// ==== CMyDialog ====

BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
END_MESSAGE_MAP()

BOOL CMyDialog::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL r = FALSE;
  if (GridKeyRule(message, wParam, lParam, r)) return r;
  return CDialog::PreTranslateMessage(message, wParam, lParam);
}

namespace {
// Descends through the children at every depth, so a grid nested inside another child window is
// committed too.
void CommitGrids(CWnd* w) {
  for (CWnd* c : w->Children()) {
    if (c->IsKindOf(RUNTIME_CLASS(CTableWnd))) static_cast<CTableWnd*>(c)->EndEdit(true);
    CommitGrids(c);
  }
}
}  // namespace

bool CMyDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD((LPARAM)wParam) == IDOK && HIWORD((LPARAM)wParam) == BN_CLICKED) CommitGrids(this);
  return CDialog::OnCommand(wParam, lParam);
}

// ==== CModelessDialog ====

BEGIN_MESSAGE_MAP(CModelessDialog, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
ON_WM_SIZE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BOOL CModelessDialog::Create(const DlgTemplate* tpl, CWnd* parent) {
  HWND before = 0;
  if (!CDialog::Create(tpl, parent)) return FALSE;
  before = m_hWnd;
  CRect rc;
  GetClientRect(&rc);
  // Gives OnSize its base size at once, if no earlier WM_SIZE has done so.
  if (before) SendMessage(WM_SIZE, 0, MAKELPARAM(rc.Width(), rc.Height()));
  return TRUE;
}

void CModelessDialog::OnShowWindow(BOOL show, UINT) {
  if (!(GetStyle() & WS_CAPTION)) return;
  ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
  ModifyStyle(0, WS_CLIPSIBLINGS | (m_resizable ? WS_THICKFRAME : 0));
}

LRESULT CModelessDialog::OnNcActivate(WPARAM, LPARAM) {
  // The caption keeps its active look when another window is activated.
  return TRUE;
}

void CModelessDialog::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of a system command itself, so they are masked off for the
  // comparison; the default handler still gets the full id.
  UINT cmd = id & 0xFFF0;
  if (cmd == SC_MINIMIZE || cmd == SC_MAXIMIZE || cmd == SC_CLOSE) return;
  DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

void CModelessDialog::OnSize(UINT type, int cx, int cy) {
  // Tiny sizes, such as 0 by 0 when minimised, are dropped: scaling to them would collapse the
  // children, and integer quotients could not bring them back.
  if (cx < 10 || cy < 10) return;
  if (m_lastWidth == 0 || m_lastHeight == 0) {
    m_initWidth = m_lastWidth = cx;
    m_initHeight = m_lastHeight = cy;
    return;
  }
  if (!m_resizable) return;
  // Every child scales edge by edge from the last accepted size (integer quotients); a child
  // with either of the two lowest style bits keeps its height.
  for (CWnd* c : Children()) {
    CRect o = c->GetWindowRect();
    // Going from width 200 to 300 moves a child's left edge from 20 to 30 and its right from 100
    // to 150. Scaling edges rather than widths keeps children that share an edge together.
    CRect n(o.left * cx / m_lastWidth, o.top * cy / m_lastHeight, o.right * cx / m_lastWidth,
            o.bottom * cy / m_lastHeight);
    if (c->GetStyle() & 3) n.bottom = n.top + o.Height();
    c->MoveWindow(n, TRUE);
  }
  // The children now fit this size, so it becomes the divisor for the next scaling.
  m_lastWidth = cx;
  m_lastHeight = cy;
}

void DestroyIfWindow(CWnd* w) {
  // w must be null or a live object, since its m_hWnd is read; the lookup then confirms that the
  // handle still belongs to it.
  if (w && w->m_hWnd && CWnd::FromHandle(w->m_hWnd) == w) w->DestroyWindow();
}

void StoreAndRedisplay(CDialog* panel) {
  panel->UpdateData(TRUE);
  panel->UpdateData(FALSE);
}

// ==== CParaDispDlg ====

BEGIN_MESSAGE_MAP(CParaDispDlg, CModelessDialog)
ON_BN_CLICKED(1010, OnButton)
ON_UPDATE_COMMAND_UI(1010, OnUpdateButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

CParaDispDlg::CParaDispDlg(CWnd* parent) : CModelessDialog(&kParaDispTemplate, parent), m_edit(new AutoHeightEdit) {
  m_resizable = 1;
}

CParaDispDlg::~CParaDispDlg() { delete m_edit; }

BOOL CParaDispDlg::Create(CWnd* parent) {
  m_pParentWnd = parent;
  return CModelessDialog::Create(&kParaDispTemplate, parent);
}

int CParaDispDlg::SetButton(ButtonProc callback, const char* caption, int value) {
  m_value = value;
  m_callback = callback;
  m_caption = caption ? caption : "";
  if (!m_hWnd) return 0;
  if (CWnd* b = GetDlgItem(1010)) {
    b->SetWindowText(m_caption);
    b->EnableWindow(m_callback != nullptr);
  }
  return 1;
}

// Before the pane is attached the text waits in m_text for OnInitDialog; afterwards it goes
// straight to the control and m_text keeps its old value.
void CParaDispDlg::SetText(const char* text) {
  if (m_edit->GetSafeHwnd())
    m_edit->SetText(text);
  else
    m_text = text ? text : "";
}

void CParaDispDlg::DoDataExchange(CDataExchange* pDX) {
  // Control 1012 is the text pane.
  if (!m_edit->GetSafeHwnd()) m_edit->SubclassDlgItem(1012, this);
}

BOOL CParaDispDlg::OnInitDialog() {
  // The base call leads to DoDataExchange, which attaches the text pane; without that, the SetText
  // below would do nothing.
  CModelessDialog::OnInitDialog();
  if (CWnd* e = GetDlgItem(1012)) e->ModifyStyle(0, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
  m_edit->SetText(m_text);
  if (CWnd* b = GetDlgItem(1010)) {
    b->SetWindowText(m_caption);
    b->EnableWindow(m_callback != nullptr);
  }
  return TRUE;
}

void CParaDispDlg::OnButton() {
  if (m_callback) m_callback(this, m_value);
}

void CParaDispDlg::OnUpdateButton(CCmdUI* ui) { ui->Enable(m_callback != nullptr); }

void CParaDispDlg::OnSize(UINT type, int cx, int cy) {
  CModelessDialog::OnSize(type, cx, cy);
  // Does nothing while the pane is not yet attached, so a WM_SIZE that comes early is no problem.
  m_edit->FitToText();
}
