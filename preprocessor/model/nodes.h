// nodes: the node table, the node record, and the node attribute tables (load and mass
// vectors, springs, prescribed displacements) with their project-file section.
//
// Every element kind refers to nodes by number. Two points are one node when they differ by at
// most NodeSpacing in x and y and by at most VerticalNodeSpacing in z (bounds inclusive).
// In a model with storeys a node is listed in the node list of its storey, and the search for
// an existing node at a point walks only that list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "model/loadlistio.h"
#include "model/prjio.h"
#include "base/CString.h"
#include "model/undo.h"
#include "kavellib/blockvector.h"
#include "kavellib/valuearray.h"

struct ProjectSection;
class VekStore;

struct NodePoint {
  double x = 0, y = 0, z = 0;
};
// The point the fraction t of the way from a to b.
inline NodePoint Lerp(const NodePoint& a, const NodePoint& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The project-file record is read and written through one field list (RecordFields in nodes.cpp,
// which gives the byte layout), never by copying the struct's memory.
struct ModelNode {
  int32_t number = 0;          // >= 1, the key of Model().nodes
  int32_t master = 0;          // rigid-floor master: 0 none
  double x = 0, y = 0, z = 0;  // z is vertical
  int16_t elementCount = 0;    // element ends and corners attached to the node
  int16_t storey = -1;         // -1 none
  uint8_t onStoreyFloor = 0;   // 1 at the floor level of its storey
  uint8_t tower = 1;
  int16_t layer = 0;
  int32_t massIndex = 0;  // 1-based into Model().nodeMassVectors, 0 none
  uint8_t restraint = 0;  // bit 0 Ux .. bit 5 Rz; a set bit fixes the freedom
  uint8_t shown = 1;      // 0: marked for deletion (drawn in the background colour)
  uint8_t selected = 0;   // transient, not saved
  double temperature = 0;
  LoadCaseList loads;  // per load case: 1-based index into Model().nodeLoadVectors

  ModelNode() = default;
  // A node at a point on the current layer, its storey assigned.
  explicit ModelNode(const NodePoint& p);

  // Layer, mass, temperature, tower and loads of another node.
  void CopyAttributes(const ModelNode& o);
  void GetPoint(NodePoint& p) const { p = {x, y, z}; }
  void SetPoint(const NodePoint& p) { x = p.x, y = p.y, z = p.z; }
  void ScaleCoordinates(double f) { x *= f, y *= f, z *= f; }
  void AssignStorey();
  bool Coincides(const ModelNode& o) const;
  bool IsShown(bool onWorkPlane, bool storeyRange) const;
  bool IsOnWorkPlane() const;
  // The node information text, and the dialog that shows it.
  CString InfoText() const;
  void ShowInfo() const;

  void Save(PrjWriter& w) const;
  // Reads a record of a file of the given version.
  void Load(PrjReader& r, int version);
  // Inlined into Load: the cursor over a measured record then lives in a register.
  template <class In>
  [[gnu::always_inline]] inline void LoadFields(In& r, int version);
  // The field list of the project-file record of a version, run by a reader (Node a ModelNode)
  // or by the writer (Node a const ModelNode, version the newest).
  template <class A, class Node>
  [[gnu::always_inline]] static inline void RecordFields(A& a, Node& n, int version);

  // Record-stream form of the table (number and coordinates); the project file uses Save.
  template <class A>
  void Fields(A& a) {
    a& number& x& y& z;
  }
  void Serialize(bofstream& s) const { const_cast<ModelNode*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

// Deletion of unused load records, for nodes and every element kind alike: drops the entries of
// the records' load lists (records: a table of objects with a LoadCaseList `loads`) that name no
// record of the load table (or one empty(record) calls empty) and the load records no entry
// names; the load records left keep their order and the entries take their new numbers. An
// entry naming a record beyond the table goes even when the table is empty.
template <class Records, class LoadTable, class Empty>
void PurgeLoadRecords(Records& records, LoadTable& table, Empty empty) {
  const int m = table.GetCount();
  std::vector<int> renum(static_cast<size_t>(m) + 1, 0);
  for (int p = 0; p < records.GetCount(); ++p) {
    LoadCaseList& L = records.GetAt(p)->loads;
    for (int i = L.GetCount() - 1; i >= 0; --i) {
      const int n = L.GetAt(i).GetInt();
      if (L.GetAt(i).loadCase == 0 || n < 1 || n > m || empty(table.GetAt(n - 1)))
        L.RemoveAt(i);
      else
        renum[static_cast<size_t>(n)] = 1;
    }
  }
  int next = 0;
  for (int i = 1; i <= m; ++i)
    if (renum[static_cast<size_t>(i)]) renum[static_cast<size_t>(i)] = ++next;
  for (int i = m; i >= 1; --i)
    if (!renum[static_cast<size_t>(i)]) table.RemoveAt(i - 1);
  for (int p = 0; p < records.GetCount(); ++p) {
    LoadCaseList& L = records.GetAt(p)->loads;
    for (int i = 0; i < L.GetCount(); ++i) L.ElementAt(i)->SetInt(renum[static_cast<size_t>(L.GetAt(i).GetInt())]);
  }
}
// The storey of an elevation: -1 without storeys or above the top storey, 0 below the base,
// else k with E(k-1) <= z - tol < E(k) (a node at exactly E(k) belongs to storey k).
int StoreyOfElevation(double z, double tol);
// The tolerance of storey assignment: the smaller of VerticalNodeSpacing and 0.001.
double StoreyTolerance();
// Whether a node lies in the store's current elevation plane (Model().elevations.Contains: every
// node while no plane is set).
bool NodeInElevationPlane(const ModelNode& n);

// The number of the node at the point, adding one when none is there; 0 when the table
// cannot grow. Pushes a node record into the open undo group when it adds.
int AddNode(const NodePoint& p);
// The number of an existing node at the point, or 0.
int FindNodeAt(const NodePoint& p);
// The first node (by number) coinciding with the node, or 0 and freeNumber = the lowest
// unused number.
int FindCoincidentNode(const ModelNode& node, int& freeNumber);
// Deletes the free nodes whose `shown` is 0; nodes still used keep their place (shown = 1).
void DeleteMarkedNodes();
// Asks whether the free nodes are to be deleted; true only when there were none.
bool OfferDeleteFreeNodes();
// Deletes the selected nodes that became free.
void RefreshNodesAfterDelete();
// Drops every reference to the deleted numbers (flag[n] != 0 for n = 1 .. flags.size() - 1):
// springs, displacements and storey node lists.
void RemoveNodeReferences(const std::vector<char>& deleted);

// Puts a node (keeping its number) into the table and its storey list; 0 when it cannot.
int InsertNodeRecord(const ModelNode& n);
// Takes a free node out of the table and its storey list; 0 when it is missing or used.
int RemoveNodeRecord(int number);

// Added (deleted 0) or deleted (1) node: the undo record keeps a copy.
class NodeUndo : public AddDeleteUndo<ModelNode> {
 public:
  using AddDeleteUndo::AddDeleteUndo;

 private:
  int AddBack() override;
  int Remove() override;
};

// Value records of node attributes: Undo and Redo exchange the saved values with the node's.
// The node table, as the value records find their node in it.
struct NodeRecords {
  using Element = ModelNode;
  static CSortedIDVector<ModelNode>& Table();
};
using NodeValueUndo = ValueUndo<NodeRecords>;
using NodeTemperatureUndo = MemberUndo<NodeRecords, &ModelNode::temperature>;
using NodeRestraintUndo = MemberUndo<NodeRecords, &ModelNode::restraint>;
using NodeMassUndo = MemberUndo<NodeRecords, &ModelNode::massIndex>;
using NodeTowerUndo = MemberUndo<NodeRecords, &ModelNode::tower>;
using NodeLoadListUndo = MemberUndo<NodeRecords, &ModelNode::loads>;
// A moved node: it also goes back to its place in the node list of its former storey (the
// command appends it to the list of its new storey). Asks for a full redraw.
class NodeMoveUndo : public NodeValueUndo {
 public:
  NodeMoveUndo(const ModelNode& n);
  int Undo() override {
    NodeValueUndo::Undo();
    return 1;
  }
  void Exchange(ModelNode& n) override;
  double x, y, z;
  int listPos;  // index in the storey list the node goes back to; -1 none
};

// ---------------------------------------------------------------------------------------------
// Load and mass vectors, springs, prescribed displacements

struct Vector6 {
  double v[6] = {};
  bool IsZero() const;
  bool IsEqual(const Vector6& o) const;
  void Add(const Vector6& o);
  void Abs();
  void Clear() { *this = Vector6(); }
  void ScaleUnits(double a, double b, double c, int kind);
  bool operator==(const Vector6& o) const { return IsEqual(o); }
};

using NodeLoadArray = CValueArray<Vector6>;

int FindOrAddNodeLoadVector(const Vector6& v);
int FindOrAddNodeMassVector(Vector6& v);
int PurgeNodeLoadVectors();

struct NodeSpring {
  uint8_t drawState = 'A';
  uint8_t selectState = 'B';
  int32_t number = 0;
  uint8_t oneWay = 0;       // 0 both, 1 tension only, 2 compression only
  uint8_t switchedOff = 0;  // set by the one-way iteration of an analysis
  int32_t node1 = 0;        // the node of a grounded spring, first node of a link spring
  int32_t node2 = 0;        // second node of a link spring; 0 grounded
  uint8_t kind = 0;         // 0 axial, 1 torsional
  double stiffness = 0;
  double direction[3] = {};  // of a grounded spring
  int16_t active = 1;

  bool IsNull() const;
  bool IsSame(const NodeSpring& b) const;
  void MakeStiffnessPositive();
  void ScaleUnits(double F, double L) { stiffness *= F / L; }

  // Record-stream form: number, nodes, kind, stiffness and direction.
  template <class A>
  void Fields(A& a) {
    a& number& node1& node2& kind& stiffness& direction;
  }
  void Serialize(bofstream& s) const { const_cast<NodeSpring*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

int FindSameSpring(const NodeSpring& s, int& freeNumber);
void AddOrMergeSpring(NodeSpring s, bool replace);
void CheckNodeSprings();

struct NodeDisplacement {
  int32_t node = 0;
  int32_t kind = 1;  // 1 translation, 0 rotation
  CValueArray<double> values{0, 128};
  float direction[3] = {};

  NodeDisplacement() { values.Add(0.0); }
  bool IsSameDirection(const NodeDisplacement& o) const;
  bool IsComplete() const;
  // The project-file record (nodes.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};

// Data-file segments: LSPRING (springs in number order) and DISPLACEMENT.
void WriteSpringSegment(FILE* f);
void WriteDisplacementSegment(FILE* f);
// Library sections of the same data, each only when there is something to write: NODESPRI
// (the springs in number order: number, nodes, kind, stiffness, direction) and NODEDISP (one
// record per displacement in array order: node, kind, the value of load case i as the entry
// (i, value, 0), or (1, 0, 1) for a record without values, and the direction).
void WriteSpringLibrarySection(bofstream& s);
void WriteDisplacementLibrarySection(bofstream& s);

// ---------------------------------------------------------------------------------------------
// Sorting, merging and renumbering

// sortOnly: renumber all nodes 1 .. n in the sort mode's order. Otherwise merge coincident
// nodes (exact: within 1e-6 and without questions; else within the option tolerances, asking
// before elements would degenerate) and number the rest 1 .. m in their old order. With
// listCount > 0 only the listed nodes take part in a merge. Returns 1 when the table changed.
int SortNodes(VekStore& store, bool sortOnly, bool exact, const int* list, int listCount);
// Merges the selected nodes.
void MergeSelectedNodes(VekStore& store);

// Replaces every node number k (1 <= k <= H) held in the model by map[k - 1].
void RewriteNodeReferences(VekStore& store, const int* map, int H);

// What the element kinds (and other holders of node numbers) plug in.
struct NodeReferenceHooks {
  // Rewrite every node number k (1 .. H) by map[k - 1].
  void (*rewrite)(const int* map, int H) = nullptr;
  // Drop references to deleted numbers (deleted[k] != 0).
  void (*remove)(const std::vector<char>& deleted) = nullptr;
  // The text of an element that holds both nodes ("%d号梁柱" ...), or false when none does.
  bool (*elementWithBoth)(int a, int b, CString& text) = nullptr;
  // After AddNode put a new node into the table (its undo record already pushed): the regions
  // take a node that lies inside them.
  void (*added)(int node) = nullptr;
};
void RegisterNodeReferenceHooks(const NodeReferenceHooks& h);
const std::vector<NodeReferenceHooks>& NodeRefHooks();
void NotifyNodeAdded(int node);
// Whether nodes a and b may be merged (asks when an element holds both).
bool AskMergeNodes(int a, int b);

// ---------------------------------------------------------------------------------------------
// Project-file node section

void SaveNodeSection(PrjWriter& w);
// A node record whose coordinates are out of range (CoordinatesInRange) fails the section, so that the
// project is refused as damaged.
int LoadNodeSection(PrjReader& r, int version);

// Coordinates a node of a real structure has: finite, and within kMaxCoordinate of the origin. A damaged
// file's float extreme (3.4E38) or NaN would overflow every projection and line of the drawing.
inline constexpr double kMaxCoordinate = 1e8;
bool CoordinatesInRange(const ModelNode& n);
// True when each of the count numbers names a node of the model (with emptyAllowed a 0 is a place the
// record leaves empty). Every element reader holds its records' nodes to it: a record naming a node
// the file lacks makes the project damaged.
bool NodesExist(const int32_t* numbers, size_t count, bool emptyAllowed = false);
inline bool NodesExist(const std::vector<int32_t>& numbers) { return NodesExist(numbers.data(), numbers.size()); }
// Plugs the node section, the clear hooks and the storey hooks of nodes into the store.
void InstallNodeSection(VekStore& store);
