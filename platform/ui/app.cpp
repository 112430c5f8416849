// app: the application object: profile, recent files, command line, open and idle.
#include "ui/afxwin.h"

#include <filesystem>
#include <string>
#include <system_error>
#include "base/gbk.h"
#include "base/paths.h"

// Keeps one application object reachable through a global and ties it to the message queue's idle
// callback, the profile file and the document template. ParseCommandLine fills a CCommandLineInfo
// that ProcessShellCommand then acts on, opening through OpenDocumentFile just as the open dialog
// and the recent list do. LoadStdProfileSettings fills m_recent, AddToRecentFileList reorders it,
// and ExitInstance writes it back once the backend's loop returns. SetRegistryKey has to come
// before the profile calls that are meant to use the file it names.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
bool AppIdle(void* ctx, long count) { return static_cast<CWinApp*>(ctx)->OnIdle(count) != 0; }
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, OnFileMru)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp() {
  g_app = this;
  AfxGetQueue().m_idle = &AppIdle;
  AfxGetQueue().m_idleCtx = this;
}

CWinApp::~CWinApp() {
  m_templates.clear();
  // If another application object was constructed after this one, the queue and g_app belong to
  // that one and are left alone.
  if (AfxGetQueue().m_idleCtx == this) {
    AfxGetQueue().m_idle = nullptr;
    AfxGetQueue().m_idleCtx = nullptr;
  }
  if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() {
  // The keys count from 1, so the newest entry, m_recent[0], goes to File1.
  for (int i = 0; i < m_nMaxMRU; ++i) {
    CString key;
    key.Format("File%d", i + 1);
    if (i < (int)m_recent.size()) WriteProfileString("Recent File List", key, m_recent[(size_t)i]);
  }
  return 0;
}

BOOL CWinApp::OnIdle(long count) {
  if (count == 0) {
    if (CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd)) f->UpdateCmdUI();
  }
  return FALSE;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  CDocTemplate* t = GetDocTemplate();
  return t ? t->OpenDocumentFile(path) : nullptr;
}

int CWinApp::Run() {
  // The loop's result is the one returned; what ExitInstance returns is dropped.
  int r = AfxGetBackend().Run();
  ExitInstance();
  return r;
}

bool CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, probe);
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  // Switches are ignored here, and the first plain argument wins: later names find m_strFileName
  // already set.
  if (flag) return;
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (size_t i = 0; i < m_args.size(); ++i) {
    // Arguments arrive in the terminal's UTF-8; the system works in GBK.
    std::string a = m_args[i];
    // A second slash marks a path: "/p" and "-p" are switches, while "/home/a.txt" and a lone "-"
    // are passed on as names.
    bool flag = !a.empty() && (a[0] == '-' || a[0] == '/') && a.size() > 1 && a[1] != '/' &&
                a.find('/', 1) == std::string::npos;
    if (flag) a = a.substr(1);
    info.ParseParam(CString(CommandLineText(a)), flag, i + 1 == m_args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: return OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    // Nothing to open counts as success.
    default: return TRUE;
  }
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU) {
  m_nMaxMRU = nMaxMRU;
  m_recent.clear();
  for (int i = 0; i < nMaxMRU; ++i) {
    CString key;
    key.Format("File%d", i + 1);
    CString v = GetProfileString("Recent File List", key);
    // Empty slots are skipped, so the entries close up: with File1 empty, File2 becomes
    // m_recent[0].
    if (!v.IsEmpty()) m_recent.push_back(v);
  }
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (m_nMaxMRU <= 0) return;
  CString p(path);
  // The list is read from any folder later: a name relative to the folder of this run is kept
  // with that folder in front.
  if (!p.IsEmpty() && p.GetString()[0] != '/') {
    // With the error code, a current folder that cannot be read does not throw; the name then
    // stays relative.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) p = CString((Utf8ToGbk(here.string()) + "/" + std::string(p.GetString())).c_str());
  }
  // A path already listed, compared without regard to case, moves to the front instead of
  // appearing twice: adding b to a, b, c gives b, a, c.
  for (size_t i = 0; i < m_recent.size(); ++i) {
    if (m_recent[i].CompareNoCase(p) == 0) {
      m_recent.erase(m_recent.begin() + (long)i);
      break;
    }
  }
  m_recent.insert(m_recent.begin(), p);
  if ((int)m_recent.size() > m_nMaxMRU) m_recent.resize((size_t)m_nMaxMRU);
}

void CWinApp::SetRegistryKey(const char* key) {
  CString dir = KavelConfigDir();
  MakeDirs(dir, 0700);
  m_pszProfileName = dir + "/" + key + ".INI";
}

// Each profile call builds its own CProfile from m_pszProfileName, so a new name takes effect from
// the next call.
int CWinApp::GetProfileInt(const char* s, const char* k, int def) {
  return CProfile(m_pszProfileName).GetInt(s, k, def);
}
CString CWinApp::GetProfileString(const char* s, const char* k, const char* def) {
  return CProfile(m_pszProfileName).GetString(s, k, def);
}
bool CWinApp::GetProfileBinary(const char* s, const char* k, std::vector<unsigned char>& out) {
  return CProfile(m_pszProfileName).GetBinary(s, k, out);
}
BOOL CWinApp::WriteProfileInt(const char* s, const char* k, int v) {
  return CProfile(m_pszProfileName).WriteInt(s, k, v);
}
BOOL CWinApp::WriteProfileString(const char* s, const char* k, const char* v) {
  return CProfile(m_pszProfileName).WriteString(s, k, v);
}
BOOL CWinApp::WriteProfileBinary(const char* s, const char* k, const void* d, int n) {
  return CProfile(m_pszProfileName).WriteBinary(s, k, d, n);
}

void CWinApp::OnFileOpen() {
  CDocTemplate* t = GetDocTemplate();
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                  m_openFilter.IsEmpty() ? nullptr : m_openFilter.GetString());
  if (dlg.DoModal() != IDOK || !t) return;
  OpenDocumentFile(dlg.GetPathName());
}

void CWinApp::OnFileMru(UINT id) {
  size_t i = id - ID_FILE_MRU_FILE1;
  // The id range covers 16 entries, so an index past the end of a shorter list is ignored. The
  // path is copied because opening a document may reorder m_recent.
  if (i < m_recent.size()) OpenDocumentFile(CString(m_recent[i]));
}

void CWinApp::OnAppExit() {
  // Posting lets this command handler return before the window starts to close.
  if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
}
