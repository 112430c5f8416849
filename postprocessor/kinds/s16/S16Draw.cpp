// postprocessor/kinds/s16/S16Draw: a 16-node solid's display test, and the faces and edges
// the solids' pass draws by.
#include "kinds/s16/S16.h"

#include "view/ElementDraw.h"
#include "view/SolidDraw.h"

int IsShown(const ViewS16& e) { return ElementShownTest(e) >= 0 ? 1 : 0; }

SolidFaces ShapeOf(const ViewS16& e) {
  SolidFaces s;
  SetShape(s, kSolidHexa);
  s.nodes = e.nodes.data(), s.nodeCount = 16, s.kind = 4;
  return s;
}
