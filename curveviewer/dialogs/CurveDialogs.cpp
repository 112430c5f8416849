// CurveDialogs: templates and behaviour of the four curve dialogs.
#include "dialogs/CurveDialogs.h"
#include "doc/HistorySource.h"

// Lets the user pick a node and response, a time window, the look of the curves and a curve to
// delete. The node, time and delete dialogs exchange their controls with public members through
// DoDataExchange. The node dialog also asks TracelResult() for the node count and the kinds
// present, so its limits are those of the job bound at that moment. The display dialog works
// differently: each handler writes its change straight into the dialog's own curves, colours or
// text height, and OnPaint redraws the preview from them.
int g_curveNodeNumber = 1;

extern const DlgTemplate kCurveNodeTemplate;
const DlgTemplate& CurveNodeTemplate() { return kCurveNodeTemplate; }

extern const DlgTemplate kTimeRangeTemplate;
const DlgTemplate& TimeRangeTemplate() { return kTimeRangeTemplate; }

extern const DlgTemplate kCurveDisplayTemplate;
const DlgTemplate& CurveDisplayTemplate() { return kCurveDisplayTemplate; }

extern const DlgTemplate kCurveDeleteTemplate;
const DlgTemplate& CurveDeleteTemplate() { return kCurveDeleteTemplate; }

// ---- node and direction ----

CCurveNodeDlg::CCurveNodeDlg() : CDialog(&CurveNodeTemplate()), m_node(g_curveNodeNumber) {
  // Preselects the first kind present, in the order displacement, velocity, acceleration. With
  // velocity and acceleration the bits are 2 | 4 = 6, so m_kind becomes 1. A job with no kinds
  // also ends at 2.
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
  // Buttons 1023 to 1025 stand for m_kind 0 to 2, so the constructor's choice falls on an enabled
  // button whenever the job has a kind.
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
  // Direction 7 is computed over all nodes, so the number typed is not checked and is replaced by
  // 0 below. For other directions with N = 120, both 0 and 121 are refused.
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

// The order of the two times is not checked here; CReadDoc::SetTimeWindow refuses a start that is
// not below the end.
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

// Returns -1 for no selection or an index outside m_curves, so handlers must test the sign before
// indexing.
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
    // Compares only the leading characters, so an entry may carry text after its number: height 12
    // matches an entry starting with "12". Without a match entry 0 is shown, while m_textHeight
    // keeps its value until the user picks a size.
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
  // The list index equals the pen style; a stored style outside 1 to 4 is shown as entry 0.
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

// Takes the colour by reference so one routine serves the curve, background, axis and text
// colours. Cancelling leaves it unchanged and skips the repaint.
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
  // atoi stops at the first character that is not a digit, so text after the number is ignored.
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
  // Declared outside the block because the pen must outlive its selection into dc, which ends only
  // when old is selected back.
  CPen curve;
  if (s >= 0) {
    const ResponseCurve& c = m_curves[s];
    curve.CreatePen(c.m_lineStyle, 1, (COLORREF)c.m_color);
    dc.SelectObject(&curve);
    dc.MoveTo(r.left + 15, r.bottom - 15);
    // Sample zigzag from the axis corner: in a frame 300 wide it peaks at x = 100 and dips at x =
    // 200, relative to the left edge.
    dc.LineTo(r.left + w / 3, r.top + 30);
    dc.LineTo(r.left + 2 * w / 3, r.bottom - 30);
  }
  dc.SelectObject(old);
  CFont font;
  // Converts points to pixels: 12 points at 96 dots per inch give 12 * 96 / 72 = 16.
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
  // The list is filled before the base call, because that call runs the data exchange and
  // m_selected can only select an entry that already exists.
  CComboBox* list = static_cast<CComboBox*>(GetDlgItem(1024));
  for (int i = 0; i < m_curves.GetCount(); ++i) list->AddString(m_curves[i].GetLabel());
  return CDialog::OnInitDialog();
}

// The index is used as a position in m_curves, so the list must keep the order in which the labels
// were added.
void CCurveDeleteDlg::DoDataExchange(CDataExchange* pDX) { DDX_CBIndex(pDX, 1024, m_selected); }
