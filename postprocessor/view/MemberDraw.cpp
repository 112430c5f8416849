// postprocessor/view/MemberDraw: one-dimensional members and nodes in Posta's view.
#include "view/MemberDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "view/ScenePainter.h"
#include "doc/Settings.h"
#include "gdi/CDC.h"
#include "kavellib/kavelfunc.h"

namespace {

// Tests, colours and draws line members and nodes. For members, the test yields a mode that the
// drawing later reads from the record's view fields: 2 selects the section symbol of a plan, other
// values a line or curve. DrawMember then adds label, picture overlays and local axes in that
// order. The mode and the window positions must therefore be current before anything is drawn.
// Symbols and axes are built in model space from displaced positions, while labels mostly sit at
// stored window positions.
const ObjectShowSettings& Show() { return PostaSettings().show; }
const ColorSettings& Colours() { return PostaSettings().colors; }
const DisplayOptions& Opt() { return PostaSettings().options; }
const ElevationFilter& Elev() { return PostaSettings().elevation; }

const ViewNode* NodeOf(int number) { return ModelStore().nodes.Lookup(number); }

bool InRange(const KindInfo& k, int number) {
  const IdRangeSettings& r = PostaSettings().ranges;
  const int range = IdRangeSettings::Of(k.type);
  return r.start[range] <= number && number <= r.end[range];
}

}  // namespace

// Display test shared by the member kinds once the kind's show flag has passed.
int MemberShown(const MemberRef& m, const KindInfo& k) {
  if (!InRange(k, m.number) || m.stage > Opt().curConstrStep) return 0;
  const PostaModelStore& store = ModelStore();
  const ElevationFilter& e = Elev();
  if (!e.active) return store.IsLayerShown(m.layer) && store.IsLevelShown(m.storey) ? 1 : 0;
  if (Opt().layDispToElev && !store.IsLayerShown(m.layer)) return 0;
  if (Opt().levDispToElev && !store.IsLevelShown(m.storey)) return 0;
  const ViewNode* I = NodeOf(m.nodeI);
  const ViewNode* J = NodeOf(m.nodeJ);
  // A missing end hides the member here only under an elevation; without one the test has already
  // returned, and DrawMember is what skips such a member.
  if (!I || !J) return 0;
  // Counts the ends on the plane. Two show the member along its length and none hides it. One end
  // is what a column gives when a plan touches its top or foot, so GetColumnPlanMode decides.
  const int on = e.IsNodeOnPlane(*I) + e.IsNodeOnPlane(*J);
  if (on == 2) return 1;
  if (on == 0) return 0;
  return GetColumnPlanMode(*I, *J);
}

namespace {

COLORREF LayerColour(int layer) {
  const DLayerBase* L = ModelStore().layers.Lookup(layer);
  // An unknown layer number falls back to 0, black.
  return L ? L->colour : 0;
}

COLORREF ColourOf(const MemberRef& m, COLORREF kindColour) {
  if (m.view.picked) return Colours().colorPicked;
  if (Colours().colorToLayer) return LayerColour(m.layer);
  return kindColour;
}

// Axes of a member seen end-on in a plan view, at the displaced positions: r the unit 2-axis
// (the member's reference vector), e3 = e1 x r with e1 the unit vector from I to J. The symbol and
// the label sit at the higher end node (by undisplaced elevation), the one a plan looks down on.
struct PlanAxes {
  double P[3], Q[3];
  Vector3 r, e3;
  bool topIsI;
  // The comparison is strict, so ends at equal height make J the top.
  PlanAxes(const ViewNode& I, const ViewNode& J, const float* reference)
      : r(reference[0], reference[1], reference[2]), topIsI(I.xyz[2] > J.xyz[2]) {
    DisplacedPosition(I, P);
    DisplacedPosition(J, Q);
    r.Normalize();
    Vector3 e1 = Vector3::FromPoints(P, Q);
    e1.Normalize();
    // Both factors are unit vectors, so e3 has unit length only if the reference vector is
    // perpendicular to the member.
    e3 = e1.Cross(r);
  }
  const double* Top() const { return topIsI ? P : Q; }
};

// Section symbol of a member drawn in a plan view: a filled rectangle 3h by 2h about the higher
// end node, its long side along the member's 2-axis.
void DrawSectionSymbol(const ViewNode& I, const ViewNode& J, COLORREF c, const float* reference, const char* layer) {
  const PlanAxes ax(I, J, reference);
  const Vector3 T(ax.Top());
  const Vector3& r = ax.r;
  const Vector3& e3 = ax.e3;
  // The symbol's half sizes are the view's pick tolerances, so it keeps its size on the screen.
  double h, h2;
  PostaSettings().view.GetPickTolerance(h, h2);
  // The sides measure 2 * h along e3 and 2 * h2 along the 2-axis, so the 3h by 2h above
  // corresponds to h2 = 1.5 h.
  const Vector3 a = e3 * h, b = r * h2;
  // The signs of a and b change one at a time from corner to corner, which walks round the
  // rectangle; another order would make the outline cross itself.
  double corners[4][3];
  (T + a + b).CopyTo(corners[0]);
  (T + a - b).CopyTo(corners[1]);
  (T - a - b).CopyTo(corners[2]);
  (T - a + b).CopyTo(corners[3]);
  // The OR raises each colour channel to at least 0xAA, giving a pale fill inside the full-colour
  // outline: 0x0000FF becomes 0xAAAAFF, and black becomes grey 0xAAAAAA.
  TheScenePainter().FillPolygon(corners, true, c, true, c | 0xAAAAAA, layer);
}

// The member's label lines: number, then the shown pictures' lines (force texts, steel-check
// values).
void DrawMemberLabel(const MemberRef& m, const KindInfo& k, const ViewNode& I, const ViewNode& J,
                     const float* reference) {
  std::vector<std::string> lines;
  if (Show().showElementID) lines.push_back(FormatC("%d", m.number));
  TheResultDisplay().AppendLabel({PictureObject::kMember, k.code, m.number}, lines);
  // With element numbers switched off, a shown picture can still have supplied lines, so emptiness
  // is tested only after both sources.
  if (lines.empty()) return;
  ScenePainter& sp = TheScenePainter();
  int x, y;
  double angle;
  // A member seen end-on has both ends at about the same window point, so its own direction gives
  // no usable angle. The text follows e3 instead, measured from the top node to a point one unit
  // along it.
  if (m.view.mode == 2) {
    const PlanAxes ax(I, J, reference);
    const ViewNode& top = ax.topIsI ? I : J;
    double E[3];
    (Vector3(ax.Top()) + ax.e3).CopyTo(E);
    x = top.winX, y = top.winY;
    angle = sp.ScreenAngleOfSegment(ax.Top(), E);
  } else {
    x = m.view.winX, y = m.view.winY;
    // Window y grows downward, so both values are negated to measure the angle with y upward: from
    // (0, 100) to (100, 0) the member rises to the right.
    angle = ScreenAngle(I.winX, -I.winY, J.winX, -J.winY);
  }
  sp.DrawRotatedLabel(x, y, lines, angle, TA_CENTER | TA_BOTTOM,
                      m.view.picked ? Colours().colorPicked : Colours().colorText, k.textLayer);
}

// Drawing shared by the member kinds: line, curve or symbol, label, the shown pictures' overlays
// (the force diagram), local axes. A member is drawn as a curve through its ends' rotations when
// a shown picture gives them, unless its bending releases make the curve meaningless.
}  // namespace

void DrawMember(const MemberRef& m, const KindInfo& k, COLORREF kindColour, const float* reference, int releaseSum,
                bool curves, bool axes) {
  const ViewNode* I = NodeOf(m.nodeI);
  const ViewNode* J = NodeOf(m.nodeJ);
  if (!I || !J) return;
  const COLORREF c = ColourOf(m, kindColour);
  ScenePainter& sp = TheScenePainter();
  const ResultDisplay& rd = TheResultDisplay();
  // A release sum of 99 still allows the curve; 100 forces the straight line.
  const bool curve = curves && Opt().dispCurve && releaseSum < 100;
  // Both rotations stay null when no curve is allowed, and a curve needs both, so one end without
  // a rotation also gives the straight line.
  const double* rI = curve ? rd.NodeRotation(m.nodeI) : nullptr;
  const double* rJ = curve ? rd.NodeRotation(m.nodeJ) : nullptr;
  if (m.view.mode == 2)
    DrawSectionSymbol(*I, *J, c, reference, k.layer);
  else if (rI && rJ)
    sp.DrawDeformedMember(*I, *J, rI, rJ, c, k.layer);
  else
    sp.DrawMemberLine(*I, *J, c, k.layer);
  DrawMemberLabel(m, k, *I, *J, reference);
  PicturePlace place;
  place.I = I, place.J = J, place.reference = reference, place.mode = m.view.mode;
  rd.DrawOn(sp, {PictureObject::kMember, k.code, m.number}, place);
  if (axes && Show().showLDir) DrawMemberLocalAxes(m.view.mode, *I, *J, reference, c);
}

// Uses the undisplaced heights, so a deformed shape does not turn a beam into a column. A missing
// node gives false, which makes FrameMemberShown consult the column box.
bool IsHorizontal(int nodeI, int nodeJ) {
  const ViewNode* I = NodeOf(nodeI);
  const ViewNode* J = NodeOf(nodeJ);
  return I && J && std::fabs(I->xyz[2] - J->xyz[2]) < Elev().tolerance;
}

// Returns nonzero only in a plan, where A and B are both within tolerance of zero, and with
// columnRect on. Only the higher end counts: for a plan at height 3, a column from (0, 0, 0) to
// (0, 0, 3) gives 2, while the column standing on that plan from height 3 to 6 gives 0. Ends at
// equal height within the tolerance also give 0.
int GetColumnPlanMode(const ViewNode& I, const ViewNode& J) {
  const ElevationFilter& e = Elev();
  const double t = e.tolerance;
  if (!e.active || !(std::fabs(e.A) < t && std::fabs(e.B) < t) || !Opt().columnRect) return 0;
  int r = 0;
  if (I.xyz[2] > J.xyz[2] + t)
    r = e.IsNodeOnPlane(I);
  else if (J.xyz[2] > I.xyz[2] + t)
    r = e.IsNodeOnPlane(J);
  // An inclined member whose top lies on the plan keeps mode 1 and is drawn as a line; only a
  // vertical one gets the symbol.
  if (r == 1 && std::fabs(I.xyz[0] - J.xyz[0]) + std::fabs(I.xyz[1] - J.xyz[1]) < t) r = 2;
  return r;
}

int FrameMemberShown(const MemberRef& m, const KindInfo& k) {
  if (!(IsHorizontal(m.nodeI, m.nodeJ) ? Show().Of(k.type) : Show().ColumnsOf(k.type))) return 0;
  return MemberShown(m, k);
}
int KindMemberShown(const MemberRef& m, const KindInfo& k) { return Show().Of(k.type) ? MemberShown(m, k) : 0; }

int IsShown(const ViewNode& n) {
  const IdRangeSettings& r = PostaSettings().ranges;
  if (!Show().showNode || n.number < r.start[IdRangeSettings::kNode] || n.number > r.end[IdRangeSettings::kNode])
    return 0;
  if (n.firstStep > Opt().curConstrStep) return 0;
  const PostaModelStore& store = ModelStore();
  const ElevationFilter& e = Elev();
  if (!e.active) return store.IsLayerShown(n.layer) && store.IsLevelShown(n.storey) ? 1 : 0;
  if (Opt().layDispToElev && !store.IsLayerShown(n.layer)) return 0;
  if (Opt().levDispToElev && !store.IsLevelShown(n.storey)) return 0;
  // Under an elevation a node is judged by its own position, so it can stay visible where the
  // member ending in it is hidden.
  return e.IsNodeOnPlane(n) ? 1 : 0;
}

// Gives a vector perpendicular to the member in the vertical plane through it, pointing upward.
// For d = (3, 0, 4), d x z is (0, -3, 0), and crossing that with d gives (-12, 0, 9), normalized
// to (-0.8, 0, 0.6).
void TrussReferenceVector(const ViewNode& I, const ViewNode& J, float v[3]) {
  double P[3], Q[3];
  DisplacedPosition(I, P);
  DisplacedPosition(J, Q);
  // Tested first, so coincident ends also get the z axis.
  if (std::fabs(P[2] - Q[2]) < 0.001) {
    v[0] = 0, v[1] = 0, v[2] = 1;
  } else if (std::fabs(P[0] - Q[0]) < 0.001 && std::fabs(P[1] - Q[1]) < 0.001) {
    v[0] = 0, v[1] = 1, v[2] = 0;
  } else {
    const Vector3 d = Vector3::FromPoints(P, Q);
    Vector3 w = d.Cross(Vector3(0.0, 0.0, 1.0)).Cross(d);
    w.Normalize();
    for (int k = 0; k < 3; ++k) v[k] = static_cast<float>(w[k]);
  }
}

COLORREF KindColour(const KindInfo& k) { return Colours().Of(k.type); }

int NodeMarkerSize(double zoom) {
  // Each limit belongs to the larger size: zoom 1 gives 2, 1.5 gives 3 and 4 gives 4.
  if (zoom < 0.98) return 1;
  if (zoom < 1.5) return 2;
  if (zoom < 4) return 3;
  return 4;
}

void Draw(ViewNode& n) {
  // Picked wins over the layer colour, which wins over the node colour, the same precedence as for
  // members.
  const COLORREF c = n.picked                 ? Colours().colorPicked
                     : Colours().colorToLayer ? LayerColour(n.layer)
                                              : Colours().colorNode;
  ScenePainter& sp = TheScenePainter();
  sp.DrawNodeMarker(n, NodeMarkerSize(PostaSettings().view.Current().zoom), c);
  std::vector<std::string> lines;
  if (Show().showNodeID) lines.push_back(FormatC("%d", n.number));
  TheResultDisplay().AppendLabel({PictureObject::kNode, 0, n.number}, lines);
  // TA_TOP hangs the text below the node, whereas member labels stand on their anchor with
  // TA_BOTTOM.
  if (!lines.empty())
    sp.DrawRotatedLabel(n.winX, n.winY, lines, 0, TA_CENTER | TA_TOP,
                        n.picked ? Colours().colorPicked : Colours().colorText, "NODETXT");
}

// ---------------------------------------------------------------------------------------------
// Local axes

void DrawMemberLocalAxes(int mode, const ViewNode& I, const ViewNode& J, const float* reference, COLORREF c) {
  double P[3], Q[3];
  DisplacedPosition(I, P);
  DisplacedPosition(J, Q);
  Vector3 e1 = Vector3::FromPoints(P, Q);
  const double L = e1.Length();
  // Coincident ends would divide by zero; e1 is then left as it is and the arms shrink to almost
  // nothing.
  if (L > 1e-10) e1 *= 1 / L;
  Vector3 r(reference[0], reference[1], reference[2]);
  r.Normalize();
  // The order of the factors makes e1, r and e3 right-handed.
  const Vector3 e3 = e1.Cross(r);
  const Vector3 M = Vector3(P) + e1 * (L / 2);
  const double s = PostaSettings().view.GetPixelScale();
  // Arms are a quarter of the length but at most 60 pixels on screen. With L = 8, a scale of 10
  // gives min(2, 6) = 2, and a scale of 100 gives min(2, 0.6) = 0.6. A scale of 0 skips the limit
  // and its division.
  const double arm = s > 0 ? std::min(L / 4, 60 / s) : L / 4;
  double m[3], a2[3], a3[3];
  M.CopyTo(m);
  (M + r * arm).CopyTo(a2);
  (M + e3 * arm).CopyTo(a3);
  ScenePainter& sp = TheScenePainter();
  sp.DrawLine(m, a2, c, "0");
  sp.DrawLine(m, a3, c, "0");
  sp.DrawLabel(a2, "2", TA_LEFT | TA_BOTTOM, 90, "", c, "0");
  sp.DrawLabel(a3, "3", TA_LEFT | TA_BOTTOM, 90, "", c, "0");
}

void DrawQuadLocalAxes(const int* nodes, COLORREF c) {
  double N[4][3];
  for (int k = 0; k < 4; ++k) {
    const ViewNode* n = NodeOf(nodes[k]);
    // One missing corner drops the whole glyph, since the centre and both axes need all four.
    if (!n) return;
    DisplacedPosition(*n, N[k]);
  }
  // Edge midpoints: axis 1 runs from D towards B, axis 2 from A towards C, each arm a quarter of
  // that distance. For corners (0,0), (4,0), (4,2), (0,2) the centre is (2,1) and the arms end at
  // (3,1) and (2,1.5). In a skewed quadrilateral the two need not be perpendicular.
  const Vector3 A = (Vector3(N[0]) + Vector3(N[1])) * 0.5, B = (Vector3(N[1]) + Vector3(N[2])) * 0.5,
                C = (Vector3(N[2]) + Vector3(N[3])) * 0.5, D = (Vector3(N[3]) + Vector3(N[0])) * 0.5;
  const Vector3 O = (D + B) * 0.5;
  double o[3], a1[3], a2[3];
  O.CopyTo(o);
  (O + (B - D) * 0.25).CopyTo(a1);
  (O + (C - A) * 0.25).CopyTo(a2);
  ScenePainter& sp = TheScenePainter();
  // Flipping alternate bits changes every channel, so the axes stand out from the element's own
  // colour: 0xFF becomes 0xAA and 0 becomes 0x55.
  const COLORREF k = c ^ 0x555555;
  sp.DrawLine(o, a1, k, "0");
  sp.DrawLine(o, a2, k, "0");
  sp.DrawLabel(a1, "1", TA_LEFT | TA_BOTTOM, 90, "", k, "0");
  sp.DrawLabel(a2, "2", TA_LEFT | TA_BOTTOM, 90, "", k, "0");
}
