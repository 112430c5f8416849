// tabledlgs: storey heights, prescribed displacements, construction stages, named elevations.
#include "modeldlg/tabledlgs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "desktop/autoheightedit.h"
#include "model/interaction.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "desktop/tablewnd.h"

namespace {
constexpr WndKind B = WndKind::Button, C = WndKind::CheckBox;
}  // namespace

// ==== storey heights ====

BEGIN_MESSAGE_MAP(CStoreyHeightDlg, CMyDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CStoreyHeightDlg::CStoreyHeightDlg(CWnd* parent)
    : CMyDialog(&kStoreyHeightTpl, parent), m_table(std::make_unique<CNumberTableWnd>(2, 1)) {}
CStoreyHeightDlg::~CStoreyHeightDlg() = default;

// The table has to be placed before the base class initialises the dialog, because the exchange
// writes into it.
BOOL CStoreyHeightDlg::OnInitDialog() {
  if (!PlaceNumberGrid(this, kGridFrame, m_table.get(), "层号", "本层层高", 0.5)) return TRUE;
  return CMyDialog::OnInitDialog();
}

// Puts the cursor in the table when the dialog appears; the handle is tested because placing the
// table can fail.
void CStoreyHeightDlg::OnShowWindow(BOOL, UINT) {
  if (m_table && m_table->m_hWnd) m_table->SetFocus();
}

// Each of m_rows is a pair of storey number and height; a missing item counts as 0. On loading,
// m_values is filled before ExchangeValues passes it to the grid; on saving, ExchangeValues has to
// run first, since m_rows is built from what it reads back.
void CStoreyHeightDlg::DoDataExchange(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  if (!save) {
    m_table->m_values.clear();
    for (const auto& r : m_rows) {
      GridLine g;
      g.number = static_cast<int32_t>(r.size() > 0 ? r[0] : 0);
      g.value = r.size() > 1 ? r[1] : 0;
      m_table->m_values.push_back(g);
    }
    GetDlgItem(kStoreyRangeText)
        ->SetWindowText(FormatC("层号必须在1和%d之间", Model().storeyConfig.storeyCount).c_str());
  }
  m_table->ExchangeValues(save);
  // A project without heights yet gets the table's two blank rows to type into (Enter on the last
  // cell adds more), not a table of its header alone.
  if (!save && m_table->GetRowCount() < 3) m_table->SetRowCount(3);
  int fix = Model().project.fixLevelZeroNodes;
  DDX_Check(pDX, kFixLevelZero, fix);
  if (save) {
    // This option goes straight into the project, while the heights only reach m_rows and are left
    // to the caller.
    Model().project.fixLevelZeroNodes = fix;
    m_rows.clear();
    for (const GridLine& g : m_table->m_values) m_rows.push_back({static_cast<double>(g.number), g.value});
  }
}

// rows is replaced only on OK, by the full content of the table.
bool StoreyHeightsByDialog(std::vector<std::vector<double>>& rows) {
  CStoreyHeightDlg dlg;
  dlg.m_rows = rows;
  if (dlg.DoModal() != IDOK) return false;
  rows = dlg.m_rows;
  return true;
}

// ==== prescribed displacements ====

namespace {
NodeDisplacement& Current() { return Model().nodeDispTemplate; }
}  // namespace

BEGIN_MESSAGE_MAP(CNodeDispDlg, CInputPanel)
ON_BN_CLICKED(kDispValues, OnValues)
ON_BN_CLICKED(kDispPick, OnPick)
ON_BN_CLICKED(kDispDelete, OnDelete)
ON_MESSAGE(0x400 + 3, OnPickedDirection)
END_MESSAGE_MAP()

CNodeDispDlg::CNodeDispDlg(int editable, CWnd* parent)
    : CInputPanel(&kNodeDispTpl, parent,
                  {{EN_KILLFOCUS, kDispX, kDispZ},
                   {BN_CLICKED, kDispRotation, kDispTranslation},
                   {BN_CLICKED, kDispToPoint, kDispToPoint}}),
      m_editable(editable) {}

// Withdraws the pointer that OnPick gave to DirectionPick, before the panel is gone.
CNodeDispDlg::~CNodeDispDlg() { DirectionPick<CNodeDispDlg>::Forget(this); }

BOOL CNodeDispDlg::OnInitDialog() {
  CInputPanel::OnInitDialog();
  // For viewing only: the input fields are greyed and the commands hidden, while the text pane
  // with the values stays visible.
  if (!m_editable) {
    for (UINT id : {UINT(kDispRotation), UINT(kDispTranslation), UINT(kDispX), 1071u, UINT(kDispZ)})
      GetDlgItem(id)->EnableWindow(FALSE);
    for (UINT id : {kDispValues, kDispPick, kDispToPoint, kDispDelete}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// Edits the displacement template in the model directly, with no copy to discard. The pane and
// labels are redrawn only when loading, so code that changes the template must call
// UpdateData(FALSE) to show it.
void CNodeDispDlg::DoDataExchange(CDataExchange* pDX) {
  NodeDisplacement& d = Current();
  for (int k = 0; k < 3; ++k) DDX_Text(pDX, static_cast<UINT>(kDispX + k), d.direction[k]);
  int kind = d.kind;
  DDX_Radio(pDX, kDispRotation, kind);
  int toPoint = Model().dispDirectionToPoint;
  DDX_Check(pDX, kDispToPoint, toPoint);
  if (pDX->m_bSaveAndValidate) {
    if (kind >= 0) d.kind = kind;
    Model().dispDirectionToPoint = toPoint;
  } else {
    Refresh();
  }
}

// The position in the list is the load case less one: values 0 and 2.5 are listed as case 1 with
// 0.00000 and case 2 with 2.50000. Kind 1 is a translation, any other a rotation, and the label
// follows it unless the direction is given by a point.
void CNodeDispDlg::Refresh() {
  const NodeDisplacement& d = Current();
  std::string text = "工况  指定位移或转角";
  for (int i = 0; i < d.values.GetCount(); ++i) text += FormatC("\r\n%d  %.5f", i + 1, d.values.GetAt(i));
  AutoHeightEdit pane;
  if (pane.SubclassDlgItem(kDispText, this)) pane.SetText(text.c_str());
  const bool toPoint = Model().dispDirectionToPoint != 0;
  GetDlgItem(kDispDirLabel)
      ->SetWindowText(toPoint ? "请输入该点的坐标:" : (d.kind == 1 ? "平动位移的方向坐标:" : "转角的方向坐标:"));
  GetDlgItem(kDispPick)->SetWindowText(toPoint ? "捕捉该点" : "捕捉方向");
}

// The panel is saved first because the values dialog takes its column heading from the stored
// kind. After OK the reload lists the new values in the pane.
void CNodeDispDlg::OnValues() {
  if (!UpdateData(TRUE)) return;
  CNodeDispValuesDlg dlg(this);
  if (dlg.DoModal() == IDOK) UpdateData(FALSE);
}

void CNodeDispDlg::OnPick() {
  const bool toPoint = Model().dispDirectionToPoint != 0;
  DirectionPick<CNodeDispDlg>::Start(this, 0x400 + 3, 407, toPoint ? 1 : 2, toPoint ? 165 : 166);
}

// wParam is the address of three doubles; the template keeps them as floats.
LRESULT CNodeDispDlg::OnPickedDirection(WPARAM wParam, LPARAM) {
  const double* v = reinterpret_cast<const double*>(wParam);
  for (int k = 0; k < 3; ++k) Current().direction[k] = static_cast<float>(v[k]);
  UpdateData(FALSE);
  return 0;
}

// Removes every displacement entry of each selected node and deselects the node. The inner loop
// runs backwards because RemoveAt shifts the entries behind the removed one.
void DeleteNodeDispsOfSelectedNodes() {
  auto& table = Model().nodeDisps;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& n = *Model().nodes.GetAt(p);
    if (!n.selected) continue;
    n.selected = 0;
    for (int i = table.GetCount() - 1; i >= 0; --i)
      if (table.ElementAt(i)->node == n.number) table.RemoveAt(i);
  }
  UI().SetModelModified(true);
}

void CNodeDispDlg::OnDelete() { DeleteNodeDispsOfSelectedNodes(); }

CNodeDispValuesDlg::CNodeDispValuesDlg(CWnd* parent)
    : CMyDialog(&kNodeDispValuesTpl, parent), m_table(std::make_unique<CNumberTableWnd>(2, 1)) {}
CNodeDispValuesDlg::~CNodeDispValuesDlg() = default;

BOOL CNodeDispValuesDlg::OnInitDialog() {
  if (!PlaceNumberGrid(this, kGridFrame, m_table.get(), "工况号", Current().kind == 1 ? "指定位移" : "指定转角", 0.6))
    return TRUE;
  return CMyDialog::OnInitDialog();
}

// The list holds one value per load case from case 1 on, without case numbers. Loading therefore
// shows each case, zeros included, and saving has to fill the cases the user left out.
void CNodeDispValuesDlg::DoDataExchange(CDataExchange* pDX) {
  CValueArray<double>& list = Current().values;
  if (!pDX->m_bSaveAndValidate) {
    m_table->m_values.clear();
    for (int i = 0; i < list.GetCount(); ++i) {
      GridLine g;
      g.number = i + 1;
      g.value = list.GetAt(i);
      m_table->m_values.push_back(g);
    }
    m_table->ExchangeValues(false);
    return;
  }
  m_table->ExchangeValues(true);
  list.SetSize(0);
  bool bad = false;
  int last = 0;
  // Rows are taken in ascending order of case. Rows (2, 1.5) and (5, 3) give 0, 1.5, 0, 0, 3: one
  // zero before case 2, then zeros for cases 3 and 4.
  for (size_t k = 0; k < m_table->m_values.size(); ++k) {
    const GridLine& g = m_table->m_values[k];
    if (g.number < 1) bad = true;
    // The zeros of the cases between this row and the one before.
    for (int c = (k == 0 ? 1 : last + 1); c < g.number; ++c) list.Add(0.0);
    list.Add(g.value);
    last = g.number;
  }
  if (bad) UI().ShowMessageBox("输入的有些工况号小于等于0，工况号必须大于0！");
}

// ==== construction stages ====

BEGIN_MESSAGE_MAP(CConstructActDlg, CMyDialog)
ON_CONTROL_RANGE(BN_CLICKED, kStageEqual, kStageUnequal, OnMode)
END_MESSAGE_MAP()

CConstructActDlg::CConstructActDlg(CWnd* parent) : CMyDialog(&kConstructActTpl, parent) {
  // Works on copies, so cancelling leaves the model as it was. A storeysPerStage of 0 marks
  // unequal steps (mode 1); any other value is the equal step (mode 0).
  const ConstructionStages& c = Model().constructionStages;
  m_on = c.enabled;
  m_mode = c.storeysPerStage == 0 ? 1 : 0;
  m_perStep = c.storeysPerStage;
  for (int i = 0; i < c.stageStoreys.GetCount(); ++i) m_steps.push_back(c.stageStoreys.GetAt(i));
  m_grid = std::make_unique<CTableWnd>(static_cast<int>(m_steps.size()) + 1, 2);
}
CConstructActDlg::~CConstructActDlg() = default;

// The enabling comes last, after the base class initialisation, when the controls have been
// loaded.
BOOL CConstructActDlg::OnInitDialog() {
  if (!PlaceGrid(this, kGridFrame, m_grid.get())) return TRUE;
  m_grid->SetCellText(0, 1, "各步施工层数(由下至上)");
  CMyDialog::OnInitDialog();
  ApplyEnabling();
  return TRUE;
}

// Only the input that belongs to the mode can be edited: the grid for unequal steps, the single
// number for equal ones.
void CConstructActDlg::ApplyEnabling() {
  m_grid->EnableWindow(m_mode == 1);
  GetDlgItem(kStagePerStep)->EnableWindow(m_mode == 0);
}

void CConstructActDlg::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) {
    m_grid->SetRowCount(static_cast<int>(m_steps.size()) + 1);
    for (size_t i = 0; i < m_steps.size(); ++i)
      m_grid->SetCellText(static_cast<int>(i) + 1, 1, FormatC("%d", m_steps[i]).c_str());
  } else {
    // Blank cells and numbers below 1 are dropped and the rest close up: 3, blank, 0, 2 becomes
    // the steps 3, 2.
    m_steps.clear();
    for (int r = 1; r < m_grid->GetRowCount(); ++r) {
      const char* t = m_grid->GetCellTextPtr(r, 1);
      if (!t || !*t) continue;
      const int16_t v = static_cast<int16_t>(std::atoi(t));
      if (v >= 1) m_steps.push_back(v);
    }
  }
  DDX_Check(pDX, kStageOn, m_on);
  DDX_Radio(pDX, kStageEqual, m_mode);
  DDX_Text(pDX, kStagePerStep, m_perStep);
}

// The exchange has to come first, since ApplyEnabling looks at m_mode and not at the radio
// buttons.
void CConstructActDlg::OnMode(UINT) {
  UpdateData(TRUE);
  ApplyEnabling();
}

// Stores the mode through storeysPerStage in the form the constructor reads back. The step list is
// stored in both modes, so the unequal steps are kept while equal ones are in use.
void CConstructActDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  ConstructionStages& c = Model().constructionStages;
  c.enabled = static_cast<uint8_t>(m_on ? 1 : 0);
  if (m_mode == 1) {
    c.storeysPerStage = 0;
    int sum = 0;
    for (int16_t s : m_steps) sum += s;
    const int total = Model().storeyConfig.storeyCount;
    // The size of the added steps is the last one entered, or 1 if there is none; being at least
    // 1, it lets the loop below end. With 10 storeys and steps 3, 2 the sum is 5, and three more
    // steps of 2 are added, taking it to 11.
    const int a = m_steps.empty() || m_steps.back() < 1 ? 1 : m_steps.back();
    if (sum < total) {
      UI().ShowMessageBox(CString(
          FormatC("各步施工的层数总和不等于总层数%d，程序将自动把余下的层以每步%d层进行施工", total, a).c_str()));
      while (sum < total) m_steps.push_back(static_cast<int16_t>(a)), sum += a;
    }
  } else {
    // A 0 here would be read as unequal steps at the next opening, so it becomes 1.
    c.storeysPerStage = m_perStep ? m_perStep : 1;
  }
  c.stageStoreys.SetSize(0);
  for (int16_t s : m_steps) c.stageStoreys.Add(s);
  EndDialog(IDOK);
}

// ==== named elevations ====

CNamedElevationDlg::CNamedElevationDlg(CWnd* parent)
    : CMyDialog(&kNamedElevationTpl, parent),
      m_grid(std::make_unique<CTableWnd>(static_cast<int>(Model().elevations.named.size()) + 1, 6)) {}
CNamedElevationDlg::~CNamedElevationDlg() = default;

// Column 1 holds the name and columns 2 to 5 the plane coefficients A to D; OnOK reads the same
// layout.
BOOL CNamedElevationDlg::OnInitDialog() {
  if (!PlaceGrid(this, kGridFrame, m_grid.get())) return TRUE;
  const char* heads[5] = {"立面名称", "A", "B", "C", "D"};
  for (int c = 0; c < 5; ++c) m_grid->SetCellText(0, c + 1, heads[c]);
  const auto& named = Model().elevations.named;
  for (size_t i = 0; i < named.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    m_grid->SetCellText(row, 1, named[i].name);
    for (int k = 0; k < 4; ++k) m_grid->SetCellText(row, 2 + k, FormatC("%g", named[i].plane[k]).c_str());
  }
  return CMyDialog::OnInitDialog();
}

// A row without a name or without a plane direction is reported and left out; the others are still
// stored and the dialog closes. The model's list is replaced in one step after the last row.
void CNamedElevationDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::vector<ElevationRecord> list;
  for (int row = 1; row < m_grid->GetRowCount(); ++row) {
    const char* name = m_grid->GetCellTextPtr(row, 1);
    if (!name || !*name) {
      UI().ShowMessageBox(CString(FormatC("第%d行1列的立面名称输入错误，该行对应的立面无效。", row).c_str()));
      continue;
    }
    ElevationRecord e;
    // Clearing the buffer and copying at most one character less than its size keeps the name
    // terminated; a longer name is cut.
    std::memset(e.name, 0, sizeof e.name);
    std::strncpy(e.name, name, sizeof e.name - 1);
    for (int k = 0; k < 4; ++k) {
      const char* t = m_grid->GetCellTextPtr(row, 2 + k);
      e.plane[k] = t ? StrToDoubleC(t, nullptr) : 0;
    }
    // A, B and C are the normal of the plane, so they may not all vanish, whatever D is: 0, 0, 0,
    // 5 is refused, while 0, 0, 1, 5 is accepted.
    if (std::fabs(e.plane[0]) + std::fabs(e.plane[1]) + std::fabs(e.plane[2]) < 1e-6) {
      UI().ShowMessageBox(CString(FormatC("第%d行的ABC三个数全为0，该行对应的立面无效。", row).c_str()));
      continue;
    }
    list.push_back(e);
  }
  Model().elevations.named = list;
  EndDialog(IDOK);
}
