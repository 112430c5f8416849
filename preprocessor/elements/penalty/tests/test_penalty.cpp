// Penalty couplings: a column standing on a stiff solid block through one shared node. The
// couplings Vek forms tie the column's rotations to the block, so that the column acts as a
// cantilever through the analysis core; with Rz held at the node only two elements are written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/document.h"
#include "model/projectfile.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "export/analysisexport.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "penalty/penalty.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "model/tests/jobresults.h"
#include "model/tests/vektest.h"

namespace {

std::string PenaltyText(PenaltyBuilder& b) {
  return CaptureFile([&b](std::FILE* f) { WritePenaltySegment(b, f); });
}

constexpr double kE = 2.0e8, kG = 8.0e7, kI = 6.75e-4, kJ = 1.14e-3, kL = 20.0;
int Id(int i, int j, int k) { return 1 + i + 3 * j + 9 * k; }

}  // namespace

class Penalty : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallShellKind();
    InstallSolidKind();
    VekStoreTest::SetUp();
    Model().project.solidsWithRotations = 0;
  }
  // The 2 x 2 x 2 block of unit cubes (nodes 1..27, base held), the column from the top centre
  // (node 23) up to node 28.
  static void Block() {
    MaterialRecord m;
    m.name = "stiff";
    m.E = 2e14;
    m.nu = 0.2;
    Model().materials.Add(m);
    Model().currentProperty.material = 1;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) ASSERT_EQ(AddNode({double(i), double(j), double(k)}), Id(i, j, k));
    ASSERT_EQ(AddNode({1, 1, 2 + kL}), 28);
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int n[8] = {Id(i, j, k + 1), Id(i + 1, j, k + 1), Id(i + 1, j + 1, k + 1), Id(i, j + 1, k + 1),
                            Id(i, j, k),     Id(i + 1, j, k),     Id(i + 1, j + 1, k),     Id(i, j + 1, k)};
          ASSERT_GT(AddSolid(kSolidHexahedron, n, 8), 0);
        }
    for (int n = 1; n <= 9; ++n) Model().nodes.GetByID(n)->restraint = 7;
    ASSERT_GT(AddFrameElement(28, 23, false), 0);
  }
};

TEST_F(Penalty, ColumnOnSolidBlockActsAsCantilever) {
  Block();
  PenaltyBuilder b;
  BuildPenaltyCouplings(b);
  // Nodes of solids alone have their rotations held; the shared node keeps them.
  EXPECT_EQ(Model().nodes.GetByID(14)->restraint, 56);
  EXPECT_EQ(Model().nodes.GetByID(1)->restraint, 7 | 56);
  EXPECT_EQ(Model().nodes.GetByID(23)->restraint, 0);
  ASSERT_EQ(b.couplings.size(), 1u);
  EXPECT_EQ(b.couplings[0].node, 23);
  const std::string pen = PenaltyText(b);
  EXPECT_EQ(pen.substr(0, 16), "\nPENALTY\n3 3 4\n1");
  EXPECT_NE(pen.find("3 M=3 N="), std::string::npos) << pen;
  // The candidates 14, 20, 24, 26 and 22 around node 23; the plane x = 1 through 14 (below, used
  // by all eight cubes), 20 and 26 scores best.
  EXPECT_EQ(b.couplings[0].candidates, (std::vector<int32_t>{14, 20, 26}));
  EXPECT_EQ(pen,
            "\nPENALTY\n3 3 4\n1 3 3\n1 G=0 0 1 \n2 G=0 0 -1 \n3 G=0 0 0 -2 0 0 \n2 3 4\n1 G=1 \n2 G=-1 \n"
            "3 G=0 0 0 0 1 -1 \n3 3 3\n1 G=1 \n2 G=-1 \n3 G=0 0 0 0 0 2 \n1 M=1 N=26 20 23 U=0.0 ACT=1\n"
            "2 M=2 N=14 26 23 U=0.0 ACT=1\n3 M=3 N=26 20 23 U=0.0 ACT=1\n");

  // Through the core: a tip force in X and one in Y, a torque about Z.
  std::string t = "SYSTEM\nN=28 L=1\n\nJOINT\n";
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* v = Model().nodes.GetAt(p);
    t += FormatC("%d C=%.10g %.10g %.10g\n", v->number, v->x, v->y, v->z);
  }
  t += "\nRESTRAINT\n";
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const uint8_t r = Model().nodes.GetAt(p)->restraint;
    t += FormatC("%d R=%d %d %d %d %d %d\n", p + 1, r & 1, (r >> 1) & 1, (r >> 2) & 1, (r >> 3) & 1, (r >> 4) & 1,
                 (r >> 5) & 1);
  }
  t += "\nLOADS\n28 L=1 F=1 2 0 0 0 3\n\n";
  t += FormatC("FRAME\n1 0 0 O=2\n1 A=0.09 J=%g I=%g %g E=%g G=%g C=0\n", kJ, kI, kI, kE, kG);
  t += "1 28 23 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n";
  {
    std::FILE* f = std::tmpfile();
    WriteSolidGroup(f, 1, nullptr);
    std::string s(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    s.resize(std::fread(s.data(), 1, s.size(), f));
    std::fclose(f);
    t += s;
  }
  t += pen + "\n";
  std::ofstream("JOB", std::ios::binary) << t;
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " JOB > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << SlurpFile("run.out") << t;
  const double cant = kL * kL * kL / (3 * kE * kI);
  EXPECT_NEAR(JobDisplacement(28, 0) / (1 * cant), 1.0, 5e-3);
  EXPECT_NEAR(JobDisplacement(28, 1) / (2 * cant), 1.0, 5e-3);
  EXPECT_NEAR(JobDisplacement(28, 5) / (3 * kL / (kG * kJ)), 1.0, 5e-3);
}

TEST_F(Penalty, HeldRotationWritesNoElementAndSolidsAloneNeedNone) {
  Block();
  Model().nodes.GetByID(23)->restraint = 32;  // Rz held at the column's foot
  PenaltyBuilder b;
  BuildPenaltyCouplings(b);
  const std::string pen = PenaltyText(b);
  EXPECT_EQ(pen.substr(0, 15), "\nPENALTY\n2 3 4\n");
  EXPECT_EQ(pen.find("3 M=3"), std::string::npos);
  // Without the column every solid node is held in rotation and no group is written.
  ClearModel(Model());
  SetDefaultSettings(Model());
  Model().project.solidsWithRotations = 0;
  MaterialRecord m;
  Model().materials.Add(m);
  int n[8];
  for (int i = 0; i < 8; ++i) n[i] = AddNode({double(i & 1), double((i >> 1) & 1), double(i >> 2)});
  const int order[8] = {n[4], n[5], n[7], n[6], n[0], n[1], n[3], n[2]};
  ASSERT_GT(AddSolid(kSolidHexahedron, order, 8), 0);
  PenaltyBuilder c;
  BuildPenaltyCouplings(c);
  EXPECT_TRUE(c.couplings.empty());
  EXPECT_EQ(PenaltyText(c), "");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Model().nodes.GetByID(n[i])->restraint, 56);
}

// A plate on a solid holds the drilling rotation (Rz) of the shared nodes, a membrane the two
// bending rotations.
TEST_F(Penalty, ShellTypesOnSolidsHoldTheirMissingRotations) {
  Block();
  ShellData().settings = ShellSettings();
  ShellData().settings.type = 2;
  ASSERT_GT(AddShell(Id(0, 0, 2), Id(1, 0, 2), Id(1, 1, 2), Id(0, 1, 2)), 0);
  ShellData().settings.type = 1;
  ASSERT_GT(AddShell(Id(1, 1, 2), Id(2, 1, 2), Id(2, 2, 2), Id(1, 2, 2)), 0);
  PenaltyBuilder b;
  BuildPenaltyCouplings(b);
  EXPECT_EQ(Model().nodes.GetByID(Id(1, 0, 2))->restraint & 56, 32);
  EXPECT_EQ(Model().nodes.GetByID(Id(2, 2, 2))->restraint & 56, 8 | 16);
  EXPECT_EQ(Model().nodes.GetByID(Id(1, 1, 2))->restraint & 56, 8 | 16 | 32);
}

// The whole export: a column and a slab on the solid block written by GenerateAnalysisFiles
// (SHELL, SOL21 and PENALTY groups) runs through the core; the model is left as it was.
TEST_F(Penalty, ExportOfSlabColumnAndBlockRunsThroughTheCore) {
  Block();
  InstallPenaltyExport();
  SectRecord sec;
  sec.name = "C400";
  sec.kind = 1;
  sec.dims[0] = 0.4, sec.dims[1] = 0.4;
  Model().sections.Add(sec);
  FrameElement& col = *FrameData().table.GetByID(1);
  col.section = 1, col.sectionKind = 0, col.material = 1;
  ShellData().settings = ShellSettings();
  ShellData().settings.type = 0;
  ASSERT_GT(AddShell(Id(0, 0, 2), Id(1, 0, 2), Id(1, 1, 2), Id(0, 1, 2)), 0);
  ShellData().settings.loadDef.kind = 1;
  for (int k = 0; k < 4; ++k) ShellData().settings.loadDef.values[k] = -5;
  ShellData().table.GetByID(1)->selected = 1;
  ApplyShellLoad();
  VekDocument doc{Model()};
  doc.SetProjectPath((dir + "/BLK.PRJ").c_str(), false);
  SetActiveDocument(Model(), &doc);
  SetJob("BLK");
  const std::vector<uint8_t> before = BuildProjectImage();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 0, 1)) << ui().LastMessage().GetString();
  SetActiveDocument(Model(), nullptr);
  EXPECT_EQ(BuildProjectImage(), before);
  std::string data;
  for (char c : SlurpFile(dir + "/BLK"))
    if (c != '\r') data += c;
  EXPECT_NE(data.find("\nSHELL\n"), std::string::npos);
  EXPECT_NE(data.find("\nSOL21\n"), std::string::npos);
  EXPECT_NE(data.find("\nPENALTY\n"), std::string::npos) << data;
  std::filesystem::current_path(dir);
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " BLK > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << SlurpFile("run.out") << data;
}
