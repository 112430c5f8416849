// postprocessor/kinds/vframe/VframeDraw: display test and drawing of a tapered member.
#include "kinds/vframe/Vframe.h"
#include "view/MemberDraw.h"

namespace {
const KindInfo kVframe{5, 7, "VFRAME", "VFRAMETXT"};
}  // namespace

int IsShown(const ViewVframe& m) { return KindMemberShown(m, kVframe); }
void Draw(ViewVframe& m) { DrawFrameMember(m, kVframe); }
