// displayfilter: the filters a user sets on what the views show (layers, storeys, number
// ranges), as every drawn object and pick asks them before its own view test.
#pragma once

class VekStore;

// Whether an object passes the display filter: its layer is shown (a layer number outside the
// table counts as shown), its storey is shown (the flags start at storey -1, the ground, in
// index 0) and its number lies in the element filter's range `range` (0 nodes, 1 beam-columns,
// 2 walls, then the other kinds' own).
bool PassesDisplayFilter(const VekStore& store, int layer, int storey, int range, int number);

// The storey test of the plan view over storeys: the current storey, or with `inRange` any
// storey of the selection range (the ground, storey -1, is never in the range).
bool InPlanStorey(const VekStore& store, int storey, bool inRange);
