// postprocessor/kinds/shell/ShellDraw: a shell's display test and drawing, with its local axes.
#include "kinds/shell/Shell.h"

#include <algorithm>
#include <string>
#include <vector>

#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "doc/ShellAxes.h"
#include "view/ElementDraw.h"
#include "view/ScenePainter.h"
#include "gdi/CDC.h"

namespace {

// Always fills four points so that callers can treat a triangle as a quadrilateral: its last node
// is repeated. A node that is not found becomes the origin.
void Corners(const ViewShell& e, double P[4][3]) {
  const int n = e.GetNodeNum();
  for (int k = 0; k < 4; ++k) {
    const ViewNode* v = ElementNode(e.nodes[size_t(std::min(k, n - 1))]);
    if (v)
      DisplacedPosition(*v, P[k]);
    else
      P[k][0] = P[k][1] = P[k][2] = 0;
  }
}

// Draws axes 1 and 2 from the shell's middle, at displaced positions; e3 is computed but not
// drawn. A and B are the midpoints of sides 0-3 and 1-2, and each axis is a quarter of their
// distance long, so midpoints 4 apart give axes of length 1. On a triangle the repeated node pulls
// the middle towards itself.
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
  // Flipping every second bit keeps the axes different from the face colour, whatever that is.
  const COLORREF k = c ^ 0x555555;
  sp.DrawSegments(2, starts, ends, k, "0");
  sp.DrawLabels(2, ends, {"1", "2"}, TA_LEFT | TA_BOTTOM, 0, k, "0");
}

}  // namespace

// A zero from ElementShownTest shows the shell at once and a negative value hides it. A positive
// value requires every corner to lie on the plane.
int IsShown(const ViewShell& e) {
  const int t = ElementShownTest(e);
  if (t <= 0) return t == 0 ? 1 : 0;
  for (int k = 0; k < e.GetNodeNum(); ++k)
    if (!OnPlane(e.nodes[size_t(k)])) return 0;
  return 1;
}

// Writes four entries even when it returns 3, so the buffer must hold four.
int ElementOutline(const ViewShell& e, int* nodes) {
  for (int k = 0; k < 4; ++k) nodes[k] = e.nodes[size_t(k)];
  return e.GetNodeNum();
}

void Draw(ViewShell& e) {
  const COLORREF c = ElementColour(e);
  const int n = e.GetNodeNum();
  const int nodes[4] = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]};
  const PictureObject object{PictureObject::kShell, 0, e.number};
  DrawFace(object, n, nodes, c, "SHELL");
  PicturePlace place;
  place.nodes = nodes, place.nodeCount = n;
  TheResultDisplay().DrawOn(TheScenePainter(), object, place);
  std::vector<std::string> lines;
  if (PostaSettings().show.showElementID) lines.push_back(FormatC("%d", e.number));
  TheResultDisplay().AppendLabel(object, lines);
  DrawElementLabel(lines, e.winX, e.winY, 0, e.picked, "SHELLTXT");
  if (PostaSettings().show.showLDir) DrawShellLocalAxes(e, c);
}
