// postprocessor/kinds/cframe/CframeDraw: display test and drawing of a curved beam.
#include "kinds/cframe/Cframe.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kCframe = MemberKindInfo(6);
}  // namespace

int IsShown(const ViewCframe& m) { return KindMemberShown(m, kCframe); }
void Draw(ViewCframe& m) { DrawFrameMember(m, kCframe); }
