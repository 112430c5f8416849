// PostaApp: the application object, document and main window of the post-processor.
#include "app/PostaApp.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "view/DxfExport.h"
#include "app/MainFrame.h"
#include "app/ParamPanel.h"
#include "app/TracelHandOver.h"
#include "view/MetafileExport.h"
#include "view/PictureExport.h"
#include "doc/PostaDoc.h"
#include "app/PostaView.h"
#include "app/PostaCommands.h"
#include "doc/InfoText.h"
#include "doc/Tools.h"
#include "doc/Settings.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "desktop/balloon.h"
#include "app/ScreenPlace.h"
#include "app/WindowStack.h"

namespace {

CPostaDoc& TheDocument() {
  static CPostaDoc doc;
  return doc;
}

std::unique_ptr<ParamPanel>& PanelSlot() {
  static std::unique_ptr<ParamPanel> panel;
  return panel;
}

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr); }

// What the document says goes to message boxes, the status line and information windows.
class WindowUi : public PostaUi {
 public:
  void MessageBox(const CString& text) override {
    PostaUi::MessageBox(text);
    AfxMessageBox(text);
  }
  void SetStatusText(const CString& text) override {
    PostaUi::SetStatusText(text);
    if (CMainFrame* f = MainFrame()) f->SetStatusText(text);
  }
  void ShowInfo(const CString& text) override {
    PostaUi::ShowInfo(text);
    // A new information window takes the place of the open one, in the window stack.
    for (CInfoDispDlg* open : InfoWindows()) {
      WindowStack::ForgetWindow(open);
      open->DestroyWindow();
    }
    auto* w = new CInfoDispDlg(text);
    if (!w->Create(&kInfoTemplate, MainFrame())) return;  // a window that cannot be made deletes itself
    WindowStack::ShowWindowInStack(w, ViewAreaOnScreen(), true);
    if (CPostaView* v = GetPostaView()) v->SetFocus();
  }
  static const DlgTemplate kInfoTemplate;
};

const DlgTemplate WindowUi::kInfoTemplate = {
    "信息显示(窗口可调)", 220, 160, {{WndKind::Static, 1176, "", 2, 2, 216, 156, true, {}}}};

}  // namespace

IMPLEMENT_DYNCREATE(CPostaDocument, CDocument)

BOOL CPostaDocument::OnOpenDocument(const char* path) {
  if (!TheDocument().OnOpenDocument(path)) return FALSE;
  SetPathName(path);
  // The panel lists the new job's counts and storeys.
  if (ParamPanel* p = TheParamPanel()) {
    p->FillElevationCombo(true);
    p->FillSelectors();
  }
  return TRUE;
}

BOOL CPostaDocument::OnNewDocument() { return TheDocument().OnNewDocument(); }

void CPostaDocument::OnCloseDocument() { TheDocument().DeleteContents(); }

BEGIN_MESSAGE_MAP(CPostaDocument, CDocument)
ON_COMMAND_RANGE(kCmdFirstJobFile, kCmdLastJobFile, OnJobFile)
ON_UPDATE_COMMAND_UI_RANGE(kCmdFirstJobFile, kCmdLastJobFile, OnUpdateJobFile)
ON_COMMAND_RANGE(kCmdFirstTool, kCmdLastTool, OnTool)
ON_UPDATE_COMMAND_UI_RANGE(kCmdFirstTool, kCmdLastTool, OnUpdateTool)
ON_COMMAND(kCmdPointDistance, OnPointDistance)
ON_UPDATE_COMMAND_UI(kCmdPointDistance, OnUpdatePointDistance)
END_MESSAGE_MAP()

void CPostaDocument::OnJobFile(UINT id) { OpenJobFile(static_cast<int>(id)); }

void CPostaDocument::OnUpdateJobFile(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsJobFileCommandEnabled(static_cast<int>(pCmdUI->m_nID)));
}

void CPostaDocument::OnTool(UINT id) { StartTool(static_cast<int>(id)); }

void CPostaDocument::OnUpdateTool(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsToolCommandEnabled(static_cast<int>(pCmdUI->m_nID)));
}

void CPostaDocument::OnPointDistance() {
  CPostaView* view = GetPostaView();
  if (!view) return;
  // Two points snapped to nodes (on the elevation platform, points of the elevation too), again
  // and again until cancelled; each pair's difference and length in an information window.
  view->BeginPointPick(kPickPointDistance, 2, nullptr, [](const std::vector<double>& p) {
    if (p.size() >= 6) ShowPointDistance(&p[0], &p[3]);
  });
}

void CPostaDocument::OnUpdatePointDistance(CCmdUI* pCmdUI) {
  CPostaView* view = GetPostaView();
  pCmdUI->SetCheck(view && view->Picks().GetCurrentCode() == kPickPointDistance ? 1 : 0);
}

ParamPanel* TheParamPanel() { return PanelSlot().get(); }

ParamPanel* OpenParamPanel(CPostaView* view) {
  if (PanelSlot() && PanelSlot()->m_hWnd) PanelSlot()->DestroyWindow();
  // The panel is owned by the frame, as a window made without a parent is owned by the main
  // window: it stays above the frame and goes with it. It follows the platform commands.
  PanelSlot() = std::make_unique<ParamPanel>(view);
  if (!PanelSlot()->Create(&kParamPanelTemplate, MainFrame())) {
    PanelSlot().reset();
    return nullptr;
  }
  // Placed again now that its window is on the screen (its initialisation placed the record).
  PanelSlot()->PlaceOverView();
  return PanelSlot().get();
}

CPostaView* GetPostaView() {
  CMainFrame* f = MainFrame();
  return f ? dynamic_cast<CPostaView*>(f->GetActiveView()) : nullptr;
}

void posta::CModelessDialog::OnCancel() {
  if (CPostaView* v = GetPostaView()) v->PostMessage(WM_CANCEL_OPERATION);
}

LRESULT posta::CModelessDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The controls' last state goes back into the members before the window goes.
  if (message == WM_DESTROY) UpdateData(TRUE);
  return ::CModelessDialog::WindowProc(message, wParam, lParam);
}

CInfoDispDlg::CInfoDispDlg(const CString& text) : posta::CModelessDialog(nullptr, nullptr), m_text(text) {
  m_resizable = 1;
}

BOOL CInfoDispDlg::OnInitDialog() {
  posta::CModelessDialog::OnInitDialog();
  SetText(m_text);
  return TRUE;
}

void CInfoDispDlg::SetText(const CString& text) {
  m_text = text;
  if (CWnd* edit = GetDlgItem(1176)) edit->SetWindowText(text);
}

void CInfoDispDlg::PostNcDestroy() {
  WindowStack::ForgetWindow(this);
  posta::CModelessDialog::PostNcDestroy();
}

std::vector<CInfoDispDlg*> InfoWindows() {
  std::vector<CInfoDispDlg*> list;
  for (CWnd* w : WindowStack::StackedWindows())
    if (auto* d = dynamic_cast<CInfoDispDlg*>(w)) list.push_back(d);
  return list;
}

void CloseInfoWindows() {
  for (CInfoDispDlg* w : InfoWindows()) {
    WindowStack::ForgetWindow(w);
    w->DestroyWindow();
  }
}

CPostaApp::CPostaApp() {
  m_appName = "Posta";
  m_openFilter = "KAVEL分析结果系统文件 (*.SYS)|*.SYS||";
}

int CPostaApp::ExitInstance() {
  CloseInfoWindows();
  if (PanelSlot() && PanelSlot()->m_hWnd) PanelSlot()->DestroyWindow();
  PanelSlot().reset();
  return CWinApp::ExitInstance();
}

BOOL CPostaApp::InitInstance() {
  TracelMessages();  // registered before any window exists
  static WindowUi ui;
  SetPostaUi(&ui);
  // Settings: $XDG_CONFIG_HOME/KAVEL/POSTA.INI, read when a job is opened.
  SetRegistryKey("POSTA");
  LoadStdProfileSettings(8);
  AddDocTemplate(
      new CSingleDocTemplate(128, RUNTIME_CLASS(CPostaDocument), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CPostaView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (!ProcessShellCommand(cmd)) {
    // The document has said why in its message box; the terminal gets a line too. The program
    // comes up as after a start without a job, so that a user who started it from Vek or the
    // desktop sees the message and a window, not nothing.
    std::fprintf(stderr, "posta: cannot open %s\n", GbkToUtf8(cmd.m_strFileName.str()).c_str());
    if (!OpenDocumentFile(nullptr)) return FALSE;
  }
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  frame->BuildOwnerDrawMenu();
  // The placement the frame restored from the profile, or on a first start the whole screen.
  frame->ShowWindow(frame->HasSavedPlacement() ? SW_SHOW : SW_SHOWMAXIMIZED);
  frame->NoteShownPlace();
  // Balloon hints (nothing picked, an operation cancelled) appear over the view.
  SetBalloonViewProvider([]() -> CWnd* { return GetPostaView(); });
  if (auto* view = dynamic_cast<CPostaView*>(frame->GetActiveView())) {
    view->InvalidateScene();
    OpenParamPanel(view);
    view->onPlatformChanged = [] {
      if (ParamPanel* p = TheParamPanel()) p->ShowPlatform();
    };
    view->onResized = [] {
      if (ParamPanel* p = TheParamPanel()) p->FollowView();
    };
    view->onTracelNode = [](int node) { HandOverNodeToTracel(node, OpenSystemFile()); };
    view->SetFocus();
  }
  return TRUE;
}
