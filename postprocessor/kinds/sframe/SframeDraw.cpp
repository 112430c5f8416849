// postprocessor/kinds/sframe/SframeDraw: display test and drawing of a steel frame member.
#include "kinds/sframe/Sframe.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kSframe = MemberKindInfo(30);
}  // namespace

int IsShown(const ViewSframe& m) { return FrameMemberShown(m, kSframe); }
void Draw(ViewSframe& m) { DrawFrameMember(m, kSframe); }
