// CurveDialogs: the node and direction dialog, the time window dialog, the display settings
// dialog with its live preview, and the curve delete dialog.
#pragma once
#include "kavellib/blockvector.h"
#include "doc/ResponseCurve.h"
#include "ui/afxwin.h"

// The node number the node dialog starts with: the last one entered, 1 at first.
extern int g_curveNodeNumber;

class CCurveNodeDlg : public CDialog {
 public:
  CCurveNodeDlg();
  CString m_title = "输入节点和响应的方向";
  int m_node;
  int m_direction = 0;
  int m_kind;  // index: kind - 1
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

class CTimeRangeDlg : public CDialog {
 public:
  CTimeRangeDlg();
  double m_start = 0, m_end = 0;
  void DoDataExchange(CDataExchange* pDX) override;
};

class CCurveDisplayDlg : public CDialog {
 public:
  CCurveDisplayDlg();
  COrderedVector<ResponseCurve> m_curves{0, 128};
  int m_bkColor = 0, m_axisColor = 0, m_textColor = 0;
  short m_textHeight = 12;
  BOOL OnInitDialog() override;
  // Draws the preview into the client rectangle of the frame 1018.
  void OnPaint();

 protected:
  int Selected() const;
  void OnCurveChange();
  void OnStyleChange();
  void OnShownClicked();
  void OnCurveColor();
  void OnBackColor();
  void OnAxisColor();
  void OnTextColor();
  void OnSizeChange();
  bool PickColor(int& color);
  DECLARE_MESSAGE_MAP()
};

class CCurveDeleteDlg : public CDialog {
 public:
  explicit CCurveDeleteDlg(const COrderedVector<ResponseCurve>& curves);
  int m_selected = 0;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  const COrderedVector<ResponseCurve>& m_curves;
};

const DlgTemplate& CurveNodeTemplate();
const DlgTemplate& TimeRangeTemplate();
const DlgTemplate& CurveDisplayTemplate();
const DlgTemplate& CurveDeleteTemplate();
