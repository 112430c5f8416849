// modelkinds: the registry of element kinds.
#include "model/modelkinds.h"

#include <algorithm>

#include "model/settings.h"

namespace {
// The registry and the lists of the holders of element references. The kinds are the program's,
// not the project's: they register once, at program start, and the registry lives as long as the
// program, whatever project is open.
struct KindRegistry {
  std::vector<ElementKindHooks> kinds;
  std::vector<ElementReferenceHooks> referenceHooks;
  std::vector<int (*)()> dataCheckHooks;
  std::vector<void (*)(const StoreyCopyRun&)> storeyCopyHooks;
  std::vector<void (*)()> selectionDeleteHooks;
  std::vector<void (*)()> selectionDeleteFirstHooks;
  // A count rather than a flag, so pauses can nest: events resume when the last one ends.
  int memberEventPause = 0;  // MemberEventPause objects alive
};
// The static is built on the first call, so a registration made during program start finds a ready
// registry whatever the initialization order of the source files.
KindRegistry& Registry() {
  static KindRegistry registry;
  return registry;
}
std::vector<ElementKindHooks>& Kinds() { return Registry().kinds; }
}  // namespace

// A known kind is overwritten in place and not sorted again, so a repeated registration must keep
// its section. A new kind may reallocate the vector, which invalidates pointers and references to
// records obtained earlier.
void RegisterElementKind(const ElementKindHooks& h) {
  auto& k = Kinds();
  for (auto& e : k)
    if (e.kind == h.kind) {
      // Copied before the overwrite, since the four drawing fields are restored from it when the
      // new record brings no draw.
      ElementKindHooks kept = e;
      e = h;
      if (!e.draw)
        e.draw = kept.draw, e.largestLoad = kept.largestLoad, e.paintRank = kept.paintRank,
        e.drawTower = kept.drawTower;
      return;
    }
  k.push_back(h);
  // The stable sort leaves kinds of equal section in the order they were registered.
  std::stable_sort(k.begin(), k.end(),
                   [](const ElementKindHooks& a, const ElementKindHooks& b) { return a.section < b.section; });
}

// The kind must already be registered, otherwise the call has no effect and the drawing is not
// remembered for later.
void SetElementKindDrawing(int kind, void (*draw)(CDC&), double (*largestLoad)(), int paintRank,
                           int (*drawTower)(CDC*, int)) {
  for (auto& e : Kinds())
    if (e.kind == kind) e.draw = draw, e.largestLoad = largestLoad, e.paintRank = paintRank, e.drawTower = drawTower;
}

std::vector<const ElementKindHooks*> ElementKindsShellsFirst() {
  std::vector<const ElementKindHooks*> out;
  for (const ElementKindHooks& h : Kinds()) out.push_back(&h);
  auto walls = std::find_if(out.begin(), out.end(), [](const ElementKindHooks* h) { return h->kind == kKindWalls; });
  auto shells = std::find_if(out.begin(), out.end(), [](const ElementKindHooks* h) { return h->kind == kKindShells; });
  // Frames, walls, shells, solids become frames, shells, walls, solids; the rotation keeps the
  // order of the others. Nothing moves when either kind is missing or the shells already come
  // first.
  if (walls < shells && shells != out.end()) std::rotate(walls, shells, shells + 1);
  return out;
}

const std::vector<ElementKindHooks>& ElementKinds() { return Kinds(); }

const ElementKindHooks* FindElementKind(int kind) {
  for (auto& e : Kinds())
    if (e.kind == kind) return &e;
  return nullptr;
}

namespace {
// With source 3, target 6 and u 5, keepSpan gives storey 8 and otherwise 7, one storey beyond the
// target on the same side. The result is held within 0 .. storeyCount.
int FarStorey(const StoreyCopyRun& run, int u) {
  int k = run.keepSpan ? u - run.source : (u > run.source ? 1 : -1);
  return std::clamp(run.target + k, 0, std::max(0, static_cast<int>(run.storeys.storeyCount)));
}
}  // namespace

double StoreyCopyRun::FarLevel(int u) const { return storeys.GetElevation(FarStorey(*this, u)); }

double StoreyCopyRun::FarHeight(int u, double z) const {
  const StoreyConfig& sc = storeys;
  const int level = FarStorey(*this, u);
  double offset = z - sc.GetElevation(u);
  // Heights are indexed from storey 1, so storey 0 has none and the offset stays unscaled there,
  // as it does for a zero source height. For example, 1.5 below the top of a storey 3 high becomes
  // 2 below the top of one 4 high.
  if (u >= 1 && level >= 1 && sc.storeyHeight[u - 1] > 0) offset *= sc.storeyHeight[level - 1] / sc.storeyHeight[u - 1];
  return sc.GetElevation(level) + offset;
}

// ---------------------------------------------------------------------------------------------
// Element references held outside the kinds, and their data checks

namespace {
std::vector<ElementReferenceHooks>& ElementRefHooks() { return Registry().referenceHooks; }
std::vector<int (*)()>& DataCheckHooks() { return Registry().dataCheckHooks; }
std::vector<void (*)(const StoreyCopyRun&)>& StoreyCopyHooks() { return Registry().storeyCopyHooks; }
std::vector<void (*)()>& SelectionDeleteHooks() { return Registry().selectionDeleteHooks; }
}  // namespace

void RegisterElementReferenceHooks(const ElementReferenceHooks& h) { ElementRefHooks().push_back(h); }

// Sent even while a MemberEventPause lives; only the four member events check the count.
void NotifyElementsRenumbered(int kind, const std::vector<int>& map) {
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.renumbered) h.renumbered(kind, map);
}

void NotifyElementsRemoved(int kind, const std::vector<char>& deleted) {
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.removed) h.removed(kind, deleted);
}

MemberEventPause::MemberEventPause() { ++Registry().memberEventPause; }
MemberEventPause::~MemberEventPause() { --Registry().memberEventPause; }

void NotifyElementAdded(int kind, int number) {
  if (Registry().memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.added) h.added(kind, number);
}

void NotifyElementRemoving(int kind, int number) {
  if (Registry().memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.removing) h.removing(kind, number);
}

void NotifyElementSplit(int kind, int old, int new1, int new2, int node) {
  if (Registry().memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.split) h.split(kind, old, new1, new2, node);
}

void NotifyElementsJoined(int kind, int kept, int dropped, int result) {
  if (Registry().memberEventPause) return;
  for (const ElementReferenceHooks& h : ElementRefHooks())
    if (h.joined) h.joined(kind, kept, dropped, result);
}

void RegisterDataCheckHook(int (*fn)()) { DataCheckHooks().push_back(fn); }

// A function already in the chosen list is not added twice, whereas the other hook lists take
// every registration and would run a repeated one again.
void RegisterSelectionDeleteHook(void (*fn)(), bool beforeElements) {
  auto& list = beforeElements ? Registry().selectionDeleteFirstHooks : SelectionDeleteHooks();
  if (std::find(list.begin(), list.end(), fn) == list.end()) list.push_back(fn);
}

void RegisterStoreyCopyHook(void (*fn)(const StoreyCopyRun&)) { StoreyCopyHooks().push_back(fn); }

void RunStoreyCopyHooks(const StoreyCopyRun& run) {
  for (auto fn : StoreyCopyHooks()) fn(run);
}

void RunSelectionDeleteHooks(bool beforeElements) {
  for (auto fn : beforeElements ? Registry().selectionDeleteFirstHooks : SelectionDeleteHooks()) fn();
}

// Every hook runs even after one has reported something, so a single pass gives all messages. The
// result is 1 when no hook is registered.
int RunDataCheckHooks() {
  int clean = 1;
  for (auto fn : DataCheckHooks())
    if (!fn()) clean = 0;
  return clean;
}
