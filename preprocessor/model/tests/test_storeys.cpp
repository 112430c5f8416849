// Storeys and layers: storey commands, storey lists, the storey section, layers and layer edits,
// the library sections.
#include <cstdio>

#include "model/storeys.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"

namespace {

using Storeys = VekStoreTest;

TEST_F(Storeys, StoreyCountIsAskedUntilValid) {
  ui().valueAnswers = {{0}, {201}, {4}};
  ASSERT_TRUE(SetStoreyCount());
  EXPECT_EQ(Model().storeyConfig.storeyCount, 4);
  ASSERT_NE(StoreyRecords(), nullptr);
  EXPECT_EQ(std::count(ui().messages.begin(), ui().messages.end(), CString("总层数必须在1-200之间，请重新输入!")), 2);
  // With storeys already there the question comes first; No changes nothing.
  AddToStorey(kStoreyNodes, 2, 9);
  ui().Clear();
  EXPECT_FALSE(SetStoreyCount());
  EXPECT_EQ(Model().storeyConfig.storeyCount, 4);
  // Yes and a smaller count keep the lists of the storeys that remain.
  ui().answers = {kIdYes};
  ui().valueAnswers = {{2}};
  ASSERT_TRUE(SetStoreyCount());
  EXPECT_EQ(StoreyRecords()[2].nodes.GetAt(0), 9);
}

TEST_F(Storeys, HeightRowsFillStoreysAndElevationsSum) {
  Model().storeyConfig.storeyCount = 4;
  AllocateStoreyRecords(5);
  ui().tableAnswers = {{}, {{1, 4.0}, {5, 3.0}}, {{1, 4.0}, {2, 3.0}}};
  ASSERT_TRUE(EditStoreyHeights());
  EXPECT_EQ(ui().messages[1], "没有输入任何层高数据！");
  EXPECT_EQ(ui().messages[3], "第2行层号越界!");
  const double H[] = {4, 3, 3, 3}, E[] = {4, 7, 10, 13};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Model().storeyConfig.storeyHeight[i], H[i]);
    EXPECT_EQ(Model().storeyConfig.GetElevation(i + 1), E[i]);
  }
  EXPECT_EQ(Model().viewSettings.workPlaneZ, 4);
  EXPECT_EQ(Model().viewSettings.maxZ, 13);
  // The table offered next time is the compact form of these heights.
  std::vector<std::vector<double>> shown;
  struct Capture : ScriptedInteraction {
    std::vector<std::vector<double>>* out;
    bool InputTable(const CString&, std::vector<std::vector<double>>& rows) override {
      *out = rows;
      return false;
    }
  } cap;
  cap.out = &shown;
  SetInteraction(&cap);
  EditStoreyHeights();
  SetInteraction(nullptr);
  EXPECT_EQ(shown, (std::vector<std::vector<double>>{{1, 4.0}, {2, 3.0}}));
}

// The heights table opens with one row per run of equal storeys, each naming the storey its run
// starts at (all storeys of one height: the storey count), and reads back to the same heights.
TEST_F(Storeys, HeightTableNamesTheStoreyEachRunStartsAt) {
  const struct {
    std::vector<double> heights;
    std::vector<std::vector<double>> rows;
  } cases[] = {
      {{4.2, 4.2, 4.2, 4.2}, {{4, 4.2}}},
      {{4.2, 3.3, 3.3, 3.3}, {{1, 4.2}, {2, 3.3}}},
      {{4.2, 4.2, 3.3, 3.3}, {{1, 4.2}, {3, 3.3}}},
      {{4.2, 3.3, 3.3, 4.2}, {{1, 4.2}, {2, 3.3}, {4, 4.2}}},
  };
  struct Echo : ScriptedInteraction {
    std::vector<std::vector<double>> shown;
    bool InputTable(const CString&, std::vector<std::vector<double>>& rows) override {
      shown = rows;
      return true;  // OK on the rows as shown
    }
  };
  for (const auto& c : cases) {
    ClearModel(Model());
    MakeStoreys(static_cast<int>(c.heights.size()), 1.0);
    for (size_t i = 0; i < c.heights.size(); ++i) Model().storeyConfig.storeyHeight[i] = c.heights[i];
    Echo echo;
    SetInteraction(&echo);
    ASSERT_TRUE(EditStoreyHeights());
    SetInteraction(nullptr);
    EXPECT_EQ(echo.shown, c.rows);
    for (size_t i = 0; i < c.heights.size(); ++i) EXPECT_EQ(Model().storeyConfig.storeyHeight[i], c.heights[i]) << i;
  }
}

// A storey height of zero or below is refused, in the heights table (the table is asked again,
// nothing changes until valid rows come) and in the storey insertion (nothing happens).
TEST_F(Storeys, NonPositiveStoreyHeightsAreRefused) {
  struct Case {
    std::vector<std::vector<double>> rows;
    const char* message;
  } cases[] = {
      {{{1, 4.2}, {2, -3.3}}, "第2行的层高必须大于0!"},
      {{{1, 0.0}}, "第1行的层高必须大于0!"},
      {{{2, -1e-9}}, "第1行的层高必须大于0!"},
  };
  for (const Case& c : cases) {
    ClearModel(Model());
    ui().Clear();
    MakeStoreys(4, 3.0);
    ui().tableAnswers = {c.rows, {{1, 4.2}, {2, 3.3}}};
    ASSERT_TRUE(EditStoreyHeights());
    EXPECT_EQ(std::count(ui().messages.begin(), ui().messages.end(), CString(c.message)), 1);
    EXPECT_NEAR(Model().storeyConfig.GetElevation(4), 4.2 + 3 * 3.3, 1e-12);
  }
  const std::pair<double, const char*> inserts[] = {{-3.3, "增加层的层高必须大于0!"}, {0.0, "增加层的层高必须大于0!"}};
  for (const auto& [h, message] : inserts) {
    ClearModel(Model());
    ui().Clear();
    MakeStoreys(2, 3.0);
    ui().valueAnswers = {{1, h}};
    EXPECT_FALSE(InsertStorey());
    EXPECT_EQ(ui().LastMessage(), CString(message));
    EXPECT_EQ(Model().storeyConfig.storeyCount, 2);
    EXPECT_EQ(Model().storeyConfig.GetElevation(2), 6.0);
  }
}

TEST_F(Storeys, InsertAndDeleteMoveHeightsFlagsAndLists) {
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = 5;
  for (int i = 0; i < 5; ++i) sc.storeyHeight[i] = 3.0;
  for (int i = 1; i <= 5; ++i) sc.storeyElevation[i - 1] = 3.0 * i;
  sc.storeyShown[5] = 0;  // storey 4 hidden
  AllocateStoreyRecords(6);
  AddToStorey(kStoreyFrames, 3, 30);
  AddToStorey(kStoreyFrames, 2, 20);
  ui().valueAnswers = {{2, 3.5}};
  ASSERT_TRUE(InsertStorey());
  EXPECT_EQ(sc.storeyCount, 6);
  EXPECT_EQ(sc.storeyHeight[2], 3.5);
  EXPECT_EQ(sc.GetElevation(3), 9.5);
  EXPECT_EQ(sc.GetElevation(6), 18.5);
  EXPECT_EQ(sc.storeyShown[6], 0);  // storey 4 became 5
  EXPECT_EQ(StoreyRecords()[3].frames.GetCount(), 0);
  EXPECT_EQ(StoreyRecords()[4].frames.GetAt(0), 30);
  EXPECT_EQ(StoreyRecords()[2].frames.GetAt(0), 20);
  // Storey number out of range: refused with its message.
  ui().valueAnswers = {{9, 3.0}};
  EXPECT_FALSE(InsertStorey());
  EXPECT_EQ(ui().LastMessage(), "输入的层号不在有效的范围内!");

  // Delete the inserted storey again: everything is where it was.
  sc.currentStorey = 5;
  AddToStorey(kStoreyNodes, 3, 77);  // a node still listed in the deleted storey
  ui().valueAnswers = {{3}};
  ASSERT_TRUE(DeleteStorey());
  EXPECT_EQ(sc.storeyCount, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(sc.GetElevation(i), 3.0 * i);
  EXPECT_EQ(sc.storeyHeight[5], 0);
  EXPECT_EQ(sc.storeyShown[5], 0);
  EXPECT_EQ(StoreyRecords()[3].frames.GetAt(0), 30);
  EXPECT_EQ(StoreyRecords()[2].nodes.GetAt(0), 77);
  EXPECT_EQ(sc.currentStorey, 4);
  EXPECT_EQ(ui().statusTexts.back(), "当前操作完成");
}

TEST_F(Storeys, HidingTheCurrentStoreyNarrowsTheRangeToIt) {
  Model().storeyConfig.storeyCount = 4;
  Model().storeyConfig.currentStorey = 2;
  Model().storeyRange.from = 1, Model().storeyRange.to = 4, Model().storeyRange.step = 1;
  ApplyStoreyDisplay({1, 1, 1, 0, 1, 1});  // storeys -1 .. 4; storey 2 hidden
  EXPECT_EQ(Model().storeyConfig.storeyShown[3], 0);
  EXPECT_EQ(Model().storeyRange.from, 2);
  EXPECT_EQ(Model().storeyRange.to, 2);
  // The range's own selection shows the current storey again.
  EXPECT_EQ(Model().storeyRange.SelectLevels(), 1);
  EXPECT_EQ(Model().storeyConfig.storeyShown[3], 1);
  EXPECT_TRUE(Model().storeyRange.Contains(2));
  EXPECT_FALSE(Model().storeyRange.Contains(3));
}

TEST_F(Storeys, StoreySectionRoundTripsAndIsEmptyWithoutStoreys) {
  PrjWriter none;
  WriteStoreySection(none);
  EXPECT_EQ(none.Size(), 0u);
  Model().storeyConfig.storeyCount = 2;
  AllocateStoreyRecords(3);
  AddToStorey(kStoreyWalls, 1, 4);
  AddToStorey(kStoreyShells, 2, 5);
  AddToStorey(kStoreyShells, 2, 6);
  PrjWriter w;
  WriteStoreySection(w);
  EXPECT_EQ(w.Size(), 3 * 16u + 3 * 4);
  FreeStoreyRecords();
  PrjReader r(w.Data().data(), w.Size());
  ASSERT_EQ(ReadStoreySection(r, 685), 1);
  EXPECT_EQ(StoreyRecords()[1].walls.GetAt(0), 4);
  EXPECT_EQ(StoreyRecords()[2].shells.GetCount(), 2);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST_F(Storeys, LayersFoundWithoutRegardToCase) {
  EXPECT_EQ(FindOrAddLayer("0"), 0);
  EXPECT_EQ(Model().layers.layers.GetCount(), 1);
  int a = FindOrAddLayer("walls");
  EXPECT_EQ(FindOrAddLayer("WALLS"), a);
  EXPECT_EQ(Model().layers.layers.GetCount(), 2);
  EXPECT_EQ(GetAutoMeshLayer(true), -1);
  int m = GetAutoMeshLayer(false);
  EXPECT_EQ(GetAutoMeshLayer(true), m);
  EXPECT_STREQ(Model().layers.layers.GetAt(m).name, "自动剖分的图层");
  DrawingLayer d("a-name-longer-than-twenty-bytes", 'Y');
  EXPECT_EQ(std::strlen(d.name), 20u);
}

TEST_F(Storeys, DeletingLayerTwoMovesTheLayersAboveAndItsConnectedNodesBelow) {
  for (const char* n : {"L1", "L2", "L3", "L4"}) FindOrAddLayer(n);
  std::vector<DrawingLayer> work;
  for (int i = 0; i < 5; ++i) work.push_back(Model().layers.layers.GetAt(i));
  work.erase(work.begin() + 2);
  work.push_back(DrawingLayer());  // added in the same edit: asks nothing, changes nothing
  static int deletes;
  deletes = 0;  // a static: the test may run more than once in one process
  LayerHooks().deleteSelection = [] { ++deletes; };
  LayerRemap m = ApplyLayerEdit({0, 1, 3, 4}, work, 4);
  LayerHooks().deleteSelection = nullptr;
  EXPECT_TRUE(m.anyDeleted);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(m.ElementLayer(2), -1);
  EXPECT_EQ(m.ElementLayer(3), 2);
  EXPECT_EQ(m.ElementLayer(4), 3);
  EXPECT_EQ(m.NodeLayer(2, true), 1);
  EXPECT_EQ(m.NodeLayer(2, false), -1);
  EXPECT_EQ(m.NodeLayer(1, false), 1);
  EXPECT_EQ(Model().layers.layers.GetCount(), 5);
  EXPECT_EQ(Model().layers.currentLayer, 4);
  // An edit that only adds a layer deletes nothing.
  work.push_back(DrawingLayer());
  LayerRemap n = ApplyLayerEdit({0, 1, 2, 3, 4}, work, 0);
  EXPECT_FALSE(n.anyDeleted);
}

TEST_F(Storeys, OldLayerSectionsKeepTheFixedLayerOrTheDefaultColour) {
  PrjWriter w;
  w.I32(1);
  w.I32(2);
  char n0[21] = "固定图层", n1[21] = "B";
  w.Bytes(n0, 21), w.U8('Y');
  w.Bytes(n1, 21), w.U8('N');
  PrjReader r(w.Data().data(), w.Size());
  ASSERT_EQ(ReadLayerSection(r, 500), 1);
  EXPECT_EQ(Model().layers.layers.GetAt(1).colour, 0xFFFF00);
  EXPECT_EQ(Model().layers.currentLayer, 1);
  PrjReader r450(w.Data().data(), w.Size());
  ASSERT_EQ(ReadLayerSection(r450, 450), 1);
  EXPECT_EQ(Model().layers.layers.GetCount(), 1);
  EXPECT_EQ(r450.Pos(), 0u);
}

TEST_F(Storeys, LibrarySectionsReadBackWithTheRecordReader) {
  Model().storeyConfig.storeyCount = 2;
  Model().storeyConfig.storeyHeight[0] = 3, Model().storeyConfig.storeyHeight[1] = 4;
  Model().storeyConfig.storeyElevation[0] = 3, Model().storeyConfig.storeyElevation[1] = 7;
  FindOrAddLayer("B");
  {
    bofstream s("lib.dkv");
    s.WriteHeader();
    WriteLevelLayerLibrary(s);
    ASSERT_EQ(s.Close(), 1);
  }
  bifstream s("lib.dkv");
  ASSERT_TRUE(s.ReadHeader());
  char tag[9];
  int32_t len;
  ASSERT_EQ(s.ReadSectionHead(tag, len), 1);
  EXPECT_STREQ(tag, "LEVELINF");
  s.BeginSection(len);
  CSortedIDVector<DLevelBase> levels;
  ASSERT_EQ(levels.Read(s), 1);
  s.EndSection();
  ASSERT_EQ(levels.GetCount(), 4);
  EXPECT_FLOAT_EQ(levels.GetAt(3)->elevation, 7.0f);  // record 4 is storey 2
  EXPECT_FLOAT_EQ(levels.GetAt(3)->height, 4.0f);
  ASSERT_EQ(s.ReadSectionHead(tag, len), 1);
  EXPECT_STREQ(tag, "LAYERINF");
  s.BeginSection(len);
  CSortedIDVector<DLayerBase> layers;
  ASSERT_EQ(layers.Read(s), 1);
  ASSERT_EQ(layers.GetCount(), 3);
  EXPECT_EQ(layers.GetAt(2)->name, "主节点图层");
}

}  // namespace
