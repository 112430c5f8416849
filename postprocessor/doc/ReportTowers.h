// postprocessor/doc/ReportTowers: the tower an element belongs to in the report's storey tables.
#pragma once

#include <algorithm>
#include <cmath>

// The tower rules over any node source: height(number, z, tower) gives a node's Z and tower and
// returns false when there is no such node (the storey builder passes compact arrays of the model's
// node values).
// Two-node member (and a wall by its first two corners): the tower of the end lying more than
// 0.001 higher; ends within 0.001 in Z take the larger tower number. 0 when an end is missing.
template <class Height>
int MemberTower(int nodeI, int nodeJ, Height&& height) {
  double za, zb;
  int ta, tb;
  if (!height(nodeI, za, ta) || !height(nodeJ, zb, tb)) return 0;
  const double dz = zb - za;
  if (dz > 0.001) return tb;
  if (dz < -0.001) return ta;
  return std::max(ta, tb);
}

// Element with a node list: the first node's tower, taken over by every node lying more than 0.001
// above the first node (the last such wins; lower nodes change nothing); when every node lies
// within 0.001 of the first node's Z, the largest tower among them. Non-positive or missing node
// numbers are skipped; 0 when none exists.
template <class Height>
int ElementTower(const int* nodes, int n, Height&& height) {
  bool seen = false, level = true;
  double firstZ = 0;
  int tower = 0, largest = 0;
  for (int i = 0; i < n; ++i) {
    double z;
    int t;
    if (nodes[i] <= 0 || !height(nodes[i], z, t)) continue;
    if (!seen) {
      seen = true, firstZ = z, tower = largest = t;
      continue;
    }
    const double dz = z - firstZ;
    if (std::fabs(dz) > 0.001) level = false;
    if (dz > 0.001) tower = t;
    largest = std::max(largest, t);
  }
  return level ? largest : tower;
}

class DNumFactors;
// Adds an element's or node's per-case sums (6 doubles per load case) to a storey's block and
// returns its gravity load: the sum over the gravity factors (case c, factor f) of f x (-Fz of
// case c), for the cases whose Fz points down. Cases outside 1..caseCount add nothing.
double AddLoads(const double (*sums)[6], double (*block)[6], int caseCount, const DNumFactors& factors);
