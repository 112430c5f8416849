// postprocessor/kinds/pipe/PipeDraw: display test and drawing of a pipe.
#include "kinds/pipe/Pipe.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kPipe = MemberKindInfo(10);
}  // namespace

int IsShown(const ViewPipe& m) { return KindMemberShown(m, kPipe); }
void Draw(ViewPipe& m) { DrawMember(m, kPipe, KindColour(kPipe), m.axis.data(), 0, true, true); }
