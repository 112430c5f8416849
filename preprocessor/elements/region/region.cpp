// Regions: records, outline geometry in plane coordinates, outline walk, panel search, table
// and project section.
#include "region/region.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/prjio.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "frame/frameelement.h"
#include "wall/wallelement.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Zero and negative numbers stand for no node and give null without a lookup; the ends of a
// missing member arrive here that way.
const ModelNode* Node(int n) { return n > 0 ? Model().nodes.GetByID(n) : nullptr; }

// Direction of (du, dv) in degrees in [0, 360), counter-clockwise from e1.
double Direction(double du, double dv) {
  double h = std::atan2(dv, du) * 180.0 / kPi;
  if (h < 0) h += 360.0;
  // Adding 360 to a tiny negative angle such as -1e-20 rounds to exactly 360.0, which must become
  // 0 to keep the range half open.
  if (h >= 360.0) h -= 360.0;
  return h;
}

// Strict point-in-polygon by crossings; a point within tol of a side counts as outside.
bool InsidePolygon(const std::vector<PlanePoint>& poly, PlanePoint p, double tol) {
  const size_t n = poly.size();
  if (n < 3) return false;
  bool in = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const PlanePoint a = poly[j], b = poly[i];
    const double dx = b.u - a.u, dy = b.v - a.v, len = std::hypot(dx, dy);
    if (len > 0) {
      const double t = ((p.u - a.u) * dx + (p.v - a.v) * dy) / (len * len);
      const double dist = std::fabs((p.u - a.u) * dy - (p.v - a.v) * dx) / len;
      if (t >= -tol / len && t <= 1 + tol / len && dist <= tol) return false;
    } else if (std::hypot(p.u - a.u, p.v - a.v) <= tol) {
      return false;
    }
    // A side counts when its ends lie on different sides of p's horizontal line, which also keeps
    // b.v - a.v from being zero. In a square from (0, 0) to (10, 10), p = (5, 5) has the side u =
    // 10 to its right and the side u = 0 to its left: one crossing, so inside.
    if ((a.v > p.v) != (b.v > p.v) && p.u < a.u + (p.v - a.v) * (b.u - a.u) / (b.v - a.v)) in = !in;
  }
  return in;
}

// Whether p lies on segment a-b within tol (ends included or not).
bool OnSegment(PlanePoint a, PlanePoint b, PlanePoint p, double tol, bool withEnds) {
  const double dx = b.u - a.u, dy = b.v - a.v, len = std::hypot(dx, dy);
  if (len <= 0) return false;
  const double da = std::hypot(p.u - a.u, p.v - a.v), db = std::hypot(p.u - b.u, p.v - b.v);
  if (!withEnds && (da <= tol || db <= tol)) return false;
  const double t = ((p.u - a.u) * dx + (p.v - a.v) * dy) / len;  // along, in length units
  const double dist = std::fabs((p.u - a.u) * dy - (p.v - a.v) * dx) / len;
  return dist <= tol && t >= -tol && t <= len + tol;
}

void FrameEnds(int f, int& a, int& b) {
  const FrameElement* e = FrameData().table.GetByID(f);
  a = e ? e->nodeI : 0;
  b = e ? e->nodeJ : 0;
}
void WallEnds(int w, int& a, int& b) {
  const WallElement* e = WallData().table.GetByID(w);
  // Of a wall's nodes, entries 2 and 3 form the edge that takes part in a region.
  a = e ? e->nodes[2] : 0;
  b = e ? e->nodes[3] : 0;
}

// A list of numbers in the project file: int32 n, n x int32.
template <class A>
void IdList(A& a, std::vector<int32_t>& v) {
  int32_t n = static_cast<int32_t>(v.size());
  a.Count(n, 4);
  if constexpr (A::kLoading) v.resize(static_cast<size_t>(n));
  for (int32_t& x : v) a.Field(x);
}

// Loads of a small region or of the load setting: from version 611 int16 k and k x (uint16 load
// case, float32 value) in case order; before, float64 values of load cases 1 and 2. A reader
// sets the entries one by one, so a file's zero or repeated entries do not stay in the list.
template <class A>
void RegionLoadFields(A& a, RegionLoads& loads, int V) {
  // Set merges into what is there, so a reused list has to be emptied before reading.
  if constexpr (A::kLoading) loads.items.clear();
  if (V <= 610) {
    double v[2] = {0, 0};
    for (const auto& e : loads.items)
      if (e.first == 1 || e.first == 2) v[e.first - 1] = e.second;
    a.Field(v[0]);
    a.Field(v[1]);
    if constexpr (A::kLoading) {
      loads.Set(1, static_cast<float>(v[0]));
      loads.Set(2, static_cast<float>(v[1]));
    }
    return;
  }
  int16_t k = static_cast<int16_t>(loads.items.size());
  a.Count(k, 6);
  for (int i = 0; i < k && !a.Fail(); ++i) {
    std::pair<uint16_t, float> e;
    if constexpr (!A::kLoading) e = loads.items[static_cast<size_t>(i)];
    a.Field(e.first);
    a.Field(e.second);
    if constexpr (A::kLoading) loads.Set(e.first, e.second);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loads

void RegionLoads::Set(uint16_t loadCase, float value) {
  // items stays sorted by load case with each case once, which the binary search relies on. Case 0
  // and values below 0.0001 in size are not stored: Set(3, 0.00005f) erases an entry for case 3,
  // or does nothing when there is none.
  auto it = std::lower_bound(items.begin(), items.end(), loadCase,
                             [](const std::pair<uint16_t, float>& e, uint16_t c) { return e.first < c; });
  const bool drop = loadCase == 0 || std::fabs(value) < 0.0001f;
  if (it != items.end() && it->first == loadCase) {
    if (drop)
      items.erase(it);
    else
      it->second = value;
  } else if (!drop) {
    items.insert(it, {loadCase, value});
  }
}

void ResetRegionLoadList() {
  RegionData().loadList = RegionLoadSetting();
  RegionData().loadList.loads.Set(1, 4.0f);
  RegionData().loadList.loads.Set(2, 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Outline

void PlaneBasis(const double n[3], double e1[3], double e2[3]) {
  // e1 is level and e2 = n x e1, so e1, e2 and n are right-handed. n must have length 1, or v is
  // stretched. (0, 0, 1) gives the X and Y axes; (0, -1, 0) gives e1 = (1, 0, 0) and e2 = (0, 0,
  // 1), so v is height on a vertical plane.
  const double h = std::hypot(n[0], n[1]);
  if (h < 1e-9) {  // horizontal: plan axes (normal (0, 0, 1) after orientation)
    e1[0] = 1, e1[1] = 0, e1[2] = 0;
  } else {  // along the plane's horizontal line
    e1[0] = -n[1] / h, e1[1] = n[0] / h, e1[2] = 0;
  }
  e2[0] = n[1] * e1[2] - n[2] * e1[1];
  e2[1] = n[2] * e1[0] - n[0] * e1[2];
  e2[2] = n[0] * e1[1] - n[1] * e1[0];
}

void RegionOutline::SetNodes(const std::vector<int32_t>& list) {
  nodes = list;
  ComputePlane();
}

// Takes the first two nodes and the first later node off their line. With fewer than 3 nodes, a
// missing first or second node, or all nodes in line, the plane keeps its former values.
void RegionOutline::ComputePlane() {
  if (nodes.size() < 3) return;
  const ModelNode *p0 = Node(nodes[0]), *p1 = Node(nodes[1]);
  if (!p0 || !p1) return;
  const double u[3] = {p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
  for (size_t i = 2; i < nodes.size(); ++i) {
    const ModelNode* pi = Node(nodes[i]);
    if (!pi) continue;
    const double w[3] = {pi->x - p0->x, pi->y - p0->y, pi->z - p0->z};
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len <= 1e-10) continue;
    for (double& c : n) c /= len;
    plane[0] = n[0], plane[1] = n[1], plane[2] = n[2];
    // Chosen so that the plane equation is zero at the first node; with a unit normal it then
    // gives distances, which IsOnPlane compares with the tolerance.
    plane[3] = -(n[0] * p0->x + n[1] * p0->y + n[2] * p0->z);
    const double e = 1e-7;
    const double a = plane[0], b = plane[1], c = plane[2];
    // One sign per plane, whichever way the nodes run round it: c positive, or for vertical planes
    // b negative, or a positive when b is zero too. So (0, 1, 0) turns into (0, -1, 0), and
    // PlaneBasis then points e1 along +X rather than -X.
    if (c < -e || (std::fabs(c) < e && b > e) || (std::fabs(c) < e && std::fabs(b) <= e && a < -e))
      for (double& k : plane) k = -k;
    for (double& k : plane)
      if (k == 0) k = 0;  // no negative zeros
    return;
  }
}

// Equal when one loop is a rotation of the other in the same direction: 1 2 3 equals 2 3 1 but not
// 3 2 1. Each place where the first node occurs is tried as the start.
bool RegionOutline::operator==(const RegionOutline& o) const {
  const size_t n = nodes.size();
  if (n != o.nodes.size()) return false;
  if (n == 0) return true;
  for (size_t s = 0; s < n; ++s) {
    if (o.nodes[s] != nodes[0]) continue;
    size_t i = 0;
    while (i < n && o.nodes[(s + i) % n] == nodes[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

bool RegionOutline::HasNode(int node) const { return std::find(nodes.begin(), nodes.end(), node) != nodes.end(); }

bool RegionOutline::IsOnPlane(double x, double y, double z) const {
  return std::fabs(plane[0] * x + plane[1] * y + plane[2] * z + plane[3]) < Model().planeTolerance;
}

PlanePoint RegionOutline::ToPlane(double x, double y, double z) const {
  double e1[3], e2[3];
  // Only the normal enters the basis, so u and v are counted from the model origin, and outlines
  // with the same normal share coordinates.
  PlaneBasis(plane, e1, e2);
  return {e1[0] * x + e1[1] * y + e1[2] * z, e2[0] * x + e2[1] * y + e2[2] * z};
}

bool RegionOutline::IsNodeInside(int node) const {
  const ModelNode* p = Node(node);
  if (!p || nodes.size() < 3 || !IsOnPlane(p->x, p->y, p->z)) return false;
  std::vector<PlanePoint> poly;
  poly.reserve(nodes.size());
  for (int n : nodes) {
    const ModelNode* q = Node(n);
    if (!q) return false;
    poly.push_back(ToPlane(q->x, q->y, q->z));
  }
  return InsidePolygon(poly, ToPlane(p->x, p->y, p->z), Model().planeTolerance);
}

int RegionOutline::FindEdgeOf(int node, bool withEnds) const {
  const ModelNode* p = Node(node);
  if (!p || nodes.size() < 2) return 0;
  const PlanePoint pp = ToPlane(p->x, p->y, p->z);
  const size_t n = nodes.size();
  // Edges are numbered from 1, edge k joining nodes[k - 1] and nodes[k % n], which leaves 0 for
  // none. The node's distance from the plane is not tested here; a caller has to check that
  // itself.
  for (size_t k = 1; k <= n; ++k) {
    const ModelNode *a = Node(nodes[k - 1]), *b = Node(nodes[k % n]);
    if (!a || !b) continue;
    if (OnSegment(ToPlane(a->x, a->y, a->z), ToPlane(b->x, b->y, b->z), pp, Model().drawOptions.NodeSpacing, withEnds))
      return static_cast<int>(k);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Small regions

bool SmallRegion::HasNode(int node) const { return std::find(nodes.begin(), nodes.end(), node) != nodes.end(); }

int SmallRegion::FindEdge(int a, int b) const {
  const size_t n = nodes.size();
  for (size_t i = 1; i <= n && n >= 2; ++i) {
    const int p = nodes[i - 1], q = nodes[i % n];
    if ((p == a && q == b) || (p == b && q == a)) return static_cast<int>(i);
  }
  return 0;
}

bool SmallRegion::SameNodes(const SmallRegion& o) const {
  const size_t n = nodes.size();
  if (n != o.nodes.size()) return false;
  if (n == 0) return true;
  // Walks o from each match of the first node, forward and then backward. Adding n keeps the index
  // from going negative: for n = 4, s = 1 and dir = -1, i = 3 gives (1 + 4 - 3) % 4 = 2.
  for (int dir : {1, -1})
    for (size_t s = 0; s < n; ++s) {
      if (o.nodes[s] != nodes[0]) continue;
      size_t i = 0;
      while (i < n && o.nodes[(s + n + dir * static_cast<long>(i) % static_cast<long>(n)) % n] == nodes[i]) ++i;
      if (i == n) return true;
    }
  return false;
}

// int16 number, int16 storey, int16 n, uint8 mode, n x int32 nodes, (up to 600 two unused
// bytes), the loads.
template <class A>
void SmallRegion::Fields(A& a, int V) {
  a.Field(number);
  a.Field(storey);
  int16_t n = static_cast<int16_t>(nodes.size());
  a.Count(n, 4);
  a.Field(mode);
  if (a.Fail()) return;
  if constexpr (A::kLoading) nodes.resize(static_cast<size_t>(n));
  for (int32_t& x : nodes) a.Field(x);
  if (V <= 600) a.Unused(2);
  RegionLoadFields(a, loads, V);
}
PRJ_RECORD_FIELDS(SmallRegion)

// ---------------------------------------------------------------------------------------------
// Region record

bool FloorRegion::HasNode(int node) const { return std::find(nodes.begin(), nodes.end(), node) != nodes.end(); }

bool FloorRegion::ContainsNode(int node) const {
  return outline.nodes.size() >= 3 && (outline.HasNode(node) || outline.IsNodeInside(node));
}

bool FloorRegion::FindElementByNodes(int a, int b, int& number, int& type) const {
  // Beam-columns go first, so one of them wins over a wall between the same nodes. The type is 1
  // for a beam-column and 6 for a wall; both outputs are left untouched when nothing matches.
  for (int f : frames) {
    int p, q;
    FrameEnds(f, p, q);
    if ((p == a && q == b) || (p == b && q == a)) return number = f, type = 1, true;
  }
  for (int w : walls) {
    int p, q;
    WallEnds(w, p, q);
    if ((p == a && q == b) || (p == b && q == a)) return number = w, type = 6, true;
  }
  return false;
}

// int16 number (from 601), int16 kind, int16 storey (int32 up to 600), the outline's nodes,
// int32 master node, 3 x float64 mass centre, the lists of nodes, beam-columns and walls, int32
// m and m small regions. Older layouts: unused bytes (4 before 520, 8 up to 600, 2 before 520)
// before the kind, 248 before the outline, and before 520 two lists after the beam-columns and
// one after the walls that are no longer kept.
template <class A>
void FloorRegion::Fields(A& a, int V) {
  if constexpr (A::kLoading) Reset();
  if (V > 600) a.Field(number);
  if (V < 520) a.Unused(4);
  if (V <= 600) a.Unused(8);
  if (V < 520) a.Unused(2);
  a.Field(kind);
  if (V > 600)
    a.Field(storey);
  else
    a.AsInt32(storey);
  if (V < 520) a.Unused(248);
  IdList(a, outline.nodes);
  // The plane is not stored but derived from the nodes' positions, so the nodes must be in the
  // model before a region is read.
  if constexpr (A::kLoading) outline.ComputePlane();
  a.Field(masterNode);
  a.Field(massCentre);
  IdList(a, nodes);
  IdList(a, frames);
  std::vector<int32_t> dropped;
  if (V < 520) IdList(a, dropped), IdList(a, dropped);
  IdList(a, walls);
  if (V < 520) IdList(a, dropped);
  int32_t m = static_cast<int32_t>(smallRegions.size());
  // 7 is the fixed start of a small region: three int16 and the mode byte.
  a.Count(m, 7);
  if (a.Fail()) return;
  if constexpr (A::kLoading) smallRegions.resize(static_cast<size_t>(m));
  for (size_t i = 0; i < smallRegions.size() && !a.Fail(); ++i) {
    smallRegions[i].Fields(a, V);
    if constexpr (A::kLoading)
      if (V < 610) smallRegions[i].number = static_cast<int16_t>(i + 1);
  }
}
PRJ_RECORD_FIELDS(FloorRegion)

bool FloorRegion::SortSmallRegions() {
  // Keyed by number: a stored file repeating a number is damaged.
  std::sort(smallRegions.begin(), smallRegions.end(),
            [](const SmallRegion& a, const SmallRegion& b) { return a.number < b.number; });
  // After sorting, equal numbers are neighbours, so one pass finds them. AddSmallRegion needs this
  // ascending order.
  for (size_t i = 0; i < smallRegions.size(); ++i)
    if (smallRegions[i].number < 1 || (i > 0 && smallRegions[i].number == smallRegions[i - 1].number)) return false;
  return true;
}

template <class A>
void RegionLoadSetting::Fields(A& a, int V) {
  a.Field(mode);
  RegionLoadFields(a, loads, V);
}
PRJ_RECORD_FIELDS(RegionLoadSetting)

void FloorRegion::ScaleUnits(double force, double mass, double length) {
  for (double& c : massCentre) c *= length;
  totalMass *= mass;
  // A load is a force per area: from kN and m to N and mm, force = 1000 and length = 1000 turn 4
  // into 4 · 1000 / 1000000 = 0.004. The values are changed in place, not through Set, which would
  // erase one that falls below 0.0001.
  for (SmallRegion& s : smallRegions)
    for (auto& e : s.loads.items) e.second = static_cast<float>(e.second * force / (length * length));
  outline.plane[3] *= length;
}

int FloorRegion::AddSmallRegion(SmallRegion& sr) {
  // Takes the lowest free number, which works because the list ascends: 1, 2, 4 gives 3. A panel
  // with the same nodes, in either direction, is refused with 0. The number is also written into
  // the caller's sr.
  int freeNumber = 1;
  for (const SmallRegion& s : smallRegions) {
    if (s.SameNodes(sr)) return 0;
    if (s.number == freeNumber) ++freeNumber;
  }
  sr.number = static_cast<int16_t>(freeNumber);
  auto it = std::lower_bound(smallRegions.begin(), smallRegions.end(), sr.number,
                             [](const SmallRegion& s, int n) { return s.number < n; });
  smallRegions.insert(it, sr);
  return sr.number;
}

// ---------------------------------------------------------------------------------------------
// Forming a region from its members

bool FloorRegion::BuildFromMembers(const double pl[4], const std::vector<int>& frameList,
                                   const std::vector<int>& wallList) {
  // Runs in fixed stages: pick the members on the plane, cut off dangling ones, walk the outside,
  // then drop what lies beyond the outline. A false return comes after the member lists have been
  // replaced, so the region is no longer what it was before the call.
  for (int i = 0; i < 4; ++i) outline.plane[i] = pl[i];
  nodes.clear(), frames.clear(), walls.clear();
  auto onPlane = [&](int n) {
    const ModelNode* p = Node(n);
    return p && outline.IsOnPlane(p->x, p->y, p->z);
  };
  auto take = [&](int n) {
    if (!HasNode(n)) nodes.push_back(n);
  };
  for (int f : frameList) {
    int a, b;
    FrameEnds(f, a, b);
    if (a && b && a != b && onPlane(a) && onPlane(b)) frames.push_back(f), take(a), take(b);
  }
  for (int w : wallList) {
    int a, b, num, type;
    WallEnds(w, a, b);
    // A wall between the nodes of a member already taken is skipped, so it adds no second segment
    // there. This is why the beam-columns are gathered first.
    if (!a || !b || a == b || !onPlane(a) || !onPlane(b) || FindElementByNodes(a, b, num, type)) continue;
    walls.push_back(w), take(a), take(b);
  }
  std::sort(nodes.begin(), nodes.end());

  // Dangling members: a member with an end of degree 1 closes no loop.
  std::map<int, int> degree;
  for (int f : frames) {
    int a, b;
    FrameEnds(f, a, b);
    ++degree[a], ++degree[b];
  }
  for (int w : walls) {
    int a, b;
    WallEnds(w, a, b);
    ++degree[a], ++degree[b];
  }
  auto prune = [&](std::vector<int32_t>& list, void (*ends)(int, int&, int&)) {
    std::vector<uint8_t> kept(list.size(), 1);
    // Dropping one member can expose the next, hence the repeat. With a loop 1 2 3 and a tail
    // 3-4-5, member 4-5 goes first, node 4 falls to degree 1, then 3-4 goes and node 3 stays at
    // degree 2.
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < list.size(); ++i) {
        if (!kept[i]) continue;
        int a, b;
        ends(list[i], a, b);
        if (degree[a] == 1 || degree[b] == 1) {
          kept[i] = 0;
          const int da = --degree[a], db = --degree[b];
          if (da == 1 || db == 1) again = true;
        }
      }
    }
    std::vector<int32_t> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (kept[i]) out.push_back(list[i]);
    list.swap(out);
  };
  prune(frames, FrameEnds);
  prune(walls, WallEnds);

  // Segments of the walk.
  std::vector<std::pair<int, int>> seg;
  for (int f : frames) {
    int a, b;
    FrameEnds(f, a, b);
    seg.push_back({a, b});
  }
  for (int w : walls) {
    int a, b;
    WallEnds(w, a, b);
    seg.push_back({a, b});
  }
  if (seg.empty()) return false;
  std::map<int, std::vector<int>> at;  // node -> segments ending there
  for (size_t i = 0; i < seg.size(); ++i)
    at[seg[i].first].push_back(static_cast<int>(i)), at[seg[i].second].push_back(static_cast<int>(i));
  auto pt = [&](int n) {
    const ModelNode* p = Node(n);
    return outline.ToPlane(p->x, p->y, p->z);
  };
  // Start: the segment end furthest along e1 (model X on a floor).
  int s = 0;
  double best = 0;
  for (int n : nodes) {
    if (!at.count(n)) continue;
    const double u = pt(n).u;
    if (s == 0 || u > best) s = n, best = u;
  }
  // Walk the outside: at every node take the sharpest counter-clockwise turn from the way back,
  // which keeps the members on the right, so the outline runs clockwise seen from the normal.
  std::vector<int32_t> path{s};
  // Nothing lies beyond the start along e1, so measuring the first turn from direction 0 picks an
  // outer member. In a square from (0, 0) to (10, 10) started at (10, 0), the choices are 180 and
  // 90, and 180 wins; at (0, 0) the way back is 0, and 90 to (0, 10) beats 45 along a diagonal.
  double prevDir = 0;
  int prevSeg = -1, c = s;
  const size_t limit = 4 * seg.size() + 4;
  for (;;) {
    int win = -1, other = 0;
    double bestTurn = -100, winDir = 0;
    const PlanePoint pc = pt(c);
    for (int k : at[c]) {
      if (k == prevSeg) continue;
      const int o = seg[static_cast<size_t>(k)].first == c ? seg[static_cast<size_t>(k)].second
                                                           : seg[static_cast<size_t>(k)].first;
      const PlanePoint po = pt(o);
      const double h = Direction(po.u - pc.u, po.v - pc.v);
      double t = h - prevDir;
      if (t < 0) t += 360;
      if (t > bestTurn) bestTurn = t, win = k, other = o, winDir = h;
    }
    if (win < 0) return false;
    // The start is not pushed a second time: path is a closed list whose last node joins the
    // first.
    if (other == s) break;
    if (path.size() >= limit) return false;
    path.push_back(other);
    prevSeg = win;
    // The way back is the opposite of the way walked, brought into [0, 360): 90 becomes 270.
    prevDir = winDir - 180;
    if (prevDir < 0) prevDir += 360;
    c = other;
  }
  // Also recomputes the plane from the walked nodes. The storey and the tests for kept nodes below
  // depend on this outline.
  outline.SetNodes(path);
  storey = 0;
  for (int n : path)
    if (const ModelNode* p = Node(n)) storey = std::max<int16_t>(storey, p->storey);

  // Keep the nodes on or inside the outline, and the members between kept nodes.
  std::vector<int32_t> keptNodes;
  for (int n : nodes)
    if (outline.HasNode(n) || outline.IsNodeInside(n) || outline.FindEdgeOf(n, false)) keptNodes.push_back(n);
  if (keptNodes.size() != nodes.size()) {
    // HasNode looks in nodes, so the reduced list must be in place before trim uses it.
    nodes.swap(keptNodes);
    auto trim = [&](std::vector<int32_t>& list, void (*ends)(int, int&, int&)) {
      std::vector<int32_t> out;
      for (int e : list) {
        int a, b;
        ends(e, a, b);
        if (HasNode(a) && HasNode(b)) out.push_back(e);
      }
      list.swap(out);
    };
    trim(frames, FrameEnds);
    trim(walls, WallEnds);
  }
  return true;
}

namespace {
// Segments p-q and a-b meet (touching included).
bool SegmentsMeet(PlanePoint p, PlanePoint q, PlanePoint a, PlanePoint b) {
  auto cross = [](PlanePoint o, PlanePoint x, PlanePoint y) {
    return (x.u - o.u) * (y.v - o.v) - (x.v - o.v) * (y.u - o.u);
  };
  const double d1 = cross(a, b, p), d2 = cross(a, b, q), d3 = cross(p, q, a), d4 = cross(p, q, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto within = [](PlanePoint o, PlanePoint x, PlanePoint y) {
    return std::min(o.u, x.u) <= y.u && y.u <= std::max(o.u, x.u) && std::min(o.v, x.v) <= y.v &&
           y.v <= std::max(o.v, x.v);
  };
  // A zero cross product means the end lies on the other segment's line; the box test then tells
  // whether it lies within the segment.
  return (d1 == 0 && within(a, b, p)) || (d2 == 0 && within(a, b, q)) || (d3 == 0 && within(p, q, a)) ||
         (d4 == 0 && within(p, q, b));
}
}  // namespace

bool FloorRegion::Build(const double pl[4], const std::vector<PlanePoint>& polygon) {
  if (polygon.size() < 3) return false;
  for (int i = 0; i < 4; ++i) outline.plane[i] = pl[i];
  // Nodes of the plane strictly inside the polygon (a node on its boundary is outside).
  std::vector<int32_t> taken;
  std::map<int, PlanePoint> at;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& m = *Model().nodes.GetAt(p);
    if (!outline.IsOnPlane(m.x, m.y, m.z)) continue;
    const PlanePoint q = outline.ToPlane(m.x, m.y, m.z);
    if (!InsidePolygon(polygon, q, 0)) continue;
    taken.push_back(m.number);
    at[m.number] = q;
  }
  // Both ends can lie inside a polygon with a notch while the member between them leaves it, so
  // the member is tested against each side too.
  auto crossesPolygon = [&](int a, int b) {
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
      if (SegmentsMeet(at[a], at[b], polygon[j], polygon[i])) return true;
    return false;
  };
  // at is searched with count before crossesPolygon reads at[a], which would otherwise insert an
  // entry for a node outside.
  auto enclosed = [&](int a, int b) { return a && b && a != b && at.count(a) && at.count(b) && !crossesPolygon(a, b); };
  std::vector<int> frameList, wallList;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (!Model().project.hingedBeamsBoundRegions && e.HasPinnedEnds(false)) continue;
    if (enclosed(e.nodeI, e.nodeJ)) frameList.push_back(e.number);
  }
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement& w = *WallData().table.GetAt(p);
    if (enclosed(w.nodes[2], w.nodes[3])) wallList.push_back(w.number);
  }
  if (!BuildFromMembers(outline.plane, frameList, wallList)) return false;
  // The other enclosed nodes on or inside the outline belong to the floor too (a column top in
  // a panel is carried by the rigid floor).
  bool added = false;
  // Runs after BuildFromMembers because it needs the finished outline. A node joined here may have
  // no member of the region at it.
  for (int n : taken)
    if (!HasNode(n) && (outline.HasNode(n) || outline.IsNodeInside(n) || outline.FindEdgeOf(n, false)))
      nodes.push_back(n), added = true;
  if (added) std::sort(nodes.begin(), nodes.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Panel search: the faces of the planar graph of the region's members

bool FloorRegion::FindSmallRegions() {
  if (outline.nodes.size() <= 2 || Model().nodes.GetSize() == 0) return false;
  smallRegions.clear();
  struct Vertex {
    PlanePoint p;
    int node;
    std::vector<int> edges;  // grows with the members meeting at the node
  };
  std::vector<Vertex> vx;
  std::vector<std::pair<int, int>> edges;
  std::map<int, int> slot;
  auto vertexOf = [&](int node) {
    // One vertex per node: members sharing a node must share a vertex, or the faces would not
    // close.
    auto it = slot.find(node);
    if (it != slot.end()) return it->second;
    const ModelNode* p = Node(node);
    Vertex v{p ? outline.ToPlane(p->x, p->y, p->z) : PlanePoint{}, node, {}};
    vx.push_back(v);
    return slot[node] = static_cast<int>(vx.size() - 1);
  };
  auto addEdge = [&](int a, int b) {
    if (!a || !b || a == b) return;
    const int va = vertexOf(a), vb = vertexOf(b), e = static_cast<int>(edges.size());
    edges.push_back({va, vb});
    vx[static_cast<size_t>(va)].edges.push_back(e);
    vx[static_cast<size_t>(vb)].edges.push_back(e);
  };
  for (int f : frames) {
    int a, b;
    FrameEnds(f, a, b);
    addEdge(a, b);
  }
  for (int w : walls) {
    int a, b;
    WallEnds(w, a, b);
    addEdge(a, b);
  }
  auto other = [&](int e, int v) {
    return edges[static_cast<size_t>(e)].first == v ? edges[static_cast<size_t>(e)].second
                                                    : edges[static_cast<size_t>(e)].first;
  };
  auto leaving = [&](int e, int v) {
    const PlanePoint a = vx[static_cast<size_t>(v)].p, b = vx[static_cast<size_t>(other(e, v))].p;
    return Direction(b.u - a.u, b.v - a.v);
  };
  // The edge at v that turns most sharply to the right from p.
  auto nextEdge = [&](int v, int p) {
    int best = -1;
    double bestAngle = 700;
    // Angles are counted counter-clockwise from the way back, and the smallest is the sharpest
    // right turn. Arriving along +v, back is 270, so an exit at 0 gives 90 and one at 180 gives
    // 270: the exit at 0, to the right, wins. -1 means that p is the only edge at v.
    const double back = leaving(p, v);
    for (int e : vx[static_cast<size_t>(v)].edges) {
      if (e == p) continue;
      double a = leaving(e, v) - back;
      if (a < 0) a += 360;
      if (a < bestAngle) bestAngle = a, best = e;
    }
    return best;
  };
  // Per edge: 0 not walked, 1 walked from first to second, -1 the other way, 2 both. An edge
  // borders one face on each side, and each direction belongs to one of them.
  std::vector<int8_t> state(edges.size(), 0);
  bool warned = false;
  const size_t maxSteps = edges.size() + 1;
  for (size_t e0 = 0; e0 < edges.size(); ++e0) {
    const auto [v0, v1] = edges[e0];
    if (vx[static_cast<size_t>(v0)].edges.size() < 2 || vx[static_cast<size_t>(v1)].edges.size() < 2) continue;
    for (int dir = 0; dir < 2; ++dir) {
      const int8_t st = state[e0];
      if (st == 2 || (dir == 0 && st == 1) || (dir == 1 && st == -1)) continue;
      const int start = dir == 0 ? v0 : v1;
      // pathV begins at the far end of e0 and gets start only when the loop closes, so its size is
      // the number of corners: a triangle A B C started at A holds B, C, A.
      std::vector<int> pathV{dir == 0 ? v1 : v0}, pathE{static_cast<int>(e0)};
      bool loop = false, repeat = false;
      for (size_t step = 0; step < maxSteps; ++step) {
        const int v = pathV.back(), e = nextEdge(v, pathE.back());
        if (e < 0) break;
        const bool forward = edges[static_cast<size_t>(e)].first == v;
        const int8_t s = state[static_cast<size_t>(e)];
        // This side of the edge is already taken by another face, so the walk is given up without
        // marking anything.
        if (s == 2 || (forward && s == 1) || (!forward && s == -1)) break;
        const int o = other(e, v);
        pathE.push_back(e);
        pathV.push_back(o);
        if (o == start) {
          loop = true;
          break;
        }
        // The search leaves out the entry just pushed. A vertex met twice before start means the
        // walk ran into itself.
        if (std::find(pathV.begin(), pathV.end() - 1, o) != pathV.end() - 1) {
          repeat = true;
          if (!warned) {
            warned = true;
            UI().ShowMessageBox(
                "搜索过程中发现回路, 可能是由于交叉梁单元没有拆分开或者墙梁部分重叠造成的, "
                "局部地区需要手工生成小区域!");
          }
          break;
        }
      }
      if (!loop && !repeat) continue;
      // Mark every edge in the direction walked.
      bool bad = false;
      // A walk that ran into itself is marked too, so its edges are not walked again in that
      // direction; only closed loops become panels.
      int from = start;
      for (int e : pathE) {
        const bool forward = edges[static_cast<size_t>(e)].first == from;
        int8_t& s = state[static_cast<size_t>(e)];
        if (s == 0)
          s = forward ? 1 : -1;
        else if (s == (forward ? -1 : 1))
          s = 2;
        else
          bad = true;
        from = other(e, from);
      }
      if (bad) {
        UI().ShowMessageBox("程序内部错误!");
        continue;
      }
      if (!loop || pathV.size() < 3) continue;
      // The loop round the outside has the outline's nodes and is not a panel. In a region of one
      // panel both loops match the outline and are skipped; the list stays empty and the fallback
      // after the search adds the outline itself.
      bool outside = pathV.size() == outline.nodes.size();
      for (size_t i = 0; outside && i < pathV.size(); ++i)
        outside = outline.HasNode(vx[static_cast<size_t>(pathV[i])].node);
      if (outside) continue;
      SmallRegion sr;
      sr.storey = storey;
      for (int v : pathV) sr.nodes.push_back(vx[static_cast<size_t>(v)].node);
      AddSmallRegion(sr);
    }
  }
  if (smallRegions.empty()) {
    SmallRegion sr;
    sr.storey = storey;
    sr.nodes = outline.nodes;
    AddSmallRegion(sr);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Table and project section

FloorRegion* FindRegion(int number) {
  for (FloorRegion& r : RegionData().regions)
    if (r.number == number) return &r;
  return nullptr;
}

int FindEqualRegion(const FloorRegion& r, int& freeNumber) {
  freeNumber = 1;
  int found = 0;
  // The loop runs on after a match, since freeNumber is final only at the end: regions 1 and 3
  // give 2.
  for (const FloorRegion& s : RegionData().regions) {  // number order
    if (s.number == freeNumber) ++freeNumber;
    if (!found && s == r) found = s.number;
  }
  return found;
}

void WriteRegionSection(PrjWriter& w) {
  SaveRecord(w, RegionData().loadList);
  w.I32(static_cast<int32_t>(RegionData().regions.size()));
  for (const FloorRegion& r : RegionData().regions) SaveRecord(w, r);
}

static bool RegionReferencesExist(const FloorRegion& reg) {
  if (!NodesExist(reg.nodes) || !NodesExist(reg.outline.nodes)) return false;
  for (const SmallRegion& s : reg.smallRegions)
    if (!NodesExist(s.nodes)) return false;
  for (int32_t f : reg.frames)
    if (!FrameData().table.IsValidID(f)) return false;
  for (int32_t w : reg.walls)
    if (!WallData().table.IsValidID(w)) return false;
  return true;
}

int ReadRegionSection(PrjReader& r, int V) {
  RegionData().regions.clear();
  LoadRecord(r, V, RegionData().loadList);
  UI().ShowStatusText("正读入刚性区域和导载区域...");
  const int32_t count = r.Count(20);
  if (r.Fail() || count < 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    FloorRegion reg;
    if (!LoadRecord(r, V, reg) || !reg.SortSmallRegions()) {
      // A failure at a record empties the table, so a partly read one is not left behind.
      RegionData().regions.clear();
      return 0;
    }
    // Counted by position in the file, so a region skipped below leaves a gap in the numbers.
    if (V < 610) reg.number = static_cast<int16_t>(i + 1);
    if (reg.smallRegions.empty() || reg.nodes.empty()) continue;
    if (reg.number < 1 || FindRegion(reg.number)) {  // a repeated key: a damaged file
      RegionData().regions.clear();
      return 0;
    }
    // The nodes, beam-columns and walls a region names are read before it: one the file lacks makes
    // the file damaged (refused with the reader's message), never a region drawn from a missing node.
    if (!RegionReferencesExist(reg)) {
      RegionData().regions.clear();
      r.SetFail();
      return 0;
    }
    // Inserted in number order, whatever the file's order, since FindEqualRegion finds the free
    // number in one ascending pass.
    auto it = std::lower_bound(RegionData().regions.begin(), RegionData().regions.end(), reg.number,
                               [](const FloorRegion& a, int n) { return a.number < n; });
    RegionData().regions.insert(it, std::move(reg));
  }
  return r.Fail() ? 0 : 1;
}

bool FloorRegion::AddNodeIfInside(int node) {
  const ModelNode* p = Node(node);
  // The plane first: most regions of a model lie on other floors.
  if (!p || !outline.IsOnPlane(p->x, p->y, p->z) || HasNode(node)) return false;
  // A node strictly inside joins nodes alone; one on an edge also becomes a corner of the outline,
  // between the edge's ends, so that later edge searches meet the two halves.
  if (!outline.IsNodeInside(node)) {
    const int k = outline.FindEdgeOf(node, false);
    if (k == 0) return false;
    // Edge k joins outline nodes k-1 and k (the closing edge k = count ends the list).
    outline.nodes.insert(outline.nodes.begin() + k, node);
    outline.ComputePlane();
  }
  nodes.push_back(node);
  return true;
}

void RegionMemberEnds(bool wall, int number, int& a, int& b) {
  if (wall)
    WallEnds(number, a, b);
  else
    FrameEnds(number, a, b);
}

void ShowPanelsDeletedMessage() {
  UI().ShowMessageBox("单元与小区域相关，程序将删除相关的小区域！之后需要你手工生成空缺的小区域。");
}

bool FloorRegion::MemberOnPlane(bool wall, int number, int& a, int& b) const {
  // a and b are set even when the answer is false. A number missing from the table gives 0, 0 and
  // so false.
  RegionMemberEnds(wall, number, a, b);
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  return A && B && outline.IsOnPlane(A->x, A->y, A->z) && outline.IsOnPlane(B->x, B->y, B->z);
}

namespace {
bool Listed(const std::vector<int32_t>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }
bool Unlist(std::vector<int32_t>& v, int n) {
  const auto it = std::find(v.begin(), v.end(), n);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}
// Deletes the panels the test picks (last first); true when any went.
template <class Test>
bool DeletePanels(std::vector<SmallRegion>& panels, Test test) {
  bool any = false;
  // From the back, so that erasing panel k moves only panels already tested; an empty list ends at
  // once.
  for (size_t k = panels.size(); k-- > 0;)
    if (test(panels[k])) {
      panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(k));
      any = true;
    }
  return any;
}
void TellPanelsDeleted(bool deleted, bool* panelsDeleted) {
  if (!deleted) return;
  // With a flag the caller can gather the news of several edits and tell it once. The flag is only
  // raised, never lowered, so the caller sets it to false first.
  if (panelsDeleted)
    *panelsDeleted = true;
  else
    ShowPanelsDeletedMessage();
}
// Replaces the first neighbouring pair a, c (either order, the closing pair included) by list.
bool SpliceEdge(std::vector<int32_t>& v, int a, int c, const std::vector<int32_t>& list) {
  const size_t n = v.size();
  // list runs from a to c with both ends, so fewer than 3 entries bring nothing to insert.
  if (n < 2 || list.size() < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const bool forward = v[i] == a && v[j] == c, backward = v[i] == c && v[j] == a;
    if (!forward && !backward) continue;
    if (j == 0) {  // the closing pair: rotate it into the list first
      // For 1 2 3 4 with the list 4 9 1, the rotation gives 4 1 2 3, the pair is now first, and
      // the second call makes 4 9 1 2 3.
      std::rotate(v.begin(), v.end() - 1, v.end());
      return SpliceEdge(v, a, c, list);
    }
    std::vector<int32_t> mid(list.begin() + 1, list.end() - 1);
    // With the pair stored as c, a the new nodes go in reversed: the list 1 8 9 2 turns 2 1 into 2
    // 9 8 1.
    if (backward) std::reverse(mid.begin(), mid.end());
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(j), mid.begin(), mid.end());
    return true;
  }
  return false;
}
}  // namespace

bool FloorRegion::AddMemberIfInside(bool wall, int number, bool* panelsDeleted) {
  int a = 0, b = 0;
  std::vector<int32_t>& list = wall ? walls : frames;
  // The member must be in the table and both its nodes in the region, so new nodes go in through
  // AddNodeIfInside first.
  if (!MemberOnPlane(wall, number, a, b) || Listed(list, number) || !HasNode(a) || !HasNode(b)) return false;
  list.push_back(number);
  // A member across a panel cuts it: the panel no longer describes the floor.
  TellPanelsDeleted(DeletePanels(smallRegions, [&](const SmallRegion& s) { return s.HasNode(a) && s.HasNode(b); }),
                    panelsDeleted);
  return true;
}

bool FloorRegion::RemoveMember(bool wall, int number, bool* panelsDeleted) {
  int a = 0, b = 0;
  // The ends are read from the table, so the member must still be there when this runs. The
  // region's nodes stay.
  if (!MemberOnPlane(wall, number, a, b) || !Unlist(wall ? walls : frames, number)) return false;
  // A panel that lost a side has nothing to carry its load on that side.
  TellPanelsDeleted(DeletePanels(smallRegions, [&](const SmallRegion& s) { return s.FindEdge(a, b) != 0; }),
                    panelsDeleted);
  return true;
}

bool FloorRegion::ReplaceMember(bool wall, int old, int new1, int new2) {
  int a = 0, b = 0, c = 0, d = 0;
  // Both halves must already be in the table; old need not be.
  if (!MemberOnPlane(wall, new1, a, b) || !MemberOnPlane(wall, new2, c, d)) return false;
  std::vector<int32_t>& list = wall ? walls : frames;
  bool listed = false;
  // Taking out all three numbers with all their copies keeps new1 or new2 from being listed twice,
  // also when one of them reuses old.
  for (int n : {old, new1, new2})
    while (Unlist(list, n)) listed = true;
  if (!listed) return false;
  list.push_back(new1);
  list.push_back(new2);
  return true;
}

bool FloorRegion::MergeMember(bool wall, int kept, int dropped, int result) {
  int a = 0, b = 0;
  if (!MemberOnPlane(wall, result, a, b)) return false;
  std::vector<int32_t>& list = wall ? walls : frames;
  // The surviving entry takes the number result; the return value tells whether dropped was
  // listed.
  for (int32_t& n : list)
    if (n == kept) n = result;
  return Unlist(list, dropped);
}

bool FloorRegion::InsertEdgeNodes(int a, int c, const std::vector<int32_t>& list) {
  const ModelNode* A = Node(a);
  const ModelNode* C = Node(c);
  if (!A || !C || !outline.IsOnPlane(A->x, A->y, A->z) || !outline.IsOnPlane(C->x, C->y, C->z)) return false;
  bool changed = false;
  // SpliceEdge stands left of ||, so it runs for each panel; the other way round, the first
  // success would skip the rest.
  for (SmallRegion& s : smallRegions) changed = SpliceEdge(s.nodes, a, c, list) || changed;
  if (SpliceEdge(outline.nodes, a, c, list)) {
    outline.ComputePlane();
    changed = true;
  }
  return changed;
}
