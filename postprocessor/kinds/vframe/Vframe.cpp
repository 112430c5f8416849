// postprocessor/kinds/vframe/Vframe: a tapered member's information text, weight and load sums.
#include "kinds/vframe/Vframe.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

// Hands a tapered member to the shared text, weight and load routines, with its own section and
// load tables. The load sums also need both end nodes and the axis data.
std::string KindInfoText(const ViewVframe& e) { return FrameText(kPickVframe, e); }

MemberWeight GetWeight(PostaModelStore& m, const ViewVframe& e) {
  return WeighMember(m, e, SectionTable<ViewVframe>(m), false);
}

void GetGravityLoad(PostaModelStore& m, const ViewVframe& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(m, e.nodeI, e.nodeJ, e.axis.data(), e.loads, LoadTable<ViewVframe>(m), sums, n);
}
