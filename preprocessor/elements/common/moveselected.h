// moveselected: the move of the selected elements of a kind whose elements hold a list of nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "common/elementtable.h"
#include "model/modelkinds.h"

// The selected elements of kind K as the selection moves through map(1, p); the selection is
// cleared. An element whose nodes are all selected moves with its nodes (the node move carries
// it). Another is detached onto nodes of its own at its nodes' mapped points (found or added, as
// AddNode does), with one NodesUndo record of its old nodes; the connection counts follow. An
// element with a node that is missing or whose point the map refuses stays where it is. An empty
// node slot (0: a triangle's fourth corner, a solid's absent mid-side node) stays empty.
template <class K, class NodesUndo>
void MoveSelectedDetaching(const PointMap& map) {
  using Table = ElementTable<K>;
  for (int num : Table::SelectedNumbers()) {
    typename K::Element& e = *Table::Records().GetByID(num);
    e.selected = 0;
    bool all = true;
    Table::ForEachNode(e,
                       [&](int n) { all = all && Model().nodes.IsValidID(n) && Model().nodes.GetByID(n)->selected; });
    if (all) continue;
    std::vector<int32_t> moved;
    bool ok = true;
    K::ForEachNodeRef(e, [&](const int32_t& n) {
      if (!ok) return;
      moved.push_back(n <= 0 ? n : AddMappedNode(n, [&](NodePoint& p) { return map(1, p); }));
      ok = n <= 0 || moved.back() > 0;
    });
    if (!ok) continue;
    typename K::Element& el = *Table::Records().GetByID(num);
    Model().undo.Add(new NodesUndo(el));
    size_t k = 0;
    K::ForEachNodeRef(el, [&](int32_t& n) {
      const int32_t to = moved[k++];
      if (n <= 0) return;
      LowerNodeCount(n);
      n = to;
      RaiseNodeCount(to);
    });
  }
}
