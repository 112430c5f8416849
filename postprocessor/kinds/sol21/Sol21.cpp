// postprocessor/kinds/sol21/Sol21: a 4- to 21-node solid's weight and face-load sums.
#include "kinds/sol21/Sol21.h"

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"
#include "doc/SolidSection.h"

// Weighs a solid and sums its face loads by the shape its kind selects. Both functions ask
// Sol21Shape, so volume, corner count and face loads agree on one shape, and any kind other than 2
// or 3 counts as a hexahedron.
int Sol21Shape(const ViewSol21& e) { return e.kind == 2 ? kSolidTetra : e.kind == 3 ? kSolidWedge : kSolidHexa; }

MemberWeight GetWeight(PostaModelStore& m, const ViewSol21& e) {
  const int shape = Sol21Shape(e);
  return Weigh(m, e.material, GetSolidVolume(shape, e.nodes.data()), e.nodes.data(), CornerCount(shape));
}

void GetGravityLoad(PostaModelStore& m, const ViewSol21& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(m, Sol21Shape(e), e.nodes.data(), e.loads, LoadTable<ViewSol21>(m), false, sums, n);
}
