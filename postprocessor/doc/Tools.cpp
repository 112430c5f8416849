// postprocessor/doc/Tools: the job-file and tool commands of the document.
#include "doc/Tools.h"

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "analysis/ProcessManager.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "ui/afxwin.h"

namespace {

// One row of the job-file table. JobFileName searches the rows by id and takes the first match, so
// their order is free but a repeated id would hide the later row.
struct JobFileCommand {
  int id;
  const char* ext;
};
const JobFileCommand kJobFiles[] = {{30999, ""},     {31000, ".KOM"}, {31001, ".F3"},  {31002, ".F8"},  {31003, ".F2"},
                                    {31004, ".F11"}, {31005, ".F6"},  {31006, ".F7"},  {31007, ".F10"}, {31008, ".F12"},
                                    {31009, ".F18"}, {31010, ".F14"}, {31011, ".F5"},  {31012, ".F17"}, {31013, ".EIG"},
                                    {31014, ".RIZ"}, {31015, ".LAN"}, {31016, ".STP"}, {31017, ".DYN"}, {31018, ".SPC"},
                                    {31019, ".SA2"}, {31020, ".SGR"}, {31021, ".DYD"}, {31022, ".DYS"}, {31023, ".RCD"},
                                    {31024, ".RVI"}, {31025, ".F30"}, {31026, ".F31"}, {31027, ".SGV"}, {31028, ".RC"},
                                    {31029, ".RAC"}};

// Indexed by id - 31100, so the order must follow the command ids, and the range test in
// ToolProgramName must change with the number of entries.
const char* const kTools[] = {"ARMO.EXE", "GARV.EXE", "FULCRA.EXE"};  // 31100, 31101, 31102

// An empty string counts as having no separator, so an empty folder would turn into "/", the root;
// ExistingJobFile turns an empty job folder away first.
bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

}  // namespace

int JobFileName(int id, std::string& path, bool withFolder) {
  for (const JobFileCommand& c : kJobFiles) {
    if (c.id != id) continue;
    const CProcessManager& pm = TheProcessManager();
    std::string p;
    if (withFolder) {
      p = pm.m_JobFolder;
      if (!EndsWithSeparator(p)) p += '/';
    }
    // With folder "/work/a" and job name "B1", id 31001 gives "/work/a/B1.F3" and id 30999 gives
    // "/work/a/B1".
    path = p + pm.m_JobName + c.ext;
    return 1;
  }
  return 0;
}

int ToolProgramName(int id, std::string& path, bool withFolder) {
  if (id < 31100 || id > 31102) return 0;
  path.clear();
  if (withFolder) {
    path = kavelPath;
    if (!EndsWithSeparator(path)) path += '/';
  }
  path += kTools[id - 31100];
  return 1;
}

namespace {
// The job file of a command as it stands on disk (GBK, the name matched exactly first, then in
// other letter case); empty without a job, for another id, or when the file is not there. The
// process manager keeps the folder in the file system's encoding.
CString ExistingJobFile(int id) {
  std::string path;
  // The job name is tested first because without one, id 30999 would build the path of the folder
  // itself.
  if (!TheProcessManager().m_JobName[0] || TheProcessManager().m_JobFolder.empty() || !JobFileName(id, path, true))
    return CString();
  const CString file(Utf8ToGbk(path).c_str());
  return FileExists(file) ? file : ResolvePathNoCase(file);
}
}  // namespace

int OpenJobFile(int id) {
  // The disk is searched again here, so a file removed since the command was enabled gives 0.
  const CString file = ExistingJobFile(id);
  if (file.IsEmpty()) return 0;
  AfxShellOpen(file);
  return 1;
}

bool IsJobFileCommandEnabled(int id) { return !ExistingJobFile(id).IsEmpty(); }

int StartTool(int id) {
  std::string program;
  const CProcessManager& pm = TheProcessManager();
  // Only the bare program name is built; the job folder goes to the process manager as a separate
  // argument.
  if (!pm.m_JobName[0] || !ToolProgramName(id, program, false)) return 0;
  return TheProcessManager().AddOneProcess(program, pm.m_JobName, pm.m_JobFolder, 1, 0) ? 1 : 0;
}

bool IsToolCommandEnabled(int id) {
  const PostaModelStore& m = ModelStore();
  // Tool 31100 needs frames and 31101 needs sframes; 31102 asks nothing of the model.
  if (id == 31100 && m.frames.IsEmpty()) return false;
  if (id == 31101 && m.sframes.IsEmpty()) return false;
  std::string path;
  // ToolProgramName also rejects ids outside 31100..31102, which keeps the kTools index below in
  // bounds.
  if (TheProcessManager().m_JobFolder.empty() || !ToolProgramName(id, path, true)) return false;
  return !FindProgram(kTools[id - 31100]).empty();
}
