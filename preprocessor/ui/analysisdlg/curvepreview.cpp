// curvepreview: drawing of the current time curve.
#include "analysisdlg/curvepreview.h"

#include <algorithm>
#include <cstring>

#include "kavellib/kavelfunc.h"
#include "view/coloroptions.h"

// Draws a borrowed list of (time, value) points as a polyline scaled to the window. SetCurve
// stores the pointer, shows or hides the window and asks for a repaint; painting then computes the
// ranges and the scale afresh each time, so a size change needs no more than another repaint.
BEGIN_MESSAGE_MAP(CCurvePreviewDlg, CModelessDialog)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CCurvePreviewDlg::CCurvePreviewDlg(CWnd* parent) : CModelessDialog(&kCurvePreviewTpl, parent) {
  m_resizable = 1;
  ModifyStyle(0, WS_CAPTION | WS_THICKFRAME);
}

BOOL CCurvePreviewDlg::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  // To the top of the screen, keeping the horizontal place and the size.
  CRect r = GetWindowRect();
  MoveWindow(CRect(r.left, 0, r.right, r.Height()), TRUE);
  return TRUE;
}

// Only the pointer is kept, so the vector must stay alive until another curve or null is set.
// After changing the points, call this again to show or hide the window and repaint.
void CCurvePreviewDlg::SetCurve(const std::vector<std::pair<float, float>>* points) {
  m_points = points;
  ShowWindow(points && points->size() > 1 ? SW_SHOW : SW_HIDE);
  Invalidate(TRUE);
}

void CCurvePreviewDlg::OnSize(UINT type, int cx, int cy) {
  CModelessDialog::OnSize(type, cx, cy);
  Invalidate(TRUE);
}

// A client of 300 by 200 gives left 30, top 15, right 285 and bottom 170.
CRect CCurvePreviewDlg::PlotRect(const CRect& client) {
  CRect r = client;
  r.DeflateRect(15, 15);
  r.left += 15;
  r.bottom -= 15;
  return r;
}

void CCurvePreviewDlg::OnPaint() {
  CPaintDC dc(this);
  if (!m_points || m_points->size() < 2) return;
  const std::vector<std::pair<float, float>>& P = *m_points;
  CRect client;
  GetClientRect(&client);
  const CRect r = PlotRect(client);
  // tmax starts at the last point but is raised in the loop, so points out of time order still
  // fit. The time axis starts at 0, not at the first time.
  double ymin = P[0].second, ymax = P[0].second, tmax = P.back().first;
  for (const auto& [t, v] : P)
    ymin = std::min(ymin, (double)v), ymax = std::max(ymax, (double)v), tmax = std::max(tmax, (double)t);
  // A constant curve: the range opens downwards, so the line runs along the top edge.
  if (ymax - ymin < 1e-6) ymin -= 0.2;
  // When no time is above 0 the scale becomes 0, which avoids a division by zero and puts all
  // points on the left edge.
  const double sx = tmax > 0 ? r.Width() / tmax : 0.0;
  const double sy = r.Height() / (ymax - ymin);
  const ColorOptions& colors = ViewColors();
  CPen axis(PS_SOLID, 2, (COLORREF)colors.back);
  dc.SelectObject(&axis);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.left, r.bottom);
  dc.LineTo(r.right, r.bottom);
  CFont font;
  font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor((COLORREF)colors.items[4]);
  auto label = [&](double v, int x, int y, UINT align) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    CompressFloatString(text, 1);
    dc.SetTextAlign(align);
    dc.TextOut(x, y, text);
  };
  label(ymax, r.left - 25, r.top - 12, TA_LEFT);
  label(ymin, r.left - 25, r.bottom - 12, TA_LEFT);
  label(tmax, r.right + 10, r.bottom + 2, TA_RIGHT);
  CPen line(PS_SOLID, 1, (COLORREF)colors.items[0]);
  dc.SelectObject(&line);
  std::vector<CPoint> pts;
  pts.reserve(P.size());
  // Pixel rows grow downwards, so the height is subtracted from the bottom. With top 15, bottom
  // 170 and values from 0 to 2, sy is 77.5 and the value 1 lands on row 92.
  for (const auto& [t, v] : P) pts.push_back(CPoint((int)(r.left + t * sx), (int)(r.bottom - (v - ymin) * sy)));
  dc.Polyline(pts.data(), (int)pts.size());
}
