// layerdlgs: the layer manager and the storey display dialog.
#include "app/layerdlgs.h"

#include <cstring>

#include "model/interaction.h"
#include "model/vekstore.h"
#include "ui/kitresources.h"

namespace {

// Fills and drives two dialogs whose list rows mirror a vector of copied model data. The
// constructor takes the copy, OnInitDialog creates the list and its rows, and a click comes
// through ForwardClick to OnCellClick, which edits the copy and repaints with ShowRow. OnOK hands
// the copy to ApplyLayerEdit or ApplyStoreyDisplay. A row number is also the index into the copy,
// so list and vector must grow and shrink together.
const CRect kLayerListDlu(8, 22, 192, 192);
const CRect kStoreyListDlu(8, 8, 192, 192);

const char* ShownText(bool shown) { return shown ? "显示" : "不显示"; }
int ShownImage(bool shown) { return shown ? 2 : 1; }

// The cast is unchecked, so the list's parent must really be a Dlg. Each dialog creates its list
// with itself as parent and plugs in the instance for its own class.
template <class Dlg>
void ForwardClick(CWnd* parent, int row, int column) {
  static_cast<Dlg*>(parent)->OnCellClick(row, column);
}

// The elevation of storey k's top: the table holds the first 199; the last of 200 is the sum.
double StoreyTop(int k) {
  // Needs k of 1 or more, since k - 1 is the index; the caller writes the levels of storeys -1 and
  // 0 itself.
  const StoreyConfig& s = Model().storeyConfig;
  if (k - 1 < 199) return s.storeyElevation[k - 1];
  double z = 0;
  for (int i = 0; i < k; ++i) z += s.storeyHeight[i];
  return z;
}

// Column widths as parts of the list's client width.
void SetColumns(CDisplayList& list, const std::vector<std::pair<const char*, double>>& columns) {
  // Reads the client width, so the list window must exist already. A width of 400 gives the layer
  // columns 200, 80 and 100 pixels and leaves 20 free.
  CRect rc;
  list.GetClientRect(&rc);
  for (auto& [title, part] : columns) list.AddColumn(title, static_cast<int>(rc.Width() * part));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows with a shown switch

BEGIN_MESSAGE_MAP(CShownRowsDlg, CDialog)
ON_BN_CLICKED(kShowAllRows, OnShowAll)
ON_BN_CLICKED(kInvertRows, OnInvert)
END_MESSAGE_MAP()

void CShownRowsDlg::OnShowAll() {
  for (int r = 0; r < RowCount(); ++r) {
    SetShown(r);
    ShowRow(r);
  }
}

void CShownRowsDlg::OnInvert() {
  for (int r = 0; r < RowCount(); ++r) {
    FlipShown(r);
    ShowRow(r);
  }
}

// ---------------------------------------------------------------------------------------------
// Layers

BEGIN_MESSAGE_MAP(CLayerDlg, CShownRowsDlg)
ON_BN_CLICKED(kSetCurrentLayer, OnSetCurrent)
ON_BN_CLICKED(kAddLayer, OnAddLayer)
ON_BN_CLICKED(kDeleteLayer, OnDeleteLayer)
END_MESSAGE_MAP()

CLayerDlg::CLayerDlg(CWnd* parent) : CShownRowsDlg(&kLayerDlgTemplate, parent) {
  const LayerTable& t = Model().layers;
  for (int i = 0; i < t.layers.GetCount(); ++i) {
    m_workLayers.push_back(t.layers.GetAt(i));
    // Remembers which model layer a row came from. Layers added later get no entry, so a row at or
    // past the end of m_tableIndex is a new layer; OnDeleteLayer and ApplyLayerEdit depend on
    // this.
    m_tableIndex.push_back(i);
  }
  m_current = t.currentLayer;
}

BOOL CLayerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.CreateDrawn(WS_CHILD | WS_VISIBLE, DluToPixels(kLayerListDlu), this, kLayerList);
  m_list.m_swatches = true;
  m_list.m_showSelection = true;
  m_list.m_onClick = &ForwardClick<CLayerDlg>;
  SetColumns(m_list, {{"图层名称", 1.0 / 2}, {"显示颜色", 1.0 / 5}, {"是否显示", 1.0 / 4}});
  for (size_t i = 0; i < m_workLayers.size(); ++i) {
    m_list.AddRow("");
    ShowRow(static_cast<int>(i));
  }
  ShowCurrent();
  return TRUE;
}

void CLayerDlg::ShowRow(int row) {
  const DrawingLayer& l = m_workLayers[static_cast<size_t>(row)];
  m_list.SetCell(row, 0, l.name);
  // The colour travels as the row's data, not as cell text, which is why column 1 is not set here.
  m_list.m_rows[static_cast<size_t>(row)].data = static_cast<uint32_t>(l.colour);
  // Only 'Y' counts as shown; any other character displays as hidden.
  m_list.SetCell(row, 2, ShownText(l.shown == 'Y'), ShownImage(l.shown == 'Y'));
  m_list.Invalidate();
}

void CLayerDlg::ShowCurrent() {
  if (CWnd* w = GetDlgItem(kCurrentLayerText))
    if (m_current >= 0 && m_current < static_cast<int>(m_workLayers.size()))
      w->SetWindowText(m_workLayers[static_cast<size_t>(m_current)].name);
}

// Row 0 and an empty name are refused silently, a duplicate with a message. The row itself is left
// out of the comparison, so changing only the case of its own name is allowed.
bool CLayerDlg::RenameLayer(int row, const CString& name) {
  if (row <= 0 || row >= static_cast<int>(m_workLayers.size()) || name.IsEmpty()) return false;
  for (size_t i = 0; i < m_workLayers.size(); ++i)
    if (static_cast<int>(i) != row && CString(m_workLayers[i].name).CompareNoCase(name) == 0) {
      UI().ShowMessageBox("图层名已经存在，请重新输入图层名！");
      return false;
    }
  // At most 20 bytes, never half a double-byte character.
  char* dst = m_workLayers[static_cast<size_t>(row)].name;
  // Clears all 21 bytes first, so the up to 20 copied below are followed by a zero and nothing of
  // a longer old name remains.
  std::memset(dst, 0, 21);
  size_t n = 0;
  const char* src = name.GetString();
  while (src[n] && n < 20) {
    // A byte from 0x81 up with another byte after it is taken as a two-byte character. After 19
    // single bytes such a character would make 21, so the loop stops at 19 and drops it whole.
    const size_t step = static_cast<unsigned char>(src[n]) >= 0x81 && src[n + 1] ? 2 : 1;
    if (n + step > 20) break;
    n += step;
  }
  std::memcpy(dst, src, n);
  ShowRow(row);
  if (row == m_current) ShowCurrent();
  return true;
}

void CLayerDlg::OnCellClick(int row, int column) {
  DrawingLayer& l = m_workLayers[static_cast<size_t>(row)];
  if (column == 1) {
    CColorDialog dlg(static_cast<COLORREF>(l.colour), 0, this);
    // Cancel leaves before the colour is written.
    if (dlg.DoModal() != IDOK) return;
    l.colour = static_cast<int32_t>(dlg.GetColor());
  } else if (column == 2) {
    FlipShown(row);
  } else if (column == 0 && row != 0) {
    CString name = l.name;
    // The edit works on a copy of the name, so when RenameLayer refuses it, the repaint below
    // shows the old one.
    if (AskTextByValueEdit(this, kVekValueEdit, "图层名称", "图层名称", name)) RenameLayer(row, name);
  }
  ShowRow(row);
}

void CLayerDlg::OnSetCurrent() {
  // A negative selection means no row is chosen; OnDeleteLayer sets it to -1.
  if (m_list.m_selected < 0) return;
  m_current = m_list.m_selected;
  ShowCurrent();
}

void CLayerDlg::FlipShown(int row) {
  DrawingLayer& l = m_workLayers[static_cast<size_t>(row)];
  l.shown = l.shown == 'Y' ? 'N' : 'Y';
}

void CLayerDlg::OnAddLayer() {
  // The layer must be in the vector before ShowRow runs, as that reads it by row number.
  m_workLayers.push_back(DrawingLayer());
  const int row = m_list.AddRow("");
  ShowRow(row);
  m_list.m_selected = row;
}

void CLayerDlg::OnDeleteLayer() {
  const int i = m_list.m_selected;
  if (i <= 0 || i >= static_cast<int>(m_workLayers.size())) return;
  // Only a layer that exists in the model needs the question; one added in this session has no
  // elements yet and goes at once.
  if (i < static_cast<int>(m_tableIndex.size())) {
    if (UI().ShowMessageBox(
            "删除图层的同时，图层所包括的单元和节点也将被删除，并且该操作不能被撤销！是否一定要删除选中图层？",
            kMbYesNo | kMbIconQuestion) != kIdYes)
      return;
    m_tableIndex.erase(m_tableIndex.begin() + i);
  }
  m_workLayers.erase(m_workLayers.begin() + i);
  m_list.m_rows.erase(m_list.m_rows.begin() + i);
  m_list.m_selected = -1;
  m_list.Invalidate();
  // Keeps m_current on the same layer after the rows move up: with 3 current, deleting 1 makes it
  // 2. Deleting the current layer selects the one before it, and since i is at least 1 the result
  // never falls below 0.
  if (m_current >= i) {
    --m_current;
    ShowCurrent();
  }
}

void CLayerDlg::OnOK() {
  CDialog::OnOK();
  // The index list goes along so that the layers kept, removed and added can be told apart.
  ApplyLayerEdit(m_tableIndex, m_workLayers, m_current);
}

// ---------------------------------------------------------------------------------------------
// Storeys

CStoreyDisplayDlg::CStoreyDisplayDlg(CWnd* parent) : CShownRowsDlg(&kStoreyDisplayTemplate, parent) {
  const StoreyConfig& s = Model().storeyConfig;
  // The two extra entries are storeys -1 and 0: a model of 3 storeys gives 5 rows.
  m_shownCopy.assign(s.storeyShown, s.storeyShown + s.storeyCount + 2);
}

BOOL CStoreyDisplayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.CreateDrawn(WS_CHILD | WS_VISIBLE, DluToPixels(kStoreyListDlu), this, kStoreyList);
  m_list.m_onClick = &ForwardClick<CStoreyDisplayDlg>;
  SetColumns(m_list, {{"楼层号", 1.0 / 3}, {"是否显示", 1.0 / 4}, {"层高", 1.0 / 6}, {"标高", 1.0 / 6}});
  const StoreyConfig& s = Model().storeyConfig;
  for (size_t r = 0; r < m_shownCopy.size(); ++r) {
    // Row 0 is storey -1 and row 1 is storey 0, so storey k is in row k + 1 and its height at
    // index k - 1.
    const int k = static_cast<int>(r) - 1;
    CString name, height, level;
    name.Format("第%d层", k);
    if (k == -1) name += "[不属于任何层]";
    if (k <= 0)
      height = "无层高";
    else
      height.Format("%.4f", s.storeyHeight[k - 1]);
    if (k == -1)
      level = "无标高";
    else if (k == 0)
      level = "0.0";
    else
      level.Format("%.4f", StoreyTop(k));
    const int row = m_list.AddRow(name);
    m_list.SetCell(row, 2, height);
    m_list.SetCell(row, 3, level);
    ShowRow(row);
  }
  return TRUE;
}

void CStoreyDisplayDlg::ShowRow(int row) {
  const bool shown = m_shownCopy[static_cast<size_t>(row)] != 0;
  m_list.SetCell(row, 1, ShownText(shown), ShownImage(shown));
  m_list.Invalidate();
}

void CStoreyDisplayDlg::OnCellClick(int row, int column) {
  if (column != 1) return;
  FlipShown(row);
  ShowRow(row);
}

void CStoreyDisplayDlg::OnOK() {
  CDialog::OnOK();
  ApplyStoreyDisplay(m_shownCopy);
}
