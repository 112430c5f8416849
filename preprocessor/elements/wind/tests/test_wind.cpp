// Wind loads: the code's spot values worked by hand from its tables, the factors' branches, the
// unit-system invariance of the pressure, windward faces and the wind project section.
#include <cmath>

#include "model/othersections.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "wind/wind.h"
#include "model/tests/vektest.h"

namespace {

class Wind : public VekStoreTest {
 protected:
  void SetUp() override {
    VekStoreTest::SetUp();
    InstallWind();
    WindData().params = WindParams();
    Model().project.unitSystem = 0;
  }
  static double Pressure(int d, double z, double mus) {
    const double p[3] = {0, 0, z};
    return WindData().params.WindPressure(d, p, mus);
  }
};

TEST_F(Wind, SpotValuesOfTheCodeTables) {
  WindParams& w = WindData().params;
  struct Case {
    const char* what;
    int terrain;
    double got_z;  // height in metres
    double muZ;
  } heights[] = {
      {"B at 5 m", 1, 5, 1.00},
      {"A at 450 m", 0, 450, 3.12},
      {"B at 450 m", 1, 450, 3.12},
      {"C at 450 m", 2, 450, 3.12},
      {"D at 450 m", 3, 450, 3.12},
      {"B at 35 m", 1, 35, 1.49},
      {"D at 2 m (below the table)", 3, 2, 0.62},
  };
  for (const Case& c : heights) {
    w.terrain = static_cast<uint8_t>(c.terrain);
    w.heightCorrection = 1.2f;
    EXPECT_NEAR(w.HeightFactor(c.got_z), 1.2 * c.muZ, 1e-6) << c.what;
  }
  w.terrain = 1;
  EXPECT_NEAR(w.GustFactor(10), 1.78, 1e-9);
  EXPECT_NEAR(w.GustFactor(25), (1.69 + 1.64) / 2, 1e-9);

  // ξ, w0 = 0.4, T1 = 1.5: x = 0.9, times 1.38 for class A.
  w.terrain = 0;
  w.structureKind = 0;
  EXPECT_NEAR(w.PulsationFactor(1), 2.53 + 0.242 * (2.80 - 2.53), 1e-6);
  w.structureKind = 2;
  EXPECT_NEAR(w.PulsationFactor(1), 1.44 + 0.242 * (1.54 - 1.44), 1e-6);
  w.terrain = 1;
  EXPECT_NEAR(w.PulsationFactor(2), 1.42 + 0.5 * (1.44 - 1.42), 1e-6);

  // ν: 70 m high, 30 m wide (H/B 2.33) from the high-rise table, interpolated at 70 m in the
  // columns H/B = 2 and 3 and then between them.
  const double nu2 = (0.50 + 0.47) / 2, nu3 = (0.50 + 0.49) / 2;
  EXPECT_NEAR(w.PulsationInfluence(1, 20), nu2 + (70.0 / 30 - 2) * (nu3 - nu2), 1e-6);
  // 300 m high, 30 m wide (H/B 10): the towering table at 300 m with θB = 1.
  w.height = 300;
  EXPECT_NEAR(w.PulsationInfluence(1, 20), 0.84, 1e-6);
  // Tapered: top half the base width, θB(0.5) = 1.75, B(z) at mid-height is 3/4 of the base.
  w.topWidth[0] = 15;
  EXPECT_NEAR(w.PulsationInfluence(1, 150), 1.75 * 0.84 * 0.75, 1e-6);

  // φ from the code table; a towering structure with top/base 0.5 at z/H = 0.5.
  w = WindParams();
  const double mid[3] = {0, 0, 35};
  EXPECT_NEAR(w.ModeShape(1, mid), 0.38, 1e-9);
  w.tower = 1;
  w.topWidth[0] = 15;
  EXPECT_NEAR(w.ModeShape(1, mid), (0.26 + 0.29) / 2, 1e-9);
}

TEST_F(Wind, PressureOfTheMainStructureAndOfCladding) {
  WindParams& w = WindData().params;
  // Defaults: class B, 70 m x 30 m, concrete, w0 = 0.4, T1 = 1.5; at 35 m: μz = 1.49, ξ at
  // x = 0.9 is 1.43, φ = 0.38, ν as above.
  const double nu2 = (0.50 + 0.47) / 2, nu3 = (0.50 + 0.49) / 2;
  const double nu = nu2 + (70.0 / 30 - 2) * (nu3 - nu2);
  const double betaZ = 1 + 1.43 * 0.38 * nu / 1.49;
  EXPECT_NEAR(Pressure(1, 35, 1.3), betaZ * 0.4 * 1.49 * 1.3, 1e-6);
  // The ground lifts the structure; below it there is no wind.
  w.groundZ = -5;
  EXPECT_NEAR(Pressure(1, 30, 1.3), betaZ * 0.4 * 1.49 * 1.3, 1e-6);
  EXPECT_EQ(Pressure(1, -6, 1.3), 0.0);
  w.groundZ = 0;
  // Without vibration β is exactly 1; cladding takes βgz whatever vibration says.
  w.vibration = 0;
  EXPECT_NEAR(Pressure(2, 35, 0.8), 0.4 * 1.49 * 0.8, 1e-6);
  w.cladding = 1;
  w.vibration = 1;
  EXPECT_NEAR(Pressure(2, 10, 0.8), 1.78 * 0.4 * 1.00 * 0.8, 1e-6);
}

TEST_F(Wind, PressureDoesNotDependOnTheUnitSystem) {
  const double p0 = Pressure(1, 42, -0.5);
  for (int unit : {1, 2, 3, 4}) {
    WindData().params = WindParams();
    const double F = DCommonData::ForceFactor(unit), L = DCommonData::DimensionFactor(unit);
    Model().project.unitSystem = 0;
    RunUnitScalers(Model(), F, 1, L);
    Model().project.unitSystem = static_cast<uint8_t>(unit);
    EXPECT_NEAR(Pressure(1, 42 * L, -0.5) / (F / (L * L)), p0, 1e-6 * std::fabs(p0)) << unit;
  }
}

TEST_F(Wind, UserModeShapeFromTheTwoNearestPoints) {
  WindParams& w = WindData().params;
  w.codeModeShape = 0;
  const double p[3] = {0, 0, 30};
  EXPECT_EQ(w.ModeShape(1, p), 1.0);  // fewer than two points
  w.modePoints = {{0, 0, 10, 0.2f, 0}, {0, 0, 70, 2.0f, 1.0f}, {0, 0, 40, 1.0f, 0.5f}};
  w.NormalizeModeShapes();
  EXPECT_FLOAT_EQ(w.modeScale[0], 0.5f);  // along X (0°) the largest value is 2
  EXPECT_FLOAT_EQ(w.modeScale[1], 1.0f);  // along Y (90°) it is 1
  // z = 30 lies 10 from the point at 40 and 20 from the one at 10: (1.0·20 + 0.2·10) / 30.
  EXPECT_NEAR(w.ModeShape(1, p), (1.0 * 20 + 0.2 * 10) / 30 * 0.5, 1e-6);
  EXPECT_NEAR(w.ModeShape(2, p), (0.5 * 20 + 0.0 * 10) / 30, 1e-6);
}

TEST_F(Wind, CheckRepairsOptionsAndSizes) {
  WindParams& w = WindData().params;
  w.terrain = 7;
  w.vibration = 4;
  w.structureKind = 9;
  w.height = -5;
  w.topWidth[1] = -1;
  w.heightCorrection = 0;
  CheckData(Model());  // the data check runs the wind check
  EXPECT_EQ(w.terrain, 3);
  EXPECT_EQ(w.vibration, 1);
  EXPECT_EQ(w.structureKind, 2);
  EXPECT_EQ(w.height, 70);
  EXPECT_EQ(w.topWidth[1], 30);
  EXPECT_EQ(w.heightCorrection, 1);
  ASSERT_GE(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0], CString("风荷载数据中的结构高度和宽度不能输成负数，程序将按缺省值对它们进行修改！"));
  EXPECT_EQ(ui().messages[1], CString("风压高度变化系数的修正系数η必须大于0，程序将把它改成1！"));
}

TEST_F(Wind, FacesSpansAndList) {
  Model().storeyConfig.storeyCount = 3;
  Model().storeyConfig.baseElevation = -1;
  Model().storeyConfig.storeyElevation[0] = 3;
  Model().storeyConfig.storeyElevation[1] = 6.5;
  Model().storeyConfig.storeyElevation[2] = 10;
  double h = 0, c = 0;
  WindFace f{1, 0.8f};
  EXPECT_EQ(f.GetSpan(2, h, c), 1);
  EXPECT_DOUBLE_EQ(h, 3.5);
  EXPECT_FLOAT_EQ(static_cast<float>(c), 0.8f);
  f.storeys = 5;  // clamped to the base
  EXPECT_EQ(f.GetSpan(3, h, c), 1);
  EXPECT_DOUBLE_EQ(h, 11);
  EXPECT_EQ(f.GetSpan(0, h, c), 0);   // the base reaches nowhere
  EXPECT_EQ(f.GetSpan(-1, h, c), 0);  // no storey
  EXPECT_EQ((WindFace{0, 0.8f}).GetSpan(2, h, c), 0);
  EXPECT_EQ((WindFace{1, 0.0005f}).GetSpan(2, h, c), 0);

  EXPECT_EQ(FindOrAddWindFace(WindFace{1, 0.8f}), 1);
  EXPECT_EQ(FindOrAddWindFace(WindFace{2, -0.5f}), 2);
  EXPECT_EQ(FindOrAddWindFace(WindFace{1, 0.8005f}), 1);
  EXPECT_EQ(FindOrAddWindFace(WindFace{0, 0.8f}), 0);
  EXPECT_FLOAT_EQ(WindFaceAt(2).shapeCoef, -0.5f);
  EXPECT_TRUE(WindFaceAt(3).IsEmpty());
}

TEST_F(Wind, AssigningFacesToSelectedBeamsAndUndo) {
  InstallFrameKind();
  Model().storeyConfig.storeyCount = 1;
  Model().storeyConfig.storeyElevation[0] = 3;
  int a = AddNode(NodePoint{0, 0, 3}), b = AddNode(NodePoint{6, 0, 3}), c = AddNode(NodePoint{0, 0, 0});
  int beam = AddFrameElement(a, b, false), column = AddFrameElement(a, c, false);
  ASSERT_GT(beam, 0);
  ASSERT_GT(column, 0);
  FrameData().table.GetByID(beam)->storey = 1;
  FrameData().table.GetByID(column)->storey = 1;
  FrameData().table.GetByID(beam)->selected = FrameData().table.GetByID(column)->selected = 1;
  SetCurrentWindFace(WindFace{1, 0.8f});
  AssignWindFaces(2);
  EXPECT_EQ(FrameData().table.GetByID(beam)->windward2, 1);
  EXPECT_EQ(FrameData().table.GetByID(beam)->windward1, 0);
  EXPECT_EQ(FrameData().table.GetByID(column)->windward2, 0);  // columns take no face
  EXPECT_EQ(FrameData().table.GetByID(beam)->selected, 0);
  Model().undo.UndoGroup();
  EXPECT_EQ(FrameData().table.GetByID(beam)->windward2, 0);
  Model().undo.RedoGroup();
  EXPECT_EQ(FrameData().table.GetByID(beam)->windward2, 1);
  // An empty face removes the faces of the selection.
  FrameData().table.GetByID(beam)->selected = 1;
  SetCurrentWindFace(WindFace{0, 0.8f});
  AssignWindFaces(2);
  EXPECT_EQ(FrameData().table.GetByID(beam)->windward2, 0);
}

TEST_F(Wind, ProjectSectionRoundTripAndOldRecords) {
  WindParams& w = WindData().params;
  w.angle[1] = 45;
  w.terrain = 2;
  w.pointChain = 0;
  w.modePoints = {{1, 2, 3, 0.5f, 0.25f}};
  w.modeScale[1] = 4;
  PrjWriter out;
  ProjectSectionSlot(Model(), 11).write(out);
  ASSERT_EQ(out.Size(), 55u + 4 + 20 + 8);
  std::vector<uint8_t> bytes = out.Data();
  WindData().params = WindParams();
  PrjReader r(bytes.data(), bytes.size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 11).read(r, 685), 1);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(w.angle[1], 45);
  EXPECT_EQ(w.terrain, 2);
  EXPECT_EQ(w.pointChain, 0);
  ASSERT_EQ(w.modePoints.size(), 1u);
  EXPECT_EQ(w.modePoints[0].phiY, 0.25f);
  EXPECT_EQ(w.modeScale[1], 4);
  // Old records are skipped whole and the current values stay.
  for (auto [V, n] : {std::pair{460, 36}, {470, 37}, {519, 37}, {520, 46}, {599, 46}}) {
    std::vector<uint8_t> old(static_cast<size_t>(n) + 3, 0xEE);
    PrjReader o(old.data(), old.size());
    ASSERT_EQ(ProjectSectionSlot(Model(), 11).read(o, V), 1);
    EXPECT_EQ(o.Pos(), static_cast<size_t>(n)) << V;
    EXPECT_EQ(w.angle[1], 45);
  }
  PrjReader cut(bytes.data(), bytes.size() - 3);
  EXPECT_EQ(ProjectSectionSlot(Model(), 11).read(cut, 685), 0);
  // What a failed read left behind goes with the default settings.
  SetDefaultSettings(Model());
  EXPECT_TRUE(w.modePoints.empty());
  EXPECT_EQ(w.angle[1], 90);
}

}  // namespace

TEST_F(Wind, ModeShapeTableFromATextFile) {
  {
    std::ofstream f("modes.txt", std::ios::binary);
    f << "X Y Z phiX phiY\r\n"  // a heading
      << "0 0 10 0.25 0.125\r\n"
      << "1 2 3\r\n"  // too short
      << "\r\n"
      << "0, 0, 20, 0.5, 0.375, 99\r\n"  // commas; a sixth value is left over
      << std::string(1500, ' ') << "0 0 30 1 0.75" << std::string(1500, ' ') << "7 7 7 7 7\n";
  }
  std::vector<std::array<std::string, 5>> rows = {{"x", "x", "x", "x", "x"}};
  ASSERT_TRUE(ImportModeShapeRows("modes.txt", rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::array<std::string, 5>{"0", "0", "10", "0.25", "0.125"}));
  EXPECT_EQ(rows[1][4], "0.375");
  // A long line is one row: its far end never becomes a row of its own.
  EXPECT_EQ(rows[2], (std::array<std::string, 5>{"0", "0", "30", "1", "0.75"}));
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(ImportModeShapeRows("none.txt", rows));
  EXPECT_EQ(ui().LastMessage(), CString("无法打开选择的文件！"));
  EXPECT_EQ(rows.size(), 3u);
}
