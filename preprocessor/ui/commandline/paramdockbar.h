// paramdockbar: the docking bar of the main frame that hosts the prompt bar. It lays out two
// lists of windows, one from the bar's start and one from its end, and a panel that fills the
// space between; docked at the top or bottom it runs horizontally, elsewhere vertically. Its
// command update also updates the controls of every window it hosts and of every stacked dialog,
// so their buttons follow the command-enabling rules while they are open.
#pragma once
#include <vector>

#include "ui/afxwin.h"

class ParamDockBar : public CWnd {
  DECLARE_DYNAMIC(ParamDockBar)
 public:
  enum DockSide { kDockTop, kDockBottom, kDockLeft, kDockRight };

  ~ParamDockBar() override;
  // Makes the bar: a visible child of the frame with an empty rectangle.
  BOOL Create(CWnd* parent, UINT id);
  // Destroys the current panel, takes the new one, shows it and lays out.
  void SetPanel(CWnd* panel);
  void DestroyPanel();
  void DestroyDialogList();  // every window of leadWindows
  void DestroyWindowList();  // every window of trailWindows
  // The size the bar wants: the largest client width and height of its windows (at least
  // 20 x 20); horizontally the docking frame's client width by that height, vertically that
  // width by the frame's client height.
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) const;
  void RecalcLayout();
  // The idle update: the dialog controls of the panel, of both lists and of both lists of the
  // dialog stack.
  void OnUpdateCmdUI();
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  void OnLButtonDown(UINT flags, CPoint p) {}  // the bar is not dragged by a click into it

  bool IsHorizontal() const { return m_dock == kDockTop || m_dock == kDockBottom; }

  std::vector<CWnd*> leadWindows;   // placed from the start of the bar
  std::vector<CWnd*> trailWindows;  // placed from its end
  CWnd* panel = nullptr;            // fills the rest
  DockSide m_dock = kDockBottom;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Runs the command-update handler of every control of a dialog that has one (a control
// without a handler keeps its state).
void UpdateDialogControls(CWnd* dlg);
