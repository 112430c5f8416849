// frameelement: the beam-column record, its table and its operations.
//
// A beam-column joins node I (the higher end: see AddFrameElement) to node J. Local axis 1 runs
// from I to J; axisKind 2 or 3 says that axisVector gives local axis 2 or 3 (0: undefined).
// Releases are percentages (0 fixed, 100 hinged) in the order: moment in plane 1-2 at I and at
// J, axial force, moment in plane 1-3 at I and at J, torsion.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/nodes.h"
#include "model/prjio.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "common/elementtable.h"
#include "common/kindpart.h"
#include "frame/frameload.h"
#include "kavellib/blockvector.h"
#include "kavellib/compactlist.h"
#include "kavellib/valuearray.h"

struct FrameCable {
  int32_t cable = 0;  // 1-based in Model().cables
  float Pii = 0;      // distance of end I from the cable's start point
  float Pij = 0;      // distance of end J from the cable's start point
  bool operator==(const FrameCable&) const = default;
};

// The cables through a beam-column: few members of a model have any, so the list is one
// pointer in the record (null while it is empty) and its items live in a vector of their own.
using FrameCableList = kavel::CompactList<FrameCable>;
static_assert(sizeof(FrameCableList) == sizeof(void*));

// The fields are laid out in runs that mirror the project-file record (see ReadCurrentRecord):
// storey .. axisKind are the record's first 23 bytes in order, the rigid zones and rotation its
// next 12, axisVector and releases the 30 after them, and eccentricity .. outputSections the 23
// bytes after the load list, so a load copies each run whole instead of field by field. The
// transient flags fill the holes between the runs.
struct FrameElement {
  int16_t storey = -1;
  int16_t layer = 0;
  int32_t number = 0;
  int32_t nodeI = 0;
  int32_t nodeJ = 0;
  uint8_t axialOnly = 0;    // 1 tension-only, 2 compression-only
  uint8_t sectionKind = 0;  // 0 concrete, 1 steel, 2 variable
  int16_t section = 0;
  int16_t material = 0;
  uint8_t axisKind = 0;
  uint8_t live = 1;
  float rigidZoneI = 0, rigidZoneJ = 0;
  float rotation = 0;  // radians
  uint8_t selected = 0;
  uint8_t switchedOff = 0;
  double axisVector[3] = {};
  uint8_t releases[6] = {};
  float eccentricity[4] = {};  // I along 2, I along 3, J along 2, J along 3
  int16_t windward1 = 0, windward2 = 0;
  int16_t stage = 1;
  uint8_t outputSections = 1;
  FrameCableList cables;
  LoadCaseList loads;  // per load case: 1-based number in FrameLoadData().loads

  FrameElement() = default;
  FrameElement(int nodeI, int nodeJ);

  void CopyProperties(const FrameElement& from, bool withAxes);
  double Length() const;
  bool IsLongEnough() const;
  bool HasSameNodes(const FrameElement& o) const;
  void SetSection(int number, int kind);
  void TakeCurrentSection();

  // Geometry.
  bool GetEnds(NodePoint& I, NodePoint& J) const;
  bool RigidZonesFit(double zoneI, double zoneJ) const { return Length() >= zoneI + zoneJ; }
  bool IsHorizontal() const;
  bool IsColumn() const;
  bool HasPinnedEnds(bool allFour) const;
  void SetDefaultLocalAxes();
  bool GetAxisVector(int axis, double out[3]) const;
  void GetEccentricEnds(const NodePoint& I, const NodePoint& J, NodePoint& outI, NodePoint& outJ) const;
  void ScaleUnits(double lengthFactor);
  bool LoadPositionsValid() const;
  bool GetAxialProperties(double& area, double& modulus, double& expansion, CString& message) const;
  // The element line of FRAME, SFRAME or VFRAME: m the property line, caseLoads[k] the
  // element's load line number in load case k + 1 (0 none) for the n load cases of the export.
  void WriteDataLine(FILE* f, int m, int n, const int* caseLoads);
  std::string DataLineText(int m, int n, const int* caseLoads);

  // Display filter and information text.
  bool IsShown(bool onWorkPlane, bool storeyRange) const;
  CString InfoText(CString* right = nullptr) const;

  // The project-file record (frameelement.cpp gives its layout). The newest record is written and
  // read by SaveRecord and LoadRecord below, which move the runs of fields it shares with the
  // record whole.
  template <class A>
  void Fields(A& a, int version);

  // Record-stream form (number and end nodes); the project file uses the list above.
  template <class A>
  void Fields(A& a) {
    a& number& nodeI& nodeJ;
  }
  void Serialize(bofstream& s) const { const_cast<FrameElement*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

// Both ends of the member lie in the current elevation plane (the elevation view shows it).
bool ElevationContainsFrame(const FrameElement& e);

// The project-file record of a beam-column, the field list's bytes: the newest written with the
// runs of fields the element shares with it moved whole (little-endian hosts); a record of the
// current layouts measured first and then decoded without a test per field. LoadRecord is false
// when the reader has failed. Preferred to the generic ones of prjfields.h.
void SaveRecord(PrjWriter& w, const FrameElement& e);
bool LoadRecord(PrjReader& r, int version, FrameElement& e);

// Reads n records of a project file of the given version into FrameData().table (sized for them by
// the caller), each straight into a free slot. A record without a number takes the next free
// one; files older than version 600 number their records by position. The result is the number
// of records stored: fewer than n when a record is cut or damaged (the reader has failed) or
// its number repeats or lies out of the table's range.
int ReadFrameRecords(PrjReader& r, int version, int32_t n);

// The load list of an element line ("L=" and the positions of load cases 1 .. last, continued
// with " &" past 120 characters; "L=0 " for last = 0), shared by the element kinds.
std::string LoadListText(int last, const int* caseLoads);

// Parameters of column and beam-column generation; new columns take their rotation from angle.
struct ColumnGenParams {
  double angle = 0;  // rotation of new columns, degrees
  int16_t storeysSpanned = 1;
  float columnLength = 3.0f;  // models without storeys
  int segmentColumns = 2, gridColumns1 = 2, gridColumns2 = 2;
  int segmentFrames = 2, gridFrames1 = 1, gridFrames2 = 1;
  void ScaleUnits(double L) { columnLength = static_cast<float>(columnLength * L); }
};
// The model store's part of the beam-columns: the table (blocks of 1000 records, kept over a
// reload) and the generation parameters.
struct FrameState : KindPart {
  FrameState() : table(10, 1000) { table.SetKeepBlocks(true); }
  CSortedIDVector<FrameElement> table;
  ColumnGenParams columnGen;
  int divideCount = 2;  // parts of the divide command
  // Rigid zones at I and J, eccentricities I along 2, I along 3, J along 2, J along 3.
  float rigidZoneParams[6] = {};
  // Called with the number of every element that comes into the table (added or put back by
  // undo); the generation commands set it while their search grid is open, so that the grid
  // keeps up. Null otherwise.
  void (*addedHook)(int number) = nullptr;
};
inline FrameState& FrameData() { return Model().part<FrameState>(); }

// Adds an element between two nodes with the current properties (end I the higher node);
// its number, or 0 when nothing was added.
int AddFrameElement(int a, int b, bool inCompound);

// The beam-column kind of the element table verbs (elementtable.h): deletion, sorting (mode 20
// groups by section kind: concrete, steel, variable), renumbering, storey and region lists.
struct FrameTraits {
  using Element = FrameElement;
  static CSortedIDVector<FrameElement>& Table() { return FrameData().table; }
  static constexpr int kKind = kKindFrames, kStoreyList = kStoreyFrames, kRange = 1;
  static constexpr int kClearStage = kClearFrames, kSection = 4;
  static constexpr const char* kCheckStatus = "正在检查梁柱单元数据...";
  static constexpr const char* kRangeLabel = "梁柱单元号";
  static bool Filtered(const SelectFilter& f) { return f.beams || f.columns; }
  static constexpr bool kMemberEvents = true, kFreeNodes = false;
  static constexpr const char *kSortStatus = "正在排序梁柱单元...", *kNumberText = "%d号梁柱";
  template <class F>
  static void ForEachNodeRef(FrameElement& e, F fn) {
    fn(e.nodeI), fn(e.nodeJ);
  }
  static void SortPoint(const FrameElement& e, double point[3]);
  // An element belongs to the higher storey of its two nodes.
  static void UpdateStorey(FrameElement& e);
  static void ScaleUnits(double F, double M, double L);
  static int SortGroup(const FrameElement& e, int mode);
  static UndoRecord* DeleteUndo(const FrameElement& e, bool inCompound);
  static int32_t FillRecords(PrjReader& r, int V, int32_t n) { return ReadFrameRecords(r, V, n); }
  static CValueArray<FrameLoad>& Loads() { return FrameLoadData().loads; }
  // The column generation, divide, rigid-zone and load panels' inputs back to their defaults.
  static void DefaultInputs();
  // On a storey model a command for beams acts on the horizontal members alone and one for
  // columns on the others, whatever else is selected (framepick.cpp).
  static bool Addressed(const FrameElement& e);
  static void Entered(const FrameElement& e) {
    if (auto* hook = FrameData().addedHook) hook(e.number);
  }
};
using Frames = ElementTable<FrameTraits>;
using FrameLoadTableMark = LoadTableMark<FrameTraits>;
using FrameLoadListUndo = LoadListUndo<FrameTraits>;

// The property set of a beam-column group of the data file.
struct PackedItem5 {
  uint8_t kind = 0;
  int16_t material = 0;
  int16_t section = 0;
  void Clear() { *this = PackedItem5(); }
  bool operator==(const PackedItem5&) const = default;
};
// The rest of a property line after its number ("%d ").
void WriteFramePropertyLine(const PackedItem5& set, FILE* f);
std::string FramePropertyLineText(const PackedItem5& set);
// The data-file text of a material (mode 1: frame groups).
std::string MaterialDataText(const struct MaterialRecord& m, int mode);

// ---------------------------------------------------------------------------------------------
// Undo records

class FrameAddDeleteUndo : public UndoRecord {
 public:
  FrameAddDeleteUndo(const FrameElement& e, int deleted, int redraw) : element(e), deleted(deleted), redraw(redraw) {}
  int Undo() override { return deleted ? AddBack() : Remove(); }
  int Redo() override { return deleted ? Remove() : AddBack(); }
  FrameElement element;
  int deleted;
  int redraw;

 private:
  int AddBack();
  int Remove();
};

// Split (kind 0) or merge (kinds 1..4) of element e and f at node n. Besides the load list the
// record keeps e's end-J rigid zone and cable list, which a split changes too, and the load
// table's length, so that undo gives back exactly the model before.
class FrameSplitUndo : public UndoRecord {
 public:
  FrameSplitUndo(int kind, const FrameElement& e, int f, int n, int loadCountBefore);
  int Undo() override { return kind == 0 ? Join() : Split(); }
  int Redo() override { return kind == 0 ? Split() : Join(); }
  int kind, e, f, n;
  LoadCaseList loads;
  float zoneJ;
  FrameCableList cables;
  FrameLoadTableMark mark;

 private:
  int Join();
  int Split();
  void Exchange(FrameElement& el);
};

// Value records: Undo and Redo exchange the saved values with the element's.
using FrameValueUndo = ValueUndo<FrameTraits>;
class FrameSectionUndo : public FrameValueUndo {
 public:
  explicit FrameSectionUndo(const FrameElement& e)
      : FrameValueUndo(e.number), kind(e.sectionKind), section(e.section) {}
  void Exchange(FrameElement& e) override { std::swap(e.sectionKind, kind), std::swap(e.section, section); }
  uint8_t kind;
  int16_t section;
};
using FrameAxialOnlyUndo = MemberUndo<FrameTraits, &FrameElement::axialOnly>;
class FrameRotationUndo : public FrameValueUndo {
 public:
  explicit FrameRotationUndo(const FrameElement& e) : FrameValueUndo(e.number), rotation(e.rotation) {}
  void Exchange(FrameElement& e) override {
    std::swap(e.rotation, rotation);
    e.SetDefaultLocalAxes();
  }
  float rotation;
};
class FrameRigidZoneUndo : public FrameValueUndo {
 public:
  explicit FrameRigidZoneUndo(const FrameElement& e);
  void Exchange(FrameElement& e) override;
  float zones[2];
  float ecc[4];
};
class FrameLocalAxesUndo : public FrameValueUndo {
 public:
  explicit FrameLocalAxesUndo(const FrameElement& e);
  void Exchange(FrameElement& e) override;
  uint8_t axisKind;
  float rotation;
  double vec[3];
};
class FrameReleaseUndo : public FrameValueUndo {
 public:
  explicit FrameReleaseUndo(const FrameElement& e);
  void Exchange(FrameElement& e) override;
  uint8_t releases[6];
};
using FrameCableUndo = MemberUndo<FrameTraits, &FrameElement::cables>;
class FrameNodesUndo : public FrameValueUndo {
 public:
  explicit FrameNodesUndo(const FrameElement& e) : FrameValueUndo(e.number), nodeI(e.nodeI), nodeJ(e.nodeJ) {}
  void Exchange(FrameElement& e) override;
  int32_t nodeI, nodeJ;
};
