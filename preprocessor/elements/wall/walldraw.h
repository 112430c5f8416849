// walldraw: one wall on the view, a printed page or a metafile: in plan its upper edge as a band
// of its thickness (two bands and a thin line across an opening), elsewhere its outline with the
// opening's outline, or in the hidden-line 3-D view a hatched face through the depth buffer;
// its direction mark, labels and loads of the current load case.
#pragma once
#include "wall/wallelement.h"
#include "gdi/CDC.h"

void DrawWall(CDC& dc, const WallElement& w);
void DrawWallFace(CDC& dc, const WallElement& w, const NodePoint P[4]);
void DrawWallPlan(CDC& dc, const WallElement& w, const NodePoint& P3, const NodePoint& P4);
// The loads of the wall's record of the current load case in the colour.
void DrawWallLoad(CDC& dc, const WallElement& w, COLORREF colour);
// The largest absolute value of the wall loads (the load symbols' scale).
double LargestWallLoad();

// The wall kind's part of the model picture (its shown elements, the largest load it draws),
// set into its registry entry.
void InstallWallDrawing();
