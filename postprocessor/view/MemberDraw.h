// postprocessor/view/MemberDraw: the display test and drawing the one-dimensional member kinds
// share (each kind's IsShown and Draw, in its folder under postprocessor/kinds/, call them), their
// labels (with the shown pictures' lines), the pictures drawn over them and local-axis glyphs; and
// the nodes' display test and drawing.
//
// Member kinds and their codes (the force diagram's and force texts' kind, each kind's button there):
// 1 frame, 2 steel frame, 3 truss, 4 curved beam, 5 tapered member, 6 pipe. A display test returns the record's
// mode: 0 hidden, 1 shown, 2 shown as a section symbol in a plan view.
#pragma once

#include "doc/PostaKinds.h"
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
// A member kind's KindInfo from its line in the kinds' table: its code in the force pictures is its
// button in the force dialogs, its layers its DXF layer pair.
constexpr KindInfo MemberKindInfo(int type) {
  for (const PostaKind& k : kPostaKinds)
    if (k.type == type) return {k.button, k.type, k.dxf.name, k.dxf.text};
  return {0, type, "", ""};
}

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

// The display test of a member kind with one show box: the box, then the shared test.
int KindMemberShown(const MemberRef& m, const KindInfo& k);
template <class M>
int KindMemberShown(const M& m, const KindInfo& k) {
  return KindMemberShown(MemberOf(m), k);
}
// The display test of a frame kind, whose beams (ends at one height, IsHorizontal) and columns
// have boxes of their own: the member's box, then the shared test.
int FrameMemberShown(const MemberRef& m, const KindInfo& k);
template <class M>
int FrameMemberShown(const M& m, const KindInfo& k) {
  return FrameMemberShown(MemberOf(m), k);
}
// The colour of a kind's members until picked or coloured by layer (the colour settings).
COLORREF KindColour(const KindInfo& k);
// A member of a kind whose records carry their 2-axis and bending releases (frames, curved and
// tapered beams) in the kind's colour: a curve through the ends' rotations unless the releases
// reach 100, local axes.
template <class M>
void DrawFrameMember(const M& m, const KindInfo& k) {
  DrawMember(MemberOf(m), k, KindColour(k), m.axis.data(), m.BendingReleaseSum(), true, true);
}

// Display test (returns the mode) and drawing of a node; each member kind's are in its folder.
int IsShown(const ViewNode& n);
void Draw(ViewNode& n);
// 1 when a frame or steel-frame member's nodes lie at one height (within the elevation tolerance).
bool IsHorizontal(int nodeI, int nodeJ);

// The truss's local 2-axis from its displaced end positions.
void TrussReferenceVector(const ViewNode& I, const ViewNode& J, float v[3]);

void DrawMemberLocalAxes(int mode, const ViewNode& I, const ViewNode& J, const float* reference, COLORREF c);
void DrawQuadLocalAxes(const int* nodes, COLORREF c);

// Node marker size in pixels from the zoom factor of the working platform.
int NodeMarkerSize(double zoom);
