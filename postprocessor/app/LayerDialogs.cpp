// LayerDialogs: the layer and storey display dialogs and their list.
#include "app/LayerDialogs.h"

#include <algorithm>
#include <cstdio>

#include "doc/ModelStore.h"
#include "doc/Settings.h"

const char* const kShownText = "显示";
const char* const kHiddenText = "不显示";

const DlgTemplate kLayerDlgTpl = {
    "图层显示控制对话框",
    260,
    200,
    {{WndKind::CheckBox, kLayerSaveCheck, "关闭文档时保存、打开文档时读取图层显示数据", 8, 140, 244, 10, true, {}},
     {WndKind::CheckBox, kOnElevationCheck, "图层显示与否在立面下起作用", 8, 154, 244, 10, true, {}},
     {WndKind::Button, kShowAllButton, "显示所有图层(&A)", 8, 176, 70, 14, true, {}},
     {WndKind::Button, kInvertButton, "显示<->不显示(&I)", 82, 176, 70, 14, true, {}},
     {WndKind::Button, IDOK, "确定", 160, 176, 44, 14, true, {}},
     {WndKind::Button, IDCANCEL, "取消", 208, 176, 44, 14, true, {}}}};

const DlgTemplate kLevelDlgTpl = {
    "楼层显示控制对话框",
    260,
    200,
    {{WndKind::CheckBox, kLevelSaveCheck, "关闭文档时保存、打开文档时读取楼层显示数据", 8, 140, 244, 10, true, {}},
     {WndKind::CheckBox, kOnElevationCheck, "楼层显示与否在立面下起作用", 8, 154, 244, 10, true, {}},
     {WndKind::Button, kShowAllButton, "显示所有楼层(&A)", 8, 176, 70, 14, true, {}},
     {WndKind::Button, kInvertButton, "显示<->不显示(&I)", 82, 176, 70, 14, true, {}},
     {WndKind::Button, IDOK, "确定", 160, 176, 44, 14, true, {}},
     {WndKind::Button, IDCANCEL, "取消", 208, 176, 44, 14, true, {}}}};

namespace {

// The list's place in both templates (dialog units).
const CRect kListDlu(8, 8, 252, 134);

const char* ShownText(uint8_t shown) { return shown ? kShownText : kHiddenText; }
int ShownImage(uint8_t shown) { return shown ? 2 : 1; }

template <class Dlg>
void ForwardClick(CWnd* parent, int row, int column) {
  static_cast<Dlg*>(parent)->OnCellClick(row, column);
}

void CreateList(CDialog* dlg, CDisplayList& list, UINT id) {
  list.CreateDrawn(WS_CHILD | WS_VISIBLE, DluToPixels(kListDlu), dlg, id);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shown flags

BEGIN_MESSAGE_MAP(CShowFlagsDlg, CMyDialog)
ON_BN_CLICKED(kShowAllButton, OnShowAll)
ON_BN_CLICKED(kInvertButton, OnInvert)
END_MESSAGE_MAP()

void CShowFlagsDlg::OnShowAll() {
  for (int i = 0; i < RecordCount(); ++i) {
    Shown(i) = 1;
    ShowRow(i);
  }
  m_list.Invalidate();
}

void CShowFlagsDlg::OnInvert() {
  for (int i = 0; i < RecordCount(); ++i) {
    Shown(i) = !Shown(i);
    ShowRow(i);
  }
  m_list.Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Layers

CLayerDlg::CLayerDlg(CWnd* parent) : CShowFlagsDlg(&kLayerDlgTpl, parent) {
  const PostaModelStore& m = ModelStore();
  for (int i = 0; i < m.layers.GetCount(); ++i) m_layers.push_back(*m.layers.GetAt(i));
  const DisplayOptions& o = PostaSettings().options;
  m_save = o.SLLayerPara;
  m_onElevation = o.layDispToElev;
}

BOOL CLayerDlg::OnInitDialog() {
  CShowFlagsDlg::OnInitDialog();
  CreateList(this, m_list, kLayerList);
  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  m_list.AddColumn("图层名称", w / 2);
  m_list.AddColumn("显示颜色", w / 5);
  m_list.AddColumn("是否显示", w / 4);
  m_list.m_swatches = true;
  m_list.m_onClick = ForwardClick<CLayerDlg>;
  for (const DLayerBase& l : m_layers) {
    const int row = m_list.AddRow(l.name.c_str());
    ShowRow(row);
  }
  m_list.Invalidate();
  return TRUE;
}

void CLayerDlg::ShowRow(int row) {
  const DLayerBase& l = m_layers[row];
  m_list.m_rows[row].data = l.colour;
  m_list.SetCell(row, 2, ShownText(l.shown), ShownImage(l.shown));
}

void CLayerDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kLayerSaveCheck, m_save);
  DDX_Check(pDX, kOnElevationCheck, m_onElevation);
}

void CLayerDlg::OnCellClick(int row, int column) {
  if (row < 0 || row >= static_cast<int>(m_layers.size())) return;
  if (column == 1) {
    CColorDialog cd(m_layers[row].colour, CC_FULLOPEN | CC_RGBINIT, this);
    if (cd.DoModal() != IDOK) return;
    m_layers[row].colour = cd.GetColor();
  } else if (column == 2) {
    m_layers[row].shown = !m_layers[row].shown;
  }
  ShowRow(row);
}

void CLayerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The table cannot change under a modal dialog: the copy goes back position by position.
  PostaModelStore& m = ModelStore();
  for (int i = 0; i < std::min<int>(m.layers.GetCount(), static_cast<int>(m_layers.size())); ++i)
    *m.layers.GetAt(i) = m_layers[static_cast<size_t>(i)];
  DisplayOptions& o = PostaSettings().options;
  o.SLLayerPara = static_cast<uint8_t>(m_save != 0);
  o.layDispToElev = static_cast<uint8_t>(m_onElevation != 0);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Storeys

CLevelDlg::CLevelDlg(CWnd* parent) : CShowFlagsDlg(&kLevelDlgTpl, parent) {
  const PostaModelStore& m = ModelStore();
  for (int i = 0; i < m.levels.GetCount(); ++i) m_levels.push_back(*m.levels.GetAt(i));
  const DisplayOptions& o = PostaSettings().options;
  m_save = o.SLLevelPara;
  m_onElevation = o.levDispToElev;
}

BOOL CLevelDlg::OnInitDialog() {
  CShowFlagsDlg::OnInitDialog();
  CreateList(this, m_list, kLevelList);
  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  m_list.AddColumn("楼层号", w / 3);
  m_list.AddColumn("是否显示", w / 4);
  m_list.AddColumn("层高", w / 6);
  m_list.AddColumn("标高", w / 6);
  m_list.m_onClick = ForwardClick<CLevelDlg>;
  char text[64];
  for (const DLevelBase& l : m_levels) {
    // Record n stands for storey n - 2; record 1 gathers what belongs to no storey.
    std::snprintf(text, sizeof text, "第%d层", l.number - 2);
    std::string first = text;
    if (l.number == 1) first += "[不属于任何层]";
    const int row = m_list.AddRow(first.c_str());
    std::snprintf(text, sizeof text, "%.4f", l.height);
    m_list.SetCell(row, 2, text);
    std::snprintf(text, sizeof text, "%.4f", l.elevation);
    m_list.SetCell(row, 3, text);
    ShowRow(row);
  }
  m_list.Invalidate();
  return TRUE;
}

void CLevelDlg::ShowRow(int row) {
  const DLevelBase& l = m_levels[row];
  m_list.SetCell(row, 1, ShownText(l.shown), ShownImage(l.shown));
}

void CLevelDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kLevelSaveCheck, m_save);
  DDX_Check(pDX, kOnElevationCheck, m_onElevation);
}

void CLevelDlg::OnCellClick(int row, int column) {
  if (row < 0 || row >= static_cast<int>(m_levels.size()) || column != 1) return;
  m_levels[row].shown = !m_levels[row].shown;
  ShowRow(row);
}

void CLevelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  PostaModelStore& m = ModelStore();
  for (int i = 0; i < std::min<int>(m.levels.GetCount(), static_cast<int>(m_levels.size())); ++i)
    *m.levels.GetAt(i) = m_levels[static_cast<size_t>(i)];
  DisplayOptions& o = PostaSettings().options;
  o.SLLevelPara = static_cast<uint8_t>(m_save != 0);
  o.levDispToElev = static_cast<uint8_t>(m_onElevation != 0);
  EndDialog(IDOK);
}
