// postprocessor/doc/IntegralItem: integral set files *.int.
#include "IntegralItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ModelStore.h"
#include "PlaneGeometry.h"
#include "PostaDoc.h"
#include "SectionForce.h"
#include "Settings.h"
#include "SolidSection.h"
#include "kavellib/blockvector.h"

IntegralItem& IntegralItem::operator=(const IntegralItem& o) {
  if (this == &o) return *this;
  id = o.id, level = o.level, kind = o.kind;
  std::memcpy(corner, o.corner, sizeof corner);
  std::memcpy(direction, o.direction, sizeof direction);
  hasSecond = o.hasSecond, count = o.count;
  forces = o.forces, moments = o.moments;
  return *this;
}

bool IntegralItem::IsEqual(const IntegralItem& o) const {
  if ((kind != 0) != (o.kind != 0)) return false;
  for (int i = 0; i < PointCount(); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(corner[i][k] - o.corner[i][k]) > 1e-5) return false;
  return true;
}

bool IntegralItem::GetLocalAxes(double e1[3], double e2[3], double e3[3]) const {
  return RectangleAxes(corner, direction, e1, e2, e3);
}

void IntegralItem::Recompute() {
  PostaUi& ui = ThePostaUi();
  ui.SetStatusText("正在计算截面上的内力......");
  DResult& R = TheResult();
  const PostaSettingsSet& set = PostaSettings();
  SectionResultants r;
  r.Reset(R.IsBound() ? R.GetLoadCombNum() : 0);  // zero resultants, hasSecond 0
  r.level = level;
  const double tolerance = set.elevation.tolerance;
  if (r.count > 0) {
    if (!IsLine()) {
      IntegrateRectangleThroughSolids(
          corner, direction, tolerance,
          [&R](int table, int n, const int* nodes, double* v) {
            return (table == 0   ? R.GetSomeNodeSol21Stress(n, nodes, v)
                    : table == 1 ? R.GetSomeNodeSol8rStress(n, nodes, v)
                                 : R.GetSomeNodeS16Stress(n, nodes, v)) != 0;
          },
          r);
    } else if (!IntegrateLineThroughShells(
                   corner[0], corner[1], tolerance,
                   [&R](int shell, CSortedIDVector<DShellForce>& t) { return R.GetOneShellAllCombForce(shell, t) != 0; },
                   r)) {
      IntegrateLineThroughPlanes(corner[0], corner[1], set.options.planeKind, tolerance, r.count,
                                 [&R](int node, double* v) { return R.GetOneNodeAllCombPlaneStress(node, v) != 0; }, r);
    }
  }
  level = r.level;
  hasSecond = r.hasSecond;
  count = static_cast<int16_t>(r.count);
  forces = std::move(r.forces);
  moments = std::move(r.moments);
  ui.SetStatusText("截面内力计算完毕！");
}

int FindEqualItem(CSortedIDVector<IntegralItem>& table, const IntegralItem& item, int* newId) {
  int equal = 0, free = 0, highest = 0;
  for (int p = 0; p < table.GetCount(); ++p) {
    const IntegralItem* o = table.GetAt(p);
    if (!equal && o->IsEqual(item)) equal = o->id;
    highest = std::max(highest, o->id);
  }
  // Items are kept in ascending number: the first gap from 1 is the lowest free number.
  for (int n = 1; n <= highest + 1 && !free; ++n)
    if (!table.IsValidID(n)) free = n;
  if (newId) *newId = free ? free : highest + 1;
  return equal;
}

int CreateIntegralItem(CSortedIDVector<IntegralItem>& table, IntegralItem item) {
  int id = 0;
  if (FindEqualItem(table, item, &id)) return 0;
  item.id = id;
  item.Recompute();
  if (!table.Add(item)) return 0;
  IntegralItem* added = table.GetByID(id);
  added->visible = 1;
  return id;
}

int DeleteIntegralItem(CSortedIDVector<IntegralItem>& table, int id) {
  if (!table.IsValidID(id)) return 0;
  IntegralItem* it = table.GetByID(id);
  it->visible = 0;
  return table.Remove(*it);
}

int MakeVerticalRectangle(const double* p1, const double* p2, IntegralItem& item) {
  PostaUi& ui = ThePostaUi();
  if (std::fabs(p1[0] - p2[0]) < 1e-4 && std::fabs(p1[1] - p2[1]) < 1e-4) {
    ui.MessageBox("捕捉的线段不能垂直XY平面！");
    return 0;
  }
  const PostaSettingsSet& set = PostaSettings();
  const double top[3] = {p2[0], p2[1], p2[2] + 10};
  double pl[4];
  MakePlaneFromThreePoints(p1, p2, top, pl, false);
  SectionPlane plane;
  plane.A = pl[0], plane.B = pl[1], plane.C = pl[2], plane.D = pl[3];
  plane.tolerance = set.elevation.tolerance;
  plane.faceBehindOnly = set.options.foutside != 0;
  plane.facing = set.elevation.facing != 0;
  AxisFrame f;  // u horizontal in the plane, v vertical, w along the normal
  f.Build(Vector3(pl[0], pl[1], pl[2]));
  const Vector3 a(p1), b(p2);
  const double a2[3] = {a.Dot(f.first), a.Dot(f.second), 0}, b2[3] = {b.Dot(f.first), b.Dot(f.second), 0};
  const double uLo = std::min(a2[0], b2[0]), uHi = std::max(a2[0], b2[0]);

  std::vector<std::array<double, 4>> boxes;  // umin, umax, vmin, vmax
  int seed = -1;
  std::vector<double> pts;
  auto visit = [&](int shape, int count, const int32_t* nodes) {
    const int n = CutSolidByPlane(shape, count, nodes, 0, nullptr, plane, pts, nullptr);
    if (n < 3) return;
    std::array<double, 4> box = {1e300, -1e300, 1e300, -1e300};
    for (int i = 0; i < n; ++i) {
      const Vector3 p(&pts[3 * size_t(i)]);
      const double u = p.Dot(f.first), v = p.Dot(f.second);
      box[0] = std::min(box[0], u), box[1] = std::max(box[1], u), box[2] = std::min(box[2], v), box[3] = std::max(box[3], v);
    }
    if (box[1] > uHi + 1e-5 || box[0] < uLo - 1e-5) return;
    boxes.push_back(box);
    if (seed >= 0) return;
    const double outline[8] = {box[0], box[2], box[1], box[2], box[1], box[3], box[0], box[3]};
    Polygon2D poly;
    poly.SetPoints(4, outline);
    if (poly.CrossesSegment(a2, b2, true)) seed = static_cast<int>(boxes.size()) - 1;
  };
  PostaModelStore& store = ModelStore();
  for (int i = 0; i < store.sol21s.GetCount(); ++i) {
    const ViewSol21* e = store.sol21s.GetAt(i);
    visit(e->kind == 2 ? kSolidTetra : e->kind == 3 ? kSolidWedge : kSolidHexa, e->nodeCount, e->nodes.data());
  }
  for (int i = 0; i < store.sol8rs.GetCount(); ++i) {
    const ViewSol8r* e = store.sol8rs.GetAt(i);
    visit(ShapeOfSol8r(e->kind), CornerCount(ShapeOfSol8r(e->kind)), e->nodes.data());
  }
  for (int i = 0; i < store.s16s.GetCount(); ++i) visit(kSolidHexa, 16, store.s16s.GetAt(i)->nodes.data());
  if (seed < 0) {
    ui.MessageBox("无法找到捕捉的线段相连的三维实体单元，故无法形成积分矩形！");
    return 0;
  }
  std::array<double, 4> region = boxes[size_t(seed)];
  boxes.erase(boxes.begin() + seed);
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t k = boxes.size(); k-- > 0;) {
      const auto& o = boxes[k];
      if (o[0] <= region[1] + 0.001 && o[1] >= region[0] - 0.001 && o[2] <= region[3] + 0.001 &&
          o[3] >= region[2] - 0.001) {
        region = {std::min(region[0], o[0]), std::max(region[1], o[1]), std::min(region[2], o[2]),
                  std::max(region[3], o[3])};
        boxes.erase(boxes.begin() + long(k));
        merged = true;
      }
    }
  }
  const double w = a.Dot(f.third);
  const double uv[4][2] = {{region[0], region[3]}, {region[0], region[2]}, {region[1], region[2]}, {region[1], region[3]}};
  for (int c = 0; c < 4; ++c) {
    const Vector3 p = f.first * uv[c][0] + f.second * uv[c][1] + f.third * w;
    p.CopyTo(item.corner[c]);
  }
  item.kind = 0;
  Vector3 d = Vector3::FromPoints(item.corner[0], item.corner[3]);
  d.Normalize();
  d.CopyTo(item.direction);
  return 1;
}

void IntegralItem::Read(bifstream& s) {
  s & id;
  s & kind;
  if (kind) {
    s & corner[0];
    s & corner[1];
  } else {
    for (auto& c : corner) s & c;
    s & direction;
  }
}

void IntegralItem::Write(bofstream& s) const {
  s & id;
  s & kind;
  if (kind) {
    s & corner[0];
    s & corner[1];
  } else {
    for (const auto& c : corner) s & c;
    s & direction;
  }
}

bool IntegralItem::operator==(const IntegralItem& o) const {
  if (id != o.id || (kind != 0) != (o.kind != 0)) return false;
  int n = PointCount();
  if (std::memcmp(corner, o.corner, sizeof(double) * 3 * static_cast<size_t>(n)) != 0) return false;
  return kind || std::memcmp(direction, o.direction, sizeof direction) == 0;
}

int WriteIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table) {
  bofstream s;
  if (!s.Open(path)) return 0;
  s << static_cast<int32_t>(table.GetCount());
  for (int p = 0; p < table.GetCount(); ++p) table.GetAt(p)->Write(s);
  return s.Close();
}

int ReadIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table) {
  table.RemoveAll();
  bifstream s;
  if (!s.Open(path)) return 0;
  int32_t n = 0;
  // Every record takes at least a line's 53 bytes, so the file's size bounds the count.
  if (!s.ReadCount(n, IntegralItem::kLineBytes)) return 0;
  table.SetSize(n);
  IntegralItem work;
  for (int32_t i = 0; i < n; ++i) {
    work.Read(s);
    if (s.Fail()) return 0;
    // A stray number may not make the number map huge (the library tables' rule).
    if (work.id > (1 << 20) && work.id > 64LL * n) return 0;
    if (!table.Add(work)) return 0;
  }
  return 1;
}
