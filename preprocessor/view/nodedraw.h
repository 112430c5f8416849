// nodedraw: nodes as filled discs with their restraint, mass and prescribed-displacement marks,
// their loads of the current load case and their texts; springs as zigzags (a torsional spring
// with a circle). The same routines draw a whole model in the drawing pass and a single changed
// node or spring between passes (on the view's picture).
//
// Sizes follow the view's width w and zoom z: the disc radius is w / 350 .. w / 150 by the zoom,
// the attribute marks about (z + 0.8) w / 70 long.
#pragma once
#include "gdi/CDC.h"
#include "model/nodes.h"

// The colour of a layer (layer colours option), or the fallback.
COLORREF LayerColour(int layer, COLORREF fallback);

// The node in its colour: its layer's with layer colours on, else the node colour; the
// background when it is marked for deletion, the selection colour when selected.
void DrawNode(CDC& dc, const ModelNode& n);
void DrawNodeAt(CDC& dc, const ModelNode& n, const double p[3], COLORREF colour);
void DrawNodeAttributes(CDC& dc, const ModelNode& n, int x, int y, int nodeRadius);
// The six load components of the node's load record of the current load case, layer "NODELOAD".
void DrawNodeLoads(CDC& dc, const ModelNode& n, COLORREF colour);
// Disc radius of a node in pixels for the view's width and zoom (at least 1).
int NodeDiscRadius();

void DrawSpring(CDC& dc, const NodeSpring& s);
// The zigzag from (x, y) along the screen direction (dx, dy, unit) of length L pixels.
void DrawSpringSymbol(CDC& dc, int x, int y, double dx, double dy, double L, bool torsional, bool between);
void DrawLinkSpring(CDC& dc, int ax, int ay, int bx, int by, bool torsional, bool between = true);
