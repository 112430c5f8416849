// tower: which tower of a multi-tower structure an object stands in, and the tower display's
// drawing of one kind's objects.
//
// Every node carries its tower (1 .. 100, set by the engineer); an element stands in the tower of
// its nodes, read from the top: a level element in the largest tower of its nodes, another in the
// tower of its highest node.
#pragma once

#include <cstdint>

class CDC;

// The tower of a beam-column by its end nodes, and of an element by its node list (0 when none
// of the nodes exists; a position naming no node is passed over).
int FrameTower(int nodeI, int nodeJ);
int NodeListTower(const int32_t* nodes, int count);

// Draws (without a DC only counts) the records of a table that stand in tower t: towerOf(record)
// gives a record's tower, draw(dc, record) draws it. The count.
template <class Table, class TowerOf, class Draw>
int DrawTowerRecords(const Table& table, int t, CDC* dc, TowerOf towerOf, Draw draw) {
  int drawn = 0;
  for (int p = 0; p < table.GetCount(); ++p) {
    const auto& e = *table.GetAt(p);
    if (towerOf(e) != t) continue;
    if (dc) draw(*dc, e);
    ++drawn;
  }
  return drawn;
}
