// mainfrm: Vek's main window.
#include "app/mainfrm.h"

#include <cstdio>
#include <cstring>

#include "app/analysisdlg.h"
#include "app/application.h"
#include "view/axisgrid.h"
#include "desktop/balloon.h"
#include "base/profile.h"
#include "view/coloroptions.h"
#include "modeldlg/libdlgs.h"
#include "model/modeltables.h"
#include "modeldlg/springdlgs.h"
#include "analysisdlg/steellibdlg.h"
#include "app/vekresources.h"
#include "view/viewtransform.h"

// Runs the main window: it builds the menu, toolbars and status bar, answers the commands that
// belong to no view, and keeps its layout in the profile. The constructor prepares menu, tips and
// accelerators, OnCreate makes the bars and loads the settings, and CloseFrame writes them back
// and clears the model. Other bars are reached through the one shared set of hooks returned here,
// each tested before its call because it may be empty. The creating hooks must be set before
// OnCreate, which calls them once.
FrameBarHooks& FrameBars() {
  static FrameBarHooks hooks;
  return hooks;
}

namespace {

// Walks the menu tree and keeps tips for its leaves only; popups have no command, and an item with
// id 0 is skipped.
void CollectTips(const std::vector<MenuItem>& items, std::map<UINT, CString>& tips) {
  for (const MenuItem& it : items) {
    if (!it.sub.empty())
      CollectTips(it.sub, tips);
    else if (it.id)
      tips[it.id] = VekCommandTip(it.id);
  }
}

// Makes a fresh profile object on each call; without an application object the profile name is
// empty.
CProfile AppProfile() {
  CWinApp* app = AfxGetApp();
  return CProfile(app ? app->m_pszProfileName : CString());
}

}  // namespace

// Searches depth first for a popup whose title contains the text, testing a popup before its
// children. The pointer returned leads into the given menu and holds only while that menu is
// unchanged.
const MenuItem* FindSubMenuByText(const std::vector<MenuItem>& menu, const char* text) {
  for (const MenuItem& it : menu) {
    if (it.sub.empty()) continue;
    if (std::strstr(it.text, text)) return &it;
    if (const MenuItem* f = FindSubMenuByText(it.sub, text)) return f;
  }
  return nullptr;
}

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_WM_TIMER()
ON_COMMAND(32786, OnSpecialViews)
ON_UPDATE_COMMAND_UI(32786, OnUpdateSpecialViews)
ON_COMMAND(32841, OnExitOperation)
ON_COMMAND(33039, OnMaterialLib)
ON_COMMAND(33041, OnSectionLib)
ON_COMMAND(33043, OnSteelSectionLib)
ON_COMMAND(33045, OnVarSectionLib)
ON_COMMAND(33047, OnSpringLib)
ON_COMMAND(57670, OnHelp)
ON_COMMAND(57669, OnHelp)
ON_COMMAND(57667, OnHelp)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  // Comes before the lookups below: the result of AfxFindToolbar is used without a null test, so
  // every toolbar in kVekToolbars must be known by then.
  RegisterVekResources();
  m_title = "-----项目还未保存----- - Vek";
  m_menu = VekMainMenu();
  CollectTips(m_menu, m_tips);
  // Adds tips for buttons whose command is not in the menu; id 0 stands for no command.
  for (const VekToolbar& b : kVekToolbars)
    for (UINT id : AfxFindToolbar(b.id)->buttons)
      if (id && !m_tips.count(id)) m_tips[id] = VekCommandTip(id);
  m_accel = VekAccelerators();
  m_acceptFiles = true;
}

CMainFrame::~CMainFrame() = default;

// A missing or unreadable entry falls back to the first-start placement, so the result is 1 in
// either case.
int CMainFrame::LoadWindowPlacement(WindowPlacement& wp) {
  // First start: maximised over the whole work area.
  if (!ParseWindowPlacement(AppProfile().GetString("Settings", "WindowPos", "").GetString(), wp))
    wp = FirstStartPlacement(1280, 800);
  return 1;
}

void CMainFrame::SaveWindowPlacement(const WindowPlacement& wp) {
  CProfile p = AppProfile();
  p.WriteString("Settings", "WindowPos", FormatWindowPlacement(wp));
}

// Returning -1 makes the creation of the window fail, so a toolbar, the status bar or the
// parameter bar that cannot be made stops the start.
int CMainFrame::OnCreate(CREATESTRUCT*) {
  LoadWindowPlacement(m_placement);
  // A restored (not maximised) placement gives the window its saved rectangle.
  if (m_placement.showCmd != 3 && m_placement.normal.Width() > 100 && m_placement.normal.Height() > 100)
    MoveWindow(m_placement.normal, FALSE);
  m_toolBars.clear();
  // Bar i is made from kVekToolbars[i]; OnCmdMsg finds a bar by the same index, so both arrays
  // must keep one order and eight entries.
  for (int i = 0; i < 8; ++i) {
    if (!m_bars[i].LoadToolBar(kVekToolbars[i].id)) return -1;
    m_bars[i].SetWindowText(kVekToolbars[i].title);
    m_bars[i].m_buttons = CleanToolbarButtons(m_bars[i].m_buttons);
    m_toolBars.push_back(&m_bars[i]);
  }
  static const UINT indicators[] = {kPaneCoordinates, kPaneStatus, kPaneProgress};
  m_wndStatusBar.m_owner = this;
  if (!m_wndStatusBar.SetIndicators(indicators, 3)) return -1;
  // Widths in average character widths of the frame's font (7 pixels); the middle pane stretches.
  m_wndStatusBar.SetPaneInfo(0, kPaneCoordinates, 0, 25 * 7);
  // The outer panes come to 175 and 42 pixels; this one has no width of its own.
  m_wndStatusBar.SetPaneInfo(1, kPaneStatus, 0, 0);
  m_wndStatusBar.SetPaneInfo(2, kPaneProgress, 0, 6 * 7);
  for (int i = 0; i < 3; ++i) m_wndStatusBar.SetPaneText(i, VekString(indicators[i]));
  // The docking parameter bar with the prompt bar when it is plugged in; else the prompt bar
  // stands below the frame (the application makes it once the frame is shown).
  if (FrameBars().createParamBar && !FrameBars().createParamBar(this)) return -1;
  if (FrameBars().createToolBox) FrameBars().createToolBox();
  // The layout bytes are held unread in this class and written back by CloseFrame.
  AppProfile().GetBinary("Settings", "TBstate", m_barLayout);
  ViewColors().Load(AppProfile());
  return 0;
}

bool CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  // The regular routing goes first, so the bar commands are tried only when no other handler takes
  // the id.
  if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  // The toolbars' and the status bar's show and hide, checked while shown.
  int bar = -1;
  for (int i = 0; i < 8; ++i)
    if (kVekToolbars[i].id == nID) bar = i;
  if (bar < 0 && nID != kStatusBarCommand) return false;
  // A probe asks only whether a handler exists, so it must return before anything is toggled.
  if (probe) return true;
  if (nCode == (int)CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    ui->Enable(TRUE);
    ui->SetCheck(bar >= 0 ? m_bars[bar].m_visible : m_statusBarVisible);
  } else if (nCode == CN_COMMAND) {
    // The status bar's visibility is held in the frame and in the bar; the chained assignment
    // keeps the two equal.
    if (bar >= 0)
      m_bars[bar].m_visible = !m_bars[bar].m_visible;
    else
      m_wndStatusBar.m_visible = m_statusBarVisible = !m_statusBarVisible;
    NotifyState();
  }
  return true;
}

BOOL CMainFrame::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONDOWN && AfxInputTarget() == this) {
    if (const MenuItem* bars = FindSubMenuByText(m_menu, "工具栏与状态栏")) {
      const UINT id = AfxGetBackend().TrackPopup(bars->sub, -1, -1);
      // The popup gives back the chosen id, or 0 when it is dismissed. The click counts as handled
      // in both cases.
      if (id) SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
      return TRUE;
    }
  }
  return CFrameWnd::PreTranslateMessage(message, wParam, lParam);
}

HMENU CMainFrame::BuildOwnerDrawMenu() {
  RegisterVekResources();
  // Emptied first so that building the menu again does not add to the earlier one.
  m_odMenu.Clear();
  m_odMenu.SetBitmapBackground(RGB(192, 192, 192));
  if (!m_odMenu.LoadMenu(kVekResource)) return 0;
  for (const VekToolbar& b : kVekToolbars) m_odMenu.AddToolBarImages(b.id);
  return m_odMenu.GetSafeHmenu();
}

// Snapping matters only on the 3-D platform: an unsnapped cursor there gets a fixed text, a
// snapped one its coordinates. An elevation shows the two in-plane coordinates in both cases, the
// plan platform all three, such as "1.0000, 2.5000, 3.0000".
void CMainFrame::ShowCursorCoordinates(const double p[3], bool snapped) {
  char text[128];
  const int kind = VekView().workPlaneKind;
  if (kind == 3 && !snapped) {
    std::snprintf(text, sizeof text, "立体工作平台");
  } else if (kind == 2) {
    double a = 0, b = 0;
    VekView().transform.ToPlaneCoords(p, a, b);
    std::snprintf(text, sizeof text, "局部坐标:%5.4f, %5.4f", a, b);
  } else {
    std::snprintf(text, sizeof text, "%5.4f, %5.4f, %5.4f", p[0], p[1], p[2]);
  }
  m_wndStatusBar.SetPaneText(0, text);
  NotifyState();
}

int CMainFrame::SetStatusText(const char* text) {
  if (!m_hWnd) return 0;
  m_wndStatusBar.SetPaneText(1, text);
  // A new status clears the progress pane, so a caller that sets both must call SetProgressText
  // second.
  m_wndStatusBar.SetPaneText(2, "");
  NotifyState();
  return 1;
}

int CMainFrame::SetProgressText(const char* text) {
  if (!m_hWnd) return 0;
  m_wndStatusBar.SetPaneText(2, text);
  NotifyState();
  return 1;
}

void CMainFrame::OnSetMessageString(UINT id) {
  // A command's tip is cut at its first line break and only the part before it is shown; the idle
  // prompt is passed to the hook as null.
  CString text = id == kStringIdlePrompt ? VekString(id) : VekCommandTip(id);
  const int nl = text.Find('\n');
  if (nl >= 0) text = text.Left(nl);
  if (FrameBars().showMenuPrompt) {
    FrameBars().showMenuPrompt(id == kStringIdlePrompt ? nullptr : text.GetString());
    return;
  }
}

void CMainFrame::CloseFrame() {
  // Saving and clearing must happen once, however often closing is requested.
  if (m_closed) return;
  m_closed = true;
  CProfile p = AppProfile();
  // An empty layout is not written, so whatever the profile already holds stays.
  if (!m_barLayout.empty()) p.WriteBinary("Settings", "TBstate", m_barLayout.data(), int(m_barLayout.size()));
  ViewColors().Save(p);
  const CRect r = GetWindowRect();
  // A window of 100 pixels or less in either direction keeps the earlier rectangle, matching the
  // test in OnCreate that ignores such sizes.
  if (r.Width() > 100 && r.Height() > 100) m_placement.normal = r;
  SaveWindowPlacement(m_placement);
  // The model goes with the window (the autosave copy with it); then the grids and the panels.
  ClearModel(Model());
  AxisGrids().grids.clear();
  AxisGrids().points.clear();
  if (FrameBars().closeBars) FrameBars().closeBars();
  // Balloons still up over the view go with it: their timers would otherwise fire (and hand the
  // focus to a view) after the window has gone.
  if (CView* v = GetActiveView()) {
    // Collected before any is destroyed, because destroying a child while walking the view's child
    // list would change the list under the loop.
    std::vector<CBalloonHint*> balloons;
    for (CWnd* c : v->Children())
      if (auto* b = dynamic_cast<CBalloonHint*>(c)) balloons.push_back(b);
    for (CBalloonHint* b : balloons) b->DestroyWindow();  // each deletes itself
  }
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETMESSAGESTRING) {
    OnSetMessageString(static_cast<UINT>(wParam));
    return 0;
  }
  if (message == WM_CLOSE && m_hWnd) {
    // Unsaved edits are asked about before anything closes; Cancel keeps the window as it is.
    if (!CanCloseFrame()) return 0;
    // CloseFrame runs while the window still exists, as it reads its rectangle and the view's
    // children; the base class then carries on with the close.
    CloseFrame();
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  const auto* files = reinterpret_cast<const DropFiles*>(wParam);
  // Only the first of several dropped files is opened.
  if (files && !files->paths.empty() && AfxGetApp()) AfxGetApp()->OpenDocumentFile(files->paths.front());
  return 0;
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id != kAnalysisTimer) return;
  // Polls before testing, so the tick on which the analysis ends is still handled; then the timer
  // stops itself.
  PollAnalysis();
  if (!AnalysisRunning()) KillTimer(kAnalysisTimer);
}

void CMainFrame::OnSpecialViews() {
  const MenuItem* popup = FindSubMenuByText(m_menu, "特殊视角");
  if (!popup) return;
  const UINT id = AfxGetBackend().TrackPopup(popup->sub, -1, -1);
  // The choice is sent as an ordinary command, so it takes the same route as a menu click.
  if (id) SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
}

void CMainFrame::OnUpdateSpecialViews(CCmdUI* pCmdUI) { pCmdUI->Enable(VekView().workPlaneKind == 3); }

void CMainFrame::OnExitOperation() {
  // The running input operation ends, its rubber band erased; the one below it resumes.
  if (FrameBars().exitOperation) FrameBars().exitOperation();
}

void CMainFrame::OnMaterialLib() {
  CMaterialLibDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnSectionLib() {
  CSectionLibDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnSteelSectionLib() {
  CSteelSectionLibDlg dlg(this);
  // OK marks the model modified here, as for the variable sections below; the material, section
  // and spring dialogs are run without using their result.
  if (dlg.DoModal() == IDOK) UI().SetModelModified(true);
}

void CMainFrame::OnVarSectionLib() {
  CVarSectionLibDlg dlg(this);
  if (dlg.DoModal() == IDOK) UI().SetModelModified(true);
}

void CMainFrame::OnSpringLib() {
  CSpringManageDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnHelp() {
  // The help file beside the program, handed to the desktop's viewer.
  auto* app = dynamic_cast<CVekApp*>(AfxGetApp());
  // Does nothing when the application is not a CVekApp or has no help path.
  if (app && !app->m_pszHelpFilePath.IsEmpty()) AfxShellOpen(app->m_pszHelpFilePath);
}
