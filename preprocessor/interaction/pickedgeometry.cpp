// pickedgeometry: arc generation and meshing boundaries from picks.
#include "interaction/pickedgeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "interaction/apphelpers.h"
#include "view/axisgriddraw.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "wall/wallelement.h"
#include "view/geometry.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "wall/wallcmd.h"
#include "interaction/inputoperation.h"
#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "commandline/toolboxsettings.h"
#include "view/viewtransform.h"

namespace {
// Turns what an input operation has gathered into model changes: nodes and members along an arc,
// mesh boundaries and regions. The procedures check the number of picks and the kind of work plane
// first and return before touching the model when the input does not qualify. Area picks pass
// through PickedScreenArea, which gives pixel corners, and then AreaOnWorkPlane, which gives plane
// coordinates for building regions. Mesh boundaries are kept in the shared Model().meshBoundaries
// as lists of coordinates, not node ids. FindBeamWallQuad works differently: it reads the visible
// members and reports the nodes around a click without changing the model.
int g_arcCount = 2;  // the last count entered, the next default

void Invalidate() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}
}  // namespace

// Places the points first and the members second, with the operation code deciding whether the
// number typed counts points or segments. Cancelling the input box leaves the model untouched.
void GenerateAlongArc(const double centre[3], double a0, double a1, double radius) {
  const int code = CurrentOperationCode();
  const char* prompt = code == kOpNodes ? "请输入沿着弧线生成的节点数（包括两端的节点，大于等于2）："
                       : code == kOpColumns ? "请输入沿着弧线生成的柱单元数（包括两端的柱，大于等于2）："
                       : code == kOpBeams ? "请输入沿着弧线生成的梁柱单元数（大于等于1）："
                                          : "请输入沿着弧线生成的墙单元数（大于等于1）：";
  CString text;
  text.Format("%d", g_arcCount);
  if (!UI().InputText(prompt, text)) return;
  // Text that is not a number gives 0 and is refused below. The value is remembered before that
  // check, so a refused count is offered again as well.
  const int n = std::atoi(text);
  g_arcCount = n;
  const bool perNode = code == kOpNodes || code == kOpColumns;
  // m is the number of segments, and m + 1 points are placed. An entry of 5 gives 4 segments and 5
  // points for nodes or columns, but 5 segments and 6 points for beams or walls.
  const int m = perNode ? n - 1 : n;
  if (m <= 0) {
    ShowMessageBox("输入的数字太小！", kMbOk, 0);
    return;
  }
  const ViewTransform& t = VekView().transform;
  double cx, cy;
  t.ToPlaneCoords(centre, cx, cy);
  std::vector<int> nodes;
  for (int k = 0; k <= m; ++k) {
    // Dividing by m puts the last point exactly at a1. An arc from 0 to 90 degrees with m = 3 has
    // points at 0, 30, 60 and 90.
    const double a = a0 + k * (a1 - a0) / m;
    double p[3];
    t.FromPlaneCoords(cx + radius * std::cos(a), cy + radius * std::sin(a), p);
    nodes.push_back(AddNode({p[0], p[1], p[2]}));
  }
  for (int k = 0; k <= m; ++k) {
    if (code == kOpColumns) AddColumnBelowNode(nodes[(size_t)k]);
    // A beam or wall joins point k to point k - 1, so the first point has no segment, while a
    // column was already added for it above.
    if (k == 0) continue;
    if (code == kOpBeams) AddFrameSplitAtNodes(nodes[(size_t)k - 1], nodes[(size_t)k]);
    if (code == kOpWalls) AddWallsAlongSegments(nodes[(size_t)k - 1], nodes[(size_t)k]);
  }
  SetModelModified(true);
  Invalidate();
}

void MeshBoundaryFromPolyline(InputOperation* op) {
  const int n = op->entered;
  if (n < 3) {
    ShowMessageBox("剖分边界的顶点数至少需要3个!", kMbOk, 0);
    return;
  }
  // A side is added while the total stays within kMax, and the loop stops once the total passes
  // kFull. With 470 points, a side holding 29 inner nodes makes 500 and is kept, then ends the
  // loop; one holding 30 would make 501 and is skipped. In both cases the points collected so far
  // are still stored.
  constexpr size_t kMax = 500, kFull = 479;
  std::vector<std::array<double, 3>> boundary;
  for (int i = 0; i < n; ++i) {
    const double* A = op->points[i];
    // The modulo pairs the last vertex with the first, which closes the outline.
    const double* B = op->points[(i + 1) % n];
    const NodePoint a{A[0], A[1], A[2]}, b{B[0], B[1], B[2]};
    // The nodes strictly inside this side, in order from its first vertex.
    std::vector<std::pair<double, std::array<double, 3>>> on;
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      const ModelNode& m = *Model().nodes.GetAt(p);
      const NodePoint q{m.x, m.y, m.z};
      // The distance from the side's first vertex is the sort key. Being strictly inside keeps the
      // two end vertices out, since they are added as vertices of their own.
      if (StrictlyInside(q, a, b))
        on.push_back({std::hypot(std::hypot(m.x - A[0], m.y - A[1]), m.z - A[2]), {m.x, m.y, m.z}});
    }
    std::sort(on.begin(), on.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
    // A side that does not fit into the list is left out whole.
    if (boundary.size() + 1 + on.size() > kMax) {
      ShowMessageBox("剖分边界的顶点(含处在边界上的节点)数目太多!", kMbOk, 0);
      break;
    }
    boundary.push_back({A[0], A[1], A[2]});
    for (const auto& q : on) boundary.push_back(q.second);
    if (boundary.size() > kFull) {
      ShowMessageBox("剖分边界的顶点(含处在边界上的节点)数目太多!", kMbOk, 0);
      break;
    }
  }
  Model().meshBoundaries.push_back(boundary);
  SetModelModified(true);
  Invalidate();
}

bool PickedScreenArea(const InputOperation* op, std::vector<std::array<int, 2>>& area) {
  // Cleared first, so a false result leaves the list empty. Window corners at (300, 50) and (100,
  // 200) come out as (100, 50), (100, 200), (300, 200), (300, 50), whichever was clicked first.
  area.clear();
  if (op->kind == kSelectWindow && op->entered == 2) {
    const int x1 = std::min(op->screenPoints[0][0], op->screenPoints[1][0]);
    const int x2 = std::max(op->screenPoints[0][0], op->screenPoints[1][0]);
    const int y1 = std::min(op->screenPoints[0][1], op->screenPoints[1][1]);
    const int y2 = std::max(op->screenPoints[0][1], op->screenPoints[1][1]);
    area = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
  } else if (op->kind == kSelectPolygon && op->entered >= 3) {
    for (int i = 0; i < op->entered; ++i) area.push_back({op->screenPoints[i][0], op->screenPoints[i][1]});
  }
  return !area.empty();
}

namespace {

// The work plane with its normal as a region's (a plan's up, as a floor's), and the area's
// corners in that plane's coordinates.
void AreaOnWorkPlane(const std::vector<std::array<int, 2>>& area, double plane[4], std::vector<PlanePoint>& polygon) {
  const ViewTransform& t = VekView().transform;
  double n[3], o[3];
  t.GetPlaneNormal(n);
  t.FromPlaneCoords(0, 0, o);
  // The fourth term makes n·p + d zero for points p on the plane. A normal of (0, 0, 1) with the
  // origin at height 3 gives (0, 0, 1, -3).
  plane[0] = n[0], plane[1] = n[1], plane[2] = n[2], plane[3] = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
  // This outline exists just for its ToPlane conversion, so its plane has to be filled in before
  // the corners are converted.
  RegionOutline coords;
  std::copy(plane, plane + 4, coords.plane);
  polygon.clear();
  for (const auto& s : area) {
    double w[3];
    t.PixelToWorld(s[0], s[1], w);
    polygon.push_back(coords.ToPlane(w[0], w[1], w[2]));
  }
}

}  // namespace

void MeshBoundaryFromSelection(InputOperation* op) {
  const int platform = VekView().workPlaneKind;
  if (platform != 1 && platform != 2) return;
  std::vector<std::array<int, 2>> area;
  if (!PickedScreenArea(op, area)) return;
  FloorRegion region;
  double plane[4];
  std::vector<PlanePoint> polygon;
  AreaOnWorkPlane(area, plane, polygon);
  // Failure to build a region, or an outline of fewer than three nodes, ends here with the stored
  // boundaries unchanged.
  if (!region.Build(plane, polygon) || region.outline.nodes.size() < 3) return;
  std::vector<std::array<double, 3>> boundary;
  for (int id : region.outline.nodes) {
    const ModelNode* m = Model().nodes.GetByID(id);
    // One missing node drops the whole boundary, as nothing has been stored yet.
    if (!m) return;
    boundary.push_back({m->x, m->y, m->z});
  }
  Model().meshBoundaries.push_back(boundary);
  SetModelModified(true);
  Invalidate();
}

void DefineRegionFromArea(InputOperation* op) {
  const bool rigid = op->opCode == kOpRigidRegion;
  const int platform = VekView().workPlaneKind;
  if (platform == 3) {
    ShowMessageBox("不能在立体工作平台下定义刚性区域或导载区域。", kMbOk, 0);
    return;
  }
  if (platform == 2 && rigid) {
    ShowMessageBox("不能在立面工作平台下定义刚性区域。", kMbOk, 0);
    return;
  }
  std::vector<std::array<int, 2>> area;
  if (!PickedScreenArea(op, area)) return;
  double plane[4];
  std::vector<PlanePoint> polygon;
  AreaOnWorkPlane(area, plane, polygon);
  // The plan of a storey model: one floor on each storey of the displayed range.
  std::vector<std::array<double, 4>> planes;
  const StoreyConfig& sc = Model().storeyConfig;
  const StoreyRange& range = Model().storeyRange;
  // The step test also protects the loop below, which would not end with a step of 0.
  if (platform == 1 && sc.storeyCount > 0 && range.step > 0) {
    // Storeys run from 0 to storeyCount inclusive, and the displayed range is clipped to that.
    // With 4 storeys and a range of 1 to 7 by 2, floors are formed on storeys 1 and 3.
    for (int s = std::max(range.from, 0); s <= std::min(range.to, static_cast<int>(sc.storeyCount)); s += range.step)
      planes.push_back({0, 0, 1, -sc.GetElevation(s)});
  } else {
    planes.push_back({plane[0], plane[1], plane[2], plane[3]});
  }
  // All planes go into one call with the same polygon, and a redraw follows only if the result is
  // positive.
  if (DefineRegions(rigid ? 0 : 1, planes, polygon) > 0) Invalidate();
}

void SmallRegionFromPicks(InputOperation* op) {
  std::vector<NodePoint> picks;
  for (int i = 0; i < op->entered; ++i) picks.push_back({op->points[i][0], op->points[i][1], op->points[i][2]});
  if (AddSmallRegionFromPicks(picks) > 0) Invalidate();
}

// The hit test works in pixels, on each side as it is projected on the screen, including the
// closing side from the last point to the first.
void DeleteMeshBoundaryAtPoint(InputOperation* op) {
  auto& all = Model().meshBoundaries;
  const ViewTransform& t = VekView().transform;
  for (size_t b = 0; b < all.size(); ++b) {
    const auto& v = all[b];
    for (size_t i = 0; i < v.size(); ++i) {
      int x1, y1, x2, y2;
      t.WorldToScreen(v[i].data(), x1, y1, nullptr);
      t.WorldToScreen(v[(i + 1) % v.size()].data(), x2, y2, nullptr);
      if (HitTestSegment(op->cursorX, op->cursorY, x1, y1, x2, y2)) {
        // Erasing invalidates the reference v and the loop bounds, so the function has to return
        // straight after this.
        all.erase(all.begin() + (long)b);
        SetModelModified(true);
        Invalidate();
        return;
      }
    }
  }
}

bool FindBeamWallQuad(int x, int y, int out[4]) {
  const int platform = VekView().workPlaneKind;
  if (platform == 3) return false;
  const bool storeyPlan = platform == 1 && Model().storeyConfig.storeyCount > 0;
  // Node ids serve to compare and chain members; the coordinates are copied so that the crossing
  // tests need no further lookups.
  struct Member {
    int a, b;
    double A[3], B[3];
  };
  std::vector<Member> members;
  auto add = [&members](int a, int b) {
    const ModelNode* A = Model().nodes.GetByID(a);
    const ModelNode* B = Model().nodes.GetByID(b);
    // A member with a missing end node is left out, so later lookups of ids taken from this list
    // need no check.
    if (!A || !B) return;
    members.push_back({a, b, {A->x, A->y, A->z}, {B->x, B->y, B->z}});
  };
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (e.IsShown(true, false) && !(storeyPlan && e.IsColumn())) add(e.nodeI, e.nodeJ);
  }
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement& w = *WallData().table.GetAt(p);
    if (!w.IsShown(true, false)) continue;
    if (storeyPlan) {
      const ModelNode* c = Model().nodes.GetByID(w.nodes[2]);
      const ModelNode* d = Model().nodes.GetByID(w.nodes[3]);
      const int s = Model().storeyConfig.currentStorey;
      // On the plan of a storey model a wall counts only if both nodes of its upper edge belong to
      // the current storey.
      if (!c || !d || c->storey != s || d->storey != s) continue;
    }
    add(w.nodes[2], w.nodes[3]);  // the upper edge
  }
  const ViewTransform& t = VekView().transform;
  double P[3];
  t.PixelToWorld(x, y, P);
  // Direction does not matter, so a beam running along a wall's upper edge counts as the same
  // member as that edge.
  auto same = [](const Member& u, int a, int b) { return (u.a == a && u.b == b) || (u.a == b && u.b == a); };
  std::vector<std::pair<int, int>> pairs;
  for (const Member& m : members) {
    if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& q) { return same(m, q.first, q.second); })) continue;
    const double M[3] = {(m.A[0] + m.B[0]) / 2, (m.A[1] + m.B[1]) / 2, (m.A[2] + m.B[2]) / 2};
    bool hidden = false;
    for (const Member& o : members) {
      // A twin between the same two nodes must not hide the member.
      if (same(o, m.a, m.b)) continue;
      double X[3];
      if (IntersectLines(P, M, o.A, o.B, X, false, true)) {
        hidden = true;
        break;
      }
    }
    if (hidden) continue;
    if (pairs.size() == 4) return false;  // a fifth member: no closed bay
    pairs.push_back({m.a, m.b});
  }
  if (pairs.size() < 3) return false;
  // Chain the pairs into a loop from the first one.
  std::vector<int> loop = {pairs[0].first, pairs[0].second};
  std::vector<bool> used(pairs.size(), false);
  used[0] = true;
  for (size_t step = 1; step < pairs.size(); ++step) {
    bool next = false;
    for (size_t k = 0; k < pairs.size() && !next; ++k) {
      if (used[k]) continue;
      if (pairs[k].first == loop.back())
        loop.push_back(pairs[k].second), next = true;
      else if (pairs[k].second == loop.back())
        loop.push_back(pairs[k].first), next = true;
      if (next) used[k] = true;
    }
    if (!next) return false;
  }
  if (loop.back() != loop.front()) return false;
  loop.pop_back();
  const int n = (int)loop.size();
  // Counter-clockwise in the work plane.
  double area = 0;
  std::vector<std::array<double, 2>> uv(n);
  std::vector<PixelPt> px(n);
  for (int i = 0; i < n; ++i) {
    const ModelNode* m = Model().nodes.GetByID(loop[(size_t)i]);
    const double q[3] = {m->x, m->y, m->z};
    t.ToPlaneCoords(q, uv[(size_t)i][0], uv[(size_t)i][1]);
  }
  for (int i = 0; i < n; ++i) {
    const auto& a = uv[(size_t)i];
    const auto& b = uv[(size_t)((i + 1) % n)];
    // This sums twice the signed area. The unit square taken counter-clockwise gives 2, taken
    // clockwise -2, and just the sign is used.
    area += a[0] * b[1] - a[1] * b[0];
  }
  // Swapping the first and third nodes reverses the direction for both three and four nodes.
  // Pixels are computed afterwards so that they match the final order.
  if (area < 0) std::swap(loop[0], loop[2]);
  for (int i = 0; i < n; ++i) {
    const ModelNode* m = Model().nodes.GetByID(loop[(size_t)i]);
    const double q[3] = {m->x, m->y, m->z};
    t.WorldToScreen(q, px[(size_t)i].x, px[(size_t)i].y, nullptr);
  }
  int low = 0;
  // Pixel y grows downwards, so the largest y is the lowest node.
  for (int i = 1; i < n; ++i)
    if (px[(size_t)i].y > px[(size_t)low].y) low = i;
  const int pred = (low + n - 1) % n, succ = (low + 1) % n;
  // With the lowest node at x = 200, its predecessor at 100 and its successor at 250, the gaps are
  // 100 and 50, so the loop starts at the predecessor.
  if (px[(size_t)low].x - px[(size_t)pred].x > px[(size_t)succ].x - px[(size_t)low].x) low = pred;
  for (int i = 0; i < 4; ++i) out[i] = i < n ? loop[(size_t)((low + i) % n)] : 0;
  return true;
}
