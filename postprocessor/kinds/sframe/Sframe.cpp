// postprocessor/kinds/sframe/Sframe: a steel frame member's information text, weight and load sums.
#include "kinds/sframe/Sframe.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

std::string KindInfoText(const ViewSframe& e) { return FrameText(kPickSframe, e); }

MemberWeight GetWeight(const ViewSframe& e) { return WeighMember(e, ModelStore().sframeSects, true); }

void GetGravityLoad(const ViewSframe& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(e.nodeI, e.nodeJ, e.axis.data(), e.loads, 0, sums, n);
}
