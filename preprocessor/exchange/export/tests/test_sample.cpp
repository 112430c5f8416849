// The sample building of samples/building built in Vek's store and exported: the analysis of
// the exported data file gives the displacements, modes and member forces of the hand-written
// sample, its rigid floors stood in for by the floor hooks.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "model/othersections.h"
#include "model/vekstore.h"
#include "export/tests/exporttest.h"
#include "export/tests/samplebuilding.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"
#include "kavelresult/DResult.h"

namespace {

// Fixture that fills the shared store with the building and puts the floor hooks in place when a
// test calls Build. The hooks are global, so TearDown replaces them with empty ones; otherwise the
// next test's export in the same process would still see these floors.
class SampleBuilding : public ExportTest {
 protected:
  void TearDown() override {
    FloorHooks() = FloorExportHooks();
    ExportTest::TearDown();
  }
  void Build() {
    BuildSampleBuilding();
    InstallSampleFloors();
  }
};

// Largest absolute difference divided by the largest magnitude in b, the reference. One scale
// serves the whole vector: {1, 2.002} against {1, 2} gives 0.002 / 2 = 0.001. An all-zero
// reference yields the absolute difference. b must be at least as long as a.
double RelDiff(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0, diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    scale = std::max(scale, std::fabs(b[i])), diff = std::max(diff, std::fabs(a[i] - b[i]));
  return scale > 0 ? diff / scale : diff;
}

TEST_F(SampleBuilding, ExportAnalysesAsTheHandWrittenSample) {
  Build();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string ours = Data();
  // Nodes 10 to 36 follow three masters in groups of nine. The masters' mass sits in the first,
  // second and sixth components, just those whose R flag is 0.
  EXPECT_NE(ours.find("\nMASTER\n10 18 M=37\n19 27 M=38\n28 36 M=39\n"), std::string::npos) << ours;
  EXPECT_NE(ours.find("37 39 R=0  0  1  1  1  0\n"), std::string::npos);
  EXPECT_NE(ours.find("37 M=72 72 0 0 0 1464 \n"), std::string::npos);
  // 63 is six set bits, one for each degree of freedom, so the first nine nodes are fully fixed.
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_EQ(Model().nodes.GetAt(p)->restraint, p < 9 ? 63 : 0);
  // The hand-written sample beside it, both run through the chain.
  std::filesystem::create_directory(dir + "/ref");
  // The reference gets its own folder because both runs write a run.txt and their results beside
  // the job.
  std::filesystem::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", dir + "/ref/BUILD3");
  std::string run = std::string(KAVELRUN) + " FIXT > run.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/run.txt");
  std::string runRef = "cd ref && " + std::string(KAVELRUN) + " BUILD3 > run.txt 2>&1";
  ASSERT_EQ(std::system(runRef.c_str()), 0) << ReadText(dir + "/ref/run.txt");

  DResult a, b;
  ASSERT_TRUE(a.SetFileName((dir + "/FIXT").c_str(), 0));
  ASSERT_TRUE(b.SetFileName((dir + "/ref/BUILD3").c_str(), 0));
  // The buffers below are sized from a alone and filled from b too, so a mismatch has to stop the
  // test here.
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
      // With a carriage return left on, the comparisons with SFRAME and MASTER would fail.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "SFRAME") inFrames = true;
      if (line == "MASTER") inFrames = false;
      int e, i, j;
      // A line starting "5 2 11" stores member 5 under the ordered pair (2, 11); the same member
      // written from 11 to 2 would not be found.
      if (inFrames && line.find(" M=") != std::string::npos && std::sscanf(line.c_str(), "%d %d %d", &e, &i, &j) == 3)
        refNumber[{i, j}] = e;
    }
  }
  ASSERT_EQ(refNumber.size(), 63u);
  for (int k = 1; k <= 2; ++k) {
    CSortedIDVector<DFrameForce> fa, fb;
    ASSERT_TRUE(a.GetOneCombAllSframeForce(k, fa) && b.GetOneCombAllSframeForce(k, fb));
    int compared = 0;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement& e = *FrameData().table.GetAt(p);
      // A pair missing from the map comes back as 0, which the next check rejects.
      int r = refNumber[{e.nodeI, e.nodeJ}];
      ASSERT_TRUE(r > 0 && fa.IsValidID(e.number) && fb.IsValidID(r));
      const DFrameForce& x = *fa.GetByID(e.number);
      const DFrameForce& y = *fb.GetByID(r);
      ASSERT_EQ(x.sections.size(), y.sections.size());
      // The tolerance is absolute near zero and relative for large forces: 1e-9 at 0, 1e-6 at 999.
      for (size_t s = 0; s < x.sections.size(); ++s)
        for (int c = 0; c < 7; ++c)
          EXPECT_NEAR(x.sections[s][c], y.sections[s][c], 1e-9 * (1 + std::fabs(y.sections[s][c])));
      ++compared;
    }
    // An empty frame table would pass through the loop unchecked; the count rules that out.
    EXPECT_EQ(compared, 63);
  }
}

}  // namespace
