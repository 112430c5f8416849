// The sample building of samples/building built in Vek's store and exported: the analysis of
// the exported data file gives the displacements, modes and member forces of the hand-written
// sample. The rigid floors are stood in for by the floor hooks (one generated master node per
// storey at (6, 5), the storey's masses at the master).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/othersections.h"
#include "exporttest.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"
#include "kavelresult/DResult.h"

namespace {

int CreateMasters(ExportContext& ctx) {
  ctx.masterPoints.clear();
  ctx.masterLevels.clear();
  for (int s = 1; s <= 3; ++s) ctx.masterPoints.push_back({6, 5, 3.6 * s}), ctx.masterLevels.push_back(s);
  return 3;
}
void TieSlaves(ExportContext& ctx) {
  for (int p = 0; p < NodeTable.GetCount(); ++p) {
    ModelNode& n = *NodeTable.GetAt(p);
    if (n.storey >= 1) n.master = ctx.nodes + n.storey, n.restraint |= 1 | 2 | 32;
  }
}
void AddMasses(ExportContext& ctx) {
  for (int s = 1; s <= 3; ++s) {
    auto& a = ctx.massAcc[static_cast<size_t>(ctx.nodes + s - 1)];
    a[0] += 72, a[1] += 72, a[3] += 1464;
  }
}

class SampleBuilding : public ExportTest {
protected:
  void TearDown() override {
    FloorHooks() = FloorExportHooks();
    ExportTest::TearDown();
  }
  static SfrSect UserSection(const float T[7], const float V[8], float A, const float I[2], const float S[2], float J) {
    SfrSect s;
    s.kind = 2;
    for (int i = 0; i < 7; ++i) s.P[i] = T[i];
    for (int i = 0; i < 8; ++i) s.P[7 + i] = V[i];
    s.P[15] = s.P[16] = A;
    s.P[17] = I[0], s.P[18] = I[1];
    s.P[24] = S[0], s.P[25] = S[1];
    s.P[43] = J;
    s.s[0] = 1;
    s.H = 3;
    return s;
  }
  void Build() {
    MaterialRecord steel;
    steel.name = "Q235";
    steel.grade = 0, steel.E = 2.06e8, steel.nu = 0.3, steel.weight = 78.5, steel.density = 7.85, steel.alpha = 1.2e-5;
    g_MaterialArray.Add(steel);
    const float T1[7] = {0.021f, 0.4f, 0.021f, 0.4f, 0.4f, 0.013f, 0.358f};
    const float V1[8] = {0.00327f, 0.00327f, 0.00112f, 0.00112f, 0.00327f, 0.00327f, 0.00112f, 0.00112f};
    const float I1[2] = {0.000654f, 0.000224f}, S1[2] = {0.00465f, 0.014f};
    const float T2[7] = {0.016f, 0.2f, 0.016f, 0.2f, 0.5f, 0.01f, 0.468f};
    const float V2[8] = {0.00184f, 0.00184f, 0.000214f, 0.000214f, 0.00184f, 0.00184f, 0.000214f, 0.000214f};
    const float I2[2] = {0.00046f, 2.14e-05f}, S2[2] = {0.00468f, 0.00533f};
    g_SteelSectionArray.Add(UserSection(T1, V1, 0.0215f, I1, S1, 2.73e-06f));
    g_SteelSectionArray.Add(UserSection(T2, V2, 0.0111f, I2, S2, 7.02e-07f));
    MakeStoreys(3, 3.6);
    for (int s = 0; s <= 3; ++s)
      for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) N(6.0 * ix, 5.0 * iy, 3.6 * s);
    for (int n = 1; n <= 9; ++n) NodeTable.GetByID(n)->restraint = 63;
    g_CurrentProperty.material = 1;
    g_CurrentProperty.sectionKind = 1;
    FrameLoad dead, live;
    double p[2] = {0, -1}, q1[2] = {-15, -15}, q2[2] = {-6, -6};
    dead.distributed[2].AddPolyline(2, p, q1, 0);
    live.distributed[2].AddPolyline(2, p, q2, 0);
    const int d = FindOrAddFrameLoad(dead), l = FindOrAddFrameLoad(live);
    auto node = [](int s, int iy, int ix) { return s * 9 + iy * 3 + ix + 1; };
    for (int s = 1; s <= 3; ++s) {
      g_CurrentProperty.steelSection = 1;
      for (int n = 1; n <= 9; ++n) F(AddFrameElement((s - 1) * 9 + n, s * 9 + n, false)).outputSections = 0;
      g_CurrentProperty.steelSection = 2;
      std::vector<std::pair<int, int>> beams;
      for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 2; ++ix) beams.push_back({node(s, iy, ix), node(s, iy, ix + 1)});
      for (int ix = 0; ix < 3; ++ix)
        for (int iy = 0; iy < 2; ++iy) beams.push_back({node(s, iy, ix), node(s, iy + 1, ix)});
      for (auto [a, b] : beams) {
        FrameElement& e = F(AddFrameElement(a, b, false));
        e.outputSections = 3;
        e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, d));
        e.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, l));
      }
    }
    Vector6 m;
    m.v[2] = 8;
    const int mi = FindOrAddNodeMassVector(m);
    for (int n = 10; n <= 36; ++n) NodeTable.GetByID(n)->massIndex = mi;
    g_EigenOptions.computeModes = 1;
    g_EigenOptions.method = 1;
    g_EigenOptions.modeCount = 12;
    g_EigenOptions.massFactors.items.clear();
    Combination c1, c2;
    c1.items.AddItem(1, 1.2f), c1.items.AddItem(2, 1.4f);
    c2.items.AddItem(1, 1.35f), c2.items.AddItem(2, 0.98f);
    g_LoadCombinations = {c1, c2};
    FloorHooks().createMasters = CreateMasters;
    FloorHooks().tieSlaves = TieSlaves;
    FloorHooks().addMasses = AddMasses;
  }
};

double RelDiff(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0, diff = 0;
  for (size_t i = 0; i < a.size(); ++i) scale = std::max(scale, std::fabs(b[i])), diff = std::max(diff, std::fabs(a[i] - b[i]));
  return scale > 0 ? diff / scale : diff;
}

TEST_F(SampleBuilding, ExportAnalysesAsTheHandWrittenSample) {
  Build();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string ours = Data();
  EXPECT_NE(ours.find("\nMASTER\n10 18 M=37\n19 27 M=38\n28 36 M=39\n"), std::string::npos) << ours;
  EXPECT_NE(ours.find("37 39 R=0  0  1  1  1  0\n"), std::string::npos);
  EXPECT_NE(ours.find("37 M=72 72 0 0 0 1464 \n"), std::string::npos);
  for (int p = 0; p < NodeTable.GetCount(); ++p) EXPECT_EQ(NodeTable.GetAt(p)->restraint, p < 9 ? 63 : 0);
  // The hand-written sample beside it, both run through the chain.
  std::filesystem::create_directory(dir + "/ref");
  std::filesystem::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", dir + "/ref/BUILD3");
  std::string run = std::string(KAVELRUN) + " FIXT > run.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/run.txt");
  std::string runRef = "cd ref && " + std::string(KAVELRUN) + " BUILD3 > run.txt 2>&1";
  ASSERT_EQ(std::system(runRef.c_str()), 0) << ReadText(dir + "/ref/run.txt");

  DResult a, b;
  ASSERT_TRUE(a.SetFileName((dir + "/FIXT").c_str(), 0));
  ASSERT_TRUE(b.SetFileName((dir + "/ref/BUILD3").c_str(), 0));
  ASSERT_EQ(a.GetNodeNum(), b.GetNodeNum());
  const int n6 = a.GetNodeNum() * 6;
  for (int k = 1; k <= 2; ++k) {
    std::vector<double> da(n6), db(n6);
    ASSERT_TRUE(a.GetOneCondDisp(k, da.data()) && b.GetOneCondDisp(k, db.data()));
    EXPECT_LT(RelDiff(da, db), 1e-9) << "load case " << k;
  }
  ASSERT_EQ(a.GetModeNum(), b.GetModeNum());
  for (int k = 1; k <= a.GetModeNum(); ++k) {
    std::vector<double> da(n6), db(n6);
    double ta = 0, tb = 0;
    ASSERT_TRUE(a.GetEigenDisp(k, da.data(), ta) && b.GetEigenDisp(k, db.data(), tb));
    EXPECT_NEAR(ta, tb, 1e-9 * tb) << "mode " << k;
    // A mode's sign is arbitrary.
    std::vector<double> neg(db);
    for (double& v : neg) v = -v;
    EXPECT_LT(std::min(RelDiff(da, db), RelDiff(da, neg)), 1e-6) << "mode " << k;
  }
  // Member forces, matched by their end nodes (the export numbers the members its own way).
  std::map<std::pair<int, int>, int> refNumber;
  {
    std::ifstream in(dir + "/ref/BUILD3");
    std::string line;
    bool inFrames = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "SFRAME") inFrames = true;
      if (line == "MASTER") inFrames = false;
      int e, i, j;
      if (inFrames && line.find(" M=") != std::string::npos && std::sscanf(line.c_str(), "%d %d %d", &e, &i, &j) == 3)
        refNumber[{i, j}] = e;
    }
  }
  ASSERT_EQ(refNumber.size(), 63u);
  for (int k = 1; k <= 2; ++k) {
    CSortedIDVector<DFrameForce> fa, fb;
    ASSERT_TRUE(a.GetOneCombAllSframeForce(k, fa) && b.GetOneCombAllSframeForce(k, fb));
    int compared = 0;
    for (int p = 0; p < FrameTable.GetCount(); ++p) {
      const FrameElement& e = *FrameTable.GetAt(p);
      int r = refNumber[{e.nodeI, e.nodeJ}];
      ASSERT_TRUE(r > 0 && fa.IsValidID(e.number) && fb.IsValidID(r));
      const DFrameForce& x = *fa.GetByID(e.number);
      const DFrameForce& y = *fb.GetByID(r);
      ASSERT_EQ(x.sections.size(), y.sections.size());
      for (size_t s = 0; s < x.sections.size(); ++s)
        for (int c = 0; c < 7; ++c) EXPECT_NEAR(x.sections[s][c], y.sections[s][c], 1e-9 * (1 + std::fabs(y.sections[s][c])));
      ++compared;
    }
    EXPECT_EQ(compared, 63);
  }
}

}  // namespace
