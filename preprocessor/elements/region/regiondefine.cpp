// regiondefine: the model side of the region commands of the view: regions formed from a
// window or polygon on planes, small regions found at a point, added by picked nodes and
// deleted, each with its undo record.
#include <algorithm>
#include <cmath>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "frame/frameelement.h"
#include "region/regionedit.h"
#include "region/regionexport.h"
#include "wall/wallelement.h"

namespace {

// The binary search needs smallRegions in ascending number order, and inserting at the found place
// keeps that order: 3 put into 1, 2, 4 lands before 4. A panel that already has the number is
// overwritten, so a number is not entered twice.
void InsertPanel(FloorRegion& r, const SmallRegion& sr) {
  auto it = std::lower_bound(r.smallRegions.begin(), r.smallRegions.end(), sr.number,
                             [](const SmallRegion& s, int n) { return s.number < n; });
  if (it != r.smallRegions.end() && it->number == sr.number)
    *it = sr;
  else
    r.smallRegions.insert(it, sr);
}

bool RemovePanel(FloorRegion& r, int number) {
  for (auto it = r.smallRegions.begin(); it != r.smallRegions.end(); ++it)
    if (it->number == number) {
      r.smallRegions.erase(it);
      return true;
    }
  return false;
}

// A small region added (action 0) or deleted (1), with its region's number and a copy.
class SmallRegionUndoRecord : public UndoRecord {
 public:
  SmallRegionUndoRecord(uint8_t action, int16_t region, const SmallRegion& sr)
      : action(action), region(region), panel(sr) {
    // The stored copy is reset to unselected and shown, so a panel brought back by undo or redo
    // does not return highlighted or hidden.
    panel.selected = 0;
    panel.shown = 1;
  }
  // Adding and deleting are mirror images, so two helpers serve both actions: undoing an add
  // removes the panel, undoing a delete restores it.
  int Undo() override { return action == 0 ? Remove() : Restore(); }
  int Redo() override { return action == 0 ? Restore() : Remove(); }

 private:
  int Remove() {
    // The region is looked up by number on each call instead of being held by pointer, since
    // inserting or erasing regions moves them in their vector. If the region no longer exists the
    // result is 0.
    FloorRegion* r = FindRegion(region);
    return r && RemovePanel(*r, panel.number) ? 1 : 0;
  }
  int Restore() {
    FloorRegion* r = FindRegion(region);
    if (!r) return 0;
    InsertPanel(*r, panel);
    return 1;
  }
  uint8_t action;
  int16_t region;
  SmallRegion panel;
};

const ModelNode* NodeOf(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// The first three values are the plane's normal. Either direction of the vertical axis passes, and
// the fourth value, the plane's offset, plays no part.
bool IsHorizontal(const std::array<double, 4>& p) {
  return std::fabs(p[0]) < 1e-7 && std::fabs(p[1]) < 1e-7 && std::fabs(std::fabs(p[2]) - 1) < 1e-7;
}

// A member end of the region: a beam-column's end or any corner of a wall.
bool IsMemberEnd(const FloorRegion& r, int node) {
  for (int f : r.frames)
    if (const FrameElement* e = FrameData().table.IsValidID(f) ? FrameData().table.GetByID(f) : nullptr)
      if (e->nodeI == node || e->nodeJ == node) return true;
  for (int w : r.walls)
    if (const WallElement* e = WallData().table.IsValidID(w) ? WallData().table.GetByID(w) : nullptr)
      for (int32_t c : e->nodes)
        if (c == node) return true;
  return false;
}

}  // namespace

// Forms one region per plane from the same polygon and returns how many were accepted. Both checks
// on the planes run before the first region is built, so a refusal leaves the model unchanged.
int DefineRegions(int kind, const std::vector<std::array<double, 4>>& planes, const std::vector<PlanePoint>& polygon) {
  if (polygon.size() < 3 || planes.empty()) return 0;
  for (const auto& p : planes) {
    if (kind == 0 && !IsHorizontal(p)) {
      UI().ShowMessageBox("不能在立面工作平台下定义刚性区域。");
      return 0;
    }
  }
  // A normal with no vertical component means a vertical plane. Only the first plane is tested,
  // and the user may still go on.
  if (kind == 1 && std::fabs(planes.front()[2]) < 1e-10 &&
      UI().ShowMessageBox("最好不要在垂直于水平面的立面下定义导载区域, 是否继续!", kMbYesNo | kMbIconQuestion) !=
          kIdYes)
    return 0;
  UI().ShowStatusText("正在形成刚性或导载区域...");
  int formed = 0;
  // The records of all planes go into one undo group, so EndGroup has to be reached whatever
  // happens to a single plane; the loop therefore has no early return.
  Model().undo.BeginGroup();
  for (size_t i = 0; i < planes.size(); ++i) {
    FloorRegion r;
    r.kind = static_cast<int16_t>(kind == 1 ? 1 : 0);
    // The order matters: panels are searched only in an outline that was built, and AddRegion sees
    // only a region with its panels found. A plane that fails a step is left out of the count and
    // the next one is still tried.
    if (r.Build(planes[i].data(), polygon) && r.FindSmallRegions() && AddRegion(r)) ++formed;
    if (planes.size() > 1) UI().ShowProgress(static_cast<double>(i + 1) / static_cast<double>(planes.size()));
  }
  Model().undo.EndGroup();
  UI().ShowStatusText("");
  UI().SetModelModified(true);
  return formed;
}

// Turns picked points into a closed panel in three stages: find the nodes, find a region holding
// all of them, then fill in the member ends along each side. Returns the new panel's number, or 0
// if nothing was added.
int AddSmallRegionFromPicks(const std::vector<NodePoint>& picks) {
  std::vector<int> picked;
  for (size_t i = 0; i < picks.size(); ++i) {
    const int n = FindNodeAt(picks[i]);
    if (n <= 0) {
      UI().ShowMessageBox(
          CString(FormatC("第%d个捕捉点处不存在节点，无法添加小封闭区域。", static_cast<int>(i + 1)).c_str()));
      return 0;
    }
    picked.push_back(n);
  }
  FloorRegion* region = nullptr;
  for (FloorRegion& r : RegionData().regions) {
    // Starting from false for an empty pick list keeps a region from matching with no nodes to
    // test. Otherwise the first region that contains every pick is used.
    bool all = !picked.empty();
    for (int n : picked) all = all && r.ContainsNode(n);
    if (all) {
      region = &r;
      break;
    }
  }
  if (!region) {
    UI().ShowMessageBox("捕捉的节点没有完全处在某个刚性(或导载)区域内，无法添加小封闭区域。");
    return 0;
  }
  // Each side from one pick to the next passes through the member ends lying on it, in order.
  const double tol = Model().drawOptions.NodeSpacing;
  SmallRegion sr;
  sr.storey = region->storey;
  for (size_t i = 0; i < picked.size(); ++i) {
    // The modulo closes the loop: with 4 picks the last side runs from pick 3 back to pick 0.
    const int a = picked[i], b = picked[(i + 1) % picked.size()];
    sr.nodes.push_back(a);
    const ModelNode *A = NodeOf(a), *B = NodeOf(b);
    const double d[3] = {B->x - A->x, B->y - A->y, B->z - A->z};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Skipping a side no longer than the tolerance also avoids dividing by a zero length below.
    if (len <= tol) continue;
    std::vector<std::pair<double, int>> on;
    for (int n : region->nodes) {
      if (n == a || n == b) continue;
      const ModelNode* P = NodeOf(n);
      if (!P) continue;
      const double w[3] = {P->x - A->x, P->y - A->y, P->z - A->z};
      // The projection s is the distance from A along the side, and the cross product divided by
      // len is the distance off it. With A at (0,0,0), B at (6,0,0) and P at (2,0,0), s is 12 / 6
      // = 2 and off is 0.
      const double s = (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / len;
      const double c[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
      const double off = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / len;
      // Nodes within the tolerance of either end are left out, as the picks themselves stand
      // there. The member search walks whole lists, so it comes last.
      if (off <= tol && s > tol && s < len - tol && IsMemberEnd(*region, n)) on.push_back({s, n});
    }
    // The region's node list need not follow the side, so sorting by distance from A is what makes
    // the panel boundary run in order.
    std::stable_sort(on.begin(), on.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& e : on) sr.nodes.push_back(e.second);
  }
  Model().undo.BeginGroup();
  const int number = region->AddSmallRegion(sr);
  if (number == 0) {
    UI().ShowMessageBox("小区域已存在!");
  } else {
    Model().undo.Add(new SmallRegionUndoRecord(0, region->number, sr));
    // The result is not used: a side without a member brings a message, but the panel stays.
    CheckConnectivity(*region, sr);
    UI().SetModelModified(true);
  }
  Model().undo.EndGroup();
  return number;
}

// Returns true only if every side has a member. The message appears once, for the first bare side,
// while the loop goes on so that members still receives a (type, number) pair for each side that
// has one.
bool CheckConnectivity(const FloorRegion& region, const SmallRegion& sr, std::vector<std::pair<int, int>>* members) {
  // Sides without a beam-column or wall have nothing to carry their share of the load.
  bool whole = true;
  for (size_t i = 0; i < sr.nodes.size(); ++i) {
    int member = 0, type = 0;
    if (region.FindElementByNodes(sr.nodes[i], sr.nodes[(i + 1) % sr.nodes.size()], member, type)) {
      if (members) members->push_back({type, member});
    } else if (whole) {
      UI().ShowMessageBox(
          "部分节点之间无法找到相连的单元，如果采用的导载形式使荷载分配到这两点之间的线上，并且两点之间确实存在梁柱或墙"
          "，则需要先删除此小区域, "
          "然后在手工添加此小区域，或者重构此刚性/导载区域（原有小区域的荷载在重构时不会丢失）。");
      whole = false;
    }
  }
  return whole;
}

// Takes an index into smallRegions, not a panel number; an index out of range returns false and
// records nothing.
bool DeleteSmallRegion(FloorRegion& region, int position) {
  if (position < 0 || static_cast<size_t>(position) >= region.smallRegions.size()) return false;
  // A copy is needed because the erase below destroys the element.
  const SmallRegion sr = region.smallRegions[static_cast<size_t>(position)];
  Model().undo.Add(new SmallRegionUndoRecord(1, region.number, sr));
  region.smallRegions.erase(region.smallRegions.begin() + position);
  return true;
}

bool DeleteSelectedSmallRegions() {
  bool any = false;
  // Walking backwards keeps the positions still to be visited valid after an erase. The delete
  // call stands before "|| any", since the other way round it would be skipped once any is true.
  for (FloorRegion& r : RegionData().regions)
    for (int k = static_cast<int>(r.smallRegions.size()) - 1; k >= 0; --k)
      if (r.smallRegions[static_cast<size_t>(k)].selected) any = DeleteSmallRegion(r, k) || any;
  return any;
}
