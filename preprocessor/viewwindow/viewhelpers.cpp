// viewhelpers: storey range, work level, number ranges, local-axis text.
#include "viewwindow/viewhelpers.h"

#include <vector>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "view/viewtransform.h"

// kind is a byte, promoted to int in the call, which is what %d expects.
CString LocalAxisSpec::Format() const {
  CString t;
  t.Format("%d轴的方向为：\r\ndirx=%.4f\r\ndiry=%.4f\r\ndirz=%.4f", kind, x, y, z);
  return t;
}

namespace {
template <class Table>
int HighestNumber(Table& t) {
  // An empty table counts as 0 without its last number being asked for.
  return t.GetCount() ? t.LastID() : 0;
}

void Redraw() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}
}  // namespace

void ValidateNumberRanges() {
  // The highest number of each filter slot: the nodes' and each registered kind's table.
  int highest[ElementFilter::kSlots] = {};
  // Slots that no registered kind fills keep 0 as their highest number.
  highest[ElementFilter::kNodeSlot] = HighestNumber(Model().nodes);
  for (const ElementKindHooks& h : ElementKinds()) highest[h.filterSlot] = h.lastNumber();
  for (int k = 0; k < ElementFilter::kSlots; ++k) {
    NumberRange& r = Model().elementFilter.ranges[k];
    // With highest number 50, a range of 60 to 80 step 0 becomes 1 to 50 step 1. An empty table
    // always ends as 1 to 0, a range that holds nothing.
    if (r.from <= 0 || r.from > highest[k]) r.from = 1;
    if (r.to < 0 || r.to > highest[k]) r.to = highest[k];
    if (r.step <= 0) r.step = 1;
  }
}

int EditStoreyRange() {
  StoreyConfig& sc = Model().storeyConfig;
  const int n = sc.storeyCount;
  if (n <= 0) return 0;
  StoreyRange& range = Model().storeyRange;
  CString a, b, c;
  a.Format("开始层号(0-%d):", n), b.Format("结束层号(0-%d):", n), c.Format("层号增量(1-%d):", n);
  std::vector<double> v = {double(range.from), double(range.to), double(range.step)};
  if (!UI().InputValues("选择层范围", {a, b, c}, v) || v.size() < 3) return 0;
  // Fractions are cut off before the checks, so 2.9 counts as storey 2.
  int first = (int)v[0], last = (int)v[1], step = (int)v[2];
  if (last < first || first < 0 || first > n || last < 0 || last > n || step < 1)
    first = last = sc.currentStorey, step = 1;
  range.from = first, range.to = last, range.step = step;
  const int s = sc.currentStorey;
  // The current storey must be one the range steps on. With 2 to 8 step 3, storey 4 moves to 8 and
  // storey 1 moves to 2.
  if (s < first || s > last || (s - first) % step != 0) sc.currentStorey = s >= first ? last : first;
  // Storey k has its mark at index k + 1. Marks are only set here, so storeys outside the range
  // keep theirs.
  for (int k = first; k <= last; k += step)
    if (k + 1 < 202) sc.storeyShown[k + 1] = 1;
  ShowWorkLevelChanged();
  Redraw();
  return 1;
}

int EditWorkLevel() {
  StoreyConfig& sc = Model().storeyConfig;
  bool rangeChanged = false;
  if (sc.storeyCount > 0) {
    CString label;
    label.Format("输入当前工作层号(0-%d):", sc.storeyCount);
    std::vector<double> v = {double(sc.currentStorey)};
    if (!UI().InputValues("请输入工作层(热键：F5)", {label}, v) || v.empty()) return 0;
    int s = (int)v[0];
    // An entry outside the storeys selects storey 1, not the previous one.
    if (s < 0 || s > sc.storeyCount) s = 1;
    sc.currentStorey = s;
    rangeChanged = Model().storeyRange.SelectLevels() != 0;
    // The plan height and the stored work plane Z are set together so that they agree; the branch
    // without storeys does the same.
    VekView().planPlatformHeight = Model().viewSettings.workPlaneZ = sc.GetElevation(s);
  } else {
    std::vector<double> v = {VekView().planPlatformHeight};
    if (!UI().InputValues("输入平面工作平台的高度", {"平面工作平台的高度Z坐标:"}, v) || v.empty()) return 0;
    VekView().planPlatformHeight = Model().viewSettings.workPlaneZ = v[0];
  }
  ShowWorkLevelChanged();
  // Redraws only when the shown range changed or work plane kind 1 is current.
  if (rangeChanged || VekView().workPlaneKind == 1) Redraw();
  return 1;
}
