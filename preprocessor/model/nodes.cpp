// nodes: node table, node record, node attribute tables and the node section.
#include "model/nodes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/displayfilter.h"
#include "model/modelstore.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

// Keeps the node table and what hangs on it: load and mass vectors, springs and prescribed
// displacements, with their undo, export and project-file code. Outside bulk mode, adding a node
// first looks for a coincident one; a new node then enters its storey's list, the filter range,
// the undo records and the registered hooks, and removal clears lists and references again. Nodes
// name loads and masses by 1-based vector index, 0 meaning none, so equal vectors are shared. A
// node's storey and floor flag derive from its height and the storey table, and have to be
// assigned again when either changes.
bool NodeInElevationPlane(const ModelNode& n) { return Model().elevations.Contains(n.x, n.y, n.z); }

// ---------------------------------------------------------------------------------------------
// Storeys

double StoreyTolerance() { return std::min(static_cast<double>(Model().drawOptions.VerticalNodeSpacing), 0.001); }

// A node on a floor belongs to the storey below that floor. With E(1) = 3, E(2) = 6 and a
// tolerance of 0.001, z = 3 gives 1, z = 3.01 gives 2 and z = 6.01 gives -1. Heights below the
// tolerance, negative ones included, give 0. Without storeys the result is -1.
int StoreyOfElevation(double z, double tol) {
  const StoreyConfig& sc = Model().storeyConfig;
  const int n = sc.storeyCount;
  if (n <= 0) return -1;
  const double t = z - tol;
  if (t < 0) return 0;
  // The negated form also sends a NaN height to -1 rather than into the search.
  if (!(t < sc.GetElevation(n))) return -1;
  // The lowest k in 1 .. n with t < E(k).
  int lo = 1, hi = n;
  // The test above has shown t < E(hi), and the answer stays within lo .. hi. Elevations must rise
  // with k for this to hold.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (t < sc.GetElevation(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// To be called after a change of z or of the storey table. It does not touch the storey node
// lists; the caller has to keep those in step.
void ModelNode::AssignStorey() {
  const double tol = StoreyTolerance();
  storey = static_cast<int16_t>(StoreyOfElevation(z, tol));
  onStoreyFloor = 0;
  if (storey >= 0) {
    // Storey 0 is measured from z = 0, the others from their own top elevation. With E(1) = 3, z =
    // 3 sets the flag and z = 1.5, also in storey 1, does not.
    double c = storey == 0 ? z : z - Model().storeyConfig.GetElevation(storey);
    onStoreyFloor = (-tol < c && c < tol) ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Record

ModelNode::ModelNode(const NodePoint& p) : x(p.x), y(p.y), z(p.z) {
  storey = 0;
  layer = static_cast<int16_t>(Model().layers.currentLayer);
  AssignStorey();
}

// Mass and loads are copied as indexes, so both nodes then refer to the same vectors. Position,
// storey, restraint and master are left alone.
void ModelNode::CopyAttributes(const ModelNode& o) {
  layer = o.layer;
  massIndex = o.massIndex;
  temperature = o.temperature;
  tower = o.tower;
  loads = o.loads;
}

// Each axis is compared on its own with its limit included, which makes the region a box and not a
// sphere: two nodes exactly one spacing apart in both x and y still coincide.
bool ModelNode::Coincides(const ModelNode& o) const {
  return std::fabs(z - o.z) <= Model().drawOptions.VerticalNodeSpacing &&
         std::fabs(x - o.x) <= Model().drawOptions.NodeSpacing && std::fabs(y - o.y) <= Model().drawOptions.NodeSpacing;
}

bool ModelNode::IsOnWorkPlane() const {
  return std::fabs(z - Model().viewSettings.workPlaneZ) < Model().planeTolerance;
}

// The display filter applies in each view mode; the plane tests below count only when the caller
// asks for them.
bool ModelNode::IsShown(bool onWorkPlane, bool storeyRange) const {
  if (!Model().drawOptions.showNodes) return false;
  if (!PassesDisplayFilter(Model(), layer, storey, 0, number)) return false;
  if (!onWorkPlane) return true;
  switch (Model().viewSettings.viewMode) {
    case 1:
      // With storeys defined, a plan shows only nodes lying on a floor; without them the height of
      // the work plane decides.
      if (Model().storeyConfig.storeyCount > 0) return InPlanStorey(Model(), storey, storeyRange) && onStoreyFloor == 1;
      return IsOnWorkPlane();
    case 2: return NodeInElevationPlane(*this);
    default: return true;
  }
}

CString ModelNode::InfoText() const {
  CString t, piece;
  // A layer index outside the table gives an empty name instead of a read past its end.
  const char* layerName =
      layer >= 0 && layer < Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "";
  t.Format("%d号节点  层号=%d\r\n塔号=%d 图层=%s\r\n坐标X=%.4f\r\n坐标Y=%.4f\r\n坐标Z=%.4f", number, storey, tower,
           layerName, x, y, z);
  if (restraint) {
    t += "\r\n约束";
    static const char* const dof[6] = {"Ux", "Uy", "Uz", "Rx", "Ry", "Rz"};
    for (int b = 0; b < 6; ++b)
      if (restraint & (1 << b)) t += dof[b];
  }
  if (massIndex) {
    t += "\r\n集中质量:";
    static const char* const lab[6] = {"Mx", "My", "Mz", "Mrx", "Mry", "Mrz"};
    if (massIndex >= 1 && massIndex <= Model().nodeMassVectors.GetCount())
      for (int i = 0; i < 6; ++i) {
        double v = Model().nodeMassVectors.GetAt(massIndex - 1).v[i];
        if (std::fabs(v) > 1e-10) piece.Format("\r\n  %s=%.3f", lab[i], v), t += piece;
      }
  }
  // Nodes keep no list of their springs, so the whole spring table is searched for this number at
  // either end.
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    if (s.node1 != number && s.node2 != number) continue;
    if (s.node2 >= 1)
      piece.Format("\r\n%d号和%d号节点之间有连接弹簧:", s.node1, s.node2);
    else
      piece = "\r\n作用有接地弹簧:";
    t += piece;
    t += "\r\n   弹簧类型:";
    t += s.kind == 0 ? "直弹簧" : "扭转弹簧";
    if (s.oneWay == 1) t += "(只能受拉)";
    if (s.oneWay == 2) t += "(只能受压)";
    if (s.node2 < 1) {
      piece.Format("\r\n   弹簧方向:Dx=%.4f\r\n   Dy=%.4f Dz=%.4f", s.direction[0], s.direction[1], s.direction[2]);
      t += piece;
    }
    piece.Format("\r\n   弹簧刚度=%.4f", s.stiffness);
    t += piece;
  }
  static const char* const force[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
  for (int i = 0; i < loads.GetCount(); ++i) {
    const LoadCaseEntry& e = loads.GetAt(i);
    int idx = e.GetInt();
    if (idx < 1) continue;
    piece.Format("\r\n工况%d的集中力:", e.loadCase);
    t += piece;
    // The heading is already added here, so an index past the vector table shows the load case
    // without components.
    if (idx > Model().nodeLoadVectors.GetCount()) continue;
    for (int c = 0; c < 6; ++c) {
      double v = Model().nodeLoadVectors.GetAt(idx - 1).v[c];
      if (std::fabs(v) > 1e-10) piece.Format("\r\n  %s=%.3f", force[c], v), t += piece;
    }
  }
  if (std::fabs(temperature) > 1e-10) {
    piece.Format("\r\n温度(工况%d):%.2f", Model().project.temperatureLoadCase, temperature);
    t += piece;
  }
  return t;
}

void ModelNode::ShowInfo() const { UI().ShowInfoText("节点信息", InfoText()); }

// Node record (newest form, version 611 on): 57 bytes up to and with the load count, then 6
// bytes per load entry:
//   0 int32 number, 4 int32 master, 8 3 x float64 x y z, 32 int16 elementCount, 34 int16 storey,
//   36 uint8 onStoreyFloor, 37 int16 layer, 39 int32 massIndex, 43 uint8 tower, 44 uint8 restraint,
//   45 float64 temperature, 53 int32 k, 57 k x (int16 load case, int32 vector index)
// Older layouts, as RecordFields reads them: up to 600 two unused bytes follow z; before 611 there
// is no onStoreyFloor; before 460 no layer and no temperature; before 600 massIndex is an int16
// followed by two unused bytes instead of massIndex and tower, and no load list follows (the loads
// come in a table of their own after the vectors).
namespace {

// The sum 4 + 4 + 24 + 2 + 2 + 1 + 2 + 4 + 1 + 1 + 8 + 4. A change of the newest layout in
// RecordFields must be carried over here and to the count offset in LoadCurrentRecord.
constexpr size_t kNodeRecordBytes = 57;  // the newest record up to and with its load count

// The two sides of the node record's field list. A reader sets each field from its source (a
// PrjReader checking every field, or a PrjCursor over a record measured whole); a writer stores
// each field at a pointer into the room the record took at once.
template <class In>
struct NodeFieldReader {
  In& r;
  [[gnu::always_inline]] void operator()(int32_t& v) { v = r.I32(); }
  [[gnu::always_inline]] void operator()(int16_t& v) { v = r.I16(); }
  [[gnu::always_inline]] void operator()(uint8_t& v) { v = r.U8(); }
  [[gnu::always_inline]] void operator()(double& v) { v = r.F64(); }
  // Reads two bytes into a four-byte field, as needed for the mass index of layouts before 600.
  [[gnu::always_inline]] void Int16Field(int32_t& v) { v = r.I16(); }
  [[gnu::always_inline]] void Unused(size_t n) { r.Skip(n); }
  [[gnu::always_inline]] void Loads(LoadCaseList& L) { ReadLoadCaseList(r, L); }
};

// Writes without bounds tests, so p must point to room for the whole record, which Save takes
// beforehand. It has no Unused and no Int16Field, and RecordFields uses that to leave the
// old-layout branches out of the writer.
struct NodeFieldWriter {
  uint8_t* p;
  [[gnu::always_inline]] void operator()(int32_t v) { PrjStoreI32(p, v), p += 4; }
  [[gnu::always_inline]] void operator()(int16_t v) { PrjStoreI16(p, v), p += 2; }
  [[gnu::always_inline]] void operator()(uint8_t v) { *p++ = v; }
  [[gnu::always_inline]] void operator()(double v) { PrjStoreLE(p, std::bit_cast<uint64_t>(v)), p += 8; }
  [[gnu::always_inline]] void Loads(const LoadCaseList& L) {
    StoreLoadCaseList(p, L);
    // The list takes 4 bytes for its count and 6 per entry, matching the size computed in Save.
    p += 4 + 6 * static_cast<size_t>(L.GetCount());
  }
};

}  // namespace

// The one field list of the node record, for every version: the writer runs it for the newest.
template <class A, class Node>
[[gnu::always_inline]] inline void ModelNode::RecordFields(A& a, Node& n, int V) {
  // The order of these calls is the file format: moving one changes what the bytes of existing
  // projects mean.
  a(n.number);
  a(n.master);
  a(n.x), a(n.y), a(n.z);
  if constexpr (requires { a.Unused(2); })
    if (V <= 600) a.Unused(2);
  a(n.elementCount);
  a(n.storey);
  if (V > 610) a(n.onStoreyFloor);
  if (V >= 460) a(n.layer);
  if (V >= 600) {
    a(n.massIndex);
    a(n.tower);
  } else if constexpr (requires { a.Int16Field(n.massIndex); }) {
    a.Int16Field(n.massIndex);
    a.Unused(2);
  }
  a(n.restraint);
  if (V >= 460) a(n.temperature);
  if (V >= 600) a.Loads(n.loads);
}

void ModelNode::Save(PrjWriter& w) const {
  // The record's room taken at once, its fields stored by pointer.
  NodeFieldWriter a{w.Extend(kNodeRecordBytes + 6 * static_cast<size_t>(loads.GetCount()))};
  RecordFields(a, *this, kProjectVersion);
}

// A record of the current layout (version 611 on), measured first and then decoded without a
// test per field: 57 bytes up to and with the load count (at byte 53), then 6 bytes per load
// entry. A record that does not fit in the data fails the reader.
[[gnu::always_inline]] static inline void LoadCurrentRecord(ModelNode& node, PrjReader& r, int V) {
  // The load count at byte 53 may be looked at only once the fixed part is known to be present.
  if (!r.Ahead(kNodeRecordBytes)) return r.SetFail();
  // A negative count, taken unsigned, is above 2^31: its size is past any data and Ahead refuses.
  const uint32_t k = static_cast<uint32_t>(PrjLoadI32(r.Here() + 53));
  const size_t size = kNodeRecordBytes + 6 * static_cast<size_t>(k);
  if (!r.Ahead(size)) return r.SetFail();
  PrjCursor in(r.Here(), size);
  node.LoadFields(in, V);
  // The cursor reads the bytes without moving the reader, so the reader is stepped over the whole
  // record here.
  r.Advance(size);
}

// Checks only that the data suffices; the range of the number and the coordinates is tested by
// LoadNodeSection.
void ModelNode::Load(PrjReader& r, int V) {
  if (V > 610)
    LoadCurrentRecord(*this, r, V);
  else
    LoadFields(r, V);
}

template <class In>
void ModelNode::LoadFields(In& r, int V) {
  // Every field is set here, so that a record can be read into again without building a new
  // one (the load list keeps its buffer): the fields an older layout lacks take their defaults.
  shown = 1;
  selected = 0;
  onStoreyFloor = 0;
  layer = 0;
  tower = 1;
  temperature = 0;
  loads.RemoveAll();
  NodeFieldReader<In> a{r};
  RecordFields(a, *this, V);
}

// ---------------------------------------------------------------------------------------------
// Table operations

// The number of the first record of a numbered table that `match` accepts; 0 when none does,
// and then `freeNumber` is the number a new record would take.
template <class Table, class Match>
static int FindMatching(Table& T, int& freeNumber, Match match) {
  // Gaps left by removed records are passed over, and the lowest matching number wins.
  const int last = T.LastID();
  for (int n = 1; n <= last; ++n)
    if (T.IsValidID(n) && match(*T.GetByID(n))) return n;
  // Set only when nothing matched; after a hit the caller's variable is unchanged.
  freeNumber = T.NextFreeNumber();
  return 0;
}

// Goes through the whole table, which is why AddNode prefers the list of one storey when the node
// has one.
int FindCoincidentNode(const ModelNode& node, int& freeNumber) {
  return FindMatching(Model().nodes, freeNumber, [&](const ModelNode& m) { return m.Coincides(node); });
}

// The first node of a storey's list within the tolerances of the point, or 0.
static int FindInStorey(int storey, const ModelNode& probe) {
  StoreyRecord* recs = StoreyRecords();
  if (!recs || storey < 0 || storey > Model().storeyConfig.storeyCount) return 0;
  const NumberList& list = recs[storey].nodes;
  for (int i = 0; i < list.GetCount(); ++i) {
    int n = list.GetAt(i);
    // The list is checked against the table, so a number without a record is passed over instead
    // of dereferenced.
    if (Model().nodes.IsValidID(n) && Model().nodes.GetByID(n)->Coincides(probe)) return n;
  }
  return 0;
}

int FindNodeAt(const NodePoint& p) {
  ModelNode probe;
  probe.SetPoint(p);
  int storey = Model().storeyConfig.storeyCount > 0 ? StoreyOfElevation(p.z, StoreyTolerance()) : -1;
  // Without storeys, or above the top one, no storey list can hold the point, so the whole table
  // is searched.
  if (storey < 0) {
    int free = 0;
    return FindCoincidentNode(probe, free);
  }
  return FindInStorey(storey, probe);
}

// This only raises the upper limit, so a number already covered changes nothing. The removal
// functions lower it to the last number in use.
static void RaiseNodeRange(int number) {
  NumberRange& r = Model().elementFilter.ranges[0];
  if (r.to < number) r.to = number;
}

// Puts a record back under the number it already carries, as undo needs. There is no search for a
// coincident node, no undo record and no call of the added hooks. Returns 0 when the number is not
// positive or the table does not take it.
int InsertNodeRecord(const ModelNode& src) {
  ModelNode n = src;
  if (n.number <= 0 || !Model().nodes.Add(n)) return 0;
  if (n.storey >= 0 && StoreyRecords()) AddToStorey(kStoreyNodes, n.storey, n.number);
  RaiseNodeRange(n.number);
  return 1;
}

// Returns 0 and changes nothing when the number is unknown or elements still use the node. It
// records no undo itself.
int RemoveNodeRecord(int number) {
  if (!Model().nodes.IsValidID(number)) return 0;
  ModelNode* n = Model().nodes.GetByID(number);
  if (n->elementCount > 0) return 0;
  // Saved before the removal, after which n must not be used.
  int storey = n->storey;
  Model().nodes.RemoveID(number);
  if (storey >= 0 && StoreyRecords()) RemoveFromStorey(kStoreyNodes, storey, number);
  // RemoveNodeReferences expects flags indexed by node number, hence one entry more than the
  // number.
  std::vector<char> gone(static_cast<size_t>(number) + 1, 0);
  gone[static_cast<size_t>(number)] = 1;
  RemoveNodeReferences(gone);
  NumberRange& r = Model().elementFilter.ranges[0];
  if (r.to > Model().nodes.LastID()) r.to = Model().nodes.LastID();
  return 1;
}

// Returns the number of the new node or of the one already there, and 0 when the table does not
// take it. Finding an existing node leaves no undo record and calls no hook.
int AddNode(const NodePoint& p) {
  ModelNode node(p);
  int number = 0;
  // Bulk mode skips the search, so coincident nodes can arise while it is on.
  if (Model().project.BulkNodeMode) {
    number = Model().nodes.NextFreeNumber();
  } else if (Model().storeyConfig.storeyCount > 0 && node.storey >= 0) {
    if (int found = FindInStorey(node.storey, node)) return found;
    number = Model().nodes.NextFreeNumber();
  } else {
    int free = 0;
    if (int found = FindCoincidentNode(node, free)) return found;
    // The search that found nothing has already supplied the free number.
    number = free;
  }
  node.number = number;
  node.layer = static_cast<int16_t>(Model().layers.currentLayer);
  if (!Model().nodes.Add(node)) {
    UI().ShowMessageBox("节点数量过多!");
    return 0;
  }
  if (node.storey >= 0 && StoreyRecords()) AddToStorey(kStoreyNodes, node.storey, number);
  RaiseNodeRange(number);
  // Kind 0 is used for an added node and kind 1, in DeleteMarkedNodes, for a deleted one.
  Model().undo.Add(new NodeUndo(node, 0));
  // Comes last, so that a hook finds the node already in the table and in its storey's list.
  NotifyNodeAdded(number);
  return number;
}

static std::vector<NodeReferenceHooks>& Hooks() {
  // A static inside the function is built at first use, so registration works even during static
  // initialisation of another unit.
  static std::vector<NodeReferenceHooks> h;
  return h;
}
void RegisterNodeReferenceHooks(const NodeReferenceHooks& h) { Hooks().push_back(h); }
const std::vector<NodeReferenceHooks>& NodeRefHooks() { return Hooks(); }

void NotifyNodeAdded(int node) {
  for (const NodeReferenceHooks& h : NodeRefHooks())
    if (h.added) h.added(node);
}

// Takes flags indexed by node number, so that one pass serves the deletion of many nodes. It
// records no undo for the springs and displacements it drops.
void RemoveNodeReferences(const std::vector<char>& deleted) {
  auto gone = [&](int n) {
    // Number 0, the missing second node of a grounded spring, is never taken as deleted, and
    // numbers beyond the flags count as kept.
    return n > 0 && static_cast<size_t>(n) < deleted.size() && deleted[static_cast<size_t>(n)];
  };
  // Runs from the end, because removing an entry shifts those behind it.
  for (int p = Model().springs.GetCount() - 1; p >= 0; --p) {
    const NodeSpring* s = Model().springs.GetAt(p);
    if (gone(s->node1) || gone(s->node2)) Model().springs.RemoveAt(p);
  }
  for (int i = Model().nodeDisps.GetCount() - 1; i >= 0; --i)
    if (gone(Model().nodeDisps.GetAt(i).node)) Model().nodeDisps.RemoveAt(i);
  if (StoreyRecords())
    for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) {
      NumberList& L = StoreyRecords()[s].nodes;
      for (int i = L.GetCount() - 1; i >= 0; --i)
        if (gone(L.GetAt(i))) L.RemoveAt(i);
    }
  for (const NodeReferenceHooks& h : NodeRefHooks())
    if (h.remove) h.remove(deleted);
}

// The field shown doubles as the deletion mark: callers set it to 0 on the nodes to remove and
// then call this.
void DeleteMarkedNodes() {
  // Read before the loop, as the last number may fall while nodes go and the flags must still
  // cover the old ones.
  const int H = Model().nodes.LastID();
  std::vector<char> flag(static_cast<size_t>(H) + 1, 0);
  bool any = false;
  for (int p = Model().nodes.GetCount() - 1; p >= 0; --p) {
    ModelNode* n = Model().nodes.GetAt(p);
    if (n->shown) continue;
    // The mark is cleared before the element test, so a marked node that elements still use stays
    // and is shown again.
    n->shown = 1;
    if (n->elementCount != 0) continue;
    // The undo record has to be made while the node is still in the table.
    Model().undo.Add(new NodeUndo(*n, 1));
    flag[static_cast<size_t>(n->number)] = 1;
    if (n->storey >= 0 && StoreyRecords()) RemoveFromStorey(kStoreyNodes, n->storey, n->number);
    Model().nodes.RemoveAt(p);
    any = true;
  }
  if (!any) return;
  // One call for the whole batch, after the loop, spares a pass over springs, displacements and
  // storey lists per node.
  RemoveNodeReferences(flag);
  NumberRange& r = Model().elementFilter.ranges[0];
  if (r.to > Model().nodes.LastID()) r.to = Model().nodes.LastID();
}

// True only when there was no free node to begin with. Once the question has been put the result
// is false, whichever answer is given.
bool OfferDeleteFreeNodes() {
  bool anyFree = false;
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    if (Model().nodes.GetAt(p)->elementCount == 0) anyFree = true;
  if (!anyFree) return true;
  if (UI().ShowMessageBox("存在没有与任何单元相连的虚节点,是否需删除它们?", kMbYesNo) == kIdYes) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      ModelNode* n = Model().nodes.GetAt(p);
      if (n->elementCount == 0) n->shown = 0;
    }
    DeleteMarkedNodes();
  }
  return false;
}

// Unselects the selected nodes and removes those left without elements; selected nodes still in
// use stay.
void RefreshNodesAfterDelete() {
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode* n = Model().nodes.GetAt(p);
    if (!n->selected) continue;
    n->selected = 0;
    if (n->elementCount == 0) n->shown = 0;
  }
  DeleteMarkedNodes();
}

// ---------------------------------------------------------------------------------------------
// Undo records

int NodeUndo::AddBack() {
  InsertNodeRecord(record);
  return 0;
}

int NodeUndo::Remove() {
  if (!Model().nodes.IsValidID(record.number)) return 0;
  const ModelNode* n = Model().nodes.GetByID(record.number);
  if (n->elementCount > 0) return 0;
  // Refreshed from the table first, so a later AddBack restores the node as it was when removed,
  // not as it was when the record was made.
  record = *n;
  RemoveNodeRecord(record.number);
  return 0;
}

CSortedIDVector<ModelNode>& NodeRecords::Table() { return Model().nodes; }

// Index of a node in the node list of its storey, or -1.
static int StoreyListIndex(int storey, int number) {
  StoreyRecord* recs = StoreyRecords();
  if (!recs || storey < 0 || storey > Model().storeyConfig.storeyCount) return -1;
  const NumberList& L = recs[storey].nodes;
  for (int i = 0; i < L.GetCount(); ++i)
    if (L.GetAt(i) == number) return i;
  return -1;
}

// Keeps the coordinates and the place in the storey list as they are at construction, so the
// record must be made before the node is moved.
NodeMoveUndo::NodeMoveUndo(const ModelNode& n)
    : NodeValueUndo(n.number), x(n.x), y(n.y), z(n.z), listPos(StoreyListIndex(n.storey, n.number)) {}

// Serves undo and redo alike: each call swaps the stored position with the node's and keeps the
// list place it left for the next call.
void NodeMoveUndo::Exchange(ModelNode& n) {
  std::swap(n.x, x), std::swap(n.y, y), std::swap(n.z, z);
  const int old = n.storey;
  // Looked up before AssignStorey, while the node is still listed under its old storey.
  const int at = StoreyListIndex(old, n.number);
  n.AssignStorey();
  StoreyRecord* recs = StoreyRecords();
  // When the storey is unchanged and the node is listed, its place in the list is already right.
  if (!recs || (old == n.storey && at >= 0)) return;
  if (at >= 0) recs[old].nodes.RemoveAt(at);
  if (n.storey >= 0 && n.storey <= Model().storeyConfig.storeyCount) {
    NumberList& L = recs[n.storey].nodes;
    // Going back to the former place restores the list order, not just its contents. A place that
    // no longer fits falls back to a plain addition.
    if (listPos >= 0 && listPos <= L.GetCount())
      L.InsertAt(listPos, n.number);
    else
      AddToStorey(kStoreyNodes, n.storey, n.number);
  }
  // For example, a node leaving place 4 of its old list stores 4 here, and the reverse exchange
  // puts it back there.
  listPos = at;
}

// ---------------------------------------------------------------------------------------------
// Load and mass vectors

bool Vector6::IsZero() const {
  for (double c : v)
    if (!(std::fabs(c) < 1e-6)) return false;
  return true;
}
bool Vector6::IsEqual(const Vector6& o) const {
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(v[i] - o.v[i]) < 1e-6)) return false;
  return true;
}
void Vector6::Add(const Vector6& o) {
  for (int i = 0; i < 6; ++i) v[i] += o.v[i];
}
void Vector6::Abs() {
  for (double& c : v) c = std::fabs(c);
}
// The factors a, b and c are those for force, mass and length. Kind 1 scales forces and moments,
// kind 3 masses and rotational inertias; other kinds than 1 to 3 change nothing. With a = 1000 and
// c = 1000, kind 1 multiplies the first three components by 1000 and the last three by 1000000.
void Vector6::ScaleUnits(double a, double b, double c, int kind) {
  double f1 = 1, f2 = 1;
  if (kind == 1) f1 = a, f2 = a * c;
  if (kind == 2) f1 = a / c, f2 = a * c;
  if (kind == 3) f1 = b, f2 = b * c * c;
  for (int i = 0; i < 3; ++i) v[i] *= f1;
  for (int i = 3; i < 6; ++i) v[i] *= f2;
}

// The result is a 1-based index. It is 0 for a zero vector and also when the array cannot take
// another, so 0 alone does not tell the two apart.
static int FindOrAddVector(NodeLoadArray& a, const Vector6& v) {
  if (v.IsZero()) return 0;
  for (int i = 0; i < a.GetCount(); ++i)
    if (a.GetAt(i).IsEqual(v)) return i + 1;
  if (!a.Add(v)) return 0;
  return a.GetCount();
}
int FindOrAddNodeLoadVector(const Vector6& v) { return FindOrAddVector(Model().nodeLoadVectors, v); }
int FindOrAddNodeMassVector(Vector6& v) {
  // The signs are removed in the caller's own vector, not in a copy.
  v.Abs();
  return FindOrAddVector(Model().nodeMassVectors, v);
}

int PurgeNodeLoadVectors() {
  // The count is taken before the purge and returned, so it tells how many vectors there were, not
  // how many remain.
  const int n = Model().nodeLoadVectors.GetCount();
  if (n <= 0) return n;
  PurgeLoadRecords(Model().nodes, Model().nodeLoadVectors, [](const Vector6& v) { return v.IsZero(); });
  return n;
}

// ---------------------------------------------------------------------------------------------
// Springs

bool NodeSpring::IsNull() const {
  if (stiffness < 1e-5 || node1 <= 0) return true;
  if (node2 > 0) return false;
  return std::fabs(direction[0]) + std::fabs(direction[1]) + std::fabs(direction[2]) < 0.0001;
}

// For link springs the order of the nodes does not matter and the direction is not compared. For
// grounded springs the cross product is tested, so opposite directions count as the same: (0, 0,
// 1) and (0, 0, -1) give 0 in each component.
bool NodeSpring::IsSame(const NodeSpring& b) const {
  if (kind != b.kind) return false;
  if (node2 > 0 || b.node2 > 0) return (node1 == b.node1 && node2 == b.node2) || (node1 == b.node2 && node2 == b.node1);
  if (node1 != b.node1) return false;
  const double* a = direction;
  const double* c = b.direction;
  double cx = a[1] * c[2] - a[2] * c[1], cy = a[2] * c[0] - a[0] * c[2], cz = a[0] * c[1] - a[1] * c[0];
  return std::fabs(cx) <= 0.001 && std::fabs(cy) <= 0.001 && std::fabs(cz) <= 0.001;
}

void NodeSpring::MakeStiffnessPositive() { stiffness = std::fabs(stiffness); }

int FindSameSpring(const NodeSpring& s, int& freeNumber) {
  return FindMatching(Model().springs, freeNumber, [&](const NodeSpring& t) { return t.IsSame(s); });
}

// Link springs are matched by node pair and kind, grounded ones by node, kind and line of action.
// With replace the new spring takes over, otherwise stiffnesses are combined. In both cases the
// new one-way kind overrides that of a matching spring.
void AddOrMergeSpring(NodeSpring s, bool replace) {
  s.MakeStiffnessPositive();
  int freeNumber = 0;
  if (s.node2 > 0) {
    int found = FindSameSpring(s, freeNumber);
    if (replace) {
      if (found) {
        // Replacing with a null spring is the way to delete a link.
        if (s.IsNull()) {
          Model().springs.RemoveID(found);
        } else {
          NodeSpring* f = Model().springs.GetByID(found);
          f->stiffness = s.stiffness;
          f->oneWay = s.oneWay;
        }
      } else if (!s.IsNull()) {
        s.number = freeNumber;
        Model().springs.Add(s);
      }
      return;
    }
    if (s.IsNull()) return;
    if (found) {
      NodeSpring* f = Model().springs.GetByID(found);
      f->stiffness += s.stiffness;
      f->oneWay = s.oneWay;
    } else {
      s.number = freeNumber;
      Model().springs.Add(s);
    }
    return;
  }
  // Replacing clears the grounded springs of the node, whatever their kind or direction, before
  // the new one is added. A null spring therefore just clears them.
  if (replace) {
    for (int p = Model().springs.GetCount() - 1; p >= 0; --p) {
      const NodeSpring* f = Model().springs.GetAt(p);
      if (f->node2 <= 0 && f->node1 == s.node1) Model().springs.RemoveAt(p);
    }
    if (!s.IsNull()) {
      // No search was made on this path, so the free number is asked for here, after the removals.
      s.number = Model().springs.NextFreeNumber();
      Model().springs.Add(s);
    }
    return;
  }
  if (s.IsNull()) return;
  int found = FindSameSpring(s, freeNumber);
  if (!found) {
    s.number = freeNumber;
    Model().springs.Add(s);
    return;
  }
  NodeSpring* f = Model().springs.GetByID(found);
  f->oneWay = s.oneWay;
  // The match may run either way along the line; the sign of the dot product tells which.
  double dot = f->direction[0] * s.direction[0] + f->direction[1] * s.direction[1] + f->direction[2] * s.direction[2];
  if (dot >= 0) {
    f->stiffness += s.stiffness;
    return;
  }
  // The spring runs opposite to the stored one, so the stiffnesses are subtracted. Stored 100 and
  // new 30 leave 70 in the old direction; stored 30 and new 100 give -70, kept as 70 with the
  // direction turned round; equal values remove the spring.
  double k = f->stiffness - s.stiffness;
  if (k < -1e-5) {
    f->stiffness = -k;
    for (double& d : f->direction) d = -d;
  } else if (std::fabs(k) < 1e-5) {
    Model().springs.RemoveID(found);
  } else {
    f->stiffness = k;
  }
}

void CheckNodeSprings() {
  for (int p = Model().springs.GetCount() - 1; p >= 0; --p) {
    const NodeSpring* s = Model().springs.GetAt(p);
    // Null springs go without a message; a spring on a missing node is reported, one message per
    // spring.
    if (s->IsNull()) {
      Model().springs.RemoveAt(p);
      continue;
    }
    if (!Model().nodes.IsValidID(s->node1) || (s->node2 > 0 && !Model().nodes.IsValidID(s->node2))) {
      UI().ShowMessageBox("为部分弹簧施加在不存在的节点上，系统将删除相应项！");
      Model().springs.RemoveAt(p);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Prescribed displacements

bool NodeDisplacement::IsSameDirection(const NodeDisplacement& o) const {
  if (node != o.node || kind != o.kind) return false;
  double aa = 0, bb = 0, ab = 0;
  for (int i = 0; i < 3; ++i) {
    aa += double(direction[i]) * direction[i];
    bb += double(o.direction[i]) * o.direction[i];
    ab += double(direction[i]) * o.direction[i];
  }
  double len = std::sqrt(aa * bb);
  // A direction of zero length has no angle and matches whatever the other one is.
  if (len < 1e-10) return true;
  // Rounding can push the quotient just past 1, where acos would give NaN and two equal directions
  // would fail to match.
  double c = std::clamp(ab / len, -1.0, 1.0);
  return std::acos(c) * 180.0 / M_PI < Model().dispAngleTol;
}

bool NodeDisplacement::IsComplete() const {
  if (values.GetCount() == 0) return false;
  // With the direction taken towards a point, the stored direction is not tested.
  if (Model().dispDirectionToPoint) return true;
  return std::fabs(direction[0]) + std::fabs(direction[1]) + std::fabs(direction[2]) >= 0.0001;
}

// int32 node, int32 kind, int32 k, k x float64, 3 x float32 direction
template <class A>
void NodeDisplacement::Fields(A& a, int) {
  a.Field(node);
  a.Field(kind);
  int32_t k = values.GetCount();
  a.Count(k, 8);
  // Emptied only after the count was taken, so that a record used before does not keep its old
  // values.
  if constexpr (A::kLoading) values.RemoveAll();
  for (int32_t i = 0; i < k && !a.Fail(); ++i) {
    double v = 0;
    if constexpr (!A::kLoading) v = values.GetAt(i);
    a.Field(v);
    if constexpr (A::kLoading) values.Add(v);
  }
  a.Field(direction);
}
PRJ_RECORD_FIELDS(NodeDisplacement)

// ---------------------------------------------------------------------------------------------
// Data-file segments

void WriteSpringSegment(FILE* f) {
  if (Model().springs.GetCount() == 0) return;
  std::fputs("\nLSPRING\n", f);
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    std::fprintf(f, DATA_KEYS(alib::schema::kLinkSpring, "%d N=%d %d T=%d K=%.4g "), s.number, s.node1, s.node2, s.kind,
                 s.stiffness);
    // The direction is written only for a grounded spring; a link is described by its two nodes.
    if (s.node2 == 0)
      std::fprintf(f, DATA_KEYS(alib::schema::kLinkSpring, "DIR1=%.4g %.4g %.4g "), s.direction[0], s.direction[1],
                   s.direction[2]);
    // Written only for an axial one-way spring that is switched off at the moment.
    if (s.oneWay != 0 && s.switchedOff != 0 && s.kind == 0)
      std::fputs(DATA_KEYS(alib::schema::kLinkSpring, "KRF=1E-10 "), f);
    std::fprintf(f, DATA_KEYS(alib::schema::kLinkSpring, "ACT=%d \n"), s.active);
  }
}

void WriteDisplacementSegment(FILE* f) {
  if (Model().nodeDisps.GetCount() == 0) return;
  std::fputs("\nDISPLACEMENT\n", f);
  for (int i = 0; i < Model().nodeDisps.GetCount(); ++i) {
    const NodeDisplacement& d = Model().nodeDisps.GetAt(i);
    std::fprintf(f, DATA_KEYS(alib::schema::kDisplacement, "%d DIR1=%.4g %.4g %.4g T=%d "), d.node, d.direction[0],
                 d.direction[1], d.direction[2], d.kind);
    std::fputs(
        d.kind != 0 ? DATA_KEYS(alib::schema::kDisplacement, "U=") : DATA_KEYS(alib::schema::kDisplacement, "R="), f);
    for (int k = 0; k < d.values.GetCount(); ++k) {
      char text[64];
      std::snprintf(text, sizeof text, "%.5f", d.values.GetAt(k));
      std::fprintf(f, "%s ", CompressFloatString(text, 1));
    }
    std::fputs("\n", f);
  }
}

void WriteSpringLibrarySection(bofstream& s) {
  if (Model().springs.GetCount() == 0) return;
  CSortedIDVector<DNodeSpring> lib(Model().springs.GetCount(), 128);
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& sp = *Model().springs.GetAt(p);
    DNodeSpring d;
    d.number = sp.number;
    d.nodeI = sp.node1;
    d.nodeJ = sp.node2;
    d.kind = sp.kind;
    d.stiffness = sp.stiffness;
    for (int i = 0; i < 3; ++i) d.dir[static_cast<size_t>(i)] = sp.direction[i];
    lib.Add(d);
  }
  WriteTableSection(s, "NODESPRI", lib);
}

void WriteDisplacementLibrarySection(bofstream& s) {
  if (Model().nodeDisps.GetCount() == 0) return;
  COrderedVector<DNodeDisplacement> lib(Model().nodeDisps.GetCount(), 128);
  for (int i = 0; i < Model().nodeDisps.GetCount(); ++i) {
    const NodeDisplacement& nd = Model().nodeDisps.GetAt(i);
    DNodeDisplacement d;
    d.node = nd.node;
    d.kind = nd.kind;
    // Library values are keyed from 1, so the first value gets key 1.
    for (int k = 0; k < nd.values.GetCount(); ++k) d.values.Insert(k + 1, nd.values.GetAt(k), 0);
    // A displacement without values still gets one entry of value 0, so its list in the library is
    // not empty.
    if (nd.values.GetCount() == 0) d.values.Insert(1, 0, 1);
    for (int k = 0; k < 3; ++k) d.dir[static_cast<size_t>(k)] = nd.direction[k];
    lib.Add(d);
  }
  WriteTableSection(s, "NODEDISP", lib);
}

// ---------------------------------------------------------------------------------------------
// Project-file node section

static void SaveSpring(PrjWriter& w, const NodeSpring& s) {
  w.I32(s.number);
  w.U8(s.oneWay);
  w.I16(s.active);
  w.I32(s.node1);
  w.I32(s.node2);
  w.U8(s.kind);
  w.F64(s.stiffness);
  for (double d : s.direction) w.F64(d);
}

// The order is nodes, load vectors, mass vectors, springs, displacements and the displacement
// template, and LoadNodeSection reads them back in the same order.
void SaveNodeSection(PrjWriter& w) {
  UI().ShowStatusText("正存入节点信息...");
  w.I32(Model().nodes.GetCount());
  for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->Save(w);
  w.I32(Model().nodeLoadVectors.GetCount());
  for (int i = 0; i < Model().nodeLoadVectors.GetCount(); ++i)
    for (double c : Model().nodeLoadVectors.GetAt(i).v) w.F64(c);
  w.I32(Model().nodeMassVectors.GetCount());
  for (int i = 0; i < Model().nodeMassVectors.GetCount(); ++i)
    for (double c : Model().nodeMassVectors.GetAt(i).v) w.F64(c);
  w.I32(Model().springs.GetCount());
  for (int p = 0; p < Model().springs.GetCount(); ++p) SaveSpring(w, *Model().springs.GetAt(p));
  SaveRecords(w, Model().nodeDisps);
  SaveRecord(w, Model().nodeDispTemplate);
}

static int ReadVectors(PrjReader& r, NodeLoadArray& a) {
  // A vector is six float64, hence 48 bytes each.
  int32_t n = r.Count(48);
  a.RemoveAll();
  if (r.Fail()) return 0;
  // Sized for at least one entry even when the file holds none.
  if (!a.SetSize(std::max(n, 1))) return 0;
  for (int32_t i = 0; i < n && !r.Fail(); ++i) {
    Vector6 v;
    for (double& c : v.v) c = r.F64();
    a.Add(v);
  }
  return r.Fail() ? 0 : 1;
}

// Returns 1 on success and 0 on failure. The tables are filled in place, so after a failure they
// may hold part of the section and must not be used as a model.
int LoadNodeSection(PrjReader& r, int V) {
  UI().ShowStatusText("正读入节点信息...");
  Model().nodes.RemoveAll();
  // The smallest node record of the oldest layout: 4 + 4 + 24 + 2 + 2 + 2 + 2 + 2 + 1 bytes.
  const int32_t n = r.Count(40);
  if (r.Fail()) return 0;
  if (!Model().nodes.SetSize(n)) {
    UI().ShowMessageBox("节点数太多，无法分配必需的内存！");
    return 0;
  }
  // Each record is decoded straight into its slot (a reloaded table keeps its blocks, so the
  // nodes of the model before are read over, their load lists' buffers reused).
  // A number outside the table's range or a repeated number is a damaged file. The number map
  // is as long as the highest number, so numbers are held to the record library's read limit
  // (2^20, or 64 a record): a few bytes of a damaged file cannot ask for hundreds of megabytes.
  const long long highest = CSortedIDVector<ModelNode>::ReadNumberLimit(n);
  // The record decoding is inlined here, so that no call is made per record; files of this
  // program's version take a copy with the version a constant, whose tests then fold away.
  auto fillAll = [&](const auto version) {
    return Model().nodes.AddFilledRun(
        n, [&](ModelNode & node, int32_t i) __attribute__((always_inline)) {
          if (version > 610)
            LoadCurrentRecord(node, r, version);
          else
            node.LoadFields(r, version);
          // Progress is shown once per 1024 records to keep the screen work small against the
          // decoding.
          if ((i & 1023) == 0) [[unlikely]]
            UI().ShowProgress(double(i + 1) / n);
          return !r.Fail() && node.number <= highest && CoordinatesInRange(node);
        });
  };
  const int32_t stored = V == kProjectVersion ? fillAll(std::integral_constant<int, kProjectVersion>()) : fillAll(V);
  // Fewer records stored than announced means the run stopped at a bad one, and the rest of the
  // section cannot be placed.
  if (stored != n) {
    r.SetFail();
    return 0;
  }
  if (!ReadVectors(r, Model().nodeLoadVectors)) return 0;
  if (V < 600) {
    // The smallest entry is a node number alone, 2 bytes before version 490 and 4 from then on,
    // because an entry with a number below 1 has nothing after it.
    int32_t m = r.Count(V < 490 ? 2 : 4);
    for (int32_t i = 0; i < m && !r.Fail(); ++i) {
      int32_t num = V < 490 ? r.I16() : r.I32();
      if (num < 1) continue;
      int16_t lc = r.I16();
      int32_t idx = V < 490 ? r.I16() : r.I32();
      // An entry for an unknown node has been read in full by now, so dropping it keeps the reader
      // in step.
      if (!r.Fail() && Model().nodes.IsValidID(num))
        Model().nodes.GetByID(num)->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, idx));
    }
  }
  if (!ReadVectors(r, Model().nodeMassVectors)) return 0;
  Model().springs.RemoveAll();
  Model().nodeDisps.RemoveAll();
  if (V < 600) {
    int32_t s = r.Count(48);
    if (s > 0) {
      // The old springs are stepped over unread. These versions end the section here, so
      // displacements and template are not looked for.
      r.Skip(48 * static_cast<size_t>(s));
      UI().ShowMessageBox("由于兼容性原因，无法读取旧版本的弹簧信息，您需要重新施加弹簧数据！");
    }
    return r.Fail() ? 0 : 1;
  }
  const bool full = V > 610;
  // From 611 on a record also holds number, one-way kind and active flag: 4 + 1 + 2 = 7 bytes more
  // than the 41 before.
  int32_t s = r.Count(full ? 48 : 41);  // bytes of a spring record
  for (int32_t i = 0; i < s && !r.Fail(); ++i) {
    NodeSpring sp;
    if (full) {
      sp.number = r.I32();
      sp.oneWay = r.U8();
      sp.active = r.I16();
    } else {
      // Older records carry no number and are numbered by their position from 1.
      sp.number = i + 1;
    }
    sp.node1 = r.I32();
    sp.node2 = r.I32();
    sp.kind = r.U8();
    sp.stiffness = r.F64();
    for (double& d : sp.direction) d = r.F64();
    // A number that is out of range or already taken fails the whole load, since springs are
    // looked up by number.
    if (r.Fail() || sp.number <= 0 || sp.number > CSortedIDVector<NodeSpring>::ReadNumberLimit(s) ||
        Model().springs.IsValidID(sp.number) || !Model().springs.Add(sp)) {
      r.SetFail();
      return 0;
    }
  }
  // The smallest record has no values: 4 + 4 + 4 + 12 = 24 bytes.
  int32_t d = r.Count(24);
  if (r.Fail() || !Model().nodeDisps.SetSize(std::max(d, 1))) return 0;
  for (int32_t i = 0; i < d && !r.Fail(); ++i) {
    NodeDisplacement rec;
    LoadRecord(r, V, rec);
    Model().nodeDisps.Add(rec);
  }
  LoadRecord(r, V, Model().nodeDispTemplate);
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks into the store

static void ClearNodes(VekStore& store) {
  store.nodes.RemoveAll();
  store.nodeLoadVectors.SetSize(0);
  store.nodeMassVectors.SetSize(0);
  store.springs.RemoveAll();
  store.nodeDisps.SetSize(0);
}

static int NodeExists(int n) { return Model().nodes.IsValidID(n); }

bool CoordinatesInRange(const ModelNode& n) {
  // A NaN fails every comparison, so it is out of range too.
  return std::fabs(n.x) <= kMaxCoordinate && std::fabs(n.y) <= kMaxCoordinate && std::fabs(n.z) <= kMaxCoordinate;
}

// With emptyAllowed a 0 passes as an unused place; otherwise it has to be a valid node like the
// rest. A count of 0 gives true.
bool NodesExist(const int32_t* numbers, size_t count, bool emptyAllowed) {
  for (size_t i = 0; i < count; ++i)
    if (!(emptyAllowed && numbers[i] == 0) && !Model().nodes.IsValidID(numbers[i])) return false;
  return true;
}

// Storeys of all nodes again and the storey node lists rebuilt in number order.
static void RecomputeNodeStoreys() {
  StoreyRecord* recs = StoreyRecords();
  if (recs)
    for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) recs[s].nodes.RemoveAll();
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode* n = Model().nodes.GetAt(p);
    n->AssignStorey();
    // Nodes of storey -1, such as those above the top, enter no list.
    if (recs && n->storey >= 0) AddToStorey(kStoreyNodes, n->storey, n->number);
  }
}

// A change of the unit system: lengths by L, forces by F, masses by M.
static void ScaleNodeUnits(VekStore& store, double F, double M, double L) {
  // Only coordinates are scaled here; storeys and the storey lists are not assigned again.
  for (int p = 0; p < store.nodes.GetCount(); ++p) store.nodes.GetAt(p)->ScaleCoordinates(L);
  for (int i = 0; i < store.nodeLoadVectors.GetCount(); ++i) store.nodeLoadVectors.ElementAt(i)->ScaleUnits(F, M, L, 1);
  for (int i = 0; i < store.nodeMassVectors.GetCount(); ++i) store.nodeMassVectors.ElementAt(i)->ScaleUnits(F, M, L, 3);
  for (int p = 0; p < store.springs.GetCount(); ++p) store.springs.GetAt(p)->ScaleUnits(F, L);
  auto scaleValues = [L](NodeDisplacement& d) {
    for (int k = 0; k < d.values.GetCount(); ++k) *d.values.ElementAt(k) *= L;
  };
  for (int i = 0; i < store.nodeDisps.GetCount(); ++i) scaleValues(*store.nodeDisps.ElementAt(i));
  scaleValues(store.nodeDispTemplate);
}

// Hooks the node tables into loading, saving, clearing and unit changes; until it has run the
// store does not reach them through these hooks.
void InstallNodeSection(VekStore& store) {
  // The model is emptied and filled again with every project read: the table keeps its blocks,
  // so a reload reads over the records of the model before instead of taking fresh memory.
  store.nodes.SetKeepBlocks(true);
  RegisterUnitScaler(store, ScaleNodeUnits);
  ProjectSectionSlot(store, 3) = {"nodes", SaveNodeSection, LoadNodeSection};
  RegisterClearHook(store, kClearNodes, ClearNodes);
  NodeStoreyHooks().exists = NodeExists;
  NodeStoreyHooks().recompute = RecomputeNodeStoreys;
}
