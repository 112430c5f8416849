// postprocessor/kinds/sol21/Sol21Draw: a 4- to 21-node solid's display test, and the faces and edges
// the solids' pass draws by.
#include "kinds/sol21/Sol21.h"

#include <algorithm>

#include "view/ElementDraw.h"
#include "view/SolidDraw.h"

int IsShown(const ViewSol21& e) { return ElementShownTest(e) >= 0 ? 1 : 0; }

SolidFaces ShapeOf(const ViewSol21& e) {
  SolidFaces s;
  SetShape(s, Sol21Shape(e));
  s.nodes = e.nodes.data(), s.nodeCount = std::min<int>(e.nodeCount, 21), s.kind = 2;
  return s;
}
