// postprocessor/kinds/vframe/Vframe: a tapered member's information text, weight and load sums.
#include "kinds/vframe/Vframe.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

std::string KindInfoText(const ViewVframe& e) { return FrameText(kPickVframe, e); }

MemberWeight GetWeight(const ViewVframe& e) { return WeighMember(e, ModelStore().vframeSects, false); }

void GetGravityLoad(const ViewVframe& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(e.nodeI, e.nodeJ, e.axis.data(), e.loads, 2, sums, n);
}
