// Walls in the model store: the add rule, the project section (current and old layouts), the
// data-file lines, the checks, the commands with their undo records, picking.
#include <cmath>
#include <cstring>

#include "model/modeltables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "frame/frameelement.h"
#include "frame/framepick.h"
#include "kavellib/biostream.h"
#include "kavellib/records.h"
#include "wall/tests/walltest.h"

namespace {

// Little-endian field writer for hand-made old section images.
struct Bytes {
  std::vector<uint8_t> b;
  template <class T>
  void put(T v) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
  }
  void i16(int v) { put<int16_t>(static_cast<int16_t>(v)); }
  void i32(int v) { put<int32_t>(v); }
  void f32(double v) { put<float>(static_cast<float>(v)); }
  void f64(double v) { put<double>(v); }
  void u8(int v) { put<uint8_t>(static_cast<uint8_t>(v)); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The add rule

TEST_F(WallTest, AddOrientsNumbersCountsAndRefusesTheSameUpperEdge) {
  // Corners given right to left: stored reversed, so N3 is the left upper corner.
  const int a = N(5, 0, 0), b = N(0, 0, 0), c = N(5, 0, 3), d = N(0, 0, 3);
  const int w = AddWall(a, b, c, d, false);
  ASSERT_EQ(w, 1);
  EXPECT_EQ(std::vector<int>(W(w).nodes, W(w).nodes + 4), (std::vector<int>{b, a, d, c}));
  EXPECT_DOUBLE_EQ(W(w).thickness, 0.2);
  for (int n : {a, b, c, d}) EXPECT_EQ(Model().nodes.GetByID(n)->elementCount, 1);
  // The same wall again, and with its upper edge reversed: nothing, no message.
  EXPECT_EQ(AddWall(a, b, c, d, false), 0);
  EXPECT_EQ(AddWall(b, a, d, c, false), 0);
  EXPECT_TRUE(ui().messages.empty());
  // Equal X within 1e-5: oriented by Y.
  const int e = N(9, 5, 0), f = N(9, 1, 0), g = N(9.000001, 5, 3), h = N(9, 1, 3);
  const int v = AddWall(e, f, g, h, false);
  EXPECT_EQ(W(v).nodes[2], h);
  // Zero length: the message, nothing added.
  EXPECT_EQ(AddWall(a, a, c, d, false), 0);
  EXPECT_EQ(ui().LastMessage(), "单元长度为0,不能生成单元!");
  EXPECT_EQ(Model().elementFilter.ranges[2].to, 2);
  // Deleting every wall lowers the display range's last number to 0 and frees the corners.
  SelectOnly({1, 2});
  Walls::DeleteSelected();
  EXPECT_EQ(WallData().table.GetCount(), 0);
  EXPECT_EQ(Model().elementFilter.ranges[2].to, 0);
}

TEST_F(WallTest, StoreyModelListsWallsAndGetsHeightsFromStoreys) {
  MakeStoreys(3, 3.0);
  const int w = Wall(0, 0, 4, 0, 3, 6);
  EXPECT_EQ(W(w).storey, 2);
  EXPECT_EQ(StoreyRecords()[2].walls.GetCount(), 1);
  WallData().params.storeysDown = 2;
  EXPECT_DOUBLE_EQ(WallData().params.GetWallHeight(3), 6.0);
  WallData().params.storeysDown = 5;
  EXPECT_DOUBLE_EQ(WallData().params.GetWallHeight(2), 6.0);
  EXPECT_DOUBLE_EQ(WallData().params.GetWallHeight(0), 0.0);
  WallData().params.storeysDown = -1;
  EXPECT_DOUBLE_EQ(WallData().params.GetWallHeight(1), -3.0);
}

// ---------------------------------------------------------------------------------------------
// Project section

TEST_F(WallTest, SectionRoundTripsAndHasTheFieldOrderOfItsLayout) {
  AddC30Material();
  const int w = Wall(0, 0, 4, 0, 0, 3);
  WallElement& e = W(w);
  e.openingKind = 2;
  e.opening[0] = 1, e.opening[1] = 2, e.opening[2] = 0.5, e.opening[3] = 1.5;
  e.eccentricity = 0.05f;
  e.windward1 = 3;
  e.stage = 2;
  WallLoad ld;
  ld.S[6] = 4.5;
  e.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddWallLoad(ld)));
  WallData().params.thickness = 0.25;
  WallData().params.eccentricityValue = 0.1f;

  PrjWriter pw;
  SaveWalls(pw);
  const std::vector<uint8_t>& s = pw.Data();
  // 108 bytes of parameters, the count, one record of 95 bytes with its one load entry, the load
  // count and one load of 56 bytes.
  ASSERT_EQ(s.size(), 108u + 4 + (2 + 2 + 4 + 16 + 2 + 8 + 32 + 3 + 4 + 6 + 2 + 2 + 2 + 4) + 4 + 56);
  auto at = [&](size_t off, auto v) {
    decltype(v) x;
    std::memcpy(&x, s.data() + off, sizeof x);
    return x;
  };
  EXPECT_EQ(at(32, 0.0), 0.25);                    // thickness after the four opening values
  EXPECT_EQ(at(112 + 8, int32_t(0)), e.nodes[0]);  // after storey, layer, number
  EXPECT_EQ(at(112 + 24, int16_t(0)), 1);          // material
  EXPECT_EQ(at(112 + 26 + 8, 0.0), 1.0);           // B1
  EXPECT_EQ(s[112 + 66], 1);                       // pFlag, eCode, openingKind
  EXPECT_EQ(s[112 + 68], 2);
  EXPECT_EQ(at(112 + 69, int32_t(0)), 1);  // one load entry
  EXPECT_EQ(at(112 + 73, int16_t(0)), 2);  // its load case
  EXPECT_EQ(at(112 + 79, int16_t(0)), 3);  // windward1
  EXPECT_EQ(at(112 + 83, int16_t(0)), 2);  // stage
  EXPECT_EQ(at(112 + 85, 0.0f), 0.05f);    // eccentricity

  const std::vector<uint8_t> image = Image();
  ClearModel(Model());
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(W(w).opening[3], 1.5);
  EXPECT_EQ(W(w).loads.FindCase(2)->GetInt(), 1);
}

// Old layouts, written field by field as the files of those versions hold them.
TEST_F(WallTest, OldVersionsReadTheirLayouts) {
  struct Case {
    int version;
    int loadSlots;  // fixed load indices of files before 520
  };
  for (Case c : {Case{330, 10}, Case{380, 5}, Case{500, 10}, Case{510, 10}}) {
    SCOPED_TRACE(c.version);
    ClearModel(Model());
    Model().materials.Add(MaterialRecord());  // one material before: the wall materials follow it
    for (int n = 1; n <= 8; ++n) N(n, 0, 0);  // the nodes the walls name, read before them
    Bytes f;
    for (double v : {1.0, 2.0, 0.5, 0.3, 0.24}) f.f64(v);  // opening values, thickness
    f.f64(0);                                              // 8 bytes of old files
    f.i32(2);                                              // two walls
    for (int k = 0; k < 2; ++k) {
      f.i16(k == 0 ? -5 : 1);                        // storey (below -1 becomes -1)
      if (c.version >= 460) f.i16(k == 0 ? -2 : 0);  // layer (negative becomes 0)
      f.i32(70 + k);                                 // number: renumbered by position
      for (int n : {1, 2, 3, 4}) f.i32(n + 4 * k);
      f.i32(k == 0 ? 1 : 0);  // material, int32 in old files
      f.f64(0.2);
      for (double b : {1.0, 1.0, 0.5, 1.0}) f.f64(b);
      f.u8(1), f.u8(0), f.u8(k == 0 ? 2 : 1);  // pFlag, eCode, openingKind
      f.i16(0);                                // 2 bytes skipped
      for (int i = 0; i < c.loadSlots; ++i) f.i32(i == c.loadSlots - 1 ? 1 : 0);
    }
    // The old wall-material block: one material named anew.
    f.i32(1);
    PrjWriter mw;
    MaterialRecord m;
    m.name = "old";
    m.E = 2.5e7;
    SaveRecord(mw, m);
    f.b.insert(f.b.end(), mw.Data().begin(), mw.Data().end());
    f.i32(1);
    for (int i = 0; i < 7; ++i) f.f64(i + 1.0);
    PrjReader r(f.b.data(), f.b.size());
    ASSERT_EQ(LoadWalls(r, c.version), 1);
    EXPECT_EQ(r.Remaining(), 0u);
    ASSERT_EQ(WallData().table.GetCount(), 2);
    EXPECT_EQ(W(1).storey, -1);
    EXPECT_EQ(W(1).layer, 0);
    EXPECT_TRUE(WallData().table.IsValidID(2));
    EXPECT_EQ(W(1).material, 2);  // raised by the one material before
    EXPECT_EQ(W(2).material, 0);
    ASSERT_EQ(Model().materials.GetCount(), 2);
    EXPECT_EQ(Model().materials.GetAt(1).name, "材料2");
    ASSERT_EQ(W(1).loads.GetCount(), 1);
    EXPECT_EQ(W(1).loads.GetAt(0).loadCase, c.loadSlots);
    EXPECT_EQ(W(1).stage, 1);
    EXPECT_DOUBLE_EQ(WallData().params.thickness, 0.24);
    EXPECT_DOUBLE_EQ(WallData().loads.GetAt(0).S[6], 7.0);
  }
}

TEST_F(WallTest, CutSectionFailsWithoutCrashing) {
  Wall(0, 0, 4, 0, 0, 3);
  PrjWriter pw;
  SaveWalls(pw);
  std::vector<uint8_t> s = pw.Data();
  for (size_t cut : {size_t(50), size_t(120), s.size() - 8}) {
    ClearModel(Model());
    PrjReader r(s.data(), cut);
    EXPECT_EQ(LoadWalls(r, 685), 0) << cut;
  }
  // A count larger than the bytes left: the message, no allocation of the count.
  std::vector<uint8_t> big = s;
  int32_t huge = 50000000;
  std::memcpy(big.data() + 108, &huge, 4);
  ClearModel(Model());
  PrjReader r(big.data(), big.size());
  EXPECT_EQ(LoadWalls(r, 685), 0);
  EXPECT_EQ(ui().LastMessage(), "墙单元太多!");
}

// ---------------------------------------------------------------------------------------------
// Data file

TEST_F(WallTest, ElementAndLoadLinesAsWritten) {
  AddC30Material();
  const int w = Wall(0, 0, 4, 0, 0, 3);
  WallElement& e = W(w);
  const int loads[3] = {0, 2, 0};
  struct Case {
    uint8_t subH, subV;
    float ecc;
    bool opening;
    const char* line;
  };
  const Case cases[] = {
      {1, 3, 0, false, "1 M=1 Q=1 2 3 4 N=1 E=0 P=1 H=0.2 R=1 3 L=0 2 ACT=1 \n"},
      {1, 1, 0.0001f, false, "1 M=1 Q=1 2 3 4 N=1 E=0 P=1 H=0.2 L=0 2 ACT=1 \n"},
      {1, 1, 0.00011f, false, "1 M=1 Q=1 2 3 4 N=1 E=0 P=1 H=0.2 ECC=0.00011 L=0 2 ACT=1 \n"},
      {2, 2, 0, true, "1 M=1 Q=1 2 3 4 N=2 E=0 P=1 H=0.2 B=1.2 2.1 0 1.5 L=0 2 ACT=1 \n"},
  };
  for (const Case& c : cases) {
    Model().project.WallSubdivH = c.subH, Model().project.WallSubdivV = c.subV;
    e.eccentricity = c.ecc;
    e.openingKind = c.opening ? 2 : 1;
    e.opening[0] = 1.2, e.opening[1] = 2.1, e.opening[2] = 0, e.opening[3] = 1.5;
    EXPECT_EQ(e.DataLineText(3, loads), c.line);
  }
  const int none[2] = {0, 0};
  e.pFlag = 0;
  EXPECT_EQ(e.DataLineText(2, none), "1 M=1 Q=1 2 3 4 N=2 E=0 H=0.2 B=1.2 2.1 0 1.5 L=0 ACT=1 \n");
}

TEST_F(WallTest, ExportLoadTableKeepsDistinctRecordsAndTheLibrarySection) {
  const int a = Wall(0, 0, 4, 0, 0, 3), b = Wall(4, 0, 8, 0, 0, 3);
  WallLoad p, q, zero;
  p.S[6] = 0.6;
  q.S[0] = 1.25, q.S[5] = -2;
  WallData().loads.Add(p);
  WallData().loads.Add(q);
  WallData().loads.Add(zero);
  WallData().loads.Add(p);  // an equal record again
  W(a).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 2));
  W(a).loads.SetCaseValue(LoadCaseEntry::WithNumber(2, 3));  // zero record: no load
  W(b).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 4));
  W(b).loads.SetCaseValue(LoadCaseEntry::WithNumber(2, 1));
  auto table = BuildExportWallLoads(2);
  ASSERT_EQ(WallData().exportLoads.size(), 2u);
  EXPECT_EQ(table[0][0], 1);
  EXPECT_EQ(table[1][0], 0);
  EXPECT_EQ(table[0][1], 2);
  EXPECT_EQ(table[1][1], 2);
  EXPECT_EQ(WallLoadLinesText(),
            "1 2 3 4 P=0.00 S=1.25 0.00 0.00 0.00 0.00 -2.00 \n2 2 3 4 P=0.60 S=0.00 0.00 0.00 0.00 0.00 0.00 \n");
  // The library section, read back by the record stream reader.
  FILE* f = std::tmpfile();
  {
    bofstream lib("W.DKV");
    WriteWallLoads(f, lib);
  }
  std::fclose(f);
  bifstream in("W.DKV");
  char tag[kavel::kTagBytes] = {};
  int32_t length = 0;
  ASSERT_EQ(in.ReadSectionHead(tag, length), 1);
  EXPECT_STREQ(tag, "WALLLOAD");
  CSortedIDVector<DWallLoad> back(0, 16);
  in.BeginSection(length);
  ASSERT_TRUE(back.Read(in));
  in.EndSection();
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_FLOAT_EQ(back.GetByID(1)->edge[0], 1.25f);
  EXPECT_FLOAT_EQ(back.GetByID(2)->pressure, 0.6f);
}

// ---------------------------------------------------------------------------------------------
// Checks

TEST_F(WallTest, OpeningCheckCorrectsOrDeletes) {
  const int w = Wall(0, 0, 3, 0, 0, 3);
  WallElement& e = W(w);
  struct Case {
    double B[4];
    int result;
    double want[4];
    int kind;
    const char* message;
  };
  const Case cases[] = {
      {{1.0, 1.0, 0.5, 0}, 0, {0.9, 1.0, 0.5, 0.1}, 2, "0层1号墙: 洞口左边距为0, 程序自动把洞宽减少0.1!"},
      {{1.0, 2.0, 1.0, 1.0}, 0, {1.0, 1.9, 1.0, 1.0}, 2, "0层1号墙: 洞口上边距为0, 程序自动把洞高减少0.1!"},
      {{1.0, 1.0, 0.5, 2.0}, 0, {0.9, 1.0, 0.5, 2.0}, 2, "0层1号墙: 洞口右边距为0, 程序自动把洞宽减少0.1!"},
      {{1.0, 1.0, 0.5, 3.0}, 0, {0, 0, 0, 0}, 1, "0层1号墙: 洞口边距过大, 洞口被删除!"},
      {{1.0, 1.0, -0.2, 1.0}, 0, {0, 0, 0, 0}, 1, "0层1号墙: 洞尺寸不合理, 洞口被删除!"},
      {{1.0, 2.1, 0, 1.0}, 1, {1.0, 2.1, 0, 1.0}, 2, nullptr},  // a door
  };
  e.storey = 0;
  for (const Case& c : cases) {
    ui().Clear();
    e.openingKind = 2;
    std::memcpy(e.opening, c.B, sizeof e.opening);
    EXPECT_EQ(e.CheckOpening(), c.result);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(e.opening[k], c.want[k], 1e-12) << k;
    EXPECT_EQ(e.openingKind, c.kind);
    if (c.message) {
      EXPECT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().LastMessage(), c.message);
    } else {
      EXPECT_TRUE(ui().messages.empty());
    }
  }
}

TEST_F(WallTest, StoreySizeAndMaterialChecks) {
  EXPECT_EQ(CheckWallSizes(), 1);  // no walls: nothing divided
  // An upside-down wall is swapped and selected without a message.
  const int a = N(0, 0, 0), b = N(4, 0, 0), c = N(0, 0, 3), d = N(4, 0, 3);
  const int w = AddWall(c, d, a, b, false);
  EXPECT_EQ(CheckWallStoreys(), 1);
  EXPECT_EQ(W(w).nodes[0], a);
  EXPECT_TRUE(W(w).selected);
  EXPECT_TRUE(ui().messages.empty());
  // Three short walls among long ones: three messages for them, and at most one of the
  // isolated or zero-thickness kind.
  ui().Clear();
  for (int k = 0; k < 20; ++k) Wall(10 * k, 10, 10 * k + 8, 10, 0, 3);
  for (int k = 0; k < 3; ++k) W(Wall(10 * k, 20, 10 * k + 0.1, 20, 0, 3)).thickness = 0;
  EXPECT_EQ(CheckWallSizes(), 0);
  int shortOnes = 0, others = 0;
  for (const CString& m : ui().messages) (m.Find("太短") >= 0 ? shortOnes : others)++;
  EXPECT_EQ(shortOnes, 3);
  EXPECT_EQ(others, 1);
  // Materials: every wall without one is selected, one message with the first number.
  ui().Clear();
  EXPECT_EQ(CheckWallMaterials(), 0);
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().LastMessage(), "第1号墙单元材料数据不全，它被设置成选中状态!");
}

TEST_F(WallTest, RectangleCheckRepairsOnYes) {
  const int w = Wall(0, 0, 4, 0, 0, 3);
  Model().nodes.GetByID(W(w).nodes[0])->x = 0.5;  // a lower corner moved
  ui().answers = {kIdYes};
  EXPECT_EQ(CheckWallRectangles(), 1);
  EXPECT_DOUBLE_EQ(Model().nodes.GetByID(W(w).nodes[0])->x, 0.0);
  Model().nodes.GetByID(W(w).nodes[0])->x = 0.5;
  ui().answers = {kIdNo};
  EXPECT_EQ(CheckWallRectangles(), 0);
  EXPECT_TRUE(W(w).selected);
}

TEST_F(WallTest, InformationTexts) {
  AddC30Material();
  const int w = Wall(0, 0, 4, 0, 0, 3);
  CString right;
  EXPECT_EQ(
      W(w).InfoText(&right),
      "楼层号:-1 图层:固定图层\r\n厚度=0.200\r\n材料:C30\r\n--没有开洞--\r\n偏心距离=0.000\r\n--此单元没有荷载--");
  WallLoad ld;
  ld.S[0] = 1, ld.S[6] = 2.5;
  W(w).loads.SetCaseValue(LoadCaseEntry::WithNumber(3, FindOrAddWallLoad(ld)));
  W(w).InfoText(&right);
  EXPECT_EQ(right, "工况3下的荷载:\r\nS1=1.000 S2=0.000\r\nS3=0.000 S4=0.000\r\nS5=0.000 S6=0.000\r\nS7=2.500");
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(WallTest, PropertyCommandsAndTheirUndo) {
  const int w = Wall(0, 0, 4, 0, 0, 3);
  WallData().params.openingWidth = 1.2, WallData().params.openingHeight = 1.5, WallData().params.sillHeight = 0.9;
  WallData().params.openingPlacement = 1;
  ExpectUndoRedoExact([&] {
    SelectOnly({w});
    ApplyWallOpening();
  });
  EXPECT_DOUBLE_EQ(W(w).opening[3], 1.4);  // centred
  WallData().params.thickness = 0.3;
  ExpectUndoRedoExact([&] {
    SelectOnly({w});
    ApplyWallThickness();
  });
  WallData().params.load.S[6] = 3;
  ExpectUndoRedoExact([&] {
    SelectOnly({w});
    ApplyWallLoad();
  });
  EXPECT_EQ(WallData().loads.GetCount(), 1);
  EXPECT_EQ(W(w).loads.FindCase(Model().project.currentLoadCase)->GetInt(), 1);
}

TEST_F(WallTest, GenerationSplitsAtNodesBeamsAndWalls) {
  MakeStoreys(2, 3.0);
  // A beam across the picked segment at its level, and a node inside it.
  const int b1 = N(2, -2, 6), b2 = N(2, 2, 6);
  ASSERT_GT(AddFrameElement(b1, b2, false), 0);
  N(3, 0, 6);
  ExpectUndoRedoExact([&] { OnGenerateWalls(1, {{0, 0, 6}, {4, 0, 6}}); });
  // Walls 0-2, 2-3, 3-4, each one storey high; the beam split at the crossing.
  ASSERT_EQ(WallData().table.GetCount(), 3);
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  double sum = 0;
  for (int p = 0; p < 3; ++p) {
    sum += WallData().table.GetAt(p)->Length();
    EXPECT_NEAR(WallData().table.GetAt(p)->Height(), 3.0, 1e-12);
  }
  EXPECT_NEAR(sum, 4.0, 1e-12);
  // A negative storey count makes the walls reach upward from the picked segment.
  WallData().params.storeysDown = -1;
  OnGenerateWalls(1, {{0, 5, 3}, {4, 5, 3}});
  const WallElement& up = *WallData().table.GetAt(WallData().table.GetCount() - 1);
  EXPECT_NEAR(Model().nodes.GetByID(up.nodes[2])->z, 6.0, 1e-12);
  EXPECT_NEAR(Model().nodes.GetByID(up.nodes[0])->z, 3.0, 1e-12);
}

TEST_F(WallTest, DivideIntoThreeSplitsTheStackUnlessStoreyOnly) {
  for (int storeyOnly : {0, 1}) {
    SCOPED_TRACE(storeyOnly);
    ClearModel(Model());
    SetDefaultSettings(Model());
    Model().project.splitStoreyWallsOnly = static_cast<uint8_t>(storeyOnly);
    const int lower = Wall(0, 0, 6, 0, 0, 3), middle = Wall(0, 0, 6, 0, 3, 6);
    Wall(0, 0, 6, 0, 6, 9);
    FrameData().divideCount = 3;
    ExpectUndoRedoExact([&] {
      SelectOnly({middle});
      DivideSelectedWalls();
    });
    int inMiddle = 0, others = 0;
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      const WallElement& w = *WallData().table.GetAt(p);
      if (Model().nodes.GetByID(w.nodes[2])->z == 6) {
        ++inMiddle;
        EXPECT_NEAR(w.Length(), 2.0, 1e-9);
      } else {
        ++others;
      }
    }
    EXPECT_EQ(inMiddle, 3);
    EXPECT_EQ(others, storeyOnly ? 2 : 6);
    (void)lower;
  }
}

TEST_F(WallTest, CutThroughAnOpeningLeavesTenthMargins) {
  const int w = Wall(0, 0, 6, 0, 0, 3);
  // A 1.2 wide opening centred 0.3 to the right of the cut at x = 3.
  W(w).openingKind = 2;
  W(w).opening[0] = 1.2, W(w).opening[1] = 1.5, W(w).opening[2] = 0.9, W(w).opening[3] = 2.7;
  const int m = N(3, 0, 3);
  int k = 0;
  ExpectUndoRedoExact([&] { k = SplitWallAtNode(w, m, true); });
  ASSERT_GT(k, 0);
  const WallElement& left = W(w);
  const WallElement& right = *WallData().table.GetAt(1);
  EXPECT_NEAR(left.opening[3] + left.opening[0], 3.0 - 0.1, 1e-9);
  EXPECT_NEAR(right.opening[3], 0.1, 1e-9);
  EXPECT_NEAR(right.opening[0], 0.9 - 0.1, 1e-9);
  for (int n : left.nodes) EXPECT_GE(Model().nodes.GetByID(n)->elementCount, 1);
  EXPECT_EQ(Model().nodes.GetByID(m)->elementCount, 2);
  EXPECT_EQ(Model().nodes.GetByID(k)->elementCount, 2);
}

TEST_F(WallTest, JoinSideBySideAndStacked) {
  // Two windows side by side: one opening from the outer edge of one to that of the other.
  const int a = Wall(0, 0, 4, 0, 0, 3), b = Wall(4, 0, 8, 0, 0, 3);
  W(a).openingKind = 2, W(a).opening[0] = 1, W(a).opening[1] = 1.2, W(a).opening[2] = 0.9, W(a).opening[3] = 1;
  W(b).openingKind = 2, W(b).opening[0] = 1, W(b).opening[1] = 1.2, W(b).opening[2] = 0.9, W(b).opening[3] = 2;
  ExpectUndoRedoExact([&] {
    SelectOnly({a, b});
    MergeSelectedWalls();
  });
  ASSERT_EQ(WallData().table.GetCount(), 1);
  EXPECT_NEAR(W(a).Length(), 8.0, 1e-12);
  EXPECT_NEAR(W(a).opening[3], 1.0, 1e-12);
  EXPECT_NEAR(W(a).opening[0], 6.0, 1e-12);  // from x = 1 (left of a's) to x = 7 (right of b's)
  // Walls that share no corner pair: nothing changes.
  const int c = Wall(20, 0, 24, 0, 0, 3), d = Wall(30, 0, 34, 0, 0, 3);
  SelectOnly({c, d});
  MergeSelectedWalls();
  EXPECT_TRUE(WallData().table.IsValidID(c) && WallData().table.IsValidID(d));
  // Stacked, only the upper one with a window: its sill rises by the lower wall's height.
  Model().project.allowWallVerticalMerge = 1;
  const int lo = Wall(40, 0, 44, 0, 0, 3), hi = Wall(40, 0, 44, 0, 3, 6);
  W(hi).openingKind = 2, W(hi).opening[0] = 1, W(hi).opening[1] = 1, W(hi).opening[2] = 1, W(hi).opening[3] = 1;
  ExpectUndoRedoExact([&] {
    SelectOnly({lo, hi});
    MergeSelectedWalls();
  });
  ASSERT_TRUE(WallData().table.IsValidID(hi));
  EXPECT_FALSE(WallData().table.IsValidID(lo));
  EXPECT_NEAR(W(hi).Height(), 6.0, 1e-12);
  EXPECT_NEAR(W(hi).opening[2], 4.0, 1e-12);
}

TEST_F(WallTest, SortPurgeAndRenumber) {
  const int far = Wall(10, 0, 14, 0, 0, 3), near = Wall(0, 0, 4, 0, 0, 3);
  WallLoad p, q;
  p.S[0] = 1, q.S[1] = 2;
  WallData().loads.Add(p);
  WallData().loads.Add(q);
  W(far).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 2));
  W(near).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 7));  // out of range: purged
  PurgeWallLoads();
  ASSERT_EQ(WallData().loads.GetCount(), 1);
  EXPECT_DOUBLE_EQ(WallData().loads.GetAt(0).S[1], 2);
  EXPECT_EQ(W(far).loads.FindCase(1)->GetInt(), 1);
  EXPECT_EQ(W(near).loads.GetCount(), 0);
  Model().project.SortMode = 3;  // x, y, z
  Model().undo.BeginGroup();
  N(99, 99, 99);
  Model().undo.EndGroup();
  Walls::Sort();
  EXPECT_EQ(Model().nodes.GetByID(W(1).nodes[2])->x, 0);
  EXPECT_FALSE(Model().undo.CanUndo());  // sorting clears the history
  // Already in order: nothing changes and the history stays.
  Model().undo.BeginGroup();
  N(98, 98, 98);
  Model().undo.EndGroup();
  Walls::Sort();
  EXPECT_TRUE(Model().undo.CanUndo());
}

// Node renumbering: a corner whose number the map does not cover points at no node afterwards,
// never at whatever node later gets that number.
TEST_F(WallTest, UnmappedCornerNumbersPointAtNoNode) {
  const int w = Wall(0, 0, 4, 0, 0, 3);
  W(w).nodes[3] = 9;  // a stray number beyond the table
  const int map[4] = {4, 3, 2, 1};
  RewriteNodeReferences(Model(), map, 4);
  EXPECT_EQ(std::vector<int>(W(w).nodes, W(w).nodes + 4), (std::vector<int>{4, 3, 2, 0}));
}

// ---------------------------------------------------------------------------------------------
// Display test and picking (points projected by a plain plan or elevation map)

TEST_F(WallTest, PickingInPlanAndElevation) {
  static int scale = 100;
  auto* const saved = PickHooks().modelToScreen;
  PickHooks().modelToScreen = [](const double p[3], int& x, int& y) {
    x = static_cast<int>(std::lround(p[0] * scale));
    y = static_cast<int>(std::lround((Model().viewSettings.viewMode == 1 ? p[1] : p[2]) * scale));
  };
  const int w = Wall(0, 0, 4, 0, 0, 3);
  Model().viewSettings.viewMode = 3;  // 3-D: every wall shown, picked inside its quadrilateral
  Model().elementFilter.ranges[2] = {1, 10, 1};
  EXPECT_FALSE(PickWall(200, 400, false, false));  // outside
  EXPECT_TRUE(PickWall(200, 150, false, false));
  EXPECT_TRUE(W(w).selected);
  EXPECT_TRUE(PickWall(200, 150, true, false));
  EXPECT_FALSE(W(w).selected);
  // Plan without storeys: the upper edge must lie at the working height; 250 pixels away picks
  // nothing.
  Model().viewSettings.viewMode = 1;
  Model().viewSettings.workPlaneZ = 3;
  EXPECT_FALSE(PickWall(200, 250, false, false));
  EXPECT_TRUE(PickWall(200, 10, false, false));
  EXPECT_TRUE(SelectWallsOnLine(100, -50, 100, 50, true, false));
  EXPECT_FALSE(W(w).selected);
  EXPECT_TRUE(SelectWallsInRect(-10, -10, 410, 10, false, false));
  EXPECT_TRUE(W(w).selected);
  // Display filter: outside the number range, the wall is hidden.
  Model().elementFilter.ranges[2] = {2, 10, 1};
  EXPECT_FALSE(W(w).IsShown(false, false));
  // Eccentric display below 0.0001 keeps the node positions.
  W(w).eccentricity = 0.00005f;
  NodePoint P[4], Q[4];
  W(w).GetCorners(P);
  W(w).GetDrawCorners(Q);
  EXPECT_EQ(std::memcmp(P, Q, sizeof P), 0);
  PickHooks().modelToScreen = saved;
}
