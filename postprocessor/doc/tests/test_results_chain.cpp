// Result display state on jobs run by our analysis chain, against the programs' own print files:
// member forces (NAME.F3, NAME.F30), steel checks (NAME.SGV), modes (NAME.RIZ), time-history
// responses (NAME.STP), and a cantilever's closed forms.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "doc/InfoText.h"
#include "doc/ReportModel.h"
#include "doc/ReportText.h"
#include "doc/ResultDisplay.h"
#include "doc/tests/fixtures.h"

namespace fs = std::filesystem;

namespace {

using fx::ReadAll;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  std::string w;
  while (in >> w) t.push_back(w);
  return t;
}

bool AllNumbers(const std::vector<std::string>& t, std::vector<double>& v) {
  v.clear();
  for (const std::string& w : t) {
    char* end = nullptr;
    const double x = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end) return false;
    v.push_back(x);
  }
  return !v.empty();
}

fs::path RunJob(const std::string& name, const std::string& data) {
  return fx::RunChainJob("postaresult_chain_", name, data);
}

std::string Building() { return ReadAll(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3"); }

// Member force print file: per member, combination and station, the position and the six values. A
// row ends at its last non-zero value (a row of zeros holds the position alone), so the values it
// leaves off are zeros; the combination line holds the bare combination number, a row's position
// always has decimals.
using PrintedForces = std::map<int, std::map<int, std::vector<std::vector<double>>>>;
PrintedForces ReadForcePrint(const fs::path& file) {
  PrintedForces f;
  int member = 0, comb = 0;
  for (const std::string& line : Lines(ReadAll(file))) {
    const std::string tag = "单元号:";
    if (auto p = line.find(tag); p != std::string::npos) {
      member = std::atoi(line.c_str() + p + tag.size());
      comb = 0;
      continue;
    }
    if (line.find("内 力 分 量 的 最 大 值") != std::string::npos) member = 0;
    if (!member) continue;
    std::vector<double> v;
    if (!AllNumbers(Tokens(line), v)) continue;
    if (v.size() == 1 && line.find('.') == std::string::npos) {
      comb = static_cast<int>(v[0]);
    } else if (comb && v.size() <= 7) {
      v.resize(7, 0.0);
      f[member][comb].push_back(v);
    }
  }
  return f;
}

// Joint tables of a print file ("JOINT U(X) ..."): node -> six values, one map per table.
std::vector<std::map<int, std::array<double, 6>>> ReadJointTables(const fs::path& file, std::vector<double>* heads,
                                                                  const char* headKey) {
  std::vector<std::map<int, std::array<double, 6>>> tables;
  bool in = false;
  for (const std::string& line : Lines(ReadAll(file))) {
    if (const size_t p = heads ? line.find(headKey) : std::string::npos; p != std::string::npos) {
      std::string rest = line.substr(p + std::strlen(headKey));
      rest.erase(0, rest.find_first_not_of(" ="));
      heads->push_back(std::atof(rest.c_str()));
    }
    if (line.find("JOINT        U(X)") != std::string::npos) {
      tables.emplace_back();
      in = true;
      continue;
    }
    std::vector<double> v;
    if (in && AllNumbers(Tokens(line), v) && v.size() == 7) {
      tables.back()[static_cast<int>(v[0])] = {v[1], v[2], v[3], v[4], v[5], v[6]};
      continue;
    }
    in = false;
  }
  return tables;
}

class RecordingView : public ResultView {
 public:
  void Redraw() override { ++redraws; }
  void PaintAndSaveFrame(const std::string& path) override {
    frames.push_back(path);
    maxD.push_back(PostaSettings().options.maxD);
    steps.push_back(PostaSettings().options.curHistStep);
  }
  void PostPlay() override { ++plays; }
  double PixelsPerModelLength() const override { return 10.0; }
  int redraws = 0, plays = 0;
  std::vector<std::string> frames;
  std::vector<int> maxD, steps;
};

class ResultChain : public fx::PostaTest {
 protected:
  void SetUp() override {
    fx::PostaTest::SetUp();
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) GTEST_SKIP() << "analysis chain not built";
    SetResultView(&view);
    TheResultDisplay().ClearAll();
    TheResultDisplay().filter = ResultFilter();
    TheResultDisplay().tempFolder = (dir / "").string();
  }
  void TearDown() override {
    TheResultDisplay().ClearAll();
    SetResultView(nullptr);
    fx::PostaTest::TearDown();
  }
  // Runs (once) and opens a job.
  fs::path Open(const std::string& name, const std::string& data) {
    const fs::path job = RunJob(name, data);
    if (job.empty()) return job;
    CPostaDoc doc;
    if (!doc.OnOpenDocument((job / (name + ".SYS")).string().c_str())) return {};
    return job;
  }
  RecordingView view;
};

}  // namespace

// The force text file of every combination, and of the governing sets, against NAME.F30.
TEST_F(ResultChain, ForceTextFileOfTheBuildingEqualsTheForcePrint) {
  const fs::path job = Open("BUILD3", Building());
  ASSERT_FALSE(job.empty());
  const PrintedForces printed = ReadForcePrint(job / "BUILD3.F30");
  ASSERT_EQ(printed.size(), static_cast<size_t>(ModelStore().sframes.GetCount()));
  ForceTextSet& ft = TheResultDisplay().forceText;
  for (int c = 1; c <= 2; ++c) {
    PostaSettings().options.curLoadComb = static_cast<int16_t>(c);
    ft.kind = 2, ft.mode = 0;
    ASSERT_EQ(ft.Show(), 1);
    EXPECT_EQ(TheResultDisplay().Caption(), "组合" + std::to_string(c) + "的内力");
    const std::string file = Path("forces.txt");
    ASSERT_EQ(ft.WriteFile(file.c_str(), false), 1);
    // Read the file back: member header, then one line of six numbers per station.
    int member = 0, checked = 0;
    size_t station = 0;
    const std::vector<std::string> lines = Lines(ReadAll(file));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "“钢框架”所有截面在“组合" + std::to_string(c) + "”的内力输出(一行对应单元的一个截面)");
    for (size_t i = 2; i < lines.size(); ++i) {
      std::vector<double> v;
      if (AllNumbers(Tokens(lines[i]), v)) {
        ASSERT_EQ(v.size(), 6u);
        const auto& rows = printed.at(member).at(c);
        ASSERT_LT(station, rows.size());
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(v[size_t(k)], rows[station][size_t(k) + 1], 0.0015) << member << " " << k;
        ++station, ++checked;
      } else {
        ASSERT_NE(lines[i].find("号对象"), std::string::npos) << lines[i];
        if (member) EXPECT_EQ(station, printed.at(member).at(c).size());
        member = std::atoi(lines[i].c_str()), station = 0;
      }
    }
    EXPECT_GT(checked, 100);
  }

  // Governing sets: the combination and station of the largest |1-2 moment| of the print.
  ft.kind = 2, ft.mode = 1, ft.componentA = 2;
  ASSERT_EQ(ft.Show(), 1);
  double largest = 0;
  for (const auto& [m, combs] : printed) {
    double best = -1;
    int bestComb = 0;
    for (const auto& [c, rows] : combs)
      for (const auto& r : rows)
        if (std::fabs(r[3]) > best + 0.002) best = std::fabs(r[3]), bestComb = c;
    ASSERT_TRUE(ft.forces.IsValidID(m));
    const DFrameForce& f = *ft.forces.GetByID(m);
    ASSERT_EQ(f.sections.size(), 1u);
    EXPECT_NEAR(std::fabs(f.sections[0][3]), best, 0.002) << m;
    if (best > 0.01) EXPECT_EQ(static_cast<int>(f.sections[0][0]), bestComb) << m;
    largest = std::max(largest, best);
  }
  EXPECT_NEAR(ft.largest, largest, 0.002);
  ASSERT_EQ(ft.WriteFile(Path("gov.txt").c_str(), false), 1);
  EXPECT_NE(ReadAll(Path("gov.txt")).find("(最大值发生在组合"), std::string::npos);

  // The member force diagram's envelope, streamed member by member, spans the print's extremes.
  MemberForceDiagram& dg = TheResultDisplay().diagram;
  dg.kind = 2, dg.component = 0, dg.envelope = 1;
  ASSERT_EQ(dg.Show(), 1);
  EXPECT_EQ(ft.kind, 0);  // the diagram switched the texts off
  for (const auto& [m, combs] : printed) {
    const DiagramEntry& e = dg.entries.at(m);
    for (size_t s = 0; s < e.stations.size(); ++s) {
      double lo = 1e300, hi = -1e300;
      for (const auto& [c, rows] : combs) lo = std::min(lo, rows[s][1]), hi = std::max(hi, rows[s][1]);
      EXPECT_NEAR(e.stations[s].y, lo, 0.0015) << m;
      EXPECT_NEAR(e.stations[s].z, hi, 0.0015) << m;
      EXPECT_NEAR(e.stations[s].x, combs.begin()->second[s][0], 0.006);
    }
  }
  EXPECT_LT(dg.minimum, -900);
  EXPECT_NE(dg.Describe().find("所有组合的最大、最小包络图：钢梁柱单元轴力"), std::string::npos);

  // The element text of member 1 lists the print's sections per combination.
  const std::string info = ElementInfoText(kPickSframe, 1);
  ASSERT_EQ(info.rfind("1号钢梁柱 I端节点:", 0), 0u) << info;
  for (const auto& [c, rows] : printed.at(1)) {
    const std::string head = "\r\n组合" + std::to_string(c) + "各截面的内力：";
    size_t p = info.find(head);
    ASSERT_NE(p, std::string::npos);
    std::istringstream in(info.substr(p + head.size()));
    for (const auto& r : rows)
      for (int k = 1; k <= 6; ++k) {
        double x = 0;
        in >> x;
        EXPECT_NEAR(x, r[size_t(k)], 0.0015);
      }
  }
  EXPECT_NE(info.find("\r\n  最大值:"), std::string::npos);
}

namespace {
// NAME.SGV: per member and item label, the printed value and the ratio to its limit.
std::map<int, std::map<std::string, std::pair<double, double>>> ReadSteelPrint(const fs::path& file) {
  std::map<int, std::map<std::string, std::pair<double, double>>> out;
  int member = 0;
  const std::vector<std::string> labels = {"强度正应力", "稳定正应力", "剪应力", "2轴长细比", "3轴长细比"};
  for (const std::string& line : Lines(ReadAll(file))) {
    std::vector<std::string> t = Tokens(line);
    if (t.empty()) continue;
    std::vector<double> v;
    if (AllNumbers({t[0]}, v) && t.size() > 2) member = static_cast<int>(v[0]);
    for (size_t i = 0; i + 4 < t.size(); ++i)
      for (const std::string& l : labels)
        if (t[i] == l) out[member][l] = {std::atof(t[i + 1].c_str()), std::atof(t[i + 4].c_str())};
  }
  return out;
}
}  // namespace

// Which result pictures stay shown when another one is shown, for every ordered pair, on the
// building's results. Each row: the picture shown and the pictures it switches off. The building
// has steel frames only, so the stress contour and the principal stresses are set on by hand and
// their own fetch fails; they switch the others off before fetching all the same.
TEST_F(ResultChain, ShowingAPictureSwitchesOffExactlyItsRivals) {
  if (Open("BUILD3", Building()).empty()) GTEST_SKIP() << "the building's job did not run";
  enum { kDeformed, kNodeValues, kPrincipal, kStress, kDiagram, kForceText, kSteel, kPictures };
  const char* const names[kPictures] = {"deformed", "node values", "principal", "stress",
                                        "diagram",  "force text",  "steel"};
  struct Row {
    int shown;
    std::set<int> off;
  } rows[] = {
      {kDeformed, {kDiagram, kForceText}},
      {kNodeValues, {kStress, kDiagram, kForceText}},
      {kPrincipal, {}},
      {kStress, {kForceText, kDiagram, kNodeValues, kSteel}},
      {kDiagram, {kForceText, kDeformed, kStress, kNodeValues, kSteel}},
      {kForceText, {kDiagram, kDeformed, kStress, kNodeValues, kSteel}},
      {kSteel, {kStress, kDiagram, kForceText}},
  };
  ResultDisplay& rd = TheResultDisplay();
  DisplayOptions& o = PostaSettings().options;
  o.curLoadCase = 1, o.curLoadComb = 1;
  auto on = [&rd](int p) {
    switch (p) {
      case kDeformed: return rd.deformed.mode != 0;
      case kNodeValues: return rd.nodeContour.source != 0;
      case kPrincipal: return rd.principal.on != 0;
      case kStress: return rd.stress.kind != 0;
      case kDiagram: return rd.diagram.kind != 0;
      case kForceText: return rd.forceText.kind != 0;
      case kSteel: return rd.steel.kind != 0;
    }
    return false;
  };
  // Shows a picture as its command does; byHand: the two the building cannot fetch are set on.
  auto show = [&rd](int p, bool byHand) {
    switch (p) {
      case kDeformed: rd.deformed.ShowLoadCase(false); break;
      case kNodeValues: rd.nodeContour.source = 1, rd.nodeContour.component = 0, rd.nodeContour.Compute(); break;
      case kPrincipal:
        if (byHand)
          rd.principal.on = 1;
        else
          rd.principal.Compute();
        break;
      case kStress:
        rd.stress.kind = 1, rd.stress.component = 0, rd.stress.envelope = 0;
        if (!byHand) rd.stress.Show();
        break;
      case kDiagram: rd.diagram.kind = 2, rd.diagram.component = 2, rd.diagram.envelope = 0, rd.diagram.Show(); break;
      case kForceText: rd.forceText.kind = 2, rd.forceText.mode = 0, rd.forceText.Show(); break;
      case kSteel: rd.steel.kind = 2, rd.steel.quantity = 0, rd.steel.Read(); break;
    }
  };
  for (const Row& row : rows)
    for (int before = 0; before < kPictures; ++before) {
      if (before == row.shown) continue;
      rd.ClearAll();
      show(before, true);
      ASSERT_TRUE(on(before)) << names[before];
      show(row.shown, false);
      EXPECT_EQ(on(before), row.off.count(before) == 0) << names[before] << " then " << names[row.shown];
      const bool fetched = row.shown != kStress && row.shown != kPrincipal;
      EXPECT_EQ(on(row.shown), fetched) << names[row.shown];
    }
  // A deformed shape that cannot be read leaves the force pictures as they were.
  rd.ClearAll();
  show(kDiagram, true);
  o.curLoadCase = 99;
  rd.deformed.ShowLoadCase(false);
  EXPECT_TRUE(on(kDiagram));
  EXPECT_FALSE(on(kDeformed));
}

// Steel-check maxima, ratios, the member text and the selection against NAME.SGV.
TEST_F(ResultChain, SteelChecksEqualTheCheckerPrint) {
  const fs::path job = Open("BUILD3", Building());
  ASSERT_FALSE(job.empty());
  const auto sgv = ReadSteelPrint(job / "BUILD3.SGV");
  ASSERT_GT(sgv.size(), 20u);
  const std::vector<std::pair<std::string, int>> items = {
      {"强度正应力", 0}, {"稳定正应力", 1}, {"剪应力", 2}, {"2轴长细比", 3}, {"3轴长细比", 4}};
  std::set<int> strengthAbove;
  int compared = 0;
  for (const auto& [m, byItem] : sgv) {
    CSortedIDVector<DSframeCheck> recs;
    ASSERT_EQ(TheResult().GetOneSframeAllCombCheck(m, recs), 1) << m;
    double ratios[7], maxima[7];
    SummarizeSteelCheck(recs, ratios, maxima);
    for (const auto& [label, q] : items) {
      auto it = byItem.find(label);
      if (it == byItem.end()) continue;
      EXPECT_NEAR(maxima[q], it->second.first, 0.0051) << m << " " << q;
      EXPECT_NEAR(ratios[q], it->second.second, 0.00051) << m << " " << q;
      ++compared;
    }
    if (byItem.count("强度正应力") && byItem.at("强度正应力").second >= 0.2) strengthAbove.insert(m);
    // The member's text: its summary line of the strength ratio is the checker's.
    const std::string text = SteelCheckText(m);
    const std::string key = "强度正应力/限值:";
    const size_t p = text.find(key);
    ASSERT_NE(p, std::string::npos) << m;
    EXPECT_NEAR(std::atof(text.c_str() + p + key.size()), byItem.at("强度正应力").second, 0.00051);
  }
  EXPECT_GT(compared, 80);
  EXPECT_EQ(SteelCheckText(999), "读取校核结果文件失败！");
  ShowSteelCheckText(1, std::vector<int>{1}.data());
  ASSERT_EQ(ThePostaUi().infoTexts.size(), 1u);

  // The display of the largest strength ratio, and the caption.
  SteelCheckDisplay& sd = TheResultDisplay().steel;
  sd.kind = 2, sd.quantity = 0;
  ThePostaUi().status = "ready";
  sd.Read();
  EXPECT_EQ(ThePostaUi().status, "ready");
  ASSERT_EQ(sd.values.size(), sgv.size());
  for (const auto& [m, v] : sd.values) EXPECT_NEAR(v, sgv.at(m).at("强度正应力").second, 0.00051);
  EXPECT_EQ(sd.Describe(), "所有组合所有截面下的最大[强度正应力]与允许限值的比值");

  // Picking by the strength ratio: members at 0.2 or more (condition 0 over [0.2, 5]); the
  // defaults pick nothing on this design, and every member with pickedMode 1 and condition 1 from 0.
  SteelSelection sel;
  EXPECT_EQ(sel.Select(ModelStore(), TheResult()), 0);
  sel.condition = 0;
  sel.SetValues(5, 0.2);
  EXPECT_EQ(sel.val1, 0.2);
  // Ratios within the print's rounding of 0.2 could go either way; leave them out.
  sel.Select(ModelStore(), TheResult());
  for (const auto& [m, byItem] : sgv) {
    const double r = byItem.at("强度正应力").second;
    if (std::fabs(r - 0.2) < 0.001) continue;
    EXPECT_EQ(ModelStore().sframes.Lookup(m)->picked, strengthAbove.count(m) ? 1 : 0) << m;
  }
  sel.pickedMode = 0, sel.condition = 1, sel.SetValues(-1, -0.5);
  EXPECT_EQ(sel.Select(ModelStore(), TheResult()), static_cast<int>(sgv.size()));  // every ratio >= -0.5
}

// Mode shapes and periods against NAME.RIZ; the simulated animation of a mode shape.
TEST_F(ResultChain, ModesEqualTheEigenPrint) {
  const fs::path job = Open("BUILD3", Building());
  ASSERT_FALSE(job.empty());
  std::vector<double> periods;
  const auto tables = ReadJointTables(job / "BUILD3.RIZ", &periods, "PERIOD   <SEC>");
  ASSERT_EQ(tables.size(), 12u);
  ASSERT_EQ(periods.size(), 12u);
  DeformedShape& d = TheResultDisplay().deformed;
  const int nodes = TheResult().GetNodeNum();
  for (int k = 1; k <= 12; ++k) {
    PostaSettings().options.curMode = static_cast<int16_t>(k);
    ASSERT_EQ(d.ShowMode(false), 1);
    EXPECT_EQ(d.mode, 3);
    EXPECT_NEAR(d.time, periods[size_t(k - 1)], 6e-7) << k;
    double big = 0;
    for (const auto& [n, v] : tables[size_t(k - 1)])
      for (double x : v) big = std::max(big, std::fabs(x));
    for (const auto& [n, v] : tables[size_t(k - 1)]) {
      const ViewNode* node = ModelStore().nodes.Lookup(n);
      if (!node || n > nodes) continue;  // the job files' model leaves out the rigid-floor masters
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(node->disp[c], v[size_t(c)], 5e-5 * big) << k << " " << n;
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(d.rotations[3 * size_t(n - 1) + c], v[size_t(3 + c)], 5e-5 * big);
    }
    EXPECT_EQ(d.Describe(), FormatC("第%d阶周期:%.4g秒", k, d.time));
  }
  // Animated: six frames swinging between +-0.75 of maxD, written from the last to the first.
  PostaSettings().options.curMode = 1;
  PostaSettings().options.maxD = 40, PostaSettings().options.picD = 6;
  view.frames.clear(), view.maxD.clear();
  ASSERT_EQ(d.ShowMode(true), 1);
  EXPECT_EQ(d.mode, 13);
  EXPECT_EQ(view.maxD, (std::vector<int>{30, 18, 6, -6, -18, -30}));
  ASSERT_EQ(view.frames.size(), 6u);
  EXPECT_EQ(view.frames[0], DeformedShape::FramePath(6));
  EXPECT_EQ(d.frameCount, 6);
  EXPECT_EQ(view.plays, 1);
  EXPECT_EQ(PostaSettings().options.maxD, 40);
  EXPECT_NEAR(d.scale, (40 / d.maxAbs) / 10.0, 1e-9 * d.scale);
  PostaSettings().options.picD = 1;
  view.maxD.clear();
  ASSERT_EQ(d.ShowLoadCase(true), 1);
  EXPECT_EQ(PostaSettings().options.picD, 2);
  EXPECT_EQ(view.maxD, (std::vector<int>{40, 0}));
  // The frames are deleted with the display.
  std::ofstream(DeformedShape::FramePath(1)) << "x";
  TheResultDisplay().ClearAll();
  EXPECT_FALSE(fs::exists(DeformedShape::FramePath(1)));
  for (int p = 0; p < ModelStore().nodes.GetCount(); ++p) EXPECT_EQ(ModelStore().nodes.GetAt(p)->disp[0], 0.0);
}

// Displacements and mode shapes that hold values no analysis produces (a damaged copy of the
// building's job): the shape stays off with a message that names the file and what it holds, and
// no caption shows "inf", "nan", a 300-digit maximum or a period of 0 s.
TEST_F(ResultChain, NonFiniteDisplacementsAndModesAreToldNotDrawn) {
  const fs::path job = RunJob("BUILD3", Building());
  ASSERT_FALSE(job.empty());
  struct Case {
    const char* what;
    const char* ext;
    int record;
    bool eigenvalue;  // the record's trailing real, else its first value
    double v;
    int (DeformedShape::*show)(bool);
    const char* found;
  } cases[] = {
      {"load case 1, NaN", "DIS", 1, false, std::nan(""), &DeformedShape::ShowLoadCase, "非数值(NaN)"},
      {"load case 1, 1e300", "DIS", 1, false, 1e300, &DeformedShape::ShowLoadCase, "数值1e+300"},
      {"mode 1, infinite eigenvalue", "VEC", 1, true, HUGE_VAL, &DeformedShape::ShowMode, "无穷大的数值"},
      {"mode 1, NaN eigenvalue", "VEC", 1, true, std::nan(""), &DeformedShape::ShowMode, "非数值(NaN)"},
      {"mode 1, infinite value", "VEC", 1, false, -HUGE_VAL, &DeformedShape::ShowMode, "无穷大的数值"},
  };
  for (const Case& c : cases) {
    const fs::path copy = dir / "copy";
    fs::remove_all(copy);
    fs::copy(job, copy);
    CPostaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((copy / "BUILD3.SYS").string().c_str())) << c.what;
    const int64_t neq = TheResult().GetEquationNum();
    {
      std::fstream f(copy / (std::string("BUILD3.") + c.ext), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(((c.record - 1) * (neq + 1) + (c.eigenvalue ? neq : 0)) * 8);
      f.write(reinterpret_cast<const char*>(&c.v), 8);
    }
    PostaSettings().options.curLoadCase = 1, PostaSettings().options.curMode = 1;
    ThePostaUi().messages.clear();
    DeformedShape& d = TheResultDisplay().deformed;
    EXPECT_EQ((d.*c.show)(false), 0) << c.what;
    EXPECT_EQ(d.mode, 0) << c.what;
    EXPECT_EQ(TheResultDisplay().Caption(), "") << c.what;
    ASSERT_EQ(ThePostaUi().messages.size(), 1u) << c.what;
    const std::string m = ThePostaUi().messages[0].str();
    EXPECT_EQ(m.rfind("结果文件" + (copy / (std::string("BUILD3.") + c.ext)).string() + "的第1个记录中有", 0), 0u)
        << c.what << ": " << m;
    EXPECT_NE(m.find(c.found), std::string::npos) << c.what << ": " << m;
  }
}

// Every output step of a time history against NAME.STP; the animation's common scale.
TEST_F(ResultChain, TimeHistoryStepsEqualTheStepPrint) {
  const std::string data = Building() +
                           "\r\nSTEP\r\n15 1500 0 T=8 1 D=0.001\r\nN=8 T=0 0.1 0.2 0.35 0.5 0.6 0.8 1.0 "
                           "F=0 1.5 -2.0 2.5 -1.0 0.5 -0.3 0 \r\n1 39 L=1 D=1 0 0\r\n0\r\n";
  const fs::path job = Open("TH", data);
  ASSERT_FALSE(job.empty());
  std::vector<double> times;
  const auto tables = ReadJointTables(job / "TH.STP", &times, "RESPONSE AT TIME");
  ASSERT_EQ(tables.size(), 15u);
  ASSERT_EQ(TheResult().GetHistStepNum(), 15);
  const int nodes = TheResult().GetNodeNum();
  // Each step's largest translation from the print alone (the nodes Posta holds).
  std::vector<double> stepMax;
  for (const auto& t : tables) {
    double m = 0;
    for (const auto& [n, v] : t)
      if (n <= nodes) m = std::max({m, std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    stepMax.push_back(m);
  }
  const double M = *std::max_element(stepMax.begin(), stepMax.end());
  DeformedShape& d = TheResultDisplay().deformed;
  PostaSettings().options.maxD = 40;
  PostaSettings().options.curHistStep = 3;
  ASSERT_EQ(d.AnimateTimeHistory(1), 1);
  EXPECT_EQ(d.mode, 15);
  EXPECT_NEAR(d.maxAbs, M, 5e-5 * M);
  ASSERT_EQ(view.maxD.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_NEAR(view.maxD[i], 40 * stepMax[i] / M, 1.0) << i;
    EXPECT_EQ(view.steps[i], int(i) + 1);
  }
  EXPECT_EQ(PostaSettings().options.curHistStep, 3);
  EXPECT_EQ(d.frameCount, 15);
  // A single step shown: translations and time as printed.
  for (int i : {1, 8, 15}) {
    PostaSettings().options.curHistStep = static_cast<int16_t>(i);
    ASSERT_EQ(d.ShowTimeHistory(1), 1);
    EXPECT_EQ(d.mode, 5);
    EXPECT_NEAR(d.time, times[size_t(i - 1)], 1e-6);
    for (const auto& [n, v] : tables[size_t(i - 1)]) {
      const ViewNode* node = ModelStore().nodes.Lookup(n);
      if (!node || n > nodes) continue;
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(node->disp[c], v[size_t(c)], 5e-5 * M) << i << " " << n;
    }
    EXPECT_NE(d.Describe().find(FormatC("第%d个响应点(时间=%6.3f秒)的位移响应", i, times[size_t(i - 1)])),
              std::string::npos);
  }
  // No velocities were written: the read fails with the message and the shape stays off.
  ThePostaUi().messages.clear();
  EXPECT_EQ(d.AnimateTimeHistory(2), 0);
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(ThePostaUi().messages.size(), 1u);
}

// A cantilever under a tip load: displacement texts and deflection against P L^3 / 3 E I, forces
// against NAME.F3 and P (L - x).
TEST_F(ResultChain, CantileverTextsEqualClosedFormsAndTheForcePrint) {
  const double L = 4, P = 10, E = 2e8, I = 1e-4;
  const std::string data =
      "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 F=0 0 -10 0 0 0\n\n"
      "JOINT\n1 C=0 0 0\n2 C=4 0 0\n\nFRAME\n1 0 2 O=2\n1 A=0.01 J=2E-4 I=1E-4 5E-5 G=8E7 E=2E8 C=0\n"
      "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n";
  const fs::path job = Open("CANT", data);
  ASSERT_FALSE(job.empty());
  const double tip = P * L * L * L / (3 * E * I), slope = P * L * L / (2 * E * I);
  const std::string node = NodeInfoText(2);
  ASSERT_EQ(node.rfind("2号节点, 坐标:(4 0 0)\r\n楼层号:", 0), 0u) << node;
  const std::string key = "\r\n  工况1的位移: Ux Uy Uz Rx Ry Rz\r\n";
  const size_t p = node.find(key);
  ASSERT_NE(p, std::string::npos) << node;
  std::istringstream in(node.substr(p + key.size()));
  double u[6];
  for (double& x : u) in >> x;
  EXPECT_NEAR(u[2], -tip, 0.006 * tip);
  EXPECT_NEAR(std::fabs(u[4]), slope, 0.006 * slope);
  EXPECT_EQ(node.substr(p + key.size(), 11), FormatC("%10.2E ", 0.0));

  double defl[1] = {0};
  ASSERT_EQ(GetMaxDeflection(1, 2, defl), 1);
  EXPECT_NEAR(defl[0], tip, 1e-9 * tip);
  const std::string member = ElementInfoText(kPickFrame, 1);
  EXPECT_NE(member.find(FormatC(" 工况1=%.2E", tip)), std::string::npos) << member;

  // Forces: the text of combination 1 and the print, M = P (L - x) and V = P.
  const PrintedForces printed = ReadForcePrint(job / "CANT.F3");
  ForceTextSet& ft = TheResultDisplay().forceText;
  PostaSettings().options.curLoadComb = 1;
  ft.kind = 1, ft.mode = 0;
  ASSERT_EQ(ft.Show(), 1);
  const DFrameForce& f = *ft.forces.GetByID(1);
  const auto& rows = printed.at(1).at(1);
  ASSERT_EQ(f.sections.size(), rows.size());
  for (size_t s = 0; s < rows.size(); ++s) {
    const double x = f.sections[s][0];
    EXPECT_NEAR(std::fabs(f.sections[s][3]), P * (L - x), 1e-6);
    EXPECT_NEAR(std::fabs(f.sections[s][2]), P, 1e-6);
    for (size_t k = 1; k < rows[s].size(); ++k) EXPECT_NEAR(f.sections[s][k], rows[s][k], 0.0015);
  }
  std::vector<std::string> lines;
  ft.DrawMemberForceText(1, lines);
  ASSERT_EQ(lines.size(), rows.size());
  EXPECT_EQ(lines.back(), "0 10 -40 0 0 0");
}

// The calculation report of the sample building: every period as the eigen program printed it in
// NAME.RIZ, and the mass participation of each earthquake direction as the result reader gives it.
TEST_F(ResultChain, ReportListsTheEigenPeriodsAndTheReadersMassParticipation) {
  const fs::path job = Open("BUILD3", Building());
  ASSERT_FALSE(job.empty());
  std::vector<double> periods;
  ReadJointTables(job / "BUILD3.RIZ", &periods, "PERIOD   <SEC>");
  ASSERT_EQ(periods.size(), 12u);
  const std::string path = (dir / "report.txt").string();
  ASSERT_EQ(WriteCalculationReport(ModelStore(), TheResult(),
                                   [&](ReportOptionData& d) {
                                     d.path = path.c_str();
                                     return true;
                                   }),
            1);
  const std::string text = ReadAll(path);
  std::vector<double> listed;
  const std::string key = "振型: 周期=";
  for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + 1))
    listed.push_back(std::atof(text.c_str() + p + key.size()));
  ASSERT_EQ(listed.size(), periods.size());
  for (size_t k = 0; k < periods.size(); ++k) EXPECT_NEAR(listed[k], periods[k], 5.1e-5) << k + 1;

  const auto& dirs = ModelStore().specDirs;
  ASSERT_EQ(TheResult().GetSpecDirNum(), 2);
  ASSERT_EQ(dirs.GetCount(), 2);
  std::vector<double> ratio(2);
  ASSERT_EQ(TheResult().GetSpecMassPartRatio(dirs, nullptr, ratio.data()), 1);
  std::string line;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_GT(ratio[size_t(i - 1)], 0.5);  // a building's first twelve modes carry most of the mass
    line += FormatC(" 方向%d:%.4f ", i, ratio[size_t(i - 1)]);
  }
  EXPECT_NE(text.find("地震反应谱计算的振型参与质量系数\r\n" + line + "\r\n"), std::string::npos);
  // Read from the job files alone the model has no storeys and no materials: every node belongs to
  // storey 1 of tower 1, and the mass is the analysis's node mass in Z, as the reader gives it.
  EXPECT_NE(text.find("结构为不分层结构"), std::string::npos);
  const StoreyWeight* s = TheReportModel().FindStorey(1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(int(s->lists[kReportNodes].size()), ModelStore().nodes.GetCount());
  std::vector<double> mass(size_t(TheResult().GetNodeNum()) * 6);
  ASSERT_EQ(TheResult().GetAllNodeMass(mass.data()), 1);
  double mz = 0;
  for (int p = 0; p < ModelStore().nodes.GetCount(); ++p)
    mz += mass[6 * size_t(ModelStore().nodes.GetAt(p)->number - 1) + 2];
  EXPECT_GT(mz, 0);
  EXPECT_NEAR(TheReportModel().mass, mz, 1e-9 * mz);
  EXPECT_NE(text.find(FormatC("%-10.3f   %-10.3f\r\n", TheReportModel().mass, TheReportModel().gravity)),
            std::string::npos);
}
