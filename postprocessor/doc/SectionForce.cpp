// postprocessor/doc/SectionForce: resultants across a cut line through plane elements.
#include "SectionForce.h"

#include <algorithm>
#include <cmath>

#include "ModelStore.h"
#include "PlaneGeometry.h"

namespace {
constexpr double kFraction = 0.005;  // tolerance on line and edge fractions
constexpr int kValues = 5;           // values per combination at a segment end
}  // namespace

int FindLineCrossings(const double* p1, const double* p2, const double (*corners)[3], int n, LineCrossing out[2]) {
  int found = 0;
  for (int k = 0; k < n && found < 2; ++k) {
    const int k1 = (k + 1) % n;
    double s = 0, t = 0;
    if (!IntersectSegments(p1, p2, corners[k], corners[k1], nullptr, &s, &t, true, true)) continue;
    if (t < -kFraction || t > 1 + kFraction) continue;
    out[found].c0 = k, out[found].c1 = k1, out[found].s = s, out[found].t = t;
    ++found;
    // Through the edge's end corner: that corner is also the start of the next edge.
    if (t > 1 - kFraction) ++k;
  }
  return found;
}

bool SegmentsOverlap(const IntegralSegment& a, const IntegralSegment& b) {
  const double loA = std::min(a.s1, a.s2), hiA = std::max(a.s1, a.s2);
  const double loB = std::min(b.s1, b.s2), hiB = std::max(b.s1, b.s2);
  return loA <= hiB - kFraction && hiA - kFraction >= loB;
}

void ClipSegment(IntegralSegment& g) {
  if (g.s1 > g.s2) {
    std::swap(g.s1, g.s2);
    std::swap(g.start, g.end);
  }
  auto within = [](double s) { return s > -kFraction && s < 1 + kFraction; };
  if (within(g.s1) && within(g.s2)) return;
  if (g.s2 < kFraction || g.s1 > 1 - kFraction || g.s2 - g.s1 < kFraction) return;
  const size_t n = size_t(g.count) * kValues;
  if (g.s1 < 0) {
    const double f = g.s1 / (g.s1 - g.s2);
    for (size_t i = 0; i < n; ++i) g.start[i] += (g.end[i] - g.start[i]) * f;
    g.s1 = 0;
    if (g.s2 - g.s1 < kFraction) return;
  }
  if (g.s2 > 1) {
    const double f = (1 - g.s1) / (g.s2 - g.s1);
    for (size_t i = 0; i < n; ++i) g.end[i] = g.start[i] + (g.end[i] - g.start[i]) * f;
    g.s2 = 1;
  }
}

void SumLineSegments(const double* p1, const double* p2, const std::vector<IntegralSegment>& segs, bool shellRule,
                     SectionResultants& out) {
  double smin = 1, smax = 0;
  for (const IntegralSegment& g : segs) smin = std::min(smin, g.s1), smax = std::max(smax, g.s2);
  const double L = std::sqrt((p2[0] - p1[0]) * (p2[0] - p1[0]) + (p2[1] - p1[1]) * (p2[1] - p1[1]) +
                             (p2[2] - p1[2]) * (p2[2] - p1[2]));
  if (L * (smax - smin) < 1e-8) return;
  const double c = (smin + smax) / 2;  // moments about the middle of the covered length
  for (const IntegralSegment& g : segs) {
    const double e = L * (g.s2 - g.s1);
    const double l = L * (c - (g.s1 + g.s2) / 2);
    const double h = L * (c - (g.s1 + (g.s2 - g.s1) / 3));
    const int n = std::min(g.count, out.count);
    for (int k = 0; k < n; ++k) {
      const double* a = &g.start[size_t(k) * kValues];
      const double* b = &g.end[size_t(k) * kValues];
      double* f = &out.forces[size_t(k) * 3];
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

bool IntegrateLineThroughPlanes(const double* p1, const double* p2, int planeKind, double tolerance, int combinations,
                                const PlaneStressReader& read, SectionResultants& out) {
  PostaModelStore& store = ModelStore();
  if (store.planes.GetCount() == 0 || planeKind == 0 || planeKind == 4 || combinations <= 0) return false;
  const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  if (std::fabs(d[0]) > 1e-5) return false;  // plane elements lie in planes x = constant
  const double len = std::hypot(d[1], d[2]);
  if (len < 1e-12) return false;
  const double a = d[1] / len, b = d[2] / len;

  std::vector<IntegralSegment> segs;
  std::vector<double> st[4];
  for (auto& v : st) v.assign(size_t(combinations) * 9, 0.0);
  for (int i = 0; i < store.planes.GetCount(); ++i) {
    const ViewPlane* el = store.planes.GetAt(i);
    int ids[4] = {};
    const int n = el->GetVertex(ids);
    double xyz[4][3];
    bool ok = true;
    for (int j = 0; j < n && ok; ++j) {
      const ViewNode* nd = store.nodes.Lookup(ids[j]);
      if (!nd) ok = false;
      else for (int q = 0; q < 3; ++q) xyz[j][q] = nd->xyz[size_t(q)];
    }
    if (!ok || std::fabs(xyz[0][0] - p1[0]) > tolerance) continue;
    LineCrossing cr[2];
    if (FindLineCrossings(p1, p2, xyz, n, cr) != 2) continue;
    if (!(cr[0].s >= kFraction || cr[1].s >= kFraction) || !(cr[0].s <= 1 - kFraction || cr[1].s <= 1 - kFraction))
      continue;
    IntegralSegment g;
    g.t = el->thick;
    g.s1 = cr[0].s, g.s2 = cr[1].s;
    bool overlaps = false;
    for (const IntegralSegment& o : segs) overlaps = overlaps || SegmentsOverlap(g, o);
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
        r[j][0] = b * b * yy + a * a * zz - 2 * a * b * yz;
        r[j][1] = (a * a - b * b) * yz + a * b * (zz - yy);
      }
      for (int v = 0; v < 2; ++v) {
        g.start[size_t(k) * kValues + v] = r[0][v] + (r[1][v] - r[0][v]) * t1;
        g.end[size_t(k) * kValues + v] = r[2][v] + (r[3][v] - r[2][v]) * t2;
      }
    }
    ClipSegment(g);
    if (g.s2 - g.s1 < kFraction) continue;
    out.level = std::max<int16_t>(out.level, el->storey);
    segs.push_back(std::move(g));
  }
  if (segs.empty()) return false;
  SumLineSegments(p1, p2, segs, false, out);
  return true;
}
