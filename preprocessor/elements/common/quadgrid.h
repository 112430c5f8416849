// quadgrid: the mesh of a quadrilateral that shell and solid generation share.
#pragma once

#include <functional>

#include "model/vekstore.h"

// Asks for the counts of cells along edges 1-2 and 2-3 (counts holds the last answer and takes
// the new one); false when the question was cancelled.
bool AskQuadCounts(int counts[2]);
// The counts last asked by the grid command of one kind (named by its element type): the next
// grid of that kind offers them. Kept for the whole session.
template <class Kind>
struct QuadCountsInput {
  static constexpr PartLife kLife = PartLife::kSession;
  int counts[2] = {1, 1};
};
template <class Kind>
int* LastQuadCounts() {
  return Model().part<QuadCountsInput<Kind>>().counts;
}
// Makes the nodes of an m by n grid on the quadrilateral P[0..3] (bilinear) and calls cell(face)
// for every cell, face its corners in the quadrilateral's turning sense, row by row from edge
// 1-2. False when a node could not be made ("单元生成过程中节点生成失败！" shown, no cell made)
// or cell returned false.
bool MeshQuadrilateral(const double P[4][3], int m, int n, const std::function<bool(const int face[4])>& cell);
