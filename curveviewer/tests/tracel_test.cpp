// Headless tests of the curve viewer: job reading, curves, ranges, spline, plot, settings,
// the three curve files against goldens, dialogs, and the two-process node hand-over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "app/MainFrm.h"
#include "app/TracelApp.h"
#include "dialogs/CurveDialogs.h"
#include "curveviewer/tests/JobHistoryFiles.h"
#include "doc/ResultHistory.h"
#include "doc/ReadDoc.h"
#include "ipc/ipc.h"
#include "tools/SampleJob.h"
#include "ui/testhooks.h"
#include "view/CurvePlot.h"
#include "view/CurveSpline.h"
#include "view/ReadView.h"

namespace {
std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
void Spit(const std::string& p, const std::string& t) {
  std::ofstream f(p, std::ios::binary);
  f << t;
}
std::string Golden(const std::string& name) {
#ifdef KAVEL_TEST_SOURCE_DIR
  std::string src = KAVEL_TEST_SOURCE_DIR;
#else
  const char* env = getenv("KAVEL_SOURCE_DIR");
  std::string src = env ? env : "..";
#endif
  return src + "/curveviewer/tests/golden/" + name;
}

// A temporary job folder, a private settings folder, the scripted backend and an application
// object whose profile is TRACEL.INI there.
class TracelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tracelXXXXXX";
    m_dir = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", (m_dir + "/cfg").c_str(), 1);
    setenv("KAVEL_IPC_DIR", (m_dir + "/ipc").c_str(), 1);
    m_hooks.m_quiet = true;
    AfxSetBackend(&m_hooks);
    m_app = std::make_unique<CWinApp>();
    mkdir((m_dir + "/cfg").c_str(), 0700);
    m_app->m_pszProfileName = (m_dir + "/cfg/TRACEL.INI").c_str();
    srand(1);
    g_curveNodeNumber = 1;
  }
  void TearDown() override {
    m_app.reset();
    AfxSetBackend(nullptr);
    TracelResult().SetFileName("/nonexistent/X.SYS");
    std::string cmd = "rm -rf '" + m_dir + "'";
    (void)!system(cmd.c_str());
  }
  std::string Job(const SampleJobSpec& s = SampleJobSpec(), const std::string& name = "FRAME") {
    EXPECT_TRUE(WriteSampleJob(m_dir, name, s));
    return m_dir + "/" + name + ".SYS";
  }
  CReadDoc& OpenDoc(const std::string& sys) {
    EXPECT_TRUE(m_doc.OnOpenDocument(sys.c_str()));
    return m_doc;
  }
  std::string m_dir;
  CScriptedBackend m_hooks;
  std::unique_ptr<CWinApp> m_app;
  CReadDoc m_doc;
};
}  // namespace

// ---------------------------------------------------------------- job files

// A step-by-step run writes one response file, of the kind its system record names. The result
// reader offers that kind and must agree value for value with the hand reader and the closed form.
TEST_F(TracelTest, ResultReaderAgreesWithTheHandReaderAndTheClosedForm) {
  for (int kind = 1; kind <= 3; ++kind) {
    SampleJobSpec s;
    s.kinds = 1 << (kind - 1);
    std::string name = "RUN" + std::to_string(kind);
    std::string sys = Job(s, name);
    // Opened through a path in other letter case, as a path from the other program may be.
    CResultHistory r;
    std::string lower = m_dir + "/run" + std::to_string(kind) + ".sys";
    ASSERT_TRUE(r.SetFileName(lower.c_str())) << r.LastError().GetString();
    CJobHistoryFiles o;
    ASSERT_TRUE(o.SetFileName(sys.c_str())) << o.LastError().GetString();
    EXPECT_EQ(r.GetNodeCount(), 5);
    EXPECT_EQ(r.GetStepCount(), 40);
    EXPECT_EQ(r.GetHistoryKinds(), s.kinds);
    EXPECT_EQ(o.GetHistoryKinds(), s.kinds);
    std::vector<double> V(40 * 6), T(40), V2(40 * 6), T2(40);
    for (int node = 1; node <= 5; ++node) {
      ASSERT_TRUE(r.GetOneNodeAllHist(kind, node, V.data(), T.data())) << kind << node;
      ASSERT_TRUE(o.GetOneNodeAllHist(kind, node, V2.data(), T2.data()));
      EXPECT_EQ(V, V2) << kind << node;
      EXPECT_EQ(T, T2) << kind << node;
      for (int i : {0, 17, 39}) {
        EXPECT_DOUBLE_EQ(T[(size_t)i], (i + 1) * s.dt);
        for (int d = 0; d < 6; ++d)
          EXPECT_DOUBLE_EQ(V[(size_t)i * 6 + d], SampleResponse(kind, node, d, T[(size_t)i])) << kind << node << d;
      }
    }
    std::vector<double> W(5 * 6), W2(5 * 6);
    double t = 0, t2 = 0;
    for (int step : {1, 7, 40}) {
      ASSERT_TRUE(r.GetOneHist(kind, step, W.data(), &t));
      ASSERT_TRUE(o.GetOneHist(kind, step, W2.data(), &t2));
      EXPECT_EQ(W, W2) << kind << step;
      EXPECT_EQ(t, t2);
      EXPECT_DOUBLE_EQ(t, step * s.dt);
    }
    int other = kind % 3 + 1;
    EXPECT_FALSE(r.GetOneNodeAllHist(other, 2, V.data(), T.data())) << "a kind the run did not write";
    EXPECT_FALSE(r.GetOneNodeAllHist(kind, 6, V.data(), T.data())) << "node beyond the file";
    EXPECT_FALSE(r.GetOneHist(kind, 41, W.data(), &t)) << "step beyond the file";
    EXPECT_FALSE(r.GetOneHist(kind, 0, W.data(), &t));
  }
}

TEST_F(TracelTest, DamagedOrLeftOverFilesAreNotRead) {
  SampleJobSpec s;  // RES of this run, VEL and ACC left over from an earlier analysis
  std::string sys = Job(s);
  struct stat numbered;
  ASSERT_EQ(stat((m_dir + "/FRAME.ID").c_str(), &numbered), 0);
  const timeval earlier[2] = {{numbered.st_mtime - 10, 0}, {numbered.st_mtime - 10, 0}};
  for (const char* ext : {"VEL", "ACC"}) ASSERT_EQ(utimes((m_dir + "/FRAME." + ext).c_str(), earlier), 0);
  CResultHistory r;
  ASSERT_TRUE(r.SetFileName(sys.c_str()));
  EXPECT_EQ(r.GetHistoryKinds(), HIST_DISP);
  std::vector<double> V(40 * 6), T(40);
  EXPECT_FALSE(r.GetOneNodeAllHist(2, 2, V.data(), T.data())) << "a leftover of an older run";
  // A system file of the wrong size, and an equation file that does not match the nodes.
  truncate(sys.c_str(), 900);
  EXPECT_FALSE(r.SetFileName(sys.c_str()));
  EXPECT_FALSE(r.LastError().IsEmpty());
  Job(s);
  std::string id = Slurp(m_dir + "/FRAME.ID");
  id[4] = 4;  // rows 4 instead of 5
  Spit(m_dir + "/FRAME.ID", id);
  EXPECT_FALSE(r.SetFileName(sys.c_str()));
  // A failed open leaves the job that was open in place.
  EXPECT_EQ(r.GetNodeCount(), 5);
  EXPECT_EQ(r.GetHistoryKinds(), HIST_DISP);
  EXPECT_TRUE(r.GetOneNodeAllHist(1, 2, V.data(), T.data()));
  // A response file cut short: the whole-history read fails instead of giving a partial curve.
  truncate((m_dir + "/FRAME.RES").c_str(), 8 * 25 * 39);
  EXPECT_FALSE(r.GetOneNodeAllHist(1, 2, V.data(), T.data()));
  double t;
  std::vector<double> W(5 * 6);
  EXPECT_FALSE(r.GetOneHist(1, 40, W.data(), &t));
  // Written by this analysis but of another run length: a leftover too.
  Job(s);
  truncate((m_dir + "/FRAME.VEL").c_str(), 8 * 25 * 39);
  ASSERT_TRUE(r.SetFileName(sys.c_str()));
  EXPECT_EQ(r.GetHistoryKinds(), HIST_DISP | HIST_ACC);
}

// ---------------------------------------------------------------- curves and ranges

TEST(ResponseCurveLabel, CaptionsByDirectionAndKind) {
  struct {
    int node, dir, kind;
    const char* want;
  } cases[] = {
      {12, 3, 2, "12号节点X方向的角速度"},
      {5, 0, 1, "5号节点X方向的位移"},
      {7, 6, 3, "7号节点XYZ三方向加速度的平方和开方"},
      {0, 7, 1, "所有节点位移的均方根"},
  };
  for (auto& c : cases) EXPECT_EQ(CurveLabel(c.node, c.dir, c.kind), CString(c.want)) << c.want;
  ResponseCurve a, b;
  a.m_direction = b.m_direction = 7;
  a.m_node = 3;
  b.m_node = 4;
  b.m_kind = 2;
  EXPECT_TRUE(a == b) << "all-node curves compare by direction only";
  a.m_direction = b.m_direction = 1;
  EXPECT_FALSE(a == b);
}

TEST_F(TracelTest, DerivedDirectionsMatchAnIndependentSum) {
  CReadDoc& doc = OpenDoc(Job());
  std::vector<double> T(40), V(40);
  ASSERT_TRUE(doc.ReadHistory(4, 6, 1, T.data(), V.data()));
  for (int i = 0; i < 40; ++i) {
    double x = SampleResponse(1, 4, 0, T[i]), y = SampleResponse(1, 4, 1, T[i]), z = SampleResponse(1, 4, 2, T[i]);
    EXPECT_NEAR(V[i], std::sqrt(x * x + y * y + z * z), 1e-15);
  }
  SampleJobSpec acc;
  acc.kinds = HIST_ACC;
  OpenDoc(Job(acc, "ACC"));
  ASSERT_TRUE(doc.ReadHistory(0, 7, 3, T.data(), V.data()));
  for (int i : {0, 21, 39}) {
    double sum = 0;
    for (int n = 1; n <= 5; ++n)
      for (int d = 0; d < 3; ++d) sum += std::pow(SampleResponse(3, n, d, T[i]), 2);
    EXPECT_NEAR(V[i], std::sqrt(sum / 5), 1e-12);
  }
}

TEST_F(TracelTest, AddCurveTakesStyleFromTheProfileByPosition) {
  CReadDoc& doc = OpenDoc(Job());
  m_app->WriteProfileString("Settings", "curve1", "255 2");
  m_app->WriteProfileString("Settings", "curve2", "77");
  ASSERT_TRUE(doc.AddCurve(3, 1, 1));
  ASSERT_TRUE(doc.AddCurve(3, 1, 1));  // handed over twice: listed twice
  EXPECT_EQ(doc.m_curves.GetCount(), 2);
  EXPECT_EQ(doc.m_curves[0].m_color, 255);
  EXPECT_EQ(doc.m_curves[0].m_lineStyle, PS_DOT);
  EXPECT_EQ(doc.m_curves[1].m_lineStyle, 0);
  EXPECT_EQ(doc.m_curves[0].GetCount(), 40);
  EXPECT_FALSE(doc.AddCurve(9, 0, 1)) << "a node the file lacks fails silently";
  EXPECT_EQ(doc.m_curves.GetCount(), 2);
  EXPECT_TRUE(m_hooks.m_messages.empty());
}

TEST_F(TracelTest, RangesFlatCurvesAndTimeWindow) {
  SampleJobSpec s;
  s.kinds = HIST_DISP;
  CReadDoc& doc = OpenDoc(Job(s));
  ASSERT_TRUE(doc.AddCurve(1, 0, 1));  // the support: constant 0
  EXPECT_DOUBLE_EQ(doc.m_valueHigh, 0.0);
  EXPECT_DOUBLE_EQ(doc.m_valueLow, -1e-5);
  EXPECT_DOUBLE_EQ(doc.m_timeLow, 0.05);
  EXPECT_DOUBLE_EQ(doc.m_timeHigh, 2.0);
  ASSERT_TRUE(doc.AddCurve(2, 0, 1));
  EXPECT_FALSE(doc.SetTimeWindow(0.5, 0.5)) << "an empty window is dropped";
  ASSERT_TRUE(doc.SetTimeWindow(0.5, 0.7));
  doc.SetTimeWindowFlag(1);
  EXPECT_DOUBLE_EQ(doc.m_timeLow, 0.5);
  EXPECT_DOUBLE_EQ(doc.m_timeHigh, 0.7);
  // Points outside the window still widen the value range.
  EXPECT_NEAR(doc.m_valueHigh, 0.002, 1e-4);
}

TEST_F(TracelTest, AWindowWithoutWidthInTheSettingsIsCorrected) {
  double one = 1.0;
  m_app->WriteProfileBinary("Settings", "rangex", &one, 8);
  m_app->WriteProfileBinary("Settings", "rangey", &one, 8);
  m_app->WriteProfileInt("Settings", "range", 1);
  m_app->WriteProfileString("Settings", "texth", "30");
  CReadDoc& doc = OpenDoc(Job());
  doc.LoadSettings();
  EXPECT_EQ(doc.m_textHeight, 30);
  EXPECT_LT(doc.m_windowStart, doc.m_windowEnd);
  ASSERT_TRUE(doc.AddCurve(2, 0, 1));
  EXPECT_GT(doc.m_timeHigh - doc.m_timeLow, 0.0);
  // Written back as 8-byte entries and read again.
  doc.m_windowStart = 0.25;
  doc.SaveSettings();
  CReadDoc other;
  other.LoadSettings();
  EXPECT_EQ(other.m_windowStart, 0.25);
  EXPECT_EQ(m_app->GetProfileString("Settings", "curve1"), CString(FormatC("%d 0", doc.m_curves[0].m_color)));
}

// ---------------------------------------------------------------- spline and plot

TEST(Spline, ExactForLinearDataAndInterpolating) {
  double t[] = {0.0, 0.3, 0.4, 1.0, 1.7};
  double v[5], m[5];
  for (int k = 0; k < 5; ++k) v[k] = 2.0 - 3.0 * t[k];
  SplineSlopes(5, t, v, m);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(m[k], -3.0, 1e-12);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i <= 10; ++i) {
      double x = t[j] + i * 0.1 * (t[j + 1] - t[j]);
      EXPECT_NEAR(HermiteValue(x, t[j], t[j + 1], v[j], v[j + 1], m[j], m[j + 1]), 2.0 - 3.0 * x, 1e-12);
    }
  // Curved data: the pieces pass through the points and the natural end conditions hold.
  double w[5] = {0, 1, 0.5, -1, 2};
  SplineSlopes(5, t, w, m);
  EXPECT_NEAR(2 * m[0] + m[1], 3 * (w[1] - w[0]) / (t[1] - t[0]), 1e-12);
  EXPECT_NEAR(m[3] + 2 * m[4], 3 * (w[4] - w[3]) / (t[4] - t[3]), 1e-12);
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(HermiteValue(t[j], t[j], t[j + 1], w[j], w[j + 1], m[j], m[j + 1]), w[j], 1e-12);
    EXPECT_NEAR(HermiteValue(t[j + 1], t[j], t[j + 1], w[j], w[j + 1], m[j], m[j + 1]), w[j + 1], 1e-12);
  }
}

// Scale values: multiples of 1, 2 or 5 × 10^n, the smallest such step giving at most `most`
// intervals, printed without rounding residues.
TEST(Plot, ScaleValuesAreRoundSteps) {
  struct Case {
    double low, high;
    int most;
    std::vector<const char*> labels;
  } cases[] = {
      {0, 2.35, 5, {"0", "0.5", "1", "1.5", "2"}},
      {0.05, 2.0, 8, {"0.5", "1", "1.5", "2"}},  // 1.95 / 8 = 0.244: the next round step is 0.5
      {-0.2938, 0.5375, 5, {"-0.2", "0", "0.2", "0.4"}},
      {-0.00734, 0.00734, 5, {"-0.005", "0", "0.005"}},
      {0.1, 0.7, 6, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
      {1200, 98000, 5, {"2e+04", "4e+04", "6e+04", "8e+04"}},
      {-1, 1, 2, {"-1", "0", "1"}},
      {-1, 1, 1, {"0"}},  // one interval: the step 2, whose only multiple in the range is 0
      {3, 3, 5, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (double v : RoundScaleValues(c.low, c.high, c.most)) got.push_back(FormatC("%.4g", v));
    std::vector<std::string> want(c.labels.begin(), c.labels.end());
    EXPECT_EQ(got, want) << c.low << " .. " << c.high << " in at most " << c.most;
  }
  // Every step of a table of ranges is 1, 2 or 5 × 10^n and gives at most the intervals asked.
  for (double span : {1e-7, 3.3e-3, 0.2938, 1.0, 7.77, 55.0, 1.23e6})
    for (int most : {5, 8}) {  // a round step is at most 2.5 times span/most: two values at least
      const std::vector<double> v = RoundScaleValues(-0.37 * span, 0.63 * span, most);
      ASSERT_GE(v.size(), 2u) << span << " " << most;
      const double step = v[1] - v[0];
      const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6) << span << " " << m;
      EXPECT_LE(span / step, most * (1 + 1e-9)) << span << " " << most;
      EXPECT_LE(v.size(), size_t(most) + 1);
    }
}

// A random curve colour stands out against the plot's background: on black no dark grey such as
// 0x266666 (the second curve's draw at the library's first seed), on white no near-white.
TEST(ResponseCurveColor, RandomColoursStandOutAgainstTheBackground) {
  srand(1);
  for (int background : {0x000000, 0xFFFFFF, 0x808080, 0x202080})
    for (int i = 0; i < 300; ++i) {
      const int c = ResponseCurve::RandomColorAgainst(background);
      ASSERT_GE(ResponseCurve::ChannelDifference(c, background), ResponseCurve::kColorContrast)
          << std::hex << background << " " << c;
    }
  EXPECT_LT(ResponseCurve::ChannelDifference(0x266666, 0), ResponseCurve::kColorContrast) << "the dark grey";
}

// The dialog bar's controls lie inside the bar, side by side, and each check box is wide enough
// for its box and its label (4 dialog units per GBK byte: one CJK glyph is two bytes, 8 units).
TEST(TracelBars, DialogBarControlsFitTheirLabels) {
  const DlgTemplate& t = DialogBarTemplate();
  int right = 0;
  for (const DlgItemTemplate& c : t.items) {
    EXPECT_GE(c.x, right) << c.text << " overlaps the control before it";
    right = c.x + c.cx;
    EXPECT_LE(right, t.cx) << c.text << " runs past the bar";
    if (c.kind == WndKind::CheckBox) {
      EXPECT_GE(c.cx, 14 + 4 * (int)std::strlen(c.text)) << c.text;
    }
  }
}

TEST(Plot, RectangleInWideAndLowWindows) {
  // 900 × 600, h = 16: L = 900 - 100 - 64 = 736, t = (600 - 368)/2 = 116.
  EXPECT_EQ(PlotRect(CRect(0, 0, 900, 600), 16), CRect(100, 174, 836, 542));
  // 900 × 300: t would be negative, so it is raised to h: 1.5·h above, 0.5·h below.
  EXPECT_EQ(PlotRect(CRect(0, 0, 900, 300), 16), CRect(100, 24, 836, 292));
}

TEST_F(TracelTest, PlotDrawsShownCurvesAndTheirLegendRows) {
  SampleJobSpec s;
  s.kinds = HIST_DISP;
  CReadDoc& doc = OpenDoc(Job(s));
  CDib dib(900, 600, 0);
  CDC dc(&dib);
  DrawCurvePlot(&dc, doc, CRect(0, 0, 900, 600));
  for (int i = 0; i < 900 * 600; ++i) ASSERT_EQ(dib.Bits()[i], 0u) << "no curves: nothing drawn";
  ASSERT_TRUE(doc.AddCurve(5, 0, 1));
  ASSERT_TRUE(doc.AddCurve(3, 2, 1));
  doc.m_curves[0].m_color = RGB(0, 255, 0);
  doc.m_curves[1].m_color = RGB(0, 0, 255);
  doc.m_curves[1].m_shown = 0;
  doc.m_textHeight = 12;
  DrawCurvePlot(&dc, doc, CRect(0, 0, 900, 600));
  auto count = [&](COLORREF c, CRect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += dib.GetPixel(x, y) == c;
    return n;
  };
  CRect plot = PlotRect(CRect(0, 0, 900, 600), 16);
  EXPECT_GT(count(RGB(0, 255, 0), plot), 200);
  EXPECT_EQ(count(RGB(0, 0, 255), CRect(0, 0, 900, 600)), 0) << "a hidden curve is not drawn";
  // Legend row 0 of the shown curve at y = 2h + h/2 from x = W/3 over 4h pixels.
  EXPECT_EQ(count(RGB(0, 255, 0), CRect(300, 40, 364, 41)), 64);
  EXPECT_EQ(count(RGB(0, 255, 0), CRect(300, 56, 364, 57)), 0) << "no second legend row";
  // The first point maps to the frame's left edge.
  const ResponseCurve& c = doc.m_curves[0];
  double ys = (plot.bottom - plot.top) / (doc.m_valueHigh - doc.m_valueLow);
  int py = plot.bottom - (int)((c.Values()[0] - doc.m_valueLow) * ys);
  EXPECT_EQ(dib.GetPixel(plot.left, py), RGB(0, 255, 0));
}

// ---------------------------------------------------------------- curve files

TEST_F(TracelTest, OutputFilesMatchTheGoldens) {
  SampleJobSpec s;
  s.nodes = 4;
  s.steps = 12;
  s.dt = 0.1;
  s.kinds = HIST_VEL;
  CReadDoc& doc = OpenDoc(Job(s));
  EXPECT_EQ(doc.WriteNodeHistory((m_dir + "/out.txt").c_str(), 3, 4, 2), WriteResult::Done);
  EXPECT_EQ(doc.WriteMaxima((m_dir + "/max.txt").c_str()), WriteResult::Done);
  m_app->WriteProfileString("Settings", "curve1", "255 2");
  m_app->WriteProfileString("Settings", "curve2", "65280 0");
  m_app->WriteProfileString("Settings", "curve3", "16711680 4");
  ASSERT_TRUE(doc.AddCurve(2, 0, 2));
  ASSERT_TRUE(doc.AddCurve(0, 7, 2));
  ASSERT_TRUE(doc.AddCurve(4, 6, 2));
  doc.m_curves[2].m_shown = 0;
  EXPECT_EQ(doc.SaveCurves((m_dir + "/curves.txt").c_str()), WriteResult::Done);
  for (const char* name : {"out.txt", "max.txt", "curves.txt"}) {
    if (getenv("KAVEL_UPDATE_GOLDEN")) Spit(Golden(name), Slurp(m_dir + "/" + name));
    EXPECT_EQ(Slurp(m_dir + "/" + name), Slurp(Golden(name))) << name;
  }
  EXPECT_EQ(m_hooks.m_shellOpened.size(), 2u) << "both output files are opened for the user";
}

TEST_F(TracelTest, MaximaFindTheLargestMagnitudeAndTheFirstNodeAmongEquals) {
  SampleJobSpec s;
  s.kinds = HIST_ACC;  // only accelerations: one section
  CReadDoc& doc = OpenDoc(Job(s));
  std::string path = m_dir + "/max.txt";
  ASSERT_EQ(doc.WriteMaxima(path.c_str()), WriteResult::Done);
  std::string text = Slurp(path);
  EXPECT_EQ(text.rfind(CString("\r\n----------加速度响应----------\r\n").str(), 0), 0u);
  EXPECT_EQ(text.find(CString("位移响应").str()), std::string::npos);
  // Node 5 has the largest amplitudes; its X maximum equals a brute-force scan.
  double best = 0;
  for (int i = 1; i <= s.steps; ++i) best = std::max(best, std::fabs(SampleResponse(3, 5, 0, i * s.dt)));
  EXPECT_NE(text.find(CString(FormatC("X方向最大的响应发生在 5 号节点，最大值=%12.4E\r\n", best)).str()),
            std::string::npos);
  // The fixed support reaches its largest magnitude, 0, at the first step.
  EXPECT_NE(text.find("    1 |  0.0500 0.0000E+00 |  0.0500 0.0000E+00 |"), std::string::npos);
}

TEST_F(TracelTest, CurveRecordsRoundTripAndDamagedRecordsAreSkipped) {
  CReadDoc& doc = OpenDoc(Job());
  ASSERT_TRUE(doc.AddCurve(2, 1, 1));
  ASSERT_TRUE(doc.AddCurve(5, 5, 1));
  std::string path = m_dir + "/c.txt";
  ASSERT_EQ(doc.SaveCurves(path.c_str()), WriteResult::Done);
  CReadDoc back;
  ASSERT_TRUE(back.LoadCurves(path.c_str()));
  ASSERT_EQ(back.m_curves.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const ResponseCurve &a = doc.m_curves[i], &b = back.m_curves[i];
    EXPECT_EQ(a.m_node, b.m_node);
    EXPECT_EQ(a.m_direction, b.m_direction);
    EXPECT_EQ(a.m_kind, b.m_kind);
    EXPECT_EQ(a.m_color, b.m_color);
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int k = 0; k < a.GetCount(); ++k) EXPECT_NEAR(a.Values()[k], b.Values()[k], 5e-7);
  }
  // Record 2's header is damaged; record 3 ends early. Record 2 is skipped, not a copy of 1.
  Spit(path,
       "3   :n\n2 1 0 0 255 2 1  :x\n0.1 0.5\n0.2 0.6\n"
       "bad header\n"
       "4 2 1 3 99 3 0\n0.1 1\n0.2\n");
  ASSERT_TRUE(back.LoadCurves(path.c_str()));
  ASSERT_EQ(back.m_curves.GetCount(), 2);
  EXPECT_EQ(back.m_curves[1].m_node, 4);
  EXPECT_EQ(back.m_curves[1].GetCount(), 1) << "only the points read";
  Spit(path, "0   :n\n");
  ASSERT_TRUE(back.LoadCurves(path.c_str()));
  EXPECT_EQ(back.m_curves.GetCount(), 0);
  EXPECT_FALSE(back.LoadCurves((m_dir + "/none.txt").c_str()));
}

TEST_F(TracelTest, UnwritableOutputIsReportedAndOldFilesAreKept) {
  CReadDoc& doc = OpenDoc(Job());
  ASSERT_TRUE(doc.AddCurve(2, 1, 1));
  EXPECT_EQ(doc.WriteMaxima((m_dir + "/no/such/dir/max.txt").c_str()), WriteResult::CannotOpen);
  EXPECT_EQ(doc.SaveCurves((m_dir + "/no/c.txt").c_str()), WriteResult::CannotOpen);
  ASSERT_EQ(m_hooks.m_messages.size(), 2u);
  EXPECT_EQ(m_hooks.m_messages[0], CString("无法打开输出文件！"));
  EXPECT_EQ(m_hooks.m_messages[1], CString("无法打开输出文件！"));
  std::string ro = m_dir + "/ro.txt";
  Spit(ro, "keep");
  chmod(ro.c_str(), 0444);
  if (access(ro.c_str(), W_OK) != 0) {  // a read-only file (not for a user who may write anything)
    EXPECT_EQ(doc.SaveCurves(ro.c_str()), WriteResult::CannotOpen);
    EXPECT_EQ(Slurp(ro), "keep");
  }
  // A history that cannot be read leaves an existing file as it was.
  std::string out = m_dir + "/out.txt";
  Spit(out, "previous");
  EXPECT_EQ(doc.WriteNodeHistory(out.c_str(), 99, 0, 1), WriteResult::ReadFailed);
  EXPECT_EQ(Slurp(out), "previous");
  EXPECT_EQ(Slurp(ro), "keep");
}

// ---------------------------------------------------------------- dialogs

TEST_F(TracelTest, NodeDialogOffersOnlyTheKindsPresentAndRemembersTheNode) {
  SampleJobSpec s;
  s.kinds = HIST_ACC;
  OpenDoc(Job(s));
  m_hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("标题"));
    EXPECT_EQ(d->GetDlgItem(1006)->GetWindowText(), CString("节点号(必须小于等于5)："));
    EXPECT_FALSE(d->GetDlgItem(1023)->IsWindowEnabled());
    EXPECT_FALSE(d->GetDlgItem(1024)->IsWindowEnabled());
    EXPECT_EQ(d->GetDlgItem(1025)->m_check, 1);
    SetItemText(d, 1002, "4");
    ClickItem(d, 1009);
    return IDOK;
  });
  CCurveNodeDlg a;
  a.m_title = "标题";
  ASSERT_EQ(a.DoModal(), IDOK);
  EXPECT_EQ(a.m_node, 4);
  EXPECT_EQ(a.m_direction, 5);
  EXPECT_EQ(a.m_kind, 2);
  m_hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetDlgItem(1002)->GetWindowText(), CString("4"));
    ClickItem(d, 1011);
    return IDOK;
  });
  CCurveNodeDlg b;
  ASSERT_EQ(b.DoModal(), IDOK);
  EXPECT_EQ(b.m_node, 0) << "all nodes: the node number becomes 0";
  EXPECT_EQ(g_curveNodeNumber, 0);
}

// A job whose analysis left a run of every kind (the sample job writes RES, VEL and ACC after
// NAME.ID): the node dialog offers all three kinds, and a velocity and an acceleration curve
// read the closed form.
TEST_F(TracelTest, NodeDialogOffersEveryKindTheAnalysisWrote) {
  SampleJobSpec s;  // kinds 7
  CReadDoc& doc = OpenDoc(Job(s));
  EXPECT_EQ(TracelResult().GetHistoryKinds(), HIST_DISP | HIST_VEL | HIST_ACC);
  m_hooks.m_dialogScripts.push_back([](CDialog* d) {
    for (UINT id : {1023u, 1024u, 1025u}) EXPECT_TRUE(d->GetDlgItem(id)->IsWindowEnabled()) << id;
    return IDCANCEL;
  });
  CCurveNodeDlg a;
  a.DoModal();
  for (int kind : {2, 3}) {
    ASSERT_TRUE(doc.AddCurve(3, 1, kind)) << kind;
    const ResponseCurve& c = doc.m_curves[doc.m_curves.GetCount() - 1];
    for (int i : {0, 21, 39}) EXPECT_NEAR(c.Values()[i], SampleResponse(kind, 3, 1, (i + 1) * s.dt), 1e-12) << kind;
    // Without a "curve%d" entry the random colour stands out against the plot's background.
    EXPECT_GE(ResponseCurve::ChannelDifference(c.m_color, doc.m_bkColor), ResponseCurve::kColorContrast)
        << std::hex << c.m_color;
  }
}

TEST_F(TracelTest, DisplayDialogPreviewAndSizeList) {
  CCurveDisplayDlg d;
  d.m_bkColor = RGB(0, 0, 0);
  d.m_axisColor = RGB(255, 255, 255);
  d.m_textColor = RGB(255, 0, 0);
  d.m_textHeight = 15;
  m_hooks.m_dialogScripts.push_back([](CDialog* dlg) {
    EXPECT_EQ(dlg->GetDlgItem(1023)->m_curSel, 0) << "15 is not listed: the first entry, 3";
    EXPECT_EQ(dlg->GetDlgItem(1015)->m_items.size(), 0u);
    ClickItem(dlg, 1016);  // no curve selected: nothing happens
    dlg->Paint();
    CRect r = static_cast<CCurveDisplayDlg*>(dlg)->GetItemRect(1018);
    CDib& dib = static_cast<CCurveDisplayDlg*>(dlg)->m_paintDib;
    EXPECT_EQ(dib.GetPixel(r.left + 15, r.top + 40), RGB(255, 255, 255)) << "axis";
    EXPECT_EQ(dib.GetPixel(r.left + 2, r.top + 2), RGB(0, 0, 0)) << "background";
    SelectItem(dlg, 1023, 5);
    return IDOK;
  });
  m_hooks.m_colorAnswers.push_back(RGB(1, 2, 3));
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_textHeight, 8);
  EXPECT_EQ(m_hooks.m_colorAnswers.size(), 1u) << "the colour dialog was not opened";
}

// ---------------------------------------------------------------- application and hand-over

namespace {
// A headless curve viewer started with the given arguments.
std::unique_ptr<CTracelApp> StartTracel(const std::vector<std::string>& args) {
  auto app = std::make_unique<CTracelApp>();
  std::vector<char*> argv{(char*)"tracel"};
  for (auto& a : args) argv.push_back((char*)a.c_str());
  app->SetArgs((int)argv.size(), argv.data());
  if (!app->InitInstance()) return nullptr;
  return app;
}
}  // namespace

TEST_F(TracelTest, StartsOnACommandLineJobAndRoutesBarCommands) {
  std::string sys = Job();
  m_app.reset();
  auto app = StartTracel({sys});
  ASSERT_TRUE(app);
  CMainFrame* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_TRUE(frame);
  EXPECT_EQ(m_hooks.m_shownCmd, SW_SHOWMAXIMIZED);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), CString(sys.c_str()));
  EXPECT_EQ(frame->m_wndDlgBar.GetDlgItem(1012)->m_check, 1) << "scale lines on by default";
  frame->UpdateCmdUI();
  EXPECT_TRUE(frame->m_wndDlgBar.GetDlgItem(1001)->IsWindowEnabled());
  EXPECT_FALSE(frame->m_wndDlgBar.GetDlgItem(1002)->IsWindowEnabled()) << "no curves yet";
  // The add button: the node dialog, then the curve.
  m_hooks.m_dialogScripts.push_back([](CDialog* d) {
    SetItemText(d, 1002, "3");
    return IDOK;
  });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
  CReadDoc* doc = GetActiveReadDoc();
  ASSERT_EQ(doc->m_curves.GetCount(), 1);
  frame->UpdateCmdUI();
  EXPECT_TRUE(frame->m_wndDlgBar.GetDlgItem(1002)->IsWindowEnabled());
  // Clear asks first; No keeps the curves.
  m_hooks.m_messageBoxAnswers.push_back(IDNO);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
  EXPECT_EQ(doc->m_curves.GetCount(), 1);
  EXPECT_EQ(m_hooks.m_messages.back(), CString("确实要清除所有的曲线？"));
  // The view paints the plot into its backing bitmap, and prints it on a page whose texts
  // keep their size in points (the printer's resolution).
  static_cast<CView*>(frame->GetActiveView())->Paint(800, 500);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  ASSERT_EQ(m_hooks.m_printRequests, std::vector<int>{0});
  int ink = 0;
  for (int i = 0; i < 827 * 1169; ++i) ink += m_hooks.m_printedPage.Bits()[i] != 0xFFFFFF;
  EXPECT_GT(ink, 500) << "frame, labels and curve on the page";
  // Closing writes the settings.
  frame->SendMessage(WM_CLOSE);
  app->ExitInstance();
  CProfile ini((m_dir + "/cfg/KAVEL/TRACEL.INI").c_str());
  EXPECT_EQ(ini.GetInt("Settings", "scale", -1), 1);
  EXPECT_FALSE(ini.GetString("Settings", "curve1").IsEmpty());
}

// Responses that hold values no analysis produces: no curve is added and none loses its points; the
// message names the file, the output point and what it holds, for a node handed over by Posta, the
// add button, the refresh and the all-nodes curve; a damaged last point is told at opening in place
// of "no time history".
TEST_F(TracelTest, NonFiniteResponsesAreToldNotDrawn) {
  constexpr int neq = 4 * 6;  // five nodes, the first a fixed support
  struct Case {
    const char* what;
    int step, value;  // value neq: the point's time
    double v;
    const char* found;
  } cases[] = {
      {"NaN", 7, 0, std::nan(""), "非数值(NaN)"},
      {"infinite time", 12, neq, -HUGE_VAL, "无穷大的数值"},
      {"1e300 at the last point", 40, 5, 1e300, "数值1e+300"},
  };
  m_app.reset();
  for (const Case& c : cases) {
    SampleJobSpec s;
    s.kinds = HIST_DISP;
    const std::string sys = Job(s, "BAD");
    auto app = StartTracel({sys});
    ASSERT_TRUE(app) << c.what;
    CMainFrame* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
    CReadDoc* doc = GetActiveReadDoc();
    const UINT accept = RegisterWindowMessageA("TRACELACCEPTNODE");
    frame->SendMessage(accept, 3, MAKELPARAM(0, 1));
    ASSERT_EQ(doc->m_curves.GetCount(), 1) << c.what;
    const std::vector<double> points(doc->m_curves[0].Values(), doc->m_curves[0].Values() + 40);
    {
      std::fstream f(m_dir + "/BAD.RES", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(((c.step - 1) * (neq + 1) + c.value) * 8);
      f.write(reinterpret_cast<const char*>(&c.v), 8);
    }
    const std::string told = "结果文件" + m_dir + "/BAD.RES的第" + std::to_string(c.step) + "个记录中有";
    auto toldFault = [&](const char* where) {
      ASSERT_FALSE(m_hooks.m_messages.empty()) << c.what << where;
      const std::string m = m_hooks.m_messages.back().str();
      EXPECT_EQ(m.rfind(told, 0), 0u) << c.what << where << ": " << m;
      EXPECT_NE(m.find(c.found), std::string::npos) << c.what << where << ": " << m;
      m_hooks.m_messages.clear();
    };
    frame->SendMessage(accept, 4, MAKELPARAM(1, 1));
    toldFault(", handed over");
    m_hooks.m_dialogScripts.push_back([](CDialog* d) {
      SetItemText(d, 1002, "2");
      return IDOK;
    });
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    toldFault(", add button");
    EXPECT_FALSE(doc->AddCurve(0, 7, 1)) << c.what;
    doc->RefreshCurves();
    toldFault(", refresh");
    ASSERT_EQ(doc->m_curves.GetCount(), 1) << c.what;
    EXPECT_TRUE(std::equal(points.begin(), points.end(), doc->m_curves[0].Values())) << c.what;
    EXPECT_TRUE(std::isfinite(doc->m_valueLow) && std::isfinite(doc->m_valueHigh)) << c.what;
    if (c.step == 40) {
      CReadDoc other;
      EXPECT_TRUE(other.OnOpenDocument(sys.c_str())) << c.what;
      toldFault(", opening");
    }
    frame->DestroyWindow();
  }
}

// Started from Posta or the desktop on a system file that is damaged or missing: the program ends, but
// with the coded message in a message box as well as a line on the terminal.
TEST_F(TracelTest, DamagedOrMissingSystemFileIsToldInAMessageBox) {
  const std::string sys = Job();
  std::filesystem::resize_file(sys, 100);
  m_app.reset();
  EXPECT_FALSE(StartTracel({sys}));
  ASSERT_EQ(m_hooks.m_messages.size(), 1u);
  EXPECT_EQ(m_hooks.m_messages[0].str(),
            "LIB-09 不正确的 NAME.SYS 文件: " + sys + "\n分析结果系统文件或方程号文件已损坏，无法读取分析结果！");
  EXPECT_FALSE(StartTracel({m_dir + "/NONE.SYS"}));
  ASSERT_EQ(m_hooks.m_messages.size(), 2u);
  EXPECT_EQ(m_hooks.m_messages[1].str(), "结果文件" + m_dir + "/NONE.SYS不存在！");
}

TEST_F(TracelTest, CopyDataOpensAnotherJobOnlyWhenThePathDiffers) {
  std::string a = Job(SampleJobSpec(), "ONE");
  SampleJobSpec small;
  small.nodes = 3;
  std::string b = Job(small, "TWO");
  m_app.reset();
  auto app = StartTracel({a});
  ASSERT_TRUE(app);
  CMainFrame* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  CReadDoc* doc = GetActiveReadDoc();
  ASSERT_TRUE(doc->AddCurve(5, 0, 1));
  // Same job in other letter case: nothing reopened (the curve keeps its points).
  std::string lower = m_dir + "/one.sys";
  COPYDATASTRUCT cds{1, 260, (void*)lower.c_str()};
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&cds), TRUE);
  EXPECT_EQ(doc->GetPathName(), CString(a.c_str()));
  // Another job: opened; the curve list stays until refresh, which reports the node TWO lacks.
  COPYDATASTRUCT other{1, (DWORD)b.size(), (void*)b.c_str()};
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&other), TRUE);
  EXPECT_EQ(doc->GetPathName(), CString(b.c_str()));
  EXPECT_EQ(doc->m_curves.GetCount(), 1);
  doc->RefreshCurves();
  ASSERT_FALSE(m_hooks.m_messages.empty());
  EXPECT_EQ(m_hooks.m_messages.back(), CString("无法更新5号节点X方向的位移，可能是当前处理的结果文件中不包含该节点！"));
  // A block without a terminator is read only up to its size.
  char unterminated[4] = {'/', 'x', 'y', 'z'};
  COPYDATASTRUCT bad{1, 2, unterminated};
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&bad), TRUE);
  EXPECT_EQ(doc->GetPathName(), CString(b.c_str())) << "'/x' does not open";
  COPYDATASTRUCT foreign{2, 0, nullptr};
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&foreign), FALSE);
  frame->DestroyWindow();
}

TEST_F(TracelTest, SecondProcessFindsTracelAndHandsOverANode) {
  SampleJobSpec acc;
  acc.kinds = HIST_ACC;
  std::string sys = Job(acc);
  m_app.reset();
  auto app = StartTracel({});  // started empty, as the user would
  ASSERT_TRUE(app);
  ASSERT_GE(app->m_ipc.Fd(), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: find the window answering "ARE_YOU_TRACEL", send the job's path
    // (a 260-byte block), then post the node: node 4, direction 6, acceleration.
    UINT are = RegisterWindowMessageA("ARE_YOU_TRACEL"), accept = RegisterWindowMessageA("TRACELACCEPTNODE");
    HWND found = 0;
    for (int tries = 0; tries < 100 && !found; ++tries) {
      for (HWND h : IpcEnumWindows()) {
        LRESULT r = 0;
        if (IpcSendMessageTimeout(h, are, 0, 0, 200, &r) && (UINT)r == are) {
          found = h;
          break;
        }
      }
      if (!found) usleep(20000);
    }
    if (!found) _exit(3);
    char block[260];
    memset(block, 'Z', sizeof block);
    snprintf(block, sizeof block, "%s", sys.c_str());
    COPYDATASTRUCT cds{1, 260, block};
    LRESULT r = 0;
    if (!IpcSendCopyData(found, 0, cds, 5000, &r) || r != TRUE) _exit(4);
    if (!IpcPostMessage(found, accept, 4, MAKELPARAM(6, 3))) {
      perror("post");
      _exit(5);
    }
    _exit(0);
  }
  CMsgQueue& q = AfxGetQueue();
  CReadDoc* doc = GetActiveReadDoc();
  int status = -1;
  bool exited = false;
  for (int i = 0; i < 400 && doc->m_curves.GetCount() == 0; ++i) {
    q.WaitSources(25);
    q.PumpUntilIdle();
    if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
  }
  if (!exited) waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  ASSERT_EQ(doc->m_curves.GetCount(), 1);
  EXPECT_EQ(doc->GetPathName(), CString(sys.c_str()));
  const ResponseCurve& c = doc->m_curves[0];
  EXPECT_EQ(c.m_node, 4);
  EXPECT_EQ(c.m_direction, 6);
  EXPECT_EQ(c.m_kind, 3);
  EXPECT_EQ(c.GetCount(), 40);
  app->m_pMainWnd->DestroyWindow();
  app->ExitInstance();
}

// ---------------------------------------------------------------- checks before reading

namespace {
// Runs a program built beside this test (stdout and stderr into out); returns its exit status.
int RunTool(const std::string& tool, const std::vector<std::string>& args, std::string& out, const std::string& dir) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::string bin = std::string(self);
  bin = bin.substr(0, bin.rfind('/') + 1) + tool;
  std::string cmd = "cd '" + dir + "' && '" + bin + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " > '" + dir + "/tool.txt' 2>&1";
  int rc = system(cmd.c_str());
  out = Slurp(dir + "/tool.txt");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

// A node the job lacks is refused by the node dialog (before the output command asks for a file)
// and reported when another program hands it over; nothing is read, no curve is added.
TEST_F(TracelTest, NodesTheJobLacksAreRefusedBeforeAnythingIsRead) {
  std::string sys = Job();
  m_app.reset();
  auto app = StartTracel({sys});
  ASSERT_TRUE(app);
  CMainFrame* frame = static_cast<CMainFrame*>(app->m_pMainWnd);
  CReadDoc* doc = GetActiveReadDoc();
  struct {
    const char* node;
    UINT command;
    const char* message;
  } cases[] = {
      {"6", 1001, "节点号6不存在，节点号必须在1到5之间！"},
      {"0", 1001, "节点号0不存在，节点号必须在1到5之间！"},
      {"99", 32773, "节点号99不存在，节点号必须在1到5之间！"},
  };
  for (const auto& c : cases) {
    m_hooks.m_messages.clear();
    m_hooks.m_dialogScripts.push_back([&](CDialog* d) {
      SetItemText(d, 1002, c.node);
      return IDOK;
    });
    m_hooks.m_fileAnswers.push_back((m_dir + "/out.txt").c_str());
    frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)c.command, BN_CLICKED), 0);
    ASSERT_EQ(m_hooks.m_messages.size(), 1u) << c.node;
    EXPECT_EQ(m_hooks.m_messages[0], CString(c.message));
    EXPECT_TRUE(m_hooks.m_fileDialogsShown.empty()) << "no file is asked for a node the job lacks";
    EXPECT_EQ(doc->m_curves.GetCount(), 0);
    EXPECT_EQ(g_curveNodeNumber, 1) << "a refused number is not remembered";
    m_hooks.m_fileAnswers.clear();
  }
  EXPECT_EQ(access((m_dir + "/out.txt").c_str(), F_OK), -1);
  // Handed over by another program: said, not dropped in silence.
  m_hooks.m_messages.clear();
  frame->SendMessage(g_msgAcceptNode, 9, MAKELPARAM(0, 1));
  ASSERT_EQ(m_hooks.m_messages.size(), 1u);
  EXPECT_EQ(m_hooks.m_messages[0],
            CString("无法读取9号节点X方向的位移，可能是当前处理的结果文件中不包含该节点或该响应！"));
  EXPECT_EQ(doc->m_curves.GetCount(), 0);
  frame->SendMessage(g_msgAcceptNode, 5, MAKELPARAM(0, 1));
  EXPECT_EQ(doc->m_curves.GetCount(), 1);
  EXPECT_EQ(m_hooks.m_messages.size(), 1u);
  frame->DestroyWindow();
}

// A job without time-history results opens with a word why nothing can be drawn, and the
// commands that read histories stay disabled; a job with them opens without a message.
TEST_F(TracelTest, AJobWithoutTimeHistoryResultsSaysSo) {
  SampleJobSpec none, zero, full;
  none.kinds = 0;
  zero.steps = 0;
  struct {
    const char* name;
    SampleJobSpec spec;
    bool said;
  } cases[] = {{"NOFILES", none, true}, {"NOSTEPS", zero, true}, {"FULL", full, false}};
  for (const auto& c : cases) {
    m_hooks.m_messages.clear();
    std::string sys = Job(c.spec, c.name);
    EXPECT_TRUE(m_doc.OnOpenDocument(sys.c_str())) << c.name;
    const std::string want = "结果文件" + sys + "中不包含时程分析结果，没有可以显示的曲线！";
    if (c.said) {
      ASSERT_EQ(m_hooks.m_messages.size(), 1u) << c.name;
      EXPECT_EQ(m_hooks.m_messages[0], CString(want.c_str()));
      EXPECT_FALSE(m_doc.AddCurve(2, 0, 1));
    } else {
      EXPECT_TRUE(m_hooks.m_messages.empty()) << c.name;
    }
  }
}

// The hand-over tool opens the job first: a missing job, a job without histories, a node or a
// kind the job lacks, or bad arguments exit with 2 and a reason; with no viewer running, 1; a
// good node reaches a running viewer by the job's absolute path.
TEST_F(TracelTest, SendNodeToolChecksTheJobAndTheNodeFirst) {
  SampleJobSpec acc, none;
  acc.kinds = HIST_ACC;
  none.kinds = 0;
  Job(acc, "ACC");
  Job(none, "NONE");
  struct {
    std::vector<std::string> args;
    int status;
    const char* why;
  } cases[] = {
      {{"MISSING.SYS", "2"}, 2, "no job system file"},
      {{"NONE.SYS", "2"}, 2, "holds no time-history results"},
      {{"ACC.SYS", "6"}, 2, "node 6 is not in the job (nodes 1 to 5)"},
      {{"ACC.SYS", "0", "0", "3"}, 2, "node 0 is not in the job"},
      {{"ACC.SYS", "2", "0", "1"}, 2, "no displacement histories"},
      {{"ACC.SYS", "2x"}, 2, "usage"},
      {{"ACC.SYS", "2", "8"}, 2, "usage"},
      {{"acc.sys", "2", "0", "3"}, 1, "no curve viewer is running"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunTool("tracel-sendnode", c.args, out, m_dir), c.status) << c.args[0] << " " << c.args[1] << "\n" << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
  }

  // A running viewer takes a good node, named by a path relative to another folder.
  m_app.reset();
  auto app = StartTracel({});
  ASSERT_TRUE(app);
  mkdir((m_dir + "/sub").c_str(), 0700);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string out;
    _exit(RunTool("tracel-sendnode", {"../ACC.SYS", "4", "6", "3"}, out, m_dir + "/sub"));
  }
  CMsgQueue& q = AfxGetQueue();
  CReadDoc* doc = GetActiveReadDoc();
  int status = -1;
  bool exited = false;
  for (int i = 0; i < 400 && (doc->m_curves.GetCount() == 0 || !exited); ++i) {
    q.WaitSources(25);
    q.PumpUntilIdle();
    if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
  }
  if (!exited) waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "tool status " << status;
  ASSERT_EQ(doc->m_curves.GetCount(), 1);
  EXPECT_EQ(doc->GetPathName(), CString((m_dir + "/ACC.SYS").c_str()));
  EXPECT_EQ(doc->m_curves[0].m_node, 4);
  app->m_pMainWnd->DestroyWindow();
  app->ExitInstance();
}

// The sample-job tool makes its folder, parents included, as the README's example needs.
TEST_F(TracelTest, SampleJobToolMakesItsFolder) {
  std::string out;
  const std::string dir = m_dir + "/fresh/th";
  ASSERT_EQ(RunTool("tracel-samplejob", {dir, "SAMPLE"}, out, m_dir), 0) << out;
  CJobHistoryFiles files;
  ASSERT_TRUE(files.SetFileName((dir + "/SAMPLE.SYS").c_str())) << files.LastError().str();
  EXPECT_EQ(files.GetNodeCount(), 5);
  EXPECT_EQ(files.GetStepCount(), 40);
}
