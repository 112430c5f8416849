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

// What distinguishes a member kind in drawing: its code in the force pictures and its group code
// (its show box, number range and colour), and its DXF layers.
struct KindInfo {
  int code;
  int type;  // group code
  const char* layer;
  const char* textLayer;
};

// What the shared display test and drawing read of a member record.
struct MemberRef {
  int number, stage, layer, storey, nodeI, nodeJ;
  const ElementViewFields& view;  // mode, picked flag, label anchor
};
template <class M>
MemberRef MemberOf(const M& m) {
  return {m.number, m.stage, m.layer, m.storey, m.nodeI, m.nodeJ, m};
}

// The display test every member kind shares once its show box has passed: number range,
// construction step, layer and storey, elevation (the mode).
int MemberShown(const MemberRef& m, const KindInfo& k);
template <class M>
int MemberShown(const M& m, const KindInfo& k) {
  return MemberShown(MemberOf(m), k);
}
// The drawing every member kind shares: line, curve through the ends' rotations (curves, unless
// releaseSum reaches 100) or a plan's section symbol; label; the shown pictures' overlays; local
// axes (axes) about the 2-axis `reference`.
void DrawMember(const MemberRef& m, const KindInfo& k, COLORREF kindColour, const float* reference, int releaseSum,
                bool curves, bool axes);
template <class M>
void DrawMember(const M& m, const KindInfo& k, COLORREF kindColour, const float* reference, int releaseSum, bool curves,
                bool axes) {
  DrawMember(MemberOf(m), k, kindColour, reference, releaseSum, curves, axes);
}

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
