// LayerDialogs: the layer and storey display dialogs and their list.
#include "app/LayerDialogs.h"

#include <algorithm>
#include <cstdio>

#include "doc/ModelStore.h"
#include "doc/Settings.h"

// Each dialog here shows a copied table as a list, one row to a record, and changes the copy as
// cells are clicked or the two buttons are pressed. The constructor copies the records and
// switches; OnInitDialog then has InitList make the list before it adds columns and rows. From
// then on list row i and m_records[i] stand for the same record, so ShowRow and OnCellClick use
// one index for both. The table and the switches are given as pointers to members, which lets one
// template serve layers and storeys.
const char* const kShownText = "显示";
const char* const kHiddenText = "不显示";

namespace {

// The list's place in both templates (dialog units).
const CRect kListDlu(8, 8, 252, 134);

const char* ShownText(uint8_t shown) { return shown ? kShownText : kHiddenText; }
int ShownImage(uint8_t shown) { return shown ? 2 : 1; }

// The list's click hook is a plain function that gets the parent as a CWnd, so the template
// argument supplies the real type. The cast is unchecked: install ForwardClick<Dlg> only in a list
// whose parent is a Dlg.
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
    // The list's cells hold their own text and image, so a changed flag does not show until
    // ShowRow copies it into the row.
    ShowRow(i);
  }
  m_list.Invalidate();
}

void CShowFlagsDlg::OnInvert() {
  for (int i = 0; i < RecordCount(); ++i) {
    // A flag of any non-zero value becomes 0, and 0 becomes 1.
    Shown(i) = !Shown(i);
    ShowRow(i);
  }
  m_list.Invalidate();
}

// ---------------------------------------------------------------------------------------------
// A table's dialog

template <class R>
CShowTableDlg<R>::CShowTableDlg(const DlgTemplate* tpl, CWnd* parent, Table table, Switch save, Switch onElevation,
                                UINT saveCheck)
    : CShowFlagsDlg(tpl, parent),
      m_table(table),
      m_saveSwitch(save),
      m_elevationSwitch(onElevation),
      m_saveCheck(saveCheck) {
  const StoreTable<R>& t = ModelStore().*m_table;
  for (int i = 0; i < t.GetCount(); ++i) m_records.push_back(*t.GetAt(i));
  const DisplayOptions& o = PostaSettings().options;
  m_save = o.*m_saveSwitch;
  m_onElevation = o.*m_elevationSwitch;
}

template <class R>
void CShowTableDlg<R>::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, m_saveCheck, m_save);
  DDX_Check(pDX, kOnElevationCheck, m_onElevation);
}

template <class R>
void CShowTableDlg<R>::OnOK() {
  // UpdateData(TRUE) runs DoDataExchange and so brings the check boxes into m_save and
  // m_onElevation. If it fails, the dialog stays open and nothing is written.
  if (!UpdateData(TRUE)) return;
  // The table cannot change under a modal dialog: the copy goes back position by position.
  StoreTable<R>& t = ModelStore().*m_table;
  // The smaller of the two counts bounds the loop, so neither the table nor the copy is indexed
  // past its end.
  for (int i = 0; i < std::min<int>(t.GetCount(), static_cast<int>(m_records.size())); ++i)
    *t.GetAt(i) = m_records[static_cast<size_t>(i)];
  DisplayOptions& o = PostaSettings().options;
  // The comparison reduces the int to 0 or 1 before it is narrowed to a byte.
  o.*m_saveSwitch = static_cast<uint8_t>(m_save != 0);
  o.*m_elevationSwitch = static_cast<uint8_t>(m_onElevation != 0);
  EndDialog(IDOK);
}

// The template's bodies stand in this file, so a dialog for another record type needs its own
// instantiation here.
template class CShowTableDlg<DLayerBase>;
template class CShowTableDlg<DLevelBase>;

// ---------------------------------------------------------------------------------------------
// Layers

CLayerDlg::CLayerDlg(CWnd* parent)
    : CShowTableDlg(&kLayerDlgTpl, parent, &PostaModelStore::layers, &DisplayOptions::SLLayerPara,
                    &DisplayOptions::layDispToElev, kLayerSaveCheck) {}

// The base set-up comes first because the list is made as a child of this dialog. The width
// returned is the list's client width in pixels, from which the callers share out their columns.
int CShowFlagsDlg::InitList(UINT id) {
  CMyDialog::OnInitDialog();
  CreateList(this, m_list, id);
  CRect rc;
  m_list.GetClientRect(&rc);
  return rc.Width();
}

BOOL CLayerDlg::OnInitDialog() {
  const int w = InitList(kLayerList);
  // The three shares leave a twentieth of the width free: of 400 pixels they take 200, 80 and 100.
  m_list.AddColumn("图层名称", w / 2);
  m_list.AddColumn("显示颜色", w / 5);
  m_list.AddColumn("是否显示", w / 4);
  // Column 1 gets no text; ShowRow hands over the layer's colour in the row's data instead.
  m_list.m_swatches = true;
  m_list.m_onClick = ForwardClick<CLayerDlg>;
  for (const DLayerBase& l : m_records) {
    const int row = m_list.AddRow(l.name.c_str());
    // ShowRow uses the row number as an index into m_records, so the rows must be added in record
    // order.
    ShowRow(row);
  }
  m_list.Invalidate();
  return TRUE;
}

void CLayerDlg::ShowRow(int row) {
  const DLayerBase& l = m_records[row];
  m_list.m_rows[row].data = l.colour;
  m_list.SetCell(row, 2, ShownText(l.shown), ShownImage(l.shown));
}

void CLayerDlg::OnCellClick(int row, int column) {
  // A click may carry a row that has no record, and the vector's index is not checked, so the
  // range is tested first.
  if (row < 0 || row >= static_cast<int>(m_records.size())) return;
  if (column == 1) {
    CColorDialog cd(m_records[row].colour, CC_FULLOPEN | CC_RGBINIT, this);
    // Cancel in the colour dialog leaves before the copy is touched.
    if (cd.DoModal() != IDOK) return;
    m_records[row].colour = cd.GetColor();
  } else if (column == 2) {
    m_records[row].shown = !m_records[row].shown;
  }
  ShowRow(row);
}

// ---------------------------------------------------------------------------------------------
// Storeys

CLevelDlg::CLevelDlg(CWnd* parent)
    : CShowTableDlg(&kLevelDlgTpl, parent, &PostaModelStore::levels, &DisplayOptions::SLLevelPara,
                    &DisplayOptions::levDispToElev, kLevelSaveCheck) {}

BOOL CLevelDlg::OnInitDialog() {
  const int w = InitList(kLevelList);
  m_list.AddColumn("楼层号", w / 3);
  m_list.AddColumn("是否显示", w / 4);
  m_list.AddColumn("层高", w / 6);
  m_list.AddColumn("标高", w / 6);
  m_list.m_onClick = ForwardClick<CLevelDlg>;
  char text[64];
  for (const DLevelBase& l : m_records) {
    // Record n stands for storey n - 2; record 1 gathers what belongs to no storey.
    std::snprintf(text, sizeof text, "第%d层", l.number - 2);
    std::string first = text;
    // Number 3 reads "第1层"; number 1 reads "第-1层" with this note behind it.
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
  const DLevelBase& l = m_records[row];
  m_list.SetCell(row, 1, ShownText(l.shown), ShownImage(l.shown));
}

void CLevelDlg::OnCellClick(int row, int column) {
  if (row < 0 || row >= static_cast<int>(m_records.size()) || column != 1) return;
  m_records[row].shown = !m_records[row].shown;
  ShowRow(row);
}
