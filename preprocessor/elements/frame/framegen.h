// framegen: generation of beam-columns (columns below points, beam-columns between points, grids),
// splitting at nodes and crossings, dividing.
#pragma once

#include <cstdint>
#include <vector>

#include "app/nodes.h"

struct ColumnGenParams {
  double angle = 0;          // rotation of new columns, degrees
  int16_t storeysSpanned = 1;
  float columnLength = 3.0f;  // models without storeys
  int segmentColumns = 2, gridColumns1 = 2, gridColumns2 = 2;
  int segmentFrames = 2, gridFrames1 = 1, gridFrames2 = 1;
  void ScaleUnits(double L) { columnLength = static_cast<float>(columnLength * L); }
};
extern ColumnGenParams g_ColumnGenParams;
extern int g_DivideCount;
// Input shape of the current generation: 1 point(s), 2 two points, 3 rectangle, 4 segment with
// a count, 5 four points, 6 arc.
extern int g_GenInputShape;

int CreateNodeBelow(int node);
void AddColumnBelowNode(int node);
void AddFrameSplitAtNodes(int a, int b);
void SplitFrameAtNode(int element, int node);
void SplitFramesAtNode(int node);
// Generation callbacks (input operations 81 and 80) with the picked model points.
void GenerateColumns(const std::vector<NodePoint>& pts);
void GenerateFrames(const std::vector<NodePoint>& pts);
void DivideSelectedFrames();

// While a generation command runs, element and node searches go through a cell grid of the
// model instead of walking the tables. The grid is built when the scope opens and kept up to
// date by this file's own additions and splits; nothing else changes the model meanwhile.
class FrameSearchScope {
public:
  FrameSearchScope();
  ~FrameSearchScope();
  FrameSearchScope(const FrameSearchScope&) = delete;
  FrameSearchScope& operator=(const FrameSearchScope&) = delete;

private:
  bool owner;
};
// Called by the table operations when an element or a node comes in (no-ops outside a scope).
void SearchIndexAddFrame(int number);
void SearchIndexAddNode(int number);
