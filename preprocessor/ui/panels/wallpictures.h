// wallpictures: the pictures of the wall panels, the bitmap resources 198 (a wall elevation
// with its opening: corners Q1..Q4 and the opening's sizes B1..B4) and 199 (the in-plane edge
// loads S1..S6 normal to the edges, pointing into the wall, and the face pressure S7).
#pragma once

#include "ui/afxwin.h"

enum : UINT { kWallOpeningBitmap = 198, kWallLoadBitmap = 199 };

// The bitmap of resource 198 or 199, drawn the first time and kept as that resource; false for
// any other id.
bool LoadWallBitmap(UINT id, CDib& out);

// Draws the bitmap of the resource at the top left of `frame`, clipped to it.
void DrawWallBitmap(CDC& dc, UINT id, const CRect& frame);
