// application: CVekApp, CVekDocument, the about box and the window interaction.
#include "app/application.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/analysisdlg.h"
#include "desktop/balloon.h"
#include "panels/elementpanels.h"
#include "modeldlg/smalldlgs.h"
#include "app/wiring.h"
#include "app/appview.h"
#include "base/gbk.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "penalty/penalty.h"
#include "wall/wallelement.h"
#include "model/modeledit.h"
#include "model/nodecommands.h"
#include "model/storeys.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallkind.h"
#include "wind/wind.h"
#include "base/paths.h"
#include "app/mainfrm.h"
#include "app/modelcmds.h"
#include "commandline/dialogstack.h"
#include "commandline/paramdockbar.h"
#include "interaction/promptbar.h"
#include "commandline/toolbox.h"
#include "interaction/viewinput.h"
#include "viewwindow/vekview.h"
#include "interaction/apphelpers.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekapp.h"
#include "model/vekstore.h"
#include "app/standin.h"
#include "modeldlg/tabledlgs.h"
#include "desktop/valueeditdlg.h"
#include "app/vekresources.h"
#include "view/axisgrid.h"
#include "view/depthdraw.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace {

// Shared by the window layer: the constructor sets it, the destructor clears it, and
// WindowInteraction reaches the document through it. It is a plain observer and owns nothing.
CVekDocument* g_vekDoc = nullptr;

// Null when there is no application, no main window yet, or a main window of another class.
// Callers test the result, so a status text or title sent before the frame exists is dropped.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr); }

}  // namespace

// The search runs on a lower-cased copy and the original spelling is returned: "Tower" becomes
// "Tower.prj", while "JOB.PRJ" and "job.prj.bak" stay as they are, since the match may stand
// anywhere in the name.
CString ProjectArgument(const CString& arg) {
  CString lower = arg;
  lower.MakeLower();
  return lower.Find(".prj") < 0 ? arg + ".prj" : arg;
}

// ---------------------------------------------------------------------------------------------
// Document

IMPLEMENT_DYNCREATE(CVekDocument, CDocument)

BEGIN_MESSAGE_MAP(CVekDocument, CDocument)
ON_COMMAND(57603, OnFileSave)
ON_COMMAND(57604, OnFileSaveAs)
ON_COMMAND(274, OnAnalysis)
ON_COMMAND(275, OnStartPosta)
ON_COMMAND(276, OnStartTarpo)
ON_UPDATE_COMMAND_UI(275, OnUpdateStartPosta)
ON_UPDATE_COMMAND_UI(276, OnUpdateStartTarpo)
END_MESSAGE_MAP()

CVekDocument::CVekDocument() : m_doc(::Model()) {
  g_vekDoc = this;
  SetActiveDocument(::Model(), &m_doc);
}

// Each pointer is cleared only while it still names this object, so destroying an older document
// after a newer one was constructed leaves the newer registration in place.
CVekDocument::~CVekDocument() {
  if (g_vekDoc == this) g_vekDoc = nullptr;
  if (ActiveDocument(::Model()) == &m_doc) SetActiveDocument(::Model(), nullptr);
}

CVekDocument* TheVekDocument() { return g_vekDoc; }

// m_doc holds the real path and modified flag; the base class keeps copies that the framework
// reads. This brings the copies into line before the caption is set, so it has to follow every
// change of either value.
void CVekDocument::UpdateTitle() {
  m_strPathName = m_doc.GetPathName();
  m_bModified = m_doc.IsModified();
  if (CMainFrame* f = MainFrame()) f->SetTitle(m_doc.GetTitle() + " - Vek");
}

// The model is reset before the level display, the title and the view are brought up to date from
// it. The fit is skipped when the document has no CVekAppView attached.
BOOL CVekDocument::OnNewDocument() {
  m_doc.OnNewDocument();
  ShowWorkLevelChanged();
  UpdateTitle();
  if (auto* v = dynamic_cast<CVekAppView*>(GetFirstView())) v->FitToModel();
  return TRUE;
}

// The remembered view is dropped before the file is read, so that ProjectCarriedItsView, asked at
// the end, answers for this project and not for the one open before. The recent list takes the
// path from m_doc rather than the argument, and an empty path is kept out of it.
BOOL CVekDocument::OnOpenDocument(const char* path) {
  ForgetProjectView();
  m_doc.OnOpenDocument(path);
  ShowWorkLevelChanged();
  if (!m_doc.GetPathName().IsEmpty() && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_doc.GetPathName());
  UpdateTitle();
  if (auto* v = dynamic_cast<CVekAppView*>(GetFirstView())) v->FitToModel(ProjectCarriedItsView());
  return TRUE;
}

// The recent list is touched only after a successful save, but the title is refreshed either way
// because m_doc may have changed its path or flag.
BOOL CVekDocument::OnSaveDocument(const char* path) {
  const bool ok = m_doc.OnSaveDocument(path);
  if (ok && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_doc.GetPathName());
  UpdateTitle();
  return ok ? TRUE : FALSE;
}

void CVekDocument::OnFileSave() { DoFileSave(); }

void CVekDocument::OnFileSaveAs() {
  // An unnamed project passes null, so the dialog opens without a proposed name. The overwrite
  // question is asked by the dialog itself, before OnSaveDocument runs.
  CFileDialog dlg(FALSE, "prj", m_doc.GetPathName().IsEmpty() ? nullptr : m_doc.GetPathName().GetString(),
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Vek 文件 (*.prj)|*.prj||");
  if (dlg.DoModal() != IDOK) return;
  OnSaveDocument(dlg.GetPathName());
}

// OnFileSaveAs returns nothing, so for an unnamed project success is read from the state it
// leaves: a path is set and no edits are pending. A cancelled dialog leaves the path empty and
// gives FALSE.
BOOL CVekDocument::DoFileSave() {
  if (m_doc.GetPathName().IsEmpty()) {
    OnFileSaveAs();
    return !m_doc.GetPathName().IsEmpty() && !m_doc.IsModified();
  }
  return OnSaveDocument(m_doc.GetPathName());
}

BOOL CVekDocument::SaveModified() {
  // The model's own flag is the one the commands set.
  m_bModified = m_doc.IsModified();
  return CDocument::SaveModified();
}

// A start that is refused returns false and sets no timer, so the frame polls only after a chain
// was launched.
void CVekDocument::OnAnalysis() {
  // The chain runs beside the window; the frame's timer hands its end message to the control.
  if (StartAnalysis(m_doc.GetPathName()))
    if (CMainFrame* f = MainFrame()) f->SetTimer(kAnalysisTimer, 200);
}

void CVekDocument::OnStartPosta() { m_doc.StartPosta(); }
void CVekDocument::OnStartTarpo() { m_doc.StartTarpo(); }
void CVekDocument::OnUpdateStartPosta(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.CanStartPosta()); }
void CVekDocument::OnUpdateStartTarpo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.CanStartTarpo()); }

// ---------------------------------------------------------------------------------------------
// About box

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(&kAboutTemplate, parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(1423)) text->SetWindowText(AboutVersionText(685));
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Interaction on the window layer

int WindowInteraction::ShowMessageBox(const CString& text, int style) { return AfxMessageBox(text, (UINT)style); }

void WindowInteraction::ShowStatusText(const CString& text) {
  if (CMainFrame* f = MainFrame()) f->SetStatusText(text);
}

// Adding 0.5 before the truncation rounds to the nearest percent: 0.456 gives 46.1 and shows
// "46%". The fraction is expected between 0 and 1 and is not clamped.
void WindowInteraction::ShowProgress(double fraction) {
  CString t;
  t.Format("%d%%", static_cast<int>(fraction * 100 + 0.5));
  if (CMainFrame* f = MainFrame()) f->SetProgressText(t);
}

// The flag goes into the model first, because UpdateTitle copies it from there.
void WindowInteraction::SetModelModified(bool modified) {
  if (CVekDocument* d = TheVekDocument()) {
    d->Model().SetModifiedFlag(modified);
    d->UpdateTitle();
  }
}

void WindowInteraction::PumpMessages(int) {}

bool WindowInteraction::InputValues(const CString& title, const std::vector<CString>& labels,
                                    std::vector<double>& values) {
  // Only positions with both a label and a value become fields: three labels with two values give
  // two fields. With no pair at all the call returns false and shows no dialog.
  const int n = static_cast<int>(std::min(labels.size(), values.size()));
  if (n == 0) return false;
  // The dialog edits this copy, so Cancel leaves the caller's values untouched. On OK the first n
  // are copied back and any values beyond them keep their contents.
  std::vector<double> v(values.begin(), values.begin() + n);
  std::vector<const char*> prompts;
  // These pointers refer into the caller's strings, which stay alive and unchanged while the modal
  // dialog runs.
  for (int i = 0; i < n; ++i) prompts.push_back(labels[static_cast<size_t>(i)].GetString());
  CValueEditDlg dlg(MainFrame(), kVekValueEdit);
  dlg.SetFields(v.data(), nullptr, n, title, prompts.data());
  if (dlg.DoModal() != IDOK) return false;
  std::copy(v.begin(), v.end(), values.begin());
  return true;
}

// The one table the model asks for is the storey heights: rows (storey, height) in the storey
// height dialog, whose grid takes as many rows as the engineer types.
bool WindowInteraction::InputTable(const CString&, std::vector<std::vector<double>>& rows) {
  return StoreyHeightsByDialog(rows);
}

// Counts and distances asked in the middle of a command: the input bubble over the view's foot.
bool WindowInteraction::InputText(const CString& prompt, CString& text) {
  // The caller's text seeds the bubble and is overwritten only on OK.
  CBalloonInputDlg dlg(prompt, text, MainFrame());
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_text;
  return true;
}

bool WindowInteraction::ChooseItems(const CString& title, const std::vector<CString>& labels,
                                    std::vector<int>& checked) {
  return ChooseItemsByDialog(title, labels, checked);
}

int WindowInteraction::AskForceMerge(const CString& text) { return AskForceMergeByDialog(text); }

namespace {
// Without a view window the text goes to the status pane, where neither the duration nor the
// warning mark applies.
void ShowBalloon(Interaction& ui, const CString& text, int milliseconds, BYTE warning) {
  if (!BalloonActiveView() || !BalloonActiveView()->m_hWnd) return ui.ShowStatusText(text);
  auto* hint = new CBalloonHint(nullptr, kVekBalloon);  // deletes itself when its time is up or it is clicked
  // A hint that could not be shown never reaches its own deletion, so it is freed here.
  if (!hint->Show(text, nullptr, warning, milliseconds)) delete hint;
}
}  // namespace

void WindowInteraction::ShowBalloonHint(const CString& text, int milliseconds) {
  ShowBalloon(*this, text, milliseconds, 0);
}

void WindowInteraction::ShowWarningHint(const CString& text, int milliseconds) {
  ShowBalloon(*this, text, milliseconds, 1);
}

// The text is handed over before Create, the title after it, since a caption needs an existing
// window. If Create fails, no window will go away to trigger the self-deletion, hence the explicit
// delete.
void WindowInteraction::ShowInfoText(const CString& title, const CString& text) {
  Dialogs().CloseAll();
  auto* w = new CParaDispDlg(MainFrame());  // deletes itself when its window goes
  w->SetText(text);
  if (!w->Create(MainFrame())) {
    delete w;
    return;
  }
  w->SetWindowText(title);
  Dialogs().Show(w);
}

// CloseAll is not called here, unlike in the other information windows, so this panel joins those
// already stacked.
void WindowInteraction::ShowNodeDisplacement() {
  auto* w = new CNodeDispDlg(0, MainFrame());  // read-only; deletes itself when its window goes
  if (!w->Create(MainFrame())) {
    delete w;
    return;
  }
  Dialogs().Show(w);
}

void WindowInteraction::ShowInfoWindow(InfoWindow kind, const CString& title, const CString& left,
                                       const CString& right) {
  Dialogs().CloseAll();
  // The cast gives both branches a common type; pointers to two sibling classes would not compile
  // in one conditional expression. Every kind other than kWall gets the frame window.
  CElementInfoDlg* w = kind == InfoWindow::kWall ? static_cast<CElementInfoDlg*>(new CWallInfoDlg(MainFrame()))
                                                 : new CFrameInfoDlg(MainFrame());
  if (!w->Create(MainFrame())) {
    delete w;
    return;
  }
  w->SetTexts(left, right);
  Dialogs().Show(w);
}

// ---------------------------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CVekApp, CWinApp)
ON_COMMAND(57600, OnFileNew)
ON_COMMAND(57606, OnFilePrintSetup)
ON_COMMAND(57664, OnAppAbout)
END_MESSAGE_MAP()

CVekApp::CVekApp() : m_autoSave(Model()) {
  m_appName = "Vek";
  m_openFilter = "Vek 文件 (*.prj)|*.prj||";
}

BOOL CVekApp::InitInstance() {
  // Static because SetInteraction keeps its address beyond this function; ExitInstance withdraws
  // it.
  static WindowInteraction ui;
  InstallVekApplication();
  SetInteraction(&ui);
  RegisterVekResources();
  // Settings: $XDG_CONFIG_HOME/KAVEL/Vek.INI, written by the first profile write.
  const CString dir = KavelConfigDir();
  // Mode 0700 gives access to the owner alone. The directory is made before the profile is used,
  // so that a later write finds it.
  MakeDirs(dir, 0700);
  m_pszProfileName = dir + "/Vek.INI";
  m_pszHelpFilePath = CString(Utf8ToGbk(ProgramFilePath("VEK.CHM", true)).c_str());  // a path of the system (GBK)
  // Reads the recent-file list, so the profile name has to be set before this call.
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(kVekResource, RUNTIME_CLASS(CVekDocument), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CVekAppView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (cmd.m_nShellCommand == CCommandLineInfo::FileOpen) cmd.m_strFileName = ProjectArgument(cmd.m_strFileName);
  // The frame, the view and an empty document first; then the project of the command line.
  if (!OnCmdMsg(57600, CN_COMMAND, nullptr)) OnFileNew();
  // The empty document already covers a start without a file, so only FileOpen is processed here.
  // A project that cannot be opened ends the start-up.
  if (cmd.m_nShellCommand == CCommandLineInfo::FileOpen && !ProcessShellCommand(cmd)) return FALSE;
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  frame->ShowWindow(frame->m_placement.showCmd == 3 ? SW_SHOWMAXIMIZED : SW_SHOW);
  frame->BuildOwnerDrawMenu();
  if (auto* view = dynamic_cast<CVekView*>(frame->GetActiveView())) {
    view->InvalidateScene();
    view->SetFocus();
  }
  frame->OnSetMessageString(kStringIdlePrompt);
  return TRUE;
}

// The frame is closed while the interaction is still installed, so anything reported during
// closing has a receiver; only then is the pointer cleared.
int CVekApp::ExitInstance() {
  if (CMainFrame* f = dynamic_cast<CMainFrame*>(m_pMainWnd)) f->CloseFrame();
  SetInteraction(nullptr);
  return CWinApp::ExitInstance();
}

// The bars are refreshed only on the first call of an idle period. The child list is copied first,
// so a handler that opens or closes a window cannot upset the loop.
BOOL CVekApp::OnIdle(long lCount) {
  const bool more = CWinApp::OnIdle(lCount) != 0;
  // The buttons of the parameter bar's windows and of the stacked dialogs follow the commands'
  // enabling rules while they are open.
  if (lCount == 0 && m_pMainWnd)
    for (CWnd* c : std::vector<CWnd*>(m_pMainWnd->Children()))
      if (auto* bar = dynamic_cast<ParamDockBar*>(c)) bar->OnUpdateCmdUI();
  // The view pans while the cursor rests in its edge band: the idle calls go on while it does.
  bool panning = false;
  int x = 0, y = 0;
  if (CVekView* v = GetActiveVekView(); v && AfxGetBackend().CursorPos(v, x, y)) panning = AutoPanAtViewEdge({x, y});
  // The autosave timer gets both the framework's wish for more idle calls and the panning state,
  // and its answer decides whether idling goes on.
  return m_autoSave.OnIdle(lCount, more, panning) ? TRUE : FALSE;
}

// The command's enabling rule is asked before WM_COMMAND is sent. A disabled command is not sent
// but still returns TRUE, so its key is consumed; FALSE means no frame or no matching accelerator.
BOOL CVekApp::TranslateAcceleratorKey(UINT vk, bool ctrl, bool shift) {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!f) return FALSE;
  const UINT id = AfxFindAccelerator(f->m_accel, vk, ctrl, shift);
  if (!id) return FALSE;
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(f);
  if (ui.m_bEnabled) f->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  return TRUE;
}

BOOL CVekApp::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_KEYDOWN || (wParam != VK_RETURN && wParam != VK_ESCAPE)) return FALSE;
  PromptBar* bar = ThePromptBar();
  if (!bar || !bar->CommandLine().m_hWnd) return FALSE;
  // The key code can be sent as a character because the two agree for these keys: Enter is 13 and
  // Esc is 27 in both.
  bar->CommandLine().SendMessage(WM_CHAR, wParam, 0);
  return TRUE;
}

// A null path asks for a new, empty document; InitInstance also falls back on this when the
// command is not routed.
void CVekApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CVekApp::OnFilePrintSetup() {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (f && f->GetActiveView()) AfxGetBackend().PrintView(f->GetActiveView(), 2);
}

void CVekApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd);
  dlg.DoModal();
}
