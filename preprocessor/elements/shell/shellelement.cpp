// shellelement: the shell record, the shell table, adding, deleting and sorting shells, the
// storey lists of shell numbers and the undo records of shells.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/displayfilter.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementsort.h"
#include "shell/shell.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"

// ---------------------------------------------------------------------------------------------
// Shape-coefficient list

void ShellCaseArray::SetItem(const ShellCaseItem& it) {
  int pos = 0;
  // Mode 1 of Search tells whether the case is already in the list, and mode 3 below gives the
  // place where a new item goes in. An empty list skips both searches, so its first item is
  // inserted at position 0.
  const bool found = m_count > 0 && Search(it, 1, pos);
  if (it.IsSet()) {
    if (found) {
      m_data[static_cast<size_t>(pos)] = it;
    } else {
      if (m_count > 0) Search(it, 3, pos);
      InsertAt(pos, it);
    }
  } else if (found) {
    // An item that is not set works as a deletion: its case leaves the list if it is there, and
    // otherwise nothing changes.
    RemoveAt(pos);
  }
}

const ShellCaseItem* ShellCaseArray::FindCase(int loadCase) const {
  // Only the case number is filled in, so the lookup depends on Search comparing by that field
  // alone.
  ShellCaseItem key;
  key.loadCase = static_cast<int16_t>(loadCase);
  int pos = 0;
  if (m_count == 0 || !Search(key, 1, pos)) return nullptr;
  // The pointer leads into the list's own storage, so it must not be kept across a later SetItem,
  // which may insert or remove items.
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
  // The node is used without a test, so callers check IsValidID first, as the constructor,
  // GetCorners and TakeSettingsThickness do.
  const ModelNode* m = Model().nodes.GetByID(n);
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
}

ShellElement::ShellElement(int n1, int n2, int n3, int n4) {
  if (Model().project.ShellOrientCCW && Model().nodes.IsValidID(n1) && Model().nodes.IsValidID(n2) &&
      Model().nodes.IsValidID(n3)) {
    double a[3], b[3], c[3];
    NodeXYZ(n1, a), NodeXYZ(n2, b), NodeXYZ(n3, c);
    // Exchanging corners 1 and 3 reverses the direction round the shell while corners 2 and 4 keep
    // their places: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    if (TurnsClockwise(a, b, c)) std::swap(n1, n3);
  }
  nodes[0] = n1, nodes[1] = n2, nodes[2] = n3, nodes[3] = n4;
  if (nodes[2] == nodes[3]) nodes[3] = 0;
  type = 1;
  layer = static_cast<int16_t>(Model().layers.currentLayer);
  // Must follow the corner assignments above, because the storey is derived from the stored nodes.
  UpdateStorey();
}

void ShellElement::UpdateStorey() {
  // The shell takes the highest storey among its valid corners, and -1 stays when none is valid.
  // Corners on storeys 2, 2, 3 and 3 give storey 3.
  storey = -1;
  for (int k = 0; k < CornerCount(); ++k)
    if (Model().nodes.IsValidID(nodes[k])) storey = std::max<int16_t>(storey, Model().nodes.GetByID(nodes[k])->storey);
}

void ShellElement::CopyProperties(const ShellElement& o) {
  // Number, corners and storey are left alone, since they belong to the shell's own identity and
  // position.
  layer = o.layer, material = o.material, type = o.type, stage = o.stage;
  std::memcpy(thickness, o.thickness, sizeof thickness);
  loads = o.loads;
  shapeCoefs = o.shapeCoefs;
}

bool ShellElement::IsEqual(const ShellElement& o) const {
  int a[4], b[4];
  // Zero and negative entries both mean an unused corner, so they are brought to 0 before the
  // comparison.
  for (int k = 0; k < 4; ++k) a[k] = nodes[k] > 0 ? nodes[k] : 0, b[k] = o.nodes[k] > 0 ? o.nodes[k] : 0;
  return ::IsEqual(a, b, 4) != 0;
}

bool ShellElement::GetCorners(double c[4][3]) const {
  const int n = CornerCount();
  for (int k = 0; k < n; ++k) {
    // On false the array may be partly filled, so callers give up at once and do not read it.
    if (!Model().nodes.IsValidID(nodes[k])) return false;
    NodeXYZ(nodes[k], c[k]);
  }
  // A triangle repeats its third corner in the fourth place, so c is completely filled whenever
  // the result is true.
  if (n == 3) std::memcpy(c[3], c[2], sizeof c[3]);
  return true;
}

static double TriangleArea(const double a[3], const double b[3], const double c[3]) {
  // The area is half the length of the cross product of two edges, so corners on one line give 0.
  double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

double ShellElement::GetArea() const {
  double c[4][3];
  if (!GetCorners(c)) return 0;
  // A quadrilateral is split along the diagonal from corner 1 to corner 3 and the two triangle
  // areas are added. A shell with an invalid corner has area 0.
  double a = TriangleArea(c[0], c[1], c[2]);
  if (!IsTriangle()) a += TriangleArea(c[0], c[2], c[3]);
  return a;
}

static void Cross(const double a[3], const double b[3], double w[3]) {
  w[0] = a[1] * b[2] - a[2] * b[1], w[1] = a[2] * b[0] - a[0] * b[2], w[2] = a[0] * b[1] - a[1] * b[0];
}

void ShellElement::GetNormal(double v[3]) const {
  // The result is not a unit vector, and it stays zero when a corner is invalid, so a caller must
  // check the length before dividing by it. The unit square (0,0), (1,0), (1,1), (0,1) gives
  // (0,0,2).
  v[0] = v[1] = v[2] = 0;
  double c[4][3];
  if (!GetCorners(c)) return;
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) a[i] = c[2][i] - c[1][i], b[i] = c[0][i] - c[1][i];
  Cross(a, b, v);
  // The cross product at corner 4 is added to the one at corner 2, so a warped quadrilateral gets
  // a direction drawn from both halves.
  if (!IsTriangle()) {
    double w[3];
    for (int i = 0; i < 3; ++i) a[i] = c[0][i] - c[3][i], b[i] = c[2][i] - c[3][i];
    Cross(a, b, w);
    for (int i = 0; i < 3; ++i) v[i] += w[i];
  }
}

bool ShellElement::IsShown(bool checkPlane, bool useStoreyRange) const {
  if (!Model().drawOptions.showShells) return false;
  if (!PassesDisplayFilter(Model(), layer, storey, ShellTraits::kRange, number)) return false;
  if (!checkPlane) return true;
  const int n = CornerCount();
  const ModelNode* N[4] = {};
  for (int k = 0; k < n; ++k) {
    // Once the plane check is asked for, an invalid corner hides the shell in each view mode,
    // including those without a plane test of their own.
    if (!Model().nodes.IsValidID(nodes[k])) return false;
    N[k] = Model().nodes.GetByID(nodes[k]);
  }
  switch (Model().viewSettings.viewMode) {
    case 1:
      // With storeys defined, each corner must lie on the floor of the shell's own storey. A shell
      // reaching from storey 2 to storey 3 carries storey 3, so its lower corners keep it out of
      // the plan. The work plane decides only when there are no storeys.
      if (Model().storeyConfig.storeyCount > 0) {
        if (!InPlanStorey(Model(), storey, useStoreyRange)) return false;
        for (int k = 0; k < n; ++k)
          if (N[k]->storey != storey || N[k]->onStoreyFloor != 1) return false;
        return true;
      }
      for (int k = 0; k < n; ++k)
        if (!N[k]->IsOnWorkPlane()) return false;
      return true;
    case 2:
      for (int k = 0; k < n; ++k)
        if (!NodeInElevationPlane(*N[k])) return false;
      return true;
    default: return true;
  }
}

void ShellElement::ScaleThickness(double f) {
  for (float& t : thickness) t = static_cast<float>(t * f);
}

CString ShellElement::InfoText() const {
  static const char* const types[3] = {"壳类型", "膜类型", "板类型"};
  const char* lname =
      layer >= 0 && layer < Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "";
  std::string s = FormatC("楼层号:%d 图层:%s\r\n厚度=%.3f %.3f %.3f %.3f", storey, lname, thickness[0], thickness[1],
                          thickness[2], thickness[3]);
  // Material numbers start at 1 while the table is indexed from 0, hence the subtraction; a number
  // outside the table is reported as no material.
  if (material >= 1 && material <= Model().materials.GetCount())
    s += FormatC("\r\n材料:%s", Model().materials.GetAt(material - 1).name.c_str());
  else
    s += "\r\n没给材料!";
  if (type >= 0 && type <= 2) s += FormatC("\r\n板壳类型:%s", types[type]);
  if (loads.GetCount() == 0) {
    s += "\r\n--此单元没有荷载--";
  } else {
    for (int i = 0; i < loads.GetCount(); ++i) {
      const LoadCaseEntry& e = loads.GetAt(i);
      // The entry holds a load number counted from 1, with 0 for no load. The range test below
      // keeps a number beyond the load table from being used as an index.
      int n = e.GetInt();
      if (e.loadCase == 0 || n == 0) continue;
      s += FormatC("\r\n工况%d下的荷载:", e.loadCase);
      if (n >= 1 && n <= ShellData().loads.GetCount())
        s += std::string(DescribeShellLoad(ShellData().loads.GetAt(n - 1), IsTriangle()));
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
// (count, then int16 case, float32 coefficient, uint8 converted). Older layouts: no layer
// before 460; up to 610 an int32 material and no stage; before 660 one float64 thickness for
// all corners; before 520 the loads as slots; up to 600 two unused bytes after the loads; no
// type up to 330; no shape coefficients before 600.
template <class A>
void ShellElement::Fields(A& a, int V) {
  // Starting from a default record gives the fields that an older layout lacks their default
  // values instead of those of a previously read shell.
  if constexpr (A::kLoading) *this = ShellElement();
  a.Field(storey);
  if (V >= 460) a.Field(layer);
  a.Field(number);
  if (V <= 610) {
    a.AsInt32(material);
  } else {
    a.Field(material);
    a.Field(stage);
  }
  if (V >= 660) {
    a.Field(thickness);
  } else {
    a.AsFloat64(thickness[0]);
    if constexpr (A::kLoading) thickness[1] = thickness[2] = thickness[3] = thickness[0];
  }
  if (V >= 520)
    a.Loads(loads);
  else
    a.LoadSlots(loads, V);
  if (V <= 600) a.Unused(2);
  a.Field(nodes);
  if (V > 330) a.Field(type);
  if (V < 600) return;
  int32_t n = shapeCoefs.GetCount();
  // The 7 equals the bytes of one entry as laid out above: 2 for the case, 4 for the coefficient
  // and 1 for the flag.
  a.Count(n, 7);
  for (int32_t i = 0; i < n && !a.Fail(); ++i) {
    ShellCaseItem it;
    if constexpr (!A::kLoading) it = shapeCoefs.GetAt(i);
    a.Field(it.loadCase);
    a.Field(it.coef);
    a.Field(it.converted);
    // Going through SetItem keeps the list in search order whatever the order in the file, and a
    // later item replaces an earlier one of the same case.
    if constexpr (A::kLoading) shapeCoefs.SetItem(it);
  }
}
PRJ_RECORD_FIELDS(ShellElement)

// ---------------------------------------------------------------------------------------------
// Adding and deleting

void TakeSettingsThickness(ShellElement& e) {
  const ShellSettings& S = ShellData().settings;
  // The plain settings values go in first and remain as the fallback if the interpolation cannot
  // be completed.
  std::memcpy(e.thickness, S.thickness, sizeof e.thickness);
  if (!S.interpolate) return;
  const double values[4] = {S.thickness[0], S.thickness[1], S.thickness[2], S.thickness[3]};
  float t[4];
  const int n = e.CornerCount();
  for (int k = 0; k < n; ++k) {
    double p[3], v = 0;
    if (!Model().nodes.IsValidID(e.nodes[k])) return;
    NodeXYZ(e.nodes[k], p);
    // Results collect in t, so a failure at the last corner leaves no mixture of interpolated and
    // plain thicknesses in the shell.
    if (!InterpolateFourPoints(S.points[0], S.points[1], S.points[2], S.points[3], values, p, v)) return;
    t[k] = static_cast<float>(v);
  }
  if (n == 3) t[3] = t[2];
  std::memcpy(e.thickness, t, sizeof t);
}

int AddShell(int n1, int n2, int n3, int n4) {
  ShellElement e(n1, n2, n3, n4);
  // Bulk generation does not look for an equal shell.
  const int number = Model().project.BulkElementMode
                         ? ShellData().table.NextFreeNumber()
                         : Shells::NumberForNew(e, [&](const ShellElement& o) { return o.IsEqual(e); });
  // Zero means that no number was given, and the shell is dropped without a message.
  if (number == 0) return 0;
  e.number = number;
  TakeSettingsThickness(e);
  e.type = ShellData().settings.type;
  e.material = Model().currentProperty.material;
  e.layer = static_cast<int16_t>(Model().layers.currentLayer);
  // The limit is tested first, so a number above it never reaches the table.
  if (number > kavel::kMaxRecordNumber || !ShellData().table.Add(e)) {
    UI().ShowMessageBox("板壳单元太多，无法为其分配必需的内存！");
    return 0;
  }
  // The corner counts are raised only once the shell is in the table.
  Shells::Entered(e);
  // The undo record is built from the table's own entry, so this must come after the shell has
  // been added and entered.
  Model().undo.Add(new ShellAddDeleteUndo(*ShellData().table.GetByID(number), 0));
  return number;
}

void ShellTraits::SortPoint(const ShellElement& e, double point[3]) {
  double c[4][3];
  // The sums below add to what point already holds, so the caller has to pass it zeroed. It is
  // left as it was when a corner is invalid.
  if (!e.GetCorners(c)) return;
  // Dividing by the real corner count keeps the repeated corner of a triangle out of the mean: x
  // values 0, 3, 3 give 2, not 2.25.
  const int m = e.CornerCount();
  for (int a = 0; a < 3; ++a) {
    for (int q = 0; q < m; ++q) point[a] += c[q][a];
    point[a] /= m;
  }
}
