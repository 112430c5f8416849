// document: SetProjectPath, New, Open, Save and the hand-offs to the post-processors.
#include "model/document.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include <analysislib/job_name.h>

#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "base/paths.h"

namespace {
// The document the window shell has open, for the whole session.
struct ActiveDocumentPart {
  static constexpr PartLife kLife = PartLife::kSession;
  VekDocument* doc = nullptr;
};
}  // namespace
VekDocument* ActiveDocument(VekStore& store) { return store.part<ActiveDocumentPart>().doc; }
void SetActiveDocument(VekStore& store, VekDocument* doc) { store.part<ActiveDocumentPart>().doc = doc; }

void JobNameFromFileName(const char* fileName, char jobName[12]) {
  std::memset(jobName, 0, 12);
  size_t n = 0;
  while (fileName[n] && n < kJobNameBytes) {
    unsigned char c = static_cast<unsigned char>(fileName[n]);
    if (c >= 0x81 && c <= 0xFE) {  // lead byte of a double-byte character
      if (n + 2 > kJobNameBytes || !fileName[n + 1]) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  std::memcpy(jobName, fileName, n);
  if (char* dot = std::strchr(jobName, '.')) *dot = 0;
}

// Splits at the last separator ('/' or '\\'): the folder with its separator, and the name.
static void SplitPath(const char* path, std::string& folder, std::string& name) {
  const char* slash = nullptr;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') slash = p;
  if (!slash) {
    folder.clear();
    name = path;
    return;
  }
  folder.assign(path, static_cast<size_t>(slash - path + 1));
  name = slash + 1;
}

static std::string CurrentFolder() {
  char cwd[4096] = "";
  if (!getcwd(cwd, sizeof cwd)) return std::string();
  std::string f = cwd;
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

// Names the job in the store; returns the file name part.
static std::string NameJob(VekStore& store, const char* path) {
  ProjectData& pd = store.project;
  pd.jobName[kJobNameBytes] = 0;
  std::string folder, name;
  SplitPath(path ? path : "", folder, name);
  if (!folder.empty()) {
    std::string native = NativePath(CString(folder));
    if (chdir(native.c_str()) != 0) {
      // The folder stays what it was; the job is still named after the file.
    }
  }
  JobNameFromFileName(name.c_str(), pd.jobName);
  store.viewSettings.projectNamed = pd.jobName[0] ? 1 : 0;
  return name;
}

void VekDocument::SetProjectPath(const CString& path, bool modified) {
  NameJob(store, path);
  const char* job = store.project.jobName;
  if (!job[0]) {
    m_title = "-----项目还未保存-----";
    m_pathName.Empty();
  } else {
    m_title = CString(job) + ".PRJ";
    m_pathName = CString(CurrentFolder()) + job + ".PRJ";
    for (size_t i = 0; i < m_recent.size(); ++i)
      if (m_recent[i] == m_pathName) m_recent.erase(m_recent.begin() + static_cast<long>(i--));
    m_recent.insert(m_recent.begin(), m_pathName);
    if (m_recent.size() > 4) m_recent.resize(4);
  }
  m_modified = modified;
}

bool VekDocument::OnNewDocument() {
  SetProjectPath("", false);
  ClearModel(store);
  SetDefaultSettings(store);
  return true;
}

// Length of the file name before its first '.'.
static size_t StemLength(const CString& path) {
  std::string folder, name;
  SplitPath(path, folder, name);
  size_t dot = name.find('.');
  return dot == std::string::npos ? name.size() : dot;
}

bool VekDocument::OnOpenDocument(const CString& path) {
  if (StemLength(path) > kJobNameBytes) {
    UI().ShowMessageBox("项目文件名(不含扩展名)超过8个字符, 无法作为项目打开!", kMbIconStop);
    return true;
  }
  CString oldPath = m_pathName;
  bool oldModified = m_modified;
  std::string oldFolder = CurrentFolder();
  SetProjectPath(path, false);
  switch (LoadProjectEx()) {
    case LoadOutcome::Loaded: break;
    case LoadOutcome::Rejected:
      // Nothing was read: the previous job, folder, title and flag come back.
      if (chdir(oldFolder.c_str()) != 0) {
      }
      SetProjectPath(oldPath, oldModified);
      break;
    case LoadOutcome::BodyFailed:
      // The model was emptied: the document stays unnamed, so that no save or autosave can
      // put the empty model over the previous project.
      SetProjectPath("", true);
      break;
  }
  return true;
}

// Why a job name cannot be saved under: "" when it keeps the job-name rule. A name with bytes
// outside 10..127 (Chinese characters or full-width punctuation) gets the warning users know for
// it; any other fault the rule's own message.
CString JobNameRefusal(const char* jobName) {
  const alib::JobNameFault fault = alib::check_job_name(jobName);
  if (fault == alib::JobNameFault::none) return CString();
  for (const char* p = jobName; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 10 || c > 127) return "文件名中包含汉字或中文标点，这可能造成KAVEL分析程序无法进行计算";
  }
  return CString(alib::job_name_message(fault, jobName).zh);
}

bool VekDocument::OnSaveDocument(const CString& path) {
  // The job is named after the file name before its first '.', whole: a name that breaks the rule
  // is refused before anything is written, never cut to fit.
  std::string folder, name;
  SplitPath(path, folder, name);
  const std::string stem = name.substr(0, StemLength(path));
  if (CString why = JobNameRefusal(stem.c_str()); !why.IsEmpty()) {
    UI().ShowMessageBox(why, kMbIconStop);
    return false;
  }
  SetProjectPath(path, false);
  if (!SaveProject(false)) {
    m_modified = true;  // nothing was saved: the model still has unsaved changes
    return false;
  }
  return true;
}
