// postprocessor/kinds/sol8r/Sol8r: the weight and face-load sums of an 8-node solid with rotations.
#include "kinds/sol8r/Sol8r.h"

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"
#include "doc/SolidSection.h"

MemberWeight GetWeight(PostaModelStore& m, const ViewSol8r& e) {
  const int shape = ShapeOfSol8r(e.kind);
  return Weigh(m, e.material, GetSolidVolume(shape, e.nodes.data()), e.nodes.data(), CornerCount(shape));
}

void GetGravityLoad(PostaModelStore& m, const ViewSol8r& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(m, ShapeOfSol8r(e.kind), e.nodes.data(), e.loads, LoadTable<ViewSol8r>(m), false, sums, n);
}
