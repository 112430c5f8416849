// frameloaddlg: the beam-column load dialog.
#include "modeldlg/frameloaddlg.h"

#include <cstring>
#include <vector>

#include "model/interaction.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "desktop/tablewnd.h"

// Edits one shared frame load definition through a dialog. The constructor copies the definition
// into members and a two-column table, DoDataExchange moves values between those and the controls,
// and OnOK alone writes them back, so closing the dialog any other way leaves the definition as it
// was. After a point pick, FrameLoadPointsPicked writes straight to the same definition, without
// the dialog.
IMPLEMENT_DYNAMIC(CLoadInputDlg, CMyDialog)

BEGIN_MESSAGE_MAP(CLoadInputDlg, CMyDialog)
ON_WM_SHOWWINDOW()
ON_CONTROL_RANGE(BN_CLICKED, kLoadKindP, kLoadKindF, OnChoice)
ON_CONTROL_RANGE(BN_CLICKED, kLoadReplace, kLoadDeleteAll, OnChoice)
ON_CONTROL_RANGE(BN_CLICKED, kLoadInterpolate, kLoadInterpolate, OnChoice)
ON_BN_CLICKED(kLoadPickPoints, OnPickPoints)
END_MESSAGE_MAP()

CLoadInputDlg::CLoadInputDlg(CWnd* parent) : CMyDialog(&kLoadInputTpl, parent), m_shape(&FrameLoadData().input.shape) {
  const FrameLoadShape& s = *m_shape;
  // Operation, direction and type count from 1 in the shape but from 0 as radio indices, while
  // basis counts from 0 in both. OnOK adds the 1 back.
  m_action = s.operation - 1;
  m_direction = s.direction - 1;
  m_distribution = s.basis;
  m_kind = s.type - 1;
  m_interpolate = s.interpolate;
  for (int k = 0; k < 3; ++k) m_points[k] = s.point1[k], m_points[3 + k] = s.point2[k];
  m_value1 = s.value1;
  m_value2 = s.value2;
  m_table = std::make_unique<CNumberTableWnd>(2, 0);
  for (int i = 0; i < s.points.Count(); ++i) {
    GridLine g;
    g.flags[0] = 0;
    const float p = s.points.positions[static_cast<size_t>(i)];
    // The float's bits are copied into the key field, not converted to its type; OnOK gets the
    // position back through KeyAsFloat.
    std::memcpy(&g.number, &p, sizeof p);
    g.value = s.points.values[static_cast<size_t>(i)];
    m_table->m_values.push_back(g);
  }
}

CLoadInputDlg::~CLoadInputDlg() = default;

BOOL CLoadInputDlg::OnInitDialog() {
  // The grid window must exist before the base call, because DoDataExchange skips a table that has
  // no window.
  if (!PlaceGrid(this, kLoadTableFrame, m_table.get(), kGridId)) return TRUE;
  m_table->SetCellText(0, 1, "作用位置");
  m_table->SetCellText(0, 2, "荷载值");
  return CMyDialog::OnInitDialog();
}

void CLoadInputDlg::OnShowWindow(BOOL, UINT) {
  if (m_table && m_table->m_hWnd) m_table->SetFocus();
}

void CLoadInputDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kLoadReplace, m_action);
  DDX_Radio(pDX, kLoadDirX, m_direction);
  DDX_Radio(pDX, kLoadPerLength, m_distribution);
  DDX_Radio(pDX, kLoadKindP, m_kind);
  DDX_Check(pDX, kLoadInterpolate, m_interpolate);
  for (int k = 0; k < 6; ++k) DDX_Text(pDX, static_cast<UINT>(kLoadPoint1X + k), m_points[k]);
  DDX_Text(pDX, kLoadValue1, m_value1);
  DDX_Text(pDX, kLoadValue2, m_value2);
  // The table is exchanged only after every edit has parsed, but the enabling below is refreshed
  // either way.
  if (!pDX->m_bFailed && m_table && m_table->m_hWnd) m_table->ExchangeValues(pDX->m_bSaveAndValidate);
  ApplyEnabling();
}

void CLoadInputDlg::ApplyEnabling() {
  // Replace, add and subtract carry values; the two delete actions none.
  const bool store = m_action <= 2;
  // Points and table exclude each other: action 0, kind 0 with interpolation on opens the points,
  // while kind 1 opens the table even if the interpolation flag is still 1.
  const bool byPoints = store && m_kind == 0 && m_interpolate;
  const bool byTable = store && !byPoints;
  for (UINT id = kLoadPoint1X; id <= kLoadPoint2Z; ++id)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(byPoints);
  for (UINT id : {kLoadValue1, kLoadValue2, kLoadPickPoints})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(byPoints);
  if (m_table && m_table->m_hWnd) m_table->EnableWindow(byTable);
  if (CWnd* w = GetDlgItem(kLoadNote)) w->EnableWindow(byTable);
  if (CWnd* w = GetDlgItem(kLoadInterpolate)) w->EnableWindow(m_kind == 0 && store);
}

// The exchange reads the clicked button into the members and ends in ApplyEnabling, so the
// enabling follows each click.
void CLoadInputDlg::OnChoice(UINT) { UpdateData(TRUE); }

void CLoadInputDlg::OnPickPoints() {
  StartPointPick(0, 2, 155, FrameLoadPointsPicked);
  OnOK();
}

void CLoadInputDlg::OnOK() {
  // An entry that fails validation keeps the dialog open and the shape untouched.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
  FrameLoadShape& s = *m_shape;
  s.type = static_cast<uint8_t>(m_kind + 1);
  s.direction = static_cast<uint8_t>(m_direction + 1);
  s.basis = static_cast<uint8_t>(m_distribution);
  s.operation = static_cast<uint8_t>(m_action + 1);
  s.interpolate = static_cast<uint8_t>(m_interpolate);
  for (int k = 0; k < 3; ++k) s.point1[k] = m_points[k], s.point2[k] = m_points[3 + k];
  s.value1 = m_value1;
  s.value2 = m_value2;
  const std::vector<GridLine>& rows = m_table->m_values;
  const int n = static_cast<int>(rows.size());
  bool upward = false;
  if (n >= 1) {
    std::vector<double> p, v;
    for (const GridLine& g : rows) {
      p.push_back(CNumberTableWnd::KeyAsFloat(g));
      v.push_back(g.value);
      // Positive values count as upward only for the third direction, when replacing or adding:
      // 5.0 with action 0 warns, with action 2 (subtract) it does not.
      if (g.value > 0.00001 && (m_kind == 0 || m_kind == 2) && m_direction == 2 && m_action <= 1) upward = true;
    }
    s.points.SetFromDoubles(n, p.data(), v.data());
  } else {
    s.points.Clear();
  }
  // An interpolated load of type 1 skips both table checks. The messages below only warn, as the
  // shape is already stored.
  if (s.type == 1 && s.interpolate) return;
  if (s.operation <= 3 && s.type == 1 && n < 2)
    UI().ShowMessageBox("折线荷载至少需要两行数据！", kMbIconQuestion);
  else if (upward)
    UI().ShowMessageBox("荷载作用方向向上，请确认是否正确！", kMbIconQuestion);
}

void FrameLoadPointsPicked(const double (*points)[3], int count) {
  // With fewer than two points the definition keeps its old ones.
  if (count < 2) return;
  FrameLoadShape& s = FrameLoadData().input.shape;
  for (int k = 0; k < 3; ++k) s.point1[k] = points[0][k], s.point2[k] = points[1][k];
  if (ModelDialogHooks().findParaDispPanel)
    if (CParaDispDlg* panel = ModelDialogHooks().findParaDispPanel()) panel->SetText2(s.Describe());
}
