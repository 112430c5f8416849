// drawmodel: the one drawing pass over the whole model into the context the view lends (its
// off-screen picture, a printer page or a metafile).
//
// Order of the pass: the load symbols' scale, the depth buffer (3-D hidden lines) or the axis
// grids (plan, or elevation when grids are valid there), shells, rigid and load-guide regions,
// solids, walls, beam-columns, nodes, node springs, the meshing boundaries on the work plane.
// Each kind draws its own loads of the current load case. In the fast form (during view drags)
// the node table is thinned out to about 5000 nodes.
#pragma once
#include "gdi/CDC.h"

void DrawModel(CDC& dc, bool fast);
// The largest absolute load value of the model (node loads, beam-column, shell, wall and solid
// loads): the scale of the load arrows.
double LargestModelLoad();

// The view over a picture of width x height pixels on a work platform (1 plan, 2 elevation, 3
// 3-D): the viewport, the platform (the view's and the display filter's), the transform fitted
// to the box of the shown nodes, and the depth buffer sized to the picture when it is on (off
// when it cannot be had). What the window does on a resize and a refresh of the whole view.
void FitViewToModel(int width, int height, int workPlaneKind, bool keepView = false);
