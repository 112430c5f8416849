// postprocessor/view/SolidDraw: solid elements in Posta's view (8-node bricks, 21-node solids,
// SOL8R solids, 16-node elements): display test, faces with hidden-line drawing, where a face
// shared by two shown solids is interior and not drawn, edges in wire frame, and on an elevation
// the polygon where the elevation plane cuts the solid.
//
// The mode byte of a solid record is its face mask: bit f set, face f is drawn (63 all six, 0
// hidden).
#pragma once

#include <vector>

#include "doc/ViewRecords.h"

int IsShown(const ViewThreed& e);
int IsShown(const ViewSol21& e);
int IsShown(const ViewSol8r& e);
int IsShown(const ViewS16& e);

// The section of a solid by the current elevation (doc's solid shape code, node slots): with
// `values` (one per slot, already scaled to 0..1) their interpolation at each section point.
// The points come ordered around the outline, as model points when `modelPoints` is set and else
// as window points (x, y, depth). The anchor is the projected mean of the points. Returns the
// number of points (fewer than 3: no section).
int ProjectSolidSection(int shape, int count, const int* nodes, const double* values, bool modelPoints,
                        std::vector<double>& points, std::vector<double>& pointValues, int& anchorX, int& anchorY,
                        float& anchorDepth);

// The solid part of the whole-model pass: display tests, label anchors, used nodes, shared faces
// taken out (hidden-line drawing on the 3-D platform), drawing. Fast: large tables thinned.
void DrawSolids(bool fast);
