// postprocessor/kinds/plane/PlaneDraw: a plane element's display test, outline and drawing.
#include "kinds/plane/Plane.h"

#include <string>
#include <vector>

#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "view/ElementDraw.h"
#include "view/ScenePainter.h"
#include "gdi/CDC.h"

// Decides whether a plane element is shown, lists the nodes round its outline and draws it.
// PlaneOutline feeds both ElementOutline and Draw, so the drawn face and the reported bounds use
// the same nodes. Draw paints the face first, then the results, then the label, whose lines are
// the optional number followed by whatever the result display appends.
int IsShown(const ViewPlane& e) {
  const int t = ElementShownTest(e);
  // Zero shows the element and a negative value hides it; only a positive value leads to the
  // node-by-node plane test.
  if (t <= 0) return t == 0 ? 1 : 0;
  const bool quad = e.nodes[6] > 0 || e.nodes[8] > 0;
  const int slots[3] = {0, quad ? 2 : 1, quad ? 6 : 2};
  for (int s : slots)
    if (!OnPlane(e.nodes[size_t(s)])) return 0;
  return 1;
}

int PlaneOutline(const ViewPlane& e, int* nodes) {
  // Slots form a 3 by 3 grid; this walks its rim and skips the centre, slot 4.
  static const int kQuad[8] = {0, 1, 2, 5, 8, 7, 6, 3};
  static const int kTri[6] = {0, 3, 1, 4, 2, 5};
  const bool quad = e.nodes[8] > 0;
  const int* slots = quad ? kQuad : kTri;
  int n = 0;
  for (int i = 0; i < (quad ? 8 : 6); ++i)
    if (e.nodes[size_t(slots[i])] > 0) nodes[n++] = e.nodes[size_t(slots[i])];
  return n;
}

int ElementOutline(const ViewPlane& e, int* nodes) { return PlaneOutline(e, nodes); }

void Draw(ViewPlane& e) {
  const COLORREF c = ElementColour(e);
  int nodes[8];
  const int n = PlaneOutline(e, nodes);
  const PictureObject object{PictureObject::kPlane, 0, e.number};
  if (n >= 3) DrawFace(object, n, nodes, c, "PLANE");
  PicturePlace place;
  place.nodes = e.nodes.data(), place.nodeCount = 9;
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  std::vector<std::string> lines;
  if (PostaSettings().show.showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "PLANETXT");
}
