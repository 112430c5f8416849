// regionexport: floor-load transfer, rigid-floor masters and masses at export.
#include "region/regionexport.h"

#include <algorithm>
#include <cmath>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/frameexport.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "wall/wallexport.h"

namespace {

// Zero, negative and unknown numbers all give null, so callers need only one test for a missing
// node.
const ModelNode* Node(int n) { return n > 0 && Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// A missing end node gives length 0 rather than an error, so such a side adds nothing to a
// perimeter.
double Dist(int a, int b) {
  const ModelNode *p = Node(a), *q = Node(b);
  if (!p || !q) return 0;
  return std::sqrt((p->x - q->x) * (p->x - q->x) + (p->y - q->y) * (p->y - q->y) + (p->z - q->z) * (p->z - q->z));
}

// The member on the side between nodes a and b, loaded with a line load (downwards positive):
// a beam-column gets it as a global-Z load (negative), a wall on S3/S4.
void LoadSide(const FloorRegion& region, int a, int b, int loadCase, double p, bool shaped, double ratio,
              double frameFactor = 1.0) {
  int number = 0, type = 0;
  // With no member on the side, its share of the load is dropped; it is not spread over the other
  // sides.
  if (!region.FindElementByNodes(a, b, number, type)) return;
  // The sign turns only for beam-columns, whose loads act along global Z, upwards positive. The
  // shape, ratio and frameFactor do not reach a wall, which gets the plain value p.
  if (type == 1)
    AddTransferredFrameLoad(number, -frameFactor * p, loadCase, shaped, ratio);
  else
    AddTransferredWallLoad(number, p, loadCase);
}

// Sides from node position from to position to (to > from, wrapping past the end): side i
// joins nodes i-1 and i.
template <class F>
void ForSides(const SmallRegion& sr, int from, int to, F f) {
  // The modulo lets a range run past the last node. With n = 5, from = 3 and to = 6, the sides
  // visited join positions 3-4, 4-0 and 0-1.
  const int n = static_cast<int>(sr.nodes.size());
  for (int i = from + 1; i <= to; ++i)
    f(sr.nodes[static_cast<size_t>((i - 1) % n)], sr.nodes[static_cast<size_t>(i % n)]);
}

// Rows no wall refers to any more are dropped, the rest renumbered in order.
void CompactWallRows() {
  auto& table = WallExportCaseLoads();
  // The map serves twice: first as a flag for rows still referred to, then as the new 1-based
  // number of each kept row. With four rows and row 2 unused it ends as 1, 0, 2, 3.
  std::vector<int> map(WallData().exportLoads.size(), 0);
  for (auto& row : table)
    for (int k : row)
      if (k >= 1 && static_cast<size_t>(k) <= map.size()) map[static_cast<size_t>(k - 1)] = 1;
  std::vector<WallLoad> kept;
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i]) kept.push_back(WallData().exportLoads[i]), map[i] = static_cast<int>(kept.size());
  // Equal sizes mean nothing was dropped, so the old numbers still hold and the references can
  // stay as they are.
  if (kept.size() == WallData().exportLoads.size()) return;
  WallData().exportLoads.swap(kept);
  for (auto& row : table)
    for (int& k : row)
      if (k >= 1) k = map[static_cast<size_t>(k - 1)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Small-region geometry

void AreaAndCentroid(SmallRegion& sr, const FloorRegion& region, double& area, double centroid[3]) {
  area = 0;
  centroid[0] = centroid[1] = centroid[2] = 0;
  std::vector<const ModelNode*> p;
  // Nodes missing from the model are skipped, so the area is that of the polygon through the
  // remaining ones.
  for (int k : sr.nodes)
    if (const ModelNode* q = Node(k)) p.push_back(q);
  if (p.empty()) {
    sr.area = 0;
    return;
  }
  const double* nrm = region.outline.plane;
  double M[3] = {0, 0, 0}, A = 0;
  // The panel is cut into a fan of triangles from its first node. Triangles that fall outside a
  // concave panel get the opposite sign and cancel the surplus. With one or two nodes the loop
  // does not run and A stays 0.
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    const double u[3] = {p[i]->x - p[0]->x, p[i]->y - p[0]->y, p[i]->z - p[0]->z};
    const double v[3] = {p[i + 1]->x - p[0]->x, p[i + 1]->y - p[0]->y, p[i + 1]->z - p[0]->z};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double a = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / 2;
    // Sign by the region's normal (the z component on a floor), so a vertical region works too.
    if (w[0] * nrm[0] + w[1] * nrm[1] + w[2] * nrm[2] < 0) a = -a;
    M[0] += a * (p[0]->x + p[i]->x + p[i + 1]->x) / 3;
    M[1] += a * (p[0]->y + p[i]->y + p[i + 1]->y) / 3;
    M[2] += a * (p[0]->z + p[i]->z + p[i + 1]->z) / 3;
    A += a;
  }
  if (std::fabs(A) > 1e-300) {
    // M and A carry the same sign, so the quotient is the right centroid whichever way round the
    // nodes are listed; only the returned area needs the absolute value.
    for (int k = 0; k < 3; ++k) centroid[k] = M[k] / A;
  } else {  // a degenerate panel: the mean of its nodes
    for (const ModelNode* q : p) centroid[0] += q->x, centroid[1] += q->y, centroid[2] += q->z;
    for (int k = 0; k < 3; ++k) centroid[k] /= static_cast<double>(p.size());
  }
  area = std::fabs(A);
  // TransferLoads and AddRegionMasses read this stored value instead of computing the area
  // themselves, so this function has to run before them whenever nodes have moved.
  sr.area = static_cast<float>(area);
}

double Perimeter(const SmallRegion& sr) {
  const size_t n = sr.nodes.size();
  double P = 0;
  // Two nodes count their distance there and back; a single node gives 0, which TransferLoads
  // treats as nothing to distribute.
  for (size_t i = 0; i < n && n >= 2; ++i) P += Dist(sr.nodes[i], sr.nodes[(i + 1) % n]);
  return P;
}

bool SmallRegionContainsPoint(const SmallRegion& sr, const FloorRegion& region, double x, double y, double z,
                              bool boundaryValue) {
  const size_t n = sr.nodes.size();
  if (n < 3) return false;
  std::vector<PlanePoint> poly;
  for (int k : sr.nodes) {
    const ModelNode* q = Node(k);
    // One missing node makes the answer false, even when boundaryValue is true.
    if (!q) return false;
    poly.push_back(region.outline.ToPlane(q->x, q->y, q->z));
  }
  const PlanePoint p = region.outline.ToPlane(x, y, z);
  const double tol = Model().planeTolerance;
  bool in = false;
  // Each side is first tested for the point lying on it, then for a crossing. A boundary hit on a
  // later side returns at once and overrides the crossings counted so far.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const PlanePoint a = poly[j], b = poly[i];
    const double dx = b.u - a.u, dy = b.v - a.v, len = std::hypot(dx, dy);
    if (len > 0) {
      // t is the projection onto the side times its length, so it runs from 0 to len * len and the
      // end tolerance is scaled by len too. For a side of 4 and a tolerance of 0.01, t may lie
      // between -0.04 and 16.04.
      const double t = (p.u - a.u) * dx + (p.v - a.v) * dy;
      const double dist = std::fabs((p.u - a.u) * dy - (p.v - a.v) * dx) / len;
      if (dist <= tol && t >= -tol * len && t <= len * len + tol * len) return boundaryValue;
    } else if (std::hypot(p.u - a.u, p.v - a.v) <= tol) {
      return boundaryValue;
    }
    // One end is compared strictly and the other not, so a corner at the height of the point is
    // not counted twice. The test also skips sides with a.v equal to b.v, which would divide by
    // zero.
    if ((a.v > p.v) != (b.v > p.v) && p.u < a.u + (p.v - a.v) * (b.u - a.u) / (b.v - a.v)) in = !in;
  }
  return in;
}

// ---------------------------------------------------------------------------------------------
// Shapes and modes

bool FindRightAngleCorners(const SmallRegion& sr, int* nodes4, int* positions4) {
  const int n = static_cast<int>(sr.nodes.size());
  if (n < 4) return false;
  // The limit is compared with the raw dot product, not with a cosine, so the same angular error
  // passes on short sides and fails on long ones.
  const double tol = 0.1 * Model().drawOptions.NodeSpacing;
  int found = 0, pos[4] = {}, nod[4] = {};
  for (int j = 0; j < n; ++j) {
    const ModelNode *a = Node(sr.nodes[static_cast<size_t>((j + n - 1) % n)]),
                    *b = Node(sr.nodes[static_cast<size_t>(j)]), *c = Node(sr.nodes[static_cast<size_t>((j + 1) % n)]);
    if (!a || !b || !c) return false;
    const double u[3] = {b->x - a->x, b->y - a->y, b->z - a->z}, v[3] = {c->x - b->x, c->y - b->y, c->z - b->z};
    // A node in the middle of a straight side has a large dot product and is passed over, so a
    // rectangle with extra nodes on its sides still yields four corners.
    if (std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) >= tol) continue;
    // A fifth right angle rejects the shape: an L-shaped panel has six and does not count as a
    // rectangle.
    if (found == 4) return false;
    pos[found] = j, nod[found] = sr.nodes[static_cast<size_t>(j)];
    ++found;
  }
  if (found != 4) return false;
  for (int k = 0; k < 4; ++k) {
    if (nodes4) nodes4[k] = nod[k];
    if (positions4) positions4[k] = pos[k];
  }
  return true;
}

bool IsModeSuitable(const SmallRegion& sr, int mode) {
  if (mode < 0 || mode > 5) return false;
  if (mode >= 1 && mode <= 3) return FindRightAngleCorners(sr, nullptr, nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Receivers

void AddTransferredFrameLoad(int frame, double value, int loadCase, bool shaped, double ratio) {
  if (std::fabs(value) < 1e-5) return;
  const FrameElement* e = FrameData().table.IsValidID(frame) ? FrameData().table.GetByID(frame) : nullptr;
  auto& table = FrameExportData().caseLoads;
  if (!e || loadCase < 1 || static_cast<size_t>(loadCase) > table.size()) return;
  auto& row = table[static_cast<size_t>(loadCase - 1)];
  if (static_cast<size_t>(frame) > row.size()) return;
  // Load rows are kept separately for each export group, so a reference has a meaning only
  // together with the group of its member.
  const int kind = FrameExportGroupOf(*e);
  int32_t& ref = row[static_cast<size_t>(frame - 1)];
  // The row is changed in a copy because several members may refer to the same one. The copy
  // starts from the loads already there, so two panels on either side of a beam add up.
  FrameLoad load;
  if (ref >= 1 && static_cast<size_t>(ref) <= FrameExportData().loads[kind].size())
    load = FrameExportData().loads[kind][static_cast<size_t>(ref - 1)];
  double p[4], v[4];
  int n;
  if (!shaped) {
    // Positions below zero are fractions of the length: 0 is the start and -1.0 the far end.
    p[0] = 0, v[0] = value, p[1] = -1.0, v[1] = value, n = 2;
  } else {
    // The shape is symmetric, so a ratio above one half is mirrored: 0.7 becomes 0.3, with the
    // plateau from 0.3 to 0.7. At 0.5 the two plateau points would coincide, hence the three-point
    // triangle.
    double r = ratio > 0.5 ? 1 - ratio : ratio;
    if (std::fabs(r - 0.5) < 1e-5) {
      p[0] = 0, v[0] = 0, p[1] = -r, v[1] = value, p[2] = -1.0, v[2] = 0, n = 3;
    } else {
      p[0] = 0, v[0] = 0, p[1] = -r, v[1] = value, p[2] = -(1 - r), v[2] = value, p[3] = -1.0, v[3] = 0, n = 4;
    }
  }
  const double L = e->Length();
  load.distributed[2].AddPolyline(n, p, v, &L);
  // Loads that cancel out leave reference 0, meaning no load. The previous row may now be unused;
  // Transfer compacts the tables at the end.
  ref = load.IsZero() ? 0 : FrameExportData().FindOrAdd(kind, load);
}

void AddTransferredWallLoad(int wall, double value, int loadCase) {
  if (std::fabs(value) < 1e-5) return;
  auto& table = WallExportCaseLoads();
  if (!WallData().table.IsValidID(wall) || loadCase < 1 || static_cast<size_t>(loadCase) > table.size()) return;
  auto& row = table[static_cast<size_t>(loadCase - 1)];
  if (static_cast<size_t>(wall) > row.size()) return;
  int& ref = row[static_cast<size_t>(wall - 1)];
  WallLoad ld;
  // As with frames, the sum is built in a copy, so other walls that share the old row keep their
  // loads.
  if (ref >= 1 && static_cast<size_t>(ref) <= WallData().exportLoads.size())
    ld = WallData().exportLoads[static_cast<size_t>(ref - 1)];
  ld.S[2] += value;
  ld.S[3] += value;
  if (ld.IsZero()) {
    ref = 0;
    return;
  }
  // An equal row is reused before a new one is appended; references are the index plus 1, with 0
  // left for no load.
  for (size_t j = 0; j < WallData().exportLoads.size(); ++j)
    if (WallData().exportLoads[j] == ld) {
      ref = static_cast<int>(j) + 1;
      return;
    }
  WallData().exportLoads.push_back(ld);
  ref = static_cast<int>(WallData().exportLoads.size());
}

// ---------------------------------------------------------------------------------------------
// Modes

void TransferLoads(const SmallRegion& sr, const FloorRegion& region) {
  if (sr.mode == 0 || sr.loads.items.empty()) return;
  const int n = static_cast<int>(sr.nodes.size());
  if (n < 3) return;
  const double A = sr.area, P = Perimeter(sr);
  if (sr.mode >= 1 && sr.mode <= 3) {
    int c[4], pos[4];
    // When the nodes no longer form four right-angle corners, modes 1 to 3 transfer nothing; there
    // is no fallback to another mode here.
    if (!FindRightAngleCorners(sr, c, pos)) return;
    // The first two sides stand for both pairs of the rectangle. A side may consist of several
    // segments: with five nodes and corners at positions 0, 1, 3 and 4, side 1 covers positions 1
    // to 3 and side 3 runs from 4 to 5, which wraps to 0.
    const double L1 = Dist(c[0], c[1]), L2 = Dist(c[1], c[2]);
    const double Lmax = std::max(L1, L2), Lmin = std::min(L1, L2);
    if (Lmax <= 0) return;
    // Sides s = 0..3 run from corner s to corner s + 1: positions pos[s] .. pos[s + 1].
    const int from[4] = {pos[0], pos[1], pos[2], pos[3]}, to[4] = {pos[1], pos[2], pos[3], pos[0] + n};
    for (const auto& [lc, q] : sr.loads.items) {
      if (sr.mode <= 2) {
        const double a = sr.mode == 1 ? Lmax : Lmin;
        // Two sides of length a carry the whole load. For a 6 x 4 panel with q = 2, the total is
        // 48: mode 1 puts 4 per length on the sides of 6, mode 2 puts 6 per length on the sides of
        // 4.
        const double p = q * A / (2 * a);
        // Mode 1: the L1 sides (s = 0, 2) when L1 >= L2; mode 2: the L1 sides when L1 < L2.
        const bool l1Sides = sr.mode == 1 ? L1 >= L2 : L1 < L2;
        // In a square the two modes still differ: mode 1 takes sides 0 and 2, mode 2 takes sides 1
        // and 3.
        for (int s = l1Sides ? 0 : 1; s < 4; s += 2)
          ForSides(sr, from[s], to[s], [&](int a1, int b1) { LoadSide(region, a1, b1, lc, p, false, 0); });
      } else {
        // This is the peak of the two-way shapes, equal to q * Lmin / 2. For 6 x 4 and q = 2 it is
        // 4; the long sides take 16 each and the short ones 8 each, together the full 48.
        const double p = q * A / (2 * Lmax);
        for (int s = 0; s < 4; ++s) {
          const double g = (s % 2 == 0) ? L1 : L2;
          const bool longSide = L1 > L2 ? s % 2 == 0 : s % 2 == 1;
          // The plateau starts at Lmin / 2 from the corner, as a fraction of the long side: 4 / 12
          // = 1/3 for 6 x 4. Short sides, and each side of a square, use 0.5, a triangle.
          const double r = (longSide && L1 != L2) ? Lmin / (2 * Lmax) : 0.5;
          const double f = g > 0 ? (g - Lmin / 2) / g : 0;  // mean of the trapezoid or triangle
          // The shape is applied only when one segment spans the whole side. On a divided side it
          // would be repeated on each member, so the members get the uniform mean f * p instead,
          // which keeps the side's total.
          if (to[s] - from[s] == 1) {
            const int a1 = sr.nodes[static_cast<size_t>(from[s] % n)], b1 = sr.nodes[static_cast<size_t>(to[s] % n)];
            int number = 0, type = 0;
            if (!region.FindElementByNodes(a1, b1, number, type)) continue;
            if (type == 1)
              AddTransferredFrameLoad(number, -p, lc, true, r);
            else
              AddTransferredWallLoad(number, f * p, lc);
          } else {
            ForSides(sr, from[s], to[s], [&](int a1, int b1) { LoadSide(region, a1, b1, lc, f * p, false, 0); });
          }
        }
      }
    }
    return;
  }
  if (P <= 0) return;
  for (const auto& [lc, q] : sr.loads.items) {
    // Modes 4 and 5 share this mean line load. For 6 x 4 and q = 2 it is 48 / 20 = 2.4; in mode 4
    // a beam of 6 gets a triangle with peak 4.8, which again sums to 14.4.
    const double p = q * A / P;
    ForSides(sr, 0, n, [&](int a1, int b1) {
      if (sr.mode == 4)
        LoadSide(region, a1, b1, lc, p, true, 0.5, 2.0);  // triangle, peak 2p at mid-length
      else
        LoadSide(region, a1, b1, lc, p, false, 0);
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Masters and masses

void ComputeMassCentre(FloorRegion& region) {
  double W = 0, S = 0, MW[3] = {0, 0, 0}, MA[3] = {0, 0, 0};
  for (SmallRegion& sr : region.smallRegions) {
    double A, C[3];
    AreaAndCentroid(sr, region, A, C);
    double w = 0;
    // The surface loads of the different cases are added without mass factors; they serve only as
    // weights for the position of the centre.
    for (const auto& e : sr.loads.items) w += e.second;
    W += w * A, S += A;
    for (int k = 0; k < 3; ++k) MW[k] += w * A * C[k], MA[k] += A * C[k];
  }
  // Two panels of area 10 centred at x = 2 and x = 6 with loads 1 and 3 give (20 + 180) / 40 = 5.
  // When the net load vanishes, the plain area centroid is taken (here 4); without area too, the
  // centre keeps its former value.
  if (std::fabs(W) >= 1e-10) {
    for (int k = 0; k < 3; ++k) region.massCentre[k] = MW[k] / W;
  } else if (S > 0) {
    for (int k = 0; k < 3; ++k) region.massCentre[k] = MA[k] / S;
  }
}

int ComputeMassCentres(int nodeCount) {
  if (RegionData().regions.empty()) return 0;
  int created = 0;
  const size_t R = RegionData().regions.size();
  for (size_t i = 0; i < R; ++i) {
    UI().ShowProgress(static_cast<double>(i + 1) / static_cast<double>(R));
    FloorRegion& r = RegionData().regions[i];
    // Load-guide regions pass through here as well, because this stores their panel areas, which
    // AddRegionMasses needs later.
    ComputeMassCentre(r);
    r.masterNode = 0;
    if (r.kind != 0) continue;
    const int existing = FindNodeAt({r.massCentre[0], r.massCentre[1], r.massCentre[2]});
    // Generated masters are numbered without gaps in region order: with 100 nodes the first is
    // 101. A region whose centre falls on an existing node uses up no number.
    r.masterNode = existing > 0 ? existing : nodeCount + ++created;
  }
  return created;
}

void AssignRigidFloorMasters() {
  // Old ties are cleared first, since the pass below treats a master of 0 as not yet tied.
  for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->master = 0;
  for (FloorRegion& r : RegionData().regions) {
    if (r.kind != 0 || r.masterNode <= 0) continue;
    // Panel nodes are tied unconditionally, so a node shared by two rigid regions ends with the
    // master of the later one. The second pass fills in only nodes that are still free.
    for (const SmallRegion& sr : r.smallRegions)
      for (int n : sr.nodes)
        if (ModelNode* m = Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr) m->master = r.masterNode;
    // Region nodes inside a panel (boundary counts), judged in the region's plane.
    for (int n : r.nodes) {
      ModelNode* m = Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr;
      if (!m || m->master != 0) continue;
      for (const SmallRegion& sr : r.smallRegions)
        if (SmallRegionContainsPoint(sr, r, m->x, m->y, m->z, true)) {
          m->master = r.masterNode;
          break;
        }
    }
  }
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& m = *Model().nodes.GetAt(p);
    // The bits are added to the node's own restraints. A master pointing at itself gets none, and
    // the next line removes that self-reference.
    if (m.master > 0 && m.master != m.number) m.restraint |= 1 | 2 | 32;
    if (m.master == m.number) m.master = 0;  // a master is not its own slave
  }
}

void AddRegionMasses(FloorRegion& region, ExportContext& ctx) {
  region.totalMass = 0;
  const double g = ctx.Gravity();
  const int N = static_cast<int>(ctx.massAcc.size());
  const int master = region.masterNode;
  const double xc = region.massCentre[0], yc = region.massCentre[1];
  for (const SmallRegion& sr : region.smallRegions) {
    if (sr.nodes.empty()) continue;
    double w = 0;
    for (const auto& [lc, q] : sr.loads.items)
      if (lc >= 1) w += q * ctx.MassFactor(lc);
    // Force per area times area gives a weight, and division by g turns it into mass. The area
    // must already be stored by ComputeMassCentre or Transfer.
    const double m = sr.area * w / g;
    region.totalMass += m;
    // The panel's mass is split equally among its nodes, whatever the panel's shape.
    const double share = m / static_cast<double>(sr.nodes.size());
    for (int n : sr.nodes) {
      if (n < 1 || n > N) continue;
      auto& a = ctx.massAcc[static_cast<size_t>(n - 1)];
      // In a rigid region the horizontal mass goes to the master after the loop; giving it to the
      // nodes as well would count it twice.
      if (region.kind != 0) a[0] += share, a[1] += share;
      a[2] += share;
      const ModelNode* node = Node(n);
      // Only nodes tied to this master, or the master itself, add rotational mass. Four nodes with
      // a share of 2 at the corners of a 6 x 4 panel centred on the master give 4 * 2 * (9 + 4) =
      // 104.
      if (master > 0 && master <= N && node && (node->master == master || n == master)) {
        const double dx = node->x - xc, dy = node->y - yc;
        ctx.massAcc[static_cast<size_t>(master - 1)][3] += share * (dx * dx + dy * dy);
      }
    }
  }
  if (master > 0 && master <= N) {
    // Accumulated rather than set: the accumulator starts at zero, and a node that is master
    // of one floor may carry masses of another region as well.
    auto& a = ctx.massAcc[static_cast<size_t>(master - 1)];
    a[0] += region.totalMass, a[1] += region.totalMass;
    // Only generated masters have an entry in masterPoints; an existing node acting as master
    // keeps its own position.
    if (master > ctx.nodes && static_cast<size_t>(master - ctx.nodes - 1) < ctx.masterPoints.size()) {
      auto& pt = ctx.masterPoints[static_cast<size_t>(master - ctx.nodes - 1)];
      pt[0] = xc, pt[1] = yc;
    }
  }
}

int RegionMaxLoadCase() {
  int L = 0;
  for (const FloorRegion& r : RegionData().regions)
    for (const SmallRegion& sr : r.smallRegions)
      if (!sr.loads.items.empty()) L = std::max<int>(L, sr.loads.items.back().first);
  return L;
}

// ---------------------------------------------------------------------------------------------
// Hooks

namespace {

int CreateMasters(ExportContext& ctx) {
  ctx.masterPoints.clear();
  ctx.masterLevels.clear();
  const int E = ComputeMassCentres(ctx.nodes);
  // The points are appended in the same region order in which ComputeMassCentres numbered the
  // masters, so master ctx.nodes + k finds its point at index k - 1. AddRegionMasses relies on
  // this.
  for (const FloorRegion& r : RegionData().regions)
    if (r.kind == 0 && r.masterNode > ctx.nodes) {
      ctx.masterPoints.push_back({r.massCentre[0], r.massCentre[1], r.massCentre[2]});
      ctx.masterLevels.push_back(r.storey);
    }
  return E;
}

// Needs the master numbers set by CreateMasters, and must precede AddMasses, which reads the ties
// for the rotational mass.
void TieSlaves(ExportContext&) { AssignRigidFloorMasters(); }

void AddMasses(ExportContext& ctx) {
  for (FloorRegion& r : RegionData().regions) AddRegionMasses(r, ctx);
}

void Transfer(ExportContext&) {
  if (RegionData().regions.empty()) return;
  UI().ShowStatusText("正在导刚性(或导载)区域内的荷载...");
  const size_t R = RegionData().regions.size();
  for (size_t i = 0; i < R; ++i) {
    UI().ShowProgress(static_cast<double>(i + 1) / static_cast<double>(R));
    FloorRegion& r = RegionData().regions[i];
    for (SmallRegion& sr : r.smallRegions) {
      double A, C[3];
      // The area is refreshed just before the transfer because TransferLoads works from the stored
      // value.
      AreaAndCentroid(sr, r, A, C);
      TransferLoads(sr, r);
    }
  }
  // Compaction waits until the last region is done, since adding up loads step by step leaves
  // intermediate rows that nothing refers to.
  FrameExportData().Compact();
  CompactWallRows();
}

}  // namespace

// Plain assignments, so a repeated call from InstallRegionKind sets the same functions again
// without registering them twice.
void SetRegionExportHooks() {
  FloorExportHooks& h = FloorHooks();
  h.createMasters = CreateMasters;
  h.tieSlaves = TieSlaves;
  h.addMasses = AddMasses;
  h.transferLoads = Transfer;
  h.maxLoadCase = RegionMaxLoadCase;
}
