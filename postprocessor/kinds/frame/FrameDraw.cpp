// postprocessor/kinds/frame/FrameDraw: display test and drawing of a frame member.
#include "kinds/frame/Frame.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kFrame = MemberKindInfo(3);
}  // namespace

int IsShown(const ViewFrame& m) { return FrameMemberShown(m, kFrame); }
void Draw(ViewFrame& m) { DrawFrameMember(m, kFrame); }
