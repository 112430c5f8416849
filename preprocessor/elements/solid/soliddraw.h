// soliddraw: one solid on the view, a printed page or a metafile: in plan and elevation the
// face lying in the work plane, filled; on the 3-D platform every face through the depth buffer
// with hidden lines, else the wire frame; labels and loads of the current load case.
#pragma once
#include "solid/solid.h"
#include "gdi/CDC.h"

// Display filter: solids shown, layer visible, storey shown, number in the solid range.
bool IsSolidShown(const SolidElement& e);
void DrawSolid(CDC& dc, const SolidElement& e);
// The loads of the solid's record of the current load case on its faces (on the plan and
// elevation platforms only the face in the work plane, face > 0).
void DrawSolidLoad(CDC& dc, const SolidElement& e, int face, COLORREF colour);
double LargestSolidLoad();

// The solid kind's part of the model picture (its shown elements, the largest load it draws),
// set into its registry entry.
void InstallSolidDrawing();
