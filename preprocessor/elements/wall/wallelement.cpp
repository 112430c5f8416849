// wallelement: the wall record and table, wall loads, the add and delete operations, the
// project section, sorting and the undo records.
#include "elements/wall/wallelement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/interaction.h"
#include "app/modelkinds.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/shell/elementsort.h"

// Blocks of 1000 records.
CSortedIDVector<WallElement> WallTable(10, 1000);
CValueArray<WallLoad> WallLoadArray(0, 128);
WallParams g_WallParams;

static const ModelNode* Node(int n) { return NodeTable.IsValidID(n) ? NodeTable.GetByID(n) : nullptr; }

void RaiseWallNodeCount(int n) {
  if (NodeTable.IsValidID(n)) ++NodeTable.GetByID(n)->elementCount;
}
void LowerWallNodeCount(int n) {
  if (NodeTable.IsValidID(n)) {
    ModelNode* p = NodeTable.GetByID(n);
    if (p->elementCount > 0) --p->elementCount;
  }
}

// ---------------------------------------------------------------------------------------------
// Loads

bool WallLoad::IsZero() const {
  for (double v : S)
    if (!(v > -1e-6 && v < 1e-6)) return false;
  return true;
}

bool WallLoad::operator==(const WallLoad& o) const {
  for (int i = 0; i < 7; ++i)
    if (!(std::fabs(S[i] - o.S[i]) < 1e-6)) return false;
  return true;
}

void WallLoad::ConvertUnits(double force, double length) {
  for (int i = 0; i < 6; ++i) S[i] *= force / length;
  S[6] *= force / (length * length);
}

int FindOrAddWallLoad(const WallLoad& load) {
  if (load.IsZero()) return 0;
  for (int i = 0; i < WallLoadArray.GetCount(); ++i)
    if (WallLoadArray.GetAt(i) == load) return i + 1;
  if (!WallLoadArray.Add(load)) return 0;
  return WallLoadArray.GetCount();
}

// ---------------------------------------------------------------------------------------------
// Parameters

void WallParams::ConvertUnits(double force, double, double length) {
  openingWidth *= length, openingHeight *= length, sillHeight *= length, leftDistance *= length;
  thickness *= length;
  heightDown = static_cast<float>(heightDown * length);
  eccentricityValue = static_cast<float>(eccentricityValue * length);
  load.ConvertUnits(force, length);
}

double WallParams::GetWallHeight(int s) const {
  if (g_StoreyConfig.storeyCount <= 0) return heightDown;
  if (s <= 0) return 0;
  int lower = std::clamp(s - storeysDown, 0, static_cast<int>(g_StoreyConfig.storeyCount));
  return g_StoreyConfig.GetElevation(s) - g_StoreyConfig.GetElevation(lower);
}

// 4 x float64 opening values, float64 thickness, int32 storeysDown, float32 heightDown,
// 7 x float64 load, float32 eccentricityValue: 108 bytes. The placement is not kept.
void WallParams::Write(PrjWriter& w) const {
  for (double v : {openingWidth, openingHeight, sillHeight, leftDistance}) w.F64(v);
  w.F64(thickness);
  w.I32(storeysDown);
  w.F32(heightDown);
  for (double v : load.S) w.F64(v);
  w.F32(eccentricityValue);
}

void WallParams::Read(PrjReader& r, int V) {
  openingWidth = r.F64(), openingHeight = r.F64(), sillHeight = r.F64(), leftDistance = r.F64();
  thickness = r.F64();
  if (V < 520) {
    r.Skip(8);
    return;
  }
  storeysDown = r.I32();
  heightDown = r.F32();
  for (double& v : load.S) v = r.F64();
  if (V < 600) {
    MaterialRecord drop;  // files before 600 kept a wall material here
    drop.Read(r);
  }
  eccentricityValue = r.F32();
}

// ---------------------------------------------------------------------------------------------
// Record

WallElement::WallElement(int n1, int n2, int n3, int n4) {
  nodes[0] = n1, nodes[1] = n2, nodes[2] = n3, nodes[3] = n4;
  const ModelNode* N3 = Node(n3);
  storey = N3 ? N3->storey : -1;
  layer = static_cast<int16_t>(g_LayerTable.currentLayer);
}

WallElement& WallElement::operator=(const WallElement& o) {
  if (this == &o) return *this;
  storey = o.storey;
  layer = o.layer;
  number = o.number;
  std::memcpy(nodes, o.nodes, sizeof nodes);
  material = o.material;
  thickness = o.thickness;
  openingKind = o.openingKind;
  eCode = o.eCode;
  pFlag = o.pFlag;
  std::memcpy(opening, o.opening, sizeof opening);
  windward1 = o.windward1, windward2 = o.windward2;
  eccentricity = o.eccentricity;
  stage = o.stage;
  loads = o.loads;
  return *this;
}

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

void WallElement::Scale(double f) {
  thickness *= f;
  for (double& b : opening) b *= f;
  eccentricity = static_cast<float>(eccentricity * f);
}

bool WallElement::GetCorners(NodePoint P[4]) const {
  for (int k = 0; k < 4; ++k) {
    const ModelNode* n = Node(nodes[k]);
    if (!n) return false;
    n->GetPoint(P[k]);
  }
  return true;
}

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
  if (g_DrawOptions.ShowEccentricity && std::fabs(eccentricity) > 0.0001 && Normal(n))
    for (int k = 0; k < 4; ++k) P[k].x += eccentricity * n[0], P[k].y += eccentricity * n[1], P[k].z += eccentricity * n[2];
  return true;
}

static double Distance(int a, int b) {
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  if (!A || !B) return 0;
  return std::sqrt((A->x - B->x) * (A->x - B->x) + (A->y - B->y) * (A->y - B->y) + (A->z - B->z) * (A->z - B->z));
}
double WallElement::Length() const { return Distance(nodes[2], nodes[3]); }
double WallElement::Height() const { return Distance(nodes[0], nodes[2]); }

bool WallElement::IsShown(bool checkView, bool anyStoreyInRange) const {
  if (!g_DrawOptions.showWalls) return false;
  if (layer >= 0 && layer < g_LayerTable.layers.GetCount() && g_LayerTable.layers.GetAt(layer).shown != 'Y') return false;
  int flag = storey + 1;
  if (flag < 0 || flag >= 202 || !g_StoreyConfig.storeyShown[flag]) return false;
  if (!g_ElementFilter.ranges[2].Contains(number)) return false;
  if (!checkView) return true;
  const ModelNode* N[4];
  for (int k = 0; k < 4; ++k)
    if (!(N[k] = Node(nodes[k]))) return false;
  switch (g_ViewSettings.viewMode) {
    case 1:
      if (g_StoreyConfig.storeyCount > 0) {
        bool inStorey = anyStoreyInRange ? (storey >= 0 && g_StoreyRange.Contains(storey)) : storey == g_StoreyConfig.currentStorey;
        return inStorey && N[2]->onStoreyFloor == 1;
      }
      return N[2]->IsOnWorkPlane() && N[3]->IsOnWorkPlane();
    case 2:
      for (const ModelNode* n : N)
        if (!g_NodeInElevationPlane(*n)) return false;
      return true;
    default: return true;
  }
}

// Version 685: int16 storey, int16 layer, int32 number, 4 x int32 nodes, int16 material,
// float64 thickness, 4 x float64 opening, uint8 pFlag, uint8 eCode, uint8 openingKind, int32 n
// and n x (int16 load case, int32 load index), int16 windward1, int16 windward2, int16 stage,
// float32 eccentricity.
void WallElement::Write(PrjWriter& w) const {
  w.I16(storey);
  w.I16(layer);
  w.I32(number);
  for (int32_t n : nodes) w.I32(n);
  w.I16(material);
  w.F64(thickness);
  for (double b : opening) w.F64(b);
  w.U8(pFlag);
  w.U8(eCode);
  w.U8(openingKind);
  w.I32(loads.GetCount());
  for (int i = 0; i < loads.GetCount(); ++i) {
    w.I16(static_cast<int16_t>(loads.GetAt(i).loadCase));
    w.I32(loads.GetAt(i).GetInt());
  }
  w.I16(windward1);
  w.I16(windward2);
  w.I16(stage);
  w.F32(eccentricity);
}

void WallElement::Read(PrjReader& r, int V) {
  storey = r.I16();
  if (V >= 460) layer = r.I16();
  number = r.I32();
  for (int32_t& n : nodes) n = r.I32();
  material = V >= 611 ? r.I16() : static_cast<int16_t>(r.I32() & 0xFFFF);
  thickness = r.F64();
  for (double& b : opening) b = r.F64();
  pFlag = r.U8();
  eCode = r.U8();
  openingKind = r.U8();
  if (V <= 600) r.Skip(2);
  loads.SetSize(0);
  if (V >= 520) {
    int32_t n = r.Count(6);
    for (int32_t i = 0; i < n && !r.Fail(); ++i) {
      int lc = r.I16();
      int32_t num = r.I32();
      loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, num));
    }
    if (V >= 611) {
      windward1 = r.I16();
      windward2 = r.I16();
      stage = r.I16();
    } else {
      windward1 = static_cast<int16_t>(r.I32() & 0xFFFF);
      windward2 = static_cast<int16_t>(r.I32() & 0xFFFF);
    }
    eccentricity = r.F32();
  } else {
    const int k = (V > 360 && V <= 400) ? 5 : 10;
    for (int i = 0; i < k; ++i) {
      int32_t v = r.I32();
      if (v > 0) loads.SetCaseValue(LoadCaseEntry::WithNumber(i + 1, v));
    }
    windward1 = windward2 = 0;
    eccentricity = 0;
  }
}

// The opening check: messages prefixed by "storey层number号墙: ", each in its own box.
int WallElement::CheckOpening() {
  if (openingKind != 2) return 1;
  const double L = Length(), H = Height();
  double& B1 = opening[0];
  double& B2 = opening[1];
  double& B3 = opening[2];
  double& B4 = opening[3];
  const std::string prefix = FormatC("%d层%d号墙: ", storey, number);
  auto say = [&](const char* text) { UI().ShowMessageBox(CString((prefix + text).c_str())); };
  if (L - 1e-5 < B4 || H - 1e-5 < B3) {
    say("洞口边距过大, 洞口被删除!");
    ClearOpening();
    return 0;
  }
  int result = 1;
  if (B4 > -1e-5 && B4 < 1e-5) {
    B4 = 0.1;
    B1 -= 0.1;
    say("洞口左边距为0, 程序自动把洞宽减少0.1!");
    result = 0;
  }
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
  if (B4 < 1e-5 || B4 + B1 > L || B3 < -1e-5 || B3 + B2 > H) {
    say("洞尺寸不合理, 洞口被删除!");
    ClearOpening();
    result = 0;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Table operations

static void RaiseWallRange(int n) {
  NumberRange& r = g_ElementFilter.ranges[2];
  if (r.to < n) r.to = n;
}

static void LowerWallRange() {
  NumberRange& r = g_ElementFilter.ranges[2];
  int last = WallTable.GetCount() ? WallTable.LastID() : 0;
  if (r.to > last) r.to = last;
}

int FindWallByUpperEdge(const WallElement& w, int& firstFree) {
  firstFree = 0;
  int found = 0;
  const int last = WallTable.GetCount() ? WallTable.LastID() : 0;
  for (int n = 1; n <= last; ++n) {
    if (!WallTable.IsValidID(n)) {
      if (!firstFree) firstFree = n;
    } else if (!found && WallTable.GetByID(n)->SameUpperEdge(w)) {
      found = n;
    }
    if (found && firstFree) break;
  }
  if (!firstFree) firstFree = last + 1;
  return found;
}

int AddWall(int n1, int n2, int n3, int n4, bool partOfLarger) {
  if (n1 < 1 || n2 < 1 || n3 < 1 || n4 < 1) return 0;
  if (n1 == n2 || n3 == n4) {
    UI().ShowMessageBox("单元长度为0,不能生成单元!");
    return 0;
  }
  const ModelNode* A = Node(n3);
  const ModelNode* B = Node(n4);
  if (!A || !B || !Node(n1) || !Node(n2)) return 0;
  if (B->x + 1e-5 < A->x || (std::fabs(A->x - B->x) < 1e-5 && B->y + 1e-5 < A->y)) {
    std::swap(n1, n2);
    std::swap(n3, n4);
  }
  WallElement w(n1, n2, n3, n4);
  int number = 0;
  if (g_StoreyConfig.storeyCount > 0 && w.storey >= 0 && StoreyRecords() && w.storey <= g_StoreyConfig.storeyCount) {
    const NumberList& L = StoreyRecords()[w.storey].walls;
    for (int i = 0; i < L.GetCount(); ++i) {
      int n = L.GetAt(i);
      if (WallTable.IsValidID(n) && WallTable.GetByID(n)->SameUpperEdge(w)) return 0;
    }
    number = WallTable.NextFreeNumber();
  } else {
    int free = 0;
    if (FindWallByUpperEdge(w, free)) return 0;
    number = free;
  }
  w.number = number;
  w.layer = static_cast<int16_t>(g_LayerTable.currentLayer);
  w.thickness = g_WallParams.thickness;
  w.material = g_CurrentProperty.material;
  if (!WallTable.Add(w)) {
    UI().ShowMessageBox("墙单元数量过多，无法为新单元分配必需的内存!");
    return 0;
  }
  if (g_StoreyConfig.storeyCount > 0 && StoreyRecords()) AddToStorey(kStoreyWalls, w.storey, number);
  for (int n : w.nodes) RaiseWallNodeCount(n);
  const int rangeBefore = g_ElementFilter.ranges[2].to;
  RaiseWallRange(number);
  g_UndoBuffer.Add(new WallAddDeleteUndo(w, 0, partOfLarger ? 0 : 1, rangeBefore));
  NotifyElementAdded(kKindWalls, number);
  return number;
}

void DeleteSelectedWalls(bool partOfLarger) {
  const int last = WallTable.GetCount() ? WallTable.LastID() : 0;
  std::vector<char> flags(static_cast<size_t>(last) + 1, 0);
  bool any = false;
  for (int p = WallTable.GetCount() - 1; p >= 0; --p) {
    WallElement* w = WallTable.GetAt(p);
    if (w->live) continue;
    w->live = 1;
    w->selected = 0;
    NotifyElementRemoving(kKindWalls, w->number);
    g_UndoBuffer.Add(new WallAddDeleteUndo(*w, 1, partOfLarger ? 0 : 1));
    flags[static_cast<size_t>(w->number)] = 1;
    for (int n : w->nodes) {
      LowerWallNodeCount(n);
      if (NodeTable.IsValidID(n) && NodeTable.GetByID(n)->elementCount == 0) NodeTable.GetByID(n)->selected = 1;
    }
    WallTable.RemoveAt(p);
    any = true;
  }
  if (!any) return;
  RemoveWallRefs(flags);
  LowerWallRange();
  RefreshNodesAfterDelete();
}

void MarkAndDeleteSelectedWalls() {
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement* w = WallTable.GetAt(p);
    if (w->selected) w->live = 0, w->selected = 0;
  }
  DeleteSelectedWalls(false);
}

void RenumberWallRefs(const std::vector<int>& table) {
  RenumberStoreyLists(kStoreyWalls, table);
  NotifyElementsRenumbered(kKindWalls, table);
}

void RemoveWallRefs(const std::vector<char>& deleted) {
  RemoveFromStoreyLists(kStoreyWalls, deleted);
  NotifyElementsRemoved(kKindWalls, deleted);
}

void PurgeWallLoads() {
  const int R = WallLoadArray.GetCount();
  if (R == 0) return;
  std::vector<int> used(static_cast<size_t>(R), 0);
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement* w = WallTable.GetAt(p);
    for (int i = w->loads.GetCount() - 1; i >= 0; --i) {
      const LoadCaseEntry& e = w->loads.GetAt(i);
      int k = e.GetInt();
      if (e.loadCase == 0 || k < 1 || k > R || WallLoadArray.GetAt(k - 1).IsZero())
        w->loads.RemoveAt(i);
      else
        used[static_cast<size_t>(k - 1)] = 1;
    }
  }
  std::vector<int> renumber(static_cast<size_t>(R), 0);
  int next = 0;
  for (int i = 0; i < R; ++i)
    if (used[static_cast<size_t>(i)]) renumber[static_cast<size_t>(i)] = ++next;
  for (int i = R - 1; i >= 0; --i)
    if (!used[static_cast<size_t>(i)]) WallLoadArray.RemoveAt(i);
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement* w = WallTable.GetAt(p);
    for (int i = 0; i < w->loads.GetCount(); ++i) w->loads[i].SetInt(renumber[static_cast<size_t>(w->loads.GetAt(i).GetInt() - 1)]);
  }
}

void SortWalls() {
  const int n = WallTable.GetCount();
  if (n == 0) return;
  std::vector<ElementSortKey> keys(static_cast<size_t>(n));
  const int mode = g_ProjectData.SortMode;
  for (int p = 0; p < n; ++p) {
    const WallElement* w = WallTable.GetAt(p);
    ElementSortKey& k = keys[static_cast<size_t>(p)];
    k.number = w->number;
    k.group = (mode == 8 || g_StoreyConfig.storeyCount <= 0) ? w->layer : w->storey;
    const ModelNode* A = Node(w->nodes[2]);
    const ModelNode* B = Node(w->nodes[3]);
    if (A && B) k.point[0] = (A->x + B->x) / 2, k.point[1] = (A->y + B->y) / 2, k.point[2] = (A->z + B->z) / 2;
  }
  UI().ShowStatusText("正在排序墙单元...");
  SortElementKeys(keys, mode, g_DrawOptions.NodeSpacing);
  std::vector<int> order(static_cast<size_t>(n));
  for (int p = 0; p < n; ++p) order[static_cast<size_t>(p)] = keys[static_cast<size_t>(p)].number;
  bool ordered = true;
  for (int p = 0; p < n && ordered; ++p) ordered = order[static_cast<size_t>(p)] == p + 1;
  if (ordered) return;
  std::vector<WallElement> records;
  records.reserve(static_cast<size_t>(n));
  std::vector<int> table(static_cast<size_t>(WallTable.LastID()), 0);
  for (int p = 0; p < n; ++p) {
    const int old = order[static_cast<size_t>(p)];
    records.push_back(*WallTable.GetByID(old));
    records.back().number = p + 1;
    table[static_cast<size_t>(old - 1)] = p + 1;
  }
  RenumberWallRefs(table);
  WallTable.Clear();
  WallTable.SetSize(n);
  for (WallElement& w : records) WallTable.Add(w);
  g_UndoBuffer.Clear();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Project section

void SaveWalls(PrjWriter& w) {
  UI().ShowStatusText("正存入墙单元信息...");
  g_WallParams.Write(w);
  w.I32(WallTable.GetCount());
  for (int p = 0; p < WallTable.GetCount(); ++p) WallTable.GetAt(p)->Write(w);
  w.I32(WallLoadArray.GetCount());
  for (int i = 0; i < WallLoadArray.GetCount(); ++i)
    for (double v : WallLoadArray.GetAt(i).S) w.F64(v);
}

static int Fail(PrjReader& r, const char* message) {
  UI().ShowMessageBox(message);
  r.SetFail();
  return 0;
}

int LoadWalls(PrjReader& r, int V) {
  UI().ShowStatusText("正读入墙单元信息...");
  g_WallParams.Read(r, V);
  int32_t n = r.I32();
  if (r.Fail()) return 0;
  // A record has at least 91 bytes (the smallest old form: version 520..600 with no loads).
  if (n < 0 || static_cast<uint64_t>(n) * 66 > r.Remaining()) return Fail(r, "墙单元太多!");
  WallElement rec;
  for (int32_t i = 0; i < n && !r.Fail(); ++i) {
    rec.Read(r, V);
    if (r.Fail()) break;
    if (V < 600) {
      rec.number = i + 1;
      if (rec.layer < 0) rec.layer = 0;
      if (rec.storey < -1) rec.storey = -1;
    }
    if (rec.number < 1 || rec.number > kavel::kMaxRecordNumber || WallTable.IsValidID(rec.number) || !WallTable.Add(rec))
      return Fail(r, "墙单元太多!");
    if ((i & 1023) == 1023 || i == n - 1) UI().ShowProgress(static_cast<double>(i + 1) / n);
  }
  if (r.Fail()) return 0;
  if (V < 600) {
    int32_t m = r.I32();
    int old = 0;
    if (r.Fail() || m < 0) return Fail(r, "墙单元材料数太多!");
    if (!AppendOldMaterials(r, m, "墙单元材料数太多!", old)) return 0;
    if (m > 0)
      for (int p = 0; p < WallTable.GetCount(); ++p) {
        WallElement* w = WallTable.GetAt(p);
        if (w->material > 0) w->material = static_cast<int16_t>(w->material + old);
      }
  }
  int32_t c = r.I32();
  if (r.Fail()) return 0;
  if (c < 0 || static_cast<uint64_t>(c) * 56 > r.Remaining()) return Fail(r, "墙荷载太多!");
  for (int32_t i = 0; i < c; ++i) {
    WallLoad ld;
    for (double& v : ld.S) v = r.F64();
    if (!WallLoadArray.Add(ld)) return Fail(r, "墙荷载太多!");
  }
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Undo records

int WallAddDeleteUndo::AddBack() {
  for (int n : wall.nodes)
    if (!NodeTable.IsValidID(n)) return 0;
  if (WallTable.IsValidID(wall.number) || !WallTable.Add(wall)) return 0;
  for (int n : wall.nodes) RaiseWallNodeCount(n);
  if (g_StoreyConfig.storeyCount > 0 && StoreyRecords()) AddToStorey(kStoreyWalls, wall.storey, wall.number);
  RaiseWallRange(wall.number);
  return 0;
}

int WallAddDeleteUndo::Remove() {
  if (!WallTable.IsValidID(wall.number)) return 0;
  WallElement* w = WallTable.GetByID(wall.number);
  for (int n : w->nodes) LowerWallNodeCount(n);
  if (g_StoreyConfig.storeyCount > 0 && StoreyRecords()) RemoveFromStorey(kStoreyWalls, w->storey, w->number);
  WallTable.Remove(*w);
  if (rangeBefore >= 0)
    g_ElementFilter.ranges[2].to = rangeBefore;
  else
    LowerWallRange();
  return 0;
}

int WallValueUndo::Undo() {
  if (WallTable.IsValidID(number)) Exchange(*WallTable.GetByID(number));
  return 0;
}

WallOpeningUndo::WallOpeningUndo(const WallElement& w) : WallValueUndo(w.number), kind(w.openingKind) {
  std::memcpy(opening, w.opening, sizeof opening);
}
void WallOpeningUndo::Exchange(WallElement& w) {
  for (int k = 0; k < 4; ++k) std::swap(w.opening[k], opening[k]);
  std::swap(w.openingKind, kind);
}

WallLoadsUndo::WallLoadsUndo(const WallElement& w, int before) : WallValueUndo(w.number), loads(w.loads), countBefore(before) {}

// Undo takes back the records the change appended to the load table (nothing else refers to
// them then); redo puts them back before the list refers to them again.
int WallLoadsUndo::Undo() {
  if (WallTable.IsValidID(number)) Exchange(*WallTable.GetByID(number));
  stash.clear();
  for (int i = countBefore; i < WallLoadArray.GetCount(); ++i) stash.push_back(WallLoadArray.GetAt(i));
  if (WallLoadArray.GetCount() > countBefore) WallLoadArray.SetSize(countBefore);
  return 0;
}
int WallLoadsUndo::Redo() {
  if (WallLoadArray.GetCount() == countBefore)
    for (const WallLoad& l : stash) WallLoadArray.Add(l);
  stash.clear();
  if (WallTable.IsValidID(number)) Exchange(*WallTable.GetByID(number));
  return 0;
}

WallNodesUndo::WallNodesUndo(const WallElement& w) : WallValueUndo(w.number) { std::memcpy(nodes, w.nodes, sizeof nodes); }
void WallNodesUndo::Exchange(WallElement& w) {
  for (int k = 0; k < 4; ++k) {
    LowerWallNodeCount(w.nodes[k]);
    std::swap(w.nodes[k], nodes[k]);
  }
  for (int n : w.nodes) RaiseWallNodeCount(n);
}

WallJoinUndo::WallJoinUndo(int k, const WallElement& aBefore, const WallElement& bBefore, int n1, int n2)
    : kind(static_cast<uint8_t>(k)), a(aBefore.number), b(bBefore.number), node1(n1), node2(n2), savedA(aBefore),
      savedB(bBefore) {}

// Exchanges walls a and b with the copies; the connection counts follow the corners that change.
static void ExchangeWall(int number, WallElement& saved) {
  if (!WallTable.IsValidID(number)) return;
  WallElement& w = *WallTable.GetByID(number);
  for (int n : w.nodes) LowerWallNodeCount(n);
  WallElement now = w;
  w = saved;
  saved = now;
  for (int n : w.nodes) RaiseWallNodeCount(n);
}

int WallJoinUndo::Exchange() {
  ExchangeWall(a, savedA);
  ExchangeWall(b, savedB);
  return 0;
}
