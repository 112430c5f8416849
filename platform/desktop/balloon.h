// Balloon: the short-lived balloon hint over the view and the bubble-shaped one-line input box
// that grows out of the view's bottom edge. Each program gives the hint its own template and
// static text id.
#pragma once
#include "desktop/dialogbases.h"

struct BalloonResources {
  const DlgTemplate* tpl;
  UINT staticId;  // the centred static text that holds the hint
};

// The program's active view: the hint's parent when none is given, the input box's anchor,
// and the window that gets the focus back. Each program installs its own.
void SetBalloonViewProvider(CWnd* (*provider)());
CWnd* BalloonActiveView();

// A balloon-shaped hint, shown over its parent at (200, 0) and gone after its period or on a
// click. Created with new; deletes itself when its window is destroyed. Several may coexist,
// each with its own timer.
class CBalloonHint : public CModelessDialog {
  DECLARE_DYNAMIC(CBalloonHint)
 public:
  CBalloonHint(CWnd* parent, const BalloonResources& res);
  // warning 1: a refusal or warning (yellow on red); 0: information (red on yellow).
  virtual BOOL Show(const char* text, CWnd* parent, BYTE warning, int periodMs);
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnPaint();
  COLORREF TextColor() const { return m_warning ? RGB(255, 255, 0) : RGB(255, 0, 0); }
  COLORREF BackColor() const { return m_brush.m_color; }

  int m_period = 0;
  CBrush m_brush;
  CString m_text;
  BYTE m_warning = 0;

 protected:
  void Close();
  BalloonResources m_res;
  DECLARE_MESSAGE_MAP()
};

// A modal one-line input shaped like a thought bubble: it starts as a small bubble near its
// lower right and grows in four 30 ms ticks into a chain of bubbles ending in the body that
// holds the prompt and the edit. Dragged by any point outside the edit.
class CBalloonInputDlg : public CDialog {
  DECLARE_DYNAMIC(CBalloonInputDlg)
 public:
  CBalloonInputDlg(const char* prompt, const char* initial, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimer(UINT_PTR id);
  LRESULT OnNcHitTest(CPoint p);
  void OnPaint();

  CString m_text;
  int m_step = 0;
  CRgn m_shape[5], m_shapeCopy[5];
  CBrush m_brush{RGB(255, 255, 128)};
  UINT_PTR m_timer = 0;
  CString m_prompt;

 protected:
  DECLARE_MESSAGE_MAP()
};
