// wallelement: the wall record and table, wall loads, the add and delete operations, the
// project section, sorting and the undo records.
#include "wall/wallelement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/displayfilter.h"
#include "model/modelkinds.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementfields.h"
#include "common/elementsort.h"

// Holds the wall record's behaviour: geometry, display tests, the opening check, adding,
// project-file input and output, and undo. Walls keep node numbers and 1-based load indexes
// instead of pointers, so geometry is looked up through the node table each time and a missing
// node has to be handled. AddWall orients and numbers a wall, puts it into the table, then records
// the undo step and gives notice. Undo records hold copies of walls or of single values and
// exchange them with the table, adjusting the nodes' connection counts where corners change.
static const ModelNode* Node(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// ---------------------------------------------------------------------------------------------
// Loads

bool WallLoad::IsZero() const {
  // Written as a negated range test so that a NaN counts as a load and is not taken for zero.
  for (double v : S)
    if (!(v > -1e-6 && v < 1e-6)) return false;
  return true;
}

bool WallLoad::operator==(const WallLoad& o) const {
  // The tolerance does not carry over: 0 equals 0.0000008 and that equals 0.0000016, yet the first
  // and the last differ. A NaN equals nothing, itself included.
  for (int i = 0; i < 7; ++i)
    if (!(std::fabs(S[i] - o.S[i]) < 1e-6)) return false;
  return true;
}

void WallLoad::ConvertUnits(double force, double length) {
  // The factors are new units per old unit. From kN and m to N and mm both are 1000: a line load
  // of 5 stays 5, while a surface load of 2 becomes 2 * 1000 / 1000000 = 0.002.
  for (int i = 0; i < 6; ++i) S[i] *= force / length;
  S[6] *= force / (length * length);
}

int FindOrAddWallLoad(const WallLoad& load) {
  return FindOrAddLoad(WallData().loads, load, [](const WallLoad& l) { return l.IsZero(); });
}

// ---------------------------------------------------------------------------------------------
// Parameters

void WallParams::ConvertUnits(double force, double, double length) {
  // storeysDown is a count and openingPlacement a choice, so neither is converted.
  openingWidth *= length, openingHeight *= length, sillHeight *= length, leftDistance *= length;
  thickness *= length;
  heightDown = static_cast<float>(heightDown * length);
  eccentricityValue = static_cast<float>(eccentricityValue * length);
  load.ConvertUnits(force, length);
}

double WallParams::GetWallHeight(int s) const {
  if (Model().storeyConfig.storeyCount <= 0) return heightDown;
  if (s <= 0) return 0;
  // A wall reaching below the lowest storey is cut off at level 0: with s = 2 and storeysDown = 3
  // the lower level is 0, not -1. Without any storeys the height comes from heightDown instead.
  int lower = std::clamp(s - storeysDown, 0, static_cast<int>(Model().storeyConfig.storeyCount));
  return Model().storeyConfig.GetElevation(s) - Model().storeyConfig.GetElevation(lower);
}

// 4 x float64 opening values, float64 thickness, int32 storeysDown, float32 heightDown,
// 7 x float64 load, float32 eccentricityValue: 108 bytes. The placement is not kept. Before
// version 520 the record ends after the thickness with 8 unused bytes.
template <class A>
void WallParams::Fields(A& a, int V) {
  // The order of the calls is the file layout; moving one makes existing files unreadable.
  a.Field(openingWidth), a.Field(openingHeight), a.Field(sillHeight), a.Field(leftDistance);
  a.Field(thickness);
  if (V < 520) return a.Unused(8);
  a.Field(storeysDown);
  a.Field(heightDown);
  a.Field(load.S);
  if (V < 600) {
    // The old material is read and thrown away, so that eccentricityValue is taken from the right
    // place in the stream.
    MaterialRecord drop;  // files before 600 kept a wall material here
    drop.Fields(a, V);
  }
  a.Field(eccentricityValue);
}
PRJ_RECORD_FIELDS(WallParams)

// ---------------------------------------------------------------------------------------------
// Record

WallElement::WallElement(int n1, int n2, int n3, int n4) {
  nodes[0] = n1, nodes[1] = n2, nodes[2] = n3, nodes[3] = n4;
  const ModelNode* N3 = Node(n3);
  // The storey follows N3, so the corners must already be in their final orientation here. A
  // missing N3 gives storey -1.
  storey = N3 ? N3->storey : -1;
  layer = static_cast<int16_t>(Model().layers.currentLayer);
}

WallElement& WallElement::operator=(const WallElement& o) {
  if (this == &o) return *this;
  storey = o.storey;
  number = o.number;
  std::memcpy(nodes, o.nodes, sizeof nodes);
  // Copies skip the opening check, since it may change the opening and show message boxes. The
  // copy constructor comes through here too, so a new copy starts live and unselected whatever its
  // source was.
  CopyProperties(o, false);
  return *this;
}

// Leaves number, storey and corners alone, so one wall's properties can be given to another. Pass
// checkOpening when the sizes may differ, because the copied opening has to fit this wall's own
// length and height.
void WallElement::CopyProperties(const WallElement& f, bool checkOpening) {
  layer = f.layer;
  material = f.material;
  thickness = f.thickness;
  eCode = f.eCode;
  pFlag = f.pFlag;
  loads = f.loads;
  openingKind = f.openingKind;
  std::memcpy(opening, f.opening, sizeof opening);
  if (checkOpening) CheckOpening();
  windward1 = f.windward1, windward2 = f.windward2;
  eccentricity = f.eccentricity;
  stage = f.stage;
}

// Loads are not touched; they are shared records in the load table.
void WallElement::Scale(double f) {
  thickness *= f;
  for (double& b : opening) b *= f;
  eccentricity = static_cast<float>(eccentricity * f);
}

// On failure P may be partly filled and must not be used.
bool WallElement::GetCorners(NodePoint P[4]) const {
  for (int k = 0; k < 4; ++k) {
    const ModelNode* n = Node(nodes[k]);
    if (!n) return false;
    n->GetPoint(P[k]);
  }
  return true;
}

// Uses N1, N2 and N3; N4 is not looked at, so the result relies on the wall being plane.
bool WallElement::Normal(double n[3]) const {
  NodePoint P[4];
  if (!GetCorners(P)) return false;
  double a[3] = {P[1].x - P[0].x, P[1].y - P[0].y, P[1].z - P[0].z};
  double b[3] = {P[2].x - P[0].x, P[2].y - P[0].y, P[2].z - P[0].z};
  n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
  double L = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (L <= 0) return false;
  for (int k = 0; k < 3; ++k) n[k] /= L;
  return true;
}

bool WallElement::GetDrawCorners(NodePoint P[4]) const {
  if (!GetCorners(P)) return false;
  double n[3];
  // Normal comes last in the condition: a degenerate wall is returned unshifted and still counts
  // as drawable.
  if (Model().drawOptions.ShowEccentricity && std::fabs(eccentricity) > 0.0001 && Normal(n))
    for (int k = 0; k < 4; ++k)
      P[k].x += eccentricity * n[0], P[k].y += eccentricity * n[1], P[k].z += eccentricity * n[2];
  return true;
}

static double Distance(int a, int b) {
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  // A missing node gives length 0, which makes CheckOpening delete an opening with ordinary,
  // non-negative distances.
  if (!A || !B) return 0;
  return std::sqrt((A->x - B->x) * (A->x - B->x) + (A->y - B->y) * (A->y - B->y) + (A->z - B->z) * (A->z - B->z));
}
double WallElement::Length() const { return Distance(nodes[2], nodes[3]); }
double WallElement::Height() const { return Distance(nodes[0], nodes[2]); }

bool WallElement::IsShown(bool checkView, bool anyStoreyInRange) const {
  if (!Model().drawOptions.showWalls) return false;
  // The 2 is the walls' range index, the same as WallTraits::kRange.
  if (!PassesDisplayFilter(Model(), layer, storey, 2, number)) return false;
  if (!checkView) return true;
  const ModelNode* N[4];
  for (int k = 0; k < 4; ++k)
    if (!(N[k] = Node(nodes[k]))) return false;
  switch (Model().viewSettings.viewMode) {
    // In plan the upper edge decides. With storeys defined, the wall's storey must be on view and
    // N3 must lie on a storey floor; without storeys, both N3 and N4 must lie on the work plane.
    case 1:
      if (Model().storeyConfig.storeyCount > 0)
        return InPlanStorey(Model(), storey, anyStoreyInRange) && N[2]->onStoreyFloor == 1;
      return N[2]->IsOnWorkPlane() && N[3]->IsOnWorkPlane();
    case 2:
      // An elevation shows a wall when all four corners lie in its plane, so walls that merely
      // cross the plane are left out.
      for (const ModelNode* n : N)
        if (!NodeInElevationPlane(*n)) return false;
      return true;
    default: return true;
  }
}

// Version 685: int16 storey, int16 layer, int32 number, 4 x int32 nodes, int16 material,
// float64 thickness, 4 x float64 opening, uint8 pFlag, uint8 eCode, uint8 openingKind, int32 n
// and n x (int16 load case, int32 load index), int16 windward1, int16 windward2, int16 stage,
// float32 eccentricity. Older layouts: no layer before 460; the material and the windward
// numbers are int32 and there is no stage before 611; two unused bytes follow the opening kind
// up to 600; before 520 the loads are slots and nothing follows them.
template <class A>
void WallElement::Fields(A& a, int V) {
  a.Field(storey);
  if (V >= 460) a.Field(layer);
  a.Field(number);
  a.Field(nodes);
  if (V >= 611)
    a.Field(material);
  else
    a.AsInt32(material);
  a.Field(thickness);
  a.Field(opening);
  a.Field(pFlag);
  a.Field(eCode);
  a.Field(openingKind);
  if (V <= 600) a.Unused(2);
  if (V < 520) {
    a.LoadSlots(loads, V);
    // The values are reset on loading alone, since writing must not change the wall. stage keeps
    // the value it had, 1 in a fresh record.
    if constexpr (A::kLoading) windward1 = windward2 = 0, eccentricity = 0;
    return;
  }
  a.Loads(loads);
  WindwardStageFields(a, V, windward1, windward2, stage);
  a.Field(eccentricity);
}
PRJ_RECORD_FIELDS(WallElement)

// The opening check: messages prefixed by "storey层number号墙: ", each in its own box.
int WallElement::CheckOpening() {
  if (openingKind != 2) return 1;
  const double L = Length(), H = Height();
  // References into the record: the corrections below take effect at once, and each later test
  // sees the values already corrected.
  double& B1 = opening[0];
  double& B2 = opening[1];
  double& B3 = opening[2];
  double& B4 = opening[3];
  const std::string prefix = FormatC("%d层%d号墙: ", storey, number);
  auto say = [&](const char* text) { UI().ShowMessageBox(CString((prefix + text).c_str())); };
  // An opening that would start at or beyond the far side or the top cannot be repaired by
  // trimming. On a wall 3 long, B4 = 3 removes it.
  if (L - 1e-5 < B4 || H - 1e-5 < B3) {
    say("洞口边距过大, 洞口被删除!");
    ClearOpening();
    return 0;
  }
  int result = 1;
  if (B4 > -1e-5 && B4 < 1e-5) {
    // Moving the left side in by 0.1 and narrowing by the same amount keeps the right side in
    // place: B4 = 0, B1 = 1 becomes 0.1 and 0.9.
    B4 = 0.1;
    B1 -= 0.1;
    say("洞口左边距为0, 程序自动把洞宽减少0.1!");
    result = 0;
  }
  // Must follow the left correction. An opening over the full length of 3 first becomes B4 = 0.1,
  // B1 = 2.9, still touches the right side, and ends as B1 = 2.8 with 0.1 of wall left on each
  // side.
  if (std::fabs(B4 + B1 - L) < 1e-5) {
    B1 = L - 0.1 - B4;
    say("洞口右边距为0, 程序自动把洞宽减少0.1!");
    result = 0;
  }
  if (std::fabs(B3 + B2 - H) < 1e-5) {
    B2 = H - 0.1 - B3;
    say("洞口上边距为0, 程序自动把洞高减少0.1!");
    result = 0;
  }
  // Last test, on the corrected values. A sill of 0 is accepted, so an opening may stand on the
  // lower edge.
  if (B4 < 1e-5 || B4 + B1 > L || B3 < -1e-5 || B3 + B2 > H) {
    say("洞尺寸不合理, 洞口被删除!");
    ClearOpening();
    result = 0;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Table operations

int AddWall(int n1, int n2, int n3, int n4, bool partOfLarger) {
  if (n1 < 1 || n2 < 1 || n3 < 1 || n4 < 1) return 0;
  if (n1 == n2 || n3 == n4) {
    UI().ShowMessageBox("单元长度为0,不能生成单元!");
    return 0;
  }
  const ModelNode* A = Node(n3);
  const ModelNode* B = Node(n4);
  if (!A || !B || !Node(n1) || !Node(n2)) return 0;
  // Turns the upper edge towards larger X, or larger Y at equal X: N3 at X = 6 and N4 at X = 0 are
  // swapped. Both pairs are exchanged together so that N3 stays above N1, and it is done before
  // the record is built because the storey comes from N3.
  if (B->x + 1e-5 < A->x || (std::fabs(A->x - B->x) < 1e-5 && B->y + 1e-5 < A->y)) {
    std::swap(n1, n2);
    std::swap(n3, n4);
  }
  WallElement w(n1, n2, n3, n4);
  // The predicate finds walls that already have this upper edge, in either direction. Number 0
  // means that nothing is to be added.
  const int number = Walls::NumberForNew(w, [&](const WallElement& o) { return o.SameUpperEdge(w); });
  if (number == 0) return 0;
  w.number = number;
  w.layer = static_cast<int16_t>(Model().layers.currentLayer);
  w.thickness = WallData().params.thickness;
  w.material = Model().currentProperty.material;
  if (!WallData().table.Add(w)) {
    UI().ShowMessageBox("墙单元数量过多，无法为新单元分配必需的内存!");
    return 0;
  }
  // Read before Entered puts the wall into the model's lists, because undo has to give back the
  // display range as it stood before the addition.
  const int rangeBefore = Model().elementFilter.ranges[2].to;
  Walls::Entered(w);
  Model().undo.Add(new WallAddDeleteUndo(w, 0, partOfLarger ? 0 : 1, rangeBefore));
  NotifyElementAdded(kKindWalls, number);
  return number;
}

UndoRecord* WallTraits::DeleteUndo(const WallElement& w, bool inCompound) {
  return new WallAddDeleteUndo(w, 1, inCompound ? 0 : 1);
}

void PurgeWallLoads() {
  Walls::PurgeLoads(WallData().loads, [](const WallLoad& l) { return l.IsZero(); });
}

void WallTraits::SortPoint(const WallElement& w, double point[3]) {
  const ModelNode* A = Node(w.nodes[2]);
  const ModelNode* B = Node(w.nodes[3]);
  // With a missing node point is left as the caller set it, so it needs a value beforehand.
  if (A && B) point[0] = (A->x + B->x) / 2, point[1] = (A->y + B->y) / 2, point[2] = (A->z + B->z) / 2;
}

// ---------------------------------------------------------------------------------------------
// Project section

void SaveWalls(PrjWriter& w) { Walls::WriteSection(w, "正存入墙单元信息...", WallData().params); }

int LoadWalls(PrjReader& r, int V) {
  UI().ShowStatusText("正读入墙单元信息...");
  LoadRecord(r, V, WallData().params);
  // A record has at least 66 bytes (the smallest old form: version 520..600 with no loads).
  if (!Walls::ReadRecords(r, V, 66, "墙单元太多!")) return 0;
  if (V < 600 && !Walls::ReadOldMaterials(r, "墙单元材料数太多!")) return 0;
  // The count is tested before the loop so that a damaged file cannot cause a huge read: each load
  // takes 7 * 8 = 56 bytes, and the product is formed in 64 bits so that it cannot overflow.
  int32_t c = r.I32();
  if (r.Fail()) return 0;
  if (c < 0 || static_cast<uint64_t>(c) * 56 > r.Remaining()) return FailSection(r, "墙荷载太多!");
  for (int32_t i = 0; i < c; ++i) {
    WallLoad ld;
    LoadRecord(r, V, ld);
    // The file order must be kept, since walls refer to loads by position.
    if (!WallData().loads.Add(ld)) return FailSection(r, "墙荷载太多!");
  }
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Undo records

int WallAddDeleteUndo::AddBack() {
  // Serves both the undo of a deletion and the redo of an addition.
  Walls::PutBack(wall);
  return 0;
}

int WallAddDeleteUndo::Remove() {
  // If the wall cannot be withdrawn, the display range stays as it is.
  if (!Walls::Withdraw(wall.number, wall)) return 0;
  if (rangeBefore >= 0) Model().elementFilter.ranges[2].to = rangeBefore;
  return 0;
}

WallOpeningUndo::WallOpeningUndo(const WallElement& w) : WallValueUndo(w.number), kind(w.openingKind) {
  std::memcpy(opening, w.opening, sizeof opening);
}
void WallOpeningUndo::Exchange(WallElement& w) {
  // Exchanging instead of copying lets the same record serve undo and redo in turn. The kind goes
  // with the sizes, or a wall could be marked as open with all sizes 0.
  for (int k = 0; k < 4; ++k) std::swap(w.opening[k], opening[k]);
  std::swap(w.openingKind, kind);
}

WallNodesUndo::WallNodesUndo(const WallElement& w) : WallValueUndo(w.number) {
  std::memcpy(nodes, w.nodes, sizeof nodes);
}
void WallNodesUndo::Exchange(WallElement& w) {
  for (int k = 0; k < 4; ++k) {
    // The count is lowered before the swap, while w still holds the number being given up; the new
    // corners are raised after the loop. A node present in both sets ends with its count
    // unchanged.
    LowerNodeCount(w.nodes[k]);
    std::swap(w.nodes[k], nodes[k]);
  }
  for (int n : w.nodes) RaiseNodeCount(n);
}

WallJoinUndo::WallJoinUndo(int k, const WallElement& aBefore, const WallElement& bBefore, int n1, int n2)
    : kind(static_cast<uint8_t>(k)),
      a(aBefore.number),
      b(bBefore.number),
      node1(n1),
      node2(n2),
      savedA(aBefore),
      savedB(bBefore) {}

// Exchanges walls a and b with the copies; the connection counts follow the corners that change.
static void ExchangeWall(int number, WallElement& saved) {
  // At a split or join one of the walls may be out of the table at this moment, taken away by its
  // own add/delete record; its copy is then kept as it is.
  if (!WallData().table.IsValidID(number)) return;
  WallElement& w = *WallData().table.GetByID(number);
  for (int n : w.nodes) LowerNodeCount(n);
  WallElement now = w;
  // The assignment carries over everything but live and selected, so those two stay with the wall
  // in the table.
  w = saved;
  saved = now;
  for (int n : w.nodes) RaiseNodeCount(n);
}

int WallJoinUndo::Exchange() {
  // Each wall is exchanged on its own, so a missing one does not stop the other.
  ExchangeWall(a, savedA);
  ExchangeWall(b, savedB);
  return 0;
}
