// Commands over every element kind: the material command with the selection filter, and the
// undo records of the kinds, each giving back the saved project bytes on undo and redo.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "common/copycommands.h"
#include "elements/tests/kindstest.h"
#include "model/modeledit.h"
#include "model/modeltables.h"
#include "region/regionedit.h"
#include "region/tests/regiontest.h"

namespace {

class KindCommands : public KindsTest {
 protected:
  // Three materials; one element of each kind, all on material 1, all selected.
  struct Model4 {
    int frame, shell, wall, solid;
  };
  static Model4 Build() {
    for (int i = 0; i < 3; ++i) AddC30Material();
    Model().currentProperty.material = 1;
    Model4 m;
    m.frame = AddFrameElement(N(0, 0, 3), N(0, 0, 0), false);
    m.shell = Square(2, 0, 3);
    m.wall = Wall(4, 7, 0, 0, 3);
    m.solid = Cube(8, 0, 0);
    FrameData().table.GetByID(m.frame)->selected = 1;
    ShellData().table.GetByID(m.shell)->selected = 1;
    WallData().table.GetByID(m.wall)->selected = 1;
    SolidData().table.GetByID(m.solid)->selected = 1;
    return m;
  }
};

TEST_F(KindCommands, MaterialGoesToTheSelectedElementsOfTheFilteredKinds) {
  const Model4 m = Build();
  EXPECT_EQ(ShellData().table.GetByID(m.shell)->material, 1);
  Model().currentProperty.material = 3;
  SelectionFilter().walls = false;  // the command for the other kinds leaves the wall alone
  Model().drawOptions.showMaterials = 0;
  ExpectUndoRedoExact([] { AssignCurrentMaterial(Model()); });
  EXPECT_EQ(FrameData().table.GetByID(m.frame)->material, 3);
  EXPECT_EQ(ShellData().table.GetByID(m.shell)->material, 3);
  EXPECT_EQ(SolidData().table.GetByID(m.solid)->material, 3);
  EXPECT_EQ(WallData().table.GetByID(m.wall)->material, 1);
  EXPECT_TRUE(WallData().table.GetByID(m.wall)->selected);
  EXPECT_FALSE(FrameData().table.GetByID(m.frame)->selected);
  EXPECT_EQ(Model().drawOptions.showMaterials, 0);  // switched on for the redraw only
  EXPECT_TRUE(ui().modified);
  // Only the walls: a current material beyond the table becomes the last one.
  SelectionFilter() = SelectFilter::Off();
  SelectionFilter().walls = true;
  ShellData().table.GetByID(m.shell)->selected = 1;
  Model().currentProperty.material = 9;
  AssignCurrentMaterial(Model());
  EXPECT_EQ(Model().currentProperty.material, 3);
  EXPECT_EQ(WallData().table.GetByID(m.wall)->material, 3);
  EXPECT_EQ(ShellData().table.GetByID(m.shell)->material, 3);
  EXPECT_TRUE(ShellData().table.GetByID(m.shell)->selected);
}

// The layer change moves the selected objects of every kind to the current layer, one record
// each; undo and redo give back the saved bytes; an unselected object keeps its layer.
TEST_F(KindCommands, LayerChangeOfTheSelectionUndoesExactly) {
  const Model4 m = Build();
  SolidData().table.GetByID(m.solid)->selected = 0;
  Model().nodes.GetByID(1)->selected = Model().nodes.GetByID(3)->selected = 1;
  const int layer = FindOrAddLayer("楼板");
  ASSERT_EQ(layer, 1);
  Model().layers.currentLayer = layer;
  const std::vector<uint8_t> before = BuildProjectImage();
  ChangeSelectionLayer(Model());
  const std::vector<uint8_t> after = BuildProjectImage();
  EXPECT_EQ(FrameData().table.GetByID(m.frame)->layer, layer);
  EXPECT_EQ(ShellData().table.GetByID(m.shell)->layer, layer);
  EXPECT_EQ(WallData().table.GetByID(m.wall)->layer, layer);
  EXPECT_EQ(SolidData().table.GetByID(m.solid)->layer, 0);
  EXPECT_EQ(Model().nodes.GetByID(1)->layer, layer);
  EXPECT_EQ(Model().nodes.GetByID(2)->layer, 0);
  EXPECT_EQ(Model().nodes.GetByID(3)->layer, layer);
  EXPECT_FALSE(FrameData().table.GetByID(m.frame)->selected);
  EXPECT_FALSE(Model().nodes.GetByID(1)->selected);
  EXPECT_EQ(Model().undo.Count(), 6);  // five records and the group's end
  ASSERT_EQ(ui().hints.size(), 1u);
  EXPECT_EQ(ui().hints[0], "被选择单元和节点的图层属性已经改成当前图层！");
  EXPECT_TRUE(ui().modified);
  ASSERT_NE(before, after);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_TRUE(BuildProjectImage() == before) << "undo";
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_TRUE(BuildProjectImage() == after) << "redo";
  // Nothing selected: an empty group leaves no entry, the hint still shows.
  ChangeSelectionLayer(Model());
  EXPECT_EQ(Model().undo.Count(), 6);
  EXPECT_EQ(ui().hints.size(), 2u);
  // A record whose object is gone changes nothing.
  LayerUndo gone(Model(), LayerUndo::kShell, 99, 0);
  EXPECT_EQ(gone.Undo(), 0);
  EXPECT_TRUE(BuildProjectImage() == after);
}

// A solid moved without its nodes is detached onto nodes of its own at the moved points; its
// old node list comes back on undo, with the connection counts.
TEST_F(KindCommands, SolidMovedAloneTakesNewNodesAndUndoes) {
  const int s = Cube(0, 0, 0);
  SolidData().table.GetByID(s)->selected = 1;
  ExpectUndoRedoExact([] {
    MoveSelection(Model(), [](int, NodePoint& p) {
      p.x += 5;
      return true;
    });
  });
  const SolidElement& e = *SolidData().table.GetByID(s);
  EXPECT_EQ(Model().nodes.GetCount(), 16);
  for (int32_t n : e.nodes) {
    EXPECT_GE(Model().nodes.GetByID(n)->x, 5.0);
    EXPECT_EQ(Model().nodes.GetByID(n)->elementCount, 1);
  }
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Model().nodes.GetByID(n)->elementCount, 0);
}

// Shells moved by one command: a square and a triangle selected alone are detached onto nodes of
// their own at the moved points (the triangle keeps its empty fourth corner), a square selected
// with its nodes keeps them and moves with them; undo gives back the old nodes and counts.
TEST_F(KindCommands, ShellsMovedAloneTakeNewNodesAndUndo) {
  const int alone = Square(0, 0, 0), tri = AddShell(N(3, 0, 0), N(4, 0, 0), N(4, 1, 0), 0), carried = Square(6, 0, 0);
  const std::array<int32_t, 4> carriedNodes = std::to_array(ShellData().table.GetByID(carried)->nodes);
  for (int s : {alone, tri, carried}) ShellData().table.GetByID(s)->selected = 1;
  for (int32_t n : carriedNodes) Model().nodes.GetByID(n)->selected = 1;
  ASSERT_EQ(Model().nodes.GetCount(), 11);
  ExpectUndoRedoExact([] {
    MoveSelection(Model(), [](int, NodePoint& p) {
      p.x += 20;
      return true;
    });
  });
  EXPECT_EQ(Model().nodes.GetCount(), 18);
  for (int s : {alone, tri, carried}) {
    const ShellElement& e = *ShellData().table.GetByID(s);
    SCOPED_TRACE(s);
    EXPECT_FALSE(e.selected);
    EXPECT_EQ(e.CornerCount(), s == tri ? 3 : 4);
    for (int k = 0; k < e.CornerCount(); ++k) {
      EXPECT_GE(Model().nodes.GetByID(e.nodes[k])->x, 20.0);
      EXPECT_EQ(Model().nodes.GetByID(e.nodes[k])->elementCount, 1);
      EXPECT_EQ(e.nodes[k] == carriedNodes[size_t(k)], s == carried);
    }
  }
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Model().nodes.GetByID(n)->elementCount, 0) << n;
}

// Helical copy of a column, a shell and a solid about a vertical axis through (5, 0): a quarter
// turn a copy, four copies: the fourth lands on the source and is refused as a duplicate; the
// column turns with its copies.
TEST_F(KindCommands, HelicalCopyTurnsAboutTheAxis) {
  Model().viewSettings.viewMode = 1;
  const int col = AddFrameElement(N(3, 0, 3), N(3, 0, 0), false);
  Square(3, 0, 0);
  Cube(3, 2, -1);
  FrameData().table.GetByID(col)->selected = 1;
  ShellData().table.GetByID(1)->selected = 1;
  SolidData().table.GetByID(1)->selected = 1;
  ui().textAnswers = {"O=0 90 0", "4"};
  const double axis[1][3] = {{5, 0, 0}};
  ExpectUndoRedoExact([&] { OnHelicalCopy(axis, 1); });
  EXPECT_EQ(FrameData().table.GetCount(), 4);
  EXPECT_EQ(ShellData().table.GetCount(), 4);
  EXPECT_EQ(SolidData().table.GetCount(), 4);
  // The first copy of the column stands at (5, -2) seen from above, turned a quarter.
  const int n = FindNodeAt({5, -2, 0});
  ASSERT_GT(n, 0);
  const FrameElement& c1 = *FrameData().table.GetByID(2);
  EXPECT_TRUE(c1.nodeI == n || c1.nodeJ == n);
  EXPECT_NEAR(c1.rotation - FrameData().table.GetByID(col)->rotation, M_PI / 2, 1e-6);
  // Cancel of the steps box changes nothing.
  ui().textAnswers = {};
  FrameData().table.GetByID(col)->selected = 1;
  OnHelicalCopy(axis, 1);
  EXPECT_EQ(FrameData().table.GetCount(), 4);
}

// Mirror copy in plan across the vertical plane x = 2: a shell and a 20-node solid come out on
// the other side with their orientation kept (the solid passes the shape check of AddSolid).
TEST_F(KindCommands, MirrorCopyKeepsOrientation) {
  Model().viewSettings.viewMode = 1;
  const int s = Square(0, 0, 0);
  Model().project.solidsWithRotations = 0;  // 20-node solids
  SolidData().input.genMode = 3;
  SolidData().input.layers = 1;
  const double face[4][3] = {{0, 3, 0}, {1, 3, 0}, {1, 4, 0}, {0, 4, 0}};
  ASSERT_EQ(GenerateSolidsByPoints(face, 4, false), 1);
  ShellData().table.GetByID(s)->selected = 1;
  SolidData().table.GetByID(1)->selected = 1;
  const double pts[2][3] = {{2, 0, 0}, {2, 1, 0}};
  ExpectUndoRedoExact([&] { OnMirrorCopy(pts, 2); });
  ASSERT_EQ(ShellData().table.GetCount(), 2);
  ASSERT_EQ(SolidData().table.GetCount(), 2);
  double n1[3], n2[3];
  ShellData().table.GetByID(1)->GetNormal(n1);
  ShellData().table.GetByID(2)->GetNormal(n2);
  EXPECT_GT(n1[2] * n2[2], 0);  // both face the same way
  EXPECT_GT(FindNodeAt({4, 1, 0}), 0);
  EXPECT_EQ(SolidData().table.GetByID(2)->NodeCount(), 20);
  EXPECT_GT(FindNodeAt({3.5, 3, 0}), 0);  // the middle of a mirrored top edge
  // Two points on one vertical line in the 3-D view: three points are needed, nothing happens.
  Model().viewSettings.viewMode = 3;
  ShellData().table.GetByID(s)->selected = 1;
  OnMirrorCopy(pts, 2);
  EXPECT_EQ(ShellData().table.GetCount(), 2);
}

}  // namespace

namespace {

// Small-region loads: a rectangle of four beams (a panel that suits every mode) and a triangle
// of three (one that suits neither one-way nor two-way transfer), each its own rigid region.
class RegionLoadCommands : public KindsTest {
 protected:
  static void Region(const std::vector<std::array<double, 2>>& corners, int16_t number) {
    std::vector<int> nodes, beams;
    for (const auto& c : corners) nodes.push_back(N(c[0], c[1], 3));
    for (size_t i = 0; i < nodes.size(); ++i)
      beams.push_back(AddFrameElement(nodes[i], nodes[(i + 1) % nodes.size()], false));
    StoreFloorRegion(beams, 3, 1, number);
  }
  static SmallRegion& Panel(int region) { return RegionData().regions[static_cast<size_t>(region)].smallRegions[0]; }
};

TEST_F(RegionLoadCommands, LoadsAndModeToTheSelectedPanelsWithUndo) {
  Region({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, 1);
  Region({{10, 0}, {14, 0}, {10, 3}}, 2);
  RegionLoadSetting& s = RegionData().loadList;
  s.mode = 0;
  EXPECT_EQ(ApplyRegionLoads(), 0);
  EXPECT_EQ(ui().LastMessage(), CString("没有选择导载模式!"));
  s.mode = 3;
  s.loads = RegionLoads();
  s.loads.Set(1, 5.0f);
  s.loads.Set(2, 1.5f);
  Panel(0).selected = Panel(1).selected = 1;
  ui().Clear();
  Model().drawOptions.showLoads = 0;
  ExpectUndoRedoExact([] { EXPECT_EQ(ApplyRegionLoads(), 2); });
  EXPECT_EQ(Panel(0).mode, 3);
  EXPECT_EQ(Panel(1).mode, 5);  // the triangle falls back to the perimeter share
  EXPECT_EQ(Panel(0).loads, s.loads);
  EXPECT_EQ(Panel(1).loads, s.loads);
  EXPECT_FALSE(Panel(0).selected);
  EXPECT_EQ(Model().drawOptions.showLoads, 0);
  EXPECT_EQ(ui().messages, std::vector<CString>{"当前导载模式不适合于某些小封闭区域，这些小区域将采用沿周长均分方式!"});

  // The information command takes the first selected panel's setting and finds its four beams.
  s = RegionLoadSetting();
  Panel(0).selected = 1;
  std::vector<std::pair<int, int>> members;
  EXPECT_EQ(ShowSmallRegionInfo(&members), 1);
  EXPECT_EQ(s.mode, 3);
  EXPECT_EQ(s.loads, Panel(0).loads);
  EXPECT_EQ(members.size(), 4u);
  EXPECT_FALSE(Panel(0).selected);
}

}  // namespace
