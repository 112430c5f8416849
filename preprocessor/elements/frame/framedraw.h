// framedraw: how a beam-column appears on the view, a printed page or a metafile: a line (or a
// band of its section's width) with its release circles, rigid zones, labels and loads; in the
// plan of a storey model a column is its section symbol at end I. Also the local-axis arrows
// and the section band widths.
#pragma once
#include "frame/frameelement.h"
#include "gdi/CDC.h"
#include "view/geometry.h"

// The element in the form its view needs (nothing when a node is missing).
void DrawFrame(CDC& dc, const FrameElement& e);
// The same on the view's picture between passes (erased with live 0 first by the caller).
void DrawFrame(const FrameElement& e);
void DrawColumnInPlan(CDC& dc, const FrameElement& e, const NodePoint& I);
void DrawFrameAsLine(CDC& dc, const FrameElement& e, const NodePoint& I, const NodePoint& J);
void DrawReleaseMarks(CDC& dc, const FrameElement& e, PixelPt I, PixelPt J, COLORREF pen, COLORREF background);
// Arrows along local axes 1, 2, 3 at the midpoint, 0.4 of the element's screen length (20..80
// pixels), labelled "1", "2", "3".
void DrawLocalAxes(CDC& dc, const FrameElement& e);
// Widths of the section band at I and J (model units), by the view (plan or not).
void GetSectionDrawSize(const FrameElement& e, double& widthI, double& widthJ);
// The element's unit local axes (1 along I-J; 2 and 3 from its orientation data, or the
// default frame: axis 3 horizontal, a vertical member's axis 2 along X). False for a zero length.
bool FrameLocalAxes(const FrameElement& e, double a1[3], double a2[3], double a3[3]);
// Cables and loads of the current load case (the caller decides when). Hands back the
// temperature triple of the load record (null when all three are below 1e-5) and its
// prestress (null when within 1e-5).
void DrawFrameLoads(CDC& dc, const FrameElement& e, const NodePoint& I, const NodePoint& J, COLORREF colour,
                    COLORREF cableColour, const float** temperatures, const float** prestress);
// The largest absolute value of the beam-column loads (the load symbols' scale).
double LargestFrameLoad();

// The beam-column kind's part of the model picture (its shown elements, the largest load it draws),
// set into its registry entry.
void InstallFrameDrawing();
