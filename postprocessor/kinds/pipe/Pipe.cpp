// postprocessor/kinds/pipe/Pipe: a pipe's information text and weight.
#include "kinds/pipe/Pipe.h"

#include "doc/MemberText.h"
#include "doc/MemberLoads.h"
#include "doc/PostaObjects.h"
#include "base/CString.h"

// Builds a pipe's text from its forces in the load combinations and weighs it by the pipe section
// table.
std::string KindInfoText(const ViewPipe& e) {
  return SectionForcesText<DPipeForce>(
      e.nodeI, e.nodeJ, [&](auto& t) { return TheResult().GetOnePipeAllCombForce(e.number, t); },
      [](const DPipeForce& f, double* best) {
        const int rows = f.threeSections ? 3 : 2;
        std::string lines = FormatC("\r\n组合%d下%d个断面的内力：", f.number, rows);
        for (int r = 0; r < 3; ++r) {
          // With two sections, row 1 (force[6] to force[11]) is skipped: the rows come from
          // offsets 0 and 12, and the middle values never reach best.
          if (r == 1 && !f.threeSections) continue;
          lines += "\r\n" + Six(" %8.4f", &f.force[6 * size_t(r)]);
          KeepLargest(best, &f.force[6 * size_t(r)], 6);
        }
        return lines;
      });
}

MemberWeight GetWeight(PostaModelStore& m, const ViewPipe& e) {
  return WeighMember(m, e, SectionTable<ViewPipe>(m), false);
}
