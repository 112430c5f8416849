// postprocessor/kinds/frame/Frame: a frame member's information text, weight and load sums.
#include "kinds/frame/Frame.h"

#include "doc/InfoText.h"
#include "doc/MemberText.h"
#include "doc/MemberLoads.h"

// Passes a frame member to the shared text, weighing and load-sum routines, supplying what is
// particular to frames: the pick kind, the member's nodes and axis, and the frame section and load
// tables.
std::string KindInfoText(const ViewFrame& e) { return FrameText(kPickFrame, e); }

MemberWeight GetWeight(PostaModelStore& m, const ViewFrame& e) {
  return WeighMember(m, e, SectionTable<ViewFrame>(m), false);
}

void GetGravityLoad(PostaModelStore& m, const ViewFrame& e, double (*sums)[6], int n) {
  SumMemberGravityLoad(m, e.nodeI, e.nodeJ, e.axis.data(), e.loads, LoadTable<ViewFrame>(m), sums, n);
}
