// postprocessor/kinds/truss/TrussDraw: display test and drawing of a truss member.
#include "kinds/truss/Truss.h"
#include "doc/ModelStore.h"
#include "view/MemberDraw.h"

namespace {
constexpr KindInfo kTruss = MemberKindInfo(8);
}  // namespace

int IsShown(const ViewTruss& m) { return KindMemberShown(m, kTruss); }
void Draw(ViewTruss& m) {
  const ViewNode* I = ModelStore().nodes.Lookup(m.nodeI);
  const ViewNode* J = ModelStore().nodes.Lookup(m.nodeJ);
  // DrawMember needs a reference vector, worked out here from the two end nodes. If either is not
  // found, the Z direction stays and the member is still passed on.
  float v[3] = {0, 0, 1};
  if (I && J) TrussReferenceVector(*I, *J, v);
  DrawMember(m, kTruss, KindColour(kTruss), v, 0, false, false);
}
