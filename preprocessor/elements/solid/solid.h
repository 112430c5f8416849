// solid: three-dimensional continuum elements (hexahedra, wedges, tetrahedra with optional
// edge nodes), their face pressures and hydrostatic loads, generation by extrusion, the checks,
// the project section and the SOL8R / SOL21 segment of the analysis data file.
//
// Node order: corners first, then the nodes on the edges (hexahedron: 9..12 on the edges of face
// 1-2-3-4, 13..16 on 5-6-7-8, 17..20 on the joining edges, 21 free; wedge: 7..9, 10..12, 13..15;
// tetrahedron: 5..10). A node number of 0 or less leaves its position empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/nodes.h"
#include "model/prjio.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "common/elementtable.h"
#include "common/kindpart.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/valuearray.h"

enum SolidKind : uint8_t { kSolidInvalid = 0, kSolidHexahedron = 1, kSolidTetrahedron = 2, kSolidWedge = 3 };

struct SolidElement {
  uint8_t selected = 0;
  uint8_t live = 1;
  int32_t number = 0;
  int16_t storey = -1;
  int16_t layer = 0;
  uint8_t kind = kSolidHexahedron;
  int16_t material = 0;
  std::vector<int32_t> nodes;  // at most 21
  int16_t stage = 1;
  LoadCaseList loads;  // per load case: 1-based number in SolidData().loads

  int NodeCount() const { return static_cast<int>(nodes.size()); }
  // Corners of the kind (8, 6, 4; 0 for an invalid kind) and its number of faces (6, 5, 4).
  int CornerCount() const;
  int FaceCount() const;
  void SetNodes(int n, const int* numbers);
  void CopyProperties(const SolidElement& o);
  void UpdateStorey();
  // Face k (1-based): its node numbers (3 or 4) and whether its order is the flagged (reversed)
  // one; 0 for a face number out of range or an invalid kind.
  int GetFace(int k, int out[4], int& flag) const;
  // Corner positions (0-based) of face k; the count.
  int FacePositions(int k, int out[4]) const;
  // The face lying in the work plane (plan at the level, or the current elevation plane) with
  // the body below or on the negative side; 0 when none.
  int FaceInPlane(bool plan, double level) const;
  // The display filter: solids shown, layer visible, storey shown, number in the range; with
  // applyView the work plane decides too (plan of a storey model: the current storey, or any of
  // the storey range with allStoreys; plan without storeys and elevation: a face in the plane).
  bool IsShown(bool applyView, bool allStoreys) const;
  CString InfoText() const;
  std::string DataLineText() const;
  void WriteDataLine(FILE* f) const;
  // The project-file record (solidelement.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);

  template <class A>
  void Fields(A& a) {
    a& number;
  }
  void Serialize(bofstream& s) const { const_cast<SolidElement*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }
};

// The corner positions (1-based) of each edge node position of a kind: edge node p (1-based,
// beyond the corners) lies between corners SolidEdge(kind, p)[0] and [1]; null for a position
// without an edge (a hexahedron's 21st).
const int* SolidEdge(int kind, int position);

// ---------------------------------------------------------------------------------------------
// Loads

// Face pressures (force per area) at the four corners of each of the six faces: item
// 4 (k - 1) + j is corner j of face k (a triangle repeats its third value in the fourth);
// hydrostatic pressure on the flagged faces: G the liquid's unit weight, C a point on its
// surface, N a point inside it.
struct SolidLoad {
  float P[24] = {};
  uint8_t water[6] = {};
  float G = 0;
  float C[3] = {}, N[3] = {};
  bool IsZero() const;
  bool operator==(const SolidLoad& o) const;
  void ScaleUnits(double F, double L);
  CString Describe(const SolidElement& e) const;
  std::string LineText() const;
  // The project-file record (solidload.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};
int FindOrAddSolidLoad(const SolidLoad& l);
void PurgeUnusedSolidLoads();

struct SolidLoadDef {
  uint8_t kind = 1;  // 1 corner pressures, 2 hydrostatic, 3 pressures interpolated over four points
  uint8_t mode = 2;  // 1 add, otherwise replace
  double values[7] = {};
  double points[4][3] = {};
  bool Interpolate(const double p[3], double& v) const;
};
CString DescribeSolidLoad(const SolidLoadDef& d);

struct SolidInput {
  SolidLoadDef definition;
  uint8_t genMode = 3;  // 1 8-node hexahedra, 2 6-node wedges, 3 20-node hexahedra, 4 15-node wedges
  uint8_t layers = 2;
  float height = 2.0f;
  // The project-file record (solidload.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the solids: the table (blocks of 100 records), the solid loads and
// the solid input.
struct SolidState : KindLoadsPart<SolidLoad> {
  SolidState() : table(10, 100) {}
  CSortedIDVector<SolidElement> table;
  SolidInput input;
};
inline SolidState& SolidData() { return Model().part<SolidState>(); }

// The solid kind of the element table verbs (elementtable.h). Solids have no storey lists; a
// deletion selects the nodes it leaves without elements and deletes them, and takes back the
// rotational restraints the solids gave their nodes (Releasing). Solids sort by the centroid of
// their corners.
struct SolidTraits {
  using Element = SolidElement;
  static CSortedIDVector<SolidElement>& Table() { return SolidData().table; }
  static constexpr int kKind = kKindSolids, kStoreyList = -1, kRange = 4;
  static constexpr int kClearStage = kClearRegionsSolids, kSection = 8;
  static constexpr const char* kCheckStatus = "正在检查小封闭区域数据...";
  static constexpr const char* kRangeLabel = "三维单元号";
  static bool Filtered(const SelectFilter& f) { return f.solids; }
  static constexpr bool kMemberEvents = false, kFreeNodes = true;
  static constexpr const char *kSortStatus = nullptr, *kNumberText = nullptr;
  template <class F>
  static void ForEachNodeRef(SolidElement& e, F fn) {
    for (int32_t& n : e.nodes) fn(n);
  }
  static CValueArray<SolidLoad>& Loads() { return SolidData().loads; }
  static void DefaultInputs() { SolidData().input = SolidInput(); }
  static void ScaleUnits(double F, double M, double L);
  static void SortPoint(const SolidElement& e, double point[3]);
  static void Releasing(SolidElement& e, ModelNode& m);
};
using Solids = ElementTable<SolidTraits>;
using SolidAddDeleteUndo = ElementAddDeleteUndo<SolidTraits>;
using SolidLoadListUndo = LoadListUndo<SolidTraits>;

// ---------------------------------------------------------------------------------------------
// Operations

// Adds a solid; its number, or 0 (too few nodes, or an equal solid exists: "单元已存在!").
int AddSolid(int kind, const int* nodes, int n);
int CheckSolidMaterials();
int CheckSolids();
bool CheckSolidShape(SolidElement& e);
bool ConvertSolidsToSol8r();
CString ShowSolidInfo();
// The load command on the selected solids (plan or elevation view).
void ApplySolidLoads();
// Extrudes a face (3 or 4 node numbers, as genMode asks) into `layers` solids along the
// negative work-plane normal; false when a node could not be made.
bool ExtrudeFace(const int* face);
bool MeshQuadAndExtrude(const double P[4][3]);
// The manual generation (command "三维元手工生成") on the snapped points: hexahedra (genMode 1, 3)
// take four points, which must form a convex quadrilateral, and mesh it when quadMesh (the
// tool box's "四边形生成") or extrude it as one face; wedges take three points. Refused on the
// 3-D platform and in the plan of storey 0. One undo group; the solids made.
int GenerateSolidsByPoints(const double P[][3], int count, bool quadMesh);
// The automatic generation (command "三维元自动生成"): the work plane's meshing boundaries meshed
// into quadrilaterals and, when the user accepts the mesh, extruded on the automatic-mesh layer
// (wedge modes turn into the hexahedra of their order); coincident nodes are merged afterwards.
// The solids made.
int GenerateSolidsInBoundaries();
// In the plan of a storey above 0: every node of the storey below copied up by the difference
// of the two elevations (found or made; a new node takes the attributes of the one below),
// stopping at the first that cannot be made. The nodes made.
int CopyLowerStoreyNodes();
// The normal of the work plane: (0, 0, 1) in plan, the elevation plane's normal otherwise.
void WorkPlaneNormal(double n[3]);

// Selection on the screen (shown solids only, the view applied; a selected solid is unselected
// only with toggle; each true when a selection changed): every corner strictly inside the
// rectangle or inside the polygon; the line crossing an edge of the wire frame; the click inside
// the convex hull of the corners (every such solid in plan and elevation, the one with the
// nearest centre in the 3-D view).
bool SelectSolidsInRect(int left, int top, int right, int bottom, bool toggle, bool storeyRange);
bool SelectSolidsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange);
bool SelectSolidsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool storeyRange);
bool PickSolid(int x, int y, bool toggle, bool storeyRange);

// The SOL8R or SOL21 segment and its library sections; loadCases the export's count.
void WriteSolidGroup(FILE* f, int loadCases, bofstream* lib);

void SaveSolids(PrjWriter& w);
int LoadSolids(PrjReader& r, int version);
void InstallSolidKind();

// ---------------------------------------------------------------------------------------------
// Undo records

// The node list of a solid before a move detached it: undo and redo exchange it with the solid's
// list, the connection counts following (entries of 0 or below are empty and skipped).
class SolidNodesUndo : public UndoRecord {
 public:
  explicit SolidNodesUndo(const SolidElement& e) : number(e.number), nodes(e.nodes) {}
  int Undo() override;
  int Redo() override { return Undo(); }
  int number;
  std::vector<int32_t> nodes;
};
