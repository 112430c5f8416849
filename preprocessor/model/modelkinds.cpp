// modelkinds: the registry of element kinds.
#include "model/modelkinds.h"

#include <algorithm>

#include "model/settings.h"
#include "model/vekstore.h"

static std::vector<ElementKindHooks>& Kinds() {
  static std::vector<ElementKindHooks> k;
  return k;
}

void RegisterElementKind(const ElementKindHooks& h) {
  auto& k = Kinds();
  for (auto& e : k)
    if (e.kind == h.kind) {
      ElementKindHooks kept = e;
      e = h;
      if (!e.draw) e.draw = kept.draw, e.largestLoad = kept.largestLoad, e.paintRank = kept.paintRank;
      return;
    }
  k.push_back(h);
  std::stable_sort(k.begin(), k.end(),
                   [](const ElementKindHooks& a, const ElementKindHooks& b) { return a.section < b.section; });
}

void SetElementKindDrawing(int kind, void (*draw)(CDC&), double (*largestLoad)(), int paintRank) {
  for (auto& e : Kinds())
    if (e.kind == kind) e.draw = draw, e.largestLoad = largestLoad, e.paintRank = paintRank;
}

std::vector<const ElementKindHooks*> ElementKindsShellsFirst() {
  std::vector<const ElementKindHooks*> out;
  for (const ElementKindHooks& h : Kinds()) out.push_back(&h);
  auto walls = std::find_if(out.begin(), out.end(), [](const ElementKindHooks* h) { return h->kind == kKindWalls; });
  auto shells = std::find_if(out.begin(), out.end(), [](const ElementKindHooks* h) { return h->kind == kKindShells; });
  if (walls < shells && shells != out.end()) std::rotate(walls, shells, shells + 1);
  return out;
}

const std::vector<ElementKindHooks>& ElementKinds() { return Kinds(); }

const ElementKindHooks* FindElementKind(int kind) {
  for (auto& e : Kinds())
    if (e.kind == kind) return &e;
  return nullptr;
}

double StoreyCopyRun::FarLevel(int u) const {
  int k = keepSpan ? u - source : (u > source ? 1 : -1);
  int level = std::clamp(target + k, 0, std::max(0, static_cast<int>(Model().storeyConfig.storeyCount)));
  return Model().storeyConfig.GetElevation(level);
}

// ---------------------------------------------------------------------------------------------
// Element references held outside the kinds, and their data checks

namespace {
std::vector<ElementReferenceHooks>& ElementRefHooks() {
  static std::vector<ElementReferenceHooks> v;
  return v;
}
std::vector<int (*)()>& DataCheckHooks() {
  static std::vector<int (*)()> v;
  return v;
}
std::vector<void (*)(const StoreyCopyRun&)>& StoreyCopyHooks() {
  static std::vector<void (*)(const StoreyCopyRun&)> v;
  return v;
}
std::vector<void (*)()>& SelectionDeleteHooks() {
  static std::vector<void (*)()> v;
  return v;
}
}  // namespace

void RegisterElementReferenceHooks(const ElementReferenceHooks& h) { ElementRefHooks().push_back(h); }

void NotifyElementsRenumbered(int kind, const std::vector<int>& map) {
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.renumbered) h.renumbered(kind, map);
}

void NotifyElementsRemoved(int kind, const std::vector<char>& deleted) {
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.removed) h.removed(kind, deleted);
}

namespace {
int g_memberEventPause = 0;
}

MemberEventPause::MemberEventPause() { ++g_memberEventPause; }
MemberEventPause::~MemberEventPause() { --g_memberEventPause; }

void NotifyElementAdded(int kind, int number) {
  if (g_memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.added) h.added(kind, number);
}

void NotifyElementRemoving(int kind, int number) {
  if (g_memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.removing) h.removing(kind, number);
}

void NotifyElementSplit(int kind, int old, int new1, int new2, int node) {
  if (g_memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.split) h.split(kind, old, new1, new2, node);
}

void NotifyElementsJoined(int kind, int kept, int dropped, int result) {
  if (g_memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.joined) h.joined(kind, kept, dropped, result);
}

void RegisterDataCheckHook(int (*fn)()) { DataCheckHooks().push_back(fn); }

void RegisterSelectionDeleteHook(void (*fn)()) { SelectionDeleteHooks().push_back(fn); }

void RegisterStoreyCopyHook(void (*fn)(const StoreyCopyRun&)) { StoreyCopyHooks().push_back(fn); }

void RunStoreyCopyHooks(const StoreyCopyRun& run) {
  for (auto fn : StoreyCopyHooks()) fn(run);
}

void RunSelectionDeleteHooks() {
  for (auto fn : SelectionDeleteHooks()) fn();
}

int RunDataCheckHooks() {
  int clean = 1;
  for (auto fn : DataCheckHooks())
    if (!fn()) clean = 0;
  return clean;
}
