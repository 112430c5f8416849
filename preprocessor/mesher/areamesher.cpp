// areamesher: boundary subdivision, Bowyer-Watson triangulation, boundary recovery, refinement
// and clean-up of the area mesher, and Laplacian smoothing of the inserted points. Pairing is in
// meshpairing.cpp.
#include "mesher/areamesher.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const double kSame = 1e-6;  // two points closer than this in every coordinate are one point
const double kCell = 2e-6;  // cell of the point index: a same point lies in a neighbouring cell

// Twice the signed area of triangle a, b, c: positive when c lies left of a->b. For a (0,0), b
// (1,0), c (0,1) it gives +1. The triangles here are kept counter-clockwise, so an inner point
// gives no negative value on any edge.
inline double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}
inline double Orient(const MeshPoint* a, const MeshPoint* b, double cx, double cy) {
  return Orient(a->x, a->y, b->x, b->y, cx, cy);
}
// floor, not a cast alone, so that the cells on both sides of zero keep the same width: -1e-6
// falls in cell -1 and 1e-6 in cell 0.
inline int64_t CellOf(double v) { return (int64_t)std::floor(v / kCell); }
// Two different cells may share a key. That is harmless because FindPoint compares the positions
// of what it finds, and Prepare only takes the smallest real distance.
inline uint64_t CellKey(int64_t i, int64_t j) { return (uint64_t)i * 0x9E3779B97F4A7C15ull ^ (uint64_t)j; }
inline double Dist(const MeshPoint* a, const MeshPoint* b) {
  return std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
}
// Orientation test scaled to the lengths involved: p strictly left of a->b.
inline bool StrictlyLeft(const MeshPoint* a, const MeshPoint* b, double px, double py) {
  // o equals |pa| * |pb| * sine of the angle under which p sees a-b, so the last test asks for a
  // sine above 1e-12 whatever the size of the model. A point on a or b gives 0 and fails.
  double o = Orient(a, b, px, py);
  if (o <= 0) return false;
  double la2 = (a->x - px) * (a->x - px) + (a->y - py) * (a->y - py);
  double lb2 = (b->x - px) * (b->x - px) + (b->y - py) * (b->y - py);
  return o * o > 1e-24 * la2 * lb2;
}
inline double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }

// Segment intersection in the x-y plane with the fixed tolerance of the mesher; see the header
// of meshpairing.cpp for the crossing classes.
bool SegmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy, double& mx,
                  double& my) {
  const double t = 1e-6;
  bool hAB = std::fabs(by - ay) < t, hCD = std::fabs(dy - cy) < t;
  bool vAB = std::fabs(bx - ax) < t, vCD = std::fabs(dx - cx) < t;
  // Two horizontal or two vertical segments count as not meeting, even where they overlap.
  // PointInRegion relies on it: its horizontal ray never counts a horizontal boundary edge.
  if ((hAB && hCD) || (vAB && vCD)) return false;
  double m = (cx - dx) * (by - ay) - (dy - cy) * (ax - bx);
  double loCD = std::min(cx, dx) - t, hiCD = std::max(cx, dx) + t;
  // m is the determinant of the two line equations; near zero means parallel lines. These meet
  // only if they are the same line (col near zero) and their x ranges overlap.
  if (std::fabs(m) < t) {
    double col = (by - ay) * (dx * cy - cx * dy) - (dy - cy) * (bx * ay - ax * by);
    if (std::fabs(col) >= t) return false;
    double loAB = std::min(ax, bx) - t, hiAB = std::max(ax, bx) + t;
    if (hiAB < loCD || hiCD < loAB) return false;
    // Overlapping collinear segments have no single meeting point, so an end of AB is reported.
    // CrossingClass then finds that end and answers 2.
    if (ax >= loCD && ax <= hiCD) {
      mx = ax;
      my = ay;
    } else {
      mx = bx;
      my = by;
    }
    return true;
  }
  // Lines a1 x + b1 y = c1 through A, B and a2 x + b2 y = c2 through C, D.
  double a1 = by - ay, b1 = ax - bx, c1 = a1 * ax + b1 * ay;
  double a2 = dy - cy, b2 = cx - dx, c2 = a2 * cx + b2 * cy;
  double det = a1 * b2 - a2 * b1;
  if (det == 0) return false;
  mx = (c1 * b2 - c2 * b1) / det;
  my = (a1 * c2 - a2 * c1) / det;
  // The ranges are widened by t because a horizontal or vertical segment has a range of zero width
  // in one coordinate, which round-off in the meeting point would miss.
  auto within = [&](double v, double p, double q) { return v >= std::min(p, q) - t && v <= std::max(p, q) + t; };
  return within(mx, ax, bx) && within(my, ay, by) && within(mx, cx, dx) && within(my, cy, dy);
}
}  // namespace

int CrossingClass(const MeshPoint* A, const MeshPoint* B, const MeshPoint* C, const MeshPoint* D);

static bool SamePos(double ax, double ay, double az, double bx, double by, double bz) {
  return std::fabs(ax - bx) <= kSame && std::fabs(ay - by) <= kSame && std::fabs(az - bz) <= kSame;
}

// 3 when the segments join the same two positions, 0 when they do not meet, 2 when they meet at
// one of the four ends, 1 for a proper crossing.
int CrossingClass(const MeshPoint* A, const MeshPoint* B, const MeshPoint* C, const MeshPoint* D) {
  // The same-segment test compares z as well, while the test for meeting at an end, further down,
  // is made in plan only with both z values given as 0.
  auto same = [](const MeshPoint* p, const MeshPoint* q) { return SamePos(p->x, p->y, p->z, q->x, q->y, q->z); };
  if ((same(A, C) && same(B, D)) || (same(A, D) && same(B, C))) return 3;
  double mx, my;
  if (!SegmentsMeet(A->x, A->y, B->x, B->y, C->x, C->y, D->x, D->y, mx, my)) return 0;
  for (const MeshPoint* p : {A, B, C, D})
    if (SamePos(mx, my, 0, p->x, p->y, 0)) return 2;
  return 1;
}

AreaMesher::AreaMesher() = default;
AreaMesher::~AreaMesher() { Clear(); }

// Points and triangles live in pools, so only their pointers are dropped here; segments, edges,
// quadrilaterals and pair candidates are owned one by one and deleted. Clearing the point pool
// ends the life of every MeshPoint, so the lists, the index and the edge maps must be emptied
// along with it.
void AreaMesher::Clear() {
  DiscardTriangles();
  for (auto* s : boundarySegments) delete s;
  for (auto* s : innerLines) delete s;
  DeleteBoundaryEdges();
  for (auto* c : pairCandidates) delete c;
  points.clear();
  boundarySegments.clear();
  innerLines.clear();
  pairCandidates.clear();
  m_pointPool.clear();
  m_pointIndex.clear();
  m_boundaryEdgeKeys.clear();
  m_edgeByKey.clear();
  m_nextKey = 0;
}

// The quadrilaterals and triangles with their store and refinement queue.
void AreaMesher::DiscardTriangles() {
  for (auto* q : quadrilaterals) delete q;
  quadrilaterals.clear();
  triangles.clear();
  m_triPool.clear();
  m_freeTris.clear();
  m_pendingFree.clear();
  // Queue items hold pointers into the triangle pool, so they must go when the pool is cleared.
  QueueClear();
  m_deadTris = 0;
  m_unusable = 0;
  m_last = nullptr;
}

// The smaller key goes into the upper half, so a-b and b-a give the same key: points 3 and 5 give
// (3 << 32) | 5 either way. Point keys must fit in 32 bits.
uint64_t AreaMesher::EdgeKey(const MeshPoint* a, const MeshPoint* b) {
  uint64_t i = a->key, j = b->key;
  if (i > j) std::swap(i, j);
  return (i << 32) | j;
}

// ---------------------------------------------------------------- points

MeshPoint* AreaMesher::FindPoint(double x, double y, double z) const {
  // Only the cells that the box of half-width kSame about (x, y) touches.
  int64_t i0 = CellOf(x - kSame), i1 = CellOf(x + kSame), j0 = CellOf(y - kSame), j1 = CellOf(y + kSame);
  MeshPoint* best = nullptr;
  for (int64_t i = i0; i <= i1; ++i)
    for (int64_t j = j0; j <= j1; ++j) {
      // Earliest point of the list wins, as a search in list order would give.
      for (MeshPoint* p = m_pointIndex.Find(CellKey(i, j)); p; p = p->nextInCell)
        if (!p->dead && SamePos(p->x, p->y, p->z, x, y, z) && (!best || p->key < best->key)) best = p;
    }
  return best;
}

// Puts the point at the head of its cell's chain, linked through nextInCell, so a point can be in
// one chain only. Its x and y must not change while it is indexed, since RemovePointFromIndex
// finds the cell again from them; Smooth rebuilds the index after moving points.
void AreaMesher::IndexPoint(MeshPoint* p) {
  MeshPoint*& head = m_pointIndex[CellKey(CellOf(p->x), CellOf(p->y))];
  p->nextInCell = head;
  head = p;
}

MeshPoint* AreaMesher::FindOrAddPoint(double x, double y, double z, double size, unsigned char movable,
                                      unsigned char boundary, bool* added) {
  // A point already at this place is returned as it stands: the size, movable and boundary values
  // passed in are ignored. Callers that must know the difference look at added.
  if (MeshPoint* p = FindPoint(x, y, z)) {
    if (added) *added = false;
    return p;
  }
  MeshPoint* p = m_pointPool.New();
  p->x = x;
  p->y = y;
  p->z = z;
  p->size = size;
  p->movable = movable;
  p->boundary = boundary;
  // Keys rise in list order, which is what lets FindPoint pick the earliest point by the smallest
  // key.
  p->key = m_nextKey++;
  points.push_back(p);
  IndexPoint(p);
  if (added) *added = true;
  return p;
}

void AreaMesher::RemovePointFromIndex(MeshPoint* p) {
  uint64_t key = CellKey(CellOf(p->x), CellOf(p->y));
  // Looked up first because the [] below would create an entry for a cell that has none.
  if (!m_pointIndex.Find(key)) return;
  // Walks the address of each link, so taking out the head of the chain needs no case of its own.
  for (MeshPoint** link = &m_pointIndex[key]; *link; link = &(*link)->nextInCell)
    if (*link == p) {
      *link = p->nextInCell;
      break;
    }
}

// Size 0 means no size given; Prepare replaces it. The boundary flag 1 is what keeps these end
// points when KeepBoundaryPoints drops the inserted ones.
void AreaMesher::AddBoundarySegment(double x1, double y1, double x2, double y2) {
  MeshPoint* a = FindOrAddPoint(x1, y1, 0, 0, 0, 1);
  MeshPoint* b = FindOrAddPoint(x2, y2, 0, 0, 0, 1);
  boundarySegments.push_back(new BoundarySegment{b, a});
}

MeshPoint* AreaMesher::AddPoint(double x, double y) { return FindOrAddPoint(x, y, 0, 0, 0, 1); }

// ---------------------------------------------------------------- preparation

void AreaMesher::Subdivide(std::vector<BoundarySegment*>& segs, std::vector<MeshEdge*>& edges) {
  for (BoundarySegment* s : segs) {
    MeshPoint* S = s->start;
    MeshPoint* T = s->end;
    double L = Dist(S, T), hS = S->size, hT = T->size;
    // The number of inner points is the length over the mean end size, less 0.5, cut to an
    // integer. With L = 10 and both sizes 2 it is 4.5, so 4 points and 5 pieces of 2. A segment
    // shorter than 1.5 mean sizes stays whole.
    double fi = 2 * L / (hS + hT) + 0.5 - 1;
    // A segment is never cut into more than about a million pieces (sizes far below the
    // segment's length would otherwise ask for unbounded memory).
    long long i = fi > 1048576.0 ? 1048576 : (long long)fi;
    // The test on L also catches a segment of no length, which would divide by zero below.
    if (i <= 0 || !(L > 0)) {
      edges.push_back(new MeshEdge{s, T, S});
      continue;
    }
    long long n = i + 1;
    // The pieces change linearly in length and still add up to L. With L = 10, hS = 1 and hT = 3
    // there are n = 5 pieces, fa = 1/3 and fb = -1/3, and the steps are 1.33, 1.67, 2, 2.33 and
    // 2.67, together 10.
    double fa = (2 * L - 2 * n * hS) / (double)(n * (n + 1)), fb = (2 * L - 2 * n * hT) / (double)(n * (n + 1));
    auto a = [&](long long k) { return hS + (k + 1) * fa; };
    auto b = [&](long long k) { return hT + (n - k) * fb; };
    double ux = (T->x - S->x) / L, uy = (T->y - S->y) / L, uz = (T->z - S->z) / L;
    double px = S->x, py = S->y, pz = S->z;
    MeshPoint* prev = S;
    for (long long k = 1; k <= i; ++k) {
      double step = (a(k - 1) + b(k - 1)) / 2;
      px += ux * step;
      py += uy * step;
      pz += uz * step;
      // The size at point k is the mean length of the pieces before and after it; in the example
      // above point 1 gets (1.33 + 1.67) / 2 = 1.5.
      double size = (a(k - 1) + a(k) + b(k - 1) + b(k)) / 4;
      // Neither movable nor boundary: smoothing leaves the point in place, but KeepBoundaryPoints
      // removes it before the next subdivision.
      MeshPoint* p = FindOrAddPoint(px, py, pz, size, 0, 0);
      edges.push_back(new MeshEdge{s, p, prev});
      prev = p;
    }
    // The last edge ends on T itself, so the round-off gathered in px, py and pz opens no gap.
    edges.push_back(new MeshEdge{s, T, prev});
  }
}

// box1 is the left upper corner and box2 the right lower one, each pushed out by a tenth from the
// centre: x from 0 to 10 becomes -0.5 to 10.5. Only boundary edges count, not inner lines.
void AreaMesher::ComputeBox() {
  double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
  for (MeshEdge* e : boundaryEdges)
    for (MeshPoint* p : {e->start, e->end}) {
      minx = std::min(minx, p->x);
      maxx = std::max(maxx, p->x);
      miny = std::min(miny, p->y);
      maxy = std::max(maxy, p->y);
    }
  // Without edges the limits would still be at 1e300 with the wrong signs, so the box shrinks to
  // the origin.
  if (boundaryEdges.empty()) {
    minx = maxx = miny = maxy = 0;
  }
  double cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
  box1[0] = cx + 1.1 * (minx - cx);
  box1[1] = cy + 1.1 * (maxy - cy);
  box1[2] = 0;
  box2[0] = cx + 1.1 * (maxx - cx);
  box2[1] = cy + 1.1 * (miny - cy);
  box2[2] = 0;
}

// Settles the size at each point before the real subdivision in Generate. The boundary is cut
// provisionally to get the box and the close neighbours, and what remains afterwards is the sizes
// on the boundary points.
bool AreaMesher::Prepare() {
  // An unset target becomes 1e10 as a placeholder. Sizes that large cut no segment, and the tests
  // against 1e9 below recognise them once the box is known.
  if (targetSize < 1e-10) targetSize = 1e10;
  for (MeshPoint* p : points)
    if (p->size < 1e-10) p->size = targetSize;
  Subdivide(boundarySegments, boundaryEdges);
  Subdivide(innerLines, innerLineEdges);
  ComputeBox();
  // A tenth of the geometric mean of the box sides. A region of 10 by 40 has a box of 11 by 44, so
  // the target becomes 0.1 * 22 = 2.2.
  if (targetSize > 1e9) targetSize = 0.1 * std::sqrt(std::fabs((box1[1] - box2[1]) * (box2[0] - box1[0])));
  for (MeshPoint* p : points)
    if (p->size > 1e9) p->size = targetSize;
  if (sizeTransition) {
    // Nearest other point of each point, searched in a grid of cells as large as the largest
    // size: a neighbour farther than that changes nothing.
    double hmax = 0;
    for (MeshPoint* p : points) hmax = std::max(hmax, p->size);
    double cell = std::max(hmax, 1e-9);
    std::unordered_map<uint64_t, std::vector<MeshPoint*>> grid;
    auto cellOf = [&](double v) { return (int64_t)std::floor(v / cell); };
    for (MeshPoint* p : points) grid[CellKey(cellOf(p->x), cellOf(p->y))].push_back(p);
    double smallest = 1e300;
    for (MeshPoint* p : points) {
      double best = 1e300;
      int64_t ci = cellOf(p->x), cj = cellOf(p->y);
      // The 3 by 3 cells around the point hold all points nearer than one cell width, and no size
      // exceeds that width.
      for (int64_t i = ci - 1; i <= ci + 1; ++i)
        for (int64_t j = cj - 1; j <= cj + 1; ++j) {
          auto it = grid.find(CellKey(i, j));
          if (it == grid.end()) continue;
          for (MeshPoint* q : it->second)
            if (q != p) best = std::min(best, Dist(p, q));
        }
      smallest = std::min(smallest, best);
      // A size larger than the distance to the nearest point is cut to twice that distance: size 5
      // with a neighbour at 1 becomes 2. Only distances are read here, so the order of the points
      // does not matter.
      if (best < p->size) p->size = 2 * best;
    }
    // Only a warning, given when two points are closer than a thirtieth of the target size;
    // preparation goes on.
    if (smallest < targetSize * 0.03333333333333333 && messageBox)
      messageBox("区域内存在距离过近的两个点，这有可能造成剖分失败！");
  }
  // The provisional subdivision points served the size transition only.
  KeepBoundaryPoints();
  DeleteBoundaryEdges();
  // Reached when the target was unset and the box has no area, for example when all boundary
  // points lie on one horizontal line. Generate then reports kDegenerate.
  if (targetSize < 1e-10) return false;
  return true;
}

void AreaMesher::KeepBoundaryPoints() {
  std::vector<MeshPoint*> keep;
  for (MeshPoint* p : points) {
    if (p->boundary)
      keep.push_back(p);
    else {
      // The dropped point stays in the pool until Clear, so old pointers to it can still be read,
      // and the dead flag tells that it is gone.
      p->dead = true;
      RemovePointFromIndex(p);
    }
  }
  points.swap(keep);
}

void AreaMesher::DeleteBoundaryEdges() {
  for (auto* e : boundaryEdges) delete e;
  for (auto* e : innerLineEdges) delete e;
  boundaryEdges.clear();
  innerLineEdges.clear();
}

void AreaMesher::DiscardResults() {
  DiscardTriangles();
  DeleteBoundaryEdges();
  // The hints point into the triangle pool that has just been cleared.
  for (MeshPoint* p : points) p->hint = nullptr;
  KeepBoundaryPoints();
}

// ---------------------------------------------------------------- triangles

int32_t AreaMesher::RefineNeed(const MeshTriangle& t) {
  int64_t need = 0;
  for (int k = 0; k < 3; ++k) {
    const MeshPoint* a = t.v[k];
    const MeshPoint* b = t.v[(k + 1) % 3];
    double c = 2 * Dist(a, b) / (a->size + b->size) - 0.5;
    // Written as a negated comparison so that a NaN also ends here.
    if (!(c > -1.0) || c >= 2147483648.0) return -1;  // negative or beyond a signed 32-bit count
    int64_t n = (int64_t)c;                           // toward zero
    if (n < 0) return -1;
    need += n;
  }
  // Each edge count fits in 32 bits but the sum of three may not, hence the 64-bit sum.
  return need > 2147483647 ? -1 : (int32_t)need;
}

// The vertices must come counter-clockwise, and edge k runs from v[k] to v[k + 1]. The caller sets
// the neighbours and the constrained bits.
MeshTriangle* AreaMesher::NewTriangle(MeshPoint* a, MeshPoint* b, MeshPoint* c) {
  MeshTriangle* t;
  if (!m_freeTris.empty()) {
    t = m_freeTris.back();
    m_freeTris.pop_back();
    *t = MeshTriangle();
  } else
    t = m_triPool.New();
  t->v[0] = a;
  t->v[1] = b;
  t->v[2] = c;
  // A recycled record gets a new number too, which is how Refine tells a queue item of its former
  // use from a current one.
  t->seq = ++m_seq;
  // Circumcircle of the three vertices.
  double bx = b->x - a->x, by = b->y - a->y, cx = c->x - a->x, cy = c->y - a->y;
  double d = 2 * (bx * cy - by * cx);
  // Three points in line have no circumcircle. The huge radius puts practically any point inside,
  // so an insertion that reaches this triangle takes it into its cavity.
  if (std::fabs(d) < 1e-300) {
    t->cx = a->x;
    t->cy = a->y;
    t->radius = 1e300;
  } else {
    double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // The centre is worked out relative to a. For (0,0), (2,0), (0,2): d = 8, ux = uy = 1, radius
    // 1.41.
    double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    t->cx = a->x + ux;
    t->cy = a->y + uy;
    t->radius = std::sqrt(ux * ux + uy * uy);
  }
  t->cz = 0;
  t->gx = (a->x + b->x + c->x) * 0.3333333333333333;
  t->gy = (a->y + b->y + c->y) * 0.3333333333333333;
  t->gz = 0;
  // The corners of the enclosing triangle have size 1e100; triangles on them get need 0 and so are
  // neither refined nor counted as unusable.
  t->need = (a->size > 1e99 || b->size > 1e99 || c->size > 1e99) ? 0 : RefineNeed(*t);
  if (t->need < 0) ++m_unusable;
  a->hint = b->hint = c->hint = t;
  // While refining, the list is rebuilt in creation order at the end (RebuildTriangleList), so
  // that dead records can be reused at once.
  if (m_refining)
    PushNeed(t);
  else
    triangles.push_back(t);
  return t;
}

// While refining, a dead record may be reused by the very next NewTriangle, so callers must be
// done with it first. Otherwise it waits in m_pendingFree, because the triangle list still points
// to it and reuse would put one record in the list twice.
void AreaMesher::KillTriangle(MeshTriangle* t) {
  if (t->dead) return;
  t->dead = true;
  if (t->need < 0) --m_unusable;
  if (m_refining) {
    m_freeTris.push_back(t);
    return;
  }
  ++m_deadTris;
  m_pendingFree.push_back(t);
  // Waiting until more than half of the list is dead keeps the total cost of compaction in
  // proportion to the number of triangles killed.
  if (m_deadTris > 1024 && m_deadTris * 2 > triangles.size() && !m_refining) CompactTriangles();
}

void AreaMesher::CompactTriangles() {
  if (!m_deadTris) return;
  size_t j = 0;
  for (MeshTriangle* t : triangles)
    if (!t->dead) triangles[j++] = t;
  triangles.resize(j);
  m_deadTris = 0;
  // Only now, with the list free of dead entries, can the waiting records be handed out again.
  m_freeTris.insert(m_freeTris.end(), m_pendingFree.begin(), m_pendingFree.end());
  m_pendingFree.clear();
}

void AreaMesher::RebuildTriangleList() {
  triangles.clear();
  for (size_t c = 0; c < m_triPool.chunks.size(); ++c) {
    // Chunks before the last are full; the last one is filled up to used.
    size_t n = c + 1 == m_triPool.chunks.size() ? m_triPool.used : m_triPool.kChunk;
    for (size_t i = 0; i < n; ++i) {
      MeshTriangle* t = &m_triPool.chunks[c][i];
      if (!t->dead && t->v[0]) triangles.push_back(t);
    }
  }
  // Recycled records lie anywhere in the pool, so the creation order has to be restored by number.
  std::sort(triangles.begin(), triangles.end(),
            [](const MeshTriangle* a, const MeshTriangle* b) { return a->seq < b->seq; });
  m_deadTris = 0;
  m_pendingFree.clear();
  m_freeTris.clear();
  for (size_t c = 0; c < m_triPool.chunks.size(); ++c) {
    size_t n = c + 1 == m_triPool.chunks.size() ? m_triPool.used : m_triPool.kChunk;
    for (size_t i = 0; i < n; ++i)
      if (m_triPool.chunks[c][i].dead) m_freeTris.push_back(&m_triPool.chunks[c][i]);
  }
}

// Order of the overflow heap: greatest need on top, then the smallest creation number.
bool AreaMesher::QueueAfter(const HeapItem& x, const HeapItem& y) {
  return x.need != y.need ? x.need < y.need : x.seq > y.seq;
}

void AreaMesher::QueueClear() {
  for (NeedBucket& b : m_buckets) {
    b.items.clear();
    b.head = 0;
  }
  m_topBucket = 0;
  m_heap.clear();
}

// Needs below kBuckets have a first-in first-out list each, so equal needs come out in creation
// order without sorting; larger ones go to the heap. Needs of 0 and -1 are not queued.
void AreaMesher::PushNeed(MeshTriangle* t) {
  if (t->need <= 0) return;
  if (t->need >= kBuckets) {
    m_heap.push_back({t->need, t->seq, t});
    std::push_heap(m_heap.begin(), m_heap.end(), QueueAfter);
    return;
  }
  if ((size_t)t->need >= m_buckets.size()) m_buckets.resize((size_t)t->need + 1);
  m_buckets[t->need].items.push_back({t->need, t->seq, t});
  if (t->need > m_topBucket) m_topBucket = t->need;
}

// Puts back the triangle that QueuePop has just handed out: it is again the oldest of its need.
void AreaMesher::PushBack(MeshTriangle* t) {
  if (t->need <= 0) return;
  if (t->need >= kBuckets) {
    PushNeed(t);
    return;
  }
  NeedBucket& b = m_buckets[t->need];
  // The slot just before head is the one QueuePop has freed, so it is normally filled again. With
  // head at 0 there is no free slot and the item is inserted in front.
  if (b.head > 0)
    b.items[--b.head] = {t->need, t->seq, t};
  else
    b.items.insert(b.items.begin(), {t->need, t->seq, t});
  if (t->need > m_topBucket) m_topBucket = t->need;
}

// The heap holds only needs of at least kBuckets, so it goes before the buckets. Used-up buckets
// are emptied on the way down. Items of dead triangles are still counted, so the result may exceed
// the greatest need of a live triangle.
int32_t AreaMesher::QueueTopNeed() {
  if (!m_heap.empty()) return m_heap.front().need;
  while (m_topBucket > 0) {
    NeedBucket& b = m_buckets[m_topBucket];
    if (b.head < b.items.size()) return m_topBucket;
    b.items.clear();
    b.head = 0;
    --m_topBucket;
  }
  return 0;
}

bool AreaMesher::QueuePop(HeapItem& item) {
  if (!m_heap.empty()) {
    std::pop_heap(m_heap.begin(), m_heap.end(), QueueAfter);
    item = m_heap.back();
    m_heap.pop_back();
    return true;
  }
  // This call also moves m_topBucket to a bucket with items left, which the next lines depend on.
  // The item handed out may belong to a dead or recycled triangle; the caller has to check.
  if (QueueTopNeed() == 0) return false;
  NeedBucket& b = m_buckets[m_topBucket];
  item = b.items[b.head++];
  return true;
}

// Visibility walk towards (x, y). Stops at the triangle holding the point (crossedEdge -1), or
// at an edge that is a boundary edge or has no neighbour (crossedEdge its index).
MeshTriangle* AreaMesher::Locate(double x, double y, MeshTriangle* t, int* crossedEdge) const {
  *crossedEdge = -1;
  size_t limit = 4 * triangles.size() + 64;
  // Stochastic visibility walk: the first edge tried is chosen at random, which rules out the
  // cycles a fixed order can run into.
  uint32_t r = 0x9E3779B9u ^ (uint32_t)(uintptr_t)t;
  const MeshTriangle* from = nullptr;
  MeshTriangle* start = t;
  for (size_t step = 0; t && step < limit; ++step) {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    int rot = (int)(r % 3), moved = -1;
    for (int j = 0; j < 3; ++j) {
      int k = (j + rot) % 3;
      // The walk has just come through this edge, so the point is already known to lie on this
      // side of it.
      if (t->nb[k] && t->nb[k] == from) continue;
      // Only a strictly negative value leads out, so a point on an edge counts as inside.
      if (Orient(t->v[k], t->v[(k + 1) % 3], x, y) < 0) {
        moved = k;
        break;
      }
    }
    if (moved < 0) return t;
    if ((t->constrained >> moved & 1) || !t->nb[moved]) {
      *crossedEdge = moved;
      return t;
    }
    from = t;
    t = t->nb[moved];
  }
  // Round-off can still trap a walk: fall back to a search of every triangle of the region.
  (void)start;
  for (MeshTriangle* u : triangles) {
    if (u->dead) continue;
    bool in = true;
    for (int k = 0; k < 3 && in; ++k) in = Orient(u->v[k], u->v[(k + 1) % 3], x, y) >= 0;
    if (in) return u;
  }
  return nullptr;
}

bool AreaMesher::BuildCavity(double px, double py, MeshTriangle* seed, int splitEdge,
                             std::vector<MeshTriangle*>& cavity, std::vector<Border>& border) {
  auto inCircle = [&](const MeshTriangle* t) {
    // The circle is shrunk by about 1e-6, so a point on it counts as outside. Otherwise round-off
    // would decide for four corners on one circle, such as those of a rectangle.
    double dx = t->cx - px, dy = t->cy - py;
    return std::sqrt(dx * dx + dy * dy) < t->radius - 1e-6 * std::max(1.0, t->radius * 1e-6);
  };
  std::vector<MeshTriangle*> excluded;
  for (int attempt = 0; attempt < 16; ++attempt) {
    cavity.clear();
    border.clear();
    auto inCav = [&](const MeshTriangle* t) { return std::find(cavity.begin(), cavity.end(), t) != cavity.end(); };
    auto isExcluded = [&](const MeshTriangle* t) {
      return std::find(excluded.begin(), excluded.end(), t) != excluded.end();
    };
    cavity.push_back(seed);
    // A point on an inner edge of the seed belongs to both triangles of that edge.
    for (int k = 0; k < 3; ++k) {
      MeshTriangle* n = seed->nb[k];
      // The edge being split is left out because the point lies on it on purpose and its other
      // side is closed.
      if (k == splitEdge || !n || (seed->constrained >> k & 1)) continue;
      const MeshPoint* a = seed->v[k];
      const MeshPoint* b = seed->v[(k + 1) % 3];
      double o = Orient(a, b, px, py), l = Hypot(b->x - a->x, b->y - a->y);
      // o / l is the distance from the line, so the test allows 1e-12 of the edge length. Without
      // the neighbour in the cavity, the new triangle on this edge would have no area.
      if (std::fabs(o) <= 1e-12 * l * l && !inCav(n) && !isExcluded(n)) cavity.push_back(n);
    }
    // The cavity grows while it is read, so the loop goes by index; push_back may move the
    // elements.
    for (size_t i = 0; i < cavity.size(); ++i) {
      MeshTriangle* t = cavity[i];
      for (int k = 0; k < 3; ++k) {
        MeshTriangle* n = t->nb[k];
        if (!n || (t->constrained >> k & 1) || inCav(n) || isExcluded(n)) continue;
        if (inCircle(n)) cavity.push_back(n);
      }
    }
    MeshTriangle* bad = nullptr;
    for (MeshTriangle* t : cavity) {
      for (int k = 0; k < 3; ++k) {
        MeshTriangle* n = t->nb[k];
        // An edge between two cavity triangles lies inside the hole and is no part of its border.
        if (n && inCav(n)) continue;
        bool con = t->constrained >> k & 1;
        if (t == seed && k == splitEdge) continue;  // the edge being split
        MeshPoint* a = t->v[k];
        MeshPoint* b = t->v[(k + 1) % 3];
        // The border edge runs counter-clockwise around the cavity, so the new triangle (p, a, b)
        // is proper only if p lies strictly left of it.
        if (!StrictlyLeft(a, b, px, py)) {
          if (!bad) bad = t;
          continue;
        }
        border.push_back({a, b, n, t, con});
      }
    }
    if (!bad) return true;
    // The seed holds the point and cannot be left out, so there is no valid cavity. The mesh has
    // not been touched up to here, and the caller can simply give up.
    if (bad == seed) return false;
    // The point does not see every border edge of this triangle: leave it out and try again.
    excluded.push_back(bad);
  }
  return false;
}

void AreaMesher::Commit(MeshPoint* p, std::vector<MeshTriangle*>& cavity, std::vector<Border>& border, bool splitting) {
  std::vector<MeshTriangle*>& made = m_made;
  made.clear();
  for (const Border& e : border) {
    // In the new triangle edge 0 is p-a, edge 1 the border edge a-b and edge 2 b-p. Bit 1 of
    // constrained, value 2, therefore carries the border's flag over.
    MeshTriangle* T = NewTriangle(p, e.a, e.b);
    T->nb[1] = e.out;
    if (e.con) T->constrained |= 2;
    if (e.out)
      for (int k = 0; k < 3; ++k)
        if (e.out->nb[k] == e.in) e.out->nb[k] = T;
    made.push_back(T);
  }
  // Edge 0 of a new triangle (p, a) meets edge 2 (b', p) of the one with b' = a.
  for (MeshTriangle* T : made) {
    for (MeshTriangle* U : made) {
      if (U != T && U->v[2] == T->v[1]) {
        T->nb[0] = U;
        U->nb[2] = T;
        break;
      }
    }
  }
  if (splitting) {
    // The two halves of a split boundary edge are the free edges next to the new point.
    for (MeshTriangle* T : made) {
      // Bits 1 and 4 stand for edges 0 and 2. This holds only for a split: otherwise the fan
      // around p is closed and has no free edges.
      if (!T->nb[0]) T->constrained |= 1;
      if (!T->nb[2]) T->constrained |= 4;
    }
  }
  // Kept until after the new triangles are linked. While refining, a killed record can be handed
  // out at once, and e.in would then name a new triangle.
  for (MeshTriangle* t : cavity) KillTriangle(t);
  if (!made.empty()) m_last = made.back();
  p->hint = made.empty() ? nullptr : made[0];
}

// start must be the triangle that holds p, or with splitEdge >= 0 the one whose edge p halves. On
// false nothing in the mesh has changed.
bool AreaMesher::Insert(MeshPoint* p, MeshTriangle* start, int splitEdge) {
  if (!BuildCavity(p->x, p->y, start, splitEdge, m_cavity, m_border)) return false;
  Commit(p, m_cavity, m_border, splitEdge >= 0);
  return true;
}

bool AreaMesher::FindEdge(MeshPoint* a, MeshPoint* b, MeshTriangle** out, int* kOut) const {
  MeshTriangle* t0 = a->hint;
  // A missing or stale hint gives false, the same answer as for an edge that does not exist, so
  // hints must be current before this is called.
  if (!t0 || t0->dead || (t0->v[0] != a && t0->v[1] != a && t0->v[2] != a)) return false;
  // Turn around a both ways from the hint.
  for (int dir = 0; dir < 2; ++dir) {
    MeshTriangle* t = t0;
    for (int guard = 0; t && guard < 1000; ++guard) {
      int i = t->v[0] == a ? 0 : t->v[1] == a ? 1 : 2;
      for (int k = 0; k < 3; ++k) {
        MeshPoint* u = t->v[k];
        MeshPoint* w = t->v[(k + 1) % 3];
        if ((u == a && w == b) || (u == b && w == a)) {
          *out = t;
          *kOut = k;
          return true;
        }
      }
      // Edge i starts at a and edge i + 2 ends there; crossing the latter turns counter-clockwise
      // and the former clockwise. The second direction is needed where the fan is open and the
      // first stops at a gap.
      t = dir == 0 ? t->nb[(i + 2) % 3] : t->nb[i];
      if (t == t0) break;
    }
  }
  return false;
}

// KillTriangle leaves hints alone, so they are set anew after triangles were removed. A point
// without a live triangle ends up with null.
void AreaMesher::ResetHints() {
  for (MeshPoint* p : points) p->hint = nullptr;
  for (MeshTriangle* t : triangles)
    if (!t->dead) t->v[0]->hint = t->v[1]->hint = t->v[2]->hint = t;
}

void AreaMesher::ReplaceBoundaryEdge(MeshPoint* a, MeshPoint* b, MeshPoint* m) {
  // Does nothing when a-b is not a recorded boundary edge. Otherwise the list, the map and the key
  // set change together so that they agree.
  auto it = m_edgeByKey.find(EdgeKey(a, b));
  if (it == m_edgeByKey.end()) return;
  MeshEdge* e = it->second;
  m_edgeByKey.erase(it);
  m_boundaryEdgeKeys.erase(EdgeKey(a, b));
  MeshPoint* end = e->end;
  e->end = m;  // the first half keeps the record and its place
  MeshEdge* f = new MeshEdge{e->parent, end, m};
  boundaryEdges.push_back(f);
  m_edgeByKey[EdgeKey(e->start, m)] = e;
  m_edgeByKey[EdgeKey(m, end)] = f;
  m_boundaryEdgeKeys.insert(EdgeKey(e->start, m));
  m_boundaryEdgeKeys.insert(EdgeKey(m, end));
}

// Inserts the midpoint of every boundary edge that the triangulation lacks, until all are
// present (a conforming triangulation). False when that does not settle within the bound.
bool AreaMesher::RecoverBoundary() {
  size_t bound = 20 * boundaryEdges.size() + 10000;
  size_t splits = 0;
  for (size_t i = 0; i < boundaryEdges.size(); ++i) {
    MeshEdge* e = boundaryEdges[i];
    MeshTriangle* t;
    int k;
    if (FindEdge(e->start, e->end, &t, &k)) continue;
    if (++splits > bound) return false;
    MeshPoint* a = e->start;
    MeshPoint* b = e->end;
    bool added;
    MeshPoint* m =
        FindOrAddPoint((a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2, (a->size + b->size) / 2, 0, 0, &added);
    // An edge about as short as the point tolerance finds one of its own ends at the midpoint;
    // going on would split it without end.
    if (m == a || m == b) return false;
    // If a point already lies at the midpoint, only the edge record is split, and the halves are
    // then looked for in the mesh.
    if (added) {
      int crossed;
      MeshTriangle* s = Locate(m->x, m->y, a->hint ? a->hint : m_last, &crossed);
      if (!s || crossed >= 0 || !Insert(m, s, -1)) return false;
    }
    ReplaceBoundaryEdge(a, b, m);
    // At i = 0 this wraps around and the ++i of the loop brings it back to 0. The second half was
    // appended to the list and gets its turn later, since the loop reads the size each time.
    --i;  // look at the shortened edge again
  }
  return true;
}

// Counts the edges crossed by a ray running right past the largest x. Returns 1 for inside, 0 for
// outside and -1 for a point on the boundary.
int AreaMesher::PointInRegion(double x, double y) const {
  if (boundaryEdges.empty()) return 0;
  double xmax = -1e300;
  for (MeshEdge* e : boundaryEdges) xmax = std::max(xmax, e->start->x);
  MeshPoint P, R;
  P.x = x;
  P.y = y;
  R.x = xmax + 10;
  R.y = y;
  int count = 0;
  for (MeshEdge* e : boundaryEdges) {
    const MeshPoint* a = e->start;
    const MeshPoint* b = e->end;
    if (SamePos(a->x, a->y, a->z, x, y, 0) || SamePos(b->x, b->y, b->z, x, y, 0)) return -1;
    double ab = Dist(a, b), ap = Hypot(a->x - x, a->y - y), bp = Hypot(b->x - x, b->y - y);
    if (std::fabs(ab - ap - bp) < 1e-7) return -1;
    // A ray through a corner meets both edges there, and only edges with no end below the ray
    // count. One edge going up and one down give 1, a true crossing; two going up give 2 and two
    // going down 0, so the parity stays unchanged.
    int c = CrossingClass(&P, &R, a, b);
    if (c == 1)
      ++count;
    else if (c == 2 && a->y > y - 1e-6 && b->y > y - 1e-6)
      ++count;
  }
  return count % 2;
}

void AreaMesher::RemoveOutside(bool conformingMesh) {
  std::vector<MeshTriangle*> live;
  for (MeshTriangle* t : triangles)
    if (!t->dead) live.push_back(t);
  auto touchesSuper = [&](const MeshTriangle* t) {
    for (MeshPoint* v : t->v)
      if (v == m_super[0] || v == m_super[1] || v == m_super[2]) return true;
    return false;
  };
  std::vector<MeshTriangle*> doomed;
  if (conformingMesh) {
    // Regions between boundary edges: each lies wholly inside or wholly outside.
    std::unordered_map<const MeshTriangle*, int> comp;
    comp.reserve(live.size() * 2);
    std::vector<int> inside;
    for (MeshTriangle* t : live) {
      if (comp.count(t)) continue;
      int id = (int)inside.size();
      std::vector<MeshTriangle*> stack{t}, members;
      comp[t] = id;
      while (!stack.empty()) {
        MeshTriangle* u = stack.back();
        stack.pop_back();
        members.push_back(u);
        for (int k = 0; k < 3; ++k) {
          MeshTriangle* n = u->nb[k];
          if (!n || (u->constrained >> k & 1) || comp.count(n)) continue;
          comp[n] = id;
          stack.push_back(n);
        }
      }
      int in = 0;
      bool decided = false;
      // The first centroid that is not on the boundary decides for the whole region, which saves
      // the pass over all edges for each triangle. A region without a usable centroid counts as
      // outside.
      for (MeshTriangle* u : members) {
        if (touchesSuper(u)) continue;
        int r = PointInRegion(u->gx, u->gy);
        if (r >= 0) {
          in = r;
          decided = true;
          break;
        }
      }
      inside.push_back(decided ? in : 0);
    }
    for (MeshTriangle* t : live)
      if (touchesSuper(t) || !inside[comp[t]]) doomed.push_back(t);
  } else {
    for (MeshTriangle* t : live)
      if (touchesSuper(t) || PointInRegion(t->gx, t->gy) != 1) doomed.push_back(t);
  }
  // Marked first so that the survivors can cut their links to all removed neighbours. The mark is
  // taken back below because KillTriangle ignores a triangle that is already dead.
  for (MeshTriangle* t : doomed) t->dead = true;
  for (MeshTriangle* t : live)
    if (!t->dead)
      for (int k = 0; k < 3; ++k)
        if (t->nb[k] && t->nb[k]->dead) t->nb[k] = nullptr;
  for (MeshTriangle* t : doomed) {
    t->dead = false;
    KillTriangle(t);
  }
  CompactTriangles();
  ResetHints();
}

// ---------------------------------------------------------------- refinement

bool AreaMesher::SplitBoundaryEdge(MeshTriangle* t, int k) {
  MeshPoint* a = t->v[k];
  MeshPoint* b = t->v[(k + 1) % 3];
  bool added;
  MeshPoint* m =
      FindOrAddPoint((a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2, (a->size + b->size) / 2, 0, 0, &added);
  // The midpoint is already taken by another point, so the edge cannot be halved.
  if (!added) return false;
  // Undoes the new point after a failed insertion. It was the last one appended, so pop_back
  // removes exactly this one.
  if (!Insert(m, t, k)) {
    m->dead = true;
    RemovePointFromIndex(m);
    points.pop_back();
    return false;
  }
  ReplaceBoundaryEdge(a, b, m);
  return true;
}

// Takes the triangle with the greatest need again and again and inserts its circumcentre, or the
// midpoint of a boundary edge that is in the way. Returns 1 when the queue is empty and 0 when it
// had to stop early.
int AreaMesher::Refine() {
  QueueClear();
  for (MeshTriangle* t : triangles)
    if (!t->dead) PushNeed(t);  // the list is in creation order
  if (statusText) statusText("网格生成中...");
  maxNeedAfterRefinement = 0;
  double startNeed = QueueTopNeed();
  if (startNeed <= 0) return 1;
  // Bound on insertions: many times the count of triangles the sizes ask for.
  double area = 0, hmin = 1e300;
  for (MeshTriangle* t : triangles)
    if (!t->dead) area += 0.5 * std::fabs(Orient(t->v[0], t->v[1], t->v[2]->x, t->v[2]->y));
  for (MeshPoint* p : points)
    if (p->size > 0) hmin = std::min(hmin, p->size);
  // With an area of 100 and a smallest size of 1 this is 400; with 40 points the bound becomes
  // 3200 + 800 + 10000 = 14000, and it is capped at 5e7.
  double expected = hmin < 1e300 ? area / (0.25 * hmin * hmin) : 0;
  insertionBound =
      maxInsertions > 0 ? maxInsertions : (int64_t)std::min(5e7, 8 * expected + 20.0 * points.size() + 10000);
  // From here on dead records are reused at once and the triangle list is not kept up;
  // RebuildTriangleList must run before the list is used again.
  m_refining = true;
  int64_t sinceProgress = 0;
  // A refinement that cannot finish leaves the triangles as they are, with the status and the
  // message.
  auto fail = [&](Status why) {
    m_refining = false;
    RebuildTriangleList();
    status = why;
    if (messageBox)
      messageBox(
          "剖分失败！产生的原因可能包括：1.剖分的边界不封闭；2.边界相互之间没有首位相接；3."
          "没有指定合理的边界剖分尺寸；4.程序无法自动寻找合适的边界尺寸；5.剖分区域内存在间距非常小的两个节点；6."
          "指定的剖分尺寸过小。");
    return 0;
  };
  HeapItem top;
  while (QueuePop(top)) {
    MeshTriangle* t = top.t;
    // Items are not taken out of the queue when their triangle dies. The number is compared too,
    // because the record may by now hold a newer triangle.
    if (t->dead || t->seq != top.seq) continue;
    if (insertions >= insertionBound) {
      maxNeedAfterRefinement = top.need;
      return fail(kBoundReached);
    }
    int crossed;
    MeshTriangle* at = Locate(t->cx, t->cy, t, &crossed);
    bool done = false;
    if (at && crossed >= 0) {
      // The circumcentre lies beyond a boundary edge: split that edge.
      if (at->constrained >> crossed & 1) done = SplitBoundaryEdge(at, crossed);
    } else if (at) {
      if (BuildCavity(t->cx, t->cy, at, -1, m_cavity, m_border)) {
        // A circumcentre inside the diametral circle of a boundary edge splits that edge.
        MeshTriangle* enc = nullptr;
        int encK = -1;
        for (const Border& e : m_border) {
          if (!e.con) continue;
          // A negative dot product means the centre sees a-b under more than a right angle, so it
          // lies inside the circle on a-b as diameter. For a (0,0), b (2,0) and centre (1, 0.5) it
          // is -1 + 0.25.
          if ((t->cx - e.a->x) * (t->cx - e.b->x) + (t->cy - e.a->y) * (t->cy - e.b->y) < 0) {
            enc = e.in;
            // An edge has the index of its first vertex, so finding e.a gives the edge.
            for (int k = 0; k < 3; ++k)
              if (enc->v[k] == e.a) encK = k;
            break;
          }
        }
        if (enc) {
          // The split builds its own cavity in the same m_cavity and m_border, so the border read
          // above is no longer valid after this call.
          done = SplitBoundaryEdge(enc, encK);
        } else {
          // The new point's size is the mean of the corner sizes weighted by 1 / distance. The
          // corners are about equally far from the circumcentre, so sizes 1, 2 and 3 give about 2.
          double h = 0, w = 0;
          for (MeshPoint* v : t->v) {
            double d = std::max(Hypot(v->x - t->cx, v->y - t->cy), 1e-300);
            h += v->size / d;
            w += 1 / d;
          }
          bool added;
          MeshPoint* p = FindOrAddPoint(t->cx, t->cy, 0, h / w, 1, 0, &added);
          if (added) {
            // Uses the cavity built above. The point is created only now, so a refused
            // circumcentre leaves no point behind.
            Commit(p, m_cavity, m_border, false);
            done = true;
          }
        }
      }
    }
    if (done) {
      ++insertions;
      // Splitting an edge some way off may leave the triangle standing. It goes to the front again
      // to be tried against the changed mesh.
      if (!t->dead) PushBack(t);
    }
    // A triangle that could not be refined (its circumcentre on an existing point, or no valid
    // cavity) is left as it is; it is counted in maxNeedAfterRefinement.
    if (m_unusable > 0) return fail(kUnusableTriangle);
    if (progress && ++sinceProgress >= 1000) {
      sinceProgress = 0;
      progress(QueueTopNeed() / startNeed);
    }
  }
  m_refining = false;
  RebuildTriangleList();
  for (MeshTriangle* t : triangles) maxNeedAfterRefinement = std::max<int>(maxNeedAfterRefinement, t->need);
  return 1;
}

// ---------------------------------------------------------------- clean-up

void AreaMesher::RemoveValenceFour() {
  auto inCircle = [](const MeshPoint* a, const MeshPoint* b, const MeshPoint* c, const MeshPoint* d) {
    double adx = a->x - d->x, ady = a->y - d->y, bdx = b->x - d->x, bdy = b->y - d->y, cdx = c->x - d->x,
           cdy = c->y - d->y;
    double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                 (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    // Dividing by the squared sum of squared distances makes the result independent of the model's
    // scale, so that one tolerance fits all sizes.
    double scale = (adx * adx + ady * ady + bdx * bdx + bdy * bdy + cdx * cdx + cdy * cdy);
    return det / (scale * scale + 1e-300);  // > 0: d inside the circle through a, b, c (CCW)
  };
  size_t n = points.size();
  for (size_t pi = 0; pi < n; ++pi) {
    MeshPoint* p = points[pi];
    // Only points placed at circumcentres are movable, so boundary points and edge midpoints are
    // not removed.
    if (!p->movable || p->dead || !p->hint || p->hint->dead) continue;
    // The fan around p, counter-clockwise; only closed fans of exactly four triangles.
    MeshTriangle* fan[4];
    MeshPoint* ring[5];
    int cnt = 0;
    MeshTriangle* t = p->hint;
    bool closed = false;
    while (t && cnt < 5) {
      int i = t->v[0] == p ? 0 : t->v[1] == p ? 1 : 2;
      if (cnt == 4) {
        closed = (t == fan[0]);
        break;
      }
      // Fan triangle j has ring[j] and ring[j + 1] as its edge opposite p. A point with three
      // triangles closes with cnt = 3 and is skipped below.
      fan[cnt] = t;
      ring[cnt] = t->v[(i + 1) % 3];
      ring[cnt + 1] = t->v[(i + 2) % 3];
      ++cnt;
      t = t->nb[(i + 2) % 3];
      if (t == fan[0]) {
        closed = true;
        break;
      }
    }
    if (!closed || cnt != 4) continue;
    // Outer neighbours and their boundary flags.
    MeshTriangle* outer[4];
    bool con[4];
    int first = 0;
    for (int j = 0; j < 4; ++j) {
      int i = fan[j]->v[0] == p ? 0 : fan[j]->v[1] == p ? 1 : 2;
      outer[j] = fan[j]->nb[(i + 1) % 3];
      con[j] = fan[j]->constrained >> ((i + 1) % 3) & 1;
      if (fan[j]->seq < fan[first]->seq) first = j;
    }
    // The diagonal through B, the second end of the first triangle's edge opposite p.
    int iFirst = fan[first]->v[0] == p ? 0 : fan[first]->v[1] == p ? 1 : 2;
    int bRing = iFirst == 0 ? first + 1 : first;
    // Diagonal d joins ring[d] and ring[d + 2]. If the four-sided hole has a reflex corner, one
    // diagonal runs outside it; both triangles must be properly counter-clockwise.
    auto valid = [&](int d) {
      MeshPoint* r0 = ring[d % 4];
      MeshPoint* r1 = ring[(d + 1) % 4];
      MeshPoint* r2 = ring[(d + 2) % 4];
      MeshPoint* r3 = ring[(d + 3) % 4];
      return StrictlyLeft(r0, r1, r2->x, r2->y) && StrictlyLeft(r2, r3, r0->x, r0->y);
    };
    auto delaunay = [&](int d) {
      return inCircle(ring[d % 4], ring[(d + 1) % 4], ring[(d + 2) % 4], ring[(d + 3) % 4]) <= 1e-12;
    };
    // Diagonals d and d + 2 are the same, so there are two choices. The preferred one is taken if
    // valid and Delaunay, else the other if it is both, else the preferred one if merely valid;
    // failing that the point stays.
    int d = bRing % 2;
    if (!(valid(d) && delaunay(d))) {
      if (valid(1 - d) && delaunay(1 - d))
        d = 1 - d;
      else if (!valid(d))
        continue;
    }
    MeshPoint* r[4] = {ring[d % 4], ring[(d + 1) % 4], ring[(d + 2) % 4], ring[(d + 3) % 4]};
    MeshTriangle* o[4] = {outer[d % 4], outer[(d + 1) % 4], outer[(d + 2) % 4], outer[(d + 3) % 4]};
    bool c[4] = {con[d % 4], con[(d + 1) % 4], con[(d + 2) % 4], con[(d + 3) % 4]};
    MeshTriangle* oldT[4] = {fan[d % 4], fan[(d + 1) % 4], fan[(d + 2) % 4], fan[(d + 3) % 4]};
    for (MeshTriangle* f : fan) f->dead = true;  // out of the way of the back-pointer update
    MeshTriangle* T1 = NewTriangle(r[0], r[1], r[2]);
    MeshTriangle* T2 = NewTriangle(r[2], r[3], r[0]);
    T1->nb[0] = o[0];
    T1->nb[1] = o[1];
    T1->nb[2] = T2;
    T2->nb[0] = o[2];
    T2->nb[1] = o[3];
    T2->nb[2] = T1;
    T1->constrained = (c[0] ? 1 : 0) | (c[1] ? 2 : 0);
    T2->constrained = (c[2] ? 1 : 0) | (c[3] ? 2 : 0);
    // New owner of each outer edge: T1 has the first two and T2 the last two, and the diagonal is
    // edge 2 of both.
    MeshTriangle* newT[4] = {T1, T1, T2, T2};
    for (int j = 0; j < 4; ++j)
      if (o[j])
        for (int k = 0; k < 3; ++k)
          if (o[j]->nb[k] == oldT[j]) o[j]->nb[k] = newT[j];
    // KillTriangle ignores dead triangles, so the temporary mark has to come off first.
    for (MeshTriangle* f : fan) {
      f->dead = false;
      KillTriangle(f);
    }
    p->dead = true;
    p->hint = nullptr;
    RemovePointFromIndex(p);
  }
  // The list is thinned out only after the loop, which goes through it by index.
  std::vector<MeshPoint*> keep;
  for (MeshPoint* p : points)
    if (!p->dead) keep.push_back(p);
  points.swap(keep);
  CompactTriangles();
}

// ---------------------------------------------------------------- smoothing

void AreaMesher::SmoothTriangles(int passes) {
  Smooth(passes, false);
  for (MeshTriangle* t : triangles) {
    // Centroid and circumcircle follow the moved points; the refine needs are not recomputed.
    MeshPoint *a = t->v[0], *b = t->v[1], *c = t->v[2];
    double bx = b->x - a->x, by = b->y - a->y, cx = c->x - a->x, cy = c->y - a->y;
    double d = 2 * (bx * cy - by * cx);
    // A flat triangle keeps its former circle.
    if (std::fabs(d) > 1e-300) {
      double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
      double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
      t->cx = a->x + ux;
      t->cy = a->y + uy;
      t->radius = std::sqrt(ux * ux + uy * uy);
    }
    t->gx = (a->x + b->x + c->x) * 0.3333333333333333;
    t->gy = (a->y + b->y + c->y) * 0.3333333333333333;
  }
}

void AreaMesher::SmoothQuads(int passes) { Smooth(passes, true); }

void AreaMesher::Smooth(int passes, bool quads) {
  if (statusText) statusText("网格光滑中...");
  // The index ties each point to its neighbour list, so every corner of an element must be in the
  // point list.
  for (size_t i = 0; i < points.size(); ++i) points[i]->index = (int)i;
  // Neighbour lists in element-list order; a point shared by two elements counts twice.
  std::vector<std::vector<MeshPoint*>> nbr(points.size());
  auto note = [&](MeshPoint* p, MeshPoint* a, MeshPoint* b) {
    if (!p->movable) return;
    nbr[p->index].push_back(a);
    nbr[p->index].push_back(b);
  };
  if (quads) {
    for (MeshQuad* q : quadrilaterals)
      for (int k = 0; k < 4; ++k) note(q->v[k], q->v[(k + 3) % 4], q->v[(k + 1) % 4]);
  } else {
    for (MeshTriangle* t : triangles)
      for (int k = 0; k < 3; ++k) note(t->v[k], t->v[(k + 1) % 3], t->v[(k + 2) % 3]);
  }
  size_t moves = 0, total = (size_t)std::max(passes, 0) * points.size();
  for (int pass = 0; pass < passes; ++pass) {
    // Points move in place, so later points of the same pass already see the new positions and the
    // result depends on the list order. Only x and y change.
    for (MeshPoint* p : points) {
      ++moves;
      const auto& list = nbr[p->index];
      if (!p->movable || list.empty()) continue;
      double sx = 0, sy = 0;
      for (MeshPoint* q : list) {
        sx += q->x;
        sy += q->y;
      }
      p->x = sx / list.size();
      p->y = sy / list.size();
    }
    if (progress && total) progress((double)moves / total);
  }
  // Moved points are found by their new positions.
  m_pointIndex.clear();
  for (MeshPoint* p : points) IndexPoint(p);
}

// ---------------------------------------------------------------- driver

int AreaMesher::Generate(int smooth, int iterations) {
  status = kOk;
  insertions = 0;
  maxNeedAfterRefinement = 0;
  conforming = true;
  if (boundarySegments.empty()) {
    status = kNoBoundary;
    return 0;
  }
  if (!Prepare()) {
    status = kDegenerate;
    return 0;
  }
  // Both branches clear the triangle pool and the hints into it before new triangles are made.
  // Earlier results also bring old edges and inserted points that have to go.
  if (!triangles.empty() || !quadrilaterals.empty())
    DiscardResults();
  else {
    m_triPool.clear();
    m_freeTris.clear();
    m_pendingFree.clear();
    m_deadTris = 0;
    m_unusable = 0;
    for (MeshPoint* p : points) p->hint = nullptr;
  }
  // The real subdivision, now with the sizes settled by Prepare.
  Subdivide(boundarySegments, boundaryEdges);
  Subdivide(innerLines, innerLineEdges);
  ComputeBox();
  m_boundaryEdgeKeys.clear();
  m_edgeByKey.clear();
  for (MeshEdge* e : boundaryEdges) {
    m_boundaryEdgeKeys.insert(EdgeKey(e->start, e->end));
    m_edgeByKey[EdgeKey(e->start, e->end)] = e;
  }

  // Enclosing triangle on three auxiliary points that are not in the point list.
  double cx = (box1[0] + box2[0]) / 2, cy = (box1[1] + box2[1]) / 2;
  // r is half the diagonal of the box, so the circle of radius r around the centre holds the whole
  // box. The nearest sides of the enclosing triangle are about 1.08 r from the centre, which
  // leaves some room around it.
  double r = std::sqrt((box2[0] - cx) * (box2[0] - cx) + (box1[1] - cy) * (box1[1] - cy));
  MeshPoint super[3];
  super[0].x = cx;
  super[0].y = cy + 2 * r;
  super[1].x = cx - 2 * r;
  super[1].y = cy - 1.1 * r;
  super[2].x = cx + 2 * r;
  super[2].y = cy - 1.1 * r;
  for (int i = 0; i < 3; ++i) {
    // The corners are local variables, so no triangle may keep a pointer to them after the return.
    // RemoveOutside takes away all that touch them, and m_super is cleared right after.
    super[i].size = 1e100;
    super[i].key = 0xFFFFFFF0u + i;
    m_super[i] = &super[i];
  }
  m_last = NewTriangle(&super[0], &super[1], &super[2]);

  size_t nInitial = points.size();
  for (size_t i = 0; i < nInitial; ++i) {
    MeshPoint* p = points[i];
    int crossed;
    // Starts at the latest triangle because neighbouring points of a subdivided segment follow
    // each other in the list, which keeps the walk short.
    MeshTriangle* s = Locate(p->x, p->y, m_last && !m_last->dead ? m_last : triangles.back(), &crossed);
    if (!s || crossed >= 0) {
      // Outside the enclosing triangle or lost by round-off: the point takes no part.
      continue;
    }
    Insert(p, s, -1);
  }
  CompactTriangles();
  conforming = RecoverBoundary();
  if (conforming) {
    for (MeshEdge* e : boundaryEdges) {
      MeshTriangle* t;
      int k;
      // Looked for once more because a midpoint inserted later can remove an edge found earlier.
      // The flags are set only now, when no further recovery insertion has to cross these edges.
      if (!FindEdge(e->start, e->end, &t, &k)) {
        conforming = false;
        break;
      }
      t->constrained |= 1 << k;
      // The flag goes on both sides, since searches read it from whichever triangle they stand in.
      if (MeshTriangle* n = t->nb[k])
        for (int j = 0; j < 3; ++j)
          if (n->nb[j] == t) n->constrained |= 1 << j;
    }
  }
  RemoveOutside(conforming);
  for (int i = 0; i < 3; ++i) m_super[i] = nullptr;

  int ok = Refine();
  if (!ok) {
    CompactTriangles();
    ResetHints();
    return 0;
  }
  // Refining reuses records, so hints may name triangles that have changed; RemoveValenceFour
  // starts its fans from them.
  ResetHints();
  RemoveValenceFour();
  ResetHints();
  if (smooth) SmoothTriangles(iterations);
  return 1;
}
