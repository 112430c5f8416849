// Wind-tunnel pressures and the wave library: the example files read into shell loads and node
// curves checked against hand sums and closed forms; damaged and foreign files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "model/timehistory.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "model/tests/vektest.h"
#include "windtunnel/windtunnel.h"

namespace {

const std::string kData = WINDTUNNEL_DATA;

void WriteText(const char* path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

class WindTunnelTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    InstallTimeHistory(Model());
    VekStoreTest::SetUp();
    ShellData().settings = ShellSettings();
    Model().project.ShellOrientCCW = 0;
    Model().history = HistoryData();
  }
  // The dialog hook lives with the window shell, not the model: ClearModel keeps it, so a test
  // that sets it hands the shell back headless.
  void TearDown() override {
    WindTunnelHooks() = WindTunnelShellHooks();
    VekStoreTest::TearDown();
  }
  // An nx by ny mesh of quadrilaterals over [0, L] x [0, L] at z = 0, corners counter-clockwise
  // in plan (normal +z).
  static void Mesh(int nx, double L) {
    std::vector<std::vector<int>> id(static_cast<size_t>(nx + 1), std::vector<int>(static_cast<size_t>(nx + 1)));
    for (int j = 0; j <= nx; ++j)
      for (int i = 0; i <= nx; ++i) id[i][j] = N(L * i / nx, L * j / nx, 0);
    for (int j = 0; j < nx; ++j)
      for (int i = 0; i < nx; ++i) ASSERT_GT(AddShell(id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]), 0);
    Model().elementFilter.ranges[3].to = ShellData().table.LastID();
  }
  static const ShellLoad* LoadOf(const ShellElement& e, int lc = 1) {
    const LoadCaseEntry* c = e.loads.FindCase(lc);
    if (!c || c->GetInt() < 1 || c->GetInt() > ShellData().loads.GetCount()) return nullptr;
    return &ShellData().loads.GetAt(c->GetInt() - 1);
  }
  // Σ area × mean corner pressure: the resultant of the corner pressures, exact for a field
  // linear over each shell.
  static double TotalForce(int lc = 1) {
    double F = 0;
    for (int p = 0; p < ShellData().table.GetCount(); ++p) {
      const ShellElement& e = *ShellData().table.GetAt(p);
      const ShellLoad* L = LoadOf(e, lc);
      if (!L) continue;
      F += e.GetArea() * (L->P[0] + L->P[1] + L->P[2] + L->P[3]) / 4;
    }
    return F;
  }
};

TEST(ConvexHull, CornersInOrderAndDegenerateSets) {
  struct Case {
    const char* what;
    double x[4], y[4];
    int ok;
    int first;
  } cases[] = {
      {"square out of order", {1, 0, 1, 0}, {1, 0, 0, 1}, 1, 1},
      {"one point inside the triangle", {0, 4, 0, 1}, {0, 0, 4, 1}, 0, 0},
      {"three on a line", {0, 1, 2, 1}, {0, 0, 0, 3}, 0, 0},
      {"a repeated point", {0, 1, 1, 1}, {0, 0, 1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    int out[4], count = 0;
    EXPECT_EQ(ConvexHull2D(4, c.x, c.y, out, count), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(out[0], c.first) << c.what;
    // Counter-clockwise: every turn is to the left.
    for (int k = 0; k < 4; ++k) {
      const int a = out[k], b = out[(k + 1) % 4], d = out[(k + 2) % 4];
      EXPECT_GT((c.x[b] - c.x[a]) * (c.y[d] - c.y[a]) - (c.y[b] - c.y[a]) * (c.x[d] - c.x[a]), 0) << c.what;
    }
  }
}

TEST_F(WindTunnelTest, LinearFieldOnEveryCornerAndItsResultant) {
  Mesh(4, 10);
  WindTunnelData d;
  ASSERT_TRUE(d.ReadStaticPressures((kData + "/static_grid.txt").c_str()));
  ASSERT_EQ(d.points.size(), 9u);
  d.ConvertPressuresToShellLoads(false);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_TRUE(ui().modified);
  // Bilinear interpolation over any quadrilateral reproduces a linear field.
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    const ShellLoad* L = LoadOf(e);
    ASSERT_NE(L, nullptr);
    double c[4][3];
    ASSERT_TRUE(e.GetCorners(c));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(L->P[k], 1 + 0.1 * c[k][0] + 0.2 * c[k][1], 1e-5);
  }
  // ∫ (1 + 0.1 x + 0.2 y) over the 10 x 10 face.
  EXPECT_NEAR(TotalForce(), 250.0, 1e-3);
  // One undo group takes every shell's load back.
  ASSERT_EQ(Model().undo.UndoGroup(), 1);
  for (int p = 0; p < ShellData().table.GetCount(); ++p) EXPECT_EQ(LoadOf(*ShellData().table.GetAt(p)), nullptr);
}

TEST_F(WindTunnelTest, AddingKeepsTheCaseLoadReplacingDropsIt) {
  Mesh(2, 10);
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellLoad W;
    for (float& x : W.P) x = 2;
    W.Q[0] = 5;  // an edge load the wind leaves alone when adding
    ShellData().table.GetAt(p)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddShellLoad(W)));
  }
  WindTunnelData d;
  ASSERT_TRUE(d.ReadStaticPressures((kData + "/static_grid.txt").c_str()));
  d.ConvertPressuresToShellLoads(false);
  EXPECT_NEAR(TotalForce(), 250.0 + 2 * 100, 1e-3);
  EXPECT_FLOAT_EQ(LoadOf(*ShellData().table.GetAt(0))->Q[0], 5);
  d.ConvertPressuresToShellLoads(true);
  EXPECT_NEAR(TotalForce(), 250.0, 1e-3);
  EXPECT_FLOAT_EQ(LoadOf(*ShellData().table.GetAt(0))->Q[0], 0);
  // Another load case is not touched.
  Model().project.currentLoadCase = 2;
  d.ConvertPressuresToShellLoads(true);
  EXPECT_NEAR(TotalForce(1), 250.0, 1e-3);
  EXPECT_NEAR(TotalForce(2), 250.0, 1e-3);
}

TEST_F(WindTunnelTest, FourPointsInterpolateBilinearlyElseTheNearestPoint) {
  WindTunnelData d;
  ASSERT_TRUE(d.ReadStaticPressures((kData + "/static_four.txt").c_str()));
  const double up[3] = {0, 0, 1};
  // Rectangle 10 x 4 with p = 1, 2, 5, 3 at (0,0), (10,0), (10,4), (0,4):
  // p = 1 + 0.1 x + 0.5 y + 0.025 x y.
  for (auto [x, y] : {std::pair{2.0, 1.0}, {7.5, 3.5}, {5.0, 2.0}, {0.0, 4.0}}) {
    const double q[3] = {x, y, 0};
    EXPECT_NEAR(d.Evaluate(q, up), 1 + 0.1 * x + 0.5 * y + 0.025 * x * y, 1e-9) << x << " " << y;
    EXPECT_EQ(d.candidates.size(), 4u);
  }
  // Seen edge-on (normal in the face's plane) the four taps project onto a line: no
  // quadrilateral, the nearest tap's pressure.
  const double side[3] = {0, 1, 0}, q[3] = {9, 1, 0};
  EXPECT_DOUBLE_EQ(d.Evaluate(q, side), 2.0);
  ASSERT_EQ(d.candidates.size(), 1u);
  // The plane filter leaves only taps near the target's plane: z = 0 is 5 away from z = 5.
  d.planeFilter = 1;
  d.planeTolerance = 1;
  d.points.push_back({9, 9, 5, 100});
  const double high[3] = {9, 9, 0};
  EXPECT_NEAR(d.Evaluate(high, up), 1 + 0.9 + 4.5 + 0.025 * 81, 1e-9);
  d.planeFilter = 0;
  d.candidateCount = 4;  // the four nearest now include the tap off the face
  EXPECT_NE(d.Evaluate(high, up), 1 + 0.9 + 4.5 + 0.025 * 81);
}

TEST_F(WindTunnelTest, StaticFilesRefusedWithTheirMessages) {
  const CString count("数据文件格式有误, 第一行应该填写点数，并且该点数应该大于等于4!");
  const CString lines("数据文件的行数不够，该行数应该等于第一行填写的点数！");
  const CString shortLine("某行中的数据少于4个！");
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    size_t points;
    CString message;
  } cases[] = {
      {"three points", "3\n0 0 0 1\n1 0 0 1\n0 1 0 1\n", false, 0, count},
      {"cut off", "5\n0 0 0 1\n1 0 0 1\n0 1 0 1\n1 1 0 1\n", false, 0, lines},
      {"a huge count", "2000000000\n0 0 0 1\n", false, 0, lines},
      {"foreign bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, 0, count},
      {"no number", "points\n", false, 0, count},
      {"short and non-finite lines", "6\n0 0 0 1\n1 0 0\n1 0 0 1e999\n0 1 0 1\n\n1 1 0 1\n2 2 0 3\n1 2 0 9\n", true, 4,
       shortLine},
      {"a long line", "4\n0 0 0 1" + std::string(5000, ' ') + "\n1 0 0 1\n0 1 0 1\n1 1 0 1\n", true, 4, CString()},
  };
  for (const Case& c : cases) {
    ui().Clear();
    WriteText("static.txt", c.text);
    WindTunnelData d;
    EXPECT_EQ(d.ReadStaticPressures("static.txt"), c.ok) << c.what;
    EXPECT_EQ(d.points.size(), c.points) << c.what;
    if (c.message.IsEmpty()) {
      EXPECT_TRUE(ui().messages.empty()) << c.what;
    } else {
      // One box, even for several short lines.
      ASSERT_EQ(ui().messages.size(), 1u) << c.what;
      EXPECT_EQ(ui().messages[0], c.message) << c.what;
    }
  }
  ui().Clear();
  WindTunnelData d;
  EXPECT_FALSE(d.ReadStaticPressures("none.txt"));
  EXPECT_EQ(ui().LastMessage(), CString("无法打开实验结果文件!"));
}

TEST_F(WindTunnelTest, PressureHistoriesBecomeNodeCurves) {
  Mesh(2, 10);
  WindTunnelData d;
  ASSERT_TRUE(d.ImportPressureHistories((kData + "/dynamic_face.txt").c_str()));
  EXPECT_TRUE(ui().messages.empty());
  // Every node of the face gets a curve numbered like it and applied along the inward normal.
  ASSERT_EQ(Model().timeCurves.size(), 9u);
  ASSERT_EQ(Model().historyLoads.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(Model().timeCurves[i].number, static_cast<int>(i + 1));
    EXPECT_EQ(Model().historyLoads[i].node, static_cast<int>(i + 1));
    EXPECT_EQ(Model().historyLoads[i].curve, static_cast<int>(i + 1));
    EXPECT_FLOAT_EQ(Model().historyLoads[i].forceDir[2], -1.0f);
    EXPECT_EQ(Model().historyLoads[i].accelDir[0], 0.0f);
    ASSERT_EQ(Model().timeCurves[i].points.size(), 3u);
  }
  // The taps carry 1, 2, 3, 4 times the sample factor at the face's corners: the node forces
  // add up to the face's area times their mean, and the corner node (0, 0) takes a quarter of
  // one shell's area at its own tap's pressure.
  const double factors[3] = {1.0, 2.0, -0.5}, times[3] = {0.1, 0.3, 0.5};
  for (int k = 0; k < 3; ++k) {
    double sum = 0;
    for (const TimeCurve& c : Model().timeCurves) {
      EXPECT_FLOAT_EQ(c.points[static_cast<size_t>(k)].first, static_cast<float>(times[k]));
      sum += c.points[static_cast<size_t>(k)].second;
    }
    EXPECT_NEAR(sum, 100 * 2.5 * factors[k], 1e-3);
    EXPECT_NEAR(Model().timeCurves[0].points[static_cast<size_t>(k)].second, 25.0 / 4 * 1.0 * factors[k], 1e-4);
  }
  // Samples 0.2 s apart: a step of 0.05 s, four steps per sample.
  EXPECT_FLOAT_EQ(Model().history.timeStep, 0.05f);
  EXPECT_EQ(Model().history.stepCount, 12);
  EXPECT_EQ(Model().history.outputPoints, 40);
  EXPECT_EQ(Model().history.outputStartStep, 1);
  EXPECT_EQ(Model().history.analysisOn, 1);
  EXPECT_EQ(ui().statusTexts.back(), CString("数据处理完毕,请使用时程分析参数对话框!"));
  // A second import asks first; No keeps everything.
  Model().timeCurves[0].points[0].second = 123;
  ui().Clear();
  ui().answers = {kIdNo};
  EXPECT_FALSE(d.ImportPressureHistories((kData + "/dynamic_face.txt").c_str()));
  EXPECT_EQ(ui().messages[0],
            CString("当前的模型中已包含时程分析数据，如果导入实验数据，先前的时程分析数据将丢失，是否继续？"));
  EXPECT_EQ(Model().timeCurves[0].points[0].second, 123.0f);
}

TEST_F(WindTunnelTest, DamagedPressureHistoriesLeaveTheModelAlone) {
  Mesh(1, 10);
  TimeCurve kept;
  kept.number = 7;
  kept.points = {{0, 1}, {1, 2}};
  AddTimeCurve(kept);
  const CString header("实验结果文件第一行的格式有误！");
  const CString cut("实验结果文件的数据不完整，其中的数据个数少于第一行填写的点数与采样数！");
  struct Case {
    const char* what;
    std::string text;
    CString message;
  } cases[] = {
      {"one sample per point", "1 1\n[ 1 0 0 0 ]\n0.1 1\n", header},
      {"no point", "0 5\n", header},
      {"foreign bytes", std::string("PK\x03\x04\x14\0\0\0", 8), header},
      {"counts beyond the file", "100000 100000\n[ 1 0 0 0 ]\n0 1\n0.1 1\n", cut},
      {"cut off", "2 2\n[ 1 0 0 0 ]\n0.1 1\n0.2 1\n[ 2 1 0 0 ]\n0.1 1\n", cut},
      {"a sample without its pressure", "1 3\n[ 1 0 0 0 ]\n0.1 1\n0.2\n0.3 1\n0 0 0 0 0 0",
       CString("实验结果文件第4行的数据有误！")},
      {"a point without Z", "1 2\n[ 1 0 0 ]\n0.1 1\n0.2 1\n0 0 0 0", CString("实验结果文件第2行的数据有误！")},
      {"time standing still", "1 2\n[ 1 0 0 0 ]\n0.1 1\n0.1 2\n", CString("实验结果文件中的采样时间必须逐点增加！")},
  };
  for (const Case& c : cases) {
    ui().Clear();
    ui().answers = {kIdYes};
    WriteText("dynamic.txt", c.text);
    WindTunnelData d;
    EXPECT_FALSE(d.ImportPressureHistories("dynamic.txt")) << c.what;
    EXPECT_EQ(ui().LastMessage(), c.message) << c.what;
    // Yes was answered, but a file that cannot be used gives nothing up.
    ASSERT_EQ(Model().timeCurves.size(), 1u) << c.what;
    EXPECT_EQ(Model().timeCurves[0].number, 7) << c.what;
    EXPECT_EQ(Model().history.analysisOn, 0) << c.what;
  }
  ui().Clear();
  ui().answers = {kIdYes};
  WindTunnelData d;
  EXPECT_FALSE(d.ImportPressureHistories("none.txt"));
  EXPECT_EQ(ui().LastMessage(), CString("无法打开实验结果文件!"));
}

TEST_F(WindTunnelTest, CommandRunsTheDialogsChoice) {
  Mesh(2, 10);
  // A shell outside the shown range is left alone with "shown only".
  Model().elementFilter.ranges[3].to = 3;
  static CWindTunnelDataDlg answer(WindTunnelData{});
  answer = CWindTunnelDataDlg(WindTunnelData{});  // a repeated run starts from the empty dialog
  WindTunnelHooks().runDataDialog = [](CWindTunnelDataDlg& dlg) {
    EXPECT_EQ(dlg.candidateCount, 8);
    dlg = answer;
    return static_cast<int>(kIdOk);
  };
  WindTunnelData d;
  ImportWindTunnelPressures(d);
  EXPECT_EQ(ui().LastMessage(), CString("没有输入数据文件名！"));
  answer.path = (kData + "/static_grid.txt").c_str();
  answer.shownOnly = 1;
  answer.candidateCount = 8;
  ui().Clear();
  ImportWindTunnelPressures(d);
  EXPECT_EQ(d.shownOnly, 1);
  ASSERT_EQ(ui().statusTexts.size(), 2u);
  EXPECT_EQ(ui().statusTexts[0], CString("正在转换风压结果..."));
  EXPECT_EQ(ui().statusTexts[1], CString("转换完毕!"));
  EXPECT_NE(LoadOf(*ShellData().table.GetAt(2)), nullptr);
  EXPECT_EQ(LoadOf(*ShellData().table.GetAt(3)), nullptr);
  answer.path = (kData + "/dynamic_face.txt").c_str();
  answer.dynamic = 1;
  answer.shownOnly = 0;
  ImportWindTunnelPressures(d);
  EXPECT_EQ(Model().timeCurves.size(), 9u);
}

// ---------------------------------------------------------------------------------------------
// The wave library "dynamic.lib"

TEST_F(WindTunnelTest, WaveLibraryReadsEveryWave) {
  const std::string lib = kData + "/dynamic.lib";
  TimeCurve c;
  ASSERT_EQ(c.ReadDynamicLibCurve(lib.c_str(), 0), 1);
  const float first[7] = {0.1f, -0.2f, 0.3f, 0.4f, -0.5f, 0.6f, -0.7f};
  ASSERT_EQ(c.points.size(), 7u);
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_FLOAT_EQ(c.points[k].first, 0.02f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(c.points[k].second, first[k]);
  }
  // No samples on the first data line: they start on the next one.
  ASSERT_EQ(c.ReadDynamicLibCurve(lib.c_str(), 1), 1);
  ASSERT_EQ(c.points.size(), 4u);
  EXPECT_FLOAT_EQ(c.points[3].first, 0.03f);
  EXPECT_FLOAT_EQ(c.points[3].second, 4.0f);
  // I = 15 and D = 1.0E-6 are accepted.
  ASSERT_EQ(c.ReadDynamicLibCurve(lib.c_str(), 2), 1);
  ASSERT_EQ(c.points.size(), 15u);
  EXPECT_FLOAT_EQ(c.points[14].first, 14e-6f);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(c.ReadDynamicLibCurve(lib.c_str(), 3), 0);
  EXPECT_EQ(ui().LastMessage(), CString("读取dynamic.lib文件时发生错误！"));
  EXPECT_EQ(c.points.size(), 15u);
  // The picker's list: the header lines as they stand, comment text left out.
  std::vector<std::string> titles;
  ASSERT_TRUE(DynamicLibWaveTitles(lib.c_str(), titles));
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0], "[1] El Centro 1940 NS, 0.02 s");
  EXPECT_EQ(titles[2], "[3] Artificial, I at its limit");
  // A missing library: the reader's box and the library's own, the curve unchanged.
  ui().Clear();
  EXPECT_FALSE(DynamicLibWaveTitles("missing.lib", titles));
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(c.ReadDynamicLibCurve("missing.lib", 0), 0);
  ASSERT_EQ(ui().messages.size(), 4u);
  EXPECT_EQ(ui().messages[0], CString("无法打开相应库文件missing.lib"));
  EXPECT_EQ(ui().messages[3], CString("无法打开DYNAMIC.LIB文件, 此文件必须与当前正在执行的程序放在一个文件夹内！"));
  EXPECT_EQ(c.points.size(), 15u);
}

TEST_F(WindTunnelTest, WaveLibraryRefusesDamagedCounts) {
  const CString n("数据总数\"N=\"必须大于0\n"), i("每一行的数据个数\"I=\"必须在1-15之间\n"),
      dt("时间间隔\"D=\"必须大于1.0E-6\n"), count("实际读取的数据个数与N=后填写的数据总数不符！");
  struct Case {
    const char* what;
    std::string group;
    int ok;
    size_t points;
    CString message;
  } cases[] = {
      {"I = 16", "N=2 I=16 D=0.01 F=1 2\n", 0, 0, i},
      {"I = 0", "N=2 I=0 D=0.01 F=1 2\n", 0, 0, i},
      {"D = 0 and N = 0", "N=0 I=2 D=0\n", 0, 0, n + dt},
      {"negative D", "N=2 I=2 D=-0.01 F=1 2\n", 0, 0, dt},
      {"no keywords", "F=1 2\n", 0, 0, n + i + dt},
      {"huge N, few samples", "N=2000000000 I=2 D=0.01 F=1 2\n", 1, 2, count},
      {"more samples than N", "N=1 I=3 D=0.01 F=1 2 3\n", 1, 3, count},
      {"samples beyond I are not read", "N=2 I=2 D=0.01 F=1 2 3 4\n", 1, 2, CString()},
      {"an empty line ends the group", "N=4 I=2 D=0.01 F=1 2\n\nF=3 4\n", 1, 2, count},
      {"a huge sample", "N=2 I=2 D=0.01 F=1 1e300\n", 0, 0, CString("dynamic.lib文件中的第2个数据超出范围！")},
      {"a long line read whole", "N=2 I=2 D=0.01" + std::string(3000, ' ') + "F=1 2\n", 1, 2, CString()},
  };
  for (const Case& c : cases) {
    ui().Clear();
    WriteText("dynamic.lib", "[wave]\n" + c.group);
    TimeCurve t;
    t.points = {{9, 9}};
    EXPECT_EQ(t.ReadDynamicLibCurve("dynamic.lib", 0), c.ok) << c.what;
    EXPECT_EQ(t.points.size(), c.points) << c.what;
    if (c.message.IsEmpty())
      EXPECT_TRUE(ui().messages.empty()) << c.what;
    else
      EXPECT_EQ(ui().LastMessage(), c.message) << c.what;
  }
}

}  // namespace
