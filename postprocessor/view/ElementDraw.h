// postprocessor/view/ElementDraw: plane elements, shells and walls in Posta's view: display
// tests, faces in the element colour or the colour codes of a shown picture that colours them,
// wall openings and edge-on strips, number labels (with the shown pictures' lines), the shells'
// local axes, and the shown pictures' overlays (the principal-stress crosses of plane elements).
#pragma once

#include "doc/ViewRecords.h"
#include "base/afxtypes.h"

int IsShown(const ViewPlane& e);  // 1 drawn, 0 not
int IsShown(const ViewShell& e);  // 1 drawn, 0 not
int IsShown(const ViewWall& e);   // 0 hidden, 1 face, 2 strip (edge-on in a horizontal elevation)

void Draw(ViewPlane& e);
void Draw(ViewShell& e);
void Draw(ViewWall& e);

// The node numbers around a plane element's outline (eight for the quadrilateral family, six for
// the triangle family, empty slots left out); returns their count.
int PlaneOutline(const ViewPlane& e, int* nodes);
