// CReadView: draws the document's plot and carries out the curve commands. It keeps no data
// of its own: curves, ranges and settings live in the document.
#pragma once
#include "doc/ReadDoc.h"
#include "ui/afxwin.h"

class CReadView : public CView {
  DECLARE_DYNCREATE(CReadView)
 public:
  CReadDoc* GetDocument() const { return static_cast<CReadDoc*>(m_pDocument); }
  void OnDraw(CDC* pDC) override;
  void LoadSettings();
  void SaveSettings();

  // Commands (public so that tests drive them as the bar and menus do).
  void OnAddCurve();
  void OnDeleteCurve();
  void OnClearCurves();
  void OnRefreshCurves();
  void OnTimeWindowCheck();
  void OnTimeWindowDialog();
  void OnScaleCheck();
  void OnSmoothCheck();
  void OnMarkCheck();
  void OnWriteNodeHistory();
  void OnWriteMaxima();
  void OnSaveCurves();
  void OnLoadCurves();
  void OnDisplaySettings();

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();
  void OnUpdateNeedsHistory(CCmdUI* pCmdUI);
  void OnUpdateNeedsCurves(CCmdUI* pCmdUI);
  int BarCheck(UINT id) const;
  void SetBarCheck(UINT id, int on);
  DECLARE_MESSAGE_MAP()
};
