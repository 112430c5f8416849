// The calculation report: the whole text of the two-tower fixture job byte for byte against golden
// files (GBK, CR LF), the section ordinals closing up over absent sections, construction steps
// numbered as the reader numbers them, the options' rules, and an unwritable report file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "recovery/tests/job_fixture.h"
#include "doc/PostaDoc.h"
#include "base/gbk.h"
#include "doc/ReportText.h"
#include "doc/tests/fixtures.h"
#include "doc/tests/reportfixture.h"

namespace fs = std::filesystem;

namespace {

using fx::ReadAll;

// Compares with tests/golden/<name>; KAVEL_UPDATE_GOLDEN=1 rewrites the golden file instead.
void ExpectGolden(const std::string& text, const std::string& name) {
  const std::string golden = std::string(KAVEL_TEST_SOURCE_DIR) + "/postprocessor/doc/tests/golden/" + name;
  if (std::getenv("KAVEL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, ReadAll(golden)) << name;
}

void PatchInt(const std::string& file, long offset, int32_t v) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(&v), 4);
}

// The job files of the fixture's eight nodes: X, Y, Z free (equations 3 (n - 1) + 1..3), the
// rotations fixed. Node values u(n, d) of each result are written as equation vectors.
constexpr int kNodes = 8, kNeq = 24;
using NodeValues = std::vector<std::array<double, 3>>;

std::vector<double> Equations(const NodeValues& v) {
  std::vector<double> e;
  for (const auto& n : v) e.insert(e.end(), n.begin(), n.end());
  return e;
}

NodeValues Scaled(const NodeValues& v, double s) {
  NodeValues r = v;
  for (auto& n : r)
    for (double& x : n) x *= s;
  return r;
}

// Load case 1 sways the towers in +X and +Y; case 2 is a small settlement.
const NodeValues kCase1 = [] {
  NodeValues v;
  for (const auto& n : fx::kSway) v.push_back({n[0], n[1], n[2]});
  return v;
}();
const NodeValues kCase2 = {{0, 0, 0},      {0, 0, 0},      {0, 0, -0.001}, {0, 0, -0.001},
                           {0, 0, -0.002}, {0, 0, -0.002}, {0, 0, 0},      {0, 0, -0.0005}};

// Modes: sway in X growing with height, sway in Y, and a twist of tower 1 about x = 2.
const NodeValues kModes[3] = {
    {{0, 0, 0}, {0, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0.4, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0.4, 0}, {0, 0.4, 0}, {0, 0.9, 0}, {0, 0.9, 0}, {0, 0, 0}, {0, 1, 0}},
    {{0, 0, 0}, {0, 0, 0}, {0, -0.3, 0}, {0, 0.3, 0}, {0, -0.6, 0}, {0, 0.6, 0}, {0, 0, 0}, {0, 0, 0}}};

class ReportText : public ::testing::Test {
 protected:
  void SetUp() override {
    fx::BuildReportFixture();
    ThePostaUi().messages.clear();
  }
  void TearDown() override {
    ClearModelStore();
    TheResult() = DResult();
  }

  // Writes the job's result files: `cases` load cases (0 or 2), one displacement combination, three
  // modes, two construction steps, three time-history steps and four buckling pairs.
  void WriteJob(int cases) {
    std::map<int, int> cw = {{23, cases ? 1 : 0}, {12, 3}, {13, 1}};
    if (!cases) cw[1] = 5;
    rtest::SysSpec s;
    s.nstat = cases, s.nnode = kNodes, s.neq = kNeq, s.cw = cw;
    job.sys(s);
    PatchInt(job.path("SYS"), 700, 3);  // modes
    std::vector<int32_t> id(7 * kNodes, 0);
    for (int n = 0; n < kNodes; ++n)
      for (int d = 0; d < 3; ++d) id[size_t(d) * kNodes + size_t(n)] = 3 * n + d + 1;
    job.seq("ID", {rtest::Rec().i(kNodes).i(7).i(7 * kNodes), rtest::Rec().is(id)});
    std::vector<double> xyz(3 * kNodes);
    for (int n = 0; n < kNodes; ++n)
      for (int c = 0; c < 3; ++c)
        xyz[size_t(c) * kNodes + size_t(n)] = ModelStore().nodes.Lookup(n + 1)->xyz[size_t(c)];
    job.seq("XYZ", {rtest::Rec().i(kNodes).i(3).i(3 * kNodes), rtest::Rec().ds(xyz)});
    std::vector<double> comb = Equations(kCase1);
    const std::vector<double> c2 = Equations(kCase2);
    for (size_t q = 0; q < comb.size(); ++q) comb[q] = 1.2 * comb[q] + 1.4 * c2[q];
    if (cases) job.direct("DIS", {Equations(kCase1), c2, comb}, kNeq);
    const double T[3] = {0.5, 0.3, 0.2};
    std::vector<std::vector<double>> vec;
    for (int k = 0; k < 3; ++k) {
      vec.push_back(Equations(kModes[k]));
      vec.back().push_back(std::pow(2 * M_PI / T[k], 2));
    }
    job.direct("VEC", vec, kNeq);
    // Time history: the sway of case 1 scaled by 0.5, -1.5 and 1 at t = 0.1, 0.2, 0.3.
    std::vector<std::vector<double>> res;
    const double scale[3] = {0.5, -1.5, 1};
    for (int k = 0; k < 3; ++k) {
      res.push_back(Equations(Scaled(kCase1, scale[k])));
      res.back().push_back(0.1 * (k + 1));
    }
    job.direct("RES", res, kNeq);
    // Construction: step 1 settles the first storeys, step 2 adds the top.
    job.seq("CST", {rtest::Rec().i(2).i(kNeq), rtest::Rec().ds(Equations(Scaled(kCase2, 0.5))),
                    rtest::Rec().ds(Equations(kCase2))});
    std::vector<rtest::Rec> buc = {rtest::Rec().i(8).i(kNeq), rtest::Rec().ds({2.5, -1.5, -3, 4, 1.2, 0, -2, 0})};
    for (int k = 0; k < 8; ++k) buc.push_back(rtest::Rec().ds(Equations(kModes[0])));
    job.seq("BUC", buc);
    ASSERT_EQ(TheResult().SetFileName(job.path("").c_str(), kNodes), 1);
    // Column 3-5 and beam 5-6 come in step 2: node 5 exists from step 2 on.
    ModelStore().frames.Lookup(6)->stage = 2;
    TheReportModel().BuildStoreys();
  }

  // Runs the command with the options left as they are and the report in the job folder.
  std::string Report(int* result = nullptr) {
    const std::string path = job.dir() + "/report.txt";
    const int r = WriteCalculationReport(ModelStore(), TheResult(), [&](ReportOptionData& d) {
      d.path = path.c_str();
      return true;
    });
    if (result) *result = r;
    return ReadAll(path);
  }
  rtest::JobDir job;
};

}  // namespace

TEST_F(ReportText, StoreyedJobEqualsItsGolden) {
  WriteJob(2);
  ASSERT_EQ(TheResult().GetConstrStepNum(), 2);
  ASSERT_EQ(TheResult().GetBuckleNum(), 8);
  int r = 0;
  const std::string text = Report(&r);
  EXPECT_EQ(r, 1);
  ExpectGolden(text, "report_towers.txt");
  EXPECT_EQ(ThePostaUi().status, "报告形成完毕.");
  // Every line ends in CR LF.
  for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) ASSERT_EQ(text[p - 1], '\r');
  // The per-case blocks are gone once the report is written; the options stay.
  EXPECT_TRUE(TheReportModel().loads.empty());
  EXPECT_EQ(TheReportModel().gravityFactors.Entries(), 2);

  // Details off and the column-and-wall method.
  TheReportModel().detail = 0, TheReportModel().driftMethod = 1, TheReportModel().centreMethod = 0;
  ExpectGolden(Report(), "report_towers_brief.txt");
}

TEST_F(ReportText, OrdinalsCloseUpOverAbsentSections) {
  // No load cases, no levels beyond two (not storeyed), a user-defined unit system.
  ModelStore().levels.RemoveAt(2);
  PostaSettings().options.unit = 7;
  WriteJob(0);
  const std::string text = Report();
  ExpectGolden(text, "report_plain.txt");
  const char* order[] = {"一、总体信息", "二、单元重量",   "三、工况和组合的位移结果", "四、各步施工模拟",
                         "五、时程分析", "六、振型与周期", "七、结构整体失稳计算"};
  size_t at = 0;
  for (const char* h : order) {
    const size_t p = text.find(h);
    ASSERT_NE(p, std::string::npos) << h;
    EXPECT_GT(p, at) << h;
    at = p;
  }
  EXPECT_EQ(text.find("计算过程采用的单位制"), std::string::npos);
  EXPECT_EQ(text.find("各工况的荷载"), std::string::npos);
  PostaSettings().options.unit = 0;
}

TEST_F(ReportText, ConstructionStepsAreTheReadersSteps) {
  WriteJob(2);
  const std::string text = Report();
  // Step 1 is the reader's construction result 1 (half the settlement, node 5 not yet there: the
  // largest Z is node 6's -1); step 2 is result 2 (node 5's -2).
  const size_t p = text.find("    第1步施工模拟:\r\n");
  ASSERT_NE(p, std::string::npos);
  EXPECT_EQ(text.compare(p + std::strlen("    第1步施工模拟:\r\n"), 200,
                         "      Ux=0.000           1      x=0.000      y=0.000      z=0.000     \r\n"
                         "      Uy=0.000           1      x=0.000      y=0.000      z=0.000     \r\n"
                         "      Uz=-1.000          6      x=4.000      y=0.000      z=6.000     \r\n",
                         0, 200),
            0)
      << text.substr(p, 400);
  EXPECT_NE(text.find("    第2步施工模拟:\r\n      Ux=0.000           1      x=0.000      y=0.000      z=0.000     \r\n"
                      "      Uy=0.000           1      x=0.000      y=0.000      z=0.000     \r\n"
                      "      Uz=-2.000          5      x=0.000      y=0.000      z=6.000     \r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("第3步施工模拟"), std::string::npos);
}

TEST_F(ReportText, TimeHistoryMaximaComeFromTheSteps) {
  WriteJob(2);
  const std::string text = Report();
  // The time history's largest X is step 2's -1.5 x 9 (node 6), never a value of the results read
  // before it (the last displacement combination).
  const size_t p = text.find("时程分析时间段内的最大位移结果");
  ASSERT_NE(p, std::string::npos);
  const size_t q = text.find("      Ux=", p);
  ASSERT_NE(q, std::string::npos);
  EXPECT_EQ(text.substr(q, 28), "      Ux=-13.500         6  ");
  // Storey 2 of tower 1 prints the largest over the steps value by value: X -13.5, average -10.5.
  const size_t line = text.find("  2 -13.5  -9.0 ", p);
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(text.substr(line + 22, 14), "| -10.5  -6.0 ");
}

TEST_F(ReportText, OptionsRulesAndAnUnwritableFile) {
  WriteJob(2);
  ReportModel& m = TheReportModel();
  ReportOptionData d;
  d.Load(m);
  EXPECT_EQ(d.rows, (std::vector<std::pair<int, double>>{{1, 1.0}, {2, 0.5}}));
  EXPECT_TRUE(d.detailEnabled);
  // Negative factors become positive; cases 0 and beyond the job's two are dropped.
  d.rows = {{0, 1}, {2, -0.5}, {3, 1}, {1, 1.2}};
  d.driftMethod = 1, d.centreMethod = 0, d.detail = 0;
  d.Save(m, 2);
  ReportOptionData again;
  again.Load(m);
  EXPECT_EQ(again.rows, (std::vector<std::pair<int, double>>{{2, 0.5}, {1, 1.2000000476837158}}));
  EXPECT_EQ(m.driftMethod, 1);
  EXPECT_EQ(m.centreMethod, 0);
  EXPECT_EQ(m.detail, 0);
  // Cancel writes nothing; a report in a folder that does not exist gives the message.
  EXPECT_EQ(WriteCalculationReport(ModelStore(), TheResult(), [](ReportOptionData&) { return false; }), 0);
  EXPECT_TRUE(ThePostaUi().messages.empty());
  EXPECT_EQ(WriteCalculationReport(ModelStore(), TheResult(),
                                   [&](ReportOptionData& o) {
                                     o.path = (job.dir() + "/missing/report.txt").c_str();
                                     return true;
                                   }),
            0);
  ASSERT_EQ(ThePostaUi().messages.size(), 1u);
  EXPECT_EQ(ThePostaUi().messages[0], "无法创建计算报告文件！");
  EXPECT_TRUE(m.loads.empty());
  // The default name is the job's base path and "的计算报告.txt".
  CString seen;
  WriteCalculationReport(ModelStore(), TheResult(), [&](ReportOptionData& o) {
    seen = o.path;
    return false;
  });
  EXPECT_EQ(seen, CString((job.path("") + "的计算报告.txt").c_str()));
  // Written under that name, the file carries it in the file system's encoding (UTF-8 here), not
  // in the GBK bytes of the system's texts; its contents stay GBK.
  ASSERT_EQ(WriteCalculationReport(ModelStore(), TheResult(), [](ReportOptionData&) { return true; }), 1);
  const std::string native = GbkToUtf8((job.path("") + "的计算报告.txt").c_str());
  EXPECT_NE(native, job.path("") + "的计算报告.txt");
  EXPECT_NE(ReadAll(native).find("KAVEL计算结果报告"), std::string::npos);
}
