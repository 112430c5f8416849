// axisgridsection: the axis grids as section 12 of the project file and as a table that
// ClearModel empties, and the selected grids and axis lines as part of deleting the selection.
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "view/axisgrid.h"

namespace {
void WriteGrids(PrjWriter& w) { SaveAxisGrids(w, AxisGrids()); }
int ReadGrids(PrjReader& r, int version) {
  if (LoadAxisGrids(r, version, Model().project.axisGridCount, AxisGrids())) return 1;
  r.SetFail();
  return 0;
}
void ClearGrids() {
  AxisGrids().grids.clear();
  AxisGrids().points.clear();
}
}  // namespace

void InstallAxisGridSection() {
  ProjectSectionSlot(Model(), 12) = {"axis grids", WriteGrids, ReadGrids};
  RegisterClearHook(Model(), kClearAxisGrids, [](VekStore&) { ClearGrids(); });
  AxisGrids().countChanged = [](int n) { Model().project.axisGridCount = n; };
  // The selected grids go first, then the selected lines of the others, ahead of the elements;
  // neither keeps an undo record (the command's description warns of it).
  RegisterSelectionDeleteHook(
      [] {
        DeleteSelectedAxisGrids();
        DeleteSelectedGridLines();
      },
      true);
}
