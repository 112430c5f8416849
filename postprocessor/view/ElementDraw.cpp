// postprocessor/view/ElementDraw: plane elements, shells and walls in Posta's view.
#include "view/ElementDraw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "view/MemberDraw.h"
#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "view/ScenePainter.h"
#include "doc/ShellAxes.h"
#include "doc/Settings.h"
#include "gdi/CDC.h"
#include "gl/wgl.h"

namespace {

const ObjectShowSettings& Show() { return PostaSettings().show; }

// The group codes of the planes, shells and walls.
constexpr int kPlaneType = 2, kShellType = 14, kWallType = 5;
const ColorSettings& Colours() { return PostaSettings().colors; }
const DisplayOptions& Opt() { return PostaSettings().options; }
const ElevationFilter& Elev() { return PostaSettings().elevation; }
const ViewNode* NodeOf(int number) { return number > 0 ? ModelStore().nodes.Lookup(number) : nullptr; }

bool OnPlane(int node) {
  const ViewNode* n = NodeOf(node);
  return n && Elev().IsNodeOnPlane(*n);
}

// Steps 1 and 2 of every element display test, and the layer and storey conditions of an
// elevation: -1 when the element is hidden, 0 when it is shown without an elevation, 1 when the
// caller still has to test its nodes against the elevation.
template <class E>
int CommonTest(const E& e, bool flag, int kind) {
  const IdRangeSettings& r = PostaSettings().ranges;
  if (!flag || e.number < r.start[kind] || e.number > r.end[kind] || e.stage > Opt().curConstrStep) return -1;
  const PostaModelStore& store = ModelStore();
  if (!Elev().active) return store.IsLayerShown(e.layer) && store.IsLevelShown(e.storey) ? 0 : -1;
  if (Opt().layDispToElev && !store.IsLayerShown(e.layer)) return -1;
  if (Opt().levDispToElev && !store.IsLevelShown(e.storey)) return -1;
  return 1;
}

template <class E>
COLORREF ColourOf(const E& e, COLORREF kindColour) {
  if (e.picked) return Colours().colorPicked;
  if (Colours().colorToLayer) {
    const DLayerBase* L = ModelStore().layers.Lookup(e.layer);
    return L ? L->colour : 0;
  }
  return kindColour;
}

// The face of the object through the listed nodes: filled with hidden-line drawing (in the colour
// codes of a shown picture that colours it, else in one colour), its outline in wire frame.
void DrawFace(const PictureObject& object, int n, const int* nodes, COLORREF c, const char* layer) {
  std::vector<double> P(3 * size_t(n));
  std::vector<int> W(2 * size_t(n));
  std::vector<uint8_t> visible(size_t(n), 0);
  std::vector<double> t(static_cast<size_t>(n));
  const ResultPicture* colours = TheResultDisplay().FaceValues(object, n, nodes, t.data());
  for (int i = 0; i < n; ++i) {
    const ViewNode* v = NodeOf(nodes[i]);
    if (!v) continue;
    visible[size_t(i)] = 1;
    DisplacedPosition(*v, &P[3 * size_t(i)]);
    W[2 * size_t(i)] = v->winX, W[2 * size_t(i) + 1] = v->winY;
  }
  TheScenePainter().DrawContourFan(n, visible.data(), reinterpret_cast<const double(*)[3]>(P.data()),
                                   reinterpret_cast<const int(*)[2]>(W.data()), colours ? t.data() : nullptr, colours,
                                   c, layer);
}

// Number labels (and wall force texts) of an element at its label anchor.
void DrawElementLabel(const std::vector<std::string>& lines, int x, int y, double angle, bool picked,
                      const char* layer) {
  if (lines.empty()) return;
  TheScenePainter().DrawRotatedLabel(x, y, lines, angle, TA_CENTER | TA_BOTTOM,
                                     picked ? Colours().colorPicked : Colours().colorText, layer);
}

void Corners(const ViewShell& e, double P[4][3]) {
  const int n = e.GetNodeNum();
  for (int k = 0; k < 4; ++k) {
    const ViewNode* v = NodeOf(e.nodes[size_t(std::min(k, n - 1))]);
    if (v)
      DisplacedPosition(*v, P[k]);
    else
      P[k][0] = P[k][1] = P[k][2] = 0;
  }
}

void DrawShellLocalAxes(const ViewShell& e, COLORREF c) {
  double P[4][3], e1[3], e2[3], e3[3];
  Corners(e, P);
  GetUserAxes(e, nullptr, e1, e2, e3);
  const Vector3 A = (Vector3(P[0]) + Vector3(P[3])) * 0.5, B = (Vector3(P[1]) + Vector3(P[2])) * 0.5;
  const Vector3 C = (A + B) * 0.5;
  const double l = (B - A).Length() * 0.25;
  double starts[2][3], ends[2][3];
  C.CopyTo(starts[0]), C.CopyTo(starts[1]);
  (C + Vector3(e1) * l).CopyTo(ends[0]);
  (C + Vector3(e2) * l).CopyTo(ends[1]);
  ScenePainter& sp = TheScenePainter();
  const COLORREF k = c ^ 0x555555;
  sp.DrawSegments(2, starts, ends, k, "0");
  sp.DrawLabels(2, ends, {"1", "2"}, TA_LEFT | TA_BOTTOM, 0, k, "0");
}

void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, bool outline, COLORREF oc, bool fill,
          COLORREF fc, const char* layer) {
  double q[4][3];
  a.CopyTo(q[0]), b.CopyTo(q[1]), c.CopyTo(q[2]), d.CopyTo(q[3]);
  TheScenePainter().FillPolygon(q, outline, oc, fill, fc, layer);
}

void DrawWallStrip(const ViewWall& e, COLORREF c) {
  const ViewNode* n4 = NodeOf(e.nodes[3]);
  const ViewNode* n3 = NodeOf(e.nodes[2]);
  if (!n3 || !n4) return;
  double a[3], b[3];
  DisplacedPosition(*n4, a);
  DisplacedPosition(*n3, b);
  const Vector3 T4(a), T3(b);
  Vector3 r = T3 - T4;
  r.Normalize();
  Vector3 s = Vector3(0.0, 0.0, 1.0).Cross(r);
  s.Normalize();
  double d = (e.thick[0] + e.thick[1]) / 2.0;
  const double px = PostaSettings().view.GetPixelScale();
  if (px > 0) d = std::min(d, 0.01 * PostaSettings().view.viewport[3] / px);
  const COLORREF fill = c | 0xAAAAAA;
  if (e.openingKind != 2) {
    Quad(T4 - s * d, T3 - s * d, T3 + s * d, T4 + s * d, true, c, true, fill, "WALL");
    return;
  }
  const double a0 = e.opening[3], a1 = e.opening[3] + e.opening[0];
  const Vector3 O1 = T4 + r * a0, O2 = T4 + r * a1;
  Quad(T4 - s * d, O1 - s * d, O1 + s * d, T4 + s * d, false, c, true, fill, "WALL");
  Quad(O2 - s * d, T3 - s * d, T3 + s * d, O2 + s * d, false, c, true, fill, "WALL");
  Quad(T4 - s * d, T3 - s * d, T3 + s * d, T4 + s * d, true, c, false, fill, "WALL");
}

}  // namespace

int IsShown(const ViewPlane& e) {
  const int t = CommonTest(e, Show().Of(kPlaneType) != 0, IdRangeSettings::Of(kPlaneType));
  if (t <= 0) return t == 0 ? 1 : 0;
  const bool quad = e.nodes[6] > 0 || e.nodes[8] > 0;
  const int slots[3] = {0, quad ? 2 : 1, quad ? 6 : 2};
  for (int s : slots)
    if (!OnPlane(e.nodes[size_t(s)])) return 0;
  return 1;
}

int IsShown(const ViewShell& e) {
  const int t = CommonTest(e, Show().Of(kShellType) != 0, IdRangeSettings::Of(kShellType));
  if (t <= 0) return t == 0 ? 1 : 0;
  for (int k = 0; k < e.GetNodeNum(); ++k)
    if (!OnPlane(e.nodes[size_t(k)])) return 0;
  return 1;
}

int IsShown(const ViewWall& e) {
  const int t = CommonTest(e, Show().Of(kWallType) != 0, IdRangeSettings::Of(kWallType));
  if (t <= 0) return t == 0 ? 1 : 0;
  if (!OnPlane(e.nodes[2]) || !OnPlane(e.nodes[3])) return 0;
  const int lower = OnPlane(e.nodes[0]) + OnPlane(e.nodes[1]);
  if (lower == 2) return 1;
  if (lower == 0) return Opt().wallLine && Elev().IsHorizontal() ? 2 : 0;
  return 0;
}

int PlaneOutline(const ViewPlane& e, int* nodes) {
  static const int kQuad[8] = {0, 1, 2, 5, 8, 7, 6, 3};
  static const int kTri[6] = {0, 3, 1, 4, 2, 5};
  const bool quad = e.nodes[8] > 0;
  const int* slots = quad ? kQuad : kTri;
  int n = 0;
  for (int i = 0; i < (quad ? 8 : 6); ++i)
    if (e.nodes[size_t(slots[i])] > 0) nodes[n++] = e.nodes[size_t(slots[i])];
  return n;
}

void Draw(ViewPlane& e) {
  const COLORREF c = ColourOf(e, Colours().Of(kPlaneType));
  int nodes[8];
  const int n = PlaneOutline(e, nodes);
  const PictureObject object{PictureObject::kPlane, 0, e.number};
  if (n >= 3) DrawFace(object, n, nodes, c, "PLANE");
  PicturePlace place;
  place.nodes = e.nodes.data(), place.nodeCount = 9;
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  std::vector<std::string> lines;
  if (Show().showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "PLANETXT");
}

void Draw(ViewShell& e) {
  const COLORREF c = ColourOf(e, Colours().Of(kShellType));
  const int n = e.GetNodeNum();
  const int nodes[4] = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]};
  const PictureObject object{PictureObject::kShell, 0, e.number};
  DrawFace(object, n, nodes, c, "SHELL");
  PicturePlace place;
  place.nodes = nodes, place.nodeCount = n;
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  std::vector<std::string> lines;
  if (Show().showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "SHELLTXT");
  if (Show().showLDir) DrawShellLocalAxes(e, c);
}

void Draw(ViewWall& e) {
  const COLORREF c = ColourOf(e, Colours().Of(kWallType));
  std::vector<std::string> lines;
  const PictureObject object{PictureObject::kWall, 0, e.number};
  if (Show().showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  const int nodes[4] = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]};
  PicturePlace place;
  place.nodes = nodes, place.nodeCount = 4, place.mode = e.mode;
  if (e.mode == 2) {
    DrawWallStrip(e, c);
    TheResultDisplay().DrawOn(TheScenePainter(), object, place);
    const ViewNode* n3 = NodeOf(e.nodes[2]);
    const ViewNode* n4 = NodeOf(e.nodes[3]);
    if (n3 && n4)
      DrawElementLabel(lines, (n3->winX + n4->winX) / 2, (n3->winY + n4->winY) / 2,
                       ScreenAngle(n4->winX, -n4->winY, n3->winX, -n3->winY), e.picked, "0");
    return;
  }
  Vector3 P[4];
  for (int k = 0; k < 4; ++k) {
    const ViewNode* v = NodeOf(e.nodes[size_t(k)]);
    if (!v) return;
    double p[3];
    DisplacedPosition(*v, p);
    P[k] = Vector3(p);
  }
  const bool hide = TheScenePainter().gl;
  const COLORREF outline = c ^ 0x555555;
  if (e.openingKind != 2) {
    Quad(P[0], P[1], P[2], P[3], true, outline, hide, c, "WALL");
  } else {
    Vector3 r = P[1] - P[0], s = P[3] - P[0];
    r.Normalize();
    s.Normalize();
    const double a = e.opening[3], w = e.opening[0], b = e.opening[2], h = e.opening[1];
    const Vector3 O[4] = {P[0] + s * b + r * a, P[0] + s * b + r * (a + w), P[0] + s * (b + h) + r * (a + w),
                          P[0] + s * (b + h) + r * a};
    if (hide)
      for (int i = 0; i < 4; ++i) {
        if (i == 0 && b < 1e-6) continue;  // a door: nothing below the opening
        Quad(O[i], O[(i + 1) % 4], P[(i + 1) % 4], P[i], false, c, true, c, "WALL");
      }
    Quad(P[0], P[1], P[2], P[3], true, outline, false, c, "WALL");
    Quad(O[0], O[1], O[2], O[3], true, outline, false, c, "WALL");
  }
  if (Show().showLDir) DrawQuadLocalAxes(nodes, c);
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "WALLTXT");
}
