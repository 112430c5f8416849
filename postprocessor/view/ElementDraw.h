// postprocessor/view/ElementDraw: plane elements, shells and walls in Posta's view: display
// tests, faces in the element colour or the stress contour's green code, wall openings and
// edge-on strips, number labels, the shells' local axes and the principal-stress crosses of
// plane elements.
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

// Means of a plane element's principal stresses over its nodes (first and second principal
// stress, angle of the first principal direction with the Y axis in degrees, each node's angle
// brought within 90 degrees of the first node's by adding or subtracting 180 before averaging)
// and the mean of the nodes' displaced positions. 0 when the principal-stress field has no
// value for any of the element's nodes.
int PlanePrincipalMeans(const ViewPlane& e, double& s1, double& s2, double& angle, double* centre);
