// postprocessor/kinds/cframe/Cframe: a curved beam's information text, weight and load sums.
#include "kinds/cframe/Cframe.h"

#include "doc/MemberText.h"
#include "doc/MemberLoads.h"
#include "doc/PostaObjects.h"
#include "base/CString.h"

std::string KindInfoText(const ViewCframe& e) {
  return SectionForcesText<DCframeForce>(
      e.nodeI, e.nodeJ, [&](auto& t) { return TheResult().GetOneCframeAllCombForce(e.number, t); },
      [](const DCframeForce& f, double* best) {
        KeepLargest(best, &f.force[0], 6), KeepLargest(best, &f.force[6], 6);
        return FormatC("\r\n组合%d两端的内力：", f.number) + "\r\n" + Six(" %8.4f", &f.force[0]) + "\r\n" +
               Six(" %8.4f", &f.force[6]);
      });
}

MemberWeight GetWeight(PostaModelStore& m, const ViewCframe& e) {
  return WeighMember(m, e, SectionTable<ViewCframe>(m), false);
}

void GetLoadPoints(PostaModelStore& m, const ViewCframe& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  double ax[3][3];
  const double chord = LocalAxes(m, e.nodeI, e.nodeJ, e.axis.data(), ax);
  for (int i = 0; i < e.loads.Entries(); ++i) {
    const int c = e.loads[i].loadCase, r = e.loads[i].number;
    if (c < 1 || r < 1 || c > caseCount) continue;
    const DCframeLoad* l = LoadTable<ViewCframe>(m).Lookup(r);
    if (!l) continue;
    double local[2][3];
    for (int k = 0; k < 3; ++k) {
      // The record's first group holds the concentrated moments and its second the concentrated
      // forces: forces join the uniform load in the force triple, moments go to the moment triple.
      local[0][k] = l->uniform[size_t(k)] * chord + SumValues(l->second[size_t(k)]);
      local[1][k] = SumValues(l->first[size_t(k)]);
    }
    AddLocal(sums[c - 1], local, ax);
  }
}
