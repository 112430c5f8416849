// elementtable: the table verbs every element kind shares.
//
// Beam-columns, walls, shells and solids keep their records in a CSortedIDVector keyed by the
// element number. What is done to such a table is the same for every kind: the bookkeeping of an
// element coming in or going out (the connection counts of its nodes, its storey's list, the
// upper end of the display range), the deletion of the marked elements (live == 0) and of the
// selected ones, the sort and renumbering with the storey lists following, the records of the
// project section, and the defaults of the kind's whole-model hooks. ElementTable<K> holds these
// once; a kind states only what is its own in a traits struct K:
//
//   using Element;                       the record: number, storey, layer, material, live, selected
//   static CSortedIDVector<Element>& Table();
//   static constexpr int kKind;          its ElementKind (modelkinds.h)
//   static constexpr int kStoreyList;    its StoreyListKind (storeys.h), or -1 without storey lists
//   static constexpr int kRange;         its entry of Model().elementFilter.ranges (its filter slot)
//   static constexpr const char* kRangeLabel;  the row label of that slot in the number-range dialog
//   static constexpr int kSection;       its project-file section, which places it in the registry
//   static constexpr const char* kCheckStatus;  the status text of its data check
//   static bool Filtered(const SelectFilter& f);  whether the selection filter addresses it
//   static constexpr bool kMemberEvents; the floor regions' member lists follow its numbers
//   static constexpr bool kFreeNodes;    a deletion selects the nodes it leaves without elements
//                                        and deletes them (RefreshNodesAfterDelete)
//   static constexpr const char* kSortStatus;  the status text of the sort, or null
//   template <class F> static void ForEachNodeRef(Element& e, F fn);
//                                        fn(n) for each node number field n of the element (a
//                                        number of 0 or less is an empty position)
//   static void SortPoint(const Element& e, double point[3]);  the sort's reference point
//   static constexpr int kClearStage;    its stage of ClearModel (modelstore.h), which empties
//                                        the table and its load table
//   static void ScaleUnits(double F, double M, double L);  the unit change of its tables
//   static constexpr const char* kNumberText;  "%d号..." naming an element that joins two
//                                        nodes, or null when the kind is not asked
//   static auto& Loads();                its load table, which the elements' load lists number
// and, where the kind has them:
//   static UndoRecord* DeleteUndo(const Element& e, bool inCompound);  the record of a deletion
//                                        (else an ElementAddDeleteUndo<K>)
//   static void UpdateStorey(Element& e);  the storey of an element from its nodes (else the
//                                        element's own UpdateStorey)
//   static void Releasing(Element& e, ModelNode& m);  a node let go by a deleted element
//                                        (after its count was lowered)
//   static void Entered(const Element& e);           after an element came into the table
//   static int SortGroup(const Element& e, int mode); the sort group for modes beyond 8
//   static void DefaultInputs();         the kind's input records back to their values at
//                                        program start, for a new project (SetDefaultSettings)
//   static int32_t FillRecords(PrjReader& r, int V, int32_t n);  reads n project records straight
//                                        into the table (sized for them), returning how many
//                                        it stored (fewer on a cut, damaged or repeated record)
//
// Nothing here draws or picks: the screen side is elementpick.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/nodes.h"
#include "model/prjfields.h"
#include "model/prjio.h"
#include "model/selectfilter.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "common/elementsort.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"

// Connection counts of element nodes: +1, and -1 (not below 0). A node that a deletion leaves
// without elements may be selected, so that the node clean-up after the deletion treats it.
inline void RaiseNodeCount(int n) {
  if (Model().nodes.IsValidID(n)) ++Model().nodes.GetByID(n)->elementCount;
}
inline ModelNode* LowerNodeCount(int n, bool selectFree = false) {
  if (!Model().nodes.IsValidID(n)) return nullptr;
  ModelNode* m = Model().nodes.GetByID(n);
  if (m->elementCount > 0) --m->elementCount;
  if (selectFree && m->elementCount == 0) m->selected = 1;
  return m;
}

// A failed project section: the message shown, the reader failed; 0.
int FailSection(PrjReader& r, const char* message);

// The node at the point of node n taken through map (found or added, as AddNode does); 0 when n
// is no node of the model or the map refuses the point, else AddNode's answer.
inline int AddMappedNode(int n, const std::function<bool(NodePoint&)>& map) {
  if (!Model().nodes.IsValidID(n)) return 0;
  NodePoint p;
  Model().nodes.GetByID(n)->GetPoint(p);
  return map(p) ? AddNode(p) : 0;
}

template <class K>
class ElementAddDeleteUndo;
template <class K>
class LoadListUndo;

template <class K>
struct ElementTable {
  using E = typename K::Element;

  // fn(n) for each node number n >= 1 the element holds.
  template <class F>
  static void ForEachNode(const E& e, F fn) {
    K::ForEachNodeRef(const_cast<E&>(e), [&](const int32_t& n) {
      if (n >= 1) fn(n);
    });
  }

  static CSortedIDVector<E>& Records() { return K::Table(); }
  static int Last() { return Records().GetCount() ? Records().LastID() : 0; }
  static bool HasStoreyLists() {
    return K::kStoreyList >= 0 && Model().storeyConfig.storeyCount > 0 && StoreyRecords();
  }

  // --- The display range: raised to a new number, lowered to the highest left.
  static void RaiseRange(int n) {
    NumberRange& R = Model().elementFilter.ranges[K::kRange];
    if (R.to < n) R.to = n;
  }
  static void LowerRange() {
    NumberRange& R = Model().elementFilter.ranges[K::kRange];
    if (R.to > Last()) R.to = Last();
  }

  // --- Storey (and region) lists after a renumbering (map[old - 1] = new, 0 none) and after a
  // deletion (deleted[n] != 0 for a removed number n).
  static void RenumberLists(const std::vector<int>& map) {
    if constexpr (K::kStoreyList >= 0) RenumberStoreyLists(K::kStoreyList, map);
    if constexpr (K::kMemberEvents) NotifyElementsRenumbered(K::kKind, map);
  }
  static void RemoveFromLists(const std::vector<char>& deleted) {
    if constexpr (K::kStoreyList >= 0) RemoveFromStoreyLists(K::kStoreyList, deleted);
    if constexpr (K::kMemberEvents) NotifyElementsRemoved(K::kKind, deleted);
  }

  // --- An element that came into the table (added, or put back by undo): its nodes' counts,
  // its storey's list, the display range and the kind's own follow-up.
  static void Entered(const E& e) {
    ForEachNode(e, [](int n) { RaiseNodeCount(n); });
    if (HasStoreyLists() && e.storey >= 0) AddToStorey(K::kStoreyList, e.storey, e.number);
    RaiseRange(e.number);
    if constexpr (requires { K::Entered(e); }) K::Entered(e);
  }
  // Puts an element back (undo of a deletion): false when a node is gone or the number is taken.
  static bool PutBack(const E& rec) {
    bool nodes = true;
    ForEachNode(rec, [&](int n) { nodes = nodes && Model().nodes.IsValidID(n); });
    E e = rec;
    if (!nodes || Records().IsValidID(e.number) || !Records().Add(e)) return false;
    Entered(e);
    return true;
  }
  // Takes element `number` out again (undo of an addition); `saved` receives it, unmarked and
  // unselected. False when there is no such element.
  static bool Withdraw(int number, E& saved) {
    if (!Records().IsValidID(number)) return false;
    E* e = Records().GetByID(number);
    saved = *e;
    saved.live = 1;
    saved.selected = 0;
    ForEachNode(*e, [](int n) { LowerNodeCount(n); });
    Records().RemoveID(number);
    std::vector<char> flags(static_cast<size_t>(number) + 1, 0);
    flags[static_cast<size_t>(number)] = 1;
    RemoveFromLists(flags);
    LowerRange();
    return true;
  }

  // The number a new element takes (the lowest free one), or 0 when an element the same as it
  // (same(other)) is there already: in a storey model only the element's storey list is searched.
  template <class Same>
  static int NumberForNew(const E& e, Same same) {
    if (HasStoreyLists() && e.storey >= 0 && e.storey <= Model().storeyConfig.storeyCount) {
      const NumberList& L = StoreyList(StoreyRecords()[e.storey], K::kStoreyList);
      for (int i = 0; i < L.GetCount(); ++i)
        if (Records().IsValidID(L.GetAt(i)) && same(*Records().GetByID(L.GetAt(i)))) return 0;
    } else {
      for (int p = 0; p < Records().GetCount(); ++p)
        if (same(*Records().GetAt(p))) return 0;
    }
    return Records().NextFreeNumber();
  }

  // --- Deletion. Every element whose live flag is 0 leaves the table, each with the kind's
  // undo record (inCompound: part of a larger command, which redraws once at its end).
  static void DeleteMarked(bool inCompound = false) {
    std::vector<char> flags(static_cast<size_t>(Last()) + 1, 0);
    bool any = false;
    for (int p = Records().GetCount() - 1; p >= 0; --p) {
      E* e = Records().GetAt(p);
      if (e->live) continue;
      e->live = 1;
      e->selected = 0;
      if constexpr (K::kMemberEvents) NotifyElementRemoving(K::kKind, e->number);
      ForEachNode(*e, [e](int n) {
        ModelNode* m = LowerNodeCount(n, K::kFreeNodes);
        if constexpr (requires { K::Releasing(*e, *m); })
          if (m) K::Releasing(*e, *m);
      });
      if constexpr (requires { K::DeleteUndo(*e, inCompound); })
        Model().undo.Add(K::DeleteUndo(*e, inCompound));
      else
        Model().undo.Add(new ElementAddDeleteUndo<K>(*e, 1));
      flags[static_cast<size_t>(e->number)] = 1;
      Records().RemoveAt(p);
      any = true;
    }
    if (!any) return;
    RemoveFromLists(flags);
    LowerRange();
    if constexpr (K::kFreeNodes) RefreshNodesAfterDelete();
  }
  // Marks the selected elements and deletes them.
  static void DeleteSelected() {
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      if (e->selected) e->live = 0, e->selected = 0;
    }
    DeleteMarked(false);
  }

  // --- Sorting: the order of the sort mode (elementsort.h) on each element's group and
  // reference point; the table is numbered 1 .. n in that order, the lists follow, and the undo
  // history is cleared (its records hold the old numbers).
  static void Sort(int mode) {
    const int n = Records().GetCount();
    if (n == 0) return;
    std::vector<ElementSortKey> keys(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
      const E& e = *Records().GetAt(p);
      ElementSortKey& k = keys[static_cast<size_t>(p)];
      k.number = e.number;
      k.group = SortGroup(e, mode);
      K::SortPoint(e, k.point);
    }
    if (K::kSortStatus) UI().ShowStatusText(K::kSortStatus);
    SortElementKeys(keys, mode, Model().drawOptions.NodeSpacing);
    bool ordered = true;
    for (int p = 0; p < n && ordered; ++p) ordered = keys[static_cast<size_t>(p)].number == p + 1;
    if (ordered) return;
    std::vector<E> records;
    std::vector<int> map;
    try {
      records.reserve(static_cast<size_t>(n));
      map.assign(static_cast<size_t>(Records().LastID()), 0);
    } catch (const std::bad_alloc&) {
      UI().ShowMessageBox("内存不够, 无法继续!");
      return;
    }
    for (int p = 0; p < n; ++p) {
      const int old = keys[static_cast<size_t>(p)].number;
      records.push_back(*Records().GetByID(old));
      records.back().number = p + 1;
      map[static_cast<size_t>(old - 1)] = p + 1;
    }
    RenumberLists(map);
    Records().Clear();
    Records().SetSize(n);
    for (E& e : records) Records().Add(e);
    Model().undo.Clear();
    UI().SetModelModified(true);
  }
  static void Sort() { Sort(Model().project.SortMode); }
  // The group of the sort: the layer when sorting by layer or without storeys, else the storey.
  static int SortGroup(const E& e, int mode) {
    if constexpr (requires { K::SortGroup(e, mode); })
      if (mode > 8) return K::SortGroup(e, mode);
    return (mode == 8 || Model().storeyConfig.storeyCount <= 0) ? e.layer : e.storey;
  }

  // Numbers the table 1 .. n in its order; the lists follow. 1 when a number changed.
  static int Renumber() {
    std::vector<int> map;
    if (!RenumberIDs(Records(), map)) return 0;
    RenumberLists(map);
    return 1;
  }

  // --- The whole-model hooks every kind answers the same way.
  static void CountNodeUses(std::vector<int16_t>& uses) {
    for (int p = 0; p < Records().GetCount(); ++p)
      ForEachNode(*Records().GetAt(p), [&](int n) {
        if (static_cast<size_t>(n) < uses.size()) ++uses[static_cast<size_t>(n)];
      });
  }
  static void VisitMaterials(const std::function<void(int16_t&)>& fn) {
    for (int p = 0; p < Records().GetCount(); ++p) fn(Records().GetAt(p)->material);
  }
  static void VisitStages(const std::function<void(int, int16_t&)>& fn) {
    for (int p = 0; p < Records().GetCount(); ++p) fn(Records().GetAt(p)->storey, Records().GetAt(p)->stage);
  }
  // The material command: every selected element is unselected and takes the material, each
  // with its material undo record.
  // Whether the running command acts on element e: it is selected, and of the part of the
  // kind the selection filter addresses where the kind is split (beams or columns of a storey
  // model). An element left selected outside that part keeps its values and its mark.
  static bool Addressed(const E& e) {
    if constexpr (requires { K::Addressed(e); })
      return e.selected && K::Addressed(e);
    else
      return e.selected;
  }
  static void AssignMaterial(int16_t material) {
    for (int p = 0; p < Records().GetCount(); ++p) {
      E& e = *Records().GetAt(p);
      if (!Addressed(e)) continue;
      e.selected = 0;
      Model().undo.Add(new MemberUndo<K, &E::material>(e));
      e.material = material;
    }
  }
  static int RepairNumbers() {
    int repaired = 0;
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      const int id = Records().GetIDAt(p);
      if (e->number != id) e->number = id, ++repaired;
    }
    return repaired;
  }
  static bool AnySelected() { return AnySelectedIn(Records()); }
  static void ClearSelection() { ClearSelectionIn(Records()); }
  static std::vector<int> SelectedNumbers() { return SelectedNumbersIn(Records()); }
  // The selection by property (PropertyQuery, modelkinds.h): the number or the shown elements,
  // the storey, layer and material; a query without one of these selects nothing.
  static int SelectByProperty(const PropertyQuery& q) {
    if (!q.Common() && !q.material) return 0;
    int n = 0;
    for (int p = 0; p < Records().GetCount(); ++p) {
      E& e = *Records().GetAt(p);
      if (e.selected) continue;
      if (q.number ? e.number != q.number : (q.displayedOnly && !e.IsShown(true, true))) continue;
      if (!q.StoreyLayerMatch(e.storey, e.layer) || (q.material && e.material != q.material)) continue;
      e.selected = 1;
      ++n;
    }
    return n;
  }
  // The elements of storey s: those of the storey's list whose own storey is s, or every element
  // of storey s for a kind without storey lists.
  static void SelectStorey(int s) {
    auto select = [s](int n) {
      if (Records().IsValidID(n) && Records().GetByID(n)->storey == s) Records().GetByID(n)->selected = 1;
    };
    if constexpr (K::kStoreyList >= 0) {
      if (!StoreyRecords()) return;
      const NumberList& L = StoreyList(StoreyRecords()[s], K::kStoreyList);
      for (int i = 0; i < L.GetCount(); ++i) select(L.GetAt(i));
    } else {
      for (int p = 0; p < Records().GetCount(); ++p) select(Records().GetAt(p)->number);
    }
  }
  static void Relayer(const LayerRemap& m) {
    for (int p = 0; p < Records().GetCount(); ++p) {
      E& e = *Records().GetAt(p);
      const int layer = m.ElementLayer(e.layer);
      e.selected = layer < 0;
      if (layer >= 0) e.layer = static_cast<int16_t>(layer);
    }
  }
  static int16_t* LayerOf(int n) { return Records().IsValidID(n) ? &Records().GetByID(n)->layer : nullptr; }
  // The common frame of an edit of the selection: fn(e) for every addressed element (above),
  // unselected first, in one undo group; the model is then modified.
  template <class Fn>
  static void EditSelected(Fn fn) {
    Model().undo.BeginGroup();
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      if (!Addressed(*e)) continue;
      e->selected = 0;
      fn(*e);
    }
    Model().undo.EndGroup();
    UI().SetModelModified(true);
  }
  // The information box (titled title) of the first selected element, unselected; its text, or
  // an empty text when none is selected.
  static CString ShowSelectedInfo(const char* title) {
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      if (!Addressed(*e)) continue;
      e->selected = 0;
      CString text = e->InfoText();
      UI().ShowInfoText(title, text);
      UI().PumpMessages(500);
      return text;
    }
    return CString();
  }
  // Edits the current load case's load of every selected element (each unselected), in one undo
  // group: edit(e, W) changes W, a copy of the element's load (an empty load when it has none),
  // and returns false to leave the element alone; W then goes into the kind's load table through
  // store(W), which gives its 1-based number there (an equal record shared), and becomes the
  // element's entry of the case, with the undo record of its load list.
  template <class Edit, class Store>
  static void EditSelectedLoads(Edit edit, Store store) {
    using Load = std::remove_cvref_t<decltype(K::Loads().GetAt(0))>;
    auto& table = K::Loads();
    const int lc = Model().project.currentLoadCase;
    Model().undo.BeginGroup();
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      if (!Addressed(*e)) continue;
      e->selected = 0;
      Load W;
      const LoadCaseEntry* cur = e->loads.FindCase(lc);
      if (cur && cur->GetInt() >= 1 && cur->GetInt() <= table.GetCount()) W = table.GetAt(cur->GetInt() - 1);
      if (!edit(*e, W)) continue;
      const int before = table.GetCount();
      const int n = store(W);
      Model().undo.Add(new LoadListUndo<K>(*e, before));
      e->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, n));
    }
    Model().undo.EndGroup();
  }
  // Deletion of unused loads of the kind's load table (PurgeLoadRecords, nodes.h).
  template <class LoadTable, class Empty>
  static void PurgeLoads(LoadTable& table, Empty empty) {
    PurgeLoadRecords(Records(), table, empty);
  }

  // The highest load case of the elements' load lists (0 none).
  static int MaxLoadCase() {
    int last = 0;
    for (int p = 0; p < Records().GetCount(); ++p) {
      const E& e = *Records().GetAt(p);
      for (int i = 0; i < e.loads.GetCount(); ++i) last = std::max<int>(last, e.loads.GetAt(i).loadCase);
    }
    return last;
  }
  // fn(copy) for each selected element of a storey's list, in the list's order as it stood at
  // the start (nothing without storey lists); each element is read when its turn comes, so that
  // fn may add elements (a storey copy placing its copies anew).
  template <class Fn>
  static void ForSelectedOfStorey(int storey, Fn fn) {
    if constexpr (K::kStoreyList >= 0) {
      if (!StoreyRecords()) return;
      const NumberList& L = StoreyList(StoreyRecords()[storey], K::kStoreyList);
      std::vector<int> list;
      for (int i = 0; i < L.GetCount(); ++i) list.push_back(L.GetAt(i));
      for (int num : list) {
        if (!Records().IsValidID(num)) continue;
        const E src = *Records().GetByID(num);
        if (src.selected) fn(src);
      }
    }
  }
  // Copies of the selected elements, run.count of them each: addMapped(source, map) places one
  // copy on the source's nodes taken through map; the selection is cleared afterwards.
  template <class AddMapped>
  static void CopySelectedWith(const CopyRun& run, AddMapped addMapped) {
    for (int num : SelectedNumbers())
      for (int j = 1; j <= run.count; ++j) {
        if (!Records().IsValidID(num)) break;
        const E src = *Records().GetByID(num);
        addMapped(src, [&](NodePoint& p) { return run.map(j, p); });
      }
    ClearSelection();
  }

  // The kind's whole-model hooks: the table's own verbs above, and every hook the kind's hook
  // struct H states as a static function of the hook's name (Check, BlocksStability, Purge, ...,
  // ExportGroups, ExportFinish); a hook H does not state stays empty.
  template <class H>
  static ElementKindHooks Hooks() {
    ElementKindHooks h;
    h.kind = K::kKind, h.section = K::kSection, h.checkStatus = K::kCheckStatus;
    h.filterSlot = K::kRange, h.rangeLabel = K::kRangeLabel, h.lastNumber = Last;
    h.filtered = [](const SelectFilter& f) { return K::Filtered(f); };
    h.renumber = Renumber, h.countNodeUses = CountNodeUses, h.visitMaterials = VisitMaterials;
    h.visitStages = VisitStages, h.assignMaterial = AssignMaterial;
    h.repairNumbers = RepairNumbers, h.anySelected = AnySelected, h.clearSelection = ClearSelection;
    h.selectedNumbers = SelectedNumbers, h.layerOf = LayerOf, h.deleteSelected = DeleteSelected;
    h.selectByProperty = SelectByProperty, h.selectStorey = SelectStorey, h.relayer = Relayer;
    if constexpr (K::kStoreyList >= 0) h.storeyList = K::kStoreyList, h.storeyExists = Exists;
    h.recomputeStoreys = RecomputeStoreys;
    // By group: data check, purge and cuts; selection edits and storey commands; export.
#define KAVEL_HOOK(field, Name) \
  if constexpr (requires { H::Name; }) h.field = H::Name;
    // clang-format off
    KAVEL_HOOK(selectByProperty, SelectByProperty)
    KAVEL_HOOK(check, Check) KAVEL_HOOK(blocksStability, BlocksStability) KAVEL_HOOK(purge, Purge) KAVEL_HOOK(splitAtNode, SplitAtNode)
    KAVEL_HOOK(copySelected, CopySelected) KAVEL_HOOK(moveSelected, MoveSelected) KAVEL_HOOK(copyStorey, CopyStorey)
    KAVEL_HOOK(storeyInserted, StoreyInserted) KAVEL_HOOK(deleteStoreyContent, DeleteStoreyContent) KAVEL_HOOK(storeyDeleted, StoreyDeleted)
    KAVEL_HOOK(exportHasOneWay, ExportHasOneWay) KAVEL_HOOK(exportSort, ExportSort) KAVEL_HOOK(exportRotationCounts, ExportRotationCounts) KAVEL_HOOK(exportRestraintMasks, ExportRestraintMasks)
    KAVEL_HOOK(exportMaxLoadCase, ExportMaxLoadCase) KAVEL_HOOK(exportPrepare, ExportPrepare) KAVEL_HOOK(exportJointNodes, ExportJointNodes) KAVEL_HOOK(exportLoadMasses, ExportLoadMasses)
    KAVEL_HOOK(exportSectionTables, ExportSectionTables) KAVEL_HOOK(exportGroups, ExportGroups) KAVEL_HOOK(exportFinish, ExportFinish)
    KAVEL_HOOK(pickMemberAt, PickMemberAt) KAVEL_HOOK(pickAt, PickAt) KAVEL_HOOK(pickInRect, PickInRect) KAVEL_HOOK(pickInPolygon, PickInPolygon) KAVEL_HOOK(pickOnLine, PickOnLine)
#undef KAVEL_HOOK
        // clang-format on
        return h;
  }

  // --- The kind's part of the model store: its stage of ClearModel, its unit change, the node
  // references of its elements (renumbered nodes, the element joining two nodes).
  static void InstallStoreHooks() {
    RegisterClearHook(Model(), K::kClearStage, [](VekStore&) { Clear(); });
    RegisterUnitScaler(Model(), [](VekStore&, double F, double M, double L) { K::ScaleUnits(F, M, L); });
    if constexpr (requires { K::DefaultInputs(); })
      RegisterDefaultSettingsHook(Model(), [](VekStore&) { K::DefaultInputs(); });
    NodeReferenceHooks r;
    r.rewrite = RewriteNodes;
    if constexpr (K::kNumberText != nullptr) r.elementWithBoth = ElementWithBoth;
    RegisterNodeReferenceHooks(r);
  }
  // A node number the map does not cover (no such node was in the table) becomes 0 (an empty
  // position) rather than keep a number that now belongs to another node.
  static void RewriteNodes(const int* map, int H) {
    for (int p = 0; p < Records().GetCount(); ++p)
      K::ForEachNodeRef(*Records().GetAt(p), [&](int32_t& n) {
        if (n >= 1) n = n <= H ? map[n - 1] : 0;
      });
  }
  static bool ElementWithBoth(int a, int b, CString& text) {
    for (int p = 0; p < Records().GetCount(); ++p) {
      const E& e = *Records().GetAt(p);
      bool hasA = false, hasB = false;
      ForEachNode(e, [&](int n) { hasA = hasA || n == a, hasB = hasB || n == b; });
      if (hasA && hasB) {
        text = FormatC(K::kNumberText, e.number);
        return true;
      }
    }
    return false;
  }
  static int Exists(int n) { return Records().IsValidID(n) ? 1 : 0; }
  static void Clear() {
    Records().Clear();
    K::Loads().SetSize(0);
  }
  // Every element's storey again from its nodes (the nodes are recomputed first); the storey
  // lists follow.
  static void RecomputeStoreys() {
    StoreyRecord* recs = K::kStoreyList >= 0 ? StoreyRecords() : nullptr;
    if (recs)
      for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) StoreyList(recs[s], K::kStoreyList).RemoveAll();
    for (int p = 0; p < Records().GetCount(); ++p) {
      E& e = *Records().GetAt(p);
      if constexpr (requires { K::UpdateStorey(e); })
        K::UpdateStorey(e);
      else
        e.UpdateStorey();
      if (recs && e.storey >= 0) AddToStorey(K::kStoreyList, e.storey, e.number);
    }
  }

  // --- The project section's records: int32 n, then n records in table order.
  static void WriteRecords(PrjWriter& w) {
    const int n = Records().GetCount();
    w.I32(n);
    for (int p = 0; p < n; ++p) {
      SaveRecord(w, *Records().GetAt(p));
      if ((p & 1023) == 1023 || p == n - 1) UI().ShowProgress(static_cast<double>(p + 1) / n);
    }
  }
  // The section of a kind whose records are its input record, the elements and its load table
  // (K::Loads()), with the status line shown while it is written.
  template <class Input>
  static void WriteSection(PrjWriter& w, const char* status, const Input& input) {
    UI().ShowStatusText(status);
    SaveRecord(w, input);
    WriteRecords(w);
    SaveRecords(w, K::Loads());
  }
  // Reads int32 n and n records of a file of version V into the table. A record is at least
  // minBytes long, so a count the rest of the file cannot hold is refused before anything is
  // allocated. Files before 600 number their records by position. A count, number or table
  // the records do not fit fails the reader with `tooMany`; 0 then.
  // Every node a record names must be a node of the model (the nodes section is read before the
  // elements): a record naming one the file lacks, or a negative number, fails the reader with no
  // message of its own, so the project is refused as incomplete or damaged.
  static int ReadRecords(PrjReader& r, int V, size_t minBytes, const char* tooMany) {
    const int result = ReadRecordsOnly(r, V, minBytes, tooMany);
    if (result && !RecordNodesExist()) {
      r.SetFail();
      return 0;
    }
    return result;
  }
  static bool RecordNodesExist() {
    bool ok = true;
    for (int p = 0; ok && p < Records().GetCount(); ++p)
      K::ForEachNodeRef(*Records().GetAt(p),
                        [&](const int32_t& n) { ok = ok && n >= 0 && (n == 0 || Model().nodes.IsValidID(n)); });
    return ok;
  }
  static int ReadRecordsOnly(PrjReader& r, int V, size_t minBytes, const char* tooMany) {
    const int32_t n = r.I32();
    if (r.Fail()) return 0;
    if (n < 0 || static_cast<uint64_t>(n) * minBytes > r.Remaining()) return FailSection(r, tooMany);
    if constexpr (requires { K::FillRecords(r, V, n); }) {
      if (!Records().SetSize(Records().GetCount() + n)) return FailSection(r, tooMany);
      if (K::FillRecords(r, V, n) != n) return r.Fail() ? 0 : FailSection(r, tooMany);
      return r.Fail() ? 0 : 1;
    }
    for (int32_t i = 0; i < n; ++i) {
      E e;
      if (!LoadRecord(r, V, e)) return 0;
      if (V < 600) {
        e.number = i + 1;
        if (e.layer < 0) e.layer = 0;
        if (e.storey < -1) e.storey = -1;
      }
      // numbers held to the record library's read limit: the table's number map is as long as the
      // highest number
      if (e.number < 1 || e.number > Records().ReadNumberLimit(n) || Records().IsValidID(e.number) || !Records().Add(e))
        return FailSection(r, tooMany);
      if ((i & 1023) == 1023 || i == n - 1) UI().ShowProgress(static_cast<double>(i + 1) / n);
    }
    return 1;
  }
  // Files before 600 carried the kind's own materials after the elements: m of them join the
  // material table and the elements' material numbers move past the existing ones. 0 (with the
  // message given) when the table cannot take them.
  static int ReadOldMaterials(PrjReader& r, const char* tooMany) {
    const int32_t m = r.I32();
    if (r.Fail()) return 0;
    if (m < 0) return FailSection(r, tooMany);
    int old = 0;
    if (!AppendOldMaterials(r, m, tooMany, old)) return 0;
    OffsetMaterials(m, old);
    return 1;
  }
  static void OffsetMaterials(int added, int old) {
    if (added <= 0) return;
    for (int p = 0; p < Records().GetCount(); ++p) {
      E* e = Records().GetAt(p);
      if (e->material > 0) e->material = static_cast<int16_t>(e->material + old);
    }
  }
};

// The undo record of an element added (deleted 0) or deleted (deleted 1): undo and redo take
// the element out of the table or put it back with its bookkeeping; 1 (redraw) when done.
template <class K>
class ElementAddDeleteUndo : public AddDeleteUndo<typename K::Element> {
 public:
  using AddDeleteUndo<typename K::Element>::AddDeleteUndo;

 private:
  int AddBack() override { return ElementTable<K>::PutBack(this->record) ? 1 : 0; }
  int Remove() override { return ElementTable<K>::Withdraw(this->record.number, this->record) ? 1 : 0; }
};

// The 1-based number of the record equal to `load` in a load table, appended when there is none;
// 0 for an empty load (empty(load)) or when the table cannot grow (with tooMany shown, if given).
template <class LoadTable, class Load, class Empty>
int FindOrAddLoad(LoadTable& table, const Load& load, Empty empty, const char* tooMany = nullptr) {
  if (empty(load)) return 0;
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.GetAt(i) == load) return i + 1;
  if (!table.Add(load)) {
    if (tooMany) UI().ShowMessageBox(tooMany);
    return 0;
  }
  return table.GetCount();
}

// The load table's length before a command: undo takes back the records the command appended
// (keeping them for the redo), so that undo gives back the model as it was; redo puts them back
// unless the table has moved on meanwhile.
template <class K>
struct LoadTableMark {
  int countBefore = 0;
  std::vector<std::remove_cvref_t<decltype(K::Loads().GetAt(0))>> stash;
  void Mark() { countBefore = K::Loads().GetCount(); }
  void TakeBack() {
    auto& T = K::Loads();
    stash.clear();
    for (int i = countBefore; i < T.GetCount(); ++i) stash.push_back(T.GetAt(i));
    if (T.GetCount() > countBefore) T.SetSize(countBefore);
  }
  void PutBack() {
    auto& T = K::Loads();
    if (T.GetCount() != countBefore) return;
    for (const auto& l : stash) T.Add(l);
    stash.clear();
  }
};

// The undo record of an element's load list, with the load records the change appended.
template <class K>
class LoadListUndo : public UndoRecord {
 public:
  LoadListUndo(const typename K::Element& e, int loadCountBefore) : number(e.number), loads(e.loads) {
    mark.countBefore = loadCountBefore;
  }
  int Undo() override {
    Exchange();
    mark.TakeBack();
    return 0;
  }
  int Redo() override {
    mark.PutBack();
    Exchange();
    return 0;
  }
  int number;
  LoadCaseList loads;
  LoadTableMark<K> mark;

 private:
  void Exchange() {
    if (K::Table().IsValidID(number)) std::swap(K::Table().GetByID(number)->loads, loads);
  }
};
