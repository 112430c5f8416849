// frameloaddlg: the beam-column load dialog.
#include "modeldlg/frameloaddlg.h"

#include <cstring>
#include <vector>

#include "model/interaction.h"
#include "modeldlg/modeldlghooks.h"
#include "desktop/tablewnd.h"

IMPLEMENT_DYNAMIC(CLoadInputDlg, CMyDialog)

namespace {
constexpr WndKind S = WndKind::Static, G = WndKind::GroupBox, R = WndKind::Radio, E = WndKind::Edit,
                  B = WndKind::Button, C = WndKind::CheckBox;
}  // namespace

const DlgTemplate kLoadInputTpl = {
    "荷载加载参数输入对话框",
    372,
    262,
    {{G, 0xFFFF, "荷载类型", 6, 4, 176, 50, false, {}},
     {R, kLoadKindP, "折线荷载P  （单位：力/长度）", 12, 16, 164, 10, true, {}},
     {R, kLoadKindM, "跨内集中弯矩M  （单位：力*长度）", 12, 28, 164, 10, false, {}},
     {R, kLoadKindF, "跨内集中力F  （单位：力）", 12, 40, 164, 10, false, {}},
     {G, 0xFFFF, "折线荷载线密度方式", 6, 58, 176, 46, false, {}},
     {R, kLoadPerLength, "沿单元长度", 12, 70, 164, 10, true, {}},
     {R, kLoadPerProjection, "沿荷载方向的投影长度（施加完毕后将转换成沿单元长度）", 12, 82, 164, 18, false, {}},
     {G, 0xFFFF, "荷载作用方向", 6, 108, 176, 50, false, {}},
     {R, kLoadDirX, "整体坐标X方向", 12, 120, 80, 10, true, {}},
     {R, 1138, "整体坐标Y方向", 12, 132, 80, 10, false, {}},
     {R, 1139, "整体坐标Z方向", 12, 144, 80, 10, false, {}},
     {R, 1140, "单元局部坐标1方向", 96, 120, 84, 10, false, {}},
     {R, 1141, "单元局部坐标2方向", 96, 132, 84, 10, false, {}},
     {R, kLoadDirLocal3, "单元局部坐标3方向", 96, 144, 84, 10, false, {}},
     {G, 0xFFFF, "荷载作用方式[只对当前工况]", 6, 162, 176, 74, false, {}},
     {R, kLoadReplace, "替换原有同方向同类型的荷载", 12, 174, 164, 10, true, {}},
     {R, kLoadAdd, "叠加当前输入的荷载", 12, 186, 164, 10, false, {}},
     {R, kLoadSubtract, "减去当前输入的荷载", 12, 198, 164, 10, false, {}},
     {R, kLoadDeleteKind, "删除选中方向和类型的荷载", 12, 210, 164, 10, false, {}},
     {R, kLoadDeleteAll, "删除单元所有类型的荷载", 12, 222, 164, 10, false, {}},
     {S, kLoadTableFrame, "", 190, 6, 176, 90, false, {}},
     {S,
      kLoadNote,
      "作用位置为距离I端的距离,此数可为负数,它表示相对位置,0为起始端I端,-1表示J端,-0.5表示跨中。正负数不能混用！\n"
      "例如，值为5的均布荷载,其输入方式为:第一行输入0和5,第二行输入-1和5（必须输入两行数据）。",
      190,
      98,
      176,
      44,
      false,
      {}},
     {C, kLoadInterpolate, "以插值的方式确定梁柱线荷载", 190, 144, 176, 10, true, {}},
     {G, 0xFFFF, "两个插值点的坐标(可通过捕捉确定插值点)和插值点处的线荷载密度", 190, 156, 176, 62, false, {}},
     {S, 0xFFFF, "X坐标", 228, 166, 30, 8, false, {}},
     {S, 0xFFFF, "Y坐标", 262, 166, 30, 8, false, {}},
     {S, 0xFFFF, "Z坐标", 296, 166, 30, 8, false, {}},
     {S, 0xFFFF, "荷载线密度值", 328, 166, 36, 8, false, {}},
     {S, 0xFFFF, "插值点1", 194, 180, 32, 8, false, {}},
     {E, kLoadPoint1X, "", 228, 178, 32, 12, true, {}},
     {E, 1237, "", 262, 178, 32, 12, true, {}},
     {E, 1238, "", 296, 178, 32, 12, true, {}},
     {E, kLoadValue1, "", 330, 178, 32, 12, true, {}},
     {S, 0xFFFF, "插值点2", 194, 198, 32, 8, false, {}},
     {E, 1239, "", 228, 196, 32, 12, true, {}},
     {E, 1240, "", 262, 196, 32, 12, true, {}},
     {E, kLoadPoint2Z, "", 296, 196, 32, 12, true, {}},
     {E, kLoadValue2, "", 330, 196, 32, 12, true, {}},
     {B, kLoadPickPoints, "退出然后捕捉2个插值点\n(程序将自动填写插值点坐标)", 190, 222, 110, 22, true, {}},
     {B, IDOK, "确定", 306, 222, 60, 14, true, {}},
     {B, IDCANCEL, "取消", 306, 240, 60, 14, true, {}}}};

BEGIN_MESSAGE_MAP(CLoadInputDlg, CMyDialog)
ON_WM_SHOWWINDOW()
ON_CONTROL_RANGE(BN_CLICKED, kLoadKindP, kLoadKindF, OnChoice)
ON_CONTROL_RANGE(BN_CLICKED, kLoadReplace, kLoadDeleteAll, OnChoice)
ON_CONTROL_RANGE(BN_CLICKED, kLoadInterpolate, kLoadInterpolate, OnChoice)
ON_BN_CLICKED(kLoadPickPoints, OnPickPoints)
END_MESSAGE_MAP()

CLoadInputDlg::CLoadInputDlg(CWnd* parent) : CMyDialog(&kLoadInputTpl, parent), m_shape(&FrameLoadData().input.shape) {
  const FrameLoadShape& s = *m_shape;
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
    std::memcpy(&g.number, &p, sizeof p);
    g.value = s.points.values[static_cast<size_t>(i)];
    m_table->m_values.push_back(g);
  }
}

CLoadInputDlg::~CLoadInputDlg() = default;

BOOL CLoadInputDlg::OnInitDialog() {
  CRect r = GetItemRect(kLoadTableFrame);
  r.DeflateRect(1, 1);
  if (!m_table || !m_table->CreateGrid(r, this, kGridId)) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    EndDialog(IDCANCEL);
    return TRUE;
  }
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
  if (!pDX->m_bFailed && m_table && m_table->m_hWnd) m_table->ExchangeValues(pDX->m_bSaveAndValidate);
  ApplyEnabling();
}

void CLoadInputDlg::ApplyEnabling() {
  // Replace, add and subtract carry values; the two delete actions none.
  const bool store = m_action <= 2;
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

void CLoadInputDlg::OnChoice(UINT) { UpdateData(TRUE); }

void CLoadInputDlg::OnPickPoints() {
  StartPointPick(0, 2, 155, FrameLoadPointsPicked);
  OnOK();
}

void CLoadInputDlg::OnOK() {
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
      if (g.value > 0.00001 && (m_kind == 0 || m_kind == 2) && m_direction == 2 && m_action <= 1) upward = true;
    }
    s.points.SetFromDoubles(n, p.data(), v.data());
  } else {
    s.points.Clear();
  }
  if (s.type == 1 && s.interpolate) return;
  if (s.operation <= 3 && s.type == 1 && n < 2)
    UI().ShowMessageBox("折线荷载至少需要两行数据！", kMbIconQuestion);
  else if (upward)
    UI().ShowMessageBox("荷载作用方向向上，请确认是否正确！", kMbIconQuestion);
}

void FrameLoadPointsPicked(const double (*points)[3], int count) {
  if (count < 2) return;
  FrameLoadShape& s = FrameLoadData().input.shape;
  for (int k = 0; k < 3; ++k) s.point1[k] = points[0][k], s.point2[k] = points[1][k];
  if (ModelDialogHooks().findParaDispPanel)
    if (CParaDispDlg* panel = ModelDialogHooks().findParaDispPanel()) panel->SetText2(s.Describe());
}
