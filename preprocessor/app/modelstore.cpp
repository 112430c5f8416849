// modelstore: ClearModel and the hook lists of the store.
#include "app/modelstore.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/projectfile.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "base/paths.h"

int16_t PrjReadVersion = kProjectVersion;

static std::vector<std::pair<int, void (*)()>>& ClearHooks() {
  static std::vector<std::pair<int, void (*)()>> h;
  return h;
}

void RegisterClearHook(int stage, void (*fn)()) { ClearHooks().emplace_back(stage, fn); }

static void RunStage(int stage) {
  for (auto& h : ClearHooks())
    if (h.first == stage) h.second();
}

void ClearModel() {
  ProjectSectionSlot(1);  // the kinds' sections (and their clear hooks) are installed
  // The autosave copy of the job that is current now (a tilde alone when the job is unnamed).
  std::string autosave = std::string("~") + g_ProjectData.jobName + ".PRJ";
  RunStage(kClearWalls);
  RunStage(kClearRegionsSolids);
  RunStage(kClearWindward);
  if (g_ProjectData.jobName[0]) {
    CString found = ResolvePathNoCase(CString(autosave));
    std::remove(NativePath(found.IsEmpty() ? CString(autosave) : found).c_str());
  }
  g_MaterialArray.SetSize(0);
  RunStage(kClearMaterials);
  RunStage(kClearNodes);
  g_SectionArray.SetSize(0);
  g_VarSectionArray.SetSize(0);
  g_SteelSectionArray.SetSize(0);
  RunStage(kClearFrames);
  RunStage(kClearShells);
  RunStage(kClearTimeHistory);
  if (g_StoreyConfig.storeyCount > 0 || StoreyRecords()) FreeStoreyRecords();
  RunStage(kClearAxisGrids);
  RunStage(kClearGridPoints);
  g_CableArray.SetSize(0);
  RunStage(kClearLists);
  ClearUndoHistory();
  RunStage(kClearUndo);
  RunStage(kClearOperations);
}

static std::vector<void (*)()>& DefaultHooks() {
  static std::vector<void (*)()> h;
  return h;
}
void RegisterDefaultSettingsHook(void (*fn)()) { DefaultHooks().push_back(fn); }
void RunDefaultSettingsHooks() {
  for (auto fn : DefaultHooks()) fn();
}
