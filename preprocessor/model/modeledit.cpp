// modeledit: model-wide editing of the selection and the support check.
#include "model/modeledit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "kavellib/kavelfunc.h"

// ---------------------------------------------------------------------------------------------
// Scaling

bool ScaleParamsRecord::Validate() {
  // The sign is dropped in the record itself, so Apply later scales by the positive value: -2
  // becomes 2.
  factor = std::fabs(factor);
  if (factor < 1e-7) return false;
  if (centerKind == 1) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (axisP2[i] - axisP1[i]) * (axisP2[i] - axisP1[i]);
    // The two axis points must lie apart, or the axis has no direction.
    return std::sqrt(d) > 1e-6;
  }
  if (centerKind == 2) return std::fabs(plane[0]) + std::fabs(plane[1]) + std::fabs(plane[2]) > 1e-6;
  return true;
}

// Finds the point c that stays fixed for p (the given centre, or the foot of the perpendicular on
// the axis or plane) and stretches the distance from c by factor. With the Z axis and factor 2,
// (3, 4, 5) has its foot at (0, 0, 5) and goes to (6, 8, 5). On false p is left unchanged.
bool ScaleParamsRecord::Apply(NodePoint& p) const {
  const double P[3] = {p.x, p.y, p.z};
  double c[3];
  if (centerKind == 0) {
    std::copy(center, center + 3, c);
  } else if (centerKind == 1) {
    double u[3], uu = 0, up = 0;
    for (int i = 0; i < 3; ++i) u[i] = axisP2[i] - axisP1[i], uu += u[i] * u[i];
    // uu is a squared length, so an axis shorter than 1e-4 is refused and the node stays where it
    // is.
    if (uu < 1e-8) return false;
    for (int i = 0; i < 3; ++i) up += u[i] * (P[i] - axisP1[i]);
    for (int i = 0; i < 3; ++i) c[i] = axisP1[i] + up / uu * u[i];
  } else {
    const double nn = plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2];
    if (nn < 1e-6) return false;
    // Dividing by nn lets the plane's normal have a length other than 1. For the plane (0, 0, 1,
    // -1) and a point at z = 4, t is 3 and the foot lies at z = 1; factor 2 then gives z = 7.
    const double t = (plane[0] * P[0] + plane[1] * P[1] + plane[2] * P[2] + plane[3]) / nn;
    for (int i = 0; i < 3; ++i) c[i] = P[i] - t * plane[i];
  }
  p = {c[0] + factor * (P[0] - c[0]), c[1] + factor * (P[1] - c[1]), c[2] + factor * (P[2] - c[2])};
  return true;
}

// A node takes a new point: it leaves the node list of its old storey and is appended to that
// of its new one (NodeMoveUndo puts it back in its old place).
static void MoveNodeTo(VekStore& store, ModelNode& n, const NodePoint& p) {
  // The old storey is read before AssignStorey replaces it, since it names the list the node has
  // to leave.
  const int old = n.storey;
  n.SetPoint(p);
  n.AssignStorey();
  if (!store.storeyRecords.get() || old == n.storey) return;
  if (old >= 0) RemoveFromStorey(kStoreyNodes, old, n.number);
  if (n.storey >= 0) AddToStorey(kStoreyNodes, n.storey, n.number);
}

// Each selected node is unselected and, where `map` takes its point (true), moved there with its
// undo record; `moved` is told of each node moved.
template <class Map, class Moved>
static void MoveSelectedNodes(VekStore& store, Map map, Moved moved) {
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    if (!n->selected) continue;
    // The selection is cleared before map is asked, so a node whose point map refuses ends up
    // unselected too.
    n->selected = 0;
    NodePoint q;
    n->GetPoint(q);
    if (!map(q)) continue;
    // The undo record is built while the node still has its old point and storey; after MoveNodeTo
    // both would be lost.
    store.undo.Add(new NodeMoveUndo(*n));
    MoveNodeTo(store, *n, q);
    moved(*n);
  }
}

void ScaleSelectedNodes(VekStore& store) {
  // Validate has to run before Apply because it also makes the factor positive. On refusal the
  // nodes stay selected and no undo group is opened.
  if (!store.scaleParams.Validate()) {
    UI().ShowMessageBox("输入的缩放参数不合理！");
    return;
  }
  store.undo.BeginGroup();
  MoveSelectedNodes(
      store, [&](NodePoint& q) { return store.scaleParams.Apply(q); }, [](const ModelNode&) {});
  store.undo.EndGroup();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Copies

int AskCopyCount(VekStore& store) {
  // The last count used is offered as the default. Cancel, or a text in which ExtractInts finds no
  // number, returns 0 and keeps the stored count; callers treat any result below 1 as nothing to
  // copy.
  CString text = FormatC("%d", store.copyCount);
  if (!UI().InputText("请输入拷贝的份数:", text)) return 0;
  int n = 0;
  if (ExtractInts(text, 1, nullptr, &n) < 1) return 0;
  store.copyCount = n;
  return n;
}

// The node pass: each selected node (of those present at the start) is copied count times;
// a node made by the copy takes the source's attributes.
static void CopyNodes(VekStore& store, const CopyRun& run) {
  if (run.mode != CopyRun::kMirror) UI().ShowStatusText("正在拷贝节点...");
  const int H = store.nodes.GetCount() ? store.nodes.LastID() : 0;
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    // H is the highest number at the start, so the pass ends at the first node made by the copy
    // itself and copies are not copied again.
    if (n->number > H) break;
    if (!n->selected) continue;
    n->selected = 0;
    if (run.mode != CopyRun::kMirror && H > 0) UI().ShowProgress(double(n->number) / H);
    // A copy of the node, so that its point and attributes stay at hand while AddNode adds to the
    // table. It is taken after the selection mark was cleared.
    const ModelNode source = *n;
    for (int j = 1; j <= run.count; ++j) {
      NodePoint q;
      source.GetPoint(q);
      if (!run.map(j, q)) continue;
      const int before = store.nodes.GetCount();
      const int k = AddNode(q);
      if (!k) {
        // When AddNode yields no node, a mirror copy ends the whole node pass, while the other
        // modes give up only the remaining copies of this node.
        if (run.mode == CopyRun::kMirror) return;
        break;
      }
      // An unchanged count means AddNode returned a node that was there already; that node keeps
      // its own attributes.
      if (store.nodes.GetCount() > before) store.nodes.GetByID(k)->CopyAttributes(source);
    }
  }
}

// Copies the nodes first, so that they exist when the element kinds' hooks run, all in one undo
// group. A count below 1 returns before the group is opened.
void CopySelection(VekStore& store, const CopyRun& run) {
  if (run.count < 1) return;
  store.undo.BeginGroup();
  CopyNodes(store, run);
  // The translation copy makes walls before shells; the helical and mirror copies shells first.
  std::vector<const ElementKindHooks*> order = ElementKindsShellsFirst();
  if (run.mode == CopyRun::kTranslation) {
    order.clear();
    for (const ElementKindHooks& h : ElementKinds()) order.push_back(&h);
  }
  for (const ElementKindHooks* h : order)
    if (h->copySelected) h->copySelected(run);
  store.undo.EndGroup();
  CommandDone();
}

void OnTranslationCopy(VekStore& store, const NodePoint& v) {
  int count = AskCopyCount(store);
  if (count <= 0) return;
  CopyRun run;
  run.mode = CopyRun::kTranslation;
  run.count = count;
  // j counts the copies from 1 and each starts from the source point, so v = (0, 0, 3) with count
  // 2 puts nodes 3 and 6 above the source.
  run.map = [v](int j, NodePoint& p) {
    p.x += j * v.x, p.y += j * v.y, p.z += j * v.z;
    return true;
  };
  CopySelection(store, run);
}

// ---------------------------------------------------------------------------------------------
// Moves

void MoveSelection(VekStore& store, const PointMap& map) {
  store.undo.BeginGroup();
  // The element kinds move first, while the nodes are still marked; the node pass below clears
  // their selection.
  for (const ElementKindHooks* h : ElementKindsShellsFirst())
    if (h->moveSelected) h->moveSelected(map);
  bool hinted = false;
  MoveSelectedNodes(
      store, [&](NodePoint& q) { return map(1, q); },
      [&](const ModelNode& n) {
        // hinted limits the balloon to one per command, however many moved nodes carry elements.
        if (n.elementCount > 0 && !hinted) {
          UI().ShowBalloonHint("节点的移动将引起相关单元的移动！", 1500);
          hinted = true;
        }
      });
  store.undo.EndGroup();
  CommandDone();
}

void OnTranslationMove(VekStore& store, const NodePoint& v) {
  MoveSelection(store, [v](int, NodePoint& p) {
    p.x += v.x, p.y += v.y, p.z += v.z;
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Deletion

void DeleteSelection(VekStore& store) {
  store.undo.BeginGroup();
  RunSelectionDeleteHooks(true);
  for (const ElementKindHooks* h : ElementKindsShellsFirst())
    if (h->deleteSelected) h->deleteSelected();
  // Runs after the element kinds have deleted theirs, so that the nodes are refreshed against the
  // elements that remain.
  RefreshNodesAfterDelete();
  RunSelectionDeleteHooks();
  store.undo.EndGroup();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Layer change

namespace {
// Gives null for a node number no longer valid, an unknown kind or a kind without layerOf;
// LayerUndo::Undo then changes nothing.
int16_t* LayerOfObject(VekStore& store, int code, int number) {
  if (code == LayerUndo::kNode) return store.nodes.IsValidID(number) ? &store.nodes.GetByID(number)->layer : nullptr;
  const ElementKindHooks* h = FindElementKind(code);
  return h && h->layerOf ? h->layerOf(number) : nullptr;
}
}  // namespace

int LayerUndo::Undo() {
  // The swap leaves the replaced layer in the record, so applying it again reverses the step: an
  // object on layer 3 with 1 recorded goes to 1, and the record then holds 3.
  if (int16_t* l = LayerOfObject(store, kind, number)) std::swap(*l, layer);
  return 0;
}

void ChangeSelectionLayer(VekStore& store) {
  const int16_t current = static_cast<int16_t>(store.layers.currentLayer);
  auto change = [&](int code, int number, int16_t& l) {
    // The old layer goes into the undo record before l is overwritten.
    store.undo.Add(new LayerUndo(store, code, number, l));
    l = current;
  };
  store.undo.BeginGroup();
  for (const ElementKindHooks& h : ElementKinds()) {
    if (!h.selectedNumbers || !h.layerOf) continue;
    for (int n : h.selectedNumbers())
      if (int16_t* l = h.layerOf(n)) change(h.kind, n, *l);
    // Cleared only after the loop above has read the selected numbers.
    if (h.clearSelection) h.clearSelection();
  }
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode& m = *store.nodes.GetAt(p);
    if (!m.selected) continue;
    m.selected = 0;
    change(LayerUndo::kNode, m.number, m.layer);
  }
  store.undo.EndGroup();
  UI().SetModelModified(true);
  UI().ShowBalloonHint("被选择单元和节点的图层属性已经改成当前图层！", 1500);
}

// ---------------------------------------------------------------------------------------------
// Storey copy

void CopyStorey(VekStore& store, int T, bool keepSpan) {
  const StoreyConfig& sc = store.storeyConfig;
  const int S = sc.currentStorey;
  // Storey 0 is a valid target. Copying a storey onto itself is refused, as is any copy without
  // storey records.
  if (T == S || !store.storeyRecords.get() || T < 0 || T > sc.storeyCount) return;
  StoreyCopyRun run{sc};
  run.source = S, run.target = T, run.keepSpan = keepSpan;
  run.zS = sc.GetElevation(S), run.zT = sc.GetElevation(T);
  // Heights are stored from storey 1 at index 0. A target 4.5 high over a source 3.0 high gives
  // 1.5; storey 0 on either side, or a source without height, gives 1.
  run.scale = T >= 1 && S >= 1 && sc.storeyHeight[S - 1] > 0 ? sc.storeyHeight[T - 1] / sc.storeyHeight[S - 1] : 1.0;
  // Nodes: the selected nodes of S's list, in list order (a copy of the list: AddNode appends
  // to the lists).
  const int countAtStart = store.nodes.GetCount();
  const int highestAtStart = countAtStart ? store.nodes.LastID() : 0;
  NumberList& L = store.storeyRecords.get()[S].nodes;
  std::vector<int> list(L.GetData(), L.GetData() + L.GetCount());
  for (int number : list) {
    if (!store.nodes.IsValidID(number)) continue;
    const ModelNode source = *store.nodes.GetByID(number);
    if (!source.selected) continue;
    NodePoint q;
    source.GetPoint(q);
    q.z = run.MapHeight(q.z);
    const int k = AddNode(q);
    if (!k) break;
    // A number up to highestAtStart is a node that existed before and keeps its attributes: with
    // 40 at the start, 41 takes the source's and 17 does not.
    if (k > highestAtStart) store.nodes.GetByID(k)->CopyAttributes(source);
  }
  for (const ElementKindHooks& h : ElementKinds())
    if (h.copyStorey) h.copyStorey(run);
  RunStoreyCopyHooks(run);
}

void OnStoreyCopy(VekStore& store, const std::vector<int>& targets, bool keepSpan) {
  store.undo.BeginGroup();
  // Walking the storeys instead of targets copies from the lowest up, takes a repeated target once
  // and ignores numbers outside 0 to storeyCount.
  for (int t = 0; t <= store.storeyConfig.storeyCount; ++t) {
    if (std::find(targets.begin(), targets.end(), t) == targets.end()) continue;
    UI().ShowStatusText(CString(FormatC("正拷贝到%d层...", t)));
    CopyStorey(store, t, keepSpan);
  }
  store.undo.EndGroup();
  CommandDone();
  // The selection is cleared only now because CopyStorey reads it again for each target storey.
  for (int p = 0; p < store.nodes.GetCount(); ++p) store.nodes.GetAt(p)->selected = 0;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.clearSelection) h.clearSelection();
}

// ---------------------------------------------------------------------------------------------
// Support check

bool CheckSupports(VekStore& store) {
  const int H = store.nodes.GetCount() ? store.nodes.LastID() : 0;
  // Indexed by node number, hence H + 1 entries with entry 0 unused.
  std::vector<int16_t> uses(static_cast<size_t>(H) + 1, 0);
  for (const ElementKindHooks& h : ElementKinds())
    if (h.countNodeUses) h.countNodeUses(uses);
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    // elementCount is refreshed before the early returns below, so it is up to date whatever the
    // check decides.
    n->elementCount = uses[static_cast<size_t>(n->number)];
  }
  if (store.storeyConfig.storeyCount > 0 && store.project.fixLevelZeroNodes) return true;
  if (store.nodes.GetCount() == 0) return true;
  unsigned bits = 0;
  for (int i = 0; i < store.nodeDisps.GetCount(); ++i) {
    const NodeDisplacement& d = store.nodeDisps.GetAt(i);
    if (d.kind == 0) continue;
    // Bits 0, 1 and 2 stand for X, Y and Z. A prescribed displacement counts as a support in each
    // axis its direction touches: (0.7, 0.7, 0) sets bits 0 and 1.
    for (int a = 0; a < 3; ++a)
      if (std::fabs(d.direction[a]) > 0.001) bits |= 1u << a;
  }
  for (int p = 0; p < store.nodes.GetCount(); ++p) bits |= store.nodes.GetAt(p)->restraint;
  std::string text = "结构在";
  bool any = false;
  static const char* const kAxis[] = {" UX", " UY", " UZ"};
  for (int a = 0; a < 3; ++a)
    if (!(bits & (1u << a))) text += kAxis[a], any = true;
  if (!any) return true;
  text += "方向的自由度没有任何约束!";
  UI().ShowMessageBox(CString(text), kMbOk | kMbIconQuestion);
  return false;
}
