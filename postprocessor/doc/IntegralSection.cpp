// postprocessor/doc/IntegralSection: an integration item against the model: its resultants from the
// job's results, a new item of a table, the vertical rectangle through the solids.
#include "doc/IntegralSection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/PostaObjects.h"
#include "doc/SectionForce.h"
#include "doc/Settings.h"
#include "doc/SolidSection.h"
#include "kavellib/blockvector.h"

// Resultants are gathered in a local SectionResultants and moved into the item only at the end.
// With no bound results the combination count is 0, both integration branches are skipped, and the
// item ends up with count 0.
void IntegralItem::Recompute() {
  PostaUi& ui = ThePostaUi();
  ui.SetStatusText("正在计算截面上的内力......");
  DResult& R = TheResult();
  const PostaSettingsSet& set = PostaSettings();
  SectionResultants r;
  r.Reset(R.IsBound() ? R.GetLoadCombNum() : 0);  // zero resultants, hasSecond 0
  // The item's present level goes in as the starting value and comes back below, so a recompute
  // builds on the storey already recorded instead of starting from nothing.
  r.level = level;
  const double tolerance = set.elevation.tolerance;
  if (r.count > 0) {
    if (!IsLine()) {
      IntegrateRectangleThroughSolids(
          corner, direction, tolerance,
          [&R](int table, int n, const int* nodes, double* v) {
            // Table 0 reads the Sol21 stresses, 1 the Sol8r and any other number the S16, which
            // ties these numbers to the order IntegrateRectangleThroughSolids uses.
            return (table == 0   ? R.GetSomeNodeSol21Stress(n, nodes, v)
                    : table == 1 ? R.GetSomeNodeSol8rStress(n, nodes, v)
                                 : R.GetSomeNodeS16Stress(n, nodes, v)) != 0;
          },
          r);
    } else if (!IntegrateLineThroughShells(
                   corner[0], corner[1], tolerance,
                   [&R](int shell, CSortedIDVector<DShellForce>& t) {
                     return R.GetOneShellAllCombForce(shell, t) != 0;
                   },
                   r)) {
      // Reached only when the shell integration reports 0, so a line that crosses both shells and
      // plane elements gets the shells' resultants alone.
      IntegrateLineThroughPlanes(
          corner[0], corner[1], set.options.planeKind, tolerance, r.count,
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

// The item comes by value, so numbering and computing it leave the caller's copy alone.
// FindEqualItem supplies the number too: with items 1, 2 and 4 in the table the new one becomes 3.
int CreateIntegralItem(CSortedIDVector<IntegralItem>& table, IntegralItem item) {
  int id = 0;
  if (FindEqualItem(table, item, &id)) return 0;
  item.id = id;
  item.Recompute();
  if (!table.Add(item)) return 0;
  // Visibility is set on the table's own record because copying an IntegralItem does not carry the
  // view fields; set on the local item it would be lost in a copy.
  IntegralItem* added = table.GetByID(id);
  added->visible = 1;
  return id;
}

int MakeVerticalRectangle(const double* p1, const double* p2, IntegralItem& item) {
  PostaUi& ui = ThePostaUi();
  // A line with both ends at the same X and Y would be collinear with the raised third point
  // below, and no plane could be made from the three.
  if (std::fabs(p1[0] - p2[0]) < 1e-4 && std::fabs(p1[1] - p2[1]) < 1e-4) {
    ui.MessageBox("捕捉的线段不能垂直XY平面！");
    return 0;
  }
  const PostaSettingsSet& set = PostaSettings();
  // P2 lifted by 10 along Z is the third point, which makes the plane vertical whatever the slope
  // of the picked line.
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
  // Cuts one solid and keeps the bounding box of the cut in plane coordinates. The first kept box
  // that the picked line crosses becomes the seed, so the order of the three table loops below
  // decides between several candidates.
  auto visit = [&](int shape, int count, const int32_t* nodes) {
    const int n = CutSolidByPlane(shape, count, nodes, 0, nullptr, plane, pts, nullptr);
    if (n < 3) return;
    std::array<double, 4> box = {1e300, -1e300, 1e300, -1e300};
    for (int i = 0; i < n; ++i) {
      const Vector3 p(&pts[3 * size_t(i)]);
      const double u = p.Dot(f.first), v = p.Dot(f.second);
      box[0] = std::min(box[0], u), box[1] = std::max(box[1], u), box[2] = std::min(box[2], v),
      box[3] = std::max(box[3], v);
    }
    // A box must lie wholly between the line's ends, not just overlap them: for a line over u 2 to
    // 5, a box over 3 to 5 stays and one over 4 to 6 is dropped. The rectangle therefore never
    // reaches past the line sideways by more than 1e-5.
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
  // Passes repeat until one adds nothing, since a box turned down earlier may touch the region
  // after it has grown. From u 0 to 1, a box at 2 to 3 fails until the box at 1 to 2 has joined.
  for (bool merged = true; merged;) {
    merged = false;
    // Walking from the back lets the erase below shift only boxes this pass has already seen.
    for (size_t k = boxes.size(); k-- > 0;) {
      const auto& o = boxes[k];
      // Boxes up to 0.001 apart in u and v count as touching, so small gaps between neighbouring
      // solids do not split the region.
      if (o[0] <= region[1] + 0.001 && o[1] >= region[0] - 0.001 && o[2] <= region[3] + 0.001 &&
          o[3] >= region[2] - 0.001) {
        region = {std::min(region[0], o[0]), std::max(region[1], o[1]), std::min(region[2], o[2]),
                  std::max(region[3], o[3])};
        boxes.erase(boxes.begin() + long(k));
        merged = true;
      }
    }
  }
  // The plane's offset along its normal; without it the corners would lie in the parallel plane
  // through the origin.
  const double w = a.Dot(f.third);
  // Corner order is (umin, vmax), (umin, vmin), (umax, vmin), (umax, vmax). The direction below
  // relies on it: C1 and C4 share vmax, so the edge between them is horizontal.
  const double uv[4][2] = {
      {region[0], region[3]}, {region[0], region[2]}, {region[1], region[2]}, {region[1], region[3]}};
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
