// smalldlgs: the small modal questions.
#include "modeldlg/smalldlgs.h"

#include <algorithm>

#include "model/vekstore.h"
#include "desktop/valueeditdlg.h"
#include "ui/kitresources.h"

// ==== check list ====

void CCheckList::Create(CDialog* dlg, UINT frameId, UINT firstId, const std::vector<CString>& texts) {
  // Measures the texts first, then places one box per text down each column and on to the next
  // column at the right. The old boxes are destroyed at the start, so a second call replaces the
  // list.
  m_boxes.clear();
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  // The 1x1 bitmap only gives the memory DC something to draw on; it serves for measuring text.
  // Font and bitmap are declared before the DC, so they outlive it.
  CDib probe(1, 1);
  CDC dc(&probe);
  dc.SelectObject(&font);
  int h = 0;
  m_columnWidth = 10;
  for (const CString& t : texts) {
    const CSize e = dc.GetTextExtent(t);
    m_columnWidth = std::max(m_columnWidth, static_cast<int>(e.cx));
    h = std::max(h, static_cast<int>(e.cy));
  }
  const CRect frame = dlg->GetItemRect(frameId);
  const int row = h + 6, col = m_columnWidth + 24;  // the box and its gap before the text
  // At least one box goes in each column, which keeps the division and remainder below defined
  // when the frame is lower than one row. With a frame 200 pixels high and text 12 high, a row is
  // 18 and a column holds 196 / 18 = 10 boxes, so box 23 stands in column 2, row 3, both counted
  // from 0.
  const int perColumn = std::max(1, (frame.Height() - 4) / row);
  for (size_t i = 0; i < texts.size(); ++i) {
    auto box = std::make_unique<CButton>();
    box->m_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    box->CreateHandle(dlg, firstId + static_cast<UINT>(i), WndKind::CheckBox, texts[i]);
    const int x = frame.left + 2 + col * (static_cast<int>(i) / perColumn);
    const int y = frame.top + 2 + row * (static_cast<int>(i) % perColumn);
    box->MoveWindow(CRect(x, y, x + col, y + row), FALSE);
    m_boxes.push_back(std::move(box));
  }
}

// ==== library import choice ====

CLibImportDlg::CLibImportDlg(CWnd* parent) : CDialog(&kLibImportTpl, parent) {}

// The boxes are made at run time, one per name, and all start checked, so a plain OK takes the
// whole list.
BOOL CLibImportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.Create(this, kCheckListFrame, kCheckListFirst, m_names);
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, 1);
  return TRUE;
}

// Transfers only on saving; the initial checks are set by OnInitDialog, not from m_checked.
void CLibImportDlg::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) return;
  m_checked.clear();
  for (int i = 0; i < m_list.GetCount(); ++i) m_checked.push_back(m_list.GetCheck(i) ? 1 : 0);
}

// checked is overwritten only on OK and then has one entry per label in the same order; any other
// ending leaves it as it was.
bool ChooseItemsByDialog(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) {
  CLibImportDlg dlg;
  dlg.m_names = labels;
  if (dlg.DoModal() != IDOK) return false;
  checked = dlg.m_checked;
  return true;
}

// ==== storey copy targets ====

BEGIN_MESSAGE_MAP(CStoreyCopyDlg, CDialog)
ON_BN_CLICKED(kStoreyAll, OnAll)
ON_BN_CLICKED(kStoreyInvert, OnInvert)
ON_BN_CLICKED(kStoreyNone, OnNone)
ON_BN_CLICKED(kStoreyRange, OnRange)
END_MESSAGE_MAP()

CStoreyCopyDlg::CStoreyCopyDlg(int storeyCount, CWnd* parent)
    : CDialog(&kStoreyCopyTpl, parent), m_targets(static_cast<size_t>(std::max(storeyCount, 0) + 1), 0) {}

// The texts count from 0, so a box's index is its storey number and its index in m_targets. The
// targets are zeroed at each opening, matching the unchecked boxes.
BOOL CStoreyCopyDlg::OnInitDialog() {
  std::vector<CString> texts;
  for (size_t i = 0; i < m_targets.size(); ++i) texts.push_back(FormatC("拷贝到第%2d层", static_cast<int>(i)).c_str());
  m_list.Create(this, kStoreyCopyList, kCheckListFirst, texts);
  std::fill(m_targets.begin(), m_targets.end(), 0);
  return CDialog::OnInitDialog();
}

// On loading, only the span option is shown; the target boxes go one way, from the list into
// m_targets on saving.
void CStoreyCopyDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kStoreyCopyKeepSpan, m_keepSpan);
  if (pDX->m_bSaveAndValidate)
    for (int i = 0; i < m_list.GetCount() && i < static_cast<int>(m_targets.size()); ++i)
      m_targets[static_cast<size_t>(i)] = static_cast<uint8_t>(m_list.GetCheck(i) ? 1 : 0);
}

void CStoreyCopyDlg::OnAll() {
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, 1);
}
void CStoreyCopyDlg::OnInvert() {
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, m_list.GetCheck(i) ? 0 : 1);
}
void CStoreyCopyDlg::OnNone() {
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, 0);
}

// Asks for first storey, last storey and increment, then adds those storeys to the checks already
// set; none is cleared.
void CStoreyCopyDlg::OnRange() {
  int32_t v[3][2] = {{1, 0}, {1, 0}, {1, 0}};  // 8-byte slots, the integer in the first four
  const BYTE kinds[3] = {kValueInt, kValueInt, kValueInt};
  const char* labels[3] = {"起始层号：", "结束层号：", "层号增量："};
  CValueEditDlg dlg(this, kVekValueEdit);
  dlg.SetFields(v, kinds, 3, "输入即将被选中的楼层号范围及跳跃数", labels);
  if (dlg.DoModal() != IDOK) return;
  // An increment below 1 would never reach the end: it checks the first storey only.
  const int first = v[0][0], last = v[1][0], step = v[2][0] >= 1 ? v[2][0] : last - first + 1;
  // First 1, last 9, increment 2 checks 1, 3, 5, 7 and 9. Numbers outside the list are passed
  // over. If the last storey lies below the first, nothing is checked.
  for (int s = first; s <= last && step > 0; s += step)
    if (s >= 0 && s < m_list.GetCount()) m_list.SetCheck(s, 1);
}

// ==== sort order ====

CSortModeDlg::CSortModeDlg(CWnd* parent) : CDialog(&kSortModeTpl, parent) {}

// The stored mode is 1-based and the radio index 0-based: mode 3 shows as index 2 and is saved as
// 3 again.
void CSortModeDlg::DoDataExchange(CDataExchange* pDX) {
  int index = m_sortMode - 1;
  DDX_Radio(pDX, kSortFirst, index);
  DDX_Radio(pDX, kSortNodes, m_objects);
  // Confirmed without a sort key (a stored mode outside 1 .. 8 shows none): the mode stays.
  if (pDX->m_bSaveAndValidate && index >= 0) m_sortMode = index + 1;
}

// ==== one line of text ====

CLoadCaseNumberDlg::CLoadCaseNumberDlg(CWnd* parent) : CDialog(&kLoadCaseNumberTpl, parent) {}

BOOL CLoadCaseNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetDlgItem(kTextPrompt)->SetWindowText(m_prompt);
  return TRUE;
}

void CLoadCaseNumberDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kTextAnswer, m_answer); }

// text is both the initial content of the edit field and the result; it changes only on OK.
bool InputTextByDialog(const CString& prompt, CString& text) {
  CLoadCaseNumberDlg dlg;
  dlg.m_prompt = prompt;
  dlg.m_answer = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_answer;
  return true;
}

// ==== merge question ====

BEGIN_MESSAGE_MAP(CForceMergeDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, kMergeYesToAll, kMergeYes, OnAnswer)
END_MESSAGE_MAP()

CForceMergeDlg::CForceMergeDlg(const CString& message, CWnd* parent)
    : CDialog(&kForceMergeTpl, parent), m_message(message) {}

BOOL CForceMergeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetDlgItem(kMergeMessage)->SetWindowText(m_message);
  return TRUE;
}

// The codes passed to EndDialog are the answers that AskForceMergeByDialog returns, so their
// values must stay in step with its 1 .. 4 check and with its callers.
void CForceMergeDlg::OnAnswer(UINT id) {
  switch (id) {
    case kMergeNoToAll: EndDialog(1); break;
    case kMergeNo: EndDialog(2); break;
    case kMergeYesToAll: EndDialog(3); break;
    case kMergeYes: EndDialog(4); break;
    default: break;
  }
}

// Code 2 is also the value of IDCANCEL, so cancelling counts as "否"; any result outside 1 .. 4 is
// turned into it too.
int AskForceMergeByDialog(const CString& text) {
  CForceMergeDlg dlg(text);
  const int r = dlg.DoModal();
  return r >= 1 && r <= 4 ? r : 2;  // closed otherwise: "否"
}

// ==== two-button question ====

CQuestionDlg::CQuestionDlg(const CString& caption, const CString& message, const CString& ok, const CString& cancel,
                           CWnd* parent)
    : CDialog(&kQuestionTpl, parent), m_caption(caption), m_message(message), m_ok(ok), m_cancel(cancel) {}

// Only the captions of the two buttons change. Their ids stay IDOK and IDCANCEL, so the caller
// tests the result of DoModal the same way whatever the buttons say.
BOOL CQuestionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_caption);
  GetDlgItem(kTextPrompt)->SetWindowText(m_message);
  GetDlgItem(IDOK)->SetWindowText(m_ok);
  GetDlgItem(IDCANCEL)->SetWindowText(m_cancel);
  return TRUE;
}
