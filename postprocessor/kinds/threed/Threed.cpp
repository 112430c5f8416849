// postprocessor/kinds/threed/Threed: an 8-node brick's weight and face-load sums.
#include "kinds/threed/Threed.h"

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"
#include "doc/SolidSection.h"

// Weighs a brick and sums its face loads through the shared solid routines, as a hexahedron on
// eight nodes. It passes true to SolidFaceLoadResultant where the other solids pass false.
MemberWeight GetWeight(PostaModelStore& m, const ViewThreed& e) {
  return Weigh(m, e.material, GetSolidVolume(kSolidHexa, e.nodes.data()), e.nodes.data(), 8);
}

void GetGravityLoad(PostaModelStore& m, const ViewThreed& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(m, kSolidHexa, e.nodes.data(), e.loads, LoadTable<ViewThreed>(m), true, sums, n);
}
