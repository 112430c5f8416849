// regionedit: adding, converting and deleting regions with their undo records, the upkeep of
// the regions' node and member numbers when the model is renumbered or thinned, and the data
// check of the regions.
#include "region/regionedit.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "frame/frameelement.h"
#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/nodes.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "region/regionexport.h"
#include "wall/wallelement.h"

namespace {

void InsertRegion(const FloorRegion& r) {
  auto it = std::lower_bound(RegionData().regions.begin(), RegionData().regions.end(), r.number,
                             [](const FloorRegion& a, int n) { return a.number < n; });
  if (it != RegionData().regions.end() && it->number == r.number)
    *it = r;
  else
    RegionData().regions.insert(it, r);
}

bool RemoveRegion(int number) {
  for (auto it = RegionData().regions.begin(); it != RegionData().regions.end(); ++it)
    if (it->number == number) {
      RegionData().regions.erase(it);
      return true;
    }
  return false;
}

// A region added (action 0) or deleted (action 1), with a copy of it.
class RegionUndoRecord : public UndoRecord {
 public:
  RegionUndoRecord(uint8_t a, const FloorRegion& r) : action(a), region(r) { region.selected = 0; }
  int Undo() override {
    if (action == 0)
      RemoveRegion(region.number);
    else
      InsertRegion(region);
    return 1;
  }
  int Redo() override {
    if (action == 0)
      InsertRegion(region);
    else
      RemoveRegion(region.number);
    return 1;
  }

 private:
  uint8_t action;
  FloorRegion region;
};

// A kind switch: undo and redo both switch back.
class RegionKindUndoRecord : public UndoRecord {
 public:
  explicit RegionKindUndoRecord(int16_t n) : number(n) {}
  int Undo() override { return Switch(); }
  int Redo() override { return Switch(); }

 private:
  int Switch() {
    if (FloorRegion* r = FindRegion(number)) r->kind = r->kind == 0 ? 1 : 0;
    return 1;
  }
  int16_t number;
};

void MapList(std::vector<int32_t>& list, const int* map, int H) {
  for (int32_t& n : list)
    if (n >= 1 && n <= H) n = map[n - 1];
}

void CompactList(std::vector<int32_t>& list, bool (*keep)(int)) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](int n) { return !keep(n); }), list.end());
}

bool NodeExists(int n) { return Model().nodes.IsValidID(n); }

// A merge maps two numbers to one: a member list keeps the first entry of each node, and a
// boundary (outline or panel, closed) drops a node that repeats its predecessor.
void DropRepeats(std::vector<int32_t>& list) {
  std::unordered_set<int32_t> seen;
  std::vector<int32_t> out;
  for (int n : list)
    if (seen.insert(n).second) out.push_back(n);
  list.swap(out);
}
void DropCyclicRepeats(std::vector<int32_t>& loop) {
  std::vector<int32_t> out;
  for (int n : loop)
    if (out.empty() || out.back() != n) out.push_back(n);
  while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  loop.swap(out);
}

// Node numbers follow a renumbering or a merge of nodes.
void RewriteRegionNodes(const int* map, int H) {
  for (FloorRegion& r : RegionData().regions) {
    std::vector<int32_t> out = r.outline.nodes;
    MapList(out, map, H);
    DropCyclicRepeats(out);
    r.outline.nodes = out;  // the plane is unchanged by a renumbering
    MapList(r.nodes, map, H);
    DropRepeats(r.nodes);
    for (SmallRegion& s : r.smallRegions) {
      MapList(s.nodes, map, H);
      DropCyclicRepeats(s.nodes);
    }
  }
}

// A new node that a region took (appended to its nodes; on an outline edge also put into the
// outline at outlinePos, else -1).
class RegionNodeUndoRecord : public UndoRecord {
 public:
  RegionNodeUndoRecord(int16_t region, int32_t node, int outlinePos)
      : region(region), node(node), outlinePos(outlinePos) {}
  int Undo() override {
    FloorRegion* r = FindRegion(region);
    if (!r) return 0;
    auto it = std::find(r->nodes.rbegin(), r->nodes.rend(), node);
    if (it != r->nodes.rend()) r->nodes.erase(std::next(it).base());
    std::vector<int32_t>& out = r->outline.nodes;
    if (outlinePos >= 0 && static_cast<size_t>(outlinePos) < out.size() &&
        out[static_cast<size_t>(outlinePos)] == node) {
      out.erase(out.begin() + outlinePos);
      r->outline.ComputePlane();
    }
    return 1;
  }
  int Redo() override {
    FloorRegion* r = FindRegion(region);
    if (!r) return 0;
    std::vector<int32_t>& out = r->outline.nodes;
    if (outlinePos >= 0 && static_cast<size_t>(outlinePos) <= out.size()) {
      out.insert(out.begin() + outlinePos, node);
      r->outline.ComputePlane();
    }
    r->nodes.push_back(node);
    return 1;
  }

 private:
  int16_t region;
  int32_t node;
  int outlinePos;
};

// Every region takes a new node that lies inside it or on its outline.
void NodeAdded(int node) {
  for (FloorRegion& r : RegionData().regions) {
    const size_t before = r.outline.nodes.size();
    if (!r.AddNodeIfInside(node)) continue;
    int pos = -1;
    if (r.outline.nodes.size() != before) {
      const auto it = std::find(r.outline.nodes.begin(), r.outline.nodes.end(), node);
      pos = static_cast<int>(it - r.outline.nodes.begin());
    }
    Model().undo.Add(new RegionNodeUndoRecord(r.number, node, pos));
  }
}

// Deleted nodes leave the lists.
void RemoveRegionNodes(const std::vector<char>& deleted) {
  auto gone = [&](int n) {
    return n >= 0 && static_cast<size_t>(n) < deleted.size() && deleted[static_cast<size_t>(n)];
  };
  for (FloorRegion& r : RegionData().regions) {
    auto drop = [&](std::vector<int32_t>& v) { v.erase(std::remove_if(v.begin(), v.end(), gone), v.end()); };
    drop(r.outline.nodes);
    drop(r.nodes);
    for (SmallRegion& s : r.smallRegions) drop(s.nodes);
  }
}

void RenumberedElements(int kind, const std::vector<int>& map) {
  if (kind != kKindFrames && kind != kKindWalls) return;
  for (FloorRegion& r : RegionData().regions)
    MapList(kind == kKindFrames ? r.frames : r.walls, map.data(), static_cast<int>(map.size()));
}

void RemovedElements(int kind, const std::vector<char>& deleted) {
  if (kind != kKindFrames && kind != kKindWalls) return;
  auto gone = [&](int n) {
    return n >= 0 && static_cast<size_t>(n) < deleted.size() && deleted[static_cast<size_t>(n)];
  };
  for (FloorRegion& r : RegionData().regions) {
    auto& v = kind == kKindFrames ? r.frames : r.walls;
    v.erase(std::remove_if(v.begin(), v.end(), gone), v.end());
  }
}

// A region before and after a member edit changed its lists, outline or panels.
class RegionStateUndoRecord : public UndoRecord {
 public:
  RegionStateUndoRecord(const FloorRegion& b, const FloorRegion& a) : before(b), after(a) {
    before.selected = after.selected = 0;
  }
  int Undo() override {
    InsertRegion(before);
    return 1;
  }
  int Redo() override {
    InsertRegion(after);
    return 1;
  }

 private:
  FloorRegion before, after;
};

// Runs one member edit on every region, an undo record for each region it changed; the panel
// message is shown once for the whole edit.
template <class Edit>
void EditRegions(Edit edit) {
  bool panelsDeleted = false;
  for (FloorRegion& r : RegionData().regions) {
    FloorRegion before = r;
    if (edit(r, &panelsDeleted)) Model().undo.Add(new RegionStateUndoRecord(before, r));
  }
  if (panelsDeleted) ShowPanelsDeletedMessage();
}

bool IsMemberKind(int kind) { return kind == kKindFrames || kind == kKindWalls; }

void MemberAdded(int kind, int number) {
  if (!IsMemberKind(kind) || RegionData().regions.empty()) return;
  const bool wall = kind == kKindWalls;
  int a = 0, b = 0;
  RegionMemberEnds(wall, number, a, b);
  EditRegions([&](FloorRegion& r, bool* dropped) {
    bool changed = r.AddNodeIfInside(a);
    changed = r.AddNodeIfInside(b) || changed;
    return (wall ? r.AddWallIfInside(number, dropped) : r.AddFrameIfInside(number, dropped)) || changed;
  });
}

void MemberRemoving(int kind, int number) {
  if (!IsMemberKind(kind) || RegionData().regions.empty()) return;
  const bool wall = kind == kKindWalls;
  EditRegions([&](FloorRegion& r, bool* dropped) {
    return wall ? r.RemoveWall(number, dropped) : r.RemoveFrame(number, dropped);
  });
}

void MemberSplit(int kind, int old, int new1, int new2, int node) {
  if (!IsMemberKind(kind) || RegionData().regions.empty()) return;
  const bool wall = kind == kKindWalls;
  int a = 0, m1 = 0, m2 = 0, c = 0;
  RegionMemberEnds(wall, new1, a, m1);
  RegionMemberEnds(wall, new2, m2, c);
  if (a == node) a = m1;  // the far ends of the two halves
  if (c == node) c = m2;
  const std::vector<int32_t> edge = {a, node, c};
  EditRegions([&](FloorRegion& r, bool*) {
    bool changed = r.AddNodeIfInside(node);
    changed = r.InsertEdgeNodes(a, c, edge) || changed;
    return (wall ? r.ReplaceWall(old, new1, new2) : r.ReplaceFrame(old, new1, new2)) || changed;
  });
}

void MembersJoined(int kind, int kept, int dropped, int result) {
  if (!IsMemberKind(kind) || RegionData().regions.empty()) return;
  const bool wall = kind == kKindWalls;
  EditRegions([&](FloorRegion& r, bool*) {
    return wall ? r.MergeWall(kept, dropped, result) : r.MergeFrame(kept, dropped, result);
  });
}

}  // namespace

bool AddRegion(FloorRegion& region) {
  int freeNumber = 1;
  const int same = FindEqualRegion(region, freeNumber);
  if (same) {
    if (UI().ShowMessageBox("外围区域已存在，是否要重建此区域？重建过程中会自动保留原有小区域荷载。",
                            kMbYesNo | kMbIconQuestion) != kIdYes)
      return false;
    FloorRegion* old = FindRegion(same);
    for (SmallRegion& s : region.smallRegions)
      for (const SmallRegion& o : old->smallRegions)
        if (s.SameNodes(o)) {
          s.mode = o.mode;
          s.loads = o.loads;
          break;
        }
    region.number = static_cast<int16_t>(same);
    *old = region;
    return true;
  }
  region.number = static_cast<int16_t>(freeNumber);
  if (region.kind == 0)
    for (const FloorRegion& o : RegionData().regions)
      if (o.kind == 0 && o.storey == region.storey && RegionsIntersect(region, o)) {
        UI().ShowMessageBox("外围区域与原有的刚性区域交叉，不能形成刚性区域！");
        return false;
      }
  Model().undo.Add(new RegionUndoRecord(0, region));
  InsertRegion(region);
  return true;
}

bool RegionsIntersect(const FloorRegion& a, const FloorRegion& b) {
  const RegionOutline &p = a.outline, &q = b.outline;
  if (p.nodes.size() < 3 || q.nodes.size() < 3) return false;
  for (int n : p.nodes)
    if (q.FindEdgeOf(n, true) || q.IsNodeInside(n)) return true;
  for (int n : q.nodes)
    if (p.FindEdgeOf(n, true) || p.IsNodeInside(n)) return true;
  return false;
}

void ConvertSelectedRegions() {
  Model().undo.BeginGroup();
  for (FloorRegion& r : RegionData().regions) {
    if (!r.selected) continue;
    r.selected = 0;
    if (r.kind == 1) {
      // Only a horizontal floor can be rigid in its plane.
      const double* p = r.outline.plane;
      if (std::fabs(p[0]) > 1e-7 || std::fabs(p[1]) > 1e-7 || std::fabs(p[2] - 1) > 1e-7) {
        UI().ShowMessageBox("不能把非水平的导载区域转换成刚性区域!");
        continue;
      }
      r.kind = 0;
    } else {
      r.kind = 1;
    }
    Model().undo.Add(new RegionKindUndoRecord(r.number));
  }
  Model().undo.EndGroup();
  UI().SetModelModified(true);
}

bool DeleteSelectedRegions() {
  bool any = false;
  for (int p = static_cast<int>(RegionData().regions.size()) - 1; p >= 0; --p) {
    FloorRegion& r = RegionData().regions[static_cast<size_t>(p)];
    if (!r.selected) continue;
    r.selected = 0;
    Model().undo.Add(new RegionUndoRecord(1, r));
    RegionData().regions.erase(RegionData().regions.begin() + p);
    any = true;
  }
  return any;
}

int CheckRegions() {
  bool unsuitable = false;
  for (int p = static_cast<int>(RegionData().regions.size()) - 1; p >= 0; --p) {
    FloorRegion& r = RegionData().regions[static_cast<size_t>(p)];
    if (r.outline.nodes.empty() || r.nodes.empty() || r.smallRegions.empty()) {
      RegionData().regions.erase(RegionData().regions.begin() + p);
      continue;
    }
    std::vector<int32_t> out = r.outline.nodes;
    CompactList(out, NodeExists);
    r.outline.SetNodes(out);
    CompactList(r.nodes, NodeExists);
    bool loaded = false;
    for (SmallRegion& s : r.smallRegions) {
      CompactList(s.nodes, NodeExists);
      if (s.mode >= 1 && s.mode <= 3 && !IsModeSuitable(s, s.mode)) s.mode = 5, unsuitable = true;
      loaded = loaded || !s.loads.items.empty();
    }
    if (!loaded)
      UI().ShowMessageBox(CString(FormatC("第%1d层的刚性/导载区域没有任何荷载", static_cast<int>(r.storey)).c_str()));
  }
  if (unsuitable)
    UI().ShowMessageBox("有些小区域的形状不适合于前三种导载模式，系统将把其导载模式改成按周长均分的模式！");
  return 1;
}

namespace {

// A floor goes with its storey: every region of the source storey whose beam-columns and walls
// were all copied is made again on the target from the copied nodes, with its panels and their
// loads, so that the copied storey carries its rigid floor and its bay loads. A region already
// there is kept; one that would cross a rigid floor of the target is refused as when drawn.
void CopyStoreyRegions(const StoreyCopyRun& run) {
  std::vector<FloorRegion> sources;
  for (const FloorRegion& r : RegionData().regions) {
    if (r.storey != run.source || r.outline.nodes.size() < 3) continue;
    bool copied = true;
    for (int f : r.frames) copied = copied && FrameData().table.IsValidID(f) && FrameData().table.GetByID(f)->selected;
    for (int w : r.walls) copied = copied && WallData().table.IsValidID(w) && WallData().table.GetByID(w)->selected;
    if (copied) sources.push_back(r);
  }
  // The copy of a node: the node at its point with the height mapped to the target, 0 none.
  auto target = [&run](int n) {
    const ModelNode* m = Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr;
    if (!m) return 0;
    NodePoint q;
    m->GetPoint(q);
    q.z = run.MapHeight(q.z);
    return FindNodeAt(q);
  };
  auto mapAll = [&target](const std::vector<int32_t>& in, std::vector<int32_t>& out) {
    out.clear();
    for (int n : in)
      if (const int t = target(n)) out.push_back(t);
    return out.size() == in.size();
  };
  for (const FloorRegion& src : sources) {
    FloorRegion copy;
    copy.kind = src.kind;
    copy.storey = static_cast<int16_t>(run.target);
    std::vector<int32_t> outline;
    if (!mapAll(src.outline.nodes, outline)) continue;
    copy.outline.SetNodes(outline);
    mapAll(src.nodes, copy.nodes);
    // The copied members: those joining the copies of a source member's ends.
    for (bool wall : {false, true})
      for (int m : wall ? src.walls : src.frames) {
        int a = 0, b = 0;
        RegionMemberEnds(wall, m, a, b);
        const int ta = target(a), tb = target(b);
        const int count = wall ? WallData().table.GetCount() : FrameData().table.GetCount();
        for (int p = 0; p < count && ta && tb; ++p) {
          const int number = wall ? WallData().table.GetAt(p)->number : FrameData().table.GetAt(p)->number;
          int c = 0, d = 0;
          RegionMemberEnds(wall, number, c, d);
          if ((c == ta && d == tb) || (c == tb && d == ta)) {
            (wall ? copy.walls : copy.frames).push_back(number);
            break;
          }
        }
      }
    for (const SmallRegion& s : src.smallRegions) {
      SmallRegion t = s;
      t.selected = 0, t.shown = 1;
      t.storey = copy.storey;
      if (mapAll(s.nodes, t.nodes)) copy.smallRegions.push_back(t);
    }
    int freeNumber = 1;
    if (FindEqualRegion(copy, freeNumber)) continue;
    AddRegion(copy);
  }
}

}  // namespace

void InstallRegionReferenceHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  NodeReferenceHooks h;
  h.rewrite = RewriteRegionNodes;
  h.remove = RemoveRegionNodes;
  h.added = NodeAdded;
  RegisterNodeReferenceHooks(h);
  ElementReferenceHooks e;
  e.renumbered = RenumberedElements;
  e.removed = RemovedElements;
  e.added = MemberAdded;
  e.removing = MemberRemoving;
  e.split = MemberSplit;
  e.joined = MembersJoined;
  RegisterElementReferenceHooks(e);
  RegisterDataCheckHook(CheckRegions);
  RegisterStoreyCopyHook(CopyStoreyRegions);
  RegisterSelectionDeleteHook([] {
    DeleteSelectedRegions();
    DeleteSelectedSmallRegions();
  });
}
