// postprocessor/kinds/wall/WallDraw: a wall's display test and drawing: its face with the opening,
// or the strip it shows edge-on in a horizontal elevation.
#include "kinds/wall/Wall.h"

#include <algorithm>
#include <string>
#include <vector>

#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "view/ElementDraw.h"
#include "view/MemberDraw.h"
#include "view/ScenePainter.h"
#include "gdi/CDC.h"

namespace {

// Draws the wall as a band along its top side, from node slot 3 to slot 2, at displaced positions.
// Without both of these nodes nothing is drawn.
void DrawWallStrip(const ViewWall& e, COLORREF c) {
  const ViewNode* n4 = ElementNode(e.nodes[3]);
  const ViewNode* n3 = ElementNode(e.nodes[2]);
  if (!n3 || !n4) return;
  double a[3], b[3];
  DisplacedPosition(*n4, a);
  DisplacedPosition(*n3, b);
  const Vector3 T4(a), T3(b);
  Vector3 r = T3 - T4;
  r.Normalize();
  // Z crossed with the wall's direction is horizontal and square to the wall, so s * d steps to
  // either side of the top line.
  Vector3 s = Vector3(0.0, 0.0, 1.0).Cross(r);
  s.Normalize();
  double d = (e.thick[0] + e.thick[1]) / 2.0;
  const double px = PostaSettings().view.GetPixelScale();
  // Limits d on screen: with viewport[3] 800 and px 4 the cap is 0.01 * 800 / 4 = 2, so a d of 5
  // becomes 2. A scale of zero or less skips the cap and the division.
  if (px > 0) d = std::min(d, 0.01 * PostaSettings().view.viewport[3] / px);
  // Setting these bits lifts each colour channel to at least 0xAA, a pale tint of the element
  // colour.
  const COLORREF fill = c | 0xAAAAAA;
  if (e.openingKind != 2) {
    Quad(T4 - s * d, T3 - s * d, T3 + s * d, T4 + s * d, true, c, true, fill, "WALL");
    return;
  }
  // The opening runs from opening[3] along the top line for opening[0]: offset 1 and width 2 leave
  // a gap from 1 to 3.
  const double a0 = e.opening[3], a1 = e.opening[3] + e.opening[0];
  const Vector3 O1 = T4 + r * a0, O2 = T4 + r * a1;
  Quad(T4 - s * d, O1 - s * d, O1 + s * d, T4 + s * d, false, c, true, fill, "WALL");
  Quad(O2 - s * d, T3 - s * d, T3 + s * d, O2 + s * d, false, c, true, fill, "WALL");
  // The two filled pieces have no outline of their own; this one unfilled quad frames the whole
  // band, gap included.
  Quad(T4 - s * d, T3 - s * d, T3 + s * d, T4 + s * d, true, c, false, fill, "WALL");
}

}  // namespace

// Past the first test both upper corners must lie on the plane. Two lower corners there as well
// show the face; none gives the strip, if the wallLine option is on and the elevation is
// horizontal; one alone hides the wall.
int IsShown(const ViewWall& e) {
  const int t = ElementShownTest(e);
  if (t <= 0) return t == 0 ? 1 : 0;
  if (!OnPlane(e.nodes[2]) || !OnPlane(e.nodes[3])) return 0;
  const int lower = OnPlane(e.nodes[0]) + OnPlane(e.nodes[1]);
  if (lower == 2) return 1;
  if (lower == 0) return PostaSettings().options.wallLine && PostaSettings().elevation.IsHorizontal() ? 2 : 0;
  return 0;
}

int ElementOutline(const ViewWall& e, int* nodes) {
  for (int k = 0; k < 4; ++k) nodes[k] = e.nodes[size_t(k)];
  return 4;
}

void Draw(ViewWall& e) {
  const COLORREF c = ElementColour(e);
  std::vector<std::string> lines;
  const PictureObject object{PictureObject::kWall, 0, e.number};
  if (PostaSettings().show.showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  const int nodes[4] = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]};
  PicturePlace place;
  place.nodes = nodes, place.nodeCount = 4, place.mode = e.mode;
  // Mode 2, the strip value of IsShown, is finished here; the label sits midway along the top side
  // and is turned to follow it.
  if (e.mode == 2) {
    DrawWallStrip(e, c);
    TheResultDisplay().DrawOn(TheScenePainter(), object, place);
    const ViewNode* n3 = ElementNode(e.nodes[2]);
    const ViewNode* n4 = ElementNode(e.nodes[3]);
    if (n3 && n4)
      DrawElementLabel(lines, (n3->winX + n4->winX) / 2, (n3->winY + n4->winY) / 2,
                       ScreenAngle(n4->winX, -n4->winY, n3->winX, -n3->winY), e.picked, "0");
    return;
  }
  Vector3 P[4];
  for (int k = 0; k < 4; ++k) {
    const ViewNode* v = ElementNode(e.nodes[size_t(k)]);
    // One missing corner ends the drawing before the face, the results and the label.
    if (!v) return;
    double p[3];
    DisplacedPosition(*v, p);
    P[k] = Vector3(p);
  }
  // Faces are filled only when the painter's gl is set; otherwise just the outlines are drawn.
  const bool hide = TheScenePainter().gl;
  const COLORREF outline = c ^ 0x555555;
  if (e.openingKind != 2) {
    Quad(P[0], P[1], P[2], P[3], true, outline, hide, c, "WALL");
  } else {
    // r runs along the bottom side and s up the side from corner 0; the opening is placed from
    // that corner by offset a and height b.
    Vector3 r = P[1] - P[0], s = P[3] - P[0];
    r.Normalize();
    s.Normalize();
    const double a = e.opening[3], w = e.opening[0], b = e.opening[2], h = e.opening[1];
    const Vector3 O[4] = {P[0] + s * b + r * a, P[0] + s * b + r * (a + w), P[0] + s * (b + h) + r * (a + w),
                          P[0] + s * (b + h) + r * a};
    if (hide)
      for (int i = 0; i < 4; ++i) {
        if (i == 0 && b < 1e-6) continue;  // a door: nothing below the opening
        // Each quad joins one side of the opening to the matching side of the wall, so the four
        // form a ring and leave the hole unfilled.
        Quad(O[i], O[(i + 1) % 4], P[(i + 1) % 4], P[i], false, c, true, c, "WALL");
      }
    // The outlines of wall and opening come separately and unfilled, so the ring's inner joints do
    // not show as lines and the hole stays open.
    Quad(P[0], P[1], P[2], P[3], true, outline, false, c, "WALL");
    Quad(O[0], O[1], O[2], O[3], true, outline, false, c, "WALL");
  }
  if (PostaSettings().show.showLDir) DrawQuadLocalAxes(nodes, c);
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "WALLTXT");
}
