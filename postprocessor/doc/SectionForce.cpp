// postprocessor/doc/SectionForce: resultants across a cut line through plane elements.
#include "doc/SectionForce.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/ShellAxes.h"
#include "doc/SolidSection.h"

namespace {
constexpr double kFraction = 0.005;  // tolerance on line and edge fractions
constexpr int kValues = 5;           // values per combination at a segment end
}  // namespace

// Each crossing keeps its edge's corner positions and fraction t, so callers can interpolate
// corner values at that point. A line that only touches corner 0 can be found on both the first
// and the last edge; the two s are then nearly equal, and the callers' length test drops the
// piece.
int FindLineCrossings(const double* p1, const double* p2, const double (*corners)[3], int n, LineCrossing out[2]) {
  int found = 0;
  for (int k = 0; k < n && found < 2; ++k) {
    const int k1 = (k + 1) % n;
    double s = 0, t = 0;
    if (!IntersectSegments(p1, p2, corners[k], corners[k1], nullptr, &s, &t, true, true)) continue;
    // Only the edge fraction is tested here. A line fraction outside 0..1 is left to the callers,
    // which reject the piece or clip it.
    if (t < -kFraction || t > 1 + kFraction) continue;
    out[found].c0 = k, out[found].c1 = k1, out[found].s = s, out[found].t = t;
    ++found;
    // Through the edge's end corner: that corner is also the start of the next edge.
    if (t > 1 - kFraction) ++k;
  }
  return found;
}

// Takes the ends in either order, because callers test a new piece before ClipSegment has sorted
// it. Neighbours that merely meet do not overlap: for [0, 0.4] and [0.4, 0.7], 0.4 - 0.005 is
// below 0.4.
bool SegmentsOverlap(const IntegralSegment& a, const IntegralSegment& b) {
  const double loA = std::min(a.s1, a.s2), hiA = std::max(a.s1, a.s2);
  const double loB = std::min(b.s1, b.s2), hiB = std::max(b.s1, b.s2);
  return loA <= hiB - kFraction && hiA - kFraction >= loB;
}

void ClipSegment(IntegralSegment& g) {
  // The end values are swapped with the fractions, so start still belongs to s1. The cuts below
  // and the lever arms in SumLineSegments rely on s1 <= s2.
  if (g.s1 > g.s2) {
    std::swap(g.s1, g.s2);
    std::swap(g.start, g.end);
  }
  auto within = [](double s) { return s > -kFraction && s < 1 + kFraction; };
  // Ends that stick out by less than the tolerance are left as they are, so s1 may stay slightly
  // below 0 and s2 slightly above 1.
  if (within(g.s1) && within(g.s2)) return;
  // Nothing to cut: the piece lies outside the line or is too short. It comes back unclipped, so
  // callers must reject outside pieces beforehand and test the length afterwards.
  if (g.s2 < kFraction || g.s1 > 1 - kFraction || g.s2 - g.s1 < kFraction) return;
  const size_t n = size_t(g.count) * kValues;
  if (g.s1 < 0) {
    // With s1 = -0.25, s2 = 1.25 and values 0 to 60, f = 1/6 and the start value becomes 10 at s =
    // 0.
    const double f = g.s1 / (g.s1 - g.s2);
    for (size_t i = 0; i < n; ++i) g.start[i] += (g.end[i] - g.start[i]) * f;
    g.s1 = 0;
    if (g.s2 - g.s1 < kFraction) return;
  }
  if (g.s2 > 1) {
    // Uses the start already moved by the cut at P1. In the same example f = 1 / 1.25 = 0.8, so
    // the end value becomes 10 + 50 * 0.8 = 50 at s = 1.
    const double f = (1 - g.s1) / (g.s2 - g.s1);
    for (size_t i = 0; i < n; ++i) g.end[i] = g.start[i] + (g.end[i] - g.start[i]) * f;
    g.s2 = 1;
  }
}

void SumLineSegments(const double* p1, const double* p2, const std::vector<IntegralSegment>& segs, bool shellRule,
                     SectionResultants& out) {
  // Starting from an inverted range makes an empty list give a negative length, which the test
  // below turns into an early return with `out` untouched.
  double smin = 1, smax = 0;
  for (const IntegralSegment& g : segs) smin = std::min(smin, g.s1), smax = std::max(smax, g.s2);
  const double L = std::sqrt((p2[0] - p1[0]) * (p2[0] - p1[0]) + (p2[1] - p1[1]) * (p2[1] - p1[1]) +
                             (p2[2] - p1[2]) * (p2[2] - p1[2]));
  if (L * (smax - smin) < 1e-8) return;
  // Gaps between segments do not shift this point: pieces [0, 0.2] and [0.6, 1] give c = 0.5.
  const double c = (smin + smax) / 2;  // moments about the middle of the covered length
  for (const IntegralSegment& g : segs) {
    const double e = L * (g.s2 - g.s1);
    const double l = L * (c - (g.s1 + g.s2) / 2);
    // Arm of the triangular part, whose resultant acts a third of the way from its larger end. For
    // L = 6, one segment [0, 1], thickness 1 and values 2 to 0: e = 6, l = 0, h = 1, so the force
    // is 6 and the moment 6 * (2 * 1 / 2) = 6.
    const double h = L * (c - (g.s1 + (g.s2 - g.s1) / 3));
    const int n = std::min(g.count, out.count);
    for (int k = 0; k < n; ++k) {
      const double* a = &g.start[size_t(k) * kValues];
      const double* b = &g.end[size_t(k) * kValues];
      double* f = &out.forces[size_t(k) * 3];
      // The first two values are multiplied by the segment's thickness; the three shell values
      // below are summed over the length alone.
      f[0] += e * g.t * (a[0] + b[0]) / 2;
      f[1] -= e * g.t * (a[1] + b[1]) / 2;
      // Trapezoid = uniform part b0 at the middle + triangle (a0 - b0) at the first third.
      f[2] += e * g.t * (b[0] * l + (a[0] - b[0]) * h / 2);
      if (shellRule) {
        double* m = &out.moments[size_t(k) * 3];
        m[0] += e * (a[4] + b[4]) / 2;
        m[1] -= e * (a[2] + b[2]) / 2;
        m[2] += e * (a[3] + b[3]) / 2;
      }
    }
  }
  out.hasSecond = shellRule ? 1 : 0;
}

// Each element crossed twice gives one segment: the node stresses are turned into the line's axes,
// interpolated along the two cut edges, clipped to the line and kept for one final sum. An element
// with a missing node or an unread stress is skipped without failing the whole line.
bool IntegrateLineThroughPlanes(const double* p1, const double* p2, int planeKind, double tolerance, int combinations,
                                const PlaneStressReader& read, SectionResultants& out) {
  PostaModelStore& store = ModelStore();
  if (store.planes.GetCount() == 0 || planeKind == 0 || planeKind == 4 || combinations <= 0) return false;
  const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  if (std::fabs(d[0]) > 1e-5) return false;  // plane elements lie in planes x = constant
  const double len = std::hypot(d[1], d[2]);
  if (len < 1e-12) return false;
  // Unit direction of the line in the Y-Z plane, used below to rotate the stresses.
  const double a = d[1] / len, b = d[2] / len;

  std::vector<IntegralSegment> segs;
  std::vector<double> st[4];
  // One buffer for each of the four edge corners, reused from element to element; the reader fills
  // nine values per combination.
  for (auto& v : st) v.assign(size_t(combinations) * 9, 0.0);
  for (int i = 0; i < store.planes.GetCount(); ++i) {
    const ViewPlane* el = store.planes.GetAt(i);
    int ids[4] = {};
    const int n = el->GetVertex(ids);
    double xyz[4][3];
    bool ok = true;
    for (int j = 0; j < n && ok; ++j) {
      const ViewNode* nd = store.nodes.Lookup(ids[j]);
      if (!nd)
        ok = false;
      else
        for (int q = 0; q < 3; ++q) xyz[j][q] = nd->xyz[size_t(q)];
    }
    // One corner is enough for this test because the whole element lies at one x.
    if (!ok || std::fabs(xyz[0][0] - p1[0]) > tolerance) continue;
    LineCrossing cr[2];
    if (FindLineCrossings(p1, p2, xyz, n, cr) != 2) continue;
    // Drops a piece lying wholly before P1 or beyond P2: fractions -0.3 and 0.004 fail the first
    // test, 0.996 and 1.2 the second.
    if (!(cr[0].s >= kFraction || cr[1].s >= kFraction) || !(cr[0].s <= 1 - kFraction || cr[1].s <= 1 - kFraction))
      continue;
    IntegralSegment g;
    g.t = el->thick;
    g.s1 = cr[0].s, g.s2 = cr[1].s;
    bool overlaps = false;
    for (const IntegralSegment& o : segs) overlaps = overlaps || SegmentsOverlap(g, o);
    // A line running along an edge shared by two elements cuts both over the same length. The
    // first in store order counts, otherwise that length would be added twice.
    if (overlaps) continue;
    const int nodes[4] = {ids[cr[0].c0], ids[cr[0].c1], ids[cr[1].c0], ids[cr[1].c1]};
    for (int j = 0; j < 4 && ok; ++j) ok = read(nodes[j], st[j].data());
    if (!ok) continue;
    g.Allocate(combinations);
    const double t1 = cr[0].t, t2 = cr[1].t;
    for (int k = 0; k < combinations; ++k) {
      double r[4][2];  // per node: across the line, shear along it
      for (int j = 0; j < 4; ++j) {
        const double* s = &st[j][size_t(k) * 9];
        const double yy = s[0], zz = s[1], yz = s[3];
        // Stress rotation onto the cut. For a line along Y (a = 1, b = 0) the normal stress is zz
        // and the shear yz; for a line along Z (a = 0, b = 1) they are yy and -yz.
        r[j][0] = b * b * yy + a * a * zz - 2 * a * b * yz;
        r[j][1] = (a * a - b * b) * yz + a * b * (zz - yy);
      }
      for (int v = 0; v < 2; ++v) {
        // Start belongs to crossing 0 and end to crossing 1, whichever lies nearer P1; ClipSegment
        // sorts them afterwards. The other three values stay zero from Allocate.
        g.start[size_t(k) * kValues + v] = r[0][v] + (r[1][v] - r[0][v]) * t1;
        g.end[size_t(k) * kValues + v] = r[2][v] + (r[3][v] - r[2][v]) * t2;
      }
    }
    ClipSegment(g);
    if (g.s2 - g.s1 < kFraction) continue;
    // Raised only by elements that contribute, starting from the level `out` came with.
    out.level = std::max<int16_t>(out.level, el->storey);
    segs.push_back(std::move(g));
  }
  if (segs.empty()) return false;
  SumLineSegments(p1, p2, segs, false, out);
  return true;
}

// On entry out.count is the number of combinations wanted; on return it may be smaller. Because
// segments may hold different counts, the sum takes only the combinations each shares with `out`.
bool IntegrateLineThroughShells(const double* p1, const double* p2, double tolerance, const ShellForceReader& read,
                                SectionResultants& out) {
  PostaModelStore& store = ModelStore();
  if (store.shells.GetCount() == 0 || out.count <= 0) return false;
  const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  double plane[4] = {0, 0, 1, 0};
  bool fixed = false;  // a shell has contributed: its plane is the reference plane
  auto onPlane = [&](const double* p) {
    return std::fabs(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]) <= tolerance;
  };
  // Values taken at a corner, in the line's axes: N22 (across the line), N12, Q2, M22, M12.
  static const int kTaken[kValues] = {1, 2, 4, 6, 7};
  std::vector<IntegralSegment> segs;
  int count = out.count;
  CSortedIDVector<DShellForce> table;
  for (int i = 0; i < store.shells.GetCount(); ++i) {
    const ViewShell* el = store.shells.GetAt(i);
    const int n = el->GetNodeNum();
    double xyz[4][3];
    bool ok = true;
    for (int j = 0; j < n && ok; ++j) {
      const ViewNode* nd = store.nodes.Lookup(el->nodes[size_t(j)]);
      if (!nd)
        ok = false;
      else
        for (int q = 0; q < 3; ++q) xyz[j][q] = nd->xyz[size_t(q)];
    }
    if (!ok) continue;
    if (!fixed) {
      // Until a shell contributes, each candidate overwrites `plane`. One that holds the line but
      // is rejected further down therefore does not fix the reference plane.
      if (!GetPlane(*el, plane) || !onPlane(p1) || !onPlane(p2)) continue;
    } else if (!onPlane(xyz[0]) || !onPlane(xyz[1]) || !onPlane(xyz[2])) {
      continue;
    }
    LineCrossing cr[2];
    if (FindLineCrossings(p1, p2, xyz, n, cr) != 2) continue;
    if (!(cr[0].s >= kFraction || cr[1].s >= kFraction) || !(cr[0].s <= 1 - kFraction || cr[1].s <= 1 - kFraction))
      continue;
    IntegralSegment g;
    double t1 = 0, t2 = 0;
    el->GetAverageThick(t1, t2);
    g.t = t1;
    g.s1 = cr[0].s, g.s2 = cr[1].s;
    bool overlaps = false;
    for (const IntegralSegment& o : segs) overlaps = overlaps || SegmentsOverlap(g, o);
    if (overlaps) continue;
    // The table is shared by all shells, so the previous shell's records must go before the next
    // read.
    table.RemoveAll();
    if (!read(el->number, table)) continue;
    double orientation = 1;
    if (fixed) {
      double own[4];
      GetPlane(*el, own);
      // The sign of the dot product of the two normals. The first contributing shell defines the
      // reference and keeps 1.
      orientation = own[0] * plane[0] + own[1] * plane[1] + own[2] * plane[2] > 0 ? 1 : -1;
    }
    const int m = std::min(count, table.GetCount());
    g.Allocate(m);
    for (int k = 0; k < m && ok; ++k) {
      // A copy, so that turning the forces to the line's direction leaves the table's record
      // alone.
      DShellForce rec = *table.GetAt(k);
      if (rec.GetCornerCount() < n) {  // a record that does not cover the element's corners
        ok = false;
        break;
      }
      TransformForces(*el, rec, d);
      for (int v = 0; v < kValues; ++v) {
        const int c = kTaken[v];
        // Indexed by corner position in the element, not by node number; c0 and c1 are positions
        // too.
        const double A = rec.corners[size_t(cr[0].c0)][size_t(c)], B = rec.corners[size_t(cr[0].c1)][size_t(c)];
        const double C = rec.corners[size_t(cr[1].c0)][size_t(c)], D = rec.corners[size_t(cr[1].c1)][size_t(c)];
        double a = A + (B - A) * cr[0].t, b = C + (D - C) * cr[1].t;
        // A shell facing the other way has its second axis reversed: its in-plane shear and its
        // moment about the line change sign, so that both orientations add alike.
        if (v == 1 || v == 3) a *= orientation, b *= orientation;
        g.start[size_t(k) * kValues + size_t(v)] = a, g.end[size_t(k) * kValues + size_t(v)] = b;
      }
    }
    if (!ok) continue;
    ClipSegment(g);
    if (g.s2 - g.s1 < kFraction) continue;
    // The count and the reference plane change only once the shell has passed every test, so a
    // rejected shell cannot reduce the combinations.
    count = m;
    fixed = true;
    out.level = std::max<int16_t>(out.level, el->storey);
    segs.push_back(std::move(g));
  }
  if (segs.empty()) return false;
  if (count < out.count) {
    // Results are stored combination by combination, so shortening the arrays keeps the leading
    // combinations intact.
    out.count = count;
    out.forces.resize(size_t(count) * 3);
    out.moments.resize(size_t(count) * 3);
  }
  SumLineSegments(p1, p2, segs, true, out);
  return true;
}

// Two passes: the first finds the area centroid from the geometry alone, the second integrates the
// tractions and refers their moments to it.
void SumRectangleTriangles(const std::vector<IntegralTriangle>& tris, SectionResultants& out) {
  double area = 0, ax = 0, ay = 0;
  for (const IntegralTriangle& g : tris) {
    const double A = g.Area();
    area += A, ax += A * (g.x[0] + g.x[1] + g.x[2]) / 3, ay += A * (g.y[0] + g.y[1] + g.y[2]) / 3;
  }
  if (area <= 0) return;
  const double xc = ax / area, yc = ay / area;
  for (const IntegralTriangle& g : tris) {
    const double A = g.Area();
    const double sx = g.x[0] + g.x[1] + g.x[2], sy = g.y[0] + g.y[1] + g.y[2];
    const int n = std::min(g.count, out.count);
    for (int k = 0; k < n; ++k) {
      // Resultant and first moments of traction component j over the triangle (linear values).
      double U[3], Sx[3], Sy[3];
      for (int j = 0; j < 3; ++j) {
        const double q0 = g.t[0][size_t(k) * 3 + size_t(j)], q1 = g.t[1][size_t(k) * 3 + size_t(j)],
                     q2 = g.t[2][size_t(k) * 3 + size_t(j)];
        const double sq = q0 + q1 + q2;
        U[j] = A * sq / 3;
        // Exact integral of a product of two linear functions over a triangle. With q = 1 at all
        // vertices and x = 0, 3, 0 it gives A / 12 * (3 * 3 + 3) = A, the area times the
        // centroid's x = 1.
        Sx[j] = A / 12 * (sq * sx + q0 * g.x[0] + q1 * g.x[1] + q2 * g.x[2]);
        Sy[j] = A / 12 * (sq * sy + q0 * g.y[0] + q1 * g.y[1] + q2 * g.y[2]);
      }
      double* f = &out.forces[size_t(k) * 3];
      double* m = &out.moments[size_t(k) * 3];
      f[0] += U[2];
      f[1] += U[0];
      m[1] += U[1];
      // The torque is the integral of t2 * (x - xc) - t1 * (y - yc), written with the first
      // moments.
      m[0] += U[0] * yc - Sy[0] + Sx[1] - U[1] * xc;
      // The integral of t3 * (xc - x): normal traction growing with x makes this moment negative,
      // while m[2] below is positive for traction growing with y.
      f[2] += U[2] * xc - Sx[2];
      m[2] += Sy[2] - U[2] * yc;
    }
  }
  out.hasSecond = 1;
}

// The direction must lie in the rectangle's plane: it is normalized but not projected, and e2 is a
// plain cross product, so otherwise the axes would not be orthonormal.
bool RectangleAxes(const double c[4][3], const double direction[3], double e1[3], double e2[3], double e3[3]) {
  const Vector3 n0 = Vector3::FromPoints(c[1], c[2]).Cross(Vector3::FromPoints(c[1], c[0]));
  Vector3 n(n0), a(direction);
  if (!n.Normalize() || !a.Normalize()) return false;
  const Vector3 b = n.Cross(a);
  a.CopyTo(e1), b.CopyTo(e2), n.CopyTo(e3);
  return true;
}

bool IntegrateRectangleThroughSolids(const double corners[4][3], const double direction[3], double tolerance,
                                     const SolidStressReader& read, SectionResultants& out) {
  PostaModelStore& store = ModelStore();
  if (store.sol21s.GetCount() + store.sol8rs.GetCount() + store.s16s.GetCount() == 0 || out.count <= 0) return false;
  double e1[3], e2[3], e3[3];
  if (!RectangleAxes(corners, direction, e1, e2, e3)) return false;
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  SectionPlane plane;
  plane.A = e3[0], plane.B = e3[1], plane.C = e3[2], plane.D = -dot(e3, corners[0]);
  plane.tolerance = tolerance;
  plane.faceBehindOnly = false;  // a face lying in the plane counts for the solids on either side
  double rectXY[8];
  // Local coordinates are measured from the model's origin, not from a corner. The section
  // vertices below are projected the same way, so the two can be compared.
  for (int i = 0; i < 4; ++i) rectXY[2 * i] = dot(e1, corners[i]), rectXY[2 * i + 1] = dot(e2, corners[i]);
  Polygon2D rect;
  rect.SetPoints(4, rectXY);

  const int combinations = out.count;
  const int nv = combinations * 9;  // values per node slot
  std::vector<IntegralTriangle> tris;
  std::vector<Polygon2D> polys;
  // tris, polys and boxes run in parallel: entry q of each describes the same triangle.
  std::vector<std::array<double, 4>> boxes;  // xmin, xmax, ymin, ymax of each collected triangle
  std::vector<double> pts, vals, slotValues, readValues;
  auto visit = [&](int table, int shape, int count, const int32_t* nodes, int storey) {
    out.level = std::max<int16_t>(out.level, static_cast<int16_t>(storey));
    // First cut for the geometry only, so that stresses are read just for solids whose section
    // passes the rectangle test.
    if (CutSolidByPlane(shape, count, nodes, 0, nullptr, plane, pts, nullptr) < 3) return;
    for (size_t i = 0; i < pts.size(); i += 3)
      if (!rect.Contains(dot(e1, &pts[i]), dot(e2, &pts[i]), 1)) return;
    // Stresses of the element's nodes, slot by slot (empty slots read nothing).
    int list[21], slot[21], m = 0;
    // Remembers where each node came from: slots {5, 0, 9} give list 5, 9 and slot 0, 2.
    for (int i = 0; i < count && i < 21; ++i)
      if (nodes[i] > 0) list[m] = nodes[i], slot[m++] = i;
    readValues.assign(size_t(m) * nv, 0.0);
    if (m == 0 || !read(table, m, list, readValues.data())) return;
    // Values go back to their original slots, since the second cut indexes them by slot; empty
    // slots stay zero.
    slotValues.assign(size_t(count) * nv, 0.0);
    for (int i = 0; i < m; ++i) std::copy_n(&readValues[size_t(i) * nv], nv, &slotValues[size_t(slot[i]) * nv]);
    const int n = CutSolidByPlane(shape, count, nodes, nv, slotValues.data(), plane, pts, &vals);
    if (n < 3) return;
    // Vertices in local (x, y) with their tractions T = sigma e3 in local components, and, for
    // more than three vertices, the centroid with the mean traction as the fan's hub.
    const int hub = n > 3 ? 1 : 0;
    std::vector<double> X(size_t(n + hub), 0.0), Y(size_t(n + hub), 0.0), T(size_t(n + hub) * combinations * 3, 0.0);
    for (int i = 0; i < n; ++i) {
      X[size_t(i)] = dot(e1, &pts[3 * size_t(i)]), Y[size_t(i)] = dot(e2, &pts[3 * size_t(i)]);
      for (int k = 0; k < combinations; ++k) {
        const double* s = &vals[size_t(i) * nv + size_t(k) * 9];
        const double t[3] = {s[0] * e3[0] + s[3] * e3[1] + s[5] * e3[2], s[3] * e3[0] + s[1] * e3[1] + s[4] * e3[2],
                             s[5] * e3[0] + s[4] * e3[1] + s[2] * e3[2]};
        double* o = &T[(size_t(i) * combinations + size_t(k)) * 3];
        o[0] = dot(t, e1), o[1] = dot(t, e2), o[2] = dot(t, e3);
      }
    }
    if (hub) {
      for (int i = 0; i < n; ++i) {
        // The hub is the mean of the vertices, not the centre of area.
        X[size_t(n)] += X[size_t(i)] / n, Y[size_t(n)] += Y[size_t(i)] / n;
        for (size_t j = 0; j < size_t(combinations) * 3; ++j)
          T[size_t(n) * combinations * 3 + j] += T[size_t(i) * combinations * 3 + j] / n;
      }
    }
    const int triangles = hub ? n : 1;
    for (int f = 0; f < triangles; ++f) {
      // A five-sided section gives the fan 0-1-hub to 4-0-hub; a triangle is taken whole as 0-1-2.
      const int v[3] = {f, (f + 1) % n, hub ? n : 2};
      IntegralTriangle g;
      g.count = combinations;
      for (int j = 0; j < 3; ++j) {
        g.x[j] = X[size_t(v[j])], g.y[j] = Y[size_t(v[j])];
        const size_t at = size_t(v[j]) * combinations * 3;
        g.t[j].assign(T.begin() + long(at), T.begin() + long(at + size_t(combinations) * 3));
      }
      if (g.Area() < 1e-5) continue;
      const double xy[6] = {g.x[0], g.y[0], g.x[1], g.y[1], g.x[2], g.y[2]};
      Polygon2D poly;
      poly.SetPoints(3, xy);
      const std::array<double, 4> box = {std::min({g.x[0], g.x[1], g.x[2]}), std::max({g.x[0], g.x[1], g.x[2]}),
                                         std::min({g.y[0], g.y[1], g.y[2]}), std::max({g.y[0], g.y[1], g.y[2]})};
      bool overlaps = false;
      for (size_t q = 0; q < polys.size() && !overlaps; ++q) {
        const auto& o = boxes[q];
        // Cheap rejection by bounding boxes before the polygon test.
        if (box[0] > o[1] + 1e-4 || box[1] < o[0] - 1e-4 || box[2] > o[3] + 1e-4 || box[3] < o[2] - 1e-4) continue;
        overlaps = poly.Overlaps(polys[q]) != 0;
      }
      // Solids on both sides of the plane can show the same face in it. The triangle collected
      // first stays, so the order of the three loops below decides which solid supplies the
      // tractions.
      if (overlaps) continue;
      tris.push_back(std::move(g));
      polys.push_back(poly);
      boxes.push_back(box);
    }
  };
  for (int i = 0; i < store.sol21s.GetCount(); ++i) {
    const ViewSol21* e = store.sol21s.GetAt(i);
    const int shape = e->kind == 2 ? kSolidTetra : e->kind == 3 ? kSolidWedge : kSolidHexa;
    visit(0, shape, e->nodeCount, e->nodes.data(), e->storey);
  }
  for (int i = 0; i < store.sol8rs.GetCount(); ++i) {
    const ViewSol8r* e = store.sol8rs.GetAt(i);
    const int shape = ShapeOfSol8r(e->kind);
    visit(1, shape, CornerCount(shape), e->nodes.data(), e->storey);
  }
  for (int i = 0; i < store.s16s.GetCount(); ++i) {
    const ViewS16* e = store.s16s.GetAt(i);
    visit(2, kSolidHexa, 16, e->nodes.data(), e->storey);
  }
  // The resultants are left untouched here, although out.level may already have been raised.
  if (tris.empty()) return false;
  SumRectangleTriangles(tris, out);
  return true;
}
