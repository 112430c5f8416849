// storeys: the per-storey element lists, the storey commands, and the drawing layers.
//
// Storey 0 is the base; storeys 1 .. storeyCount are the floors. While the model has storeys,
// StoreyRecords holds storeyCount + 1 records (storey 0 first), each with the numbers of the
// beam-columns, nodes, walls and shells of that storey. An element or node of storey s is
// listed exactly once, in the list of its kind of storey s. Without storeys the array is absent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/prjio.h"
#include "base/CString.h"
#include "kavellib/valuearray.h"

class VekStore;

class bofstream;

// A value array of element numbers that can also take a run of numbers at once.
class NumberList : public CValueArray<int32_t> {
 public:
  NumberList(int capacity, int growBy) : CValueArray<int32_t>(capacity, growBy) {}
  // Room for n more numbers at the end, counted in: where they go, or null (nothing changed)
  // when the memory cannot be had.
  int32_t* Extend(int n) {
    if (n < 0 || (m_count + n > m_capacity && !SetCapacity(m_count + n))) return nullptr;
    int32_t* at = m_data + m_count;
    m_count += n;
    return at;
  }
};

struct StoreyRecord {
  NumberList frames{50, 20};
  NumberList nodes{50, 30};
  NumberList walls{50, 20};
  NumberList shells{50, 20};
};

enum StoreyListKind { kStoreyFrames, kStoreyNodes, kStoreyWalls, kStoreyShells };

// The per-storey records: null while the model has no storeys.
StoreyRecord* StoreyRecords();
// Replaces the array (n records, or none for n <= 0); false when the memory cannot be had.
bool AllocateStoreyRecords(int n);
void FreeStoreyRecords();
NumberList& StoreyList(StoreyRecord& s, int kind);

// Appends a number to the list of its kind of a storey: the storey, or -1 when it is
// negative or above the storey count or when the list refuses the entry (for nodes with
// "层内节点数太多!").
int AddToStorey(int kind, int storey, int number);
// Removes the first equal entry from the list of that storey (nothing when absent).
void RemoveFromStorey(int kind, int storey, int number);
// After a kind's elements were renumbered: every entry n of that kind's lists becomes
// newNumber[n - 1] (entries outside the table are left alone).
void RenumberStoreyLists(int kind, const std::vector<int>& newNumber);
// After a kind's elements were deleted: entries n with deleted[n] set leave that kind's lists.
void RemoveFromStoreyLists(int kind, const std::vector<char>& deleted);

// Element lines of an export go storey by storey (in each storey list's order) unless the
// model has no storeys or sorts by layer: the storey count, or -1 when they do not.
int ExportStoreyCount();
// The comment line that opens storey s's element lines in an export.
void PutStoreyHeading(FILE* f, int s);
// Calls line(element) once for every element of a table in export order: with storeys, those
// of each storey's list of that kind (the storey's heading first, storeys without elements
// left out), then every element not yet written in table order.
template <class Table, class Line>
void ForEachInExportOrder(FILE* f, int kind, Table& table, Line line) {
  const int H = table.GetCount() ? table.LastID() : 0;
  std::vector<char> written(static_cast<size_t>(H) + 1, 0);
  const int storeys = ExportStoreyCount();
  if (storeys > 0) {
    StoreyRecord* recs = StoreyRecords();
    for (int s = 0; s <= storeys; ++s) {
      const NumberList& list = StoreyList(recs[s], kind);
      if (list.GetCount() == 0) continue;
      PutStoreyHeading(f, s);
      for (int i = 0; i < list.GetCount(); ++i) {
        const int n = list.GetAt(i);
        if (!table.IsValidID(n) || written[static_cast<size_t>(n)]) continue;
        line(*table.GetByID(n));
        written[static_cast<size_t>(n)] = 1;
      }
    }
  }
  for (int p = 0; p < table.GetCount(); ++p)
    if (!written[static_cast<size_t>(table.GetAt(p)->number)]) line(*table.GetAt(p));
}

// The node table tells the storey code what exists and how storeys are recomputed; an element
// kind does so in its registry entry (storeyList, storeyExists, recomputeStoreys: modelkinds.h).
struct StoreyKindHooks {
  // 1 when the number exists in the table (null: the table is empty).
  int (*exists)(int number) = nullptr;
  // Recomputes the storey of every record, moving numbers between lists.
  void (*recompute)() = nullptr;
};
StoreyKindHooks& NodeStoreyHooks();
// Drops listed numbers that are no longer in their tables, then recomputes the storeys: the nodes
// first, then the element kinds in the registry's order.
void RebuildStoreyLists();

// Model side of the storey commands (nodes and elements move with the storeys).
struct StoreyModelHooks {
  // After new heights: old and new elevations of storeys 0 .. count.
  void (*heightsChanged)(VekStore& store, const std::vector<double>& oldE, const std::vector<double>& newE) = nullptr;
  // After storey k + 1 of height h was inserted (lists already moved).
  void (*storeyInserted)(VekStore& store, int k, double h) = nullptr;
  // Before storey s (between elevations B and T) is removed: delete its elements and nodes.
  void (*deleteStoreyContent)(VekStore& store, int s, double B, double T) = nullptr;
  // After storey s was removed: renumber storeys, move nodes down by h, merge nodes.
  void (*storeyDeleted)(VekStore& store, int s, double h) = nullptr;
  // Vertical node spacing check of the options dialog.
  void (*checkNodeSpacing)() = nullptr;
  // The tool box shows the work storey, the shown range and the storey list again.
  void (*workLevelChanged)() = nullptr;
};
StoreyModelHooks& StoreyCommandHooks();

// The storeys, the work storey or the shown range changed: the tool box says so.
void ShowWorkLevelChanged();

// The storey display edit applied (the storey display dialog's OK): shown[k + 1] is the flag
// of storey k for k = -1 .. storeyCount. When the current storey ends up hidden, the storey
// range becomes that storey alone.
void ApplyStoreyDisplay(const std::vector<uint8_t>& shown);

// Storey commands; false when nothing changed.
bool SetStoreyCount();
bool EditStoreyHeights();
bool InsertStorey();
bool DeleteStorey();
// The vertical node-spacing check (asks before it changes the spacing).
void CheckNodeSpacing();

// Project-file storey section: written only while the model has storeys.
void WriteStoreySection(PrjWriter& w);
int ReadStoreySection(PrjReader& r, int version);

// ---------------------------------------------------------------------------------------------
// Drawing layers

struct DrawingLayer {
  char name[21] = "新图层";   // at most 20 bytes and a NUL; compared without regard to case
  char shown = 'Y';           // 'Y' shown, 'N' hidden
  int32_t colour = 0xFFFF00;  // COLORREF

  DrawingLayer() = default;
  DrawingLayer(const char* n, char shownValue) : shown(shownValue) { SetName(n); }
  void SetName(const char* n);
  bool NameEquals(const char* n) const;
  bool operator==(const DrawingLayer& o) const;
};

struct LayerTable {
  int32_t currentLayer = 0;
  CValueArray<DrawingLayer> layers{0, 16};
  LayerTable() { Reset(); }
  // The fixed layer "固定图层" alone, current.
  void Reset();
};

// 0 for "0" (the default layer of drawing files); else the index of the named layer, which is
// appended when missing; -1 when it cannot be appended.
int FindOrAddLayer(const char* name);
// The layer of automatically meshed objects; -1 when missing and doNotCreate is set.
int GetAutoMeshLayer(bool doNotCreate);

void WriteLayerSection(PrjWriter& w);
int ReadLayerSection(PrjReader& r, int version);

// Library sections "LEVELINF" and "LAYERINF".
void WriteLevelLayerLibrary(bofstream& s);

// An edit of the layer list applied to the model (the layer dialog's OK). For every layer of
// the table before the edit: deleted or not, and its index after the edit. An element on a
// deleted layer is deleted; a node on a deleted layer that still carries elements goes to the
// nearest surviving layer before it (the fixed layer 0 cannot be deleted).
struct LayerRemap {
  std::vector<char> deleted;  // per old index
  std::vector<int> newIndex;  // per old index: old index less the deleted layers before it
  bool anyDeleted = false;
  bool shownChanged = false;
  // New layer of an element (-1: delete it) or of a node (connected: it carries elements).
  int ElementLayer(int old) const;
  int NodeLayer(int old, bool connected) const;
};
// workLayers: the edited list; tableIndex[i]: the table index row i had before the edit, for
// the rows that came from the table (rows added in the edit follow them and have none).
LayerRemap ComputeLayerRemap(const std::vector<int>& tableIndex, const std::vector<DrawingLayer>& workLayers);
struct LayerUserHooks {
  // Relayer the elements (select those to delete), then delete the selection.
  void (*relayerElements)(const LayerRemap&) = nullptr;
  void (*relayerNodes)(const LayerRemap&) = nullptr;
  void (*deleteSelection)() = nullptr;
};
LayerUserHooks& LayerHooks();
// Stores the edit in the layer table and moves the model's layers; returns the remap. The
// caller redraws when a layer was deleted or a shown flag changed.
LayerRemap ApplyLayerEdit(const std::vector<int>& tableIndex, const std::vector<DrawingLayer>& workLayers, int current);
