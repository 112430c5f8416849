// postprocessor/view/SolidDraw: solid elements in Posta's view (8-node bricks, 21-node solids,
// SOL8R solids, 16-node elements): display test, faces with hidden-line drawing, where a face
// shared by two shown solids is interior and not drawn, and edges in wire frame.
//
// The mode byte of a solid record is its face mask: bit f set, face f is drawn (63 all six, 0
// hidden).
#pragma once

#include "ViewRecords.h"

int IsShown(const ViewThreed& e);
int IsShown(const ViewSol21& e);
int IsShown(const ViewSol8r& e);
int IsShown(const ViewS16& e);

// The solid part of the whole-model pass: display tests, label anchors, used nodes, shared faces
// taken out (hidden-line drawing on the 3-D platform), drawing. Fast: large tables thinned.
void DrawSolids(bool fast);
