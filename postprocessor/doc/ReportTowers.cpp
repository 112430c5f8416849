// postprocessor/doc/ReportTowers: tower of a member or an element from its nodes' heights.
#include "ReportTowers.h"

#include <algorithm>
#include <cmath>

#include "ModelStore.h"
#include "kavellib/records.h"

int MemberTower(int nodeI, int nodeJ) {
  const ViewNode* a = ModelStore().nodes.Lookup(nodeI);
  const ViewNode* b = ModelStore().nodes.Lookup(nodeJ);
  if (!a || !b) return 0;
  const double dz = b->xyz[2] - a->xyz[2];
  if (dz > 0.001) return b->tower;
  if (dz < -0.001) return a->tower;
  return std::max(a->tower, b->tower);
}

int ElementTower(const int* nodes, int n) {
  const ViewNode* first = nullptr;
  int tower = 0, largest = 0;
  bool level = true;
  for (int i = 0; i < n; ++i) {
    const ViewNode* v = nodes[i] > 0 ? ModelStore().nodes.Lookup(nodes[i]) : nullptr;
    if (!v) continue;
    if (!first) {
      first = v, tower = largest = v->tower;
      continue;
    }
    const double dz = v->xyz[2] - first->xyz[2];
    if (std::fabs(dz) > 0.001) level = false;
    if (dz > 0.001) tower = v->tower;
    largest = std::max(largest, int(v->tower));
  }
  return level ? largest : tower;
}

double AddLoads(const double (*sums)[6], double (*block)[6], int caseCount, const DNumFactors& factors) {
  for (int c = 0; c < caseCount; ++c)
    for (int k = 0; k < 6; ++k) block[c][k] += sums[c][k];
  double g = 0;
  for (int i = 0; i < factors.Entries(); ++i) {
    const int c = factors[i].index;
    if (c >= 1 && c <= caseCount && sums[c - 1][2] < 0) g += factors[i].value * -sums[c - 1][2];
  }
  return g;
}
