// tower: the tower of an element from its nodes.
#include "common/tower.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/nodes.h"
#include "model/vekstore.h"

namespace {
// A node that exists, or null: elements may name nodes that are gone.
const ModelNode* NodeOf(int number) {
  return Model().nodes.IsValidID(number) ? Model().nodes.GetByID(number) : nullptr;
}
}  // namespace

int FrameTower(int nodeI, int nodeJ) {
  const ModelNode* a = NodeOf(nodeI);
  const ModelNode* b = NodeOf(nodeJ);
  // With one end missing the other end's tower is taken; with both missing the result is 0.
  if (!a || !b) return a ? a->tower : b ? b->tower : 0;
  if (std::abs(a->z - b->z) <= 0.001) return std::max(a->tower, b->tower);
  return a->z > b->z ? a->tower : b->tower;
}

int NodeListTower(const int32_t* nodes, int count) {
  const ModelNode* first = nullptr;
  // The first node that exists is the reference height for the level test and for the fallback at
  // the end.
  for (int i = 0; i < count && !first; ++i) first = NodeOf(nodes[i]);
  if (!first) return 0;
  bool level = true;
  // This is the largest tower number, not a height; it is used only when all the nodes are level.
  int highest = first->tower;
  const ModelNode* lastAbove = nullptr;
  for (int i = 0; i < count; ++i) {
    const ModelNode* v = NodeOf(nodes[i]);
    if (!v) continue;
    if (std::abs(v->z - first->z) > 0.001) level = false;
    highest = std::max<int>(highest, v->tower);
    if (v->z > first->z + 0.001) lastAbove = v;
  }
  if (level) return highest;
  // When no node lies above the first, as with heights 3, 0, 0, the first node's tower is the
  // answer.
  return lastAbove ? lastAbove->tower : first->tower;
}
