// Plates and shells: adding, checks, loads, editing, the project section and the SHELL segment.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <string>

#include "model/modelkinds.h"
#include "model/nodeloads.h"
#include "model/nodecommands.h"
#include "model/projectfile.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "wind/wind.h"
#include "kavellib/biostream.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"
#include "model/prjfields.h"

class ShellTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    InstallWind();
    VekStoreTest::SetUp();
    ShellData().settings = ShellSettings();
    Model().project.ShellOrientCCW = 0;
  }
  static ShellElement& S(int n) { return *ShellData().table.GetByID(n); }
  // The shell load input of a kind and mode, its first four values v.
  static ShellLoadDef& LoadInput(uint8_t kind, uint8_t mode, double v) {
    ShellLoadDef& d = ShellData().settings.loadDef;
    d.kind = kind, d.mode = mode;
    d.values[0] = d.values[1] = d.values[2] = d.values[3] = v;
    return d;
  }
  // A 2 x 1 grid of unit quadrilaterals: nodes 1..6, shells 1 and 2.
  static void TwoQuads() {
    int a = N(0, 0, 0), b = N(1, 0, 0), c = N(2, 0, 0), d = N(0, 1, 0), e = N(1, 1, 0), f = N(2, 1, 0);
    ASSERT_EQ(AddShell(a, b, e, d), 1);
    ASSERT_EQ(AddShell(b, c, f, e), 2);
  }
  static std::string Segment() {
    return CaptureFile([](std::FILE* f) { WriteShellSegment(f, nullptr); });
  }
  static void SelectAll() {
    for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->selected = 1;
  }
};

TEST_F(ShellTest, AddShellNumbersCountsAndDuplicates) {
  int a = N(0, 0, 0), b = N(1, 0, 0), c = N(1, 1, 0), d = N(0, 1, 0);
  // A third corner equal to the fourth makes a triangle.
  int t = AddShell(a, b, c, c);
  ASSERT_EQ(t, 1);
  EXPECT_EQ(S(t).nodes[3], 0);
  EXPECT_TRUE(S(t).IsTriangle());
  EXPECT_EQ(AddShell(a, b, c, d), 2);
  // The same corners again add nothing and leave the node counts alone.
  EXPECT_EQ(AddShell(a, b, c, d), 0);
  EXPECT_EQ(Model().nodes.GetByID(a)->elementCount, 2);
  EXPECT_EQ(Model().nodes.GetByID(d)->elementCount, 1);
  // In bulk mode the same call adds a second shell.
  Model().project.BulkElementMode = 1;
  EXPECT_EQ(AddShell(a, b, c, d), 3);
  Model().project.BulkElementMode = 0;
  // The lowest free number is taken.
  S(2).selected = 1;
  Shells::DeleteSelected();
  EXPECT_EQ(Model().nodes.GetByID(a)->elementCount, 2);
  EXPECT_EQ(AddShell(d, c, b, a), 0);  // same corners as shell 3, another order
  int e = N(2, 0, 0);
  EXPECT_EQ(AddShell(b, e, c, 0), 2);
  // Settings reach the new shell.
  EXPECT_EQ(S(2).type, 1);
  EXPECT_FLOAT_EQ(S(2).thickness[3], 0.2f);
}

TEST_F(ShellTest, CounterClockwiseOptionSwapsCornersOneAndThree) {
  Model().project.ShellOrientCCW = 1;
  int a = N(0, 0, 0), b = N(0, 1, 0), c = N(1, 1, 0), d = N(1, 0, 0);  // clockwise in plan
  int s = AddShell(a, b, c, d);
  ASSERT_GT(s, 0);
  EXPECT_EQ(S(s).nodes[0], c);
  EXPECT_EQ(S(s).nodes[1], b);
  EXPECT_EQ(S(s).nodes[2], a);
  EXPECT_EQ(S(s).nodes[3], d);
}

TEST_F(ShellTest, InterpolatedThicknessFallsBackToThePlainValues) {
  ShellData().settings.interpolate = 1;
  const double P[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  std::memcpy(ShellData().settings.points, P, sizeof P);
  const float h[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::memcpy(ShellData().settings.thickness, h, sizeof h);
  int s = AddShell(N(0, 0, 0), N(10, 0, 0), N(10, 10, 0), N(0, 10, 0));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(S(s).thickness[k], h[k], 1e-6);
  // Points that span no plane: the interpolation fails and all four take h1..h4.
  const double Q[4][3] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 10, 0}};
  std::memcpy(ShellData().settings.points, Q, sizeof Q);
  int t = AddShell(N(0, 0, 0), N(10, 0, 0), N(30, 40, 0), 0);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(S(t).thickness[k], h[k]);
  std::memcpy(ShellData().settings.points, P, sizeof P);
  int u = AddShell(N(0, 0, 0), N(10, 0, 0), N(5, 5, 0), 0);
  EXPECT_FLOAT_EQ(S(u).thickness[3], S(u).thickness[2]);
}

TEST_F(ShellTest, ThicknessCheckIsolationAndRepeatedCorners) {
  AddC30Material();
  int a = N(0, 0, 0), b = N(1, 0, 0), c = N(1, 1, 0), d = N(0, 1, 0);
  int s = AddShell(a, b, c, d);
  // Four nodes only: not isolated.
  EXPECT_EQ(CheckShellThickness(), 1);
  EXPECT_TRUE(ui().messages.empty());
  N(5, 5, 0);
  EXPECT_EQ(CheckShellThickness(), 0);
  EXPECT_TRUE(S(s).selected);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(std::string(ui().messages[0]), std::string(FormatC("第%1d号板壳单元是孤立单元，它被设置成选中状态!", 1)));
  // Two shells without thickness: one message, both selected.
  ui().Clear();
  ShellElement& t = S(AddShell(a, b, N(2, 2, 0), 0));
  t.thickness[0] = t.thickness[1] = t.thickness[2] = t.thickness[3] = 0;
  S(s).thickness[0] = S(s).thickness[1] = S(s).thickness[2] = S(s).thickness[3] = 0;
  S(s).selected = t.selected = 0;
  CheckShellThickness();
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(S(s).selected && t.selected);
  // (5, 5, 6, 7) becomes the triangle (5, 6, 7), and node 5 loses the use of the dropped corner.
  int n5 = N(10, 0, 0), n6 = N(11, 0, 0), n7 = N(11, 1, 0);
  Model().project.BulkElementMode = 1;
  int q = AddShell(n5, n5, n6, n7);
  Model().project.BulkElementMode = 0;
  EXPECT_EQ(Model().nodes.GetByID(n5)->elementCount, 2);
  CheckShellThickness();
  EXPECT_EQ(S(q).nodes[0], n5);
  EXPECT_EQ(S(q).nodes[1], n6);
  EXPECT_EQ(S(q).nodes[2], n7);
  EXPECT_EQ(S(q).nodes[3], 0);
  EXPECT_EQ(Model().nodes.GetByID(n5)->elementCount, 1);
}

TEST_F(ShellTest, MaterialAndTypeChecks) {
  TwoQuads();
  EXPECT_EQ(CheckShellMaterials(), 0);
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(S(1).selected && S(2).selected);
  // Vertical membranes: the question once; after yes every later one changes silently.
  ui().Clear();
  int a = N(0, 0, 5), b = N(1, 0, 5), c = N(1, 0, 6), d = N(0, 0, 6), e = N(2, 0, 5), f = N(2, 0, 6);
  int m1 = AddShell(a, b, c, d), m2 = AddShell(b, e, f, c);
  ui().answers.push_back(kIdYes);
  CheckShellTypes();
  EXPECT_EQ(S(m1).type, 0);
  EXPECT_EQ(S(m2).type, 0);
  // Plates get the plate warning while fewer than four messages were shown.
  ui().Clear();
  S(1).type = S(2).type = 2;
  CheckShellTypes();
  int plateWarnings = 0;
  for (const CString& m : ui().messages) plateWarnings += std::string(m).find("它只有弯曲刚度") != std::string::npos;
  EXPECT_EQ(plateWarnings, 2);
}

TEST_F(ShellTest, LoadKindsModesSharingAndPurge) {
  TwoQuads();
  Model().project.currentLoadCase = 1;
  ShellLoadDef& d = LoadInput(1, 1, 1);
  SelectAll();
  ApplyShellLoad();
  SelectAll();
  ApplyShellLoad();
  ASSERT_EQ(ShellData().loads.GetCount(), 2);  // P = 1, then P = 2 (shared by both shells)
  EXPECT_EQ(S(1).loads.FindCase(1)->GetInt(), 2);
  EXPECT_EQ(S(2).loads.FindCase(1)->GetInt(), 2);
  EXPECT_FLOAT_EQ(ShellData().loads.GetAt(1).P[3], 2);
  // The same load in another case shares the record.
  Model().project.currentLoadCase = 3;
  d.mode = 2, d.values[0] = d.values[1] = d.values[2] = d.values[3] = 2;
  S(1).selected = 1;
  ApplyShellLoad();
  EXPECT_EQ(S(1).loads.FindCase(3)->GetInt(), 2);
  // Purge keeps the order of the loads still used.
  PurgeUnusedShellLoads();
  ASSERT_EQ(ShellData().loads.GetCount(), 1);
  EXPECT_EQ(S(1).loads.FindCase(1)->GetInt(), 1);
  // Deleting the only values leaves an empty load: the entry goes.
  d.mode = 3;
  S(1).selected = 1;
  ApplyShellLoad();
  EXPECT_EQ(S(1).loads.FindCase(3), nullptr);
  // Kind 3 on a triangle keeps S1..S6 only; kind 7 in mode 1 replaces C, N and G.
  int t = AddShell(N(0, 0, 0), N(1, 0, 0), N(0, 2, 0), 0);
  d.kind = 3, d.mode = 2;
  for (int i = 0; i < 8; ++i) d.values[i] = i + 1;
  S(t).selected = 1;
  ApplyShellLoad();
  const ShellLoad& L = ShellData().loads.GetAt(S(t).loads.FindCase(3)->GetInt() - 1);
  EXPECT_FLOAT_EQ(L.S[5], 6);
  EXPECT_FLOAT_EQ(L.S[6], 0);
  EXPECT_FLOAT_EQ(L.S[7], 0);
  d.kind = 7, d.mode = 1;
  for (int i = 0; i < 7; ++i) d.values[i] = 10;
  S(t).selected = 1;
  ApplyShellLoad();
  S(t).selected = 1;
  ApplyShellLoad();
  EXPECT_FLOAT_EQ(ShellData().loads.GetAt(S(t).loads.FindCase(3)->GetInt() - 1).G, 10);
  // Kind 2 on the projected area of a vertical shell with a vertical direction: factor 0.
  int v = AddShell(N(0, 5, 0), N(1, 5, 0), N(1, 5, 1), N(0, 5, 1));
  d.kind = 2, d.mode = 2, d.projected = 1;
  d.values[0] = d.values[1] = d.values[2] = d.values[3] = 3;
  d.values[4] = 0, d.values[5] = 0, d.values[6] = -1;
  S(v).selected = 1;
  ApplyShellLoad();
  EXPECT_EQ(S(v).loads.FindCase(3), nullptr);
}

TEST_F(ShellTest, DescriptionTexts) {
  ShellLoadDef d;
  d.kind = 1, d.mode = 1;
  d.values[0] = 1.5;
  EXPECT_EQ(std::string(DescribeShellLoadDef(d)),
            std::string("叠加--面外垂直分布荷载--\r\nP1=1.500\r\nP2=0.000\r\nP3=0.000\r\nP4=0.000"));
  d.kind = 8, d.mode = 3;
  EXPECT_EQ(std::string(DescribeShellLoadDef(d)), std::string("删除--面外垂直分布荷载--"));
  d.kind = 12;
  EXPECT_EQ(std::string(DescribeShellLoadDef(d)), std::string("板壳荷载参数类型有误!"));
  ShellLoad L;
  L.Q[0] = 2, L.Q[4] = 1;
  EXPECT_EQ(
      std::string(DescribeShellLoad(L, true)),
      std::string("\r\n  面外边界线荷载Q\r\n三条边的值Q1-Q8为:\r\n-2.000 -0.000\r\n-0.000 -0.000\r\n-1.000 -0.000"));
  EXPECT_EQ(std::string(DescribeShellLoad(ShellLoad(), false)), "");
}

TEST_F(ShellTest, CornerOrderTypeAndSprings) {
  TwoQuads();
  const ShellElement before = S(1);
  ShellData().settings.nodeOrderMode = 1;
  for (int i = 0; i < 4; ++i) {
    S(1).selected = 1;
    ChangeShellNodeOrder();
    if (i == 0) EXPECT_EQ(S(1).nodes[0], before.nodes[1]);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(S(1).nodes[k], before.nodes[k]);
  int t = AddShell(N(5, 0, 0), N(6, 0, 0), N(5, 1, 0), 0);
  const int c1 = S(t).nodes[0], c2 = S(t).nodes[1], c3 = S(t).nodes[2];
  ShellData().settings.nodeOrderMode = 0;
  S(t).selected = 1;
  ChangeShellNodeOrder();
  EXPECT_EQ(S(t).nodes[0], c1);
  EXPECT_EQ(S(t).nodes[1], c3);
  EXPECT_EQ(S(t).nodes[2], c2);
  // Undo of the group gives the order back.
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(S(t).nodes[1], c2);
  // Springs on two unit squares sharing an edge: each corner takes a quarter of the area of
  // each square it belongs to (times the stiffness per area); the shared nodes twice.
  S(1).type = S(2).type = 0;
  Model().springInput.shellValue = 100;
  Model().springInput.shellA = 1;
  Model().springInput.mode = 1;
  S(1).selected = S(2).selected = 1;
  AddShellSprings();
  double total = 0, shared = 0;
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    total += s.stiffness;
    if (s.node1 == 2) shared = s.stiffness;
    EXPECT_NEAR(std::fabs(s.direction[2]), 1, 1e-12);
  }
  EXPECT_NEAR(total, 200, 1e-9);
  EXPECT_NEAR(shared, 50, 1e-9);
  // A membrane gets no springs and one message.
  ui().Clear();
  S(1).type = 1;
  S(1).selected = 1;
  AddShellSprings();
  EXPECT_EQ(ui().messages.size(), 1u);
}

// Converted shape coefficients are coefficient x wind pressure at each corner, against values
// read from the code's tables by hand: a vertical shell from 10 m to 20 m above the ground, terrain
// B (μz 1.00 at 10 m, 1.25 at 20 m), w0 = 0.5, μs = 0.8; β = 1 without vibration, the gust factor
// βgz (1.78 at 10 m, 1.69 at 20 m) for cladding. Without the wind loads nothing is converted.
TEST_F(ShellTest, ShapeCoefficientConversionIsCoefficientTimesWindPressure) {
  ASSERT_EQ(AddShell(N(0, 0, 10), N(4, 0, 10), N(4, 0, 20), N(0, 0, 20)), 1);
  Model().project.currentLoadCase = 3;
  S(1).selected = 1;
  SetShellShapeCoef(0.8f);
  WindData().params.basicPressure[0] = 0.5f;
  WindData().params.terrain = 1;
  WindData().params.vibration = 0;
  struct Case {
    uint8_t cladding;
    double low, high;  // pressures at the lower and upper corners
  } cases[] = {{0, 0.8 * 1.00 * 0.5, 0.8 * 1.25 * 0.5}, {1, 1.78 * 0.8 * 1.00 * 0.5, 1.69 * 0.8 * 1.25 * 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cladding));
    WindData().params.cladding = c.cladding;
    ui().textAnswers.push_back("3");
    ConvertShapeCoefs(true, true);
    const LoadCaseEntry* e = S(1).loads.FindCase(3);
    ASSERT_NE(e, nullptr);
    const ShellLoad& W = ShellData().loads.GetAt(e->GetInt() - 1);
    EXPECT_NEAR(W.P[0], c.low, 1e-6);
    EXPECT_NEAR(W.P[1], c.low, 1e-6);
    EXPECT_NEAR(W.P[2], c.high, 1e-6);
    EXPECT_NEAR(W.P[3], c.high, 1e-6);
  }
  // A model without wind turns no coefficient into a load.
  const auto saved = WindHooks().pressure;
  WindHooks().pressure = nullptr;
  ui().textAnswers.push_back("-1");
  CancelShapeCoefConversion();
  ConvertShapeCoefs(false, false);
  EXPECT_EQ(S(1).loads.FindCase(3), nullptr);
  WindHooks().pressure = saved;
}

TEST_F(ShellTest, ShapeCoefficientsRemovePerpendicularLoadAndConvert) {
  TwoQuads();
  Model().project.currentLoadCase = 2;
  LoadInput(1, 2, 4);
  S(1).selected = 1;
  ApplyShellLoad();
  ASSERT_NE(S(1).loads.FindCase(2), nullptr);
  // A coefficient of 0 removes the coefficient and still removes the P load of the case.
  S(1).selected = 1;
  SetShellShapeCoef(0);
  EXPECT_EQ(S(1).loads.FindCase(2), nullptr);
  EXPECT_EQ(S(1).shapeCoefs.GetCount(), 0);
  S(1).selected = S(2).selected = 1;
  SetShellShapeCoef(0.8f);
  ASSERT_NE(S(2).shapeCoefs.FindCase(2), nullptr);
  // The export converts for itself and leaves the model as it was. On the ground of terrain B
  // (μz = 1.00), without wind vibration (β = 1), with w0 = 0.5: 0.8 x 1.00 x 0.5 = 0.4.
  WindData().params.basicPressure[0] = 0.5f;
  WindData().params.vibration = 0;
  const std::vector<uint8_t> image = BuildProjectImage();
  std::string seg = Segment();
  EXPECT_NE(seg.find("1 1 2 3 4 P=0.4 0.4 0.4 0.4 \n"), std::string::npos) << seg;
  EXPECT_EQ(BuildProjectImage(), image);
  // Converting twice gives the same pressures; cancelling with -1 clears them again.
  ui().textAnswers.push_back("2");
  ConvertShapeCoefs(true, true);
  ui().textAnswers.push_back("2");
  ConvertShapeCoefs(true, true);
  ASSERT_EQ(ShellData().loads.GetCount(), 1);
  EXPECT_FLOAT_EQ(ShellData().loads.GetAt(0).P[0], 0.4f);
  EXPECT_TRUE(S(1).shapeCoefs.FindCase(2)->converted);
  ui().textAnswers.push_back("-1");
  CancelShapeCoefConversion();
  EXPECT_FALSE(S(1).shapeCoefs.FindCase(2)->converted);
  EXPECT_EQ(S(1).loads.FindCase(2), nullptr);
  EXPECT_EQ(ShellData().loads.GetCount(), 0);
}

// The element, load and header lines of the SHELL segment.
TEST_F(ShellTest, SegmentLines) {
  AddC30Material();
  Model().project.SelfWeightFromMaterials = 0;
  Model().project.OutputElementForces = 0;
  for (int i = 0; i < 14; ++i) N(i % 7, i / 7, 0);
  ShellData().settings.type = 0;
  ASSERT_EQ(AddShell(11, 12, 13, 14), 1);
  ShellData().settings.type = 2;
  ASSERT_EQ(AddShell(1, 2, 9, 8), 2);
  ShellData().settings.type = 1;
  ASSERT_EQ(AddShell(2, 3, 10, 9), 3);
  ShellData().settings.type = 0;
  const float tt[4] = {0.1f, 0.2f, 0.3f, 0.f};
  std::memcpy(ShellData().settings.thickness, tt, sizeof tt);
  ASSERT_EQ(AddShell(4, 5, 11, 0), 4);
  EXPECT_EQ(S(1).DataLineText(), "1 M=1 Q=11 12 14 13 E=0 H=0.2 0.2 O=1 L=0 ACT=1\n");
  EXPECT_EQ(S(2).DataLineText(), "2 M=1 Q=1 2 8 9 E=2 H=0 0.2 O=1 L=0 ACT=1\n");
  EXPECT_EQ(S(3).DataLineText(), "3 M=1 Q=2 3 9 10 E=0 H=0.2 0.2 O=0.000001 L=0 ACT=1\n");
  // The triangle: (0.1 + 0.2 + 0.3) times 0.33333334 in single precision.
  const double h = static_cast<double>(0.1f + 0.2f + 0.3f) * static_cast<double>(0.33333334f);
  EXPECT_EQ(S(4).DataLineText(),
            FormatC("4 M=1 Q=4 5 11 E=0 H=%.6g %.6g O=1 L=0 ACT=1\n", h, static_cast<double>(static_cast<float>(h))));
  // A load only in case 3 (load 5): "L=0 0 5 " and a closing blank.
  ShellLoad only;
  only.S[0] = 1.25f;
  for (int i = 0; i < 5; ++i) {
    ShellLoad x;
    x.B[0] = static_cast<float>(i + 1);
    ShellData().loads.Add(i == 4 ? only : x);
  }
  S(1).loads.SetCaseValue(LoadCaseEntry::WithNumber(3, 5));
  EXPECT_EQ(S(1).DataLineText(), "1 M=1 Q=11 12 14 13 E=0 H=0.2 0.2 O=1 L=0 0 5  ACT=1\n");
  // A load with S values only; P and PD in the order 1, 2, 4, 3; no direction without PD.
  EXPECT_EQ(only.LineText(), "1 2 3 4 S=1.25 0 0 0 0 0 0 0 \n");
  ShellLoad p;
  p.P[0] = 1, p.P[1] = 2, p.P[2] = 3, p.P[3] = 4;
  p.dir[0] = 5;
  EXPECT_EQ(p.LineText(), "1 2 3 4 P=1 2 4 3 \n");
  p.PD[2] = 0.5f;
  p.G = 9.81f;
  p.C[2] = 3;
  EXPECT_EQ(p.LineText(), "1 2 3 4 P=1 2 4 3 PD=0 0 0 0.5 D=5 0 -1 C=0 0 3 N=0 0 0 G=9.81 \n");
  // Header and material line.
  std::string seg = Segment();
  // The export purges the loads no shell uses before it counts them.
  EXPECT_EQ(seg.substr(0, 20), "\nSHELL\nM=1 L=1 T=1 \n");
  EXPECT_NE(seg.find("\n1  M=0 W=25 U=0.2 I=30 E=3e+07 A=1.2E-5\n1 1 2 3 4 S=1.25 0 0 0 0 0 0 0 \n1 M=1 Q=11 12 14 13 "
                     "E=0 H=0.2 0.2 O=1 L=0 0 1  ACT=1\n"),
            std::string::npos)
      << seg;
}

TEST_F(ShellTest, StoreyCommentsAndLibrarySections) {
  AddC30Material();
  Model().storeyConfig.storeyCount = 1;
  Model().storeyConfig.storeyHeight[0] = 3;
  Model().storeyConfig.storeyElevation[0] = 3;
  AllocateStoreyRecords(2);
  int a = N(0, 0, 3), b = N(1, 0, 3), c = N(1, 1, 3), d = N(0, 1, 3);
  ASSERT_GT(AddShell(a, b, c, d), 0);
  ASSERT_EQ(S(1).storey, 1);
  std::string seg = Segment();
  EXPECT_NE(seg.find("C    1 --------------- Level    1 ---------------\n1 M=1"), std::string::npos) << seg;
  Model().project.SortMode = 8;
  EXPECT_EQ(Segment().find("Level"), std::string::npos);
  // The library records: storey + 2, layer + 1, the corner thicknesses twice.
  Model().project.currentLoadCase = 2;
  ShellData().settings.loadDef.kind = 1;
  ShellData().settings.loadDef.values[0] = 1;
  S(1).selected = 1;
  ApplyShellLoad();
  {
    bofstream out("T.DKV");
    std::FILE* f = std::tmpfile();
    WriteShellSegment(f, &out);
    std::fclose(f);
  }
  bifstream in("T.DKV");
  ASSERT_TRUE(NextSection(in, "SHELLLOA", true));
  ASSERT_TRUE(NextSection(in, "SHELLELE"));
  COrderedVector<DShellBase> els(0, 128);
  ASSERT_TRUE(els.Read(in));
  in.EndSection();
  ASSERT_EQ(els.GetCount(), 1);
  const DShellBase& r = *els.GetAt(0);
  EXPECT_EQ(r.storey, 3);
  EXPECT_EQ(r.layer, 1);
  EXPECT_FLOAT_EQ(r.thick[7], 0.2f);
  ASSERT_EQ(r.loads.Entries(), 1);
  EXPECT_EQ(r.loads[0].loadCase, 2);
  EXPECT_EQ(r.loads[0].number, 1);
}

// Every command undone gives back the project bytes before it, and redone those after it.
TEST_F(ShellTest, UndoRedoRestoreProjectBytes) {
  AddC30Material();
  const double P[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  auto selectAll = [] { SelectAll(); };
  const std::vector<Step> steps = {
      {"grid",
       [&] {
         ui().textAnswers.push_back("2 3");
         ASSERT_TRUE(GenerateShellGrid(P));
       }},
      {"load",
       [&] {
         selectAll();
         ApplyShellLoad();
       }},
      {"type",
       [&] {
         selectAll();
         ChangeShellType();
       }},
      {"thickness",
       [&] {
         selectAll();
         ChangeShellThickness();
       }},
      {"order",
       [&] {
         selectAll();
         ChangeShellNodeOrder();
       }},
      {"coefficient",
       [&] {
         selectAll();
         SetShellShapeCoef(1.3f);
       }},
      {"delete",
       [&] {
         S(1).selected = S(6).selected = 1;
         Model().undo.BeginGroup();
         Shells::DeleteSelected();
         Model().undo.EndGroup();
       }},
  };
  ShellData().settings.loadDef.kind = 1;
  ShellData().settings.loadDef.values[0] = 5;
  for (const Step& s : steps) {
    if (std::string(s.name) == "type") ShellData().settings.type = 2;
    if (std::string(s.name) == "thickness") ShellData().settings.thickness[2] = 0.35f;
    const std::vector<uint8_t> before = BuildProjectImage();
    s.run();
    const std::vector<uint8_t> after = BuildProjectImage();
    EXPECT_NE(before, after) << s.name;
    ASSERT_TRUE(Model().undo.UndoGroup()) << s.name;
    EXPECT_EQ(BuildProjectImage(), before) << s.name;
    ASSERT_TRUE(Model().undo.RedoGroup()) << s.name;
    EXPECT_EQ(BuildProjectImage(), after) << s.name;
  }
  // The grid: 12 nodes, 6 quadrilaterals row by row from edge 1-2; one deleted pair later.
  EXPECT_EQ(ShellData().table.GetCount(), 4);
}

TEST_F(ShellTest, ProjectSectionRoundTrip) {
  AddC30Material();
  TwoQuads();
  ShellData().settings.loadDef.kind = 2;
  ShellData().settings.loadDef.values[0] = 1.5;
  ShellData().settings.interpolate = 1;
  ShellData().settings.points[2][1] = 7;
  S(1).selected = 1;
  ApplyShellLoad();
  S(2).selected = 1;
  SetShellShapeCoef(-0.5f);
  S(2).stage = 3;
  const std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  ShellData().settings = ShellSettings();
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(ShellData().table.GetCount(), 2);
  EXPECT_EQ(S(2).stage, 3);
  EXPECT_EQ(BuildProjectImage(), image);
}

// Shell sections of older files: version 400 (five load slots, int32 material, one float64
// thickness, the old load table with its references), version 610 (int32 material, no stage).
TEST_F(ShellTest, OldSectionForms) {
  for (int n = 1; n <= 3; ++n) N(n, 0, 0);  // the nodes the shells name, read before them
  {
    PrjWriter w;
    w.F64(0.25);  // settings: one thickness
    w.I32(1);     // corner order mode
    w.U8(2);      // type
    w.U8(3);      // corner count (read as 4)
    // 460 <= V < 600 would have a material record here; 400 has none, nor a load definition.
    w.I32(1);  // own materials
    MaterialRecord m;
    m.name = "x";
    m.E = 2e8;
    SaveRecord(w, m);
    w.I32(1);  // one shell
    w.I16(0);  // storey
    w.I32(9);  // number (replaced by the position)
    w.I32(1);  // material
    w.F64(0.3);
    for (int v : {0, 0, 1, 0, 7}) w.I32(v);  // load slots of cases 1..5
    w.U8(0), w.U8(0);                        // skipped
    for (int n : {1, 2, 3, 0}) w.I32(n);
    w.I16(2);  // type
    w.I32(1);  // one old load
    w.I32(0);
    for (int k = 0; k < 8; ++k) w.F64(k + 1.0);
    w.I32(1);  // one reference: load 1
    w.I16(1);
    w.Zeros(8);
    const std::vector<uint8_t>& d = w.Data();
    PrjReader r(d.data(), d.size());
    ASSERT_EQ(LoadShells(r, 400), 1);
    EXPECT_EQ(r.Remaining(), 0u);
  }
  ASSERT_EQ(ShellData().table.GetCount(), 1);
  ShellElement& e = S(1);
  EXPECT_FLOAT_EQ(ShellData().settings.thickness[3], 0.25f);
  EXPECT_EQ(ShellData().settings.cornerCount, 4);
  EXPECT_EQ(e.material, 1);  // raised by the old material count (0)
  EXPECT_FLOAT_EQ(e.thickness[2], 0.3f);
  EXPECT_EQ(e.type, 2);
  ASSERT_NE(e.loads.FindCase(3), nullptr);
  EXPECT_EQ(e.loads.FindCase(3)->GetInt(), 1);
  EXPECT_EQ(e.loads.FindCase(5), nullptr);  // slot 7 names no reference: dropped
  EXPECT_FLOAT_EQ(ShellData().loads.GetAt(0).P[3], 4);
  EXPECT_FLOAT_EQ(ShellData().loads.GetAt(0).dir[2], -1);
  ClearModel(Model());
  for (int n = 1; n <= 4; ++n) N(n, 0, 0);
  {
    PrjWriter w;
    SaveRecord(w, ShellData().settings);  // 660 and later keep the newest settings form
    w.I32(1);
    w.I16(-1), w.I16(0), w.I32(4);
    w.I32(0x10002);  // material 2 in the low 16 bits
    w.F64(0.15);     // before 660: one thickness
    w.I32(0);        // no load entries
    for (int n : {1, 2, 3, 4}) w.I32(n);
    w.I16(1);
    w.I32(0);  // no shape coefficients
    w.I32(0);  // no loads
    const std::vector<uint8_t>& d = w.Data();
    PrjReader r(d.data(), d.size());
    // 610 reads its settings in the form before 660: build them that way.
    PrjWriter s;
    s.F64(0.15);
    s.I32(0);
    s.U8(1), s.U8(4);
    s.U8(1), s.U8(0), s.U8(2);
    s.Zeros(64 + 96);
    std::vector<uint8_t> all = s.Data();
    const size_t settings = PrjWriter().Size();
    (void)settings;
    PrjWriter probe;
    SaveRecord(probe, ShellData().settings);
    all.insert(all.end(), d.begin() + static_cast<long>(probe.Size()), d.end());
    PrjReader r2(all.data(), all.size());
    ASSERT_EQ(LoadShells(r2, 610), 1);
    EXPECT_EQ(r2.Remaining(), 0u);
  }
  EXPECT_EQ(S(4).material, 2);
  EXPECT_EQ(S(4).stage, 1);
  EXPECT_FLOAT_EQ(S(4).thickness[1], 0.15f);
}
