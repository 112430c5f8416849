// curvepreview: the window that draws the current time curve of the time curve page
// (CCurvePreviewDlg): the curve as a polyline over its time range, with the value range and the
// last time written at the axes.
#pragma once

#include <utility>
#include <vector>

#include "analysisdlg/dlgcommon.h"

class CCurvePreviewDlg : public CModelessDialog {
 public:
  explicit CCurvePreviewDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Shows the window for a curve of more than one point, hides it otherwise; repaints.
  void SetCurve(const std::vector<std::pair<float, float>>* points);
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  // The plot rectangle of a client size: 15 pixels in from every side, 15 more at the left
  // and at the bottom for the labels.
  static CRect PlotRect(const CRect& client);
  const std::vector<std::pair<float, float>>* m_points = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kCurvePreviewTpl;
