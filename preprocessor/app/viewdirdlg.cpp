// viewdirdlg: the direction picker's disc.
#include "app/viewdirdlg.h"

#include <cmath>

#include "model/vekstore.h"

// Lets the user aim the view with the mouse over a drawn disc. The child window holds no logic:
// each paint or mouse message goes to the dialog that owns it, which turns the point into a
// direction and writes it straight into the shared view transform. Moves change only that live
// transform, a left click copies it into m_saved, and cancelling copies m_saved back.
BEGIN_MESSAGE_MAP(CDirectionDisc, CDrawnWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
END_MESSAGE_MAP()

void CDirectionDisc::OnPaint() {
  CPaintDC dc(this);
  if (m_owner) m_owner->Draw(dc);
}
void CDirectionDisc::OnMouseMove(UINT, CPoint p) {
  if (m_owner) m_owner->MoveTo(p);
}
void CDirectionDisc::OnLButtonDown(UINT, CPoint p) {
  if (m_owner) m_owner->Keep(p);
}
void CDirectionDisc::OnRButtonDown(UINT, CPoint) {
  if (m_owner) m_owner->OnCancel();
}

CViewDirectionDlg::CViewDirectionDlg(CWnd* parent) : CDialog(&kViewDirectionTemplate, parent) {}

BOOL CViewDirectionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect rc;
  GetClientRect(&rc);
  // An empty client area would give a negative radius, so the size then comes from the template,
  // converted from dialog units.
  if (rc.Width() <= 0) rc = DluToPixels(CRect(0, 0, kViewDirectionTemplate.cx, kViewDirectionTemplate.cy));
  m_centreX = rc.Width() / 2;
  m_centreY = rc.Height() / 2;
  // Two pixels keep the rim inside the window: a width of 200 gives radius 98 and inner radius 49.
  m_radius = rc.Width() / 2 - 2;
  m_innerRadius = m_radius / 2;
  // Taken before any mouse move, so cancelling without a click restores the view as it was on
  // opening.
  m_saved.CopyFrom(VekView().transform);
  m_disc.m_owner = this;
  m_disc.CreateDrawn(WS_CHILD | WS_VISIBLE, rc, this, 1);
  return TRUE;
}

bool CViewDirectionDlg::InDisc(CPoint p) const {
  const double dx = p.x - m_centreX, dy = p.y - m_centreY;
  return std::sqrt(dx * dx + dy * dy) <= m_radius + 1;
}

void CViewDirectionDlg::MoveTo(CPoint p) {
  double dir[3];
  // Pixel y grows downwards, hence the swapped difference: with the centre at (100, 100), the
  // point (100, 60) becomes (0, 40).
  if (!InDisc(p) || !DiscToDirection(p.x - m_centreX, m_centreY - p.y, m_radius, dir)) return;
  ViewTransform& t = VekView().transform;
  t.SetViewDirection(dir[0], dir[1], dir[2]);
  t.Refresh(false, false, true);
}

void CViewDirectionDlg::Keep(CPoint p) {
  if (!InDisc(p)) return;
  // The point serves only the hit test; what is kept is the live transform as the last move left
  // it.
  m_saved.CopyFrom(VekView().transform);
  m_disc.Invalidate();
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

void CViewDirectionDlg::OnCancel() {
  VekView().transform.CopyFrom(m_saved);
  CDialog::OnCancel();
}

void CViewDirectionDlg::Draw(CDC& dc) {
  const int cx = m_centreX, cy = m_centreY, r = m_radius, ri = m_innerRadius;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(251, 69, 251));
  CPen red(PS_SOLID, 0, RGB(255, 0, 0));
  CBrush outer(RGB(165, 165, 0)), inner(RGB(140, 140, 0));
  CPen* oldPen = dc.SelectObject(&red);
  CBrush* oldBrush = dc.SelectObject(&outer);
  dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
  dc.SelectObject(&inner);
  dc.Ellipse(cx - ri, cy - ri, cx + ri, cy + ri);
  dc.MoveTo(cx - r, cy);
  dc.LineTo(cx + r, cy);
  dc.MoveTo(cx, cy - r);
  dc.LineTo(cx, cy + r);
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(cx + r, cy, "X");
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut(cx, cy - r, "Y");
  dc.TextOut(cx, cy + r, "右键或ESC键退出");
  // The kept direction.
  int mx = 0, my = 0;
  // Marks m_saved, not the live direction, so the cross stays put until the next click.
  DirectionToDisc(m_saved.viewDir, r, mx, my);
  CPen green(PS_SOLID, 0, RGB(0, 255, 0));
  dc.SelectObject(&green);
  dc.MoveTo(cx + mx - 6, cy - my);
  dc.LineTo(cx + mx + 6, cy - my);
  dc.MoveTo(cx + mx, cy - my - 6);
  dc.LineTo(cx + mx, cy - my + 6);
  // A GDI object must not be destroyed while selected, so the old pair returns before the local
  // pens and brushes go.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}
