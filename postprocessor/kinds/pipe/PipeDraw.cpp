// postprocessor/kinds/pipe/PipeDraw: display test and drawing of a pipe.
#include "kinds/pipe/Pipe.h"
#include "view/MemberDraw.h"

namespace {
const KindInfo kPipe{6, 10, "PIPE", "PIPETXT"};
}  // namespace

int IsShown(const ViewPipe& m) { return KindMemberShown(m, kPipe); }
void Draw(ViewPipe& m) { DrawMember(m, kPipe, KindColour(kPipe), m.axis.data(), 0, true, true); }
