// modeltables: installation of the store's owners, ClearModel and the default settings.
#include "app/modeltables.h"

#include <cstdio>
#include <string>

#include "app/modelstore.h"
#include "app/nodes.h"
#include "app/othersections.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "base/paths.h"

static void WriteProjectData(PrjWriter& w) { g_ProjectData.Write(w); }
static int ReadProjectData(PrjReader& r, int V) {
  g_ProjectData.Read(r, V);
  return r.Fail() ? 0 : 1;
}
static void WriteCurrentProperty(PrjWriter& w) { g_CurrentProperty.Save(w); }
static int ReadCurrentProperty(PrjReader& r, int) {
  g_CurrentProperty.Load(r);
  return r.Fail() ? 0 : 1;
}
static void ClearUndoBuffer() { g_UndoBuffer.Clear(); }

void InstallModelStore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ProjectSectionSlot(1) = {"project options", WriteProjectData, ReadProjectData};
  ProjectSectionSlot(2) = {"system configuration", WriteSystemConfiguration, ReadSystemConfiguration};
  ProjectSectionSlot(9) = {"storeys", WriteStoreySection, ReadStoreySection};
  ProjectSectionSlot(10) = {"eigen and spectrum", WriteEigenSpectrumSection, ReadEigenSpectrumSection};
  ProjectSectionSlot(15) = {"steel sections and cables", WriteSteelSection, ReadSteelSection};
  ProjectSectionSlot(18) = {"drawing layers", WriteLayerSection, ReadLayerSection};
  ProjectSectionSlot(22) = {"materials", WriteMaterialSection, ReadMaterialSection};
  ProjectSectionSlot(26) = {"current property", WriteCurrentProperty, ReadCurrentProperty};
  // The section tables scale before the kinds, which may read them.
  RegisterUnitScaler(ScaleSectionTables);
  RegisterUndoClear(ClearUndoBuffer);
  InstallNodeSection();
  InstallOtherSections();
}

void ClearModel() {
  InstallModelStore();
  // The autosave copy of the job that is current now (a tilde alone when the job is unnamed).
  std::string autosave = std::string("~") + g_ProjectData.jobName + ".PRJ";
  RunClearStage(kClearWalls);
  RunClearStage(kClearRegionsSolids);
  RunClearStage(kClearWindward);
  if (g_ProjectData.jobName[0]) {
    CString found = ResolvePathNoCase(CString(autosave));
    std::remove(NativePath(found.IsEmpty() ? CString(autosave) : found).c_str());
  }
  g_MaterialArray.SetSize(0);
  RunClearStage(kClearMaterials);
  RunClearStage(kClearNodes);
  g_SectionArray.SetSize(0);
  g_VarSectionArray.SetSize(0);
  g_SteelSectionArray.SetSize(0);
  RunClearStage(kClearFrames);
  RunClearStage(kClearShells);
  RunClearStage(kClearTimeHistory);
  if (g_StoreyConfig.storeyCount > 0 || StoreyRecords()) FreeStoreyRecords();
  RunClearStage(kClearAxisGrids);
  RunClearStage(kClearGridPoints);
  g_CableArray.SetSize(0);
  RunClearStage(kClearLists);
  ClearUndoHistory();
  RunClearStage(kClearUndo);
  RunClearStage(kClearOperations);
}

void SetDefaultSettings() {
  InstallModelStore();
  g_ProjectData.SetDefaults();
  g_ViewSettings.SetDefaults();
  g_StoreyConfig.Reset();
  g_DrawOptions.SetDefaults();
  g_StoreyRange.Reset();
  g_ElementFilter.Reset();
  g_CurrentProperty = CurrentProperty();
  g_ViewTransform = ViewTransformData();
  g_LayerTable.Reset();
  RunDefaultSettingsHooks();
}
