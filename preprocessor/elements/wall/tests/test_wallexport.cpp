// Walls through the analysis export: the WALL group as written, the model left as it was, and
// a small wall building written by Vek run through the analysis core.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/document.h"
#include "model/nodes.h"
#include "model/vekstore.h"
#include "wall/wallexport.h"
#include "export/analysisexport.h"
#include "wall/tests/walltest.h"

namespace {

class WallExport : public WallTest {
 protected:
  void SetUp() override {
    WallTest::SetUp();
    doc.SetProjectPath((dir + "/WBOX.PRJ").c_str(), false);
    SetActiveDocument(Model(), &doc);
  }
  void TearDown() override {
    SetActiveDocument(Model(), nullptr);
    WallTest::TearDown();
  }
  static std::string Text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string out;
    for (char c : s.str())
      if (c != '\r') out += c;
    return out;
  }
  // Two storeys of 3 m over a 6 x 4 plan: four walls a storey generated below the picked top
  // edges, one with a window; the base fixed; a pressure on two walls in load case 1 and a
  // node load along X in case 2.
  void Build() {
    MakeStoreys(2, 3.0);
    AddC30Material();
    const NodePoint c[4] = {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}};
    for (int s = 1; s <= 2; ++s)
      for (int k = 0; k < 4; ++k) {
        NodePoint a = c[k], b = c[(k + 1) % 4];
        a.z = b.z = 3.0 * s;
        OnGenerateWalls(1, {a, b});
      }
    ASSERT_EQ(WallData().table.GetCount(), 8);
    for (int p = 0; p < Model().nodes.GetCount(); ++p)
      if (Model().nodes.GetAt(p)->z == 0) Model().nodes.GetAt(p)->restraint = 63;
    W(1).openingKind = 2;
    W(1).opening[0] = 1.2, W(1).opening[1] = 1.5, W(1).opening[2] = 0.9, W(1).opening[3] = 2.4;
    WallLoad p;
    p.S[6] = 2.0;
    const int k = FindOrAddWallLoad(p);
    W(1).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, k));
    W(5).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, k));
    Vector6 f;
    f.v[0] = 50;
    const int v = FindOrAddNodeLoadVector(f);
    for (int p2 = 0; p2 < Model().nodes.GetCount(); ++p2)
      if (Model().nodes.GetAt(p2)->z == 6) Model().nodes.GetAt(p2)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, v));
  }
  VekDocument doc{Model()};
};

}  // namespace

TEST_F(WallExport, GroupWrittenModelKeptAndRunByTheCore) {
  Build();
  const std::vector<uint8_t> before = Image();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
  EXPECT_EQ(FirstDifference(Image(), before), -1) << "the export changed the model";

  const std::string text = Text(dir + "/WBOX");
  const size_t at = text.find("\nWALL\n");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream seg(text.substr(at + 6));
  std::string header, material, load, comment, first;
  std::getline(seg, header);
  std::getline(seg, material);
  std::getline(seg, load);
  std::getline(seg, comment);
  std::getline(seg, first);
  EXPECT_EQ(header.rfind("M=1 L=1 Z=-1 I=0 0 0 O=2 T=", 0), 0u) << header;
  EXPECT_EQ(material, "1  M=0 W=25 U=0.2 I=30 E=3e+07 A=1.2E-5");
  EXPECT_EQ(load, "1 2 3 4 P=2.00 S=0.00 0.00 0.00 0.00 0.00 0.00 ");
  EXPECT_EQ(comment, "C    1 --------------- Level    1 ---------------");
  const WallElement& w = W(1);
  EXPECT_EQ(first + "\n", w.DataLineText(2, std::vector<int>{1, 0}.data()));
  EXPECT_NE(first.find(" B=1.2 1.5 0.9 2.4 "), std::string::npos);

  // The core reads the file and solves both load cases.
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " WBOX > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << Text(dir + "/run.out") << text;
}

// A wall without material fails the export with the wall check's message; no files are left.
TEST_F(WallExport, WallWithoutMaterialFailsTheExport) {
  Build();
  W(3).material = 0;
  EXPECT_FALSE(GenerateAnalysisFiles(1, 0, 1));
  EXPECT_EQ(ui().LastMessage(), "第3号墙单元材料数据不全，它被设置成选中状态!");
  EXPECT_FALSE(std::filesystem::exists(dir + "/WBOX"));
}

// Masses of wall loads: a 4 x 3 wall with a pressure of 2 and edge loads; the resultant against
// its closed form, shared to the corners (or to the upper corners with negative Z only).
TEST_F(WallExport, LoadMassesOfTheResultant) {
  const int w = Wall(0, 0, 4, 0, 0, 3);
  WallLoad ld;
  ld.S[6] = 2.0;  // pressure along the normal: |R| = 2 * 4 * 3 = 24
  W(w).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddWallLoad(ld)));
  WallLoad down;
  down.S[2] = down.S[3] = 1.5;  // edge loads along b = unit(W2 - W4) = -Z over h = 4: R = (0, 0, -6)
  W(w).loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddWallLoad(down)));
  Model().eigen.massFactors.items.clear();
  Model().eigen.massFactors.AddItem(1, 1.0f);
  Model().eigen.massFactors.AddItem(2, 0.5f);
  Model().project.gravity = 10.0f;
  const ElementKindHooks* h = FindElementKind(kKindWalls);
  ASSERT_TRUE(h && h->exportLoadMasses);
  for (int negZ : {0, 1}) {
    SCOPED_TRACE(negZ);
    Model().eigen.negativeZOnly = static_cast<uint8_t>(negZ);
    ExportContext ctx{Model()};
    ctx.nodes = Model().nodes.GetCount();
    ctx.massAcc.assign(static_cast<size_t>(ctx.N()), {0, 0, 0, 0});
    h->exportLoadMasses(ctx);
    for (int k = 0; k < 4; ++k) {
      const double m = ctx.massAcc[static_cast<size_t>(W(w).nodes[k] - 1)][2];
      // Normal: 24 * 1 / 10 and 6 * 0.5 / 10, a quarter each. Negative Z only: the horizontal
      // pressure gives nothing; the downward edge load 6 * 0.5 / 10 goes half to each upper corner.
      EXPECT_NEAR(m, negZ ? (k >= 2 ? 0.15 : 0.0) : 0.25 * (2.4 + 0.3), 1e-12) << k;
    }
  }
}
