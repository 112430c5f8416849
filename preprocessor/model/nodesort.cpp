// nodesort: sorting, merging and renumbering of nodes, and the rewrite of node references.
//
// Ordering with a coordinate tolerance: "two coordinates within the tolerance are equal" is not
// an equivalence (a ~ b and b ~ c do not give a ~ c), so a comparator built on it is not a
// strict weak order and std::sort may misbehave on it. Here each axis's coordinates are first
// grouped into runs: the distinct values in ascending order, a new run starting wherever the
// gap to the previous value exceeds the tolerance. Items compare by their run indices and then
// by number: a strict weak order, the same for every run of the program, and equal to the
// tolerance comparison wherever that one is consistent (values within the tolerance of each
// other always share a run).
//
// The merge scan finds, for each item in sorted order, every later item within the merge
// tolerances through a grid of cells one tolerance wide, so it finds every coincident pair
// whatever the order puts between them, and costs about one sort for a whole model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/undo.h"
#include "model/vekstore.h"

namespace {

struct SortItem {
  int32_t number;
  int16_t key;  // layer or storey
  double x, y, z;
  int rx = 0, ry = 0, rz = 0;  // run index per axis
};

// Run index of every value: ascending values, a new run where the gap exceeds tol.
void AssignRuns(std::vector<SortItem>& items, double SortItem::*axis, int SortItem::*run, double tol) {
  std::vector<double> v;
  v.reserve(items.size());
  for (const SortItem& it : items) v.push_back(it.*axis);
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  std::vector<int> runOf(v.size());
  int r = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0 && !(v[i] - v[i - 1] <= tol)) ++r;
    runOf[i] = r;
  }
  for (SortItem& it : items)
    it.*run = runOf[static_cast<size_t>(std::lower_bound(v.begin(), v.end(), it.*axis) - v.begin())];
}

void SortItems(std::vector<SortItem>& items, int mode, double tol) {
  if (mode == 7 || mode == 8) {
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
      bool na = a.key < 0, nb = b.key < 0;
      if (na != nb) return nb;  // negative keys last
      if (a.key != b.key) return a.key < b.key;
      return a.number < b.number;
    });
    return;
  }
  AssignRuns(items, &SortItem::x, &SortItem::rx, tol);
  AssignRuns(items, &SortItem::y, &SortItem::ry, tol);
  AssignRuns(items, &SortItem::z, &SortItem::rz, tol);
  int SortItem::*order[6][3] = {
      {&SortItem::rz, &SortItem::rx, &SortItem::ry}, {&SortItem::rz, &SortItem::ry, &SortItem::rx},
      {&SortItem::rx, &SortItem::ry, &SortItem::rz}, {&SortItem::rx, &SortItem::rz, &SortItem::ry},
      {&SortItem::ry, &SortItem::rx, &SortItem::rz}, {&SortItem::ry, &SortItem::rz, &SortItem::rx},
  };
  auto& o = order[std::clamp(mode, 1, 6) - 1];
  std::sort(items.begin(), items.end(), [&o](const SortItem& a, const SortItem& b) {
    for (auto m : o)
      if (a.*m != b.*m) return a.*m < b.*m;
    return a.number < b.number;
  });
}

struct MergeAsk {
  bool suppressed = false;
  bool answer = false;
};
MergeAsk g_ask;

int64_t Cell(double v, double size) {
  double c = std::floor(v / size);
  return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
}

}  // namespace

bool AskMergeNodes(int a, int b) {
  CString text;
  bool held = false;
  for (const NodeReferenceHooks& h : NodeRefHooks())
    if (h.elementWithBoth && h.elementWithBoth(a, b, text)) {
      held = true;
      break;
    }
  if (!held) return true;
  if (g_ask.suppressed) return g_ask.answer;
  CString q;
  q.Format(
      "节点%d和%d同处在%s单元上，强行合并将导致单元长度为0或单元形状不符合要求。如果要强行合并, "
      "合并之后最好删除%s单元！ 是否强行合并？",
      a, b, static_cast<const char*>(text), static_cast<const char*>(text));
  int code = UI().AskForceMerge(q);
  if (code < 1 || code > 4) code = 2;
  g_ask.answer = code >= 3;
  g_ask.suppressed = code == 1 || code == 3;
  return g_ask.answer;
}

void RewriteNodeReferences(VekStore& store, const int* map, int H) {
  UI().ShowStatusText("正在转换原有的节点号索引...");
  auto fresh = [&](int k) { return k >= 1 && k <= H ? map[k - 1] : 0; };
  if (store.storeyRecords.get())
    for (int s = 0; s <= store.storeyConfig.storeyCount; ++s) {
      NumberList& L = store.storeyRecords.get()[s].nodes;
      for (int i = 0; i < L.GetCount(); ++i) {
        int k = L.GetAt(i);
        if (k >= 1 && k <= H) *L.ElementAt(i) = map[k - 1];
      }
    }
  for (const NodeReferenceHooks& h : NodeRefHooks())
    if (h.rewrite) h.rewrite(map, H);
  for (int i = store.nodeDisps.GetCount() - 1; i >= 0; --i) {
    int n = fresh(store.nodeDisps.GetAt(i).node);
    if (n < 1)
      store.nodeDisps.RemoveAt(i);
    else
      store.nodeDisps.ElementAt(i)->node = n;
  }
  for (int p = store.springs.GetCount() - 1; p >= 0; --p) {
    NodeSpring* s = store.springs.GetAt(p);
    int n1 = fresh(s->node1);
    int n2 = s->node2 == 0 ? 0 : fresh(s->node2);
    if (n1 < 1 || (s->node2 != 0 && n2 < 1)) {
      store.springs.RemoveAt(p);
      continue;
    }
    s->node1 = n1;
    s->node2 = n2;
  }
}

int SortNodes(VekStore& store, bool sortOnly, bool exact, const int* list, int listCount) {
  const int H = store.nodes.LastID();
  g_ask = MergeAsk();
  if (store.nodes.GetCount() == 0) return 0;
  UI().ShowStatusText(sortOnly ? "正在排序节点..." : "正在合并节点...");
  const bool byLayer = store.project.SortMode == 8 || store.storeyConfig.storeyCount <= 0;
  std::vector<SortItem> items;
  std::vector<int> map;
  std::vector<ModelNode> fresh;
  try {
    auto itemOf = [&](const ModelNode& n) { return SortItem{n.number, byLayer ? n.layer : n.storey, n.x, n.y, n.z}; };
    if (!sortOnly && listCount > 0) {
      for (int i = 0; i < listCount; ++i)
        if (store.nodes.IsValidID(list[i])) items.push_back(itemOf(*store.nodes.GetByID(list[i])));
    } else {
      items.reserve(static_cast<size_t>(store.nodes.GetCount()));
      for (int p = 0; p < store.nodes.GetCount(); ++p) items.push_back(itemOf(*store.nodes.GetAt(p)));
    }
    map.assign(static_cast<size_t>(H), 0);
    fresh.reserve(static_cast<size_t>(store.nodes.GetCount()));
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return 0;
  }

  if (sortOnly) {
    SortItems(items, store.project.SortMode, store.drawOptions.NodeSpacing);
    bool ordered = true;
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i].number < items[i - 1].number) ordered = false;
    if (ordered) {
      UI().ShowStatusText("节点排序完成.");
      return 0;
    }
    for (size_t i = 0; i < items.size(); ++i) {
      map[static_cast<size_t>(items[i].number - 1)] = static_cast<int>(i + 1);
      ModelNode n = *store.nodes.GetByID(items[i].number);
      n.number = static_cast<int>(i + 1);
      fresh.push_back(n);
    }
  } else {
    const double tolXY = exact ? 1e-6 : store.drawOptions.NodeSpacing;
    const double tolZ = exact ? 1e-6 : static_cast<double>(store.drawOptions.VerticalNodeSpacing);
    SortItems(items, 1, exact ? static_cast<double>(1e-6f) : store.drawOptions.NodeSpacing);
    // Grid of the sorted positions by cell.
    struct Key {
      int64_t a, b, c;
      bool operator==(const Key&) const = default;
    };
    struct KeyHash {
      size_t operator()(const Key& k) const {
        uint64_t h = static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.b) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.c) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
      }
    };
    std::unordered_map<Key, std::vector<int>, KeyHash> grid;
    auto keyOf = [&](const SortItem& it) { return Key{Cell(it.x, tolXY), Cell(it.y, tolXY), Cell(it.z, tolZ)}; };
    for (size_t i = 0; i < items.size(); ++i) grid[keyOf(items[i])].push_back(static_cast<int>(i));
    bool merged = false;
    std::vector<int> near;
    for (size_t i = 0; i < items.size(); ++i) {
      SortItem& a = items[i];
      if (a.number < 1 || a.number > H) continue;
      Key k = keyOf(a);
      near.clear();
      for (int64_t da = -1; da <= 1; ++da)
        for (int64_t db = -1; db <= 1; ++db)
          for (int64_t dc = -1; dc <= 1; ++dc) {
            auto f = grid.find(Key{k.a + da, k.b + db, k.c + dc});
            if (f == grid.end()) continue;
            for (int j : f->second)
              if (static_cast<size_t>(j) > i) near.push_back(j);
          }
      std::sort(near.begin(), near.end());  // later items in sorted order, as a scan meets them
      for (int j : near) {
        SortItem& b = items[static_cast<size_t>(j)];
        if (b.number <= 0) continue;
        if (!(std::fabs(b.x - a.x) < tolXY && std::fabs(b.y - a.y) < tolXY && std::fabs(b.z - a.z) < tolZ)) continue;
        if (!exact && !AskMergeNodes(a.number, b.number)) continue;
        map[static_cast<size_t>(b.number - 1)] = -a.number;
        b.number = 0;
        merged = true;
      }
    }
    if (!merged) {
      UI().ShowStatusText("节点合并完成.");
      return 0;
    }
    std::vector<int> freshIndex(static_cast<size_t>(H) + 1, -1);
    for (int p = 0; p < store.nodes.GetCount(); ++p) {
      const ModelNode& n = *store.nodes.GetAt(p);
      int& m = map[static_cast<size_t>(n.number - 1)];
      if (m < 0) continue;
      ModelNode c = n;
      c.number = static_cast<int>(fresh.size() + 1);
      m = c.number;
      freshIndex[static_cast<size_t>(n.number)] = static_cast<int>(fresh.size());
      fresh.push_back(c);
    }
    for (int p = 0; p < store.nodes.GetCount(); ++p) {
      const ModelNode& m = *store.nodes.GetAt(p);
      int& e = map[static_cast<size_t>(m.number - 1)];
      if (e >= 0) continue;
      int survivor = -e;
      // A survivor may itself have been merged away by an earlier item: follow the chain.
      while (map[static_cast<size_t>(survivor - 1)] < 0) survivor = -map[static_cast<size_t>(survivor - 1)];
      ModelNode& s = fresh[static_cast<size_t>(freshIndex[static_cast<size_t>(survivor)])];
      e = s.number;
      if (m.storey >= 0 && store.storeyRecords.get()) RemoveFromStorey(kStoreyNodes, m.storey, m.number);
      s.elementCount = static_cast<int16_t>(s.elementCount + m.elementCount);
      s.temperature += m.temperature;
      if (m.restraint) s.restraint |= m.restraint;
      if (m.massIndex) s.massIndex = m.massIndex;
      if (s.number > m.number) s.layer = m.layer, s.tower = m.tower;
    }
  }
  store.nodes.RemoveAll();
  store.nodes.SetSize(static_cast<int>(fresh.size()));
  for (ModelNode& n : fresh) store.nodes.Add(n);
  RewriteNodeReferences(store, map.data(), H);
  NumberRange& r = store.elementFilter.ranges[0];
  if (r.to > store.nodes.LastID()) r.to = store.nodes.LastID();
  ClearUndoHistory(store);
  UI().ShowStatusText(sortOnly ? "节点排序完成." : "节点合并完成.");
  UI().SetModelModified(true);
  return 1;
}

void MergeSelectedNodes(VekStore& store) {
  std::vector<int> list;
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    if (!n->selected) continue;
    n->selected = 0;
    list.push_back(n->number);
  }
  SortNodes(store, false, false, list.data(), static_cast<int>(list.size()));
  ClearUndoHistory(store);
  UI().SetModelModified(true);
}
