// regionloads: the small-region load commands: the load setting applied to the selected small
// regions, and a small region's setting shown.
#include <vector>

#include "model/interaction.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "region/regionexport.h"

namespace {

// The load-guide mode and loads of one small region before a change; undo and redo exchange
// them with the small region's (found by its region's and its own number).
class RegionLoadUndoRecord : public UndoRecord {
 public:
  RegionLoadUndoRecord(int16_t region, const SmallRegion& sr)
      : region(region), number(sr.number), mode(sr.mode), loads(sr.loads) {}
  int Undo() override {
    FloorRegion* r = FindRegion(region);
    if (!r) return 0;
    for (SmallRegion& sr : r->smallRegions)
      if (sr.number == number) {
        std::swap(sr.mode, mode);
        std::swap(sr.loads, loads);
        return 0;
      }
    return 0;
  }
  int Redo() override { return Undo(); }

 private:
  int16_t region, number;
  uint8_t mode;
  RegionLoads loads;
};

}  // namespace

int ApplyRegionLoads() {
  const RegionLoadSetting& setting = RegionData().loadList;
  if (setting.mode < 1 || setting.mode > 5) {
    UI().ShowMessageBox("没有选择导载模式!");
    return 0;
  }
  const int32_t shown = Model().drawOptions.showLoads;
  Model().drawOptions.showLoads = 1;
  int changed = 0;
  Model().undo.BeginGroup();
  for (FloorRegion& r : RegionData().regions)
    for (SmallRegion& sr : r.smallRegions) {
      if (!sr.selected) continue;
      sr.selected = 0;
      Model().undo.Add(new RegionLoadUndoRecord(r.number, sr));
      if (IsModeSuitable(sr, setting.mode)) {
        sr.mode = static_cast<uint8_t>(setting.mode);
      } else {
        UI().ShowMessageBox("当前导载模式不适合于某些小封闭区域，这些小区域将采用沿周长均分方式!");
        sr.mode = 5;
      }
      sr.loads = setting.loads;
      ++changed;
    }
  Model().undo.EndGroup();
  Model().drawOptions.showLoads = shown;
  UI().SetModelModified(true);
  return changed;
}

int ShowSmallRegionInfo(std::vector<std::pair<int, int>>* members) {
  int shown = 0;
  for (FloorRegion& r : RegionData().regions)
    for (SmallRegion& sr : r.smallRegions) {
      if (!sr.selected) continue;
      sr.selected = 0;
      RegionData().loadList.mode = sr.mode;
      RegionData().loadList.loads = sr.loads;
      CheckConnectivity(r, sr, members);
      UI().PumpMessages(500);
      ++shown;
      break;
    }
  return shown;
}
