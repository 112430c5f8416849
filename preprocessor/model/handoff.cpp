// handoff: starting the post-processors Posta and Tarpo on the job through the process manager.
#include <string>

#include "analysis/ProcessManager.h"
#include "model/document.h"
#include "base/paths.h"

static CProcessManager& ProcessManager() {
  static CProcessManager pm;
  return pm;
}

static bool ProgramThere(const char* program) { return !FindProgram(program).empty(); }

bool VekDocument::CanStartPosta() const { return ProgramThere("POSTA.EXE"); }
bool VekDocument::CanStartTarpo() const { return ProgramThere("TARPO.EXE"); }

bool VekDocument::StartPosta() {
  CProcessManager& pm = ProcessManager();
  pm.SetFullPathName(NativePath(m_pathName));
  if (!pm.m_JobName[0]) return false;  // unnamed, or a name the job-name rule refuses
  return pm.AddOneProcess("POSTA.EXE", pm.m_JobName, pm.m_JobFolder, 0, 0);
}

bool VekDocument::StartTarpo() {
  CProcessManager& pm = ProcessManager();
  pm.SetFullPathName(NativePath(m_pathName));
  if (!pm.m_JobName[0]) return false;
  return pm.AddOneProcess("TARPO.EXE", std::string(pm.m_JobName) + ".DKV", pm.m_JobFolder, 0, 0);
}
