// ValueEditDlg: run-time layout and exchange of the value rows.
#include "desktop/valueeditdlg.h"
#include <algorithm>
#include <cstring>

// Builds a dialog whose rows are known only at run time and moves their values to and from memory
// the caller owns. SetFields stores the pointers, OnInitDialog measures the prompts, sizes the
// window and creates a label and an edit per row, and DoDataExchange converts between edit text
// and 8-byte slots. A row is held together by its index alone: slot, kind, prompt and control id
// all follow from i.
IMPLEMENT_DYNAMIC(CValueEditDlg, CDialog)

CValueEditDlg::CValueEditDlg(CWnd* parent, const ValueEditResources& res) : CDialog(res.tpl, parent), m_res(res) {}

// Only the pointers are kept, so the arrays must outlive the dialog's run. Call this before the
// window is created, because OnInitDialog lays out the rows from these fields.
void CValueEditDlg::SetFields(void* values, const BYTE* kinds, int count, const char* caption, const char** prompts) {
  m_values = (unsigned char*)values;
  m_kinds = kinds;
  m_count = count;
  m_caption = caption;
  m_prompts = prompts;
}

BOOL CValueEditDlg::OnInitDialog() {
  // Leaving here keeps m_edits empty, so the exchange loop touches no slot.
  if (!m_values || !m_prompts || !m_caption || m_count <= 0) return TRUE;
  CRect ok = GetDlgItem(IDOK)->GetWindowRect();
  const int bw = ok.Width(), bh = ok.Height();
  SetWindowText(m_caption);
  // Prompts are measured with the dialog font.
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  CDib probe(1, 1);
  CDC dc(&probe);
  dc.SelectObject(&font);
  int W = bw, H = 0;
  for (int i = 0; i < m_count; ++i) {
    CSize e = dc.GetTextExtent(m_prompts[i] ? m_prompts[i] : "");
    W = std::max(W, e.cx);
    H = std::max(H, e.cy);
  }
  const int r = H + 6, lw = W + 20, ew = 7 * r;
  // With the widest prompt 50 and the tallest 12, r = 18, lw = 70, ew = 126 and dw = 230: edits
  // run from 89 to 215, leaving the same 15 margin as on the left.
  const int dw = ew + lw + 34;
  const int dh = GetSystemMetrics(SM_CYCAPTION) + (r + 2) * m_count + bh + 45;
  CRect at = GetWindowRect();
  MoveWindow(CRect(at.left, at.top, at.left + dw, at.top + dh), TRUE);
  SetClientSize(dw, dh - GetSystemMetrics(SM_CYCAPTION));
  m_windowSize = CSize(dw, dh);
  int y = 15;
  for (int i = 0; i < m_count; ++i) {
    auto label = std::make_unique<CWnd>();
    label->m_style = WS_CHILD | WS_VISIBLE | SS_RIGHT;
    label->CreateHandle(this, 0xFFFF, WndKind::Static, m_prompts[i] ? m_prompts[i] : "");
    label->MoveWindow(CRect(15, y, lw + 15, y + r), FALSE);
    auto edit = std::make_unique<CWnd>();
    edit->m_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    edit->m_exStyle = WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY;
    edit->CreateHandle(this, m_res.firstEditId + (UINT)i, WndKind::Edit);
    edit->MoveWindow(CRect(lw + 19, y, lw + 19 + ew, y + r), FALSE);
    m_labels.push_back(std::move(label));
    m_edits.push_back(std::move(edit));
    y += r;
  }
  y += 15;
  const int g = (dw - 2 * bw) / 3;
  GetDlgItem(IDOK)->MoveWindow(CRect(g, y, g + bw, y + bh), TRUE);
  GetDlgItem(IDCANCEL)->MoveWindow(CRect(2 * g + bw, y, 2 * g + 2 * bw, y + bh), TRUE);
  // The base call loads the values through DoDataExchange, so the edits must exist by now.
  CDialog::OnInitDialog();
  // The first value has the focus, its whole text selected.
  if (CWnd* first = GetDlgItem(m_res.firstEditId)) first->SetFocus();
  return FALSE;
}

void CValueEditDlg::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < m_count && i < (int)m_edits.size(); ++i) {
    unsigned char* slot = m_values + 8 * (size_t)i;
    UINT id = m_res.firstEditId + (UINT)i;
    BYTE kind = m_kinds ? m_kinds[i] : (BYTE)kValueReal;
    if (kind == kValueReal) {
      double v;
      std::memcpy(&v, slot, sizeof v);
      DDX_Text(pDX, id, v);
      // Rows are stored one by one: if row 2 fails to parse, its slot is unchanged but rows 0 and
      // 1 are already written.
      if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) std::memcpy(slot, &v, sizeof v);
    } else if (kind == kValueInt) {
      int32_t v;
      std::memcpy(&v, slot, sizeof v);
      int iv = v;
      DDX_Text(pDX, id, iv);
      v = iv;
      // Only the first four bytes are the value; the other four stay as they were.
      if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) std::memcpy(slot, &v, sizeof v);
    } else if (kind == kValueText) {
      // On this platform a pointer fills the whole 8-byte slot.
      CString* s;
      std::memcpy(&s, slot, sizeof s);
      if (s) DDX_Text(pDX, id, *s);
    }
    if (pDX->m_bFailed) return;
  }
}

void CValueEditDlg::PostNcDestroy() {
  m_edits.clear();
  m_labels.clear();
}

bool AskTextByValueEdit(CWnd* parent, const ValueEditResources& res, const char* caption, const char* prompt,
                        CString& text) {
  // The dialog writes into this copy, so text changes only after OK.
  CString value = text;
  CString* field = &value;
  unsigned char slot[8] = {};
  std::memcpy(slot, &field, sizeof field);  // a text slot holds the field's address
  const BYTE kinds[1] = {kValueText};
  const char* prompts[1] = {prompt};
  CValueEditDlg dlg(parent, res);
  dlg.SetFields(slot, kinds, 1, caption, prompts);
  if (dlg.DoModal() != IDOK) return false;
  text = value;
  return true;
}
