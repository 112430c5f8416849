// ReadView: the plot on screen and page, the settings and the curve commands.
#include "view/ReadView.h"
#include "dialogs/CurveDialogs.h"
#include "doc/HistorySource.h"
#include "view/CurvePlot.h"

// Connects the window, the dialog bar and the dialogs to the document. Commands arrive through the
// message map, change the document or hand it a chosen path, and many then invalidate the window
// so that OnDraw paints the new state. The bar's check boxes mirror flags in the document:
// LoadSettings pushes the flags to the boxes, and the check handlers copy the boxes back.
IMPLEMENT_DYNCREATE(CReadView, CView)

BEGIN_MESSAGE_MAP(CReadView, CView)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_COMMAND(1001, OnAddCurve)
ON_UPDATE_COMMAND_UI(1001, OnUpdateNeedsHistory)
ON_COMMAND(1002, OnDeleteCurve)
ON_UPDATE_COMMAND_UI(1002, OnUpdateNeedsCurves)
ON_COMMAND(1007, OnClearCurves)
ON_UPDATE_COMMAND_UI(1007, OnUpdateNeedsCurves)
ON_COMMAND(1008, OnRefreshCurves)
ON_UPDATE_COMMAND_UI(1008, OnUpdateNeedsCurves)
ON_COMMAND(1011, OnTimeWindowCheck)
ON_COMMAND(1013, OnTimeWindowDialog)
ON_COMMAND(1012, OnScaleCheck)
ON_COMMAND(1022, OnSmoothCheck)
ON_COMMAND(1023, OnMarkCheck)
ON_COMMAND(32773, OnWriteNodeHistory)
ON_UPDATE_COMMAND_UI(32773, OnUpdateNeedsHistory)
ON_COMMAND(32774, OnWriteMaxima)
ON_UPDATE_COMMAND_UI(32774, OnUpdateNeedsHistory)
ON_COMMAND(32775, OnSaveCurves)
ON_UPDATE_COMMAND_UI(32775, OnUpdateNeedsCurves)
ON_COMMAND(32776, OnLoadCurves)
ON_COMMAND(32777, OnDisplaySettings)
END_MESSAGE_MAP()

void CReadView::OnDraw(CDC* pDC) {
  CRect device;
  // A printer has no client area to measure, so the plot takes the whole printable page.
  if (pDC->m_bPrinting)
    device = CRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  else
    GetClientRect(&device);
  DrawCurvePlot(pDC, *GetDocument(), device);
}

// Fills only the clip box with the document's background colour. PatBlt with PATCOPY paints with
// the selected brush, so the brush goes in first, and the old one returns before the local brush
// is destroyed. TRUE reports the background as erased.
BOOL CReadView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  pDC->GetClipBox(&r);
  CBrush b((COLORREF)GetDocument()->m_bkColor);
  CBrush* old = pDC->SelectObject(&b);
  pDC->PatBlt(r.left, r.top, r.Width(), r.Height(), PATCOPY);
  pDC->SelectObject(old);
  return TRUE;
}

void CReadView::OnDestroy() {
  if (GetDocument()) SaveSettings();
}

// Reads a check box on the parent frame's dialog bar. If the parent is no CFrameWnd or the bar
// lacks the control, the answer is 0, the same as unchecked.
int CReadView::BarCheck(UINT id) const {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(GetParent());
  CWnd* c = f ? f->m_wndDlgBar.GetDlgItem(id) : nullptr;
  return c ? c->m_check : 0;
}

// The counterpart of BarCheck: any nonzero value becomes 1, and a missing frame or control makes
// the call do nothing.
void CReadView::SetBarCheck(UINT id, int on) {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(GetParent());
  if (CButton* c = f ? static_cast<CButton*>(f->m_wndDlgBar.GetDlgItem(id)) : nullptr) c->SetCheck(on ? 1 : 0);
}

void CReadView::LoadSettings() {
  CReadDoc* doc = GetDocument();
  // The document must load first, since the boxes below are set from its fields.
  doc->LoadSettings();
  SetBarCheck(1011, doc->m_timeWindow);
  SetBarCheck(1022, doc->m_smooth);
  SetBarCheck(1012, doc->m_scaleLines);
  SetBarCheck(1023, doc->m_markPoints);
  Invalidate();
}

void CReadView::SaveSettings() { GetDocument()->SaveSettings(); }

// Enabled only when the shared result has both nodes and steps.
void CReadView::OnUpdateNeedsHistory(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TracelResult().GetNodeCount() > 0 && TracelResult().GetStepCount() > 0);
}

void CReadView::OnUpdateNeedsCurves(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument()->m_curves.GetCount() > 0); }

void CReadView::OnAddCurve() {
  if (TracelResult().GetNodeCount() < 1) return;
  CCurveNodeDlg dlg;
  dlg.m_title = "输入新增曲线的节点号和对应的响应的方向";
  if (dlg.DoModal() != IDOK) return;
  // The dialog counts kinds from 0 and the document from 1, so a choice of 0 is passed as 1. The
  // failure message gets the same shifted number.
  if (!GetDocument()->AddCurve(dlg.m_node, dlg.m_direction, dlg.m_kind + 1))
    SayCurveUnreadable(dlg.m_node, dlg.m_direction, dlg.m_kind + 1);
}

void CReadView::OnDeleteCurve() { GetDocument()->DeleteCurve(); }

void CReadView::OnClearCurves() {
  // Any answer but Yes keeps the curves.
  if (AfxMessageBox("确实要清除所有的曲线？", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  GetDocument()->m_curves.RemoveAll();
  Invalidate();
}

void CReadView::OnRefreshCurves() {
  GetDocument()->RefreshCurves();
  Invalidate();
}

void CReadView::OnTimeWindowCheck() {
  // The flag is taken from the box's present state rather than toggled, so box and document cannot
  // drift apart here.
  GetDocument()->SetTimeWindowFlag(BarCheck(1011));
  Invalidate();
}

void CReadView::OnTimeWindowDialog() {
  CReadDoc* doc = GetDocument();
  CTimeRangeDlg dlg;
  // The dialog opens with the current window, and Cancel leaves the document untouched.
  dlg.m_start = doc->m_windowStart;
  dlg.m_end = doc->m_windowEnd;
  if (dlg.DoModal() != IDOK) return;
  doc->SetTimeWindow(dlg.m_start, dlg.m_end);
  Invalidate();
}

void CReadView::OnScaleCheck() {
  GetDocument()->m_scaleLines = (unsigned char)BarCheck(1012);
  Invalidate();
}

void CReadView::OnSmoothCheck() {
  GetDocument()->m_smooth = (unsigned char)BarCheck(1022);
  Invalidate();
}

void CReadView::OnMarkCheck() {
  GetDocument()->m_markPoints = (unsigned char)BarCheck(1023);
  Invalidate();
}

// Asks for the node, direction and kind first and for the output file second; cancelling either
// dialog writes nothing.
void CReadView::OnWriteNodeHistory() {
  CCurveNodeDlg dlg;
  dlg.m_title = "需要输出的节点号和响应所在的方向";
  if (dlg.DoModal() != IDOK) return;
  CFileDialog fd(FALSE, "TXT", "out.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                 "输出的文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||");
  if (fd.DoModal() != IDOK) return;
  GetDocument()->WriteNodeHistory(fd.GetPathName(), dlg.m_node, dlg.m_direction, dlg.m_kind + 1);
}

void CReadView::OnWriteMaxima() {
  CFileDialog fd(FALSE, "TXT", "max.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                 "所有节点的最大响应输出文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||");
  if (fd.DoModal() != IDOK) return;
  GetDocument()->WriteMaxima(fd.GetPathName());
}

void CReadView::OnSaveCurves() {
  CFileDialog fd(FALSE, "txt", "unnamed.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                 "曲线数据保存的文件名 (*.txt)|*.txt||");
  if (fd.DoModal() != IDOK) return;
  GetDocument()->SaveCurves(fd.GetPathName());
}

void CReadView::OnLoadCurves() {
  CFileDialog fd(TRUE, "txt", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "曲线数据的文件名 (*.txt)|*.txt||");
  if (fd.DoModal() != IDOK) return;
  GetDocument()->LoadCurves(fd.GetPathName());
}

void CReadView::OnDisplaySettings() {
  CReadDoc* doc = GetDocument();
  CCurveDisplayDlg dlg;
  // The dialog edits a copy of the curves, so Cancel discards its changes without any undo.
  dlg.m_curves.Copy(doc->m_curves);
  dlg.m_bkColor = doc->m_bkColor;
  dlg.m_axisColor = doc->m_axisColor;
  dlg.m_textColor = doc->m_textColor;
  dlg.m_textHeight = doc->m_textHeight;
  if (dlg.DoModal() != IDOK) return;
  // Copies back just colour, line style and visibility, matched by index; each curve's other
  // fields stay as the document has them. The double bound keeps the index valid in both lists
  // should their lengths differ.
  for (int i = 0; i < doc->m_curves.GetCount() && i < dlg.m_curves.GetCount(); ++i) {
    ResponseCurve& c = doc->m_curves[i];
    const ResponseCurve& d = dlg.m_curves[i];
    c.m_color = d.m_color;
    c.m_lineStyle = d.m_lineStyle;
    c.m_shown = d.m_shown;
  }
  doc->m_bkColor = dlg.m_bkColor;
  doc->m_axisColor = dlg.m_axisColor;
  doc->m_textColor = dlg.m_textColor;
  doc->m_textHeight = dlg.m_textHeight;
  Invalidate();
}
