// smalldlgs: the small modal questions.
#include "modeldlg/smalldlgs.h"

#include <algorithm>

#include "model/vekstore.h"
#include "desktop/valueeditdlg.h"
#include "ui/kitresources.h"

namespace {
constexpr WndKind S = WndKind::Static, G = WndKind::GroupBox, R = WndKind::Radio, E = WndKind::Edit,
                  B = WndKind::Button, C = WndKind::CheckBox;
}  // namespace

// ==== check list ====

void CCheckList::Create(CDialog* dlg, UINT frameId, UINT firstId, const std::vector<CString>& texts) {
  m_boxes.clear();
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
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

const DlgTemplate kLibImportTpl = {
    "选择需要从KAVEL库文件中导入的项",
    320,
    170,
    {{S, kCheckListFrame, "", 3, 3, 147, 122, false, {}},
     {S,
      0xFFFF,
      "如果选择了单元数据项，则节点数据、楼层图层数据、材料数据等都必须被导入，如果选择了节点数据，楼层图层数据也必须被"
      "导入。"
      "如果选择了时程分析数据，则节点数据必须被导入。如果当前数据已经包括楼层数据，并且选择了导入楼层数据，则必须要求导"
      "入的楼层数据"
      "能够与当前的楼层数据相匹配，否则不能导入。对于地震反应谱数据，最多只能导入3个方向的地震和一条自定义反应谱曲线。",
      156,
      3,
      160,
      70,
      false,
      {}},
     {S,
      0xFFFF,
      "注意：程序写出的库文件已把导荷区域的荷载转换成梁柱和墙上的荷载，并且缺省地把荷载转换成质量。导入这样的库文件后再"
      "生成"
      "计算数据，质量将被重复计算。只为导出而写库文件时，请先在振型计算参数中把所有荷载转换成质量的工况去掉（系数全置为"
      "0）。",
      156,
      76,
      160,
      60,
      false,
      {}},
     {B, IDOK, "确定", 200, 148, 50, 14, true, {}},
     {B, IDCANCEL, "取消", 260, 148, 50, 14, true, {}}}};

CLibImportDlg::CLibImportDlg(CWnd* parent) : CDialog(&kLibImportTpl, parent) {}

BOOL CLibImportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.Create(this, kCheckListFrame, kCheckListFirst, m_names);
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, 1);
  return TRUE;
}

void CLibImportDlg::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) return;
  m_checked.clear();
  for (int i = 0; i < m_list.GetCount(); ++i) m_checked.push_back(m_list.GetCheck(i) ? 1 : 0);
}

bool ChooseItemsByDialog(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) {
  CLibImportDlg dlg;
  dlg.m_names = labels;
  if (dlg.DoModal() != IDOK) return false;
  checked = dlg.m_checked;
  return true;
}

// ==== storey copy targets ====

const DlgTemplate kStoreyCopyTpl = {
    "请选择拷贝的目标楼层和拷贝的参数",
    260,
    200,
    {{S, kStoreyCopyList, "", 6, 6, 150, 160, false, {}},
     {B, kStoreyAll, "选择全部", 164, 6, 90, 14, true, {}},
     {B, kStoreyInvert, "反向选择", 164, 24, 90, 14, true, {}},
     {B, kStoreyNone, "不选择任何一项", 164, 42, 90, 14, true, {}},
     {B, kStoreyRange, "输入需要被选中的楼层范围", 164, 60, 90, 24, true, {}},
     {C, kStoreyCopyKeepSpan, "跨层的墙和柱在拷贝之后仍旧跨相同层", 6, 170, 150, 20, true, {}},
     {B, IDOK, "确定", 164, 160, 90, 14, true, {}},
     {B, IDCANCEL, "取消", 164, 178, 90, 14, true, {}}}};

BEGIN_MESSAGE_MAP(CStoreyCopyDlg, CDialog)
ON_BN_CLICKED(kStoreyAll, OnAll)
ON_BN_CLICKED(kStoreyInvert, OnInvert)
ON_BN_CLICKED(kStoreyNone, OnNone)
ON_BN_CLICKED(kStoreyRange, OnRange)
END_MESSAGE_MAP()

CStoreyCopyDlg::CStoreyCopyDlg(int storeyCount, CWnd* parent)
    : CDialog(&kStoreyCopyTpl, parent), m_targets(static_cast<size_t>(std::max(storeyCount, 0) + 1), 0) {}

BOOL CStoreyCopyDlg::OnInitDialog() {
  std::vector<CString> texts;
  for (size_t i = 0; i < m_targets.size(); ++i) texts.push_back(FormatC("拷贝到第%2d层", static_cast<int>(i)).c_str());
  m_list.Create(this, kStoreyCopyList, kCheckListFirst, texts);
  std::fill(m_targets.begin(), m_targets.end(), 0);
  return CDialog::OnInitDialog();
}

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

void CStoreyCopyDlg::OnRange() {
  int32_t v[3][2] = {{1, 0}, {1, 0}, {1, 0}};  // 8-byte slots, the integer in the first four
  const BYTE kinds[3] = {kValueInt, kValueInt, kValueInt};
  const char* labels[3] = {"起始层号：", "结束层号：", "层号增量："};
  CValueEditDlg dlg(this, kVekValueEdit);
  dlg.SetFields(v, kinds, 3, "输入即将被选中的楼层号范围及跳跃数", labels);
  if (dlg.DoModal() != IDOK) return;
  // An increment below 1 would never reach the end: it checks the first storey only.
  const int first = v[0][0], last = v[1][0], step = v[2][0] >= 1 ? v[2][0] : last - first + 1;
  for (int s = first; s <= last && step > 0; s += step)
    if (s >= 0 && s < m_list.GetCount()) m_list.SetCheck(s, 1);
}

// ==== sort order ====

const DlgTemplate kSortModeTpl = {"请选择排序方式",
                                  200,
                                  150,
                                  {{G, 0xFFFF, "排序方式", 6, 4, 110, 110, false, {}},
                                   {R, 1267, "按Z,X,Y坐标排序", 12, 16, 100, 10, true, {}},
                                   {R, 1268, "按Z,Y,X坐标排序", 12, 28, 100, 10, false, {}},
                                   {R, 1269, "按X,Y,Z坐标排序", 12, 40, 100, 10, false, {}},
                                   {R, 1270, "按X,Z,Y坐标排序", 12, 52, 100, 10, false, {}},
                                   {R, 1271, "按Y,X,Z坐标排序", 12, 64, 100, 10, false, {}},
                                   {R, 1272, "按Y,Z,X坐标排序", 12, 76, 100, 10, false, {}},
                                   {R, 1273, "按楼层排序", 12, 88, 100, 10, false, {}},
                                   {R, 1274, "按图层排序", 12, 100, 100, 10, false, {}},
                                   {G, 0xFFFF, "对什么进行排序", 122, 4, 72, 40, false, {}},
                                   {R, kSortNodes, "排序节点号", 128, 16, 60, 10, true, {}},
                                   {R, 1386, "排序单元号", 128, 28, 60, 10, false, {}},
                                   {B, IDOK, "确定", 80, 128, 50, 14, true, {}},
                                   {B, IDCANCEL, "取消", 140, 128, 50, 14, true, {}}}};

CSortModeDlg::CSortModeDlg(CWnd* parent) : CDialog(&kSortModeTpl, parent) {}

void CSortModeDlg::DoDataExchange(CDataExchange* pDX) {
  int index = m_sortMode - 1;
  DDX_Radio(pDX, kSortFirst, index);
  DDX_Radio(pDX, kSortNodes, m_objects);
  // Confirmed without a sort key (a stored mode outside 1 .. 8 shows none): the mode stays.
  if (pDX->m_bSaveAndValidate && index >= 0) m_sortMode = index + 1;
}

// ==== one line of text ====

const DlgTemplate kLoadCaseNumberTpl = {"工况号输入对话框",
                                        220,
                                        80,
                                        {{S, kTextPrompt, "", 8, 8, 204, 20, false, {}},
                                         {E, kTextAnswer, "", 8, 32, 204, 12, true, {}},
                                         {B, IDOK, "确定", 100, 58, 50, 14, true, {}},
                                         {B, IDCANCEL, "取消", 160, 58, 50, 14, true, {}}}};

CLoadCaseNumberDlg::CLoadCaseNumberDlg(CWnd* parent) : CDialog(&kLoadCaseNumberTpl, parent) {}

BOOL CLoadCaseNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetDlgItem(kTextPrompt)->SetWindowText(m_prompt);
  return TRUE;
}

void CLoadCaseNumberDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kTextAnswer, m_answer); }

bool InputTextByDialog(const CString& prompt, CString& text) {
  CLoadCaseNumberDlg dlg;
  dlg.m_prompt = prompt;
  dlg.m_answer = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_answer;
  return true;
}

// ==== merge question ====

const DlgTemplate kForceMergeTpl = {"是否强行合并",
                                    260,
                                    90,
                                    {{S, kMergeMessage, "", 8, 8, 244, 50, false, {}},
                                     {B, kMergeNoToAll, "全否", 8, 68, 56, 14, true, {}},
                                     {B, kMergeNo, "否", 70, 68, 56, 14, true, {}},
                                     {B, kMergeYesToAll, "全是", 132, 68, 56, 14, true, {}},
                                     {B, kMergeYes, "是", 194, 68, 56, 14, true, {}}}};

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

void CForceMergeDlg::OnAnswer(UINT id) {
  switch (id) {
    case kMergeNoToAll: EndDialog(1); break;
    case kMergeNo: EndDialog(2); break;
    case kMergeYesToAll: EndDialog(3); break;
    case kMergeYes: EndDialog(4); break;
    default: break;
  }
}

int AskForceMergeByDialog(const CString& text) {
  CForceMergeDlg dlg(text);
  const int r = dlg.DoModal();
  return r >= 1 && r <= 4 ? r : 2;  // closed otherwise: "否"
}

// ==== two-button question ====

const DlgTemplate kQuestionTpl = {"",
                                  240,
                                  90,
                                  {{S, kTextPrompt, "", 8, 8, 224, 52, false, {}},
                                   {B, IDOK, "", 60, 68, 56, 14, true, {}},
                                   {B, IDCANCEL, "", 124, 68, 56, 14, true, {}}}};

CQuestionDlg::CQuestionDlg(const CString& caption, const CString& message, const CString& ok, const CString& cancel,
                           CWnd* parent)
    : CDialog(&kQuestionTpl, parent), m_caption(caption), m_message(message), m_ok(ok), m_cancel(cancel) {}

BOOL CQuestionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_caption);
  GetDlgItem(kTextPrompt)->SetWindowText(m_message);
  GetDlgItem(IDOK)->SetWindowText(m_ok);
  GetDlgItem(IDCANCEL)->SetWindowText(m_cancel);
  return TRUE;
}
