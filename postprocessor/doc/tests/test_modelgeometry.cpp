// Lengths, areas, volumes and the storey-floor test against closed forms.
#include <gtest/gtest.h>

#include "doc/ModelGeometry.h"
#include "doc/tests/storefixture.h"

namespace {

using fx::AddNode;

// Unit cube corners 1..8: bottom 1-4 counter-clockwise, top 5-8 above them; a dart 9-12.
void BuildCube() {
  ClearModelStore();
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) AddNode(i + 1, c[i][0], c[i][1], c[i][2]);
  AddNode(9, 0, 0, 0), AddNode(10, 2, 1, 0), AddNode(11, 0.5, 0.5, 0), AddNode(12, 1, 2, 0);
  AddNode(13, 3, 4, 12);
}

TEST(ModelGeometry, LengthsAreasVolumes) {
  BuildCube();
  EXPECT_DOUBLE_EQ(GetNodeDistance(1, 13), 13);
  EXPECT_EQ(GetNodeDistance(1, 9), 0);   // coincident
  EXPECT_EQ(GetNodeDistance(1, 99), 0);  // missing node
  const int square[4] = {1, 2, 3, 4}, tri[3] = {1, 2, 3};
  EXPECT_DOUBLE_EQ(GetFaceArea(square, 4), 1);
  EXPECT_DOUBLE_EQ(GetFaceArea(tri, 3), 0.5);
  // Dart 10-11-12-9 with its reflex corner at 11: the diagonal 10-12 lies outside, so the two
  // triangles' areas (1 and 1.5) are summed though the true area is 0.5.
  const int dart[4] = {10, 11, 12, 9};
  EXPECT_DOUBLE_EQ(GetFaceArea(dart, 4), 2.5);
  EXPECT_DOUBLE_EQ(GetTetraVolume(1, 2, 4, 5), 1.0 / 6);
  const int hexa[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_NEAR(GetSolidVolume(1, hexa), 1, 1e-14);
  const int tet[4] = {1, 2, 4, 5};
  EXPECT_NEAR(GetSolidVolume(2, tet), 1.0 / 6, 1e-14);
  // Wedge: triangle 1-2-4 at the bottom, 5-6-8 on top, corners ordered 1 2 3 / 4 5 6.
  const int wedge[6] = {1, 2, 4, 5, 6, 8};
  EXPECT_NEAR(GetSolidVolume(3, wedge), 0.5, 1e-14);
}

TEST(ModelGeometry, NodeOnStoreyFloor) {
  ClearModelStore();
  DLevelBase lv;
  lv.number = 3, lv.elevation = 3.6f, lv.height = 3.6f;
  ModelStore().levels.Add(lv);
  struct Case {
    int storey;
    double z;
    int on;
  } cases[] = {{1, 0, 0}, {2, 0, 1}, {2, 0.001, 0}, {3, 3.6, 1}, {3, 3.63, 1}, {3, 3.65, 0}, {4, 7.2, 0}};
  for (const Case& c : cases) {
    ViewNode n;
    n.storey = static_cast<int16_t>(c.storey);
    n.xyz = {0, 0, c.z};
    EXPECT_EQ(UpdateOnFloor(n), c.on) << c.storey << " " << c.z;
    EXPECT_EQ(n.onFloor, c.on);
  }
}

}  // namespace
