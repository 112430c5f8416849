// modelstore: the hook lists of the model store.
#include "model/modelstore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/vekstore.h"

namespace {
// The lists, a part of the store that lives as long as the program: the owners plug themselves in
// once, at program start, and a new project keeps them.
struct StoreRegistries {
  static constexpr PartLife kLife = PartLife::kSession;
  ProjectSection slots[27];  // slot 0 catches numbers out of range
  std::vector<std::pair<int, void (*)()>> clearHooks;
  std::vector<void (*)()> defaultHooks;
  std::vector<UnitScaler> scalers;
  std::vector<void (*)()> undoClears;
};
StoreRegistries& Registries() { return Model().part<StoreRegistries>(); }
}  // namespace

ProjectSection& ProjectSectionSlot(int n) { return Registries().slots[n >= 1 && n <= 26 ? n : 0]; }

// A registry keeps each entry once, so that installing an owner again (a second program start
// in one process, a test run repeated) does not run its hooks twice.
template <class T>
static void AddOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void RegisterClearHook(int stage, void (*fn)()) { AddOnce(Registries().clearHooks, {stage, fn}); }
void RunClearStage(int stage) {
  for (auto& h : Registries().clearHooks)
    if (h.first == stage) h.second();
}

void RegisterDefaultSettingsHook(void (*fn)()) { AddOnce(Registries().defaultHooks, fn); }
void RunDefaultSettingsHooks() {
  for (auto fn : Registries().defaultHooks) fn();
}

void RegisterUnitScaler(UnitScaler fn) { AddOnce(Registries().scalers, fn); }
void RunUnitScalers(double F, double M, double L) {
  for (UnitScaler fn : Registries().scalers) fn(F, M, L);
}

void RegisterUndoClear(void (*fn)()) { AddOnce(Registries().undoClears, fn); }
void ClearUndoHistory() {
  for (auto fn : Registries().undoClears) fn();
}
