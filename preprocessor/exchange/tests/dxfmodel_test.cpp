// DXF import into Vek's store: a drawing written by an independent writer (ezdxf, dxf_make.py)
// becomes the expected storeys, nodes, beam-columns, columns, walls, shells, layers and materials; the import
// asks before it clears a model whose storeys differ, and a No keeps the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "exchange/dxfexport.h"
#include "exchange/dxfmodel.h"
#include "gdi/CDib.h"
#include "view/labeldraw.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framesection.h"
#include "shell/shell.h"
#include "wall/wallelement.h"
#include "wall/wallkind.h"
#include "exchange/tests/dxftools.h"
#include "model/tests/vektest.h"

namespace {

class DxfModelTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallShellKind();
    InstallWallKind();
    VekStoreTest::SetUp();
    FrameData().columnGen = ColumnGenParams();
  }
  // The drawing of dxf_make.py (storeys at 3 and 6 over the base 0), written once.
  static std::string& DrawingPath() {
    static std::string path;
    return path;
  }
  static std::string MakeDrawing() {
    std::string& path = DrawingPath();
    if (path.empty()) {
      std::string p = std::string(::testing::TempDir()) + "vekdxfmodel_" + std::to_string(getpid()) + ".dxf";
      if (std::system((Python() + " " + Src("dxf_make.py") + " " + p).c_str()) == 0) path = p;
    }
    EXPECT_FALSE(path.empty());
    return path;
  }
  // The drawing goes with the suite; a repeated run writes it again.
  static void TearDownTestSuite() {
    if (!DrawingPath().empty()) std::remove(DrawingPath().c_str());
    DrawingPath().clear();
  }
  // A model of the test's own before the import: storeys at the given heights and a
  // beam-column from (20, 0) to (26, 0) at height z; the messages so far are cleared.
  static void ModelWithBeam(const std::vector<double>& heights, double z) {
    ASSERT_TRUE(ImportDxfStoreys(heights, true));
    const int a = AddNode({20, 0, z}), b = AddNode({26, 0, z});
    AddFrameSplitAtNodes(a, b);
    ASSERT_EQ(FrameData().table.GetCount(), 1);
    ui().Clear();
  }
  // The beam-column between two points (either order), or null.
  static const FrameElement* Between(NodePoint a, NodePoint b) {
    auto at = [](int n, NodePoint p) {
      const ModelNode& q = *Model().nodes.GetByID(n);
      return std::fabs(q.x - p.x) < 1e-9 && std::fabs(q.y - p.y) < 1e-9 && std::fabs(q.z - p.z) < 1e-9;
    };
    for (int i = 0; i < FrameData().table.GetCount(); ++i) {
      const FrameElement* e = FrameData().table.GetAt(i);
      if ((at(e->nodeI, a) && at(e->nodeJ, b)) || (at(e->nodeI, b) && at(e->nodeJ, a))) return e;
    }
    return nullptr;
  }
};

TEST_F(DxfModelTest, StoreyDrawingBecomesBeamColumnsColumnsAndStoreys) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  std::string path = MakeDrawing();
  Model().undo.BeginGroup();
  AddNode({50, 50, 0});
  Model().undo.EndGroup();
  ASSERT_TRUE(Model().undo.CanUndo());
  // Storey model: yes; clear the model for the new storeys: yes; split crossings: yes.
  ui().answers = {kIdYes, kIdYes, kIdYes};
  DxfModelSummary s;
  ASSERT_EQ(ImportDxfIntoModel(path.c_str(), &s), 1);
  ASSERT_EQ(ui().messages.size(), 4u);
  EXPECT_EQ(ui().messages[0], "是否按分层结构模型处理?");
  EXPECT_NE(ui().messages[1].Find("清除当前模型"), -1);
  EXPECT_EQ(ui().messages[2], "是否自动拆分交叉墙梁? 不拆分可以加速单元生成!");
  EXPECT_EQ(ui().messages[3], "DXF文件处理完毕!");
  EXPECT_FALSE(Model().undo.CanUndo());

  // Storeys 3 and 6 above the base; the old model (the node at 50, 50) is gone.
  EXPECT_TRUE(s.storeyModel);
  EXPECT_TRUE(s.cleared);
  ASSERT_EQ(Model().storeyConfig.storeyCount, 2);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.GetElevation(1), 3);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.GetElevation(2), 6);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.storeyHeight[1], 3);
  EXPECT_EQ(Model().storeyConfig.currentStorey, 1);
  EXPECT_DOUBLE_EQ(Model().viewSettings.workPlaneZ, 3);
  ASSERT_NE(StoreyRecords(), nullptr);
  EXPECT_EQ(FindNodeAt({50, 50, 0}), 0);

  // Two beams, the vertical COLUMN line, the circle's column (6..3 below (6, 5, 6)) and the
  // column of the closed outline at its centre (3.2, 2.25), one storey down.
  EXPECT_EQ(FrameData().table.GetCount(), 5);
  EXPECT_EQ(s.framesCreated, 5);
  EXPECT_EQ(Model().nodes.GetCount(), 20);  // and 9 of the walls, 3 of the slab
  const FrameElement* b1 = Between({0, 0, 3}, {6, 0, 3});
  const FrameElement* b2 = Between({0, 5, 3}, {6, 5, 3});
  const FrameElement* c0 = Between({0, 0, 0}, {0, 0, 3});
  const FrameElement* c1 = Between({6, 5, 6}, {6, 5, 3});
  const FrameElement* c2 = Between({3.2, 2.25, 3}, {3.2, 2.25, 0});
  ASSERT_TRUE(b1 && b2 && c0 && c1 && c2);
  EXPECT_FALSE(b1->IsColumn());
  EXPECT_TRUE(c1->IsColumn() && c2->IsColumn());
  EXPECT_EQ(b1->storey, 1);
  EXPECT_EQ(c1->storey, 2);
  // Layers by name; the block's attributes give the first beam its material.
  int beamLayer = FindOrAddLayer("BEAM"), columnLayer = FindOrAddLayer("COLUMN");
  EXPECT_EQ(b1->layer, beamLayer);
  EXPECT_EQ(c1->layer, columnLayer);
  ASSERT_GE(b1->material, 1);
  const MaterialRecord& m = Model().materials.GetAt(b1->material - 1);
  EXPECT_DOUBLE_EQ(m.grade, 30);
  EXPECT_DOUBLE_EQ(m.E, 3e7);
  EXPECT_DOUBLE_EQ(m.weight, 25);
  EXPECT_DOUBLE_EQ(m.nu, 0);
  EXPECT_EQ(b2->material, 0);  // no attributes: the current material
  EXPECT_EQ(Model().materials.GetCount(), 1);
  // Walls one storey high below the WALL line, the three sides of the closed WALL polyline and
  // the top edge of the vertical face.
  EXPECT_EQ(s.wallsCreated, 5);
  ASSERT_EQ(WallData().table.GetCount(), 5);
  int onStorey2 = 0;
  for (int i = 0; i < WallData().table.GetCount(); ++i) {
    const WallElement& w = *WallData().table.GetAt(i);
    onStorey2 += w.storey == 2;
    EXPECT_EQ(w.layer, FindOrAddLayer("WALL"));
    double zmin = 1e9, zmax = -1e9;
    for (int n : w.nodes)
      zmin = std::min(zmin, Model().nodes.GetByID(n)->z), zmax = std::max(zmax, Model().nodes.GetByID(n)->z);
    EXPECT_DOUBLE_EQ(zmax - zmin, 3);
  }
  EXPECT_EQ(onStorey2, 3);
  // The level face and the triangle on SLAB become shells at z = 6.
  EXPECT_EQ(s.shellsCreated, 2);
  ASSERT_EQ(ShellData().table.GetCount(), 2);
  const ShellElement& q = *ShellData().table.GetAt(0);
  const ShellElement& t = *ShellData().table.GetAt(1);
  EXPECT_EQ(q.CornerCount(), 4);
  EXPECT_EQ(t.CornerCount(), 3);
  EXPECT_EQ(q.type, 0);
  EXPECT_EQ(q.layer, FindOrAddLayer("SLAB"));
  EXPECT_EQ(q.storey, 2);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(Model().nodes.GetByID(q.nodes[k])->z, 6);
}

TEST_F(DxfModelTest, DifferentStoreysAskBeforeClearingAndNoKeepsTheModel) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  std::string path = MakeDrawing();
  // A model of its own: two storeys of 4, a node and a beam-column on storey 1.
  ASSERT_NO_FATAL_FAILURE(ModelWithBeam({4, 8}, 4));
  // Storey model: yes; clear: no (the drawing comes in without storeys); split: yes.
  ui().answers = {kIdYes, kIdNo, kIdYes};
  DxfModelSummary s;
  ASSERT_EQ(ImportDxfIntoModel(path.c_str(), &s), 1);
  ASSERT_EQ(ui().messages.size(), 4u);
  EXPECT_NE(ui().messages[1].Find("清除当前模型"), -1);
  EXPECT_FALSE(s.storeyModel);
  EXPECT_FALSE(s.cleared);
  // The model and its storeys stay; the three line beam-columns come in, no columns.
  EXPECT_EQ(Model().storeyConfig.storeyCount, 2);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.GetElevation(1), 4);
  EXPECT_NE(Between({20, 0, 4}, {26, 0, 4}), nullptr);
  EXPECT_EQ(s.frameRecords, 3);
  EXPECT_EQ(s.columnRecords, 0);
  EXPECT_EQ(FrameData().table.GetCount(), 4);
  EXPECT_EQ(s.framesCreated, 3);
}

TEST_F(DxfModelTest, SameStoreysKeepTheModelWithoutAskingAndUnreadableFileChangesNothing) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  std::string path = MakeDrawing();
  ASSERT_NO_FATAL_FAILURE(ModelWithBeam({3, 6}, 3));
  // Storey model: yes; split crossings: no (nodes numbered on, merged at the end).
  ui().answers = {kIdYes, kIdNo};
  DxfModelSummary s;
  ASSERT_EQ(ImportDxfIntoModel(path.c_str(), &s), 1);
  ASSERT_EQ(ui().messages.size(), 3u);  // no clearing question
  EXPECT_TRUE(s.storeyModel);
  EXPECT_FALSE(s.cleared);
  EXPECT_NE(Between({20, 0, 3}, {26, 0, 3}), nullptr);
  EXPECT_EQ(FrameData().table.GetCount(), 6);
  EXPECT_EQ(Model().nodes.GetCount(), 22);  // coincident ends merged
  EXPECT_EQ(WallData().table.GetCount(), 5);
  EXPECT_EQ(Model().project.NoSplitAtNodes, 0);
  EXPECT_EQ(Model().project.BulkNodeMode, 0);

  ui().Clear();
  EXPECT_EQ(ImportDxfIntoModel((dir + "/missing.dxf").c_str(), &s), 0);
  EXPECT_NE(ui().LastMessage().Find("无法打开文件"), -1);
  EXPECT_EQ(FrameData().table.GetCount(), 6);
}
}  // namespace

namespace {

// The export command on a small model, read back by ezdxf: the layers of the element kinds
// shown, one LINE per beam-column on "BEAM" or "COLUMN", one 3DFACE per shell; by program layers
// the entities lie on the elements' drawing layers and no kind layer is declared. The hidden-line
// switch is off while the file is open and back afterwards.
TEST_F(DxfModelTest, ExportCommandReadByEzdxf) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  Model().layers.currentLayer = FindOrAddLayer("L1");
  int a = AddNode({0, 0, 3}), b = AddNode({6, 0, 3}), c = AddNode({6, 5, 3}), d = AddNode({0, 5, 3});
  int e = AddNode({0, 0, 0});
  AddFrameSplitAtNodes(a, b);
  AddFrameSplitAtNodes(c, d);
  AddFrameSplitAtNodes(a, e);
  ASSERT_GT(AddShell(a, b, c, d), 0);
  Model().hiddenLine = 1;
  int seen = -1;
  DxfExportHooks().scenePass = [&] {
    seen = Model().hiddenLine;
    EmitModelEntities();
    // A label drawn during the pass becomes a DXF text on its layer.
    CDib dib(64, 64);
    CDC dc(&dib);
    const double p[3] = {3, 0, 3};
    DrawElementLabel(dc, p, {"B1"}, RGB(255, 255, 255), 0, 0, nullptr, {"BEAMNUM"}, true);
  };
  std::string path = dir + "/out.dxf";
  ASSERT_EQ(ExportDxf(path.c_str(), 0), 1);
  DxfExportHooks().scenePass = nullptr;
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(Model().hiddenLine, 1);
  EXPECT_EQ(ui().statusTexts.back(), "DXF文件输出完毕!");
  auto v = ReadBack(path);
  EXPECT_TRUE(Has(v, "layers BEAM COLUMN NODE SHELL")) << (v.empty() ? "" : v[0]);
  EXPECT_TRUE(Has(v, "count LINE BEAM 2"));
  EXPECT_TRUE(Has(v, "count LINE COLUMN 1"));
  EXPECT_TRUE(Has(v, "count 3DFACE SHELL 1"));
  EXPECT_TRUE(Has(v, "count TEXT BEAMNUM 1"));
  EXPECT_TRUE(Has(v, "line 0.000 0.000 6.000 0.000") || Has(v, "line 6.000 0.000 0.000 0.000"));

  ASSERT_EQ(ExportDxf(path.c_str(), 1), 1);
  v = ReadBack(path);
  EXPECT_TRUE(Has(v, "count LINE L1 3"));
  EXPECT_TRUE(Has(v, "count 3DFACE L1 1"));
  for (const auto& x : v)
    if (x.rfind("layers", 0) == 0) EXPECT_EQ(x.find("BEAM"), std::string::npos) << x;

  ui().Clear();
  EXPECT_EQ(ExportDxf((dir + "/no/such/folder/x.dxf").c_str(), 0), 0);
  EXPECT_NE(ui().LastMessage().Find("无法打开文件"), -1);
}
}  // namespace
