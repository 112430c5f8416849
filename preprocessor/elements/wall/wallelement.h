// wallelement: the wall record, the wall table, the wall load records and their table, the
// parameters of the wall commands, and the undo records of wall operations.
//
// A wall is a plane quadrilateral between four nodes: N1 and N2 the lower corners, N3 above N1
// and N4 above N2. The outline runs N1 -> N2 -> N4 -> N3. The upper edge N3-N4 identifies a
// wall (no two walls share it, in either direction) and runs towards larger X, or towards
// larger Y at equal X. A wall belongs to the storey of N3. An opening is B1 wide and B2 high,
// its sill B3 above the lower edge and its left side B4 from the N1-N3 side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/nodes.h"
#include "model/prjio.h"
#include "model/modelstore.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "common/elementtable.h"
#include "common/kindpart.h"
#include "kavellib/blockvector.h"
#include "kavellib/valuearray.h"

// Seven values: S1..S6 line loads (force per length), S7 a surface load (force per area);
// compression positive.
struct WallLoad {
  double S[7] = {};
  bool IsZero() const;
  // Equal when every value differs by less than 1e-6.
  bool operator==(const WallLoad& o) const;
  void ConvertUnits(double force, double length);
  // The project-file record: 7 x float64.
  template <class A>
  void Fields(A& a, int) {
    a.Field(S);
  }
};

struct WallElement {
  uint8_t live = 1;
  uint8_t selected = 0;
  int16_t storey = -1;
  int16_t layer = 0;
  int32_t number = 0;
  int32_t nodes[4] = {};
  int16_t material = 0;
  double thickness = 0;
  uint8_t openingKind = 1;  // 1 none, 2 one rectangular opening
  uint8_t eCode = 0;        // written as "E="; carried as it is
  uint8_t pFlag = 1;        // "P=1" when set; carried as it is
  double opening[4] = {};   // B1 width, B2 height, B3 sill, B4 left distance
  int16_t windward1 = 0, windward2 = 0;
  float eccentricity = 0;  // offset of the plane along the normal
  int16_t stage = 1;
  LoadCaseList loads;  // per load case: 1-based index into WallData().loads

  WallElement() = default;
  // The four corners in order, the storey of N3, the current layer.
  WallElement(int n1, int n2, int n3, int n4);
  WallElement(const WallElement& o) { *this = o; }
  // Every field but live and selected.
  WallElement& operator=(const WallElement& o);

  void CopyProperties(const WallElement& from, bool checkOpening);
  void Scale(double factor);
  bool HasOpening() const { return openingKind == 2; }
  void ClearOpening() {
    openingKind = 1;
    for (double& b : opening) b = 0;
  }
  bool SameUpperEdge(const WallElement& o) const {
    return (nodes[2] == o.nodes[2] && nodes[3] == o.nodes[3]) || (nodes[2] == o.nodes[3] && nodes[3] == o.nodes[2]);
  }
  // Corner points (false when a corner node is missing).
  bool GetCorners(NodePoint P[4]) const;
  // Corners shifted by the eccentricity along the normal when eccentric display is on and the
  // eccentricity exceeds 0.0001 in size.
  bool GetDrawCorners(NodePoint P[4]) const;
  // Unit normal (N2 - N1) x (N3 - N1); false for a degenerate wall.
  bool Normal(double n[3]) const;
  double Length() const;  // N3-N4
  double Height() const;  // N1-N3

  // Display filter (checkView: the current view's plane and storey tests as well).
  bool IsShown(bool checkView, bool anyStoreyInRange) const;

  // Data file: one element line of the WALL segment. caseLoads[k] is the element's 1-based
  // position in the export load table for load case k + 1 (0 none), for n load cases.
  std::string DataLineText(int n, const int* caseLoads) const;
  void WriteDataLine(FILE* f, int n, const int* caseLoads) const;

  // The opening check: 1 when the wall was left unchanged.
  int CheckOpening();
  // The two texts of the information window.
  CString InfoText(CString* right = nullptr) const;
  void ShowInfo() const;

  // The project-file record (wallelement.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);

  // Record-stream form (number and corners); the project file uses the list above.
  template <class A>
  void Fields(A& a) {
    a& number& nodes[0] & nodes[1] & nodes[2] & nodes[3];
  }
  void Serialize(bofstream& s) const { const_cast<WallElement*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

struct WallParams {
  double openingWidth = 0, openingHeight = 0, sillHeight = 0, leftDistance = 0;
  uint8_t openingPlacement = 0;  // 0 by leftDistance, 1 centred, 2 leftDistance from the N4 end
  double thickness = 0.2;
  int32_t storeysDown = 1;
  float heightDown = 3.0f;
  WallLoad load;
  float eccentricityValue = 0;

  void ConvertUnits(double force, double second, double length);
  // The height a wall with its top on that storey extends downward.
  double GetWallHeight(int storey) const;
  // The project-file record, 108 bytes (wallelement.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the walls: the table (blocks of 1000 records), the wall loads and
// the wall commands' parameters.
struct WallState : KindLoadsPart<WallLoad> {
  WallState() : table(10, 1000) {}
  CSortedIDVector<WallElement> table;
  WallParams params;
  // The remembered counts of the divided-line and the grid generation.
  int lineCount = 0;
  int gridCounts[2] = {0, 0};
  // The export-time table of distinct wall load records (equal within 1e-6), filled by
  // BuildExportWallLoads from the walls' entries whose record is not zero.
  std::vector<WallLoad> exportLoads;
};
inline WallState& WallData() { return Model().part<WallState>(); }

// Adds a wall (oriented, numbered, counted, listed); its number, or 0 when nothing was added.
int AddWall(int n1, int n2, int n3, int n4, bool partOfLarger);
int FindOrAddWallLoad(const WallLoad& load);
void PurgeWallLoads();

// Project-file section.
void SaveWalls(PrjWriter& w);
int LoadWalls(PrjReader& r, int version);

// The wall kind of the element table verbs (elementtable.h). A deletion selects the corner
// nodes it leaves without elements and deletes them; walls sort by the middle of the upper edge.
struct WallTraits {
  using Element = WallElement;
  static CSortedIDVector<WallElement>& Table() { return WallData().table; }
  static constexpr int kKind = kKindWalls, kStoreyList = kStoreyWalls, kRange = 2;
  static constexpr int kClearStage = kClearWalls, kSection = 5;
  static constexpr const char* kCheckStatus = "正在检查墙单元数据...";
  static constexpr const char* kRangeLabel = "墙单元号";
  static bool Filtered(const SelectFilter& f) { return f.walls; }
  static constexpr bool kMemberEvents = true, kFreeNodes = true;
  static constexpr const char *kSortStatus = "正在排序墙单元...", *kNumberText = "%d号墙";
  template <class F>
  static void ForEachNodeRef(WallElement& w, F fn) {
    for (int32_t& n : w.nodes) fn(n);
  }
  static void SortPoint(const WallElement& w, double point[3]);
  // A wall belongs to the storey of N3.
  static void UpdateStorey(WallElement& w);
  static CValueArray<WallLoad>& Loads() { return WallData().loads; }
  static void ScaleUnits(double F, double M, double L);
  static UndoRecord* DeleteUndo(const WallElement& w, bool inCompound);
  static void DefaultInputs() {
    WallData().params = WallParams();
    WallData().lineCount = 0;
    WallData().gridCounts[0] = WallData().gridCounts[1] = 0;
  }
};
using Walls = ElementTable<WallTraits>;
using WallLoadsUndo = LoadListUndo<WallTraits>;

// ---------------------------------------------------------------------------------------------
// Undo records

class WallAddDeleteUndo : public UndoRecord {
 public:
  // rangeBefore: the last number of the display range before an addition, which undoing it
  // gives back (-1: lower the range to the highest remaining number, as a deletion does).
  WallAddDeleteUndo(const WallElement& w, int deleted, int redraw, int rangeBefore = -1)
      : wall(w), deleted(deleted), redraw(redraw), rangeBefore(rangeBefore) {}
  int Undo() override { return deleted ? AddBack() : Remove(); }
  int Redo() override { return deleted ? Remove() : AddBack(); }
  WallElement wall;
  int deleted;
  int redraw;
  int rangeBefore;

 private:
  int AddBack();
  int Remove();
};

// Value records: Undo and Redo exchange the saved values with the wall's.
using WallValueUndo = ValueUndo<WallTraits>;
class WallOpeningUndo : public WallValueUndo {
 public:
  explicit WallOpeningUndo(const WallElement& w);
  void Exchange(WallElement& w) override;
  double opening[4];
  uint8_t kind;
};
using WallThicknessUndo = MemberUndo<WallTraits, &WallElement::thickness>;

class WallNodesUndo : public WallValueUndo {
 public:
  explicit WallNodesUndo(const WallElement& w);
  void Exchange(WallElement& w) override;
  int32_t nodes[4];
};

// Split (kind 0) and joins (1..4 side joins, 5 vertical join) of wall a and wall b. The record
// keeps the whole of a, and of b, as they were before the change (b: as it came into the table
// at a split), so that undo gives back exactly the model before (corners, openings, connection
// counts) and redo the model after; b itself comes and goes through its own add/delete records.
class WallJoinUndo : public UndoRecord {
 public:
  WallJoinUndo(int kind, const WallElement& aBefore, const WallElement& bBefore, int node1, int node2);
  int Undo() override { return Exchange(); }
  int Redo() override { return Exchange(); }
  uint8_t kind;
  int32_t a, b;
  int32_t node1, node2;  // the two node numbers replaced
  WallElement savedA, savedB;

 private:
  int Exchange();
};
