// solidelement: the solid record, its faces and edges, the solid table, adding, deleting and
// sorting solids, the checks, the conversion to solids with rotations and the undo records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementsort.h"
#include "solid/solid.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"

// ---------------------------------------------------------------------------------------------
// Faces and edges

// Corner positions (1-based) of each face; a 0 in the fourth place makes a triangle.
static const int kHexFaces[6][4] = {{1, 4, 8, 5}, {2, 3, 7, 6}, {1, 5, 6, 2}, {4, 8, 7, 3}, {1, 2, 3, 4}, {5, 6, 7, 8}};
// The wedge's three quadrilaterals come first and its two triangles last. Load values are stored
// by face number, so changing the order would move existing loads to other faces.
static const int kWedgeFaces[5][4] = {{2, 1, 4, 5}, {2, 3, 6, 5}, {1, 3, 6, 4}, {1, 2, 3, 0}, {4, 5, 6, 0}};
static const int kTetFaces[4][4] = {{1, 2, 3, 0}, {1, 3, 4, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}};
// Faces whose order runs opposite to the others of the kind.
static const bool kHexFlag[6] = {false, true, false, true, false, true};
// Tetrahedra need no such table, as GetFace reports 1 for all their faces.
static const bool kWedgeFlag[5] = {false, true, false, false, true};

// The order of the edges follows the numbering of the edge nodes: entry 0 belongs to position 9,
// so position 13 finds entry 4, the edge between corners 5 and 6.
static const int kHexEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                     {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
static const int kWedgeEdges[9][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}};
static const int kTetEdges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};

// Corner positions give null as well as a hexahedron's 21st. CheckSolidShape relies on this to
// leave a node without an edge where it is.
const int* SolidEdge(int kind, int p) {
  switch (kind) {
    case kSolidHexahedron: return p >= 9 && p <= 20 ? kHexEdges[p - 9] : nullptr;
    case kSolidWedge: return p >= 7 && p <= 15 ? kWedgeEdges[p - 7] : nullptr;
    case kSolidTetrahedron: return p >= 5 && p <= 10 ? kTetEdges[p - 5] : nullptr;
    default: return nullptr;
  }
}

int SolidElement::CornerCount() const {
  return kind == kSolidHexahedron ? 8 : kind == kSolidWedge ? 6 : kind == kSolidTetrahedron ? 4 : 0;
}
int SolidElement::FaceCount() const {
  return kind == kSolidHexahedron ? 6 : kind == kSolidWedge ? 5 : kind == kSolidTetrahedron ? 4 : 0;
}

int SolidElement::FacePositions(int k, int out[4]) const {
  const int* f = nullptr;
  // This test must stay ahead of the table lookups. An invalid kind has 0 faces, so every k
  // returns here and f is never read as null.
  if (k < 1 || k > FaceCount()) return 0;
  if (kind == kSolidHexahedron) f = kHexFaces[k - 1];
  if (kind == kSolidWedge) f = kWedgeFaces[k - 1];
  if (kind == kSolidTetrahedron) f = kTetFaces[k - 1];
  // For a wedge's face 4, {1, 2, 3, 0}, the result is positions 0, 1, 2 and a count of 3; out[3]
  // is left untouched.
  const int n = f[3] ? 4 : 3;
  for (int i = 0; i < n; ++i) out[i] = f[i] - 1;
  return n;
}

int SolidElement::GetFace(int k, int out[4], int& flag) const {
  int pos[4];
  const int n = FacePositions(k, pos);
  if (n == 0) return 0;
  // A corner beyond a short node list is reported as node 0, the mark of an empty position.
  for (int i = 0; i < n; ++i) out[i] = pos[i] < NodeCount() ? nodes[static_cast<size_t>(pos[i])] : 0;
  flag = kind == kSolidTetrahedron ? 1 : kind == kSolidHexahedron ? kHexFlag[k - 1] : kWedgeFlag[k - 1];
  return n;
}

// The count is forced into 0..21, so 25 keeps the first 21 and a negative count empties the list.
// numbers must not point into this solid's own list, which assign overwrites.
void SolidElement::SetNodes(int n, const int* numbers) { nodes.assign(numbers, numbers + std::clamp(n, 0, 21)); }

// Number, kind, nodes, storey and selection stay as they are; only what describes the solid's use
// is taken over.
void SolidElement::CopyProperties(const SolidElement& o) {
  layer = o.layer, material = o.material, stage = o.stage;
  loads = o.loads;
}

// The solid belongs to the highest storey among its nodes: with nodes on storeys 2 and 3 it gets
// 3. Empty positions are passed over, and a model without storeys gives -1.
void SolidElement::UpdateStorey() {
  storey = -1;
  if (Model().storeyConfig.storeyCount <= 0) return;
  for (int32_t n : nodes)
    if (n > 0 && Model().nodes.IsValidID(n)) storey = std::max<int16_t>(storey, Model().nodes.GetByID(n)->storey);
}

// On failure p is left unchanged, so callers must test the result before using the point.
static bool NodePoint3(int n, double p[3]) {
  if (!Model().nodes.IsValidID(n)) return false;
  const ModelNode* m = Model().nodes.GetByID(n);
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
  return true;
}

// Marks which corners lie in the plane, then returns the first face with all its corners marked. A
// body that meets the plane at only a corner or an edge gives 0.
int SolidElement::FaceInPlane(bool plan, double level) const {
  const int c = std::min(CornerCount(), NodeCount());
  std::vector<char> in(static_cast<size_t>(c), 0);
  bool any = false, firstOut = true;
  for (int i = 0; i < c; ++i) {
    const int n = nodes[static_cast<size_t>(i)];
    if (!Model().nodes.IsValidID(n)) return 0;
    const ModelNode& m = *Model().nodes.GetByID(n);
    bool on = plan ? std::fabs(m.z - level) <= Model().drawOptions.VerticalNodeSpacing : NodeInElevationPlane(m);
    in[static_cast<size_t>(i)] = on;
    any = any || on;
    // One corner off the plane settles the side, because a convex body with a face in the plane
    // lies wholly on one side of it. With a plan level of 3, a corner at z = 6 rejects the solid,
    // while a body from 0 to 3 goes on and gives its top face.
    if (!on && firstOut) {
      firstOut = false;
      if (plan && m.z > level) return 0;
      double E[4];
      Model().elevations.current.GetCoefs(E);
      if (!plan && E[0] * m.x + E[1] * m.y + E[2] * m.z + E[3] > 0) return 0;
    }
  }
  if (!any) return 0;
  for (int k = 1; k <= FaceCount(); ++k) {
    int pos[4];
    const int n = FacePositions(k, pos);
    bool all = true;
    // The test against c comes first because a short node list makes the array smaller than the
    // corner count.
    for (int i = 0; i < n; ++i) all = all && pos[i] < c && in[static_cast<size_t>(pos[i])];
    if (all) return k;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Information text and project record

CString SolidElement::InfoText() const {
  const char* lname =
      layer >= 0 && layer < Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "";
  std::string s = FormatC("楼层号:%d 图层:%s", storey, lname);
  const char* kname = kind == kSolidHexahedron    ? "六面体"
                      : kind == kSolidWedge       ? "三棱柱"
                      : kind == kSolidTetrahedron ? "四面体"
                                                  : "无法识别类型的";
  s += FormatC("\r\n%d节点的%s单元", NodeCount(), kname);
  // Material numbers are 1-based, hence the minus one. Zero and numbers past the end of the list
  // are reported as no material.
  if (material >= 1 && material <= Model().materials.GetCount())
    s += FormatC("\r\n材料:%s", Model().materials.GetAt(material - 1).name.c_str());
  else
    s += "\r\n没给材料!";
  if (loads.GetCount() == 0) {
    s += "\r\n--此单元没有荷载--";
  } else {
    for (int i = 0; i < loads.GetCount(); ++i) {
      const LoadCaseEntry& e = loads.GetAt(i);
      // The entry holds a 1-based number into the load table. Zero or less means no load and gives
      // no heading; a number past the end gives the heading without a description.
      const int n = e.GetInt();
      if (n <= 0) continue;
      s += FormatC("\r\n工况%d下的荷载:", e.loadCase);
      if (n <= SolidData().loads.GetCount()) s += std::string(SolidData().loads.GetAt(n - 1).Describe(*this));
    }
  }
  return s;
}

// Project record: number, storey, layer, kind, material, stage, node count, the nodes, the load
// entries (count, then int16 case and int32 number). Older layouts: storey as an int32 and no
// layer up to 400; before 520 an int32 code for the kind (0 or 3 a hexahedron, 1 or 6 a wedge)
// and the loads as slots; up to 610 the material and the node count as int32 and no stage; up
// to 600 two unused bytes after the nodes.
template <class A>
void SolidElement::Fields(A& a, int V) {
  // Reading starts from a default record, so fields that an older layout lacks get defined values:
  // layer 0 and stage 1.
  if constexpr (A::kLoading) *this = SolidElement();
  a.Field(number);
  if (V > 400) {
    a.Field(storey);
    a.Field(layer);
  } else {
    a.AsInt32(storey);
  }
  if (V >= 520) {
    a.Field(kind);
  } else {
    int32_t code = kind == kSolidHexahedron ? 0 : kind == kSolidWedge ? 1 : 2;
    a.Field(code);
    if constexpr (A::kLoading)
      kind = (code == 0 || code == 3) ? kSolidHexahedron : (code == 1 || code == 6) ? kSolidWedge : kSolidInvalid;
  }
  // The count is stored before the nodes, so a reader can size the list. When reading, the value
  // set here is replaced by the one in the record.
  uint8_t count = static_cast<uint8_t>(NodeCount());
  if (V > 610) {
    a.Field(material);
    a.Field(stage);
    a.Field(count);
  } else {
    a.AsInt32(material);
    a.AsInt32(count);
  }
  // The count must be checked before the resize and the loop. On a refused count the list stays
  // empty, and none of the fields after it are read.
  if constexpr (A::kLoading) {
    // At most 21 positions: a larger count is a damaged record.
    if (count > 21) return a.SetFail();
    nodes.resize(count);
  }
  for (int32_t& n : nodes) a.Field(n);
  if (V <= 600) a.Unused(2);
  if (V >= 520)
    a.Loads(loads);
  else
    a.LoadSlots(loads, V);
}
PRJ_RECORD_FIELDS(SolidElement)

// ---------------------------------------------------------------------------------------------
// Adding and deleting

int AddSolid(int kind, const int* list, int n) {
  // 1000 can't be met together with the limit of 21 below, so an unknown kind is refused by the
  // same test as too few nodes.
  const int need = kind == kSolidHexahedron ? 8 : kind == kSolidWedge ? 6 : kind == kSolidTetrahedron ? 4 : 1000;
  if (n < need || n > 21) return 0;
  SolidElement e;
  e.kind = static_cast<uint8_t>(kind);
  e.SetNodes(n, list);
  e.UpdateStorey();
  e.layer = static_cast<int16_t>(Model().layers.currentLayer);
  e.stage = 1;
  // The search for an equal solid runs through the whole table for each new one, so its cost grows
  // with the model. Bulk mode skips it, and the caller is then the one to avoid duplicates.
  if (!Model().project.BulkElementMode) {
    for (int p = 0; p < SolidData().table.GetCount(); ++p) {
      const SolidElement* o = SolidData().table.GetAt(p);
      if (o->kind == e.kind && o->NodeCount() == n && IsEqual(o->nodes.data(), e.nodes.data(), n)) {
        UI().ShowMessageBox("单元已存在!");
        return 0;
      }
    }
  }
  e.number = SolidData().table.NextFreeNumber();
  e.material = Model().currentProperty.material;
  // The connection work and the undo record come only after the table has accepted the solid, so a
  // refused one leaves nothing to undo.
  if (e.number > kavel::kMaxRecordNumber || !SolidData().table.Add(e)) return 0;
  Solids::Entered(e);
  Model().undo.Add(new SolidAddDeleteUndo(e, 0));
  return e.number;
}

// Whether any solid other than `except` uses the node.
static bool NodeInOtherSolid(int node, int except) {
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    const SolidElement* o = SolidData().table.GetAt(p);
    if (o->number == except) continue;
    for (int32_t v : o->nodes)
      if (v == node) return true;
  }
  return false;
}

// A deleted solid takes back from its nodes only the rotational restraints that the solids
// give their nodes (solids carry no rotations, so the export holds them at nodes used by solids
// alone), and only at nodes no other solid uses; supports the user set (translations) stay.
void SolidTraits::Releasing(SolidElement& e, ModelNode& m) {
  // 56 is 8 + 16 + 32, the three rotational bits: a restraint of 63 becomes 7. The solid being
  // deleted is excluded from the search because it may still be in the table.
  if ((m.restraint & 56) && !NodeInOtherSolid(m.number, e.number)) {
    // The undo record has to be made before the bits are cleared, so that it sees the old
    // restraint.
    Model().undo.Add(new NodeRestraintUndo(m));
    m.restraint = static_cast<uint8_t>(m.restraint & ~56);
  }
}

// The corner coordinates are added to what point already holds, so the caller must pass zeros.
// Corners without a valid node are left out of both sum and divisor, and with none valid point
// stays as passed.
void SolidTraits::SortPoint(const SolidElement& e, double point[3]) {
  int c = 0;
  for (int i = 0; i < std::min(e.CornerCount(), e.NodeCount()); ++i) {
    double q[3];
    if (!NodePoint3(e.nodes[static_cast<size_t>(i)], q)) continue;
    for (int a = 0; a < 3; ++a) point[a] += q[a];
    ++c;
  }
  if (c)
    for (int a = 0; a < 3; ++a) point[a] /= c;
}

// ---------------------------------------------------------------------------------------------
// Checks

int CheckSolidMaterials() {
  // Every solid with a material number below 1 is selected, but only the first three bring up a
  // message. The result is 1 when none is missing.
  int missing = 0;
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    SolidElement* e = SolidData().table.GetAt(p);
    if (e->material >= 1) continue;
    e->selected = 1;
    if (++missing <= 3) UI().ShowMessageBox(FormatC("第%1d号三维实体元没有材料, 它被设置成选中状态!", e->number));
  }
  return missing == 0;
}

// The tests build on each other: kind, node count, corner positions, convex faces, orientation. A
// failure selects the solid and ends the check. A passing solid is also changed in the model, as
// its edge nodes are moved.
bool CheckSolidShape(SolidElement& e) {
  auto fail = [&](const std::string& m) {
    UI().ShowMessageBox(m);
    e.selected = 1;
    return false;
  };
  if (e.kind != kSolidHexahedron && e.kind != kSolidTetrahedron && e.kind != kSolidWedge)
    return fail(FormatC("%d号三维元的类型号不正确, 单元将被设置成选中状态.", e.number));
  // The corner loop below indexes the list without a bound, so a short list must be refused first.
  if (e.NodeCount() < e.CornerCount())
    return fail(FormatC("%d号三维元的类型号不正确, 单元将被设置成选中状态.", e.number));
  double X[8][3];
  for (int i = 0; i < e.CornerCount(); ++i)
    if (!NodePoint3(e.nodes[static_cast<size_t>(i)], X[i]))
      return fail(FormatC("%d号三维元的类型号不正确, 单元将被设置成选中状态.", e.number));
  for (int k = 1; k <= e.FaceCount(); ++k) {
    int pos[4];
    // A triangle can't be concave, so only faces with four corners are tested.
    if (e.FacePositions(k, pos) < 4) continue;
    double q[4][3];
    for (int i = 0; i < 4; ++i) std::memcpy(q[i], X[pos[i]], sizeof q[i]);
    if (!IsConvexPolygon(4, q))
      return fail(FormatC("%d号三维元的%d号表面不是凸多边形, 单元将被设置成选中状态.", e.number, k));
  }
  // The plane of the far end (its first three corners, normal by the right-hand rule) must have
  // the near end on its positive side.
  static const int hexRef[3] = {4, 5, 6}, wedgeRef[3] = {3, 4, 5}, tetRef[3] = {0, 1, 2};
  // The 0-based references are corners 5, 6, 7 of a hexahedron, 4, 5, 6 of a wedge and 1, 2, 3 of
  // a tetrahedron.
  const int* ref = e.kind == kSolidHexahedron ? hexRef : e.kind == kSolidWedge ? wedgeRef : tetRef;
  double plane[4];
  // Three corners on one line define no plane. The solid is then selected and refused without a
  // message.
  if (!PlaneFromThreePoints(X[ref[0]], X[ref[1]], X[ref[2]], plane, true)) {
    e.selected = 1;
    return false;
  }
  // The corners to test are 1..4 for a hexahedron, 1..3 for a wedge and corner 4 alone for a
  // tetrahedron.
  const int from = e.kind == kSolidTetrahedron ? 3 : 0, to = e.kind == kSolidHexahedron ? 4
                                                             : e.kind == kSolidWedge    ? 3
                                                                                        : 4;
  // With corners 5..8 counter-clockwise at z = 0, seen from above, the normal points up, so
  // corners 1..4 at z = 2 pass and at z = -2 fail. Equality fails too, which refuses a flat solid.
  for (int i = from; i < to; ++i)
    if (plane[0] * X[i][0] + plane[1] * X[i][1] + plane[2] * X[i][2] + plane[3] <= 0)
      return fail(FormatC("%d号三维元的上下表面倒置了, 单元将被设置成选中状态.", e.number));
  // The edge nodes go to the middle of their edges.
  for (int p = e.CornerCount() + 1; p <= e.NodeCount(); ++p) {
    // The table gives 1-based corners while X is 0-based. Position 9 of a hexahedron takes corners
    // 1 and 2, so with x = 0 and 4 it moves to x = 2.
    const int* ed = SolidEdge(e.kind, p);
    const int n = e.nodes[static_cast<size_t>(p - 1)];
    if (!ed || n <= 0 || !Model().nodes.IsValidID(n)) continue;
    ModelNode* m = Model().nodes.GetByID(n);
    m->x = (X[ed[0] - 1][0] + X[ed[1] - 1][0]) / 2;
    m->y = (X[ed[0] - 1][1] + X[ed[1] - 1][1]) / 2;
    m->z = (X[ed[0] - 1][2] + X[ed[1] - 1][2]) / 2;
  }
  return true;
}

// The shape loop ends at the sixth failure, which limits the messages; solids after it are then
// neither checked nor have their edge nodes centred. The result is 1 only when both the shapes and
// the rotation rule hold.
int CheckSolids() {
  int failed = 0;
  bool notHex = false;
  for (int p = 0; p < SolidData().table.GetCount() && failed <= 5; ++p) {
    SolidElement* e = SolidData().table.GetAt(p);
    if (!CheckSolidShape(*e)) ++failed;
  }
  // A loop of its own, because the one above may stop early and the rule on kinds concerns the
  // whole table.
  for (int p = 0; p < SolidData().table.GetCount(); ++p)
    notHex = notHex || SolidData().table.GetAt(p)->kind != kSolidHexahedron;
  if (notHex && Model().project.solidsWithRotations) {
    UI().ShowMessageBox("有些三维实体元并非六面体形状, 而带旋转自由度的三维实体元只能是六面体形状.");
    return 0;
  }
  return failed == 0;
}

bool ConvertSolidsToSol8r() {
  // All kinds are checked before the first change, so a refusal leaves the model as it was.
  for (int p = 0; p < SolidData().table.GetCount(); ++p)
    if (SolidData().table.GetAt(p)->kind != kSolidHexahedron) {
      UI().ShowMessageBox("有些三维实体单元并非六面体形状，不能采用带旋转自由度的SOL8R类型的三维元。");
      return false;
    }
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    SolidElement* e = SolidData().table.GetAt(p);
    for (int i = 0; i < e->NodeCount(); ++i) {
      const int v = e->nodes[static_cast<size_t>(i)];
      if (v <= 0 || !Model().nodes.IsValidID(v)) continue;
      ModelNode* m = Model().nodes.GetByID(v);
      // The first eight nodes remain in use and get their rotations freed, since this element type
      // carries them. The others leave the solid, so each loses one connection; the test for a
      // positive count keeps it from going below zero.
      if (i < 8)
        m->restraint = static_cast<uint8_t>(m->restraint & ~56);
      else if (m->elementCount > 0)
        --m->elementCount;
    }
    // The list may be cut only after the loop, which still needs the edge nodes to adjust their
    // counts.
    e->nodes.resize(8);
  }
  return true;
}

CString ShowSolidInfo() { return Solids::ShowSelectedInfo("三维元信息"); }

// ---------------------------------------------------------------------------------------------
// Undo records
