// combinationdlg: combination list dialog and combination factor dialog.
#include "analysisdlg/combinationdlg.h"

#include <cmath>
#include <cstring>

#include "export/analysisexport.h"
#include "export/combinationlib.h"

using namespace dlgitems;

// ---- one combination ----

CCombFactorDlg::CCombFactorDlg(CWnd* parent) : CMyDialog(&kCombFactorTpl, parent), m_table(2, 1) {}

// The table window is placed before the base call, because the first exchange, which MFC runs from
// the base OnInitDialog, fills it in DoDataExchange. When placing fails, PlaceNumberTables has
// already ended the dialog, so nothing more is set up.
BOOL CCombFactorDlg::OnInitDialog() {
  if (!PlaceNumberTables(this, {{m_table, kCfTable, 502, "工况号", "荷载系数", 0.8}})) return TRUE;
  CMyDialog::OnInitDialog();
  GetDlgItem(kCfCact)->EnableWindow(Model().constructionStages.enabled != 0);
  m_table.SetFocus();
  // FALSE tells the framework that the focus was set here and must not be moved to the first
  // control.
  return FALSE;
}

void CCombFactorDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kCfE1, m_E1);
  DDX_Text(pDX, kCfE2, m_E2);
  DDX_Text(pDX, kCfE3, m_E3);
  DDX_Text(pDX, kCfCact, m_cact);
  if (!pDX->m_bSaveAndValidate) {
    FillCaseFactorRows(m_table, m_items);
  } else if (!pDX->m_bFailed) {
    // The rows replace the old items only after the edits above were accepted; a refused edit
    // keeps m_items. The case number loses its fraction in the cast, so 2.9 becomes 2.
    m_items.clear();
    for (const auto& [key, value] : ReadTableRows(m_table)) m_items.push_back({(int16_t)key, (float)value});
  }
}

// The dialog works on copies of the factors, so c stays unchanged until DoModal returns IDOK.
bool EditCombination(Combination& c, CWnd* parent) {
  CCombFactorDlg dlg(parent);
  dlg.m_E1 = c.E[0], dlg.m_E2 = c.E[1], dlg.m_E3 = c.E[2], dlg.m_cact = c.cact;
  dlg.m_items = c.items.items;
  if (dlg.DoModal() != IDOK) return false;
  c.E[0] = dlg.m_E1, c.E[1] = dlg.m_E2, c.E[2] = dlg.m_E3, c.cact = dlg.m_cact;
  // The merging add: one factor per load case, a zero factor or case 0 drops the row.
  c.items.items.clear();
  for (const auto& [lc, f] : dlg.m_items) c.items.AddItem(lc, f);
  return true;
}

// One item is enough to make the combination non-empty, whatever its factor. The other factors are
// compared by absolute value, so -1.0 counts as a factor and 0.000001 does not.
bool IsEmptyCombination(const Combination& c) {
  if (!c.items.items.empty() || std::fabs(c.cact) > 0.00001f) return false;
  for (float e : c.E)
    if (std::fabs(e) > 0.00001f) return false;
  return true;
}

// The terms are collected first so that "+" stands only between them; without terms the text ends
// at "=". Factors are rounded to two decimals, so 1.234 shows as 1.23.
CString CombinationTip(const Combination& c, int index) {
  std::string s = FormatC("组合%d=", index + 1);
  std::vector<std::string> parts;
  for (const auto& [lc, f] : c.items.items) parts.push_back(FormatC("工况%d×%.2f", lc, (double)f));
  const char* quakes[3] = {"1向地震", "2向地震", "竖向地震"};
  for (int k = 0; k < 3; ++k)
    if (std::fabs(c.E[k]) > 0.00001f) parts.push_back(FormatC("%s×%.2f", quakes[k], (double)c.E[k]));
  if (std::fabs(c.cact) > 0.00001f) parts.push_back(FormatC("施工模拟结果×%.2f", (double)c.cact));
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "+" : "") + parts[i];
  return CString(s.c_str());
}

// ---- the combination list ----

BEGIN_MESSAGE_MAP(CCombinationDlg, CDialog)
ON_BN_CLICKED(kCbAdd, OnAdd)
ON_BN_CLICKED(kCbModify, OnModify)
ON_BN_CLICKED(kCbDelete, OnDelete)
ON_BN_CLICKED(kCbClear, OnClear)
ON_BN_CLICKED(kCbNotepad, OnNotepad)
ON_CBN_SELCHANGE(kCbLibrary, OnLibrary)
ON_CONTROL_CODE(kListDblClk, kCbList, OnModify)
END_MESSAGE_MAP()

CCombinationDlg::CCombinationDlg(int mode, CWnd* parent) : CDialog(&kCombinationTpl, parent), m_mode(mode) {}

// Returns the model's own vector, not a copy: a write through it changes the model at once. The
// dialog therefore writes through it only in OnOK.
std::vector<Combination>& CCombinationDlg::Edited() {
  return m_mode ? Model().loadCombinations : Model().dispCombinations;
}
std::vector<Combination>& CCombinationDlg::Other() {
  return m_mode ? Model().dispCombinations : Model().loadCombinations;
}

BOOL CCombinationDlg::OnInitDialog() {
  m_list.Create(DluToPixels(CRect(8, 24, 256, 168)), this, kCbList);
  // The tip is parsed from the line's current text, so it follows each edit and no second list has
  // to be kept in step.
  m_list.m_tip = [this](int i) {
    Combination c;
    ParseCombination(c, m_list.GetText(i).GetString());
    return CombinationTip(c, i);
  };
  CDialog::OnInitDialog();
  for (const Combination& c : Edited()) m_list.AddString(FormatCombination(c, false).c_str());
  SetWindowText(m_mode ? "荷载组合数据维护对话框" : "位移组合数据维护对话框");
  GetDlgItem(kCbClear)->SetWindowText(m_mode ? "清除所有荷载组合(&C)" : "清除所有位移组合(&C)");
  GetDlgItem(kCbSame)->SetWindowText(m_mode ? "位移组合与荷载组合一样" : "荷载组合与位移组合一样");
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCbLibrary));
  combo->ResetContent();
  // The prompt takes index 0, so the group titles start at 1; OnLibrary relies on this when it
  // ignores index 0.
  combo->AddString("请选择并加载FORCE.LIB文件中的某类特殊的组合");
  LibFile lib(ProgramFilePath("Force.lib").c_str());
  if (!lib.Failed())
    for (const std::string& t : CombinationGroupTitles(lib)) combo->AddString(t.c_str());
  combo->SetCurSel(0);
  // Two entries mean the prompt and at least one title; with the prompt alone there is nothing to
  // choose.
  combo->EnableWindow(combo->GetCount() >= 2);
  return TRUE;
}

void CCombinationDlg::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, kCbSame, m_same); }

void CCombinationDlg::OnAdd() {
  Combination c;
  // A combination confirmed without any factor adds no line.
  if (EditCombination(c, this) && !IsEmptyCombination(c)) m_list.AddString(FormatCombination(c, false).c_str());
}

void CCombinationDlg::OnModify() {
  const int i = m_list.GetCurSel();
  if (i < 0) {
    AfxMessageBox("没有选中组合项，修改失败！");
    return;
  }
  Combination c;
  // The text line is the only store of a combination while the dialog is open: it is parsed,
  // edited and formatted again, and the model is not touched.
  ParseCombination(c, m_list.GetText(i).GetString());
  if (!EditCombination(c, this)) return;
  // Removing all factors deletes the line, in keeping with OnAdd, which does not add empty
  // combinations.
  if (IsEmptyCombination(c))
    m_list.DeleteString(i);
  else
    m_list.SetText(i, FormatCombination(c, false).c_str());
}

void CCombinationDlg::OnDelete() {
  const int i = m_list.GetCurSel();
  if (i < 0) {
    AfxMessageBox("没有选中组合项，删除失败！");
    return;
  }
  m_list.DeleteString(i);
  // The selection stays at the same place or moves to the new last line: deleting index 2 of three
  // lines selects index 1. Deleting the only line gives -1, which SetCurSel takes as no selection.
  m_list.SetCurSel(std::min(i, m_list.GetCount() - 1));
}

void CCombinationDlg::OnClear() {
  if (AfxMessageBox("是否要删除所有的组合项？", MB_YESNO | MB_ICONQUESTION) == IDYES) m_list.ResetContent();
}

void CCombinationDlg::OnLibrary() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCbLibrary));
  const int sel = combo->GetCurSel();
  if (sel <= 0) return;
  CString entry;
  combo->GetLBText(sel, entry);
  std::string title = entry.GetString();
  const size_t close = title.find(']');
  // Only the part up to the first "]" is used to look up the group, so "[A] text" becomes "[A]".
  // An entry without a bracket is used whole.
  if (close != std::string::npos) title.resize(close + 1);
  LibFile lib(ProgramFilePath("Force.lib").c_str());
  if (!lib.Failed()) {
    // The list is emptied only once the library is open, so a failed opening keeps the present
    // lines. The chosen group replaces them and is not appended.
    m_list.ResetContent();
    std::vector<Combination> group;
    ReadCombinationGroup(lib, title.c_str(), group);
    for (const Combination& c : group) m_list.AddString(FormatCombination(c, false).c_str());
  }
  // Back to the prompt, so that the same group can be picked again as a new selection.
  combo->SetCurSel(0);
}

void CCombinationDlg::OnNotepad() {
  ProgramFilePath("Force.lib");  // settles the folder
  EditCombinationLibrary(ProgramFolder());
}

void CCombinationDlg::OnOK() {
  // Fetches m_same before anything is written; a failed exchange keeps the dialog open and both
  // lists as they were.
  if (!UpdateData(TRUE)) return;
  std::vector<Combination>& list = Edited();
  list.clear();
  list.reserve((size_t)m_list.GetCount());
  for (int i = 0; i < m_list.GetCount(); ++i) {
    Combination c;
    ParseCombination(c, m_list.GetText(i).GetString());
    list.push_back(c);
  }
  // Copies by value, so the two lists can be edited separately afterwards.
  if (m_same) Other() = list;
  EndDialog(IDOK);
}

bool EditCombinations(int mode, CWnd* parent) {
  CCombinationDlg dlg(mode, parent);
  return ModalModifies(dlg);
}
