// Self weights, masses and centres of plane, shell, wall and solid elements against closed forms,
// and the resultants of their element loads against hand-summed pressures and edge loads.
#include <gtest/gtest.h>

#include <cmath>

#include "doc/ElementWeights.h"
#include "doc/ModelStore.h"
#include "doc/Settings.h"
#include "doc/tests/storefixture.h"

namespace {

class ElementWeights : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModelStore();
    ResetPostaSettings();
    DMaterial m;
    m.number = 1, m.W = 25, m.M = 2.5;
    ModelStore().materials.Add(m);
  }
  void TearDown() override { ClearModelStore(); }
  static void Expect(const MemberWeight& w, double weight, double mass, double cx, double cy, double cz) {
    // Thicknesses and unit weights are stored as floats.
    EXPECT_NEAR(w.weight, weight, 1e-6 * (1 + weight));
    EXPECT_NEAR(w.mass, mass, 1e-6 * (1 + mass));
    EXPECT_NEAR(w.centre[0], cx, 1e-12);
    EXPECT_NEAR(w.centre[1], cy, 1e-12);
    EXPECT_NEAR(w.centre[2], cz, 1e-12);
  }
};

// A 2 x 3 rectangle in the plane x = 0: nodes 1 (0,0,0), 2 (0,2,0), 3 (0,2,3), 4 (0,0,3).
void Rectangle() {
  const double p[4][3] = {{0, 0, 0}, {0, 2, 0}, {0, 2, 3}, {0, 0, 3}};
  for (int i = 0; i < 4; ++i) fx::AddNode(i + 1, p[i][0], p[i][1], p[i][2]);
}

TEST_F(ElementWeights, AreaElementsWeighThicknessTimesArea) {
  Rectangle();
  ViewPlane pl;
  pl.number = 1, pl.material = 1, pl.thick = 0;  // thickness 0 counts as 1
  pl.nodes.fill(0);
  pl.nodes[0] = 1, pl.nodes[2] = 2, pl.nodes[8] = 3, pl.nodes[6] = 4;
  Expect(GetWeight(ModelStore(), pl), 150, 15, 0, 1, 1.5);
  pl.thick = 0.2f;
  Expect(GetWeight(ModelStore(), pl), 25 * 0.2f * 6, 2.5 * 0.2f * 6, 0, 1, 1.5);

  // Shell kinds: 0 the mean of the thicknesses, 1 the first, 2 the second; a triangle is half.
  ViewShell sh;
  sh.number = 1, sh.material = 1, sh.nodes = {1, 2, 3, 4};
  sh.SetThick(0.2, 0.3);
  const struct {
    uint8_t kind;
    double t;
  } kinds[] = {{0, 0.25}, {1, 0.2}, {2, 0.3}};
  for (const auto& k : kinds) {
    sh.type = k.kind;
    Expect(GetWeight(ModelStore(), sh), 25 * k.t * 6, 2.5 * k.t * 6, 0, 1, 1.5);
  }
  sh.type = 1, sh.nodes = {1, 2, 3, 0};
  Expect(GetWeight(ModelStore(), sh), 25 * 0.2 * 3, 2.5 * 0.2 * 3, 0, 4.0 / 3, 1);
  sh.material = 7;  // no such material: nothing, but the centre
  Expect(GetWeight(ModelStore(), sh), 0, 0, 0, 4.0 / 3, 1);
}

TEST_F(ElementWeights, WallLessItsOpening) {
  fx::AddNode(1, 0, 0, 0), fx::AddNode(2, 6, 0, 0), fx::AddNode(3, 6, 0, 3), fx::AddNode(4, 0, 0, 3);
  ViewWall w;
  w.number = 1, w.material = 1, w.nodes = {1, 2, 3, 4}, w.thick = {0.2f, 0.4f};
  w.thickKind = 1, w.openingKind = 2, w.opening = {1, 2, 0.9f, 2.5f};
  Expect(GetWeight(ModelStore(), w), 80, 8, 3, 0, 1.5);  // 25 x 0.2 x (18 - 2)
  w.openingKind = 1, w.thickKind = 0;                    // no opening; mean thickness 0.3
  Expect(GetWeight(ModelStore(), w), 25 * 0.3f * 18, 2.5 * 0.3f * 18, 3, 0, 1.5);
  w.thickKind = 2;
  EXPECT_NEAR(GetWeight(ModelStore(), w).weight, 25 * 0.4 * 18, 1e-5);
}

TEST_F(ElementWeights, SolidsWeighTheirVolume) {
  // A 1 x 2 x 3 box, corners 1-4 at z = 0 and 5-8 at z = 3.
  const double b[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
  for (int i = 0; i < 8; ++i) fx::AddNode(i + 1, b[i][0], b[i][1], b[i][2]);
  ViewSol8r h;
  h.number = 1, h.material = 1, h.kind = 1, h.nodes = {1, 2, 3, 4, 5, 6, 7, 8};
  Expect(GetWeight(ModelStore(), h), 25 * 6, 2.5 * 6, 0.5, 1, 1.5);
  h.kind = 3, h.nodes = {1, 2, 3, 5, 6, 7, 0, 0};  // the wedge over the triangle 1 2 3: half the box
  Expect(GetWeight(ModelStore(), h), 25 * 3, 2.5 * 3, 2.0 / 3, 2.0 / 3, 1.5);
  h.kind = 2, h.nodes = {1, 2, 4, 5, 0, 0, 0, 0};  // tetrahedron: a sixth of the box
  Expect(GetWeight(ModelStore(), h), 25, 2.5, 0.25, 0.5, 0.75);

  ViewSol21 s;  // 20 nodes: mid nodes do not change the corners' volume
  s.number = 1, s.material = 1;
  int list[20];
  for (int i = 0; i < 20; ++i) list[i] = i < 8 ? i + 1 : 100 + i;
  s.SetNodes(list, 20, 1);
  Expect(GetWeight(ModelStore(), s), 150, 15, 0.5, 1, 1.5);
  ViewThreed t;
  t.number = 1, t.material = 1, t.nodes = {1, 2, 3, 4, 5, 6, 7, 8};
  Expect(GetWeight(ModelStore(), t), 150, 15, 0.5, 1, 1.5);
  ViewS16 q;
  q.number = 1, q.material = 2;  // missing material
  for (int i = 0; i < 16; ++i) q.nodes[size_t(i)] = i < 8 ? i + 1 : 0;
  Expect(GetWeight(ModelStore(), q), 0, 0, 0.5, 1, 1.5);
}

TEST_F(ElementWeights, LoadSumsOfAreaElements) {
  Rectangle();
  double sums[2][6] = {};
  // Plane element: 5 on the bottom edge (length 2, pushing up into the element) and water on the
  // edge y = 0 (surface at z = 3: 30 at the foot, 0 at the top, mean 15 over length 3).
  ViewPlane pl;
  pl.number = 1, pl.nodes.fill(0);
  pl.nodes[0] = 1, pl.nodes[2] = 2, pl.nodes[8] = 3, pl.nodes[6] = 4;
  pl.loads.Insert(2, 1);
  pl.loads.Insert(0, 1);  // no case: skipped
  pl.loads.Insert(3, 1);  // beyond the array: skipped
  DPlaneLoad l;
  l.number = 1, l.pressure[0] = l.pressure[1] = 5, l.hydro[3] = 1, l.gamma = 10;
  l.S = {0, 0, 3}, l.D = {0, 0, 0};
  LoadTable<ViewPlane>(ModelStore()).Add(l);
  GetGravityLoad(ModelStore(), pl, sums, 2);
  const double plane[6] = {0, 45, 10, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(sums[1][k], plane[k], 1e-9) << k;
  for (double v : sums[0]) EXPECT_EQ(v, 0);

  // A level 2 x 2 shell at z = 0 (normal down for this corner order): corner pressures 3, a
  // downward directional load 2, and an edge moment 1 along its first edge.
  for (int i = 0; i < 4; ++i)
    ModelStore().nodes.Lookup(i + 1)->xyz = {i == 1 || i == 2 ? 2.0 : 0.0, i >= 2 ? 2.0 : 0.0, 0};
  ViewShell sh;
  sh.number = 1, sh.nodes = {1, 2, 3, 4};
  sh.loads.Insert(1, 1);
  DShellLoad s;
  s.number = 1, s.P = {3, 3, 3, 3}, s.PD = {2, 2, 2, 2}, s.dir = {0, 0, -1}, s.B[0] = s.B[1] = 1;
  LoadTable<ViewShell>(ModelStore()).Add(s);
  double shell[1][6] = {};
  GetGravityLoad(ModelStore(), sh, shell, 1);
  // Pressure 3 x 4 along -z, directional 2 x 4 along -z (a force: it belongs to the gravity
  // load), edge moment 1 x 2 about +x.
  const double expect[6] = {0, 0, -20, 2, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(shell[0][k], expect[k], 1e-9) << k;
}

TEST_F(ElementWeights, LoadSumsOfWallsAndSolids) {
  fx::AddNode(1, 0, 0, 0), fx::AddNode(2, 6, 0, 0), fx::AddNode(3, 6, 0, 3), fx::AddNode(4, 0, 0, 3);
  ViewWall w;
  w.number = 1, w.nodes = {1, 2, 3, 4}, w.openingKind = 2, w.opening = {1, 2, 0, 1};
  w.loads.Insert(1, 1);
  DWallLoad l;
  l.number = 1, l.pressure = 2, l.edge = {0, 0, 4, 4, 0, 0};  // pairs for edges 2-3, 3-4, 4-1: 4 down on the top
  LoadTable<ViewWall>(ModelStore()).Add(l);
  double sums[1][6] = {};
  GetGravityLoad(ModelStore(), w, sums, 1);
  EXPECT_NEAR(sums[0][1], 2 * 18, 1e-9);  // the opening is not deducted
  EXPECT_NEAR(sums[0][2], -4 * 6, 1e-9);
  EXPECT_NEAR(sums[0][0], 0, 1e-9);

  // The unit cube of the solid chain test (upper face first), pressed by 10 on face 5 (its top)
  // and with water up to z = 1 against face 1 (y = 0: mean depth 0.5, pressure 5 at unit weight 10).
  ClearModelStore();
  const double c[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 8; ++i) fx::AddNode(i + 1, c[i][0], c[i][1], c[i][2]);
  ViewSol8r h;
  h.number = 1, h.kind = 1, h.nodes = {1, 2, 3, 4, 5, 6, 7, 8};
  h.loads.Insert(1, 1);
  DSol21Load p;
  p.number = 1;
  for (int i = 0; i < 4; ++i) p.P[size_t(16 + i)] = 10;
  p.water[2] = 1, p.G = 10, p.C = {0, 0, 1}, p.N = {0, 0, 0};
  LoadTable<ViewSol8r>(ModelStore()).Add(p);
  double solid[1][6] = {};
  GetGravityLoad(ModelStore(), h, solid, 1);
  EXPECT_NEAR(solid[0][2], -10, 1e-9);
  EXPECT_NEAR(std::fabs(solid[0][1]), 5, 1e-9);
  EXPECT_NEAR(solid[0][0], 0, 1e-9);
}

}  // namespace
