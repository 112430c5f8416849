// modelkinds: the registry of element kinds.
#include "app/modelkinds.h"

#include <algorithm>

#include "app/settings.h"

// Keeps one record per element kind in a function-local static vector, sorted by kind number.
// Registering a kind again overwrites its record in place, while a new kind is appended and sorted
// in, which can move the others, so pointers from FindElementKind hold only until the next new
// registration.
static std::vector<ElementKindHooks>& Kinds() {
  static std::vector<ElementKindHooks> k;
  return k;
}

void RegisterElementKind(const ElementKindHooks& h) {
  auto& k = Kinds();
  for (auto& e : k)
    if (e.kind == h.kind) {
      e = h;
      return;
    }
  k.push_back(h);
  std::sort(k.begin(), k.end(), [](const ElementKindHooks& a, const ElementKindHooks& b) { return a.kind < b.kind; });
}

const std::vector<ElementKindHooks>& ElementKinds() { return Kinds(); }

const ElementKindHooks* FindElementKind(int kind) {
  for (auto& e : Kinds())
    if (e.kind == kind) return &e;
  return nullptr;
}

double StoreyCopyRun::FarLevel(int u) const {
  // With source 3, target 7 and u 5, level is 9 when keepSpan is set and 8 otherwise.
  int k = keepSpan ? u - source : (u > source ? 1 : -1);
  int level = std::clamp(target + k, 0, std::max(0, static_cast<int>(g_StoreyConfig.storeyCount)));
  return g_StoreyConfig.GetElevation(level);
}

std::vector<const ElementKindHooks*> ExportKindsInOrder() {
  std::vector<const ElementKindHooks*> out;
  for (int k : {kKindFrames, kKindWalls, kKindShells, kKindSolids})
    if (const ElementKindHooks* h = FindElementKind(k)) out.push_back(h);
  return out;
}
