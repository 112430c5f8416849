// postprocessor/kinds/s16/S16: a 16-node solid's weight and face-load sums.
#include "kinds/s16/S16.h"

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"
#include "doc/SolidSection.h"

// Weighs a 16-node solid and sums its face loads by handing it to the shared solid routines as a
// hexahedron. Weigh gets only the first eight nodes.
MemberWeight GetWeight(PostaModelStore& m, const ViewS16& e) {
  return Weigh(m, e.material, GetSolidVolume(kSolidHexa, e.nodes.data()), e.nodes.data(), 8);
}

void GetGravityLoad(PostaModelStore& m, const ViewS16& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(m, kSolidHexa, e.nodes.data(), e.loads, LoadTable<ViewS16>(m), false, sums, n);
}
