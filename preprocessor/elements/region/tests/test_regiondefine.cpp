// Regions formed from a window or polygon on a plane (nodes and members it encloses, hinged
// members, inner nodes, refusals, undo) and the small-region operations of the view: found and
// selected at a point, added from picked nodes, deleted with undo.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/modeledit.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "region/regionexport.h"
#include "region/tests/regiontest.h"

namespace {

class RegionDefine : public RegionCommandTest {
 protected:
  // The floor 12 x 3 at z = 3 split by the beam B-E at x = 6; the bottom beam of the left panel
  // is split in two at M = (3, 0); a column top G = (3, 1.5) stands free in the left panel.
  void Floor() {
    A = N(0, 0, 3), M = N(3, 0, 3), B = N(6, 0, 3), C = N(12, 0, 3), D = N(12, 3, 3), E = N(6, 3, 3), F = N(0, 3, 3);
    G = N(3, 1.5, 3);
    for (auto [p, q] : std::vector<std::pair<int, int>>{{A, M}, {M, B}, {B, C}, {C, D}, {D, E}, {E, F}, {F, A}})
      Beam(p, q);
    middle = Beam(B, E);
  }
  static std::vector<PlanePoint> Box(double u0, double v0, double u1, double v1) {
    return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  }
  const std::vector<std::array<double, 4>> floor3 = {{0, 0, 1, -3}};
  int A = 0, M = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, middle = 0;
};

TEST_F(RegionDefine, WindowAndPolygonFormRegionsOfWhatTheyEnclose) {
  Floor();
  Model().undo.Clear();
  // A window around everything: one region, two panels, the free column top among its nodes.
  ASSERT_EQ(DefineRegions(1, floor3, Box(-1, -1, 13, 4)), 1);
  ASSERT_EQ(RegionData().regions.size(), 1u);
  const FloorRegion& r = RegionData().regions[0];
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.smallRegions.size(), 2u);
  EXPECT_EQ(r.frames.size(), 8u);
  EXPECT_TRUE(r.HasNode(G));
  EXPECT_EQ(r.outline.nodes.size(), 7u);  // A M B C D E F
  EXPECT_TRUE(ui().modified);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_TRUE(RegionData().regions.empty());

  // A polygon around the left half only: the right panel's nodes are not enclosed.
  const std::vector<PlanePoint> left = {{-1, -1}, {7, -1}, {7, 4}, {-1, 4}, {-2, 1.5}};
  ASSERT_EQ(DefineRegions(0, floor3, left), 1);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].outline.nodes.size(), 5u);  // A M B E F
  RegionData().regions.clear();

  // A slot from the top cuts the top beam of the right panel between its enclosed ends: that
  // beam is not taken, the right panel falls apart, and the region is the left panel.
  const std::vector<PlanePoint> slot = {{-1, -1}, {13, -1}, {13, 4}, {9.5, 4}, {9.5, 2}, {8.5, 2}, {8.5, 4}, {-1, 4}};
  ASSERT_EQ(DefineRegions(1, floor3, slot), 1);
  EXPECT_EQ(RegionData().regions[0].outline.nodes.size(), 5u);  // A M B E F
  EXPECT_EQ(std::count(RegionData().regions[0].frames.begin(), RegionData().regions[0].frames.end(), middle), 1);
  EXPECT_FALSE(RegionData().regions[0].HasNode(D));
  RegionData().regions.clear();

  // A beam pinned at one end bounds no region unless the option allows it.
  FrameData().table.GetByID(middle)->releases[0] = FrameData().table.GetByID(middle)->releases[3] = 100;
  ASSERT_EQ(DefineRegions(1, floor3, Box(-1, -1, 13, 4)), 1);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  RegionData().regions.clear();
  Model().project.hingedBeamsBoundRegions = 1;
  ASSERT_EQ(DefineRegions(1, floor3, Box(-1, -1, 13, 4)), 1);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
}

TEST_F(RegionDefine, RefusalsOnPlanesAndTooFewPoints) {
  Floor();
  const std::vector<std::array<double, 4>> wall = {{0, -1, 0, 0}};
  EXPECT_EQ(DefineRegions(0, wall, Box(-1, -1, 13, 4)), 0);
  EXPECT_EQ(ui().LastMessage(), CString("不能在立面工作平台下定义刚性区域。"));
  ui().answers = {kIdNo};
  EXPECT_EQ(DefineRegions(1, wall, Box(-1, -1, 13, 4)), 0);
  EXPECT_EQ(ui().LastMessage(), CString("最好不要在垂直于水平面的立面下定义导载区域, 是否继续!"));
  EXPECT_EQ(DefineRegions(1, floor3, {{0, 0}, {1, 1}}), 0);
  EXPECT_TRUE(RegionData().regions.empty());
}

TEST_F(RegionDefine, SmallRegionsDeletedAndAddedByNodes) {
  Floor();
  ASSERT_EQ(DefineRegions(0, floor3, Box(-1, -1, 13, 4)), 1);
  // The left panel selected and deleted; undo brings it back.
  size_t position = 0;
  while (position < RegionData().regions[0].smallRegions.size() &&
         !RegionData().regions[0].smallRegions[position].HasNode(A))
    ++position;
  ASSERT_LT(position, RegionData().regions[0].smallRegions.size());
  RegionData().regions[0].smallRegions[position].selected = 1;
  const SmallRegion left = RegionData().regions[0].smallRegions[position];
  Model().undo.Clear();
  Model().undo.BeginGroup();
  ASSERT_TRUE(DeleteSelectedSmallRegions());
  Model().undo.EndGroup();
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  ASSERT_TRUE(Model().undo.UndoGroup());
  ASSERT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
  ASSERT_TRUE(Model().undo.RedoGroup());

  // Picking the four corners adds the panel back with M, the member end on its bottom side, in
  // place; picking them again finds it there.
  const std::vector<NodePoint> corners = {{0, 0, 3}, {6, 0, 3}, {6, 3, 3}, {0, 3, 3}};
  const int number = AddSmallRegionFromPicks(corners);
  ASSERT_GT(number, 0);
  const SmallRegion* added = nullptr;
  for (const SmallRegion& s : RegionData().regions[0].smallRegions)
    if (s.number == number) added = &s;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->nodes, (std::vector<int32_t>{A, M, B, E, F}));
  EXPECT_TRUE(added->SameNodes(left));
  EXPECT_EQ(AddSmallRegionFromPicks(corners), 0);
  EXPECT_EQ(ui().LastMessage(), CString("小区域已存在!"));
  ASSERT_TRUE(Model().undo.UndoGroup());  // the second add made nothing: this undoes the first
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 1u);

  // A pick off the nodes, picks outside every region, a side without a member.
  EXPECT_EQ(AddSmallRegionFromPicks({{0, 0, 3}, {5, 0.5, 3}, {0, 3, 3}}), 0);
  EXPECT_EQ(ui().LastMessage(), CString("第2个捕捉点处不存在节点，无法添加小封闭区域。"));
  const int far = N(30, 0, 3);
  ASSERT_GT(far, 0);
  EXPECT_EQ(AddSmallRegionFromPicks({{0, 0, 3}, {30, 0, 3}, {0, 3, 3}}), 0);
  EXPECT_EQ(ui().LastMessage(), CString("捕捉的节点没有完全处在某个刚性(或导载)区域内，无法添加小封闭区域。"));
  ui().Clear();
  EXPECT_GT(AddSmallRegionFromPicks({{0, 0, 3}, {3, 1.5, 3}, {0, 3, 3}}), 0);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_NE(std::string(ui().messages[0].GetString()).find("部分节点之间无法找到相连的单元"), std::string::npos);
}

TEST_F(RegionDefine, DeleteSelectionTakesSelectedRegionsAndSmallRegions) {
  Floor();
  ASSERT_EQ(DefineRegions(0, floor3, Box(-1, -1, 13, 4)), 1);
  ASSERT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
  RegionData().regions[0].smallRegions[0].selected = 1;
  Model().undo.Clear();
  DeleteSelection(Model());
  ASSERT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  EXPECT_EQ(FrameData().table.GetCount(), 8);  // the members stay
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
  RegionData().regions[0].selected = 1;
  DeleteSelection(Model());
  EXPECT_TRUE(RegionData().regions.empty());
  ASSERT_TRUE(Model().undo.UndoGroup());
  ASSERT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
}

}  // namespace
