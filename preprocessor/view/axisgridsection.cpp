// axisgridsection: the axis grids as section 12 of the project file and as a table that
// ClearModel empties.
#include "app/modelstore.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "axisgrid.h"

namespace {
void WriteGrids(PrjWriter& w) {
  ByteWriter b;
  SaveAxisGrids(b);
  w.Bytes(b.Bytes().data(), b.Bytes().size());
}
int ReadGrids(PrjReader& r, int version) {
  size_t start = r.Pos(), left = r.Remaining();
  std::vector<unsigned char> rest(left);
  if (left && !r.Bytes(rest.data(), left)) return 0;
  ByteReader b(rest);
  bool ok = LoadAxisGrids(b, version, g_ProjectData.axisGridCount);
  r.Seek(start + (ok ? b.Pos() : 0));
  if (!ok) r.SetFail();
  return ok ? 1 : 0;
}
void ClearGrids() {
  g_axisGrids.grids.clear();
  g_axisGrids.points.clear();
}
}  // namespace

void InstallAxisGridSection() {
  ProjectSectionSlot(12) = {"axis grids", WriteGrids, ReadGrids};
  RegisterClearHook(kClearAxisGrids, ClearGrids);
  g_axisGrids.countChanged = [](int n) { g_ProjectData.axisGridCount = n; };
}
