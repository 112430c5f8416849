// postprocessor/kinds/frame/Frame: a frame member's information text, weight and load sums.
#include "kinds/frame/Frame.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

std::string KindInfoText(const ViewFrame& e) { return FrameText(kPickFrame, e); }

MemberWeight GetWeight(const ViewFrame& e) { return WeighMember(e, ModelStore().frameSects, false); }

void GetGravityLoad(const ViewFrame& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(e.nodeI, e.nodeJ, e.axis.data(), e.loads, 1, sums, n);
}
