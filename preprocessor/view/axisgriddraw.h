// axisgriddraw: drawing and pixel hit test of the axis grids, and the pixel hit test of a screen
// segment that the picking of lines shares.
#pragma once
#include "view/axisgrid.h"
#include "view/viewtransform.h"
#include "gdi/CDC.h"

// Fast approximation of the length of (a, b) (within about 1 %).
double ApproxHypot(double a, double b);
// 0 for a miss; else the pixel distance from the line through the segment plus 1, for a pixel
// within the band of half-width g = round(2.5 x pick tolerance) about the segment.
int HitTestSegment(int px, int py, int x1, int y1, int x2, int y2);

// The nearest axis line of a grid at the pixel: family 0 (lines1) or 1 (lines2) and its index.
// Orthogonal grids test family 0 first, polar grids their radial lines first; a hit in the first
// family tested ends the test.
bool HitTestAxisGrid(const AxisGrid& g, int px, int py, int& family, int& index);
// Draws the grid's axis lines (dotted, width 0) in its colour: the fixed colour of table index
// 2..10, else the first axis colour; the selection colour for a selected grid or line.
void DrawAxisGrid(CDC& dc, const AxisGrid& g, int tableIndex);
