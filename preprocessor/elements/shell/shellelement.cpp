// shellelement: the shell record, the shell table, adding, deleting and sorting shells, the
// storey lists of shell numbers and the undo records of shells.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/interaction.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/shell/elementsort.h"
#include "elements/shell/shell.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"

static constexpr int kShellRange = 3;  // the shells' entry of the element filter

// ---------------------------------------------------------------------------------------------
// Shape-coefficient list

void ShellCaseArray::SetItem(const ShellCaseItem& it) {
  int pos = 0;
  const bool found = m_count > 0 && Search(it, 1, pos);
  if (it.IsSet()) {
    if (found) {
      m_data[static_cast<size_t>(pos)] = it;
    } else {
      if (m_count > 0) Search(it, 3, pos);
      InsertAt(pos, it);
    }
  } else if (found) {
    RemoveAt(pos);
  }
}

const ShellCaseItem* ShellCaseArray::FindCase(int loadCase) const {
  ShellCaseItem key;
  key.loadCase = static_cast<int16_t>(loadCase);
  int pos = 0;
  if (m_count == 0 || !Search(key, 1, pos)) return nullptr;
  return &m_data[static_cast<size_t>(pos)];
}

bool ShellCaseArray::operator==(const ShellCaseArray& o) const {
  if (m_count != o.m_count) return false;
  for (int i = 0; i < m_count; ++i)
    if (!(m_data[static_cast<size_t>(i)] == o.m_data[static_cast<size_t>(i)])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Record

static void NodeXYZ(int n, double p[3]) {
  const ModelNode* m = NodeTable.GetByID(n);
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
}

ShellElement::ShellElement(int n1, int n2, int n3, int n4) {
  if (g_ProjectData.ShellOrientCCW && NodeTable.IsValidID(n1) && NodeTable.IsValidID(n2) && NodeTable.IsValidID(n3)) {
    double a[3], b[3], c[3];
    NodeXYZ(n1, a), NodeXYZ(n2, b), NodeXYZ(n3, c);
    if (TurnsClockwise(a, b, c)) std::swap(n1, n3);
  }
  nodes[0] = n1, nodes[1] = n2, nodes[2] = n3, nodes[3] = n4;
  if (nodes[2] == nodes[3]) nodes[3] = 0;
  type = 1;
  layer = static_cast<int16_t>(g_LayerTable.currentLayer);
  UpdateStorey();
}

void ShellElement::UpdateStorey() {
  storey = -1;
  for (int k = 0; k < CornerCount(); ++k)
    if (NodeTable.IsValidID(nodes[k])) storey = std::max<int16_t>(storey, NodeTable.GetByID(nodes[k])->storey);
}

void ShellElement::CopyProperties(const ShellElement& o) {
  layer = o.layer, material = o.material, type = o.type, stage = o.stage;
  std::memcpy(thickness, o.thickness, sizeof thickness);
  loads = o.loads;
  shapeCoefs = o.shapeCoefs;
}

bool ShellElement::IsEqual(const ShellElement& o) const {
  int a[4], b[4];
  for (int k = 0; k < 4; ++k) a[k] = nodes[k] > 0 ? nodes[k] : 0, b[k] = o.nodes[k] > 0 ? o.nodes[k] : 0;
  return ::IsEqual(a, b, 4) != 0;
}

bool ShellElement::GetCorners(double c[4][3]) const {
  const int n = CornerCount();
  for (int k = 0; k < n; ++k) {
    if (!NodeTable.IsValidID(nodes[k])) return false;
    NodeXYZ(nodes[k], c[k]);
  }
  if (n == 3) std::memcpy(c[3], c[2], sizeof c[3]);
  return true;
}

static double TriangleArea(const double a[3], const double b[3], const double c[3]) {
  double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

double ShellElement::GetArea() const {
  double c[4][3];
  if (!GetCorners(c)) return 0;
  double a = TriangleArea(c[0], c[1], c[2]);
  if (!IsTriangle()) a += TriangleArea(c[0], c[2], c[3]);
  return a;
}

static void Cross(const double a[3], const double b[3], double w[3]) {
  w[0] = a[1] * b[2] - a[2] * b[1], w[1] = a[2] * b[0] - a[0] * b[2], w[2] = a[0] * b[1] - a[1] * b[0];
}

void ShellElement::GetNormal(double v[3]) const {
  v[0] = v[1] = v[2] = 0;
  double c[4][3];
  if (!GetCorners(c)) return;
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) a[i] = c[2][i] - c[1][i], b[i] = c[0][i] - c[1][i];
  Cross(a, b, v);
  if (!IsTriangle()) {
    double w[3];
    for (int i = 0; i < 3; ++i) a[i] = c[0][i] - c[3][i], b[i] = c[2][i] - c[3][i];
    Cross(a, b, w);
    for (int i = 0; i < 3; ++i) v[i] += w[i];
  }
}

bool ShellElement::IsShown(bool checkPlane, bool useStoreyRange) const {
  if (!g_DrawOptions.showShells) return false;
  if (layer >= 0 && layer < g_LayerTable.layers.GetCount() && g_LayerTable.layers.GetAt(layer).shown != 'Y') return false;
  const int flag = storey + 1;
  if (flag < 0 || flag >= 202 || !g_StoreyConfig.storeyShown[flag]) return false;
  if (!g_ElementFilter.ranges[kShellRange].Contains(number)) return false;
  if (!checkPlane) return true;
  const int n = CornerCount();
  const ModelNode* N[4] = {};
  for (int k = 0; k < n; ++k) {
    if (!NodeTable.IsValidID(nodes[k])) return false;
    N[k] = NodeTable.GetByID(nodes[k]);
  }
  switch (g_ViewSettings.viewMode) {
    case 1:
      if (g_StoreyConfig.storeyCount > 0) {
        const bool inStorey = useStoreyRange ? (storey >= 0 && g_StoreyRange.Contains(storey))
                                             : storey == g_StoreyConfig.currentStorey;
        if (!inStorey) return false;
        for (int k = 0; k < n; ++k)
          if (N[k]->storey != storey || N[k]->onStoreyFloor != 1) return false;
        return true;
      }
      for (int k = 0; k < n; ++k)
        if (!N[k]->IsOnWorkPlane()) return false;
      return true;
    case 2:
      for (int k = 0; k < n; ++k)
        if (!g_NodeInElevationPlane(*N[k])) return false;
      return true;
    default: return true;
  }
}

void ShellElement::ScaleThickness(double f) {
  for (float& t : thickness) t = static_cast<float>(t * f);
}

CString ShellElement::InfoText() const {
  static const char* const types[3] = {"壳类型", "膜类型", "板类型"};
  const char* lname = layer >= 0 && layer < g_LayerTable.layers.GetCount() ? g_LayerTable.layers.GetAt(layer).name : "";
  std::string s = FormatC("楼层号:%d 图层:%s\r\n厚度=%.3f %.3f %.3f %.3f", storey, lname, thickness[0], thickness[1],
                          thickness[2], thickness[3]);
  if (material >= 1 && material <= g_MaterialArray.GetCount())
    s += FormatC("\r\n材料:%s", g_MaterialArray.GetAt(material - 1).name.c_str());
  else
    s += "\r\n没给材料!";
  if (type >= 0 && type <= 2) s += FormatC("\r\n板壳类型:%s", types[type]);
  if (loads.GetCount() == 0) {
    s += "\r\n--此单元没有荷载--";
  } else {
    for (int i = 0; i < loads.GetCount(); ++i) {
      const LoadCaseEntry& e = loads.GetAt(i);
      int n = e.GetInt();
      if (e.loadCase == 0 || n == 0) continue;
      s += FormatC("\r\n工况%d下的荷载:", e.loadCase);
      if (n >= 1 && n <= ShellLoadArray.GetCount())
        s += std::string(DescribeShellLoad(ShellLoadArray.GetAt(n - 1), IsTriangle()));
    }
  }
  for (int i = 0; i < shapeCoefs.GetCount(); ++i) {
    const ShellCaseItem& it = shapeCoefs.GetAt(i);
    if (!it.IsSet()) continue;
    s += FormatC("\r\n工况%d下体型系数%.4g", it.loadCase, it.coef);
    if (it.converted) s += "\r\n     已转换成面荷载";
  }
  return s;
}

// Project record, newest form: storey, layer, number, material, stage, 4 thicknesses, the load
// entries (count, then int16 case and int32 number), 4 corners, type, the shape coefficients
// (count, then int16 case, float32 coefficient, uint8 converted).
void ShellElement::Write(PrjWriter& w) const {
  w.I16(storey);
  w.I16(layer);
  w.I32(number);
  w.I16(material);
  w.I16(stage);
  for (float t : thickness) w.F32(t);
  w.I32(loads.GetCount());
  for (int i = 0; i < loads.GetCount(); ++i) {
    w.I16(static_cast<int16_t>(loads.GetAt(i).loadCase));
    w.I32(loads.GetAt(i).GetInt());
  }
  for (int32_t n : nodes) w.I32(n);
  w.I16(type);
  w.I32(shapeCoefs.GetCount());
  for (int i = 0; i < shapeCoefs.GetCount(); ++i) {
    const ShellCaseItem& it = shapeCoefs.GetAt(i);
    w.I16(it.loadCase);
    w.F32(it.coef);
    w.U8(it.converted);
  }
}

void ShellElement::Read(PrjReader& r, int V) {
  *this = ShellElement();
  storey = r.I16();
  layer = V >= 460 ? r.I16() : 0;
  number = r.I32();
  if (V <= 610) {
    material = static_cast<int16_t>(r.I32() & 0xFFFF);
  } else {
    material = r.I16();
    stage = r.I16();
  }
  if (V >= 660) {
    for (float& t : thickness) t = r.F32();
  } else {
    float t = static_cast<float>(r.F64());
    for (float& x : thickness) x = t;
  }
  if (V >= 520) {
    int32_t n = r.Count(6);
    for (int32_t i = 0; i < n && !r.Fail(); ++i) {
      int lc = static_cast<uint16_t>(r.I16());
      int v = r.I32();
      loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, v));
    }
  } else {
    const int slots = (V >= 361 && V <= 400) ? 5 : 10;
    for (int i = 0; i < slots; ++i) {
      int v = r.I32();
      if (v > 0) loads.SetCaseValue(LoadCaseEntry::WithNumber(i + 1, v));
    }
  }
  if (V <= 600) r.Skip(2);
  for (int32_t& n : nodes) n = r.I32();
  type = V > 330 ? r.I16() : 0;
  if (V >= 600) {
    int32_t n = r.Count(7);
    for (int32_t i = 0; i < n && !r.Fail(); ++i) {
      ShellCaseItem it;
      it.loadCase = r.I16();
      it.coef = r.F32();
      it.converted = r.U8();
      shapeCoefs.SetItem(it);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Adding and deleting

static void RaiseCount(int n) {
  if (NodeTable.IsValidID(n)) ++NodeTable.GetByID(n)->elementCount;
}
// Lowers a node's count (not below 0); a node left without elements is selected, so that the
// node clean-up after a deletion treats it.
static void LowerCount(int n) {
  if (!NodeTable.IsValidID(n)) return;
  ModelNode* m = NodeTable.GetByID(n);
  if (m->elementCount > 0) --m->elementCount;
  if (m->elementCount == 0) m->selected = 1;
}

static void RaiseShellRange(int n) {
  NumberRange& R = g_ElementFilter.ranges[kShellRange];
  if (n > R.to) R.to = n;
}
static void LowerShellRange() {
  NumberRange& R = g_ElementFilter.ranges[kShellRange];
  int last = ShellTable.GetCount() ? ShellTable.LastID() : 0;
  if (R.to > last) R.to = last;
}

void TakeSettingsThickness(ShellElement& e) {
  const ShellSettings& S = g_ShellSettings;
  std::memcpy(e.thickness, S.thickness, sizeof e.thickness);
  if (!S.interpolate) return;
  const double values[4] = {S.thickness[0], S.thickness[1], S.thickness[2], S.thickness[3]};
  float t[4];
  const int n = e.CornerCount();
  for (int k = 0; k < n; ++k) {
    double p[3], v = 0;
    if (!NodeTable.IsValidID(e.nodes[k])) return;
    NodeXYZ(e.nodes[k], p);
    if (!InterpolateFourPoints(S.points[0], S.points[1], S.points[2], S.points[3], values, p, v)) return;
    t[k] = static_cast<float>(v);
  }
  if (n == 3) t[3] = t[2];
  std::memcpy(e.thickness, t, sizeof t);
}

static bool HasStoreys() { return g_StoreyConfig.storeyCount > 0 && StoreyRecords(); }

int AddShell(int n1, int n2, int n3, int n4) {
  ShellElement e(n1, n2, n3, n4);
  int number = 0;
  if (g_ProjectData.BulkElementMode) {
    number = ShellTable.NextFreeNumber();
  } else if (HasStoreys() && e.storey >= 0 && e.storey <= g_StoreyConfig.storeyCount) {
    const NumberList& L = StoreyRecords()[e.storey].shells;
    for (int i = 0; i < L.GetCount(); ++i) {
      int s = L.GetAt(i);
      if (ShellTable.IsValidID(s) && ShellTable.GetByID(s)->IsEqual(e)) return 0;
    }
    number = ShellTable.NextFreeNumber();
  } else {
    for (int p = 0; p < ShellTable.GetCount(); ++p)
      if (ShellTable.GetAt(p)->IsEqual(e)) return 0;
    number = ShellTable.NextFreeNumber();
  }
  e.number = number;
  TakeSettingsThickness(e);
  e.type = g_ShellSettings.type;
  e.material = g_CurrentProperty.material;
  e.layer = static_cast<int16_t>(g_LayerTable.currentLayer);
  if (number > kavel::kMaxRecordNumber || !ShellTable.Add(e)) {
    UI().ShowMessageBox("板壳单元太多，无法为其分配必需的内存！");
    return 0;
  }
  // The corner counts are raised only once the shell is in the table.
  for (int k = 0; k < e.CornerCount(); ++k) RaiseCount(e.nodes[k]);
  if (HasStoreys() && e.storey >= 0) AddToStorey(kStoreyShells, e.storey, number);
  RaiseShellRange(number);
  g_UndoBuffer.Add(new ShellAddDeleteUndo(*ShellTable.GetByID(number), 0));
  return number;
}

void RenumberShellStoreyLists(const std::vector<int>& map) {
  RenumberStoreyLists(kStoreyShells, map);
}

void RemoveShellsFromStoreyLists(const std::vector<char>& flags) {
  RemoveFromStoreyLists(kStoreyShells, flags);
}

void DeleteMarkedShells() {
  const int H = ShellTable.GetCount() ? ShellTable.LastID() : 0;
  std::vector<char> flags(static_cast<size_t>(H) + 1, 0);
  bool any = false;
  for (int p = ShellTable.GetCount() - 1; p >= 0; --p) {
    ShellElement* e = ShellTable.GetAt(p);
    if (e->live) continue;
    e->live = 1;
    g_UndoBuffer.Add(new ShellAddDeleteUndo(*e, 1));
    for (int k = 0; k < e->CornerCount(); ++k) LowerCount(e->nodes[k]);
    flags[static_cast<size_t>(e->number)] = 1;
    ShellTable.RemoveAt(p);
    any = true;
  }
  if (!any) return;
  RemoveShellsFromStoreyLists(flags);
  LowerShellRange();
  RefreshNodesAfterDelete();
}

void DeleteSelectedShells() {
  for (int p = 0; p < ShellTable.GetCount(); ++p) {
    ShellElement* e = ShellTable.GetAt(p);
    if (e->selected) e->selected = 0, e->live = 0;
  }
  DeleteMarkedShells();
}

// ---------------------------------------------------------------------------------------------
// Sorting

void SortShells() {
  const int n = ShellTable.GetCount();
  if (n == 0) return;
  std::vector<ElementSortKey> keys(static_cast<size_t>(n));
  const int mode = g_ProjectData.SortMode;
  for (int p = 0; p < n; ++p) {
    const ShellElement* e = ShellTable.GetAt(p);
    ElementSortKey& k = keys[static_cast<size_t>(p)];
    k.number = e->number;
    k.group = (mode == 8 || g_StoreyConfig.storeyCount <= 0) ? e->layer : e->storey;
    double c[4][3];
    if (e->GetCorners(c)) {
      const int m = e->CornerCount();
      for (int a = 0; a < 3; ++a) {
        for (int q = 0; q < m; ++q) k.point[a] += c[q][a];
        k.point[a] /= m;
      }
    }
  }
  UI().ShowStatusText("正在排序板壳单元...");
  SortElementKeys(keys, mode, g_DrawOptions.NodeSpacing);
  bool ordered = true;
  for (int p = 0; p < n && ordered; ++p) ordered = keys[static_cast<size_t>(p)].number == p + 1;
  if (ordered) return;
  std::vector<ShellElement> records;
  std::vector<int> map;
  try {
    records.reserve(static_cast<size_t>(n));
    map.assign(static_cast<size_t>(ShellTable.LastID()), 0);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return;
  }
  for (int p = 0; p < n; ++p) {
    const ElementSortKey& k = keys[static_cast<size_t>(p)];
    records.push_back(*ShellTable.GetByID(k.number));
    records.back().number = p + 1;
    map[static_cast<size_t>(k.number - 1)] = p + 1;
  }
  RenumberShellStoreyLists(map);
  ShellTable.Clear();
  for (ShellElement& e : records) ShellTable.Add(e);
  g_UndoBuffer.Clear();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Undo records

int ShellAddDeleteUndo::AddBack() {
  ShellElement e = element;
  for (int k = 0; k < e.CornerCount(); ++k)
    if (!NodeTable.IsValidID(e.nodes[k])) return 0;
  if (ShellTable.IsValidID(e.number) || !ShellTable.Add(e)) return 0;
  for (int k = 0; k < e.CornerCount(); ++k) RaiseCount(e.nodes[k]);
  if (HasStoreys() && e.storey >= 0) AddToStorey(kStoreyShells, e.storey, e.number);
  RaiseShellRange(e.number);
  return 1;
}

int ShellAddDeleteUndo::Remove() {
  if (!ShellTable.IsValidID(element.number)) return 0;
  ShellElement* e = ShellTable.GetByID(element.number);
  element = *e;
  element.live = 1;
  element.selected = 0;
  for (int k = 0; k < e->CornerCount(); ++k) {
    if (!NodeTable.IsValidID(e->nodes[k])) continue;
    ModelNode* m = NodeTable.GetByID(e->nodes[k]);
    if (m->elementCount > 0) --m->elementCount;
  }
  const int n = element.number;
  ShellTable.RemoveID(n);
  std::vector<char> flags(static_cast<size_t>(n) + 1, 0);
  flags[static_cast<size_t>(n)] = 1;
  RemoveShellsFromStoreyLists(flags);
  LowerShellRange();
  return 1;
}

int ShellValueUndo::Undo() {
  if (ShellTable.IsValidID(number)) Exchange(*ShellTable.GetByID(number));
  return 0;
}

void ShellLoadTableMark::TakeBack() {
  stash.clear();
  for (int i = countBefore; i < ShellLoadArray.GetCount(); ++i) stash.push_back(ShellLoadArray.GetAt(i));
  if (ShellLoadArray.GetCount() > countBefore) ShellLoadArray.SetSize(countBefore);
}

void ShellLoadTableMark::PutBack() {
  if (ShellLoadArray.GetCount() != countBefore) return;  // the table moved on: keep it as it is
  for (const ShellLoad& l : stash) ShellLoadArray.Add(l);
  stash.clear();
}

ShellLoadListUndo::ShellLoadListUndo(const ShellElement& e, int loadCountBefore) : number(e.number), loads(e.loads) {
  mark.countBefore = loadCountBefore;
}

int ShellLoadListUndo::Undo() {
  if (ShellTable.IsValidID(number)) std::swap(ShellTable.GetByID(number)->loads, loads);
  mark.TakeBack();
  return 0;
}

int ShellLoadListUndo::Redo() {
  mark.PutBack();
  if (ShellTable.IsValidID(number)) std::swap(ShellTable.GetByID(number)->loads, loads);
  return 0;
}
