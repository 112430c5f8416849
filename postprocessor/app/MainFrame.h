// MainFrame: Posta's main window. Two docking toolbars ("常用工具栏", "显示控制工具栏"), a
// one-pane status line that carries the pick prompts, and the menu of every command of the view,
// also built as an owner-drawn menu with the toolbars' button images. Placement and toolbar
// layout are kept in the profile (section "Settings": "WindowPos", "TBstate").
#pragma once

#include <memory>
#include <vector>

#include "base/placement.h"
#include "desktop/odmenu.h"
#include "ui/afxwin.h"

// Resource ids of the menu and of the two toolbars.
enum { kPostaMenu = 127, kToolbarCommon = 128, kToolbarDisplay = 142 };

// The menu of the main frame (resource 127), registered on first use.
const std::vector<MenuItem>& PostaMenuResource();
// The frame's keys: each command key the menu texts and the parameter panel name.
const std::vector<Accelerator>& PostaAccelerators();
// Every command id of a menu, pop-ups walked (separators and pop-up entries left out).
void CollectMenuIds(const std::vector<MenuItem>& items, std::vector<UINT>& ids);
// Registers the two toolbar resources (and their button strips).
void RegisterPostaToolbars();

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;
  int OnCreate(CREATESTRUCT* cs);
  // None (null) shows the idle text; the text stays until the next call, so the idle message
  // of the framework never replaces an operation's prompt.
  int SetStatusText(const char* text);
  CString GetStatusText() const { return m_statusText; }
  // The owner-drawn form of the menu with the button images of both toolbars; the frame keeps it.
  HMENU BuildOwnerDrawMenu();
  CODMenu& OwnerDrawMenu() { return m_odMenu; }
  // Writes placement and toolbar layout to the profile (the frame's closing does it too).
  void SaveLayout();
  CToolBar m_bars[2];
  // The profile held a restored (not maximised) placement ("WindowPos") and the frame took it.
  bool HasSavedPlacement() const { return m_placed; }
  // The profile's placement: the ten numbers, or the four "left,top,right,bottom" earlier
  // versions wrote (taken as a restored window there); else maximised, as on a first start.
  static WindowPlacement LoadWindowPlacement();
  // Where the frame stands once shown: a maximised frame found elsewhere at its closing was
  // restored and placed by the user, and is kept so.
  void NoteShownPlace() { m_shown = GetWindowRect(); }
  // The entries of the pop-up "工具栏与状态栏": each toolbar by its resource id (128, 142) and the
  // status bar (59393) shown or hidden, checked while shown.
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // A right click on the frame's bars or its own area: the pop-up "工具栏与状态栏" at the cursor.
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  void OnAbout();
  void OnReport();
  void OnUpdateReport(CCmdUI* pCmdUI);
  void OnUpdateLevelDialog(CCmdUI* pCmdUI);
  // The layer and storey display dialogs; after OK the picture is redrawn.
  void OnLayerDialog();
  void OnLevelDialog();
  // The colour and font dialog, the object display sheet; after OK the picture is redrawn.
  void OnColorDialog();
  void OnObjectShow();
  // The toolbar button "特殊视角": the menu's standard view pop-up at the button.
  void OnStandardViewButton();
  // The display parameters; a changed diagram length rescales a shown force diagram.
  void OnDisplayOptions();
  // The curve viewer: started on the job, or handed the nodes picked while code 8 runs.
  void OnStartTracel();
  void OnPickTracelNode();
  void OnUpdateStartTracel(CCmdUI* pCmdUI);
  void OnUpdatePickTracelNode(CCmdUI* pCmdUI);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Deactivated, the frame keeps its active look (answered without the default handling).
  LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_statusText;
  CODMenu m_odMenu;
  bool m_placed = false;
  WindowPlacement m_placement;
  CRect m_shown;
};

// The pop-up of the menu whose text holds "特殊视角" (null when there is none).
const MenuItem* StandardViewPopup();
// The pop-up of the menu's pop-ups (one level down) whose text holds `text`; null when none.
const MenuItem* FindPopupByText(const char* text);

// The open job's system file as an absolute path (empty without a job).
CString OpenSystemFile();

// The modal about box "关于 Posta".
extern const DlgTemplate kAboutTemplate;
