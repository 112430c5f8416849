// Section resultants of integration lines through shells and of rectangles through solids, checked
// against cantilever statics (shear = applied load, moment = load x lever arm) and closed-form
// integrals of linear stress fields; the solid section polygon and the item table's numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doc/IntegralItem.h"
#include "doc/IntegralSection.h"
#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/SectionForce.h"
#include "doc/Settings.h"
#include "doc/ShellAxes.h"
#include "doc/SolidSection.h"
#include "doc/tests/storefixture.h"

namespace {

using fx::AddNode;

// ---------------------------------------------------------------------------------------------
// A cantilever wall of shells in the plane x = 2: width 4 (y), height 6 (z), 4 x 3 elements of
// 1 x 2, thickness 0.25, fixed at z = 0. Shell 6 has its corners in the reverse order (normal -x).
constexpr double kX = 2, kB = 4, kH = 6, kT = 0.25;
constexpr int kNy = 4, kNz = 3;
int WallNode(int iy, int iz) { return 1 + iy + iz * (kNy + 1); }

void BuildShellWall() {
  ClearModelStore();
  ResetPostaSettings();
  for (int iz = 0; iz <= kNz; ++iz)
    for (int iy = 0; iy <= kNy; ++iy) AddNode(WallNode(iy, iz), kX, iy * kB / kNy, iz * kH / kNz);
  int number = 0;
  for (int iz = 0; iz < kNz; ++iz)
    for (int iy = 0; iy < kNy; ++iy) {
      ViewShell e;
      e.number = ++number;
      e.storey = static_cast<int16_t>(iz + 2);
      e.nodes = {WallNode(iy, iz), WallNode(iy + 1, iz), WallNode(iy + 1, iz + 1), WallNode(iy, iz + 1)};
      if (number == 6) std::swap(e.nodes[1], e.nodes[3]);
      e.SetThick(kT, kT);
      ModelStore().shells.Add(e);
    }
}

// Global fields in the wall plane (y, z), with moments and transverse shears taken about the +x
// normal. Combination 1: a tip load V along y and a tip load P along x at z = H: membrane
// szz = s0 + V (H - z)(y - B/2)/I, syz = V/(B t); plate mzz = P (H - z)/B, qz = P/B.
// Combination 2: fields linear in y and z in every component.
constexpr double kV = 12, kP = 5, kS0 = -3;
struct Field {
  double syy, szz, syz, myy, mzz, myz, qy, qz;
};
Field WallField(int comb, double y, double z) {
  if (comb == 0) {
    const double I = kT * kB * kB * kB / 12;
    return {0, kS0 + kV * (kH - z) * (y - kB / 2) / I, kV / (kB * kT), 0, kP * (kH - z) / kB, 0, 0, kP / kB};
  }
  return {1.5 + 0.3 * z,         -2 + 0.4 * y - 0.2 * z, 0.7 + 0.1 * y, 0.2 * y,
          1 - 0.1 * z + 0.3 * y, 0.5 + 0.2 * y,          0.1,           0.4 - 0.05 * y};
}

// The records a shell program would write: every corner's values in the shell's default axes;
// moments and shears change sign with the element's normal.
bool ReadShell(int shell, CSortedIDVector<DShellForce>& table) {
  const ViewShell* e = ModelStore().shells.Lookup(shell);
  if (!e) return false;
  double a1[3], a2[3], a3[3];
  GetDefaultAxes(*e, a1, a2, a3);
  const double sg = a3[0] > 0 ? 1 : -1;
  for (int comb = 0; comb < 2; ++comb) {
    DShellForce f;
    f.number = comb + 1;
    for (int c = 0; c < 4; ++c) {
      const ViewNode* n = ModelStore().nodes.Lookup(e->nodes[size_t(c)]);
      const Field g = WallField(comb, n->xyz[1], n->xyz[2]);
      auto t2 = [&](double yy, double zz, double yz, const double* u, const double* v) {
        return u[1] * yy * v[1] + u[2] * zz * v[2] + yz * (u[1] * v[2] + u[2] * v[1]);
      };
      f.corners.push_back({t2(g.syy, g.szz, g.syz, a1, a1), t2(g.syy, g.szz, g.syz, a2, a2),
                           t2(g.syy, g.szz, g.syz, a1, a2), sg * (g.qy * a1[1] + g.qz * a1[2]),
                           sg * (g.qy * a2[1] + g.qz * a2[2]), sg * t2(g.myy, g.mzz, g.myz, a1, a1),
                           sg * t2(g.myy, g.mzz, g.myz, a2, a2), sg * t2(g.myy, g.mzz, g.myz, a1, a2)});
    }
    table.Add(f);
  }
  return true;
}

TEST(ShellLine, HorizontalCutsGiveCantileverStatics) {
  BuildShellWall();
  // Mid-element, on a row boundary (the upper row's segments coincide and are dropped), beyond
  // the wall's edges, through the reversed shell.
  struct Case {
    double y1, y2, z;
    int level;
  } cases[] = {{-1, 5, 3, 3}, {0, 4, 1, 2}, {-0.5, 4.5, 4, 3}, {0, 4, 2, 2}, {0.2, 5, 5, 4}};
  for (const Case& c : cases) {
    const double p1[3] = {kX, c.y1, c.z}, p2[3] = {kX, c.y2, c.z};
    SectionResultants r;
    r.Reset(2);
    ASSERT_TRUE(IntegrateLineThroughShells(p1, p2, 1e-4, ReadShell, r)) << c.z;
    const double y0 = std::max(0.0, c.y1), y1 = std::min(kB, c.y2), w = y1 - y0;
    if (w == kB) {
      // Statics: axial s0 B t, shear 1-2 = -V, moment about the line's middle = V x lever arm;
      // out of plane: shear 1-3 = -P, moment 1-3 = P x lever arm.
      EXPECT_NEAR(r.forces[0], kS0 * kB * kT, 1e-9) << c.z;
      EXPECT_NEAR(r.forces[1], -kV, 1e-9) << c.z;
      EXPECT_NEAR(r.forces[2], -kV * (kH - c.z), 1e-9) << c.z;
      EXPECT_NEAR(r.moments[0], 0, 1e-9) << c.z;
      EXPECT_NEAR(r.moments[1], -kP, 1e-9) << c.z;
      EXPECT_NEAR(r.moments[2], kP * (kH - c.z), 1e-9) << c.z;
    }
    // Combination 2 against the closed-form integrals over y0..y1 (moments about the middle ym).
    const double ym = (y0 + y1) / 2, z = c.z;
    auto I1 = [&](double a, double b) { return a * w + b * (y1 * y1 - y0 * y0) / 2; };  // of a + b y
    EXPECT_NEAR(r.forces[3], kT * I1(-2 - 0.2 * z, 0.4), 1e-9) << z;
    EXPECT_NEAR(r.forces[4], -kT * I1(0.7, 0.1), 1e-9) << z;
    EXPECT_NEAR(r.forces[5], -kT * 0.4 * w * w * w / 12, 1e-9) << z;  // of szz (ym - y)
    EXPECT_NEAR(r.moments[3], I1(0.5, 0.2), 1e-9) << z;
    EXPECT_NEAR(r.moments[4], -I1(0.4, -0.05), 1e-9) << z;
    EXPECT_NEAR(r.moments[5], I1(1 - 0.1 * z, 0.3), 1e-9) << z;
    (void)ym;
    EXPECT_EQ(r.hasSecond, 1);
    EXPECT_EQ(r.level, c.level) << z;
  }
}

TEST(ShellLine, OffPlaneLinesAndFailedReadsGiveNothing) {
  BuildShellWall();
  const double p1[3] = {kX, -1, 3}, p2[3] = {kX, 5, 3}, off[3] = {kX + 0.5, 5, 3};
  SectionResultants r;
  r.Reset(2);
  EXPECT_FALSE(IntegrateLineThroughShells(p1, off, 1e-4, ReadShell, r));
  EXPECT_FALSE(IntegrateLineThroughShells(
      p1, p2, 1e-4, [](int, CSortedIDVector<DShellForce>&) { return false; }, r));
  // A program that wrote one combination only: the count drops to it.
  EXPECT_TRUE(IntegrateLineThroughShells(
      p1, p2, 1e-4,
      [](int s, CSortedIDVector<DShellForce>& t) {
        ReadShell(s, t);
        t.RemoveAt(1);
        return true;
      },
      r));
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.forces.size(), 3u);
  EXPECT_NEAR(r.forces[1], -kV, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// A block of 2 x 2 x 3 eight-node solids (SOL8R) over x 0..2, y 0..3, z 0..3, fixed at z = 0.
constexpr double kBx = 2, kBy = 3, kL = 3;
int BlockNode(int i, int j, int k) { return 1 + i + 3 * j + 9 * k; }

void BuildBlock() {
  ClearModelStore();
  ResetPostaSettings();
  for (int k = 0; k <= 3; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) AddNode(BlockNode(i, j, k), i * kBx / 2, j * kBy / 2, k * kL / 3);
  int number = 0;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        ViewSol8r e;
        e.number = ++number;
        e.kind = 1;
        e.storey = static_cast<int16_t>(k + 2);
        // Upper face first, as the data file gives it.
        e.nodes = {BlockNode(i, j, k + 1),     BlockNode(i + 1, j, k + 1), BlockNode(i + 1, j + 1, k + 1),
                   BlockNode(i, j + 1, k + 1), BlockNode(i, j, k),         BlockNode(i + 1, j, k),
                   BlockNode(i + 1, j + 1, k), BlockNode(i, j + 1, k)};
        ModelStore().sol8rs.Add(e);
      }
}

// Combination 1: tip load V along y at z = L on a cantilever with axial stress s0:
// szz = s0 + V (L - z)(y - D/2)/I, tyz = V/A. Combination 2: every component linear in x, y, z.
constexpr double kSV = 9, kSs0 = -4;
void BlockStress(int comb, double x, double y, double z, double* s) {
  for (int i = 0; i < 9; ++i) s[i] = 0;
  if (comb == 0) {
    const double I = kBx * kBy * kBy * kBy / 12;
    s[2] = kSs0 + kSV * (kL - z) * (y - kBy / 2) / I;
    s[4] = kSV / (kBx * kBy);
  } else {
    s[0] = 1 + x, s[1] = 2 - y, s[2] = 0.5 + 0.3 * x - 0.6 * y + 0.2 * z, s[3] = 0.1 * z;
    s[4] = 0.3 + 0.2 * x, s[5] = -0.4 + 0.5 * y;
  }
}

bool ReadSolid(int table, int n, const int* nodes, double* v) {
  if (table != 1) return false;
  for (int i = 0; i < n; ++i) {
    const ViewNode* p = ModelStore().nodes.Lookup(nodes[i]);
    if (!p) return false;
    for (int c = 0; c < 2; ++c) BlockStress(c, p->xyz[0], p->xyz[1], p->xyz[2], v + (size_t(i) * 2 + c) * 9);
  }
  return true;
}

// A horizontal rectangle at height z over x0..x1, y0..y1: e3 = +z, e1 = +x, e2 = +y.
void Horizontal(double x0, double x1, double y0, double y1, double z, double c[4][3], double d[3]) {
  const double pts[4][3] = {{x0, y1, z}, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}};
  std::memcpy(c, pts, sizeof pts);
  d[0] = 1, d[1] = 0, d[2] = 0;
}

TEST(SolidRectangle, HorizontalCutsGiveStaticsAndClosedForms) {
  BuildBlock();
  // Mid-element and on an element interface (faces in the plane: the second set is dropped), a
  // rectangle larger than the block, and one that takes the left half only (elements reaching
  // beyond it are left out).
  struct Case {
    double x0, x1, z;
    int level;
  } cases[] = {{-1, 3, 0.5, 4}, {0, 2, 1.0, 4}, {-0.5, 2.5, 2.25, 4}, {-1, 1, 1.5, 4}};
  for (const Case& k : cases) {
    double c[4][3], d[3];
    Horizontal(k.x0, k.x1, -1, kBy + 1, k.z, c, d);
    SectionResultants r;
    r.Reset(2);
    ASSERT_TRUE(IntegrateRectangleThroughSolids(c, d, 1e-4, ReadSolid, r)) << k.z;
    EXPECT_EQ(r.hasSecond, 1);
    EXPECT_EQ(r.level, k.level);
    const double xa = std::max(0.0, k.x0), xb = std::min(kBx, k.x1), B = xb - xa, D = kBy, A = B * D;
    if (B == kBx) {
      // Statics: axial s0 A, shear 1-3 (along y) = V, moment 1-3 = V x lever arm.
      EXPECT_NEAR(r.forces[0], kSs0 * A, 1e-9) << k.z;
      EXPECT_NEAR(r.forces[1], 0, 1e-9);
      EXPECT_NEAR(r.forces[2], 0, 1e-9);
      EXPECT_NEAR(r.moments[0], 0, 1e-9);
      EXPECT_NEAR(r.moments[1], kSV, 1e-9) << k.z;
      EXPECT_NEAR(r.moments[2], kSV * (kL - k.z), 1e-9) << k.z;
    }
    // Combination 2 over the covered rectangle xa..xb x 0..D (centroid xm, D/2).
    const double xm = (xa + xb) / 2, z = k.z, Ixx = D * B * B * B / 12, Iyy = B * D * D * D / 12;
    EXPECT_NEAR(r.forces[3], A * (0.5 + 0.3 * xm - 0.6 * D / 2 + 0.2 * z), 1e-9) << z;  // szz
    EXPECT_NEAR(r.forces[4], A * (-0.4 + 0.5 * D / 2), 1e-9) << z;                      // tzx
    EXPECT_NEAR(r.forces[5], -0.3 * Ixx, 1e-9) << z;                                    // -int szz (x - xm)
    EXPECT_NEAR(r.moments[3], -0.5 * Iyy + 0.2 * Ixx, 1e-9) << z;                       // torque
    EXPECT_NEAR(r.moments[4], A * (0.3 + 0.2 * xm), 1e-9) << z;                         // tyz
    EXPECT_NEAR(r.moments[5], -0.6 * Iyy, 1e-9) << z;                                   // int szz (y - D/2)
  }
}

TEST(SolidRectangle, RectangleCuttingEverySolidPartlyGivesNothing) {
  BuildBlock();
  double c[4][3], d[3];
  Horizontal(0.5, 1.5, -1, 4, 1.5, c, d);  // every element reaches beyond x 0.5..1.5
  SectionResultants r;
  r.Reset(2);
  EXPECT_FALSE(IntegrateRectangleThroughSolids(c, d, 1e-4, ReadSolid, r));
  EXPECT_EQ(r.level, 4);  // every solid visited still raises the level
  Horizontal(-1, 3, -1, 4, 1.5, c, d);
  EXPECT_FALSE(IntegrateRectangleThroughSolids(
      c, d, 1e-4, [](int, int, const int*, double*) { return false; }, r));
  for (double v : r.forces) EXPECT_EQ(v, 0);
}

TEST(SolidRectangle, TrianglesWithZeroSumAddTheirFirstMoments) {
  IntegralTriangle g;
  g.count = 1;
  g.x[0] = 0, g.y[0] = 0, g.x[1] = 2, g.y[1] = 0, g.x[2] = 0, g.y[2] = 2;
  const double q[3] = {1, -2, 1};  // sums to zero
  for (int j = 0; j < 3; ++j) g.t[j] = {0, 0, q[j]};
  SectionResultants r;
  r.Reset(1);
  SumRectangleTriangles({g}, r);
  // U = 0; about the centroid (2/3, 2/3): moment 1-2 = -Sx, moment 1-3 = Sy with
  // Sx = A/12 (q1 x1 + q2 x2 + q3 x3) = 2/12 (-4) and Sy = 2/12 (2).
  EXPECT_NEAR(r.forces[0], 0, 1e-15);
  EXPECT_NEAR(r.forces[2], 8.0 / 12, 1e-15);
  EXPECT_NEAR(r.moments[2], 4.0 / 12, 1e-15);
}

// A 20-node solid with curved edges (mid nodes bulging out and up or down) cut at mid-height: every
// bottom and top edge is crossed twice, and the outline has twelve vertices.
TEST(SolidSection, CurvedEdgesGiveMoreThanTenVertices) {
  ClearModelStore();
  ResetPostaSettings();
  const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) AddNode(i + 1, corner[i][0], corner[i][1], corner[i][2]);
  // Mid nodes 8-11 (bottom) and 12-15 (top) pushed outward, up or down; 16-19 on the vertical edges.
  const double out[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int e = 0; e < 4; ++e) {
    const double* a = corner[e];
    const double* b = corner[(e + 1) % 4];
    const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
    AddNode(9 + e, mx + 0.2 * out[e][0], my + 0.2 * out[e][1], 0.6);
    AddNode(13 + e, mx + 0.1 * out[e][0], my + 0.1 * out[e][1], 0.3);
    AddNode(17 + e, a[0], a[1], 0.55);
  }
  int nodes[20];
  for (int i = 0; i < 20; ++i) nodes[i] = i + 1;
  SectionPlane plane;
  plane.D = -0.5;
  std::vector<double> pts, vals;
  std::vector<double> values(20);
  for (int i = 0; i < 20; ++i) values[size_t(i)] = ModelStore().nodes.Lookup(i + 1)->xyz[0];  // x as a value
  const int n = CutSolidByPlane(kSolidHexa, 20, nodes, 1, values.data(), plane, pts, &vals);
  ASSERT_EQ(n, 12);
  ASSERT_EQ(vals.size(), 12u);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(pts[3 * size_t(i) + 2], 0.5, 1e-12);
    EXPECT_NEAR(vals[size_t(i)], pts[3 * size_t(i)], 1e-12);  // values interpolate like positions
    // Convex, one turning sense all round.
    const double* p = &pts[3 * size_t(i)];
    const double* q = &pts[3 * size_t((i + 1) % n)];
    const double* s = &pts[3 * size_t((i + 2) % n)];
    const double cr = (q[0] - p[0]) * (s[1] - q[1]) - (q[1] - p[1]) * (s[0] - q[0]);
    EXPECT_GT(cr * ((pts[3] - pts[0]) * (pts[7] - pts[4]) - (pts[4] - pts[1]) * (pts[6] - pts[3])), 0) << i;
  }
  // A plane missing the element, and one touching only an edge.
  plane.D = -2;
  EXPECT_EQ(CutSolidByPlane(kSolidHexa, 20, nodes, 0, nullptr, plane, pts, nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// The item table: numbering, equality, copying and recomputing without results.

TEST(IntegralItems, NumbersReuseGapsAndEqualItemsAreIgnored) {
  ClearModelStore();
  ResetPostaSettings();
  TheResult() = DResult();
  auto& table = ModelStore().integrals;
  auto line = [](double y) {
    IntegralItem it;
    it.corner[0][1] = y, it.corner[1][1] = y + 1, it.corner[1][2] = 1;
    return it;
  };
  EXPECT_EQ(CreateIntegralItem(table, line(0)), 1);
  EXPECT_EQ(CreateIntegralItem(table, line(1)), 2);
  EXPECT_EQ(CreateIntegralItem(table, line(2)), 3);
  IntegralItem same = line(1);
  same.corner[1][0] = 5e-6;  // within 1e-5 of item 2
  EXPECT_EQ(CreateIntegralItem(table, same), 0);
  IntegralItem reversed = line(1);
  std::swap(reversed.corner[0], reversed.corner[1]);
  int next = 0;
  EXPECT_EQ(FindEqualItem(table, reversed, &next), 0);  // the other way round is another line
  EXPECT_EQ(next, 4);
  EXPECT_EQ(DeleteIntegralItem(table, 2), 1);
  EXPECT_EQ(DeleteIntegralItem(table, 2), 0);
  EXPECT_EQ(CreateIntegralItem(table, line(7)), 2);
  EXPECT_EQ(table.GetByID(2)->visible, 1);
  EXPECT_EQ(table.GetByID(2)->corner[0][1], 7);
  EXPECT_EQ(ThePostaUi().status, CString("截面内力计算完毕！"));

  // Copies carry geometry and resultants, not the view fields.
  IntegralItem a = line(3), b;
  a.visible = 1, a.picked = 1, a.level = 5, a.count = 1, a.forces = {1, 2, 3}, a.moments = {4, 5, 6};
  b = a;
  EXPECT_EQ(b.visible, 0);
  EXPECT_EQ(b.picked, 0);
  EXPECT_EQ(b.level, 5);
  EXPECT_EQ(b.moments[2], 6);
  b = b;
  EXPECT_EQ(b.forces[1], 2);

  // With no results bound, a recompute leaves no stale second triple.
  b.hasSecond = 1;
  b.Recompute();
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.hasSecond, 0);
  EXPECT_EQ(b.level, 5);  // never lowered
}

}  // namespace

namespace {

TEST(SolidRectangle, VerticalRectangleFromALineCoversTheJoinedSolids) {
  BuildBlock();
  ThePostaUi().messages.clear();
  IntegralItem it;
  const double p1[3] = {0, 1.5, 1.2}, p2[3] = {2, 1.5, 1.2};  // the plane y = 1.5, on element faces
  ASSERT_EQ(MakeVerticalRectangle(p1, p2, it), 1);
  EXPECT_EQ(it.kind, 0);
  // The rectangle spans the block's section x 0..2, z 0..3 in that plane.
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const auto& c : it.corner)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  const double wantLo[3] = {0, 1.5, 0}, wantHi[3] = {2, 1.5, 3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], wantLo[k], 1e-9);
    EXPECT_NEAR(hi[k], wantHi[k], 1e-9);
  }
  EXPECT_NEAR(std::fabs(it.direction[0]), 1, 1e-12);  // horizontal
  // Through the solids it gives the shear of the field's tyz over the section (x 0..2, z 0..3):
  // the traction on y = const is (txy, syy, tyz); its normal part integrates syy = 2 - y.
  SectionResultants r;
  r.Reset(2);
  ASSERT_TRUE(IntegrateRectangleThroughSolids(it.corner, it.direction, 1e-4, ReadSolid, r));
  double e1[3], e2[3], e3[3];
  ASSERT_TRUE(RectangleAxes(it.corner, it.direction, e1, e2, e3));
  EXPECT_NEAR(std::fabs(e3[1]), 1, 1e-12);
  EXPECT_NEAR(r.forces[3], (2 - 1.5) * 2 * 3, 1e-9);  // syy = 2 - y on both sides' faces, counted once
  EXPECT_TRUE(ThePostaUi().messages.empty());

  const double up[3] = {0, 1.5, 3};
  EXPECT_EQ(MakeVerticalRectangle(p1, up, it), 0);
  const double a[3] = {0.2, 0.5, 0.5}, b[3] = {0.8, 0.5, 0.5};  // inside one solid, off its outline
  EXPECT_EQ(MakeVerticalRectangle(a, b, it), 0);
  ASSERT_EQ(ThePostaUi().messages.size(), 2u);
  EXPECT_EQ(ThePostaUi().messages[0], CString("捕捉的线段不能垂直XY平面！"));
  EXPECT_EQ(ThePostaUi().messages[1], CString("无法找到捕捉的线段相连的三维实体单元，故无法形成积分矩形！"));
}

}  // namespace
