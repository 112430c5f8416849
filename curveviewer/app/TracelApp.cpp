// TracelApp: the application object of the curve viewer.
#include "app/TracelApp.h"
#include "app/MainFrm.h"
#include <cstdio>
#include "base/gbk.h"
#include "base/paths.h"
#include "doc/ResultHistory.h"
#include "doc/ReadDoc.h"
#include "view/ReadView.h"

namespace {
void ServeIpc(void* ctx) { static_cast<CIpcServer*>(ctx)->Poll(0); }
}  // namespace

CTracelApp::CTracelApp() {
  m_appName = "Tracel";
  m_openFilter = "KAVEL分析结果系统文件 (*.SYS)|*.SYS||";
}

BOOL CTracelApp::InitInstance() {
  // Settings: $XDG_CONFIG_HOME/KAVEL/TRACEL.INI; the folder is made now, the file by the
  // first write.
  SetRegistryKey("TRACEL");
  LoadStdProfileSettings(8);
  AddDocTemplate(
      new CSingleDocTemplate(128, RUNTIME_CLASS(CReadDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CReadView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (!ProcessShellCommand(cmd)) {
    // The program ends; say why on the terminal that started it and, for a user who started it from
    // Posta or the desktop, in a message box.
    CResultHistory* files = dynamic_cast<CResultHistory*>(&TracelResult());
    CString why = files && !files->LastError().IsEmpty() ? files->LastError() : "cannot open " + cmd.m_strFileName;
    fprintf(stderr, "tracel: %s\n", GbkToUtf8(why.str()).c_str());
    CString told;
    if (ResolvePathNoCase(cmd.m_strFileName).IsEmpty())
      told.Format("结果文件%s不存在！", cmd.m_strFileName.GetString());
    else
      told = CString(JobRecordFaultText(cmd.m_strFileName.str()));
    AfxMessageBox(told, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  static_cast<CReadView*>(frame->GetActiveView())->LoadSettings();
  // Other programs find this window through the per-user socket; without it Tracel still runs.
  if (m_ipc.Listen(frame->m_hWnd)) AfxGetQueue().m_sources.push_back({m_ipc.Fd(), &ServeIpc, &m_ipc});
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  return TRUE;
}

CTracelApp::~CTracelApp() { StopListening(); }

void CTracelApp::StopListening() {
  auto& s = AfxGetQueue().m_sources;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].ctx == &m_ipc) s.erase(s.begin() + (long)i--);
  m_ipc.Close();
}

int CTracelApp::ExitInstance() {
  StopListening();
  return CWinApp::ExitInstance();
}

CDocument* CTracelApp::OpenDocumentFile(const char* path) {
  CDocument* doc = CWinApp::OpenDocumentFile(path);
  if (doc && path && *path)
    if (CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd)) f->m_wndStatusBar.SetPaneText(1, path);
  return doc;
}
