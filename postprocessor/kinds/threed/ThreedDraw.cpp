// postprocessor/kinds/threed/ThreedDraw: an 8-node brick's display test, and the faces and edges
// the solids' pass draws by.
#include "kinds/threed/Threed.h"

#include "view/ElementDraw.h"
#include "view/SolidDraw.h"

namespace {

// The brick's faces by their four corners alone (it has no mid-side nodes).
const int kBrickFaces[6][8] = {{0, -1, 1, -1, 5, -1, 4, -1}, {2, -1, 3, -1, 7, -1, 6, -1},
                               {1, -1, 2, -1, 6, -1, 5, -1}, {0, -1, 4, -1, 7, -1, 3, -1},
                               {4, -1, 5, -1, 6, -1, 7, -1}, {0, -1, 3, -1, 2, -1, 1, -1}};

}  // namespace

int IsShown(const ViewThreed& e) { return ElementShownTest(e) >= 0 ? 1 : 0; }

SolidFaces ShapeOf(const ViewThreed& e) {
  SolidFaces s;
  SetShape(s, kSolidHexa);
  s.faces = kBrickFaces;
  s.nodes = e.nodes.data(), s.nodeCount = 8, s.kind = 1;
  return s;
}
