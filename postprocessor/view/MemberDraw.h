// postprocessor/view/MemberDraw: display tests and drawing of one-dimensional members and nodes,
// their labels (with the shown pictures' lines), the pictures drawn over them, and local-axis
// glyphs.
//
// Member kinds and their codes (the force diagram's and force texts' kind): 1 frame, 2 steel
// frame, 3 truss, 4 curved beam, 5 tapered member, 6 pipe. A display test returns the record's
// mode: 0 hidden, 1 shown, 2 shown as a section symbol in a plan view.
#pragma once

#include "doc/ViewRecords.h"
#include "base/afxtypes.h"

// The plan-view test of a member from node I to node J (0, 1 or 2).
int GetColumnPlanMode(const ViewNode& I, const ViewNode& J);

// Display tests (return the mode) and drawing of each kind.
int IsShown(const ViewFrame& m);
int IsShown(const ViewSframe& m);
int IsShown(const ViewTruss& m);
int IsShown(const ViewCframe& m);
int IsShown(const ViewVframe& m);
int IsShown(const ViewPipe& m);
int IsShown(const ViewNode& n);
// 1 when a frame or steel-frame member's nodes lie at one height (within the elevation tolerance).
bool IsHorizontal(int nodeI, int nodeJ);

void Draw(ViewFrame& m);
void Draw(ViewSframe& m);
void Draw(ViewTruss& m);
void Draw(ViewCframe& m);
void Draw(ViewVframe& m);
void Draw(ViewPipe& m);
void Draw(ViewNode& n);

// The truss's local 2-axis from its displaced end positions.
void TrussReferenceVector(const ViewNode& I, const ViewNode& J, float v[3]);

void DrawMemberLocalAxes(int mode, const ViewNode& I, const ViewNode& J, const float* reference, COLORREF c);
void DrawQuadLocalAxes(const int* nodes, COLORREF c);

// Node marker size in pixels from the zoom factor of the working platform.
int NodeMarkerSize(double zoom);
