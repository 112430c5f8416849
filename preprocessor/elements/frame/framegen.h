// framegen: generation of beam-columns (columns below points, beam-columns between points, grids),
// splitting at nodes and crossings, dividing.
#pragma once

#include <cstdint>
#include <vector>

#include "model/nodes.h"
#include "model/noncopyable.h"
#include "frame/frameelement.h"

// p lies strictly inside the segment a-b: within the node spacing of its line and more than the
// spacing away from either end along it.
bool StrictlyInside(const NodePoint& p, const NodePoint& a, const NodePoint& b);
// p within the node spacing of the line a-b and, along it, between the ends: strict, more than
// the spacing inside either end; else no more than the spacing beyond them.
bool NearSegment(const NodePoint& p, const NodePoint& a, const NodePoint& b, bool strict);
// Crossing of the segments a1-a2 and b1-b2 (ends included, within the node spacing); the point
// on b in X.
bool Crossing(const NodePoint& A1, const NodePoint& A2, const NodePoint& B1, const NodePoint& B2, NodePoint& X);

int CreateNodeBelow(int node);
void AddColumnBelowNode(int node);
void AddFrameSplitAtNodes(int a, int b);
void SplitFrameAtNode(int element, int node);
void SplitFramesAtNode(int node);
// Generation callbacks (input operations 81 and 80) with the picked model points.
void GenerateColumns(const std::vector<NodePoint>& pts);
void GenerateFrames(const std::vector<NodePoint>& pts);
// The window form of the column generation (a dragged rectangle, view pixels; plan only): a
// column below every axis-grid intersection inside the window while the pick mode takes grid
// points and grids are there (the node at the work level made first), else below every node
// shown inside it. Inside is strictly inside in both directions.
void GenerateColumnsInWindow(int x1, int y1, int x2, int y2);
void DivideSelectedFrames();

// While a generation command runs, element and node searches go through a cell grid of the
// model instead of walking the tables. The grid is built when the scope opens and kept up to
// date by this file's own additions and splits; nothing else changes the model meanwhile.
class FrameSearchScope : NonCopyable {
 public:
  FrameSearchScope();
  ~FrameSearchScope();

 private:
  bool owner;
};
// A node that comes in during a scope (no-op outside one). Elements reach the grid through
// FrameData().addedHook, which the scope sets while it is open.
void SearchIndexAddNode(int number);
