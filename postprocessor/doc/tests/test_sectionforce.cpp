// Resultants across cut lines through a cantilever wall of plane elements, checked against statics
// and against an independent quadrature of the same stress field along the line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/SectionForce.h"
#include "doc/tests/storefixture.h"

namespace {

// Wall in the plane x = 2: width 4 (y 0..4), height 6 (z 0..6), thickness 0.25, 4 x 3 nine-node
// elements of 1 x 2 (corners only matter for the cut). Storey of an element row: row + 1.
constexpr double kX = 2, kB = 4, kH = 6, kT = 0.25;
constexpr int kNy = 4, kNz = 3;

int NodeId(int iy, int iz) { return 1 + iy + iz * (kNy + 1); }

void BuildWall() {
  ClearModelStore();
  PostaModelStore& s = ModelStore();
  for (int iz = 0; iz <= kNz; ++iz)
    for (int iy = 0; iy <= kNy; ++iy) fx::AddNode(NodeId(iy, iz), kX, iy * kB / kNy, iz * kH / kNz);
  int number = 0;
  for (int iz = 0; iz < kNz; ++iz)
    for (int iy = 0; iy < kNy; ++iy) {
      ViewPlane e;
      e.number = ++number;
      e.storey = static_cast<int16_t>(iz + 1);
      e.thick = static_cast<float>(kT);
      e.nodes.fill(0);
      e.nodes[0] = NodeId(iy, iz), e.nodes[2] = NodeId(iy + 1, iz);
      e.nodes[8] = NodeId(iy + 1, iz + 1), e.nodes[6] = NodeId(iy, iz + 1);
      e.nodes[1] = e.nodes[0];  // mid-side nodes are not used by the cut
      s.planes.Add(e);
    }
}

// Two combinations. 1: top shear H in Y and axial stress sigma0: tau = H / (B t) uniform,
// szz = sigma0 + M(z) (y - B/2) / I with M = H (6 - z), I = t B^3 / 12 (linear in y, exact in
// the elements along a horizontal cut). 2: a plane stress field linear in y and z, which the
// elements represent exactly along any cut.
constexpr double kShear = 12.0, kSigma0 = -3.0;
void Stress(int comb, double y, double z, double* out9) {
  for (int i = 0; i < 9; ++i) out9[i] = 0;
  if (comb == 0) {
    const double I = kT * kB * kB * kB / 12, M = kShear * (kH - z);
    out9[1] = kSigma0 + M * (y - kB / 2) / I;
    out9[3] = kShear / (kB * kT);
  } else {
    out9[0] = 1.5 + 0.3 * z, out9[1] = -2 + 0.4 * y - 0.2 * z, out9[3] = 0.7 + 0.1 * y;
  }
}

bool ReadNode(int node, double* values) {
  const ViewNode* n = ModelStore().nodes.Lookup(node);
  if (!n) return false;
  for (int k = 0; k < 2; ++k) Stress(k, n->xyz[1], n->xyz[2], values + 9 * k);
  return true;
}

// Independent resultants: midpoint quadrature of the traction over the part of p1 p2 inside the
// wall, moments about the middle of that part. Returns (axial, shear 1-2, moment 1-2).
void Quadrature(const double* p1, const double* p2, int comb, double out[3]) {
  const double dy = p2[1] - p1[1], dz = p2[2] - p1[2], L = std::hypot(dy, dz), a = dy / L, b = dz / L;
  // The part of the line inside the wall's rectangle (slab clipping).
  double smin = 0, smax = 1;
  const double lo[2] = {0, 0}, hi[2] = {kB, kH}, o[2] = {p1[1], p1[2]}, d[2] = {dy, dz};
  for (int j = 0; j < 2; ++j) {
    if (std::fabs(d[j]) < 1e-15) continue;
    double s0 = (lo[j] - o[j]) / d[j], s1 = (hi[j] - o[j]) / d[j];
    if (s0 > s1) std::swap(s0, s1);
    smin = std::max(smin, s0), smax = std::min(smax, s1);
  }
  const double c = (smin + smax) / 2;
  out[0] = out[1] = out[2] = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double s = smin + (smax - smin) * (i + 0.5) / n, y = p1[1] + s * dy, z = p1[2] + s * dz;
    double v[9];
    Stress(comb, y, z, v);
    const double across = b * b * v[0] + a * a * v[1] - 2 * a * b * v[3];
    const double along = (a * a - b * b) * v[3] + a * b * (v[1] - v[0]);
    const double ds = L * (smax - smin) / n;
    out[0] += kT * across * ds;
    out[1] -= kT * along * ds;
    out[2] += kT * across * L * (c - s) * ds;
  }
}

TEST(SectionForce, HorizontalCutGivesStatics) {
  BuildWall();
  // Heights mid-element and on a row boundary (the second row's segments coincide with the first
  // row's and are dropped); lines longer than the wall, inside it, and drawn backwards.
  struct Case {
    double y1, y2, z;
    int level;
  } cases[] = {{-1, 5, 3, 2}, {0, 4, 1, 1}, {-0.5, 4.5, 4, 2}, {5, -1, 5, 3}, {0, 4, 2, 1}};
  for (const Case& c : cases) {
    const double p1[3] = {kX, c.y1, c.z}, p2[3] = {kX, c.y2, c.z};
    SectionResultants r;
    r.Reset(2);
    ASSERT_TRUE(IntegrateLineThroughPlanes(p1, p2, 2, 1e-4, 2, ReadNode, r)) << c.z;
    const double sign = c.y2 > c.y1 ? 1 : -1;  // the moment's sense follows the line's
    // Statics of the cantilever: shear = applied load, moment = load x lever arm, axial = sigma0 A.
    EXPECT_NEAR(r.forces[0], kSigma0 * kB * kT, 1e-9) << c.z;
    EXPECT_NEAR(r.forces[1], -kShear, 1e-9) << c.z;
    EXPECT_NEAR(r.forces[2], -sign * kShear * (kH - c.z), 1e-9) << c.z;
    // Linear field: zz = -2 + 0.4 y - 0.2 z and yz = 0.7 + 0.1 y across y = 0..4.
    EXPECT_NEAR(r.forces[3], kT * (-2 * kB + 0.2 * kB * kB - 0.2 * c.z * kB), 1e-9);
    EXPECT_NEAR(r.forces[4], -kT * (0.7 * kB + 0.05 * kB * kB), 1e-9);
    EXPECT_NEAR(r.forces[5], -sign * kT * 0.4 * kB * kB * kB / 12, 1e-9);
    EXPECT_EQ(r.hasSecond, 0);
    EXPECT_EQ(r.level, c.level) << c.z;
  }
}

TEST(SectionForce, InclinedAndPartialCutsMatchQuadrature) {
  BuildWall();
  // A line through mesh corners (z = 1 + y), a steep one, and a short one clipped inside elements.
  const double lines[][4] = {{0, 1, 4, 5}, {0.5, 0.2, 3.7, 5.9}, {1.5, 3, 3.5, 3}, {-1, 0, 5, 6}};
  for (const auto& l : lines) {
    const double p1[3] = {kX, l[0], l[1]}, p2[3] = {kX, l[2], l[3]};
    SectionResultants r;
    r.Reset(2);
    ASSERT_TRUE(IntegrateLineThroughPlanes(p1, p2, 2, 1e-4, 2, ReadNode, r));
    // The linear field (combination 2): the elements' edge interpolation is exact along any cut.
    double q[3];
    Quadrature(p1, p2, 1, q);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(r.forces[size_t(3 + i)], q[i], 1e-7 * (1 + std::fabs(q[i]))) << l[0] << "," << l[1] << " value " << i;
  }
}

TEST(SectionForce, NothingComputedKeepsZeros) {
  BuildWall();
  const double p1[3] = {kX, -1, 3}, p2[3] = {kX, 5, 3}, skew[3] = {kX + 0.1, 5, 3};
  SectionResultants r;
  r.Reset(2);
  r.hasSecond = 1;  // a shell result from an earlier calculation
  r.Reset(2);       // every calculation starts clean
  EXPECT_FALSE(IntegrateLineThroughPlanes(p1, skew, 2, 1e-4, 2, ReadNode, r));  // line leaves the plane
  EXPECT_FALSE(IntegrateLineThroughPlanes(p1, p2, 4, 1e-4, 2, ReadNode, r));    // no plane integration
  EXPECT_FALSE(IntegrateLineThroughPlanes(p1, p2, 0, 1e-4, 2, ReadNode, r));
  const double off[3] = {kX + 1, -1, 3}, off2[3] = {kX + 1, 5, 3};
  EXPECT_FALSE(IntegrateLineThroughPlanes(off, off2, 2, 1e-4, 2, ReadNode, r));  // another plane
  // A result read that fails skips the element.
  EXPECT_FALSE(IntegrateLineThroughPlanes(
      p1, p2, 2, 1e-4, 2, [](int, double*) { return false; }, r));
  for (double v : r.forces) EXPECT_EQ(v, 0);
  EXPECT_EQ(r.hasSecond, 0);
}

TEST(SectionForce, CornerCountsOnceAndClipInterpolates) {
  const double sq[4][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  const double p1[3] = {0, -1, -1}, p2[3] = {0, 2, 2};  // the diagonal through two corners
  LineCrossing cr[2];
  ASSERT_EQ(FindLineCrossings(p1, p2, sq, 4, cr), 2);
  EXPECT_NEAR(cr[0].s, 1.0 / 3, 1e-12);
  EXPECT_NEAR(cr[1].s, 2.0 / 3, 1e-12);

  IntegralSegment g;
  g.Allocate(1);
  g.s1 = 1.5, g.s2 = -0.5;  // reversed and sticking out at both ends
  for (int v = 0; v < 5; ++v) g.start[size_t(v)] = 10, g.end[size_t(v)] = 30;
  ClipSegment(g);
  EXPECT_DOUBLE_EQ(g.s1, 0);
  EXPECT_DOUBLE_EQ(g.s2, 1);
  EXPECT_DOUBLE_EQ(g.start[0], 25);  // value 30 at s = -0.5, 10 at s = 1.5
  EXPECT_DOUBLE_EQ(g.end[0], 15);
}

}  // namespace
