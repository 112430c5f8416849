// constructionstages: AssignConstructionStages.
#include "model/constructionstages.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/modelkinds.h"
#include "model/vekstore.h"

namespace {
// The element kinds, each with the storeys and stages of its elements.
void VisitElementStages(const std::function<void(int, int16_t&)>& fn, bool exportHolders) {
  for (const ElementKindHooks& h : ElementKinds()) {
    if (h.visitStages) h.visitStages(fn);
    if (exportHolders && h.visitExportStages) h.visitExportStages(fn);
  }
}
}  // namespace

void AssignConstructionStages(VekStore& store) {
  ConstructionStages& cs = store.constructionStages;
  cs.stageCount = 0;
  if (!cs.enabled) return;
  const int S = store.storeyConfig.storeyCount;
  if (!cs.byStorey || S < 1) {
    // The stages the user gave the elements; springs and couplings are not asked.
    int highest = 0;
    VisitElementStages([&](int, int16_t& stage) { highest = std::max<int>(highest, stage); }, false);
    cs.stageCount = static_cast<int16_t>(highest);
    return;
  }
  const std::vector<int16_t> stageOf = cs.StageTable(S);
  int M = 0;
  // The storey an element is built with: its own, the top one when it has none (or one beyond
  // the top, which a consistent model does not hold).
  auto builtWith = [&](int storey) {
    const int s = storey < 0 || storey > S ? S : storey;
    M = std::max(M, s);
    return stageOf[static_cast<size_t>(s)];
  };
  VisitElementStages([&](int storey, int16_t& stage) { stage = builtWith(storey); }, true);
  // A spring goes in with the higher storey of its two nodes; a grounded one (no second node)
  // with its node. Both nodes count towards the highest storey met.
  auto storeyOf = [&](int n) {
    return store.nodes.IsValidID(n) ? static_cast<int>(store.nodes.GetByID(n)->storey) : -1;
  };
  for (int p = 0; p < store.springs.GetCount(); ++p) {
    NodeSpring* sp = store.springs.GetAt(p);
    int s = storeyOf(sp->node1);
    if (sp->node2 > 0) {
      const int b = storeyOf(sp->node2);
      if (s >= 0 && b >= 0) builtWith(std::min(s, b));
      s = std::max(s, b);
    }
    sp->active = builtWith(s);
  }
  cs.stageCount = stageOf[static_cast<size_t>(M)];
}
