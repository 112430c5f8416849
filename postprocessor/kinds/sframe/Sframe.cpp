// postprocessor/kinds/sframe/Sframe: a steel frame member's information text, weight and load sums.
#include "kinds/sframe/Sframe.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

// Hands a steel frame member to the shared text, weight and load routines, with its own section
// and load tables. Unlike the truss and tapered kinds, it passes true to WeighMember.
std::string KindInfoText(const ViewSframe& e) { return FrameText(kPickSframe, e); }

MemberWeight GetWeight(PostaModelStore& m, const ViewSframe& e) {
  return WeighMember(m, e, SectionTable<ViewSframe>(m), true);
}

void GetGravityLoad(PostaModelStore& m, const ViewSframe& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(m, e.nodeI, e.nodeJ, e.axis.data(), e.loads, LoadTable<ViewSframe>(m), sums, n);
}
