// The export of a whole model: a two-storey frame with loads, releases, entered masses, two
// combinations and Ritz modes, written to the data file and the library file, read back by the
// analysis core's reader and by the record library, and run through the analysis chain.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "model/othersections.h"
#include "model/vekstore.h"
#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "frame/frameexport.h"
#include "export/tests/exporttest.h"
#include "frame/tests/coremodel.h"
#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/records.h"
#include "kavelcore/readmodel.h"

namespace {

struct Fixture {
  std::vector<uint8_t> restraints;
  double massZ = 0;  // expected total of the MASS Z values
  double massX = 0;  // expected total of the MASS X values
};

class ExportModel : public ExportTest {
 protected:
  // Two storeys of 3.6 m over a plan of 2 x 1 bays (6 m, 5 m). Beams carry 12.5 kN/m (case 1)
  // and 5 kN/m (case 2); node loads of 20 kN along X in case 3; one beam is pinned at both
  // ends; node 14 carries an entered mass; modes from case 1 (factor 1) and case 2 (0.5).
  Fixture Build() {
    Fixture fx;
    MakeProperties();
    MakeStoreys(2, 3.6);
    const double xs[3] = {0, 6, 12}, ys[2] = {0, 5};
    for (int s = 0; s <= 2; ++s)
      for (double y : ys)
        for (double x : xs) N(x, y, 3.6 * s);
    auto node = [](int s, int iy, int ix) { return s * 6 + iy * 3 + ix + 1; };
    for (int iy = 0; iy < 2; ++iy)
      for (int ix = 0; ix < 3; ++ix) Model().nodes.GetByID(node(0, iy, ix))->restraint = 63;
    for (int s = 1; s <= 2; ++s)
      for (int iy = 0; iy < 2; ++iy)
        for (int ix = 0; ix < 3; ++ix) AddFrameElement(node(s, iy, ix), node(s - 1, iy, ix), false);
    FrameLoad dead, live;
    double p[2] = {0, -1}, q1[2] = {-12.5, -12.5}, q2[2] = {-5, -5};
    dead.distributed[2].AddPolyline(2, p, q1, 0);
    live.distributed[2].AddPolyline(2, p, q2, 0);
    const int d = FindOrAddFrameLoad(dead), l = FindOrAddFrameLoad(live);
    const double f1 = 1.0, f2 = 0.5, g = 9.8;
    for (int s = 1; s <= 2; ++s) {
      std::vector<std::pair<int, int>> beams;
      for (int iy = 0; iy < 2; ++iy)
        for (int ix = 0; ix < 2; ++ix) beams.push_back({node(s, iy, ix), node(s, iy, ix + 1)});
      for (int ix = 0; ix < 3; ++ix) beams.push_back({node(s, 0, ix), node(s, 1, ix)});
      for (auto [a, b] : beams) {
        int e = AddFrameElement(a, b, false);
        FrameElement& el = F(e);
        el.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, d));
        el.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, l));
        double L = el.Length();
        fx.massZ += (12.5 * f1 + 5 * f2) * L / g;
      }
    }
    FrameElement& pinned = F(FrameData().table.LastID());
    pinned.releases[0] = pinned.releases[3] = 100;
    Vector6 wind;
    wind.v[0] = 20;
    const int w = FindOrAddNodeLoadVector(wind);
    for (int s = 1; s <= 2; ++s)
      Model().nodes.GetByID(node(s, 0, 0))->loads.SetCaseValue(LoadCaseEntry::WithNumber(3, w));
    Vector6 m;
    m.v[0] = m.v[1] = m.v[2] = 2.5;
    Model().nodes.GetByID(14)->massIndex = FindOrAddNodeMassVector(m);
    fx.massZ += 2.5;
    fx.massX = fx.massZ;  // no rigid floor: every load mass acts in X, Y and Z
    RequestModes(4, 8);
    Model().eigen.massFactors.AddItem(1, 1.0f);
    Model().eigen.massFactors.AddItem(2, 0.5f);
    Model().loadCombinations.clear();
    Combination c1, c2;
    c1.items.AddItem(1, 1.2f), c1.items.AddItem(2, 1.4f);
    c2.items.AddItem(1, 1.0f), c2.items.AddItem(3, 1.4f);
    Model().loadCombinations = {c1, c2};
    for (int p2 = 0; p2 < Model().nodes.GetCount(); ++p2) fx.restraints.push_back(Model().nodes.GetAt(p2)->restraint);
    return fx;
  }
};

TEST_F(ExportModel, FixtureReadByTheCoreWithRestraintsKeptAndMassesOfTheLoads) {
  Fixture fx = Build();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string text = Data();
  // The model keeps the restraints the user entered.
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    EXPECT_EQ(Model().nodes.GetAt(p)->restraint, fx.restraints[p]) << p;

  // The golden data file (regenerate with KAVEL_UPDATE_GOLDEN=1 after a deliberate change).
  const std::string golden = std::string(EXPORT_GOLDEN_DIR) + "/FIXT";
  if (std::getenv("KAVEL_UPDATE_GOLDEN")) {
    std::filesystem::copy_file(dir + "/FIXT", golden, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(dir + "/FIXT.DKV", golden + ".DKV", std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(ReadText(dir + "/FIXT"), ReadText(golden));
  EXPECT_EQ(ReadText(dir + "/FIXT.DKV"), ReadText(golden + ".DKV"));

  kcore::Model model;
  ASSERT_TRUE(ReadCoreModel(text, model));
  ASSERT_EQ(model.groups.size(), 1u);
  EXPECT_EQ(model.groups[0].members.size(), 26u);
  double mz = 0, mx = 0;
  for (size_t n = 1; n < model.node.size(); ++n) {
    mz += model.node[n].mass[2];
    mx += model.node[n].mass[0];
    EXPECT_EQ(model.node[n].restraint, n <= 6 ? 63 : 0) << n;
  }
  EXPECT_NEAR(mz, fx.massZ, 1e-4 * fx.massZ);
  EXPECT_NEAR(mx, fx.massX, 1e-4 * fx.massX);
  EXPECT_EQ(model.node_loads.size(), 2u);

  // The library file read back section by section.
  COrderedVector<DMaterial> mats;
  COrderedVector<DFrameLoad> loads;
  COrderedVector<FrameLibRecord> frames;
  COrderedVector<DNodeMass> masses;
  COrderedVector<DCombFactor> combs;
  DEigen eigen;
  DCommonData common;
  bool seenCommon = false;
  DLibraryReader r;
  r.AddTable("MATERIAL", mats);
  r.AddTable("FRAMELOA", loads);
  r.AddTable("FRAMEELE", frames);
  r.AddTable("NODEMASS", masses);
  r.AddTable("FORCECOM", combs);
  r.AddRecord("EIGENCOM", eigen);
  r.AddRecord("COMMDATA", common, &seenCommon);
  ASSERT_EQ(r.ReadFile((dir + "/FIXT.DKV").c_str()), DLibraryReader::kOk) << r.FailedTag();
  EXPECT_EQ(mats.GetCount(), 1);
  EXPECT_EQ(loads.GetCount(), 2);
  ASSERT_EQ(frames.GetCount(), 26);
  EXPECT_EQ(combs.GetCount(), 2);
  EXPECT_EQ(eigen.compute, 1);
  EXPECT_EQ(eigen.modes, 4);
  EXPECT_TRUE(seenCommon);
  double libZ = 0;
  for (int i = 0; i < masses.GetCount(); ++i) libZ += masses[i].value[2];
  EXPECT_NEAR(libZ, fx.massZ, 1e-4 * fx.massZ);
  for (int i = 0; i < frames.GetCount(); ++i) {
    const FrameLibRecord& f = frames[i];
    EXPECT_EQ(f.storey, F(f.number).storey + 2);
    EXPECT_EQ(f.orientation, F(f.number).IsColumn() ? 2 : 1);
    EXPECT_EQ(f.loads.Entries(), F(f.number).IsColumn() ? 0 : 2);
  }

  // The whole chain on the exported job.
  std::string cmd = std::string(KAVELRUN) + " FIXT > run.txt 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir + "/run.txt");
}

TEST_F(ExportModel, IncompleteElementFailsTheExportAndKeepsTheOldFiles) {
  Build();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1));
  const std::string before = ReadText(dir + "/FIXT"), libBefore = ReadText(dir + "/FIXT.DKV");
  F(7).material = 0;
  ui().Clear();
  EXPECT_FALSE(GenerateAnalysisFiles(1, 0, 1));
  EXPECT_EQ(ui().LastMessage(), CString("第7号梁柱单元的材料数据不全!"));
  EXPECT_EQ(ReadText(dir + "/FIXT"), before);
  EXPECT_EQ(ReadText(dir + "/FIXT.DKV"), libBefore);
  EXPECT_FALSE(std::filesystem::exists(dir + "/FIXT.new"));
  F(7).material = 1;
  F(8).section = 9;
  EXPECT_FALSE(GenerateAnalysisFiles(1, 0, 1));
  EXPECT_EQ(ui().LastMessage(), CString("第8号梁柱单元的截面数据不全!"));
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_EQ(Model().nodes.GetAt(p)->restraint, p < 6 ? 63 : 0);
  // A section the analysis cannot take (an angle: its principal axes are turned) fails the export
  // with the section's message, before the core would stop on it.
  F(8).section = 1;
  SectRecord angle;
  angle.name = "L100";
  angle.kind = 5;
  angle.dims[0] = 0.1, angle.dims[1] = 0.1, angle.dims[2] = 0.01;
  Model().sections.Add(angle);
  F(8).section = static_cast<int16_t>(Model().sections.GetCount());
  ui().Clear();
  EXPECT_FALSE(GenerateAnalysisFiles(1, 0, 1));
  const std::string shown = ui().LastMessage().GetString();
  EXPECT_EQ(shown.rfind("第8号梁柱单元: 截面\"L100\"为L形截面", 0), 0u) << shown;
  EXPECT_EQ(ReadText(dir + "/FIXT"), before);
}

// X-braces pinned at their ends (both end moments released) in the end frame of a portal: the
// crossing node has no stiffness across the frame nor about its normal. The chain holds those
// freedoms with a warning naming the node, runs to its end, and the reactions balance the loads.
TEST_F(ExportModel, PinnedXBracesAnalyse) {
  MakeProperties();
  const int a = N(0, 0, 0), b = N(6, 0, 0), c = N(6, 0, 4), d = N(0, 0, 4), x = N(3, 0, 2);
  Model().nodes.GetByID(a)->restraint = Model().nodes.GetByID(b)->restraint = 63;
  AddFrameElement(d, a, false);
  AddFrameElement(c, b, false);
  AddFrameElement(d, c, false);
  for (auto [i, j] : {std::pair{x, a}, {c, x}, {x, b}, {d, x}}) {
    FrameElement& brace = F(AddFrameElement(i, j, false));
    brace.releases[0] = brace.releases[1] = brace.releases[3] = brace.releases[4] = 100;
  }
  Vector6 push;
  push.v[0] = 50, push.v[2] = -80;
  Model().nodes.GetByID(d)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(push)));
  Model().project.SelfWeightFromMaterials = 0;
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string run = "cd " + dir + " && " + KAVELRUN + " FIXT > run.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/run.txt");
  const std::string rcd = ReadText(dir + "/FIXT.RCD");
  EXPECT_NE(rcd.find("CORE-55"), std::string::npos) << rcd;
  EXPECT_EQ(rcd.find("CORE-52"), std::string::npos) << rcd;  // the reactions balance the loads
  EXPECT_TRUE(std::filesystem::exists(dir + "/FIXT.DIS"));
  // The print file's sums: loads (50, 0, -80) and reactions that cancel them.
  const std::string cor = Plain(ReadText(dir + "/FIXT.COR"));
  const size_t eq = cor.find("SUM OF REACTIONS");
  ASSERT_NE(eq, std::string::npos) << cor;
  int lc = 0;
  double v[6] = {};
  ASSERT_EQ(std::sscanf(cor.c_str() + cor.find('\n', eq) + 1, "%d %lf %lf %lf %lf %lf %lf", &lc, &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5]),
            7);
  EXPECT_NEAR(v[0], 50, 1e-4);
  EXPECT_NEAR(v[2], -80, 1e-4);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k] + v[k + 3], 0, 1e-4) << k;
}

TEST_F(ExportModel, PreconditionsUnsavedProjectAndTheOneWayQuestion) {
  Build();
  F(1).axialOnly = 1;
  ui().answers.push_back(kIdNo);
  EXPECT_FALSE(GenerateAnalysisFiles(0, 1, 1));
  EXPECT_NE(std::string(ui().LastMessage().GetString()).find("对这种结构进行迭代分析！\n是否继续？"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/FIXT"));
  // The analysis control does not ask.
  ui().Clear();
  EXPECT_TRUE(GenerateAnalysisFiles(1, 1, 1));
  EXPECT_TRUE(ui().messages.empty());
  // Without a library only the data file is written.
  std::filesystem::remove(dir + "/FIXT.DKV");
  EXPECT_TRUE(GenerateAnalysisFiles(1, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(dir + "/FIXT.DKV"));
  doc.SetProjectPath("", false);
  EXPECT_FALSE(GenerateAnalysisFiles(1, 1, 1));
  EXPECT_EQ(ui().LastMessage(), CString("当前项目没有保存，请先保存项目！"));
}

}  // namespace
