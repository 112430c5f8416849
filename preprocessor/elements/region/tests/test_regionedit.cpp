// Region commands with undo (undo and redo give back the saved project bytes), the rebuild
// question and the rigid-overlap refusal, renumbering and deletion reaching the region lists,
// and the data check.
#include <gtest/gtest.h>

#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/regionedit.h"
#include "region/regionexport.h"
#include "region/tests/regiontest.h"
#include "model/tests/vektest.h"

namespace {

class RegionEdit : public RegionCommandTest {
 protected:
  static std::vector<int> Beams(const std::vector<std::pair<int, int>>& ends) {
    std::vector<int> v;
    for (auto [a, b] : ends) v.push_back(AddFrameElement(a, b, false));
    return v;
  }
  // 12 x 3 at height z split at x = 6 (two panels); returns the formed region.
  static FloorRegion TwoPanels(double z, std::vector<int>* beams = nullptr) {
    const int A = N(0, 0, z), B = N(6, 0, z), C = N(12, 0, z), D = N(12, 3, z), E = N(6, 3, z), F = N(0, 3, z);
    std::vector<int> b = Beams({{A, B}, {B, C}, {C, D}, {D, E}, {E, F}, {F, A}, {B, E}});
    if (beams) *beams = b;
    FloorRegion r;
    const double plane[4] = {0, 0, 1, -z};
    EXPECT_TRUE(r.BuildFromMembers(plane, b, {}));
    EXPECT_TRUE(r.FindSmallRegions());
    return r;
  }
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
  // How often the message was shown since the last clear.
  size_t CountMessage(const char* text) {
    return static_cast<size_t>(std::count(ui().messages.begin(), ui().messages.end(), CString(text)));
  }
  static void Group(void (*fn)()) {
    Model().undo.BeginGroup();
    fn();
    Model().undo.EndGroup();
  }
};

TEST_F(RegionEdit, AddConvertDeleteUndoRedoGiveBackTheProjectBytes) {
  FloorRegion r = TwoPanels(3);
  for (SmallRegion& s : r.smallRegions) s.loads.Set(1, 5);
  const std::vector<uint8_t> empty = Image();
  Model().undo.Clear();
  Model().undo.BeginGroup();
  ASSERT_TRUE(AddRegion(r));
  Model().undo.EndGroup();
  EXPECT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].number, 1);
  const std::vector<uint8_t> added = Image();
  EXPECT_NE(added, empty);

  RegionData().regions[0].selected = 1;
  ConvertSelectedRegions();
  EXPECT_EQ(RegionData().regions[0].kind, 1);
  const std::vector<uint8_t> converted = Image();
  RegionData().regions[0].selected = 1;
  ConvertSelectedRegions();  // twice gives back the rigid region; each is one step
  EXPECT_EQ(Image(), added);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), converted);

  RegionData().regions[0].selected = 1;
  Group([] { EXPECT_TRUE(DeleteSelectedRegions()); });
  EXPECT_TRUE(RegionData().regions.empty());
  const std::vector<uint8_t> deleted = Image();

  ASSERT_TRUE(Model().undo.UndoGroup());  // delete
  EXPECT_EQ(Image(), converted);
  ASSERT_TRUE(Model().undo.UndoGroup());  // first conversion
  EXPECT_EQ(Image(), added);
  ASSERT_TRUE(Model().undo.UndoGroup());  // add
  EXPECT_EQ(Image(), empty);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), added);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), converted);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), deleted);
}

TEST_F(RegionEdit, RebuildQuestionOverlapAndVerticalConversion) {
  FloorRegion r = TwoPanels(3);
  r.smallRegions[0].loads.Set(2, 7);
  r.smallRegions[0].mode = 4;
  ASSERT_TRUE(AddRegion(r));
  // The same outline again: No keeps the stored region, Yes rebuilds it keeping the loads of
  // the equal panels.
  FloorRegion again = r;
  for (SmallRegion& s : again.smallRegions) s.loads.items.clear(), s.mode = 5;
  ui().answers.push_back(kIdNo);
  EXPECT_FALSE(AddRegion(again));
  EXPECT_EQ(ui().LastMessage(), CString("外围区域已存在，是否要重建此区域？重建过程中会自动保留原有小区域荷载。"));
  ui().answers.push_back(kIdYes);
  EXPECT_TRUE(AddRegion(again));
  ASSERT_EQ(RegionData().regions.size(), 1u);
  EXPECT_EQ(RegionData().regions[0].smallRegions[0].mode, 4);
  EXPECT_EQ(RegionData().regions[0].smallRegions[0].loads, r.smallRegions[0].loads);

  // A rigid region over part of it is refused; a load-guide one is taken.
  const int a = RegionData().regions[0].nodes[0];
  (void)a;
  const int P = N(3, -2, 3), Q = N(9, -2, 3), S = N(9, 1.5, 3), T = N(3, 1.5, 3);
  std::vector<int> b = Beams({{P, Q}, {Q, S}, {S, T}, {T, P}});
  FloorRegion over;
  const double plane[4] = {0, 0, 1, -3};
  ASSERT_TRUE(over.BuildFromMembers(plane, b, {}));
  ASSERT_TRUE(over.FindSmallRegions());
  EXPECT_FALSE(AddRegion(over));
  EXPECT_EQ(ui().LastMessage(), CString("外围区域与原有的刚性区域交叉，不能形成刚性区域！"));
  over.kind = 1;
  EXPECT_TRUE(AddRegion(over));
  EXPECT_EQ(RegionData().regions.back().number, 2);

  // A vertical load-guide region stays load-guide.
  ClearModel(Model());
  const int v1 = N(0, 5, 0), v2 = N(4, 5, 0), v3 = N(4, 5, 3), v4 = N(0, 5, 3);
  std::vector<int> vb = Beams({{v1, v2}, {v2, v3}, {v3, v4}, {v4, v1}});
  FloorRegion wallFace;
  wallFace.kind = 1;
  const double vplane[4] = {0, -1, 0, 5};
  ASSERT_TRUE(wallFace.BuildFromMembers(vplane, vb, {}));
  ASSERT_TRUE(wallFace.FindSmallRegions());
  ASSERT_TRUE(AddRegion(wallFace));
  RegionData().regions[0].selected = 1;
  ConvertSelectedRegions();
  EXPECT_EQ(RegionData().regions[0].kind, 1);
  EXPECT_EQ(ui().LastMessage(), CString("不能把非水平的导载区域转换成刚性区域!"));
}

TEST_F(RegionEdit, RenumberingAndDeletionReachTheRegionLists) {
  // Numbers with gaps: a node and a beam made first and deleted.
  const int spare = N(50, 50, 0), spare2 = N(60, 50, 0);
  const int gone = AddFrameElement(spare, spare2, false);
  std::vector<int> beams;
  FloorRegion r = TwoPanels(3, &beams);
  r.number = 1;
  RegionData().regions = {r};
  FrameData().table.GetByID(gone)->selected = 1;
  Frames::DeleteSelected();
  Model().nodes.GetByID(spare)->shown = 0;
  Model().nodes.GetByID(spare2)->shown = 0;
  DeleteMarkedNodes();
  ASSERT_EQ(RenumberModel(Model()), 1);
  const FloorRegion& k = RegionData().regions[0];
  // Every listed member and node exists and panels still find their members.
  for (int f : k.frames) EXPECT_TRUE(FrameData().table.IsValidID(f)) << f;
  for (int n : k.nodes) EXPECT_TRUE(Model().nodes.IsValidID(n)) << n;
  for (const SmallRegion& s : k.smallRegions)
    for (size_t i = 0; i < s.nodes.size(); ++i) {
      int number, type;
      EXPECT_TRUE(k.FindElementByNodes(s.nodes[i], s.nodes[(i + 1) % s.nodes.size()], number, type));
    }
  EXPECT_EQ(*std::max_element(k.frames.begin(), k.frames.end()), 7);
  // A deleted beam leaves the list.
  const int middle = k.frames.back();
  FrameData().table.GetByID(middle)->selected = 1;
  Frames::DeleteSelected();
  EXPECT_EQ(std::count(RegionData().regions[0].frames.begin(), RegionData().regions[0].frames.end(), middle), 0);
}

TEST_F(RegionEdit, DataCheck) {
  FloorRegion r = TwoPanels(3);
  r.number = 1;
  r.smallRegions[0].mode = 1;
  // An L-shaped panel in mode 2 is set to mode 5.
  SmallRegion L;
  L.nodes = {N(20, 0, 3), N(20, 4, 3), N(22, 4, 3), N(22, 2, 3), N(24, 2, 3), N(24, 0, 3)};
  L.mode = 2;
  L.loads.Set(1, 1);
  r.AddSmallRegion(L);
  FloorRegion empty;
  empty.number = 2;
  RegionData().regions = {r, empty};
  EXPECT_EQ(CheckRegions(), 1);
  ASSERT_EQ(RegionData().regions.size(), 1u) << "the empty region is removed";
  EXPECT_EQ(RegionData().regions[0].smallRegions[0].mode, 1) << "a rectangle keeps mode 1";
  EXPECT_EQ(RegionData().regions[0].smallRegions.back().mode, 5);
  EXPECT_EQ(ui().LastMessage(),
            CString("有些小区域的形状不适合于前三种导载模式，系统将把其导载模式改成按周长均分的模式！"));
  // No loads at all: the storey is reported.
  for (SmallRegion& s : RegionData().regions[0].smallRegions) s.loads.items.clear();
  ui().Clear();
  CheckRegions();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(
      ui().messages[0],
      CString(FormatC("第%1d层的刚性/导载区域没有任何荷载", static_cast<int>(RegionData().regions[0].storey)).c_str()));
}

}  // namespace

namespace {

const char* const kPanelsDeleted = "单元与小区域相关，程序将删除相关的小区域！之后需要你手工生成空缺的小区域。";

// Every side of every panel is backed by a listed member, and the outline's sides too.
void ExpectSidesBacked(const FloorRegion& r) {
  auto backed = [&](const std::vector<int32_t>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      int number = 0, type = 0;
      EXPECT_TRUE(r.FindElementByNodes(v[i], v[(i + 1) % v.size()], number, type))
          << v[i] << "-" << v[(i + 1) % v.size()];
    }
  };
  backed(r.outline.nodes);
  for (const SmallRegion& s : r.smallRegions) backed(s.nodes);
}

}  // namespace

TEST_F(RegionEdit, SplitAndJoinOfABoundaryBeamKeepOutlineAndPanels) {
  std::vector<int> b;
  FloorRegion r = TwoPanels(3, &b);
  for (SmallRegion& s : r.smallRegions) s.loads.Set(1, 5);
  ASSERT_TRUE(AddRegion(r));
  const int A = FrameData().table.GetByID(b[0])->nodeI, B = FrameData().table.GetByID(b[0])->nodeJ;
  const int M = N(3, 0, 3);
  const std::vector<uint8_t> before = Image();
  Model().undo.Clear();

  Model().undo.BeginGroup();
  SplitFrameAtNode(b[0], M);
  Model().undo.EndGroup();
  const FloorRegion& k = RegionData().regions[0];
  ASSERT_EQ(k.outline.nodes.size(), 7u);
  EXPECT_EQ(k.outline.FindEdgeOf(M, false), 0) << "M is an outline corner now, not inside an edge";
  EXPECT_TRUE(k.outline.HasNode(M));
  EXPECT_TRUE(k.HasNode(M));
  ASSERT_EQ(k.smallRegions.size(), 2u);
  for (const SmallRegion& s : k.smallRegions) EXPECT_EQ(s.loads.items.size(), 1u) << "panels and their loads stay";
  const SmallRegion& left = k.smallRegions[0].HasNode(A) ? k.smallRegions[0] : k.smallRegions[1];
  EXPECT_EQ(left.nodes.size(), 5u);
  EXPECT_NE(left.FindEdge(A, M), 0);
  EXPECT_NE(left.FindEdge(M, B), 0);
  EXPECT_EQ(left.FindEdge(A, B), 0);
  EXPECT_EQ(k.frames.size(), 8u);
  ExpectSidesBacked(k);
  EXPECT_EQ(CountMessage(kPanelsDeleted), 0u);
  const std::vector<uint8_t> split = Image();

  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), split);

  // Joining the halves back lists one beam again; panels keep M as a corner on a straight side.
  const int second = FrameData().table.LastID();
  FrameData().table.GetByID(b[0])->selected = 1;
  FrameData().table.GetByID(second)->selected = 1;
  MergeSelectedFrames();
  EXPECT_EQ(RegionData().regions[0].frames.size(), 7u);
  EXPECT_EQ(std::count(RegionData().regions[0].frames.begin(), RegionData().regions[0].frames.end(), second), 0);
  EXPECT_EQ(std::count(RegionData().regions[0].frames.begin(), RegionData().regions[0].frames.end(), b[0]), 1);
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
  EXPECT_EQ(CountMessage(kPanelsDeleted), 0u);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), split);
}

TEST_F(RegionEdit, DeletedBeamsTakeTheirPanelsWithOneMessage) {
  std::vector<int> b;
  FloorRegion r = TwoPanels(3, &b);
  ASSERT_TRUE(AddRegion(r));
  const std::vector<uint8_t> before = Image();
  Model().undo.Clear();

  // The bottom-left boundary beam bounds the left panel only.
  FrameData().table.GetByID(b[0])->selected = 1;
  Group([] { Frames::DeleteSelected(); });
  ASSERT_EQ(RegionData().regions[0].smallRegions.size(), 1u);
  EXPECT_FALSE(RegionData().regions[0].smallRegions[0].HasNode(FrameData().table.GetByID(b[5])->nodeI) &&
               RegionData().regions[0].smallRegions[0].HasNode(FrameData().table.GetByID(b[5])->nodeJ));
  EXPECT_EQ(std::count(RegionData().regions[0].frames.begin(), RegionData().regions[0].frames.end(), b[0]), 0);
  EXPECT_EQ(CountMessage(kPanelsDeleted), 1u);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);

  // The middle beam bounds both panels: both go, the message once.
  ui().Clear();
  FrameData().table.GetByID(b[6])->selected = 1;
  Group([] { Frames::DeleteSelected(); });
  EXPECT_TRUE(RegionData().regions[0].smallRegions.empty());
  EXPECT_EQ(CountMessage(kPanelsDeleted), 1u);
  const std::vector<uint8_t> deleted = Image();
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), deleted);
}

TEST_F(RegionEdit, NewBeamsInsideJoinTheRegion) {
  std::vector<int> b;
  FloorRegion r = TwoPanels(3, &b);
  ASSERT_TRUE(AddRegion(r));
  const FloorRegion before = RegionData().regions[0];
  Model().undo.Clear();

  // A beam between two new nodes inside the right panel: listed, nodes listed, panels kept.
  const int G = N(8, 1, 3), H = N(10, 2, 3);
  // New nodes inside the floor are listed as they are made.
  EXPECT_TRUE(RegionData().regions[0].HasNode(G) && RegionData().regions[0].HasNode(H));
  std::vector<int32_t> withNodes = before.nodes;
  withNodes.push_back(G);
  withNodes.push_back(H);
  Model().undo.BeginGroup();
  const int inner = AddFrameElement(G, H, false);
  Model().undo.EndGroup();
  ASSERT_GT(inner, 0);
  const FloorRegion& k = RegionData().regions[0];
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), inner), 1);
  EXPECT_TRUE(k.HasNode(G) && k.HasNode(H));
  EXPECT_EQ(k.smallRegions.size(), 2u);
  EXPECT_EQ(CountMessage(kPanelsDeleted), 0u);

  // A beam above the floor, and one outside it, stay out.
  const int out1 = AddFrameElement(N(8, 1, 6), N(10, 2, 6), false);
  const int out2 = AddFrameElement(N(20, 1, 3), N(22, 2, 3), false);
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), out1), 0);
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), out2), 0);

  // A diagonal across the right panel (corners B and D) cuts it: the panel goes, message once.
  const int Bn = FrameData().table.GetByID(b[1])->nodeI, Dn = FrameData().table.GetByID(b[2])->nodeJ;
  Model().undo.BeginGroup();
  const int diagonal = AddFrameElement(Bn, Dn, false);
  Model().undo.EndGroup();
  ASSERT_GT(diagonal, 0);
  EXPECT_EQ(std::count(k.frames.begin(), k.frames.end(), diagonal), 1);
  ASSERT_EQ(k.smallRegions.size(), 1u);
  EXPECT_EQ(CountMessage(kPanelsDeleted), 1u);

  const std::vector<uint8_t> cut = Image();
  ASSERT_TRUE(Model().undo.UndoGroup());  // the diagonal
  EXPECT_EQ(RegionData().regions[0].smallRegions.size(), 2u);
  ASSERT_TRUE(Model().undo.UndoGroup());  // the inner beam
  EXPECT_EQ(RegionData().regions[0].frames, before.frames);
  EXPECT_EQ(RegionData().regions[0].nodes, withNodes);  // the nodes were made outside the undone group
  ASSERT_TRUE(Model().undo.RedoGroup());
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), cut);
}
