// Base of the region test fixtures: the model store of every test plus the beams that bound
// the floor panels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "frame/frameelement.h"
#include "region/region.h"
#include "model/tests/vektest.h"

// Stores the horizontal floor region at height z that the beams bound as region `number`, once
// it is built and falls into `panels` small regions. (0.0 - z keeps a floor at z = 0 on the
// plane offset +0, not -0.)
inline void StoreFloorRegion(const std::vector<int>& beams, double z, size_t panels, int16_t number = 1) {
  FloorRegion r;
  const double plane[4] = {0, 0, 1, 0.0 - z};
  ASSERT_TRUE(r.BuildFromMembers(plane, beams, {}));
  ASSERT_TRUE(r.FindSmallRegions());
  ASSERT_EQ(r.smallRegions.size(), panels);
  r.number = number;
  RegionData().regions.push_back(r);
}

class RegionTestBase : public VekStoreTest {
 protected:
  // A beam from node a to node b with the current properties; its number.
  static int Beam(int a, int b) { return AddFrameElement(a, b, false); }
  // The numbers of all beam-columns in table order.
  static std::vector<int> AllFrames() {
    std::vector<int> v;
    for (int i = 0; i < FrameData().table.GetSize(); ++i) v.push_back(FrameData().table.GetAt(i)->number);
    return v;
  }
  // The 4 x 3 panel at z = 3 between four beams, its corners a, b, c, d counter-clockwise from
  // the origin, built from the beams into r.
  static bool BoxPanel(FloorRegion& r, int corner[4]) {
    const int a = N(0, 0, 3), b = N(4, 0, 3), c = N(4, 3, 3), d = N(0, 3, 3);
    Beam(a, b), Beam(b, c), Beam(c, d), Beam(d, a);
    corner[0] = a, corner[1] = b, corner[2] = c, corner[3] = d;
    const double pl[4] = {0, 0, 1, -3};
    return r.BuildFromMembers(pl, AllFrames(), {});
  }
};

// Region commands: the beam-column and region kinds installed, undo kept.
class RegionCommandTest : public RegionTestBase {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallRegionKind();
    VekStoreTest::SetUp();
    Model().project.undoLimit = 1000;
  }
};
