// CurveDialogs: templates and behaviour of the four curve dialogs.
#include "dialogs/CurveDialogs.h"
#include "doc/HistorySource.h"

int g_curveNodeNumber = 1;

namespace {
const UINT kStatic = 0xFFFF;
}

const DlgTemplate& CurveNodeTemplate() {
  static const DlgTemplate t = {
      "Dialog",
      250,
      190,
      {{WndKind::Static, 1006, "节点号：", 10, 10, 110, 10, false, {}},
       {WndKind::Edit, 1002, "", 125, 8, 60, 13, true, {}},
       {WndKind::GroupBox, kStatic, "选择响应的方向", 7, 28, 236, 100, false, {}},
       {WndKind::Radio, 1003, "X方向平动", 15, 40, 70, 10, true, {}},
       {WndKind::Radio, 1004, "Y方向平动", 90, 40, 70, 10, false, {}},
       {WndKind::Radio, 1005, "Z方向平动", 165, 40, 70, 10, false, {}},
       {WndKind::Radio, 1007, "X方向转动", 15, 55, 70, 10, false, {}},
       {WndKind::Radio, 1008, "Y方向转动", 90, 55, 70, 10, false, {}},
       {WndKind::Radio, 1009, "Z方向转动", 165, 55, 70, 10, false, {}},
       {WndKind::Radio, 1010, "X、Y、Z方向平动的平方和开方", 15, 75, 220, 10, false, {}},
       {WndKind::Radio, 1011, "所有节点X、Y、Z方向平动的均方根(输入的节点号无效)", 15, 95, 225, 10, false, {}},
       {WndKind::GroupBox, kStatic, "响应的类型", 7, 132, 236, 28, false, {}},
       {WndKind::Radio, 1023, "位移", 15, 144, 60, 10, true, {}},
       {WndKind::Radio, 1024, "速度", 90, 144, 60, 10, false, {}},
       {WndKind::Radio, 1025, "加速度", 165, 144, 60, 10, false, {}},
       {WndKind::Button, IDOK, "确定", 130, 168, 50, 14, true, {}},
       {WndKind::Button, IDCANCEL, "取消", 190, 168, 50, 14, false, {}}}};
  return t;
}

const DlgTemplate& TimeRangeTemplate() {
  static const DlgTemplate t = {"曲线显示的时间区间",
                                200,
                                80,
                                {{WndKind::Static, kStatic, "曲线的起始时间：", 10, 12, 80, 10, false, {}},
                                 {WndKind::Edit, 1012, "", 95, 10, 90, 13, true, {}},
                                 {WndKind::Static, kStatic, "曲线的终止时间：", 10, 32, 80, 10, false, {}},
                                 {WndKind::Edit, 1013, "", 95, 30, 90, 13, true, {}},
                                 {WndKind::Button, IDOK, "确定", 80, 58, 50, 14, true, {}},
                                 {WndKind::Button, IDCANCEL, "取消", 140, 58, 50, 14, false, {}}}};
  return t;
}

const DlgTemplate& CurveDisplayTemplate() {
  static const DlgTemplate t = {
      "显示设置对话框",
      330,
      200,
      {{WndKind::GroupBox, kStatic, "各条曲线的显示方式", 7, 5, 316, 62, false, {}},
       {WndKind::Static, kStatic, "选择曲线编号", 15, 18, 55, 10, false, {}},
       {WndKind::ComboList, 1015, "", 72, 16, 180, 80, true, {}},
       {WndKind::Button, 1016, "曲线颜色", 260, 15, 55, 14, true, {}},
       {WndKind::Static, kStatic, "线型", 15, 40, 55, 10, false, {}},
       {WndKind::ComboList, 1019, "", 72, 38, 100, 80, true, {"实线", "短划线", "点线", "划线-点", "划线-点-点"}},
       {WndKind::CheckBox, 1025, "被显示", 190, 40, 60, 10, true, {}},
       {WndKind::Frame3D, 1018, "", 7, 72, 230, 120, false, {}},
       {WndKind::Button, 1020, "背景颜色", 250, 75, 70, 14, true, {}},
       {WndKind::Button, 1021, "坐标轴颜色", 250, 95, 70, 14, true, {}},
       {WndKind::Button, 1022, "文字颜色", 250, 115, 70, 14, true, {}},
       {WndKind::Static, kStatic, "文字大小", 250, 136, 70, 10, false, {}},
       {WndKind::ComboList, 1023, "", 250, 148, 70, 100, true, {"3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                                                "11", "12", "13", "14", "16", "18", "20", "25",
                                                                "30", "35", "40", "45", "50", "55"}},
       {WndKind::Button, IDOK, "确定", 210, 180, 50, 14, true, {}},
       {WndKind::Button, IDCANCEL, "取消", 270, 180, 50, 14, false, {}}}};
  return t;
}

const DlgTemplate& CurveDeleteTemplate() {
  static const DlgTemplate t = {"曲线删除对话框",
                                240,
                                70,
                                {{WndKind::Static, kStatic, "请选择需要删除的曲线：", 10, 10, 200, 10, false, {}},
                                 {WndKind::ComboList, 1024, "", 10, 24, 220, 80, true, {}},
                                 {WndKind::Button, IDOK, "删除", 120, 48, 50, 14, true, {}},
                                 {WndKind::Button, IDCANCEL, "取消", 180, 48, 50, 14, false, {}}}};
  return t;
}

// ---- node and direction ----

CCurveNodeDlg::CCurveNodeDlg() : CDialog(&CurveNodeTemplate()), m_node(g_curveNodeNumber) {
  int kinds = TracelResult().GetHistoryKinds();
  m_kind = (kinds & HIST_DISP) ? 0 : (kinds & HIST_VEL) ? 1 : 2;
}

BOOL CCurveNodeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString label;
  label.Format("节点号(必须小于等于%d)：", TracelResult().GetNodeCount());
  GetDlgItem(1006)->SetWindowText(label);
  SetWindowText(m_title);
  int kinds = TracelResult().GetHistoryKinds();
  GetDlgItem(1023)->EnableWindow((kinds & HIST_DISP) != 0);
  GetDlgItem(1024)->EnableWindow((kinds & HIST_VEL) != 0);
  GetDlgItem(1025)->EnableWindow((kinds & HIST_ACC) != 0);
  return TRUE;
}

void CCurveNodeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1002, m_node);
  DDX_Radio(pDX, 1003, m_direction);
  DDX_Radio(pDX, 1023, m_kind);
}

void CCurveNodeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A node the job lacks is refused here, before any curve is read or file asked for; the
  // dialog stays open for another number.
  const int N = TracelResult().GetNodeCount();
  if (m_direction != 7 && (m_node < 1 || m_node > N)) {
    CString msg;
    if (N < 1)
      msg = "没有读取结果文件，或者结果文件中不包含节点！";
    else
      msg.Format("节点号%d不存在，节点号必须在1到%d之间！", m_node, N);
    AfxMessageBox(msg, MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_direction == 7) m_node = 0;
  g_curveNodeNumber = m_node;
  EndDialog(IDOK);
}

// ---- time window ----

CTimeRangeDlg::CTimeRangeDlg() : CDialog(&TimeRangeTemplate()) {}

void CTimeRangeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1012, m_start);
  DDX_Text(pDX, 1013, m_end);
}

// ---- display settings ----

BEGIN_MESSAGE_MAP(CCurveDisplayDlg, CDialog)
ON_WM_PAINT()
ON_CBN_SELCHANGE(1015, OnCurveChange)
ON_CBN_SELCHANGE(1019, OnStyleChange)
ON_BN_CLICKED(1025, OnShownClicked)
ON_BN_CLICKED(1016, OnCurveColor)
ON_BN_CLICKED(1020, OnBackColor)
ON_BN_CLICKED(1021, OnAxisColor)
ON_BN_CLICKED(1022, OnTextColor)
ON_CBN_SELCHANGE(1023, OnSizeChange)
END_MESSAGE_MAP()

CCurveDisplayDlg::CCurveDisplayDlg() : CDialog(&CurveDisplayTemplate()) {}

int CCurveDisplayDlg::Selected() const {
  int s = static_cast<CComboBox*>(GetDlgItem(1015))->GetCurSel();
  return (s >= 0 && s < m_curves.GetCount()) ? s : -1;
}

BOOL CCurveDisplayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CComboBox* list = static_cast<CComboBox*>(GetDlgItem(1015));
  for (int i = 0; i < m_curves.GetCount(); ++i) list->AddString(m_curves[i].GetLabel());
  if (m_curves.GetCount() > 0) {
    list->SetCurSel(0);
    OnCurveChange();
  }
  CComboBox* size = static_cast<CComboBox*>(GetDlgItem(1023));
  CString h;
  h.Format("%d", m_textHeight);
  int pick = 0;
  for (int i = 0; i < size->GetCount(); ++i) {
    CString e;
    size->GetLBText(i, e);
    if (e.Left(h.GetLength()) == h) {
      pick = i;
      break;
    }
  }
  size->SetCurSel(pick);
  return TRUE;
}

void CCurveDisplayDlg::OnCurveChange() {
  int s = Selected();
  if (s < 0) return;
  const ResponseCurve& c = m_curves[s];
  static_cast<CComboBox*>(GetDlgItem(1019))->SetCurSel(c.m_lineStyle >= 1 && c.m_lineStyle <= 4 ? c.m_lineStyle : 0);
  static_cast<CButton*>(GetDlgItem(1025))->SetCheck(c.m_shown ? 1 : 0);
  Invalidate();
}

void CCurveDisplayDlg::OnStyleChange() {
  int s = Selected();
  int e = static_cast<CComboBox*>(GetDlgItem(1019))->GetCurSel();
  if (s < 0 || e < 0) return;
  m_curves[s].m_lineStyle = (e >= 1 && e <= 4) ? e : 0;
  Invalidate();
}

void CCurveDisplayDlg::OnShownClicked() {
  int s = Selected();
  if (s < 0) return;
  m_curves[s].m_shown = static_cast<CButton*>(GetDlgItem(1025))->GetCheck() ? 1 : 0;
  Invalidate();
}

bool CCurveDisplayDlg::PickColor(int& color) {
  CColorDialog dlg((COLORREF)color, CC_FULLOPEN | CC_RGBINIT, this);
  if (dlg.DoModal() != IDOK) return false;
  color = (int)dlg.GetColor();
  Invalidate();
  return true;
}

void CCurveDisplayDlg::OnCurveColor() {
  int s = Selected();
  if (s >= 0) PickColor(m_curves[s].m_color);
}
void CCurveDisplayDlg::OnBackColor() { PickColor(m_bkColor); }
void CCurveDisplayDlg::OnAxisColor() { PickColor(m_axisColor); }
void CCurveDisplayDlg::OnTextColor() { PickColor(m_textColor); }

void CCurveDisplayDlg::OnSizeChange() {
  CComboBox* size = static_cast<CComboBox*>(GetDlgItem(1023));
  int e = size->GetCurSel();
  if (e < 0) return;
  CString t;
  size->GetLBText(e, t);
  m_textHeight = (short)atoi(t);
  Invalidate();
}

void CCurveDisplayDlg::OnPaint() {
  CPaintDC dc(this);
  CRect r = GetItemRect(1018);
  int w = r.Width();
  dc.FillSolidRect(r, (COLORREF)m_bkColor);
  CPen axis(PS_SOLID, 1, (COLORREF)m_axisColor);
  CPen* old = dc.SelectObject(&axis);
  dc.MoveTo(r.left + 15, r.top + 15);
  dc.LineTo(r.left + 15, r.bottom - 15);
  dc.LineTo(r.right - 15, r.bottom - 15);
  int s = Selected();
  CPen curve;
  if (s >= 0) {
    const ResponseCurve& c = m_curves[s];
    curve.CreatePen(c.m_lineStyle, 1, (COLORREF)c.m_color);
    dc.SelectObject(&curve);
    dc.MoveTo(r.left + 15, r.bottom - 15);
    dc.LineTo(r.left + w / 3, r.top + 30);
    dc.LineTo(r.left + 2 * w / 3, r.bottom - 30);
  }
  dc.SelectObject(old);
  CFont font;
  font.CreateFont(MulDiv(m_textHeight, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                  0, 0, 0, 0, "Courier New");
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor((COLORREF)m_textColor);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut(r.CenterPoint().x, r.CenterPoint().y, "示范文字");
  dc.SelectObject(oldFont);
}

// ---- delete ----

CCurveDeleteDlg::CCurveDeleteDlg(const COrderedVector<ResponseCurve>& curves)
    : CDialog(&CurveDeleteTemplate()), m_curves(curves) {}

BOOL CCurveDeleteDlg::OnInitDialog() {
  CComboBox* list = static_cast<CComboBox*>(GetDlgItem(1024));
  for (int i = 0; i < m_curves.GetCount(); ++i) list->AddString(m_curves[i].GetLabel());
  return CDialog::OnInitDialog();
}

void CCurveDeleteDlg::DoDataExchange(CDataExchange* pDX) { DDX_CBIndex(pDX, 1024, m_selected); }
