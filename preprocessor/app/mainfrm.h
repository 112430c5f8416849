// mainfrm: CMainFrame, Vek's main window: eight docking toolbars, the three-pane status bar
// (cursor coordinates, status text, progress), the parameter bar along the bottom, the owner-drawn
// menu built from menu 280 with the toolbars' button images, and accelerators 280. The placement
// and the toolbars' layout are kept in the profile ("Settings": "WindowPos", "TBstate"); closing
// saves them with the display colours and clears the model.
#pragma once

#include <functional>

#include "base/placement.h"
#include "desktop/odmenu.h"
#include "ui/afxwin.h"

// The timer that polls a running analysis.
inline constexpr UINT_PTR kAnalysisTimer = 274;

// The parameter bar's slot: the interaction part of the program plugs the docking parameter bar
// and its prompt bar into the frame, and the tool box beside it.
struct FrameBarHooks {
  std::function<bool(CFrameWnd*)> createParamBar;  // false makes the frame's creation fail
  std::function<void()> createToolBox;
  std::function<void()> closeBars;                  // the dialogs and panels at closing
  std::function<void(const char*)> showMenuPrompt;  // a menu's prompt (null: the idle prompt)
  std::function<void()> exitOperation;              // the running input ends, the one below resumes
};
FrameBarHooks& FrameBars();

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;
  int OnCreate(CREATESTRUCT* cs);
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // A right click on a toolbar, the status bar or the frame itself (the window system hands the
  // bars' clicks to the frame): the pop-up "工具栏与状态栏" of the menu at the cursor.
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The owner-drawn menu with the images of the eight toolbars; the frame keeps it.
  HMENU BuildOwnerDrawMenu();
  CODMenu& OwnerDrawMenu() { return m_odMenu; }
  // Pane 149: the model point under the cursor in the terms of the current work plane.
  void ShowCursorCoordinates(const double point[3], bool snapped);
  // Pane 140 (pane 150 emptied) and pane 150; 0 without a status bar.
  int SetStatusText(const char* text);
  int SetProgressText(const char* text);
  CString GetPaneText(int pane) const { return m_wndStatusBar.GetPaneText(pane); }
  // The menu prompt of a command (the framework's set-message-string): the idle prompt for 57345.
  void OnSetMessageString(UINT id);

  static int LoadWindowPlacement(WindowPlacement& wp);
  static void SaveWindowPlacement(const WindowPlacement& wp);
  // The toolbars' layout, the colours and the placement to the profile, then the model cleared.
  void CloseFrame();
  // Once closed, the frame asks nothing more.
  BOOL CanCloseFrame() override { return m_closed ? TRUE : CFrameWnd::CanCloseFrame(); }

  CToolBar m_bars[8];
  bool m_statusBarVisible = true;
  WindowPlacement m_placement;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnSpecialViews();
  void OnUpdateSpecialViews(CCmdUI* pCmdUI);
  void OnExitOperation();
  void OnMaterialLib();
  void OnSectionLib();
  void OnSteelSectionLib();
  void OnVarSectionLib();
  void OnSpringLib();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  CODMenu m_odMenu;
  bool m_closed = false;
};

// The first pop-up of a menu tree whose title contains the text, searched depth-first; null when
// there is none.
const MenuItem* FindSubMenuByText(const std::vector<MenuItem>& menu, const char* text);
