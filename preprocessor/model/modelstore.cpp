// modelstore: the hook lists of the model store.
#include "model/modelstore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/vekstore.h"

namespace {
constexpr int kMaxProjectSections = 64;

// The lists, a part of the store that lives as long as the program: the owners plug themselves in
// once, at program start, and a new project keeps them.
struct StoreRegistries {
  static constexpr PartLife kLife = PartLife::kSession;
  // Slot 0 catches numbers out of range. The room is kept from the start, so that a slot's
  // reference stays good while later slots are added.
  std::vector<ProjectSection> slots = [] {
    std::vector<ProjectSection> v(1);
    v.reserve(kMaxProjectSections + 1);
    return v;
  }();
  std::vector<std::pair<int, StoreHook>> clearHooks;
  std::vector<StoreHook> defaultHooks;
  std::vector<UnitScaler> scalers;
  std::vector<StoreHook> undoClears;
};
StoreRegistries& Registries(VekStore& store) { return store.part<StoreRegistries>(); }
}  // namespace

// A section number is a place in the file, a small number: one far beyond the file's sections is a
// slip, caught by slot 0 rather than grown into.
ProjectSection& ProjectSectionSlot(VekStore& store, int n) {
  std::vector<ProjectSection>& slots = Registries(store).slots;
  if (n < 1 || n > kMaxProjectSections) return slots[0];
  if (static_cast<size_t>(n) >= slots.size()) slots.resize(static_cast<size_t>(n) + 1);
  return slots[static_cast<size_t>(n)];
}
int ProjectSectionCount(VekStore& store) { return static_cast<int>(Registries(store).slots.size()) - 1; }

// A registry keeps each entry once, so that installing an owner again (a second program start
// in one process, a test run repeated) does not run its hooks twice.
template <class T>
static void AddOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void RegisterClearHook(VekStore& store, int stage, StoreHook fn) { AddOnce(Registries(store).clearHooks, {stage, fn}); }
void RunClearStage(VekStore& store, int stage) {
  for (auto& h : Registries(store).clearHooks)
    if (h.first == stage) h.second(store);
}

void RegisterDefaultSettingsHook(VekStore& store, StoreHook fn) { AddOnce(Registries(store).defaultHooks, fn); }
void RunDefaultSettingsHooks(VekStore& store) {
  for (auto fn : Registries(store).defaultHooks) fn(store);
}

void RegisterUnitScaler(VekStore& store, UnitScaler fn) { AddOnce(Registries(store).scalers, fn); }
void RunUnitScalers(VekStore& store, double F, double M, double L) {
  for (UnitScaler fn : Registries(store).scalers) fn(store, F, M, L);
}

void RegisterUndoClear(VekStore& store, StoreHook fn) { AddOnce(Registries(store).undoClears, fn); }
void ClearUndoHistory(VekStore& store) {
  for (auto fn : Registries(store).undoClears) fn(store);
}
