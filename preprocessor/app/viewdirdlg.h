// viewdirdlg: CViewDirectionDlg, the direction picker of "结构任意视角". A disc over the view's
// top-left corner maps each point to a view direction: the centre looks straight down, the inner
// circle (half the radius) horizontally, the rim straight up, and the angle around the centre is
// the azimuth. Moving the mouse turns the view transform (without redrawing the view); a left click
// keeps the direction and redraws the view; the right button or Esc restores the last kept one.
#pragma once

#include "ui/afxwin.h"
#include "view/viewtransform.h"

class CViewDirectionDlg;

// The disc: the whole client area of the dialog.
class CDirectionDisc : public CDrawnWnd {
 public:
  CViewDirectionDlg* m_owner = nullptr;
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint p);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnRButtonDown(UINT flags, CPoint p);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CViewDirectionDlg : public CDialog {
 public:
  explicit CViewDirectionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  // Mouse at a client point: the view direction follows inside the disc; outside nothing happens.
  void MoveTo(CPoint p);
  // A click inside the disc keeps the direction and redraws the view.
  void Keep(CPoint p);
  void Draw(CDC& dc);

  int m_centreX = 0, m_centreY = 0, m_radius = 0, m_innerRadius = 0;
  ViewTransform m_saved;
  CDirectionDisc m_disc;

 private:
  bool InDisc(CPoint p) const;
};
extern const DlgTemplate kViewDirectionTemplate;
