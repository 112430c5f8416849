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
  std::vector<std::pair<int, void (*)()>> clearHooks;
  std::vector<void (*)()> defaultHooks;
  std::vector<UnitScaler> scalers;
  std::vector<void (*)()> undoClears;
};
StoreRegistries& Registries() { return Model().part<StoreRegistries>(); }
}  // namespace

// A section number is a place in the file, a small number: one far beyond the file's sections is a
// slip, caught by slot 0 rather than grown into.
ProjectSection& ProjectSectionSlot(int n) {
  std::vector<ProjectSection>& slots = Registries().slots;
  if (n < 1 || n > kMaxProjectSections) return slots[0];
  if (static_cast<size_t>(n) >= slots.size()) slots.resize(static_cast<size_t>(n) + 1);
  return slots[static_cast<size_t>(n)];
}
int ProjectSectionCount() { return static_cast<int>(Registries().slots.size()) - 1; }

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
