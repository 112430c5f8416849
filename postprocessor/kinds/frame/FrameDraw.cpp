// postprocessor/kinds/frame/FrameDraw: display test and drawing of a frame member.
#include "kinds/frame/Frame.h"
#include "view/MemberDraw.h"

namespace {
const KindInfo kFrame{1, 3, "FRAME", "FRAMETXT"};
}  // namespace

int IsShown(const ViewFrame& m) { return FrameMemberShown(m, kFrame); }
void Draw(ViewFrame& m) { DrawFrameMember(m, kFrame); }
