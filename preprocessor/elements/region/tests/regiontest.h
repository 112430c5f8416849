// Base of the region test fixtures: the model store of every test plus the beams that bound
// the floor panels.
#pragma once

#include <vector>

#include "elements/frame/frameelement.h"
#include "vektest.h"

class RegionTestBase : public VekStoreTest {
protected:
  // A beam from node a to node b with the current properties; its number.
  static int Beam(int a, int b) { return AddFrameElement(a, b, false); }
  // The numbers of all beam-columns in table order.
  static std::vector<int> AllFrames() {
    std::vector<int> v;
    for (int i = 0; i < FrameTable.GetSize(); ++i) v.push_back(FrameTable.GetAt(i)->number);
    return v;
  }
};
