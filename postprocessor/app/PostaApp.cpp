// PostaApp: the application object, document and main window of the post-processor.
#include "PostaApp.h"

#include <cstdio>

#include "DxfExport.h"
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

// What the document says goes to message boxes and the status line of the main window.
class WindowUi : public PostaUi {
public:
  void MessageBox(const CString& text) override {
    PostaUi::MessageBox(text);
    AfxMessageBox(text);
  }
  void SetStatusText(const CString& text) override {
    PostaUi::SetStatusText(text);
    if (auto* f = dynamic_cast<CFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
      f->m_wndStatusBar.SetPaneText(0, text);
  }
};

}  // namespace

IMPLEMENT_DYNCREATE(CPostaDocument, CDocument)

BOOL CPostaDocument::OnOpenDocument(const char* path) {
  if (!TheDocument().OnOpenDocument(path)) return FALSE;
  SetPathName(path);
  return TRUE;
}

BOOL CPostaDocument::OnNewDocument() { return TheDocument().OnNewDocument(); }

void CPostaDocument::OnCloseDocument() { TheDocument().DeleteContents(); }

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  m_title = "Posta";
  m_menu = {{0,
              "文件(&F)",
              {{kCmdExportDxf, "输出DXF文件(AutoCAD格式)", {}},
               {kCmdCopyBitmap, "复制到剪贴板(位图格式)", {}},
               {kCmdCopyMetafile, "复制到剪贴板(增强图元格式)", {}},
               {kCmdExportMetafile, "输出增强型图元文件(EMF)", {}},
               {0, "", {}},
               {ID_APP_EXIT, "退出(&X)", {}}}}};
  m_tips[kCmdExportDxf] = "把当前图形输出成二维Dxf格式的文件，您可以在AutoCAD中读取此文件";
  m_tips[kCmdCopyBitmap] = "把当前窗口的内容以位图格式复制到剪贴板内";
}

int CMainFrame::OnCreate(CREATESTRUCT*) {
  static const UINT indicators[] = {0};
  m_wndStatusBar.m_owner = this;
  if (!m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
  return 0;
}

CPostaApp::CPostaApp() {
  m_appName = "Posta";
  m_openFilter = "KAVEL分析结果系统文件 (*.SYS)|*.SYS||";
}

BOOL CPostaApp::InitInstance() {
  static WindowUi ui;
  SetPostaUi(&ui);
  // Settings: $XDG_CONFIG_HOME/KAVEL/POSTA.INI, read when a job is opened.
  CString dir = KavelConfigDir();
  MakeDirs(dir, 0700);
  m_pszProfileName = dir + "/POSTA.INI";
  AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPostaDocument), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CPostaView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (!ProcessShellCommand(cmd)) {
    std::fprintf(stderr, "posta: cannot open %s\n", GbkToUtf8(cmd.m_strFileName.str()).c_str());
    return FALSE;
  }
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!frame) return FALSE;
  if (auto* view = dynamic_cast<CPostaView*>(frame->GetActiveView())) view->InvalidateScene();
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  return TRUE;
}
