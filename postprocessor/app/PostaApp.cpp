// PostaApp: the application object, document and main window of the post-processor.
#include "PostaApp.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "DxfExport.h"
#include "MainFrame.h"
#include "ParamPanel.h"
#include "TracelHandOver.h"
#include "MetafileExport.h"
#include "PictureExport.h"
#include "PostaDoc.h"
#include "PostaView.h"
#include "Settings.h"
#include "base/gbk.h"
#include "base/paths.h"

namespace {

CPostaDoc& TheDocument() {
  static CPostaDoc doc;
  return doc;
}

std::unique_ptr<ParamPanel>& PanelSlot() {
  static std::unique_ptr<ParamPanel> panel;
  return panel;
}

std::vector<CInfoDispDlg*>& InfoList() {
  static std::vector<CInfoDispDlg*> list;
  return list;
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
    auto* w = new CInfoDispDlg(text);
    if (!w->Create(&kInfoTemplate, nullptr)) {
      delete w;
      return;
    }
    InfoList().push_back(w);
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

ParamPanel* TheParamPanel() { return PanelSlot().get(); }

CInfoDispDlg::CInfoDispDlg(const CString& text) : m_text(text) {}

BOOL CInfoDispDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetText(m_text);
  return TRUE;
}

void CInfoDispDlg::SetText(const CString& text) {
  m_text = text;
  if (CWnd* edit = GetDlgItem(1176)) edit->SetWindowText(text);
}

void CInfoDispDlg::OnCancel() {
  // The close box ends the running information command (which closes every window).
  if (CMainFrame* f = MainFrame())
    if (auto* v = dynamic_cast<CPostaView*>(f->GetActiveView())) return v->Picks().Pop();
  auto& list = InfoList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  DestroyWindow();
}

const std::vector<CInfoDispDlg*>& InfoWindows() { return InfoList(); }

void CloseInfoWindows() {
  std::vector<CInfoDispDlg*> list;
  list.swap(InfoList());
  for (CInfoDispDlg* w : list) w->DestroyWindow();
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
  CString dir = KavelConfigDir();
  MakeDirs(dir, 0700);
  m_pszProfileName = dir + "/POSTA.INI";
  LoadStdProfileSettings(8);
  AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPostaDocument), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CPostaView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (!ProcessShellCommand(cmd)) {
    std::fprintf(stderr, "posta: cannot open %s\n", GbkToUtf8(cmd.m_strFileName.str()).c_str());
    return FALSE;
  }
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  frame->BuildOwnerDrawMenu();
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  if (auto* view = dynamic_cast<CPostaView*>(frame->GetActiveView())) {
    view->InvalidateScene();
    // The panel follows the platform commands; information windows close when picking ends.
    PanelSlot() = std::make_unique<ParamPanel>(view);
    PanelSlot()->Create(&kParamPanelTemplate, nullptr);
    view->onPlatformChanged = [] {
      if (ParamPanel* p = TheParamPanel()) p->ShowPlatform();
    };
    view->Picks().onEmpty = [] { CloseInfoWindows(); };
    view->onTracelNode = [](int node) { HandOverNodeToTracel(node, OpenSystemFile()); };
    view->SetFocus();
  }
  return TRUE;
}
