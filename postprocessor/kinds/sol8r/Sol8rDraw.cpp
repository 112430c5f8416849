// postprocessor/kinds/sol8r/Sol8rDraw: the display test of an 8-node solid with rotations, and the
// faces and edges the solids' pass draws by.
#include "kinds/sol8r/Sol8r.h"

#include "view/ElementDraw.h"
#include "view/SolidDraw.h"

int IsShown(const ViewSol8r& e) { return ElementShownTest(e) >= 0 ? 1 : 0; }

SolidFaces ShapeOf(const ViewSol8r& e) {
  SolidFaces s;
  SetShape(s, ShapeOfSol8r(e.kind));
  s.nodes = e.nodes.data(), s.nodeCount = 8, s.kind = 3;
  return s;
}
