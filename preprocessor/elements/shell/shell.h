// shell: plates and shells: the record, its table, the shell loads, the input settings, the
// operations that add, delete, sort and edit shells, the data-file segment and the checks.
//
// A shell is a flat triangle or quadrilateral between three or four model nodes. Corner k runs
// to corner k + 1, the last back to corner 1; a fourth corner number of 0 or less makes a
// triangle. Thicknesses are given per corner (length units). A shell does not own its load
// values: `loads` maps a load case to the 1-based number of a ShellLoad in ShellData().loads, so
// equal loads are stored once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/nodes.h"
#include "model/prjio.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "common/elementtable.h"
#include "common/kindpart.h"
#include "kavellib/blockvector.h"
#include "kavellib/valuearray.h"

#include "kavellib/biostream.h"

// ---------------------------------------------------------------------------------------------
// Wind shape coefficients per load case

struct ShellCaseItem {
  int16_t loadCase = 0;
  float coef = 0;
  uint8_t converted = 0;  // 1 once the coefficient was turned into a face load
  bool IsSet() const { return loadCase != 0 && (coef > 0.0001f || coef < -0.0001f); }
  bool operator==(const ShellCaseItem&) const = default;
};

// Items in load-case order (compared as unsigned 16-bit values), at most one per case.
class ShellCaseArray : public CSortedValueArray<ShellCaseItem> {
 public:
  ShellCaseArray() : CSortedValueArray<ShellCaseItem>(0, 128) {}
  int IsEqual(const ShellCaseItem* a, const ShellCaseItem* b) const override { return a->loadCase == b->loadCase; }
  int IsLess(const ShellCaseItem* a, const ShellCaseItem* b) const override {
    return static_cast<uint16_t>(a->loadCase) < static_cast<uint16_t>(b->loadCase);
  }
  // A set item replaces the entry of its case or is inserted in order; an unset one removes it.
  void SetItem(const ShellCaseItem& it);
  const ShellCaseItem* FindCase(int loadCase) const;
  bool operator==(const ShellCaseArray& o) const;
};

// ---------------------------------------------------------------------------------------------
// Shell loads

// 50 values: corner pressures P (out of plane), directional corner loads PD with their
// direction, edge loads S (in-plane normal), T (in-plane tangential), Q (out-of-plane line
// load), B (out-of-plane moment), two values per edge, and the hydrostatic load (C a point on
// the liquid surface, N a point inside the liquid, G the liquid's unit weight).
struct ShellLoad {
  float P[4] = {};
  float PD[4] = {};
  float dir[3] = {0, 0, -1};
  float S[8] = {}, T[8] = {}, Q[8] = {}, B[8] = {};
  float C[3] = {}, N[3] = {};
  float G = 0;

  void Reset() { *this = ShellLoad(); }
  float* Values() { return P; }
  const float* Values() const { return P; }
  // P, PD, S, T, Q, B and G all below 0.0001 in size (direction, C and N are not looked at).
  bool IsEmpty() const;
  // All 50 values within 0.0001.
  bool operator==(const ShellLoad& o) const;
  // The rest of a shell-load line after its number.
  std::string LineText() const;
  void WriteShellLoadLine(FILE* f) const;
  // The project-file record: the 50 values as float32, in the order above.
  template <class A>
  void Fields(A& a, int) {
    float* v = Values();
    for (int i = 0; i < 50; ++i) a.Field(v[i]);
  }
};
static_assert(sizeof(ShellLoad) == 50 * sizeof(float));

// 0 for an empty load; else the 1-based position of an equal stored load, appending it when
// none is equal; 0 when the append fails.
int FindOrAddShellLoad(const ShellLoad& load);
void PurgeUnusedShellLoads();
CString DescribeShellLoad(const ShellLoad& load, bool triangle);
void ScaleShellLoad(ShellLoad& load, double f, double l);

struct ShellLoadDef {
  uint8_t kind = 1;       // 1 .. 9
  uint8_t projected = 0;  // kinds 2 and 9: on the projected area
  uint8_t mode = 2;       // 1 add, 2 replace, 3 delete
  double values[8] = {};
  double points[4][3] = {};
};
CString DescribeShellLoadDef(const ShellLoadDef& d);

// ---------------------------------------------------------------------------------------------
// Record and table

struct ShellElement {
  uint8_t live = 1;
  uint8_t selected = 0;
  int16_t storey = -1;
  int16_t layer = 0;
  int32_t number = 0;
  int16_t type = 0;  // 0 shell, 1 membrane, 2 plate
  int32_t nodes[4] = {};
  int16_t material = 0;
  float thickness[4] = {};
  int16_t stage = 1;
  LoadCaseList loads;  // per load case: 1-based number in ShellData().loads
  ShellCaseArray shapeCoefs;

  ShellElement() = default;
  // The record for the given corners: corners 1 and 3 swapped when the counter-clockwise option
  // is on and the first three turn clockwise in plan; a third corner equal to the fourth makes a
  // triangle; type 1, current layer, storey the highest of the corners'.
  ShellElement(int n1, int n2, int n3, int n4);

  int CornerCount() const { return nodes[3] >= 1 ? 4 : 3; }
  bool IsTriangle() const { return CornerCount() == 3; }
  void CopyProperties(const ShellElement& o);
  bool IsEqual(const ShellElement& o) const;
  // Corner coordinates; false when a corner node is missing.
  bool GetCorners(double c[4][3]) const;
  double GetArea() const;
  void GetNormal(double v[3]) const;
  // The display filter: shells shown, layer visible, storey shown, number in the shell range.
  // With checkPlane the current work plane decides too: in a storey model's plan view the
  // shell's storey must be the current one (any storey of the shown range with
  // useStoreyRange) and every corner a floor node of it; in plan view without storeys every
  // corner on the working plane; in elevation view every corner in the elevation plane.
  bool IsShown(bool checkPlane, bool useStoreyRange) const;
  void ScaleThickness(double f);
  void UpdateStorey();
  // The element line of the SHELL segment.
  std::string DataLineText() const;
  void WriteShellElementLine(FILE* f) const;
  CString InfoText() const;

  // The project-file record (shellelement.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);

  // Record-stream form of the table (number and corners); the project file uses the list above.
  template <class A>
  void Fields(A& a) {
    a& number& nodes;
  }
  void Serialize(bofstream& s) const { const_cast<ShellElement*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

struct ShellSettings {
  double meshSize = 0;
  int32_t nodeOrderMode = 0;  // 0 reverse the corner order, else cycle it
  float thickness[4] = {0.2f, 0.2f, 0.2f, 0.2f};
  uint8_t interpolate = 0;
  double points[4][3] = {};
  uint8_t type = 1;
  uint8_t cornerCount = 4;
  ShellLoadDef loadDef;
  // The project-file record (shellsection.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the shells: the table, the shell loads and the input settings.
struct ShellState : KindLoadsPart<ShellLoad> {
  CSortedIDVector<ShellElement> table;
  ShellSettings settings;
};
inline ShellState& ShellData() { return Model().part<ShellState>(); }

// Adds a shell on the corners (n4 <= 0: a triangle) with the current settings; its number, or
// 0 when nothing was added.
int AddShell(int n1, int n2, int n3, int n4);

// The shell kind of the element table verbs (elementtable.h). A deletion selects the corner
// nodes it leaves without elements and deletes them; shells sort by their centroid.
struct ShellTraits {
  using Element = ShellElement;
  static CSortedIDVector<ShellElement>& Table() { return ShellData().table; }
  static constexpr int kKind = kKindShells, kStoreyList = kStoreyShells, kRange = 3;
  static constexpr int kClearStage = kClearShells, kSection = 7;
  static constexpr const char* kCheckStatus = "正在检查板壳单元数据...";
  static constexpr const char* kRangeLabel = "板壳单元号";
  static bool Filtered(const SelectFilter& f) { return f.shells; }
  static constexpr bool kMemberEvents = false, kFreeNodes = true;
  static constexpr const char *kSortStatus = "正在排序板壳单元...", *kNumberText = "%d号板壳";
  template <class F>
  static void ForEachNodeRef(ShellElement& e, F fn) {
    for (int32_t& n : e.nodes) fn(n);
  }
  static CValueArray<ShellLoad>& Loads() { return ShellData().loads; }
  static void DefaultInputs() { ShellData().settings = ShellSettings(); }
  static void ScaleUnits(double F, double M, double L);
  static void SortPoint(const ShellElement& e, double point[3]);
};
using Shells = ElementTable<ShellTraits>;
using ShellAddDeleteUndo = ElementAddDeleteUndo<ShellTraits>;
using ShellLoadListUndo = LoadListUndo<ShellTraits>;

// Corner thicknesses from the settings (interpolated when asked) at the shell's corners.
void TakeSettingsThickness(ShellElement& e);

// ---------------------------------------------------------------------------------------------
// Commands (on the selected shells, each one undo group)

void ApplyShellLoad();
void ChangeShellType();
void ChangeShellThickness();
void ChangeShellNodeOrder();
void AddShellSprings();
CString ShowSelectedShellInfo();
void SetShellShapeCoef(float coef);
// Turns shape coefficients into face loads: at each corner the wind pressure of direction 1 there,
// coefficient times the characteristic pressure of the wind parameters (w0, μz, β at the
// corner's height). Nothing is converted while the model has no wind (the wind loads not
// installed). ask: the command form (asks for the load cases, marks items converted, clears the
// undo history); without it the export form (every item not yet converted, nothing marked).
void ConvertShapeCoefs(bool ask, bool mark);
void CancelShapeCoefConversion();

// Generation: an nx by ny grid of quadrilaterals between four points (counts asked).
bool GenerateShellGrid(const double P[4][3]);
// The manual generation (command "板壳手工生成") on the picked points, by the input's generation
// mode: 1 one shell on the 3 or 4 points the settings' corner count asks for, 5 a grid over four
// points (GenerateShellGrid); the points must form a convex polygon. One undo group. The shells
// made.
int GenerateShellsByPoints(int mode, const double P[][3], int count);
// Mode 8 of the manual generation: a shell on the corner nodes of the beams and walls found
// around the click (fourth 0 for a triangle; null or no corners: none found). Four corners off
// one plane count as none found, with the hint. The shell's number, or 0.
int GenerateShellOnMembers(const int corners[4]);
// The automatic generation (command "板壳自动生成"): the work plane's meshing boundaries meshed
// and, when the user accepts the mesh, covered with shells on the automatic-mesh layer;
// coincident nodes are merged afterwards. The shells made.
int GenerateShellsFromMesh();

// ---------------------------------------------------------------------------------------------
// Selection on the screen (shown shells only, plane check applied; a selected shell is unselected
// only with toggle; each true when a selection changed)

// Corners strictly inside the rectangle; the line crossing an edge; corners inside the polygon.
bool SelectShellsInRect(int left, int top, int right, int bottom, bool toggle, bool storeyRange);
bool SelectShellsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange);
bool SelectShellsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool storeyRange);
// 0 when the pixel lies outside the shell's screen polygon, else 1 + the whole pixels from the
// mean of its corner pixels.
int ShellPickDistance(const ShellElement& e, int x, int y);
// The click: in the plan of a storey model every shell under it, elsewhere the one whose centre
// is nearest (below 100 pixels).
bool PickShell(int x, int y, bool toggle, bool storeyRange);

// ---------------------------------------------------------------------------------------------
// Checks, data file and library

int CheckShellMaterials();
int CheckShellThickness();
int CheckShellTypes();

void WriteShellSegment(FILE* f, bofstream* lib);
// The data-file text of a material of an element group: modes 5 (shells) and 6 (walls), 7 and 8
// (solids).
std::string MaterialGroupText(const struct MaterialRecord& m, int mode);

// ---------------------------------------------------------------------------------------------
// Project section and installation

void SaveShells(PrjWriter& w);
int LoadShells(PrjReader& r, int version);
void InstallShellKind();

// ---------------------------------------------------------------------------------------------
// Undo records

using ShellValueUndo = ValueUndo<ShellTraits>;
using ShellTypeUndo = MemberUndo<ShellTraits, &ShellElement::type>;
class ShellThicknessUndo : public ShellValueUndo {
 public:
  explicit ShellThicknessUndo(const ShellElement& e) : ShellValueUndo(e.number) {
    std::memcpy(t, e.thickness, sizeof t);
  }
  void Exchange(ShellElement& e) override {
    for (int k = 0; k < 4; ++k) std::swap(e.thickness[k], t[k]);
  }
  float t[4];
};
class ShellNodesUndo : public ShellValueUndo {
 public:
  explicit ShellNodesUndo(const ShellElement& e) : ShellValueUndo(e.number) {
    std::memcpy(nodes, e.nodes, sizeof nodes);
    std::memcpy(t, e.thickness, sizeof t);
  }
  // The corners' connection counts follow the exchange: a shell moved off its nodes gives them back
  // on undo (a reordering of the same corners leaves every count as it was).
  void Exchange(ShellElement& e) override {
    for (int k = 0; k < 4; ++k) LowerNodeCount(e.nodes[k]);
    for (int k = 0; k < 4; ++k) std::swap(e.nodes[k], nodes[k]), std::swap(e.thickness[k], t[k]);
    for (int k = 0; k < 4; ++k) RaiseNodeCount(e.nodes[k]);
  }
  int32_t nodes[4];
  float t[4];
};
using ShellCaseItemsUndo = MemberUndo<ShellTraits, &ShellElement::shapeCoefs>;
