// postprocessor/kinds/vframe/VframeDraw: display test and drawing of a tapered member.
#include "kinds/vframe/Vframe.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kVframe = MemberKindInfo(7);
}  // namespace

int IsShown(const ViewVframe& m) { return KindMemberShown(m, kVframe); }
void Draw(ViewVframe& m) { DrawFrameMember(m, kVframe); }
