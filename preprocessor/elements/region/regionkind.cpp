// regionkind: installs the region kind in the model store (project section 6, clearing, unit
// change, default settings), its export hooks and the upkeep of its node and member numbers.
#include "model/modelstore.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "region/regionexport.h"

static void ClearRegions() { RegionData().regions.clear(); }

static void ScaleRegions(double F, double M, double L) {
  for (FloorRegion& r : RegionData().regions) r.ScaleUnits(F, M, L);
}

static void RegionDefaults() { ResetRegionLoadList(); }

void InstallRegionKind() {
  static bool done = false;
  ProjectSectionSlot(Model(), 6) = {"regions", WriteRegionSection, ReadRegionSection};
  ResetRegionLoadList();
  SetRegionExportHooks();
  if (done) return;
  done = true;
  RegisterClearHook(Model(), kClearRegionsSolids, [](VekStore&) { ClearRegions(); });
  RegisterUnitScaler(Model(), [](VekStore&, double F, double M, double L) { ScaleRegions(F, M, L); });
  RegisterDefaultSettingsHook(Model(), [](VekStore&) { RegionDefaults(); });
  InstallRegionReferenceHooks();
}
