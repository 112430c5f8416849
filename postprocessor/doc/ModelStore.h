// postprocessor/doc/ModelStore: Posta's model store, the process-wide tables of the open job.
//
// One table per record kind of the library file (the element tables in a list, PostaKindTables),
// the integration items and the spectrum tables, and the job's spectrum record. Each table keys its
// records by their number (from 1): GetByID is a direct map access, GetAt walks the records in number order.
// Job loading fills the tables; drawing and results change only the view fields; ClearModelStore
// empties everything, so every test and every job starts from an empty store.
#pragma once

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>

#include "doc/IntegralItem.h"
#include "doc/PostaKinds.h"
#include "doc/ViewRecords.h"
#include "kavellib/blockvector.h"

// Every kind's record class, with its tables and readers (the header of each folder under
// postprocessor/kinds, gathered by the build).
#include "kinds/PostaKindHeaders.h"

// The storeys, towers and construction stages a table's reader met, noted as each record arrives:
// the highest storey and tower and the earliest stage. A record without such a field leaves its
// part as it is. Plain: every record kept the values of a model without storeys, towers or earlier
// stages (storey 0 or 1, tower 0 or 1, stage 1 or later), as the job files give every record.
struct ReadPlacement {
  int maxStorey = 0;
  int maxTower = 0;
  int minStage = 1;
  template <class R>
  void Note(const R& r) {
    if constexpr (requires { r.storey; }) maxStorey = std::max<int>(maxStorey, r.storey);
    if constexpr (requires { r.tower; }) maxTower = std::max<int>(maxTower, r.tower);
    if constexpr (requires { r.stage; }) minStage = std::min<int>(minStage, r.stage);
  }
  bool Plain() const { return maxStorey <= 1 && maxTower <= 1 && minStage >= 1; }
};

// A table of the store: lookups that never crash on a missing number. The store is emptied and
// refilled with every job, so a table keeps its emptied blocks for the next job's records.
template <class T>
class StoreTable final : public CSortedIDVector<T> {
 public:
  // A kind's element table is blocked as its record class says.
  StoreTable(int blockSize = T::kBlock) : CSortedIDVector<T>(0, blockSize) { this->SetKeepBlocks(true); }
  // The record with that number, or null when none is stored.
  T* Lookup(int number) { return this->IsValidID(number) ? this->GetByID(number) : nullptr; }
  const T* Lookup(int number) const { return this->IsValidID(number) ? this->GetByID(number) : nullptr; }
  void RemoveAll() override {
    CSortedIDVector<T>::RemoveAll();
    placement = ReadPlacement();
  }
  // What the table's reader met since the table was last emptied (records added otherwise are not
  // noted: the loader asks right after reading).
  const ReadPlacement& Placement() const { return placement; }
  // The records' placements are gathered in a local over the read and kept once it succeeds (a
  // failed read leaves the table empty, its placement plain).
  int Read(bifstream& s) override {
    return ReadSetting(s, [](T&) {});
  }
  // Read, with set(record) applied to each record as it is decoded: fields a loader gives every
  // record (not carried by the payload) written while the record is in the cache.
  template <class F>
  int ReadSetting(bifstream& s, F&& set) {
    ReadPlacement met;
    const int ok = this->ReadRecords(s, [&](T& rec) {
      met.Note(rec);
      set(rec);
    });
    if (ok) placement = met;
    return ok;
  }

 private:
  ReadPlacement placement;
};

// The element tables, made from the kinds' lines: one for each line with an element file, of the
// record class declared with the line's group code (in the header of the kind's own folder), in
// the loader's table order. The order is free otherwise: every walk over
// the kinds goes through WithKindTable, which finds a kind's table by its group code and walks the
// kinds' lines, and the library file's sections are found by their tags.
template <int Code>
concept KindRecordDeclared = requires {
  typename PostaKindRecord<Code>::type;
};
template <class Lines>
struct KindTablesOf;
template <size_t... I>
struct KindTablesOf<std::index_sequence<I...>> {
  static_assert((KindRecordDeclared<kPlKindType[I]> && ...),
                "a kind's line without a record class: its folder under postprocessor/kinds declares it");
  using type = std::tuple<StoreTable<typename PostaKindRecord<kPlKindType[I]>::type>...>;
};
using PostaKindTables = KindTablesOf<std::make_index_sequence<kPlKinds>>::type;

// A kind's section and element-load tables (KindTables, in its folder's header): a table it does
// not have takes no room.
struct NoKindTable {
  explicit NoKindTable(int) {}
};
template <class T>
using KindSideTable = std::conditional_t<std::is_void_v<T>, NoKindTable, StoreTable<T>>;
template <class R>
struct KindSideTables {
  using Record = R;
  [[no_unique_address]] KindSideTable<typename KindTables<R>::Section> sections{128};
  [[no_unique_address]] KindSideTable<typename KindTables<R>::Load> loads{128};
};
template <class Tables>
struct SideTablesOf;
template <class... T>
struct SideTablesOf<std::tuple<StoreTable<T>...>> {
  using type = std::tuple<KindSideTables<T>...>;
};
using PostaKindSideTables = SideTablesOf<PostaKindTables>::type;

// f(tag, table) for every section and load table of the kinds.
template <class Sides, class F>
void ForEachSideTable(Sides& sides, F&& f) {
  std::apply(
      [&](auto&... s) {
        const auto one = [&](auto& side) {
          using Tables = KindTables<typename std::remove_cvref_t<decltype(side)>::Record>;
          if constexpr (!std::is_void_v<typename Tables::Section>) f(Tables::kSectionTag, side.sections);
          if constexpr (!std::is_void_v<typename Tables::Load>) f(Tables::kLoadTag, side.loads);
        };
        (one(s), ...);
      },
      sides);
}

struct PostaModelStore {
  StoreTable<DLayerBase> layers{128};             //  0 LAYERINF
  StoreTable<DLevelBase> levels{128};             //  1 LEVELINF
  StoreTable<DMaterial> materials{128};           //  2 MATERIAL
  StoreTable<DNodeSpring> springs{128};           //  3 NODESPRI
  StoreTable<ViewNode> nodes{1300};               //  4 NODEELEM
  StoreTable<DNodeMass> nodeMasses{128};          //  5 NODEMASS
  StoreTable<DNodeLoad> nodeLoads{128};           //  6 NODELOAD
  PostaKindTables kinds;                          //    the element tables
  PostaKindSideTables sides;                      //    each kind's section and load tables
  StoreTable<IntegralItem> integrals{128};        // 37 integration lines and rectangles
  StoreTable<DSpectrumCurve> specCurves{128};     // 38 SPECCURV
  COrderedVector<DSpectrumDir> specDirs{0, 128};  // 39 SPECTDIR, in reading order
  DSpectrum spectrum;                             // SPECDATA; valid once read
  // Set by the loaders when every node and element record has storey 0 or 1, tower 0 or 1 and
  // construction stage 1 or later (the job files carry none of them, so every record keeps its
  // constructor's; a library file of a model without storeys says so in its records): the report's
  // storeys can then be sorted by the tables' numbers without a pass over the records. The storey
  // builder uses it once; clearing the store drops it.
  bool plainRecords = false;
  // Set by a loader that gave every node record the first construction step the storey builder
  // would give it (the job files of a job without a construction-stage file: step 0); -1 when it did
  // not. A plain build for that step count then leaves the nodes as they are. Used once, like
  // plainRecords; clearing the store drops it.
  int nodesFirstStep = -1;

  // The element tables of the first kinds by name, for the code that works on one kind.
  // clang-format off
  StoreTable<ViewSframe>& sframes = std::get<StoreTable<ViewSframe>>(kinds);  StoreTable<ViewFrame>& frames = std::get<StoreTable<ViewFrame>>(kinds);
  StoreTable<ViewTruss>& trusses = std::get<StoreTable<ViewTruss>>(kinds);    StoreTable<ViewCframe>& cframes = std::get<StoreTable<ViewCframe>>(kinds);
  StoreTable<ViewVframe>& vframes = std::get<StoreTable<ViewVframe>>(kinds);  StoreTable<ViewPipe>& pipes = std::get<StoreTable<ViewPipe>>(kinds);
  StoreTable<ViewPlane>& planes = std::get<StoreTable<ViewPlane>>(kinds);     StoreTable<ViewThreed>& threeds = std::get<StoreTable<ViewThreed>>(kinds);
  StoreTable<ViewSol21>& sol21s = std::get<StoreTable<ViewSol21>>(kinds);     StoreTable<ViewSol8r>& sol8rs = std::get<StoreTable<ViewSol8r>>(kinds);
  StoreTable<ViewS16>& s16s = std::get<StoreTable<ViewS16>>(kinds);           StoreTable<ViewShell>& shells = std::get<StoreTable<ViewShell>>(kinds);
  StoreTable<ViewWall>& walls = std::get<StoreTable<ViewWall>>(kinds);
  // clang-format on

  // Number of records over the member and element tables (every kind that has nodes).
  long long ElementCount() const;
  // Whether the node and element tables' readers met only plain placements (see ReadPlacement).
  bool ReadPlacementsPlain() const;
  // Layer and storey display: a number without a record counts as shown.
  bool IsLayerShown(int layer) const;
  bool IsLevelShown(int level) const;
  // Clears every picked flag; true when any was set. (Redrawing the unpicked records is the
  // view's business.)
  bool UnpickAll();
};

// A kind's section and load tables in store m, by its record class.
template <class R, class Store>
auto& SectionTable(Store& m) {
  return std::get<KindSideTables<R>>(m.sides).sections;
}
template <class R, class Store>
auto& LoadTable(Store& m) {
  return std::get<KindSideTables<R>>(m.sides).loads;
}

// The store of the process.
PostaModelStore& ModelStore();

// Empties tables 0..38 and the direction table and marks the spectrum invalid.
void ClearModelStore();

// Average window position and depth of the listed nodes (numbers <= 0 and missing nodes are
// passed over). With `visible` set on entry it stays set only when the nodes' window box reaches
// into the viewport (0..right, 0..bottom), unless a DXF export is writing. With no node to average
// the outputs are 0 and `visible` is cleared.
void ScreenBoundsOfNodes(const int* nodes, int n, int right, int bottom, bool dxfWriting, bool& visible, int& x, int& y,
                         float& depth);
