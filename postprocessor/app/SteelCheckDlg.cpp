// SteelCheckDlg: the steel-check text dialog.
#include "app/SteelCheckDlg.h"

#include <utility>

#include "app/FilterDlg.h"
#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/SteelCheck.h"

namespace {
// Width and height are fixed at 200 by 10; the narrower radio buttons of the selection template
// are written out in full.
DlgItemTemplate Radio(UINT id, const char* text, int x, int y, bool first) {
  return {WndKind::Radio, id, text, x, y, 200, 10, first, {}};
}
}  // namespace

BEGIN_MESSAGE_MAP(CSfrChkTextDlg, CMyDialog)
ON_BN_CLICKED(kFilterButton, OnFilter)
END_MESSAGE_MAP()

CSfrChkTextDlg::CSfrChkTextDlg(CWnd* parent) : CMyDialog(&kSteelTextTpl, parent) {
  // Quantity and kind are stored from 0, as the radio groups count them, so no shift by one is
  // needed here or in OnOK.
  const SteelCheckDisplay& s = TheResultDisplay().steel;
  m_quantity = s.quantity;
  m_kind = s.kind;
}

BOOL CSfrChkTextDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  GetDlgItem(kFilterButton)->SetWindowText(TheResultDisplay().filter.Describe(false).c_str());
  return TRUE;
}

void CSfrChkTextDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kSteelQuantityFirst, m_quantity);
  DDX_Radio(pDX, kSteelKindFirst, m_kind);
}

void CSfrChkTextDlg::OnFilter() {
  ResultFilter& f = TheResultDisplay().filter;
  // f refers to the shared filter, so an accepted edit takes effect at once, without waiting for
  // OK. The caption is then rebuilt from the same object.
  if (EditResultFilter(f, true, this)) GetDlgItem(kFilterButton)->SetWindowText(f.Describe(false).c_str());
}

void CSfrChkTextDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  SteelCheckDisplay& s = TheResultDisplay().steel;
  // An unchecked group gives -1, which would become 255 in the unsigned byte; it is stored as 0
  // instead.
  s.quantity = static_cast<uint8_t>(m_quantity < 0 ? 0 : m_quantity);
  s.kind = static_cast<uint8_t>(m_kind < 0 ? 0 : m_kind);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Picking by check ratio

const UINT kSelQuantityIds[7] = {1232, 1165, 1166, 1168, 1169, 1170, 1171};

// The seven quantity buttons stand in the order of kSelQuantityIds, whose positions are the values
// of m_sel.quantity. Adding or moving one means changing the id array, this list and the loops in
// DoDataExchange together.
const DlgTemplate kSteelSelTpl = {
    "依据钢梁柱的校核结果改变钢梁柱的选中状态",
    330,
    230,
    {{WndKind::GroupBox, 0xFFFF, "改变选中状态所依据的分量", 4, 4, 200, 100, false, {}},
     Radio(kSelQuantityIds[0], "强度正应力/允许限值", 10, 16, true),
     Radio(kSelQuantityIds[1], "稳定正应力/允许限值", 10, 28, false),
     Radio(kSelQuantityIds[2], "剪应力/允许限值", 10, 40, false),
     Radio(kSelQuantityIds[3], "2向长细比(主方向)/允许限值", 10, 52, false),
     Radio(kSelQuantityIds[4], "3向长细比(次方向)/允许限值", 10, 64, false),
     Radio(kSelQuantityIds[5], "宽厚比/允许限值", 10, 76, false),
     Radio(kSelQuantityIds[6], "高厚比/允许限值", 10, 88, false),
     {WndKind::GroupBox, 0xFFFF, "如何处理已处于选中状态的梁柱", 210, 4, 116, 44, false, {}},
     {WndKind::Radio, kSelPickedModeFirst, "仍旧处于选中状态", 214, 16, 108, 10, true, {}},
     {WndKind::Radio, kSelPickedModeFirst + 1, "由当前的选中条件决定", 214, 30, 108, 10, false, {}},
     {WndKind::GroupBox, 0xFFFF, "被选中的条件", 4, 108, 322, 60, false, {}},
     {WndKind::Radio, kSelConditionFirst, "大于等于val1且小于等于val2", 10, 120, 200, 10, true, {}},
     {WndKind::Radio, kSelConditionFirst + 1, "小于等于val1或大于等于val2", 10, 134, 200, 10, false, {}},
     {WndKind::Static, 0xFFFF, "val1", 10, 150, 20, 10, false, {}},
     {WndKind::Edit, kSelVal1, "", 32, 148, 60, 12, true, {}},
     {WndKind::Static, 0xFFFF, "val2", 110, 150, 20, 10, false, {}},
     {WndKind::Edit, kSelVal2, "", 132, 148, 60, 12, true, {}},
     {WndKind::Static, 0xFFFF, "取消选中状态的方法：在没有任何操作的时候按ESC键", 4, 176, 322, 10, false, {}},
     {WndKind::Button, kSelPickNow, "立即选中（不退出）", 4, 208, 100, 14, true, {}},
     {WndKind::Button, IDOK, "立即选中（退出）", 112, 208, 100, 14, true, {}},
     {WndKind::Button, IDCANCEL, "退出", 226, 208, 100, 14, true, {}}}};

BEGIN_MESSAGE_MAP(CSframeSelDlg, CMyDialog)
ON_BN_CLICKED(kSelPickNow, OnPickNow)
END_MESSAGE_MAP()

CSframeSelDlg::CSframeSelDlg(CWnd* parent) : CMyDialog(&kSteelSelTpl, parent) {}

void CSframeSelDlg::DoDataExchange(CDataExchange* pDX) {
  // The quantity buttons' ids are not consecutive: the index is the checked button's place.
  if (!pDX->m_bSaveAndValidate) {
    for (int i = 0; i < 7; ++i)
      if (CWnd* b = GetDlgItem(kSelQuantityIds[i])) {
        // Every button is written, not only the chosen one, so the previous check mark is cleared.
        // With quantity 3, only id 1168 ends up checked.
        b->m_check = i == m_sel.quantity;
        b->NotifyState();
      }
  } else {
    // If no button is checked, m_sel.quantity keeps its previous value; DDX_Radio would give -1.
    for (int i = 0; i < 7; ++i)
      if (CWnd* b = GetDlgItem(kSelQuantityIds[i]); b && b->m_check) m_sel.quantity = i;
  }
  DDX_Radio(pDX, kSelPickedModeFirst, m_sel.pickedMode);
  DDX_Radio(pDX, kSelConditionFirst, m_sel.condition);
  // The limits pass through local copies so that text that fails to convert leaves the stored pair
  // untouched. SetValues receives both together, and only when saving without a failure.
  double v1 = m_sel.val1, v2 = m_sel.val2;
  DDX_Text(pDX, kSelVal1, v1);
  DDX_Text(pDX, kSelVal2, v2);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) m_sel.SetValues(v1, v2);
}

// Reads the controls first, so the selection runs on what is on screen. False means the input was
// rejected: nothing was picked and m_runs did not grow.
bool CSframeSelDlg::Select() {
  if (!UpdateData(TRUE)) return false;
  m_sel.Select(ModelStore(), TheResult());
  ++m_runs;
  return true;
}

// The result is ignored because the dialog stays open either way, ready for another selection.
void CSframeSelDlg::OnPickNow() { Select(); }

void CSframeSelDlg::OnOK() {
  // Rejected input keeps the dialog open for correction.
  if (Select()) EndDialog(IDOK);
}
