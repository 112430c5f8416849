// postprocessor/kinds/s16/S16: a 16-node solid's weight and face-load sums.
#include "kinds/s16/S16.h"

#include "doc/ElementWeights.h"
#include "doc/ModelGeometry.h"
#include "doc/SolidSection.h"

MemberWeight GetWeight(const ViewS16& e) {
  return Weigh(e.material, GetSolidVolume(kSolidHexa, e.nodes.data()), e.nodes.data(), 8);
}

void GetGravityLoad(const ViewS16& e, double (*sums)[6], int n) {
  SolidFaceLoadResultant(kSolidHexa, e.nodes.data(), e.loads, ModelStore().s16Loads, false, sums, n);
}
