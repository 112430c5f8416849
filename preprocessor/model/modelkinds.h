// modelkinds: the registry of element kinds, and what a kind plugs into the whole-model operations.
//
// An element kind (beam-columns, walls, shells, solids) registers one ElementKindHooks record,
// named by the analysis group code of its element groups. The record holds the kind's project-file
// section, its drawing, its part of the selection filter and the hooks of the whole-model commands
// (renumbering before an export, deletion of unused data, the data check, the support check, the
// editing of the selection, the storey commands and the analysis export). The commands walk the
// registry in its one order (ElementKinds) and skip hooks a kind left empty. The node table is not
// a kind: the commands treat it themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/exportcontext.h"
#include "model/nodes.h"
#include "model/noncopyable.h"
#include "kavellib/blockvector.h"

class CDC;
struct LayerRemap;
struct StoreyConfig;
struct SelectFilter;

// A kind is named by the group code of its element groups in the analysis data file (the code of
// the service library's kind table): FRAME, WALL, SHELL and SOL21 groups (the solids write SOL8R
// groups too where their records ask for them).
enum ElementKind : int {
  kKindFrames = 3,
  kKindWalls = 5,
  kKindSolids = 11,
  kKindShells = 14,
};

// The painter's order of the model picture, back to front: a later layer covers an earlier one
// where they overlap (the beam-columns on top). The floor regions are not a kind; they are
// drawn at their own place in it.
enum PaintRank : int {
  kPaintShells = 1,
  kPaintRegions = 2,
  kPaintSolids = 3,
  kPaintWalls = 4,
  kPaintFrames = 5,
};

// Selection over an element table (any table of records with number and selected).
template <class Table>
bool AnySelectedIn(Table& t) {
  for (int p = 0; p < t.GetCount(); ++p)
    if (t.GetAt(p)->selected) return true;
  return false;
}
template <class Table>
void ClearSelectionIn(Table& t) {
  for (int p = 0; p < t.GetCount(); ++p) t.GetAt(p)->selected = 0;
}
// The first selected record in table order, deselected: the information commands show one
// record a click. Null when none is selected.
template <class Table>
auto TakeFirstSelectedIn(Table& t) -> decltype(t.GetAt(0)) {
  for (int p = 0; p < t.GetCount(); ++p)
    if (auto* e = t.GetAt(p); e->selected) {
      e->selected = 0;
      return e;
    }
  return nullptr;
}
// The numbers of the selected elements in table order.
template <class Table>
std::vector<int> SelectedNumbersIn(Table& t) {
  std::vector<int> out;
  for (int p = 0; p < t.GetCount(); ++p)
    if (t.GetAt(p)->selected) out.push_back(t.GetAt(p)->number);
  return out;
}

// A map of points for copy j (1 .. count) of a command; false leaves the point out.
using PointMap = std::function<bool(int copy, NodePoint& p)>;

// How a copy is made, for what a kind changes beyond its node points.
struct CopyRun {
  enum Mode { kTranslation, kHelical, kMirror } mode = kTranslation;
  int count = 1;
  PointMap map;
  double helicalAngle = 0;  // degrees per copy (a copied column turns with it)
};

// The storey copy: source storey S, target T and the heights of the map.
struct StoreyCopyRun {
  explicit StoreyCopyRun(const StoreyConfig& storeys) : storeys(storeys) {}
  const StoreyConfig& storeys;  // the model's storeys, source and target among them
  int source = 0, target = 0;
  bool keepSpan = true;
  // The height z of a point of the source storey at the target ((z - zS) * s + zT).
  double MapHeight(double z) const { return (z - zS) * scale + zT; }
  double zS = 0, zT = 0, scale = 1;
  // The elevation of the storey that keeps a spanning element's far end (see the wall and
  // column rules): the target plus the offset of the other storey u, clamped.
  double FarLevel(int u) const;
  // The height at the target of a spanning element's far end z, a point of the other storey u:
  // the same place relative to its level (FarLevel) as the source point has relative to the
  // top of u, stretched by the ratio of the two storeys' heights. A far end on u's floor goes to
  // the level's floor, whatever height the near end has inside the source storey (a brace ending
  // at a crossing node, say).
  double FarHeight(int u, double z) const;
};

// One mouse pick as the kinds see it.
struct PickRun {
  const SelectFilter* filter = nullptr;
  bool all = false;         // the default selection: every kind, whatever the filter
  bool toggle = false;      // a hit element flips its selection (else it is selected)
  bool across = false;      // the elements of every shown storey, not the work storey's alone
  bool storeyPlan = false;  // a storey's plan is shown
};
// What a line member's click hit: nothing; an element, the area kinds still tried; an element
// that keeps the area kinds from being tried.
enum PickHit : int { kPickMissed = 0, kPickHit = 1, kPickMember = 2 };

// The conditions of the selection by property as a kind reads them: the element number (0 none)
// or, with displayedOnly, the shown elements alone; storey condition k for storey k - 2 (1: in
// no storey), layer condition k for layer k - 1; the 1-based material and the concrete, steel and
// variable section of a beam-column (0: no condition); and which beam-columns the dialog's scope
// takes (the beams, the columns).
struct PropertyQuery {
  int number = 0, storey = 0, layer = 0, material = 0;
  int section = 0, steelSection = 0, varSection = 0;
  bool displayedOnly = true, beams = true, columns = true;
  bool StoreyLayerMatch(int s, int l) const {
    return (storey == 0 || s == storey - 2) && (layer == 0 || l == layer - 1);
  }
  // A number, storey or layer condition, which every kind answers.
  bool Common() const { return number || storey || layer; }
  bool AnySection() const { return section || steelSection || varSection; }
};

struct ElementKindHooks {
  int kind = 0;  // its group code (ElementKind)
  // The project-file section (ProjectSectionSlot, modelstore.h) that holds the kind's records;
  // it places the kind in the registry (ElementKinds).
  int section = 0;
  // The status text while the data check runs over the kind (null: the kind is not checked).
  const char* checkStatus = nullptr;
  // Its slot in the display's number-range filter (ElementFilter::ranges, settings.h; the nodes
  // hold kNodeSlot), the label of that slot's row in the number-range dialog, and the highest
  // element number of its table (0 when empty), which bounds the range.
  int filterSlot = 0;
  const char* rangeLabel = nullptr;
  int (*lastNumber)() = nullptr;
  // Whether the selection filter addresses the kind (the view's area selections and the commands
  // on "the selected elements").
  bool (*filtered)(const SelectFilter& f) = nullptr;
  // The drawing (set by the kind's drawing part, which the analysis-side tools do not link): its
  // shown elements drawn into the model picture, the largest load value it draws (the scale of the
  // load symbols) and its place in the painter's order (kPaint*, drawmodel.h).
  void (*draw)(CDC& dc) = nullptr;
  double (*largestLoad)() = nullptr;
  int paintRank = 0;
  // The multi-tower display: the kind's elements of tower t drawn into dc (only counted without
  // one); the count.
  int (*drawTower)(CDC* dc, int tower) = nullptr;
  // The storey lists (storeys.h): the kind's list in every storey record (a StoreyListKind, -1
  // when it keeps none), whether a number is in its table (set with the list: a rebuild drops
  // listed numbers that are not), and the storey of every record again from its nodes with the
  // lists following (run after the nodes' own).
  int storeyList = -1;
  int (*storeyExists)(int number) = nullptr;
  void (*recomputeStoreys)() = nullptr;
  // The mouse picks of the view, each toggling or selecting what it hits and telling whether it
  // changed the selection; the caller has checked the filter (PickRun). A click first tries the
  // line members (pickMemberAt) in the registry's order, the first hit ending the try, then the
  // nodes, then every area kind (pickAt) unless a member hit said kPickMember.
  int (*pickMemberAt)(int x, int y, const PickRun& run) = nullptr;
  bool (*pickAt)(int x, int y, const PickRun& run) = nullptr;
  bool (*pickInRect)(int left, int top, int right, int bottom, const PickRun& run) = nullptr;
  bool (*pickInPolygon)(int n, const int* xs, const int* ys, const PickRun& run) = nullptr;
  bool (*pickOnLine)(int x1, int y1, int x2, int y2, const PickRun& run) = nullptr;
  // Numbers the kind's table 1 .. n in its order and rewrites what refers to its numbers;
  // 1 when any number changed.
  int (*renumber)() = nullptr;
  // Adds 1 to uses[n] for each node n (1 .. uses.size() - 1) an element of the kind holds.
  void (*countNodeUses)(std::vector<int16_t>& uses) = nullptr;
  // Calls fn with every element's material number, in table order.
  void (*visitMaterials)(const std::function<void(int16_t&)>& fn) = nullptr;
  // Calls fn with every element's storey (-1 none) and its construction stage, in table order.
  void (*visitStages)(const std::function<void(int storey, int16_t& stage)>& fn) = nullptr;
  // The same for what the export builds beside the elements and writes with a stage of its own
  // (the penalty couplings of the solids): set between the restraints and the element groups.
  void (*visitExportStages)(const std::function<void(int storey, int16_t& stage)>& fn) = nullptr;
  // An element the overall stability analysis cannot take (any solid; a wall with openings).
  bool (*blocksStability)() = nullptr;
  // The material command on the kind's selected elements (each unselected, with its undo
  // record, inside the caller's undo group).
  void (*assignMaterial)(int16_t material) = nullptr;
  // Writes the table's key into each record whose own number differs; the count repaired.
  int (*repairNumbers)() = nullptr;
  // The kind's checks of the data check, in their order: 1 when nothing was found (faulty
  // elements are left selected).
  int (*check)() = nullptr;
  // Deletes the kind's load records nothing refers to and renumbers the references.
  void (*purge)() = nullptr;
  // The selection: any selected element; clear the selection; the selected numbers in table
  // order.
  bool (*anySelected)() = nullptr;
  void (*clearSelection)() = nullptr;
  std::vector<int> (*selectedNumbers)() = nullptr;
  // The selection by property: the kind's unselected elements that meet the query become
  // selected; the count newly selected. A kind answers only the conditions it knows: a query
  // with none of them selects nothing of it. The dialog's kind checks reach the kind through
  // `filtered`.
  int (*selectByProperty)(const PropertyQuery& q) = nullptr;
  // The elements of storey s become selected (a storey model's whole-storey selection).
  void (*selectStorey)(int s) = nullptr;
  // The layer manager's deletion of layers: each element takes its layer's new index, and one
  // on a deleted layer is selected (to be deleted) instead (LayerRemap, storeys.h).
  void (*relayer)(const LayerRemap& m) = nullptr;
  // The drawing layer of element `number`, null when there is no such element.
  int16_t* (*layerOf)(int number) = nullptr;
  // Copies of the selected elements (their nodes through AddNode, the new elements through
  // the kind's add operation, which pushes their undo records).
  void (*copySelected)(const CopyRun& run) = nullptr;
  // Moves the selected elements: an element whose nodes are all selected moves with them;
  // another is detached onto nodes at the mapped points (one undo record of its old nodes).
  void (*moveSelected)(const PointMap& map) = nullptr;
  // Deletes the selected elements (with their undo records).
  void (*deleteSelected)() = nullptr;
  // Copies the selected elements of the source storey to the target storey.
  void (*copyStorey)(const StoreyCopyRun& run) = nullptr;
  // Storey commands. After storey k + 1 (height h) was inserted: raise the storey numbers of
  // the elements above k and re-hang on nodes h higher the elements above the new storey that
  // still hang from nodes of storey k.
  void (*storeyInserted)(int k, double h) = nullptr;
  // Before storey s (between elevations B and T) is removed: delete the elements of storey s
  // and those with a node strictly between B and T.
  void (*deleteStoreyContent)(int s, double B, double T) = nullptr;
  // After storey s was removed: lower the storey numbers above s.
  void (*storeyDeleted)(int s) = nullptr;
  // Splits the kind's elements at a node lying on them (walls are cut, beam-columns split).
  void (*splitAtNode)(int node) = nullptr;

  // --- Analysis export (exportcontext.h). The driver calls these in this order; see
  // EXPORT-HOOKS in the export library for the order of the blocks in both files.
  // Any element of the kind acting in tension only or compression only (the export asks before
  // writing such a model for the plain analysis).
  bool (*exportHasOneWay)() = nullptr;
  // Sorts and renumbers the kind's table for the export (the numbering order is set to 20,
  // the beam-column kind first, while it runs).
  void (*exportSort)() = nullptr;
  // Automatic restraints: adjust the working count of every node (index number, initially its
  // connection count): subtract the element ends that carry no moment into the node.
  void (*exportRotationCounts)(std::vector<int>& count) = nullptr;
  // Restraint of nodes carried only by elements without some freedoms: subtract 1 from count[n]
  // per element corner at n and AND mask[n] with the freedom bits the element leaves free
  // complemented (the driver restrains nodes whose count ends at 0 with mask's low six bits).
  void (*exportRestraintMasks)(std::vector<int>& count, std::vector<uint8_t>& mask) = nullptr;
  // The highest load case the kind's loads use (0 none).
  int (*exportMaxLoadCase)() = nullptr;
  // Builds the kind's element load tables for ctx.loadCases cases; 0 fails the export.
  int (*exportPrepare)(ExportContext& ctx) = nullptr;
  // Nodes of the kind that lie on no storey and must be listed in JOINT after the storeys
  // (solid nodes): calls fn with each node number, in the kind's order.
  void (*exportJointNodes)(const std::function<void(int)>& fn) = nullptr;
  // Loads turned into node masses (ctx.AddResultantMass with the load case's factor).
  void (*exportLoadMasses)(ExportContext& ctx) = nullptr;
  // Library sections of the kind's property tables, written before every element group.
  void (*exportSectionTables)(ExportContext& ctx) = nullptr;
  // The kind's element groups in the data file with their library sections; 0 (after
  // ctx.Fail) when a record is incomplete: the export then fails.
  int (*exportGroups)(ExportContext& ctx) = nullptr;
  // Frees what exportPrepare built (also after a failed pass).
  void (*exportFinish)() = nullptr;
};

// Registers a kind (registering it again replaces its record, keeping the drawing set by
// SetElementKindDrawing).
void RegisterElementKind(const ElementKindHooks& h);
// The registered kinds in the registry's one order: by their project-file section, which is also
// the order of their element groups in the analysis data file (beam-columns, walls, shells,
// solids). Both files are written kind by kind in this order and stay byte-identical only so.
const std::vector<ElementKindHooks>& ElementKinds();
// The same kinds with the shells moved before the walls: the model-wide edits that number new
// nodes or give messages as they go (the data check, moves, deletion, the helical and mirror
// copies, the storey insertion and removal) have always taken them so, and their node numbers and
// the order of their messages follow it.
std::vector<const ElementKindHooks*> ElementKindsShellsFirst();
// The drawing of a registered kind (see ElementKindHooks::draw); nothing when the kind is not
// registered.
void SetElementKindDrawing(int kind, void (*draw)(CDC&), double (*largestLoad)(), int paintRank,
                           int (*drawTower)(CDC*, int));
// Holders of element numbers outside the element's own kind (the floor regions' member lists)
// follow renumbering and deletion: map[old - 1] = new number (0 none); deleted[n] != 0 for a
// removed number n.
//
// The member events keep such lists whole while the model is edited (beam-columns and walls):
// `added` after a new element went in; `removing` while a deleted element is still in its table;
// `split` after `old` was cut at `node` into new1 (which may keep the old number) and new2;
// `joined` after `dropped` was joined into `kept`, giving `result` (still in its table, marked).
struct ElementReferenceHooks {
  void (*renumbered)(int kind, const std::vector<int>& map) = nullptr;
  void (*removed)(int kind, const std::vector<char>& deleted) = nullptr;
  void (*added)(int kind, int number) = nullptr;
  void (*removing)(int kind, int number) = nullptr;
  void (*split)(int kind, int old, int new1, int new2, int node) = nullptr;
  void (*joined)(int kind, int kept, int dropped, int result) = nullptr;
};
void RegisterElementReferenceHooks(const ElementReferenceHooks& h);
void NotifyElementsRenumbered(int kind, const std::vector<int>& map);
void NotifyElementsRemoved(int kind, const std::vector<char>& deleted);
void NotifyElementAdded(int kind, int number);
void NotifyElementRemoving(int kind, int number);
void NotifyElementSplit(int kind, int old, int new1, int new2, int node);
void NotifyElementsJoined(int kind, int kept, int dropped, int result);
// While one lives, the member events are not sent: the pieces an edit makes on its way (the second
// half of a split, the dropped half of a join) are reported by the edit as a whole.
class MemberEventPause : NonCopyable {
 public:
  MemberEventPause();
  ~MemberEventPause();
};

// Data-check steps of holders that are not element kinds (the floor regions), run by CheckData
// after the kinds; 0 when something was reported.
void RegisterDataCheckHook(int (*fn)());
int RunDataCheckHooks();
// Deletion of the selected objects that are not elements, run by DeleteSelection inside its undo
// group: the regions and their small regions after the elements and the nodes; with
// beforeElements, ahead of the elements (the axis grids and their lines, which keep no undo).
void RegisterSelectionDeleteHook(void (*fn)(), bool beforeElements = false);
void RunSelectionDeleteHooks(bool beforeElements = false);

// What a storey copy takes along beside the elements (the floor regions with their panel loads),
// run by CopyStorey after the element kinds, while the copied elements are still selected.
void RegisterStoreyCopyHook(void (*fn)(const StoreyCopyRun& run));
void RunStoreyCopyHooks(const StoreyCopyRun& run);

// The hooks of one kind, or null.
const ElementKindHooks* FindElementKind(int kind);

// Numbers a sorted table 1 .. n in its order (ascending old numbers). map[old - 1] becomes the
// new number (0 for numbers without a record, map sized to the highest old number). Returns 0
// and leaves the table alone when it is numbered 1 .. n already.
template <class T>
int RenumberIDs(CSortedIDVector<T>& t, std::vector<int>& map) {
  const int n = t.GetCount();
  const int H = n ? t.LastID() : 0;
  map.assign(static_cast<size_t>(H), 0);
  bool changed = false;
  for (int p = 0; p < n; ++p) {
    int id = kavel::RecordID(*t.GetAt(p));
    map[static_cast<size_t>(id - 1)] = p + 1;
    changed = changed || id != p + 1;
  }
  if (!changed) return 0;
  std::vector<T> records;
  records.reserve(static_cast<size_t>(n));
  for (int p = 0; p < n; ++p) records.push_back(std::move(*t.GetAt(p)));
  t.RemoveAll();
  t.SetSize(n);
  for (int p = 0; p < n; ++p) {
    kavel::SetRecordID(records[static_cast<size_t>(p)], p + 1);
    t.AddMoved(records[static_cast<size_t>(p)]);
  }
  return 1;
}
