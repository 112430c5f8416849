// postprocessor/kinds/truss/Truss: a truss member's information text and weight.
#include "kinds/truss/Truss.h"

#include "doc/MemberText.h"
#include "doc/MemberLoads.h"
#include "doc/PostaObjects.h"
#include "base/CString.h"

// Describes a truss by its end nodes and, when results are found, its axial force per combination,
// and weighs it through the shared member routine. The maximum is printed before the combinations,
// so their lines are collected apart and appended last.
std::string KindInfoText(const ViewTruss& e) {
  std::string s = FormatC(" I端节点:%d J端节点:%d", e.nodeI, e.nodeJ), detail;
  CSortedIDVector<DTrussForce> t;
  if (TheResult().GetOneTrussAllCombForce(e.number, t)) {
    double best = 0;
    for (int p = 0; p < t.GetCount(); ++p) {
      detail += FormatC("\r\n组合%d的轴力：%8.4f", t.GetAt(p)->number, t.GetAt(p)->force);
      KeepLargest(&best, &t.GetAt(p)->force, 1);
    }
    s += FormatC("\r\n最大值轴力：%8.4f", best);
  }
  return s + detail;
}

MemberWeight GetWeight(PostaModelStore& m, const ViewTruss& e) {
  return WeighMember(m, e, SectionTable<ViewTruss>(m), false);
}
