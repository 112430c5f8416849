// modelstore: the hook lists of the model store.
#include "model/modelstore.h"

#include <algorithm>
#include <utility>
#include <vector>

ProjectSection& ProjectSectionSlot(int n) {
  static ProjectSection slots[27];  // slot 0 catches numbers out of range
  return slots[n >= 1 && n <= 26 ? n : 0];
}

// A registry keeps each entry once, so that installing an owner again (a second program start
// in one process, a test run repeated) does not run its hooks twice.
template <class T>
static void AddOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

static std::vector<std::pair<int, void (*)()>>& ClearHooks() {
  static std::vector<std::pair<int, void (*)()>> h;
  return h;
}
void RegisterClearHook(int stage, void (*fn)()) { AddOnce(ClearHooks(), {stage, fn}); }
void RunClearStage(int stage) {
  for (auto& h : ClearHooks())
    if (h.first == stage) h.second();
}

static std::vector<void (*)()>& DefaultHooks() {
  static std::vector<void (*)()> h;
  return h;
}
void RegisterDefaultSettingsHook(void (*fn)()) { AddOnce(DefaultHooks(), fn); }
void RunDefaultSettingsHooks() {
  for (auto fn : DefaultHooks()) fn();
}

static std::vector<UnitScaler>& Scalers() {
  static std::vector<UnitScaler> s;
  return s;
}
void RegisterUnitScaler(UnitScaler fn) { AddOnce(Scalers(), fn); }
void RunUnitScalers(double F, double M, double L) {
  for (UnitScaler fn : Scalers()) fn(F, M, L);
}

static std::vector<void (*)()>& UndoClears() {
  static std::vector<void (*)()> s;
  return s;
}
void RegisterUndoClear(void (*fn)()) { AddOnce(UndoClears(), fn); }
void ClearUndoHistory() {
  for (auto fn : UndoClears()) fn();
}
