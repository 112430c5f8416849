// Solids: faces, shape checks, adding and deleting, loads, extrusion, the project section and the
// SOL21 / SOL8R segment; a slab on a solid block written by Vek run through the analysis core.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "model/projectfile.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "kavellib/records.h"
#include "model/tests/vektest.h"
#include "model/prjfields.h"

class SolidTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    InstallSolidKind();
    VekStoreTest::SetUp();
    SolidData().input = SolidInput();
    Model().project.solidsWithRotations = 0;
    Model().viewSettings.viewMode = 1;
  }
  static SolidElement& E(int n) { return *SolidData().table.GetByID(n); }
  // The 2 x 2 square at z = 0 (its nodes in `face`) extruded in `layers` layers of hexahedra
  // over `height`, of grade C30 concrete, with no self-weight from the materials.
  static void ExtrudeSquare(int layers, double height, int face[4]) {
    AddC30Material();
    Model().project.SelfWeightFromMaterials = 0;
    SolidData().input.genMode = 3;
    SolidData().input.layers = layers;
    SolidData().input.height = height;
    const int square[4] = {N(0, 0, 0), N(2, 0, 0), N(2, 2, 0), N(0, 2, 0)};
    std::copy(square, square + 4, face);
    ASSERT_TRUE(ExtrudeFace(face));
  }
  // A unit cube: face 1-2-3-4 at z = top turning as `ccw` says seen from above, 5-8 below.
  static int Cube(double x0, bool ccw, bool topFirst = true) {
    const double zt = topFirst ? 1 : 0, zb = topFirst ? 0 : 1;
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int n[8];
    for (int i = 0; i < 4; ++i) {
      const int j = ccw ? i : (4 - i) % 4;
      n[i] = N(x0 + sq[j][0], sq[j][1], zt);
      n[4 + i] = N(x0 + sq[j][0], sq[j][1], zb);
    }
    return AddSolid(kSolidHexahedron, n, 8);
  }
};

TEST_F(SolidTest, FacesAndEdges) {
  int s = Cube(0, true);
  ASSERT_GT(s, 0);
  int f[4], flag = 0;
  ASSERT_EQ(E(s).GetFace(2, f, flag), 4);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(f[0], E(s).nodes[1]);
  EXPECT_EQ(f[3], E(s).nodes[5]);
  EXPECT_EQ(E(s).GetFace(7, f, flag), 0);
  SolidElement w;
  w.kind = kSolidWedge;
  const int wn[6] = {1, 2, 3, 4, 5, 6};
  w.SetNodes(6, wn);
  EXPECT_EQ(w.GetFace(4, f, flag), 3);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(w.GetFace(5, f, flag), 3);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(SolidEdge(kSolidHexahedron, 17)[1], 5);
  EXPECT_EQ(SolidEdge(kSolidHexahedron, 21), nullptr);
  EXPECT_EQ(SolidEdge(kSolidTetrahedron, 10)[0], 3);
}

TEST_F(SolidTest, AddingRefusesShortListsAndDuplicates) {
  int n[8];
  for (int i = 0; i < 8; ++i) n[i] = N(i, 0, 0);
  EXPECT_EQ(AddSolid(kSolidHexahedron, n, 7), 0);
  EXPECT_EQ(AddSolid(kSolidTetrahedron, n, 4), 1);
  const int r[4] = {n[3], n[2], n[1], n[0]};
  EXPECT_EQ(AddSolid(kSolidTetrahedron, r, 4), 0);
  EXPECT_EQ(std::string(ui().LastMessage()), "单元已存在!");
  EXPECT_EQ(Model().nodes.GetByID(n[0])->elementCount, 1);
  EXPECT_EQ(Model().elementFilter.ranges[4].to, 1);
}

TEST_F(SolidTest, ShapeChecks) {
  AddC30Material();
  // Top face 1-4 counter-clockwise seen from above, 5-8 below: passes.
  int good = Cube(0, true);
  EXPECT_TRUE(CheckSolidShape(E(good)));
  // Both ends clockwise seen from above with 1-4 on top: upside down.
  int bad = Cube(3, false);
  EXPECT_FALSE(CheckSolidShape(E(bad)));
  EXPECT_EQ(std::string(ui().LastMessage()), FormatC("%d号三维元的上下表面倒置了, 单元将被设置成选中状态.", bad));
  EXPECT_TRUE(E(bad).selected);
  // A 20-node hexahedron whose node 9 lies off the middle of edge 1-2 gets it moved there.
  std::vector<int> nodes(E(good).nodes.begin(), E(good).nodes.end());
  for (int p = 9; p <= 20; ++p) {
    const int* ed = SolidEdge(kSolidHexahedron, p);
    const ModelNode* a = Model().nodes.GetByID(nodes[static_cast<size_t>(ed[0] - 1)]);
    const ModelNode* b = Model().nodes.GetByID(nodes[static_cast<size_t>(ed[1] - 1)]);
    nodes.push_back(N((a->x + b->x) / 2 + (p == 9 ? 0.1 : 0), (a->y + b->y) / 2, (a->z + b->z) / 2 + 10));
  }
  ui().Clear();
  int q = AddSolid(kSolidHexahedron, nodes.data(), 20);
  ASSERT_GT(q, 0);
  EXPECT_TRUE(CheckSolidShape(E(q)));
  const ModelNode* m9 = Model().nodes.GetByID(E(q).nodes[8]);
  EXPECT_NEAR(m9->x, 0.5, 1e-12);
  EXPECT_NEAR(m9->z, 1, 1e-12);
  // With rotations at the solids, a wedge fails the data check.
  const int w[6] = {N(5, 0, 1), N(6, 0, 1), N(5, 1, 1), N(5, 0, 0), N(6, 0, 0), N(5, 1, 0)};
  ASSERT_GT(AddSolid(kSolidWedge, w, 6), 0);
  Model().project.solidsWithRotations = 1;
  ui().Clear();
  SolidData().table.GetByID(bad)->live = 0;
  Solids::DeleteMarked();
  EXPECT_EQ(CheckSolids(), 0);
  EXPECT_EQ(std::string(ui().LastMessage()),
            "有些三维实体元并非六面体形状, 而带旋转自由度的三维实体元只能是六面体形状.");
  EXPECT_FALSE(ConvertSolidsToSol8r());
}

// Deleting a solid leaves the supports the user set; the rotational restraints that nodes used
// by solids alone carry go with the last solid at the node.
TEST_F(SolidTest, DeleteKeepsUserSupportsAndUndoRestoresBytes) {
  AddC30Material();
  int a = Cube(0, true), b = Cube(1, true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ModelNode& base = *Model().nodes.GetByID(E(a).nodes[4]);
  base.restraint = 7 | 56;  // support by the user, rotations held as a solid-only node
  ModelNode& shared = *Model().nodes.GetByID(E(a).nodes[1]);
  shared.restraint = 56;
  // Keep the nodes: another element uses them all (a shell on the base, a shell at the top).
  const std::vector<uint8_t> before = BuildProjectImage();
  Model().undo.BeginGroup();
  E(a).selected = 1;
  Solids::DeleteSelected();
  Model().undo.EndGroup();
  EXPECT_EQ(SolidData().table.GetCount(), 1);
  // Node 5 of the deleted cube was freed and removed with it; the shared node keeps its
  // rotations while the other cube still holds it.
  EXPECT_FALSE(Model().nodes.IsValidID(base.number));
  EXPECT_EQ(Model().nodes.GetByID(E(b).nodes[0])->restraint, 56);
  const std::vector<uint8_t> after = BuildProjectImage();
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(BuildProjectImage(), before);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(BuildProjectImage(), after);
  // A node that stays (used by a shell) after its last solid goes keeps its support.
  ShellData().settings = ShellSettings();
  const SolidElement& s = E(b);
  const int sh = AddShell(s.nodes[4], s.nodes[5], s.nodes[6], s.nodes[7]);
  ASSERT_GT(sh, 0);
  ModelNode& kept = *Model().nodes.GetByID(s.nodes[5]);
  kept.restraint = 7 | 56;
  E(b).selected = 1;
  Solids::DeleteSelected();
  EXPECT_EQ(Model().nodes.GetByID(kept.number)->restraint, 7);
}

TEST_F(SolidTest, LoadsOnTheFaceInThePlane) {
  AddC30Material();
  int s = Cube(0, true);  // top face at z = 1
  Model().viewSettings.workPlaneZ = 1;
  Model().project.currentLoadCase = 1;
  SolidLoadDef& d = SolidData().input.definition;
  d.kind = 1, d.mode = 2;
  d.values[0] = d.values[1] = d.values[2] = d.values[3] = 2;
  E(s).selected = 1;
  ApplySolidLoads();
  d.mode = 1;
  d.values[0] = d.values[1] = d.values[2] = d.values[3] = 5;
  E(s).selected = 1;
  ApplySolidLoads();
  ASSERT_NE(E(s).loads.FindCase(1), nullptr);
  const SolidLoad& L = SolidData().loads.GetAt(E(s).loads.FindCase(1)->GetInt() - 1);
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(L.P[16 + j], 7);  // face 5: 1-2-3-4
  EXPECT_EQ(L.LineText(), "P5=7.000 7.000 7.000 7.000 \n");
  // Hydrostatic with G = 0 clears the flag; the record left zero goes from the solid.
  Model().project.currentLoadCase = 2;
  d.kind = 2;
  for (double& v : d.values) v = 0;
  E(s).selected = 1;
  ApplySolidLoads();
  EXPECT_EQ(E(s).loads.FindCase(2), nullptr);
  d.values[6] = 10, d.values[2] = 1;
  E(s).selected = 1;
  ApplySolidLoads();
  const SolidLoad& H = SolidData().loads.GetAt(E(s).loads.FindCase(2)->GetInt() - 1);
  EXPECT_EQ(H.LineText(), "WATER=5 G=10.000 C=0.000 0.000 1.000 N=0.000 0.000 0.000 \n");
  // A wedge's triangular face repeats its third value in the fourth item.
  const int w[6] = {N(5, 0, 1), N(6, 0, 1), N(5, 1, 1), N(5, 0, 0), N(6, 0, 0), N(5, 1, 0)};
  int ws = AddSolid(kSolidWedge, w, 6);
  d.kind = 1, d.mode = 2;
  d.values[0] = 1, d.values[1] = 2, d.values[2] = 3;
  Model().project.currentLoadCase = 1;
  E(ws).selected = 1;
  ApplySolidLoads();
  const SolidLoad& T = SolidData().loads.GetAt(E(ws).loads.FindCase(1)->GetInt() - 1);
  EXPECT_FLOAT_EQ(T.P[12 + 3], 3);
  // A solid above the working level has no face in the plane: its loads stay.
  Model().viewSettings.workPlaneZ = 0;
  E(s).selected = 1;
  ApplySolidLoads();
  EXPECT_NE(E(s).loads.FindCase(1), nullptr);
  EXPECT_EQ(E(s).FaceInPlane(true, 0), 0);
  EXPECT_EQ(E(s).FaceInPlane(true, 1), 5);
}

// A quadrilateral face extruded in two layers of 20-node hexahedra: the middle face's nodes are
// made once; the element lines and the SOL21 control block as written.
TEST_F(SolidTest, ExtrusionAndSegmentLines) {
  Model().project.OutputElementForces = 1;
  int face[4];
  ASSERT_NO_FATAL_FAILURE(ExtrudeSquare(2, 2, face));
  ASSERT_EQ(SolidData().table.GetCount(), 2);
  EXPECT_EQ(E(1).NodeCount(), 20);
  EXPECT_EQ(E(2).NodeCount(), 20);
  EXPECT_EQ(Model().nodes.GetCount(), 12 + 20);  // 3 x 4 corners, 3 x 4 face edges, 2 x 4 joining
  for (int i = 0; i < 4; ++i) EXPECT_EQ(E(2).nodes[static_cast<size_t>(i)], E(1).nodes[static_cast<size_t>(4 + i)]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(E(2).nodes[static_cast<size_t>(8 + i)], E(1).nodes[static_cast<size_t>(12 + i)]);
  EXPECT_TRUE(CheckSolids());
  EXPECT_EQ(E(1).DataLineText(),
            "1 S=1 O=1 J=20 M=1 0 L=0 ACT=1\nN=1 2 3 4 5 6 7 8 &\nP=9 10 11 12 13 14 15 16 17 18 19 20 \n");
  const std::string seg = CaptureFile([](FILE* f) { WriteSolidGroup(f, 2, nullptr); });
  EXPECT_EQ(seg.substr(0, seg.find("C       单元数据\n")),
            "\nSOL21\nC   第一部分控制数据         \n1 1 0 0 E=21 3 I=3 3 O=2 P=1 1  T=1 \n"
            "C     材料数据\n1 1  W=25 M=2.5\n U=0.2 E=3e+07 A=1.2E-5\n"
            "C      应力输出点\n1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 \n"
            "2 L=1 2 3 4 5 6 7 8 9 10 \n3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 \n");
  // Mesh counts 3 and 0 are refused.
  ui().textAnswers = {"3 0"};
  const double P[4][3] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
  EXPECT_FALSE(MeshQuadAndExtrude(P));
  EXPECT_EQ(std::string(ui().messages.at(0)), "单元生成数必须大于0！");
}

TEST_F(SolidTest, ProjectRoundTripAndOldForm) {
  AddC30Material();
  SolidData().input.genMode = 1;
  SolidData().input.definition.values[2] = 4.5;
  int s = Cube(0, true);
  Model().viewSettings.workPlaneZ = 1;
  SolidData().input.definition.kind = 1;
  SolidData().input.definition.values[0] = 3;
  E(s).selected = 1;
  ApplySolidLoads();
  E(s).stage = 2;
  const std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  SolidData().input = SolidInput();
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(SolidData().table.GetCount(), 1);
  EXPECT_EQ(BuildProjectImage(), image);
  // A version 500 section: the solid takes the number of its place, ten load slots, an int32
  // type code, the wedge's old face-5 pressure moved to face 4.
  ClearModel(Model());
  for (int n = 1; n <= 6; ++n) N(n, 0, 0);  // the nodes the solid names, read before it
  PrjWriter w;
  w.I32(0), w.I32(3);  // generation settings of old files: skipped, layers
  MaterialRecord m;
  SaveRecord(w, m);
  w.Zeros(32);
  w.I32(1);   // one solid
  w.I32(77);  // number
  w.I16(-1), w.I16(0);
  w.I32(1);  // type code 1: wedge
  w.I32(1);  // material
  w.I32(6);  // node count
  for (int n = 1; n <= 6; ++n) w.I32(n);
  w.Zeros(2);
  for (int i = 0; i < 10; ++i) w.I32(i == 2 ? 1 : 0);
  w.I32(0);  // own materials
  w.I32(1);  // one load: four float64 of face 5
  for (int j = 0; j < 4; ++j) w.F64(j + 1.0);
  PrjReader r(w.Data().data(), w.Data().size());
  ASSERT_EQ(LoadSolids(r, 500), 1);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(SolidData().input.layers, 3);
  ASSERT_TRUE(SolidData().table.IsValidID(1));
  EXPECT_EQ(E(1).kind, kSolidWedge);
  ASSERT_NE(E(1).loads.FindCase(3), nullptr);
  const SolidLoad& L = SolidData().loads.GetAt(E(1).loads.FindCase(3)->GetInt() - 1);
  EXPECT_FLOAT_EQ(L.P[12], 1);
  EXPECT_FLOAT_EQ(L.P[16], 0);
}

// A slab on a solid block, both written by Vek, through the analysis core.
TEST_F(SolidTest, SlabOnSolidBlockRunsThroughTheCore) {
  int top[4];
  ASSERT_NO_FATAL_FAILURE(ExtrudeSquare(1, 1, top));
  ShellData().settings = ShellSettings();
  ShellData().settings.type = 0;
  ASSERT_GT(AddShell(top[0], top[1], top[2], top[3]), 0);
  ASSERT_GT(AddShell(top[1], N(4, 0, 0), N(4, 2, 0), top[2]), 0);
  ShellData().settings.loadDef.kind = 1;
  for (int k = 0; k < 4; ++k) ShellData().settings.loadDef.values[k] = -10;
  ShellData().table.GetByID(2)->selected = 1;
  ApplyShellLoad();
  ASSERT_TRUE(CheckSolids());
  std::vector<int> shellUse(static_cast<size_t>(Model().nodes.LastID()) + 1, 0);
  for (int p = 0; p < ShellData().table.GetCount(); ++p)
    for (int k = 0; k < 4; ++k) shellUse[static_cast<size_t>(ShellData().table.GetAt(p)->nodes[k])] = 1;
  std::string t = FormatC("SYSTEM\nN=%d L=1\n\nJOINT\n", Model().nodes.GetCount());
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* v = Model().nodes.GetAt(p);
    t += FormatC("%d C=%.10g %.10g %.10g\n", v->number, v->x, v->y, v->z);
  }
  // The base held; the nodes of solids alone without rotations; the slab's drilling held.
  t += "\nRESTRAINT\n";
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* v = Model().nodes.GetAt(p);
    const int u = v->z < -1 + 1e-9 ? 1 : 0, r = shellUse[static_cast<size_t>(v->number)] ? 0 : 1;
    t += FormatC("%d R=%d %d %d %d %d 1\n", v->number, u, u, u, r, r);
  }
  t += CaptureFile([](FILE* f) { WriteShellSegment(f, nullptr); });
  t += CaptureFile([](FILE* f) { WriteSolidGroup(f, 1, nullptr); });
  t += "\n";
  std::ofstream("JOB", std::ios::binary) << t;
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " JOB > run.out 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  std::ifstream out("run.out");
  std::stringstream ss;
  ss << out.rdbuf();
  EXPECT_EQ(WEXITSTATUS(st), 0) << ss.str() << "\n" << t;
}

// With rotations at the solids: the 20-node hexahedra become 8-node ones, their rotation
// restraints go, the group is SOL8R with its library records; information text of a solid.
TEST_F(SolidTest, Sol8rConversionSegmentAndLibrary) {
  AddC30Material();
  SolidData().input.genMode = 3;
  SolidData().input.layers = 1;
  const int face[4] = {N(0, 0, 0), N(1, 0, 0), N(1, 1, 0), N(0, 1, 0)};
  ASSERT_TRUE(ExtrudeFace(face));
  Model().nodes.GetByID(E(1).nodes[0])->restraint = 7 | 56;
  const int edge = E(1).nodes[8];
  ASSERT_TRUE(ConvertSolidsToSol8r());
  EXPECT_EQ(E(1).NodeCount(), 8);
  EXPECT_EQ(Model().nodes.GetByID(E(1).nodes[0])->restraint, 7);
  EXPECT_EQ(Model().nodes.GetByID(edge)->elementCount, 0);
  Model().project.solidsWithRotations = 1;
  E(1).loads.SetCaseValue(LoadCaseEntry::WithNumber(2, 1));
  SolidLoad L;
  L.P[20] = 1.5f;
  SolidData().loads.Add(L);
  {
    bofstream out("S.DKV");
    const std::string seg = CaptureFile([&](FILE* f) { WriteSolidGroup(f, 2, &out); });
    EXPECT_EQ(seg.substr(0, 7), "\nSOL8R\n");
    EXPECT_NE(seg.find("C      荷载数据\n1 P6=1.500 0.000 0.000 0.000 \n"), std::string::npos) << seg;
    EXPECT_NE(seg.find("1 S=1 O=1 J=8 M=1 0 L=0 1  ACT=1\nN=1 2 3 4 5 6 7 8 \n"), std::string::npos) << seg;
  }
  bifstream in("S.DKV");
  ASSERT_TRUE(NextSection(in, "SOL8RLOA", true));
  ASSERT_TRUE(NextSection(in, "SOL8RELE"));
  COrderedVector<DSol8rBase> els(0, 128);
  ASSERT_TRUE(els.Read(in));
  in.EndSection();
  ASSERT_EQ(els.GetCount(), 1);
  EXPECT_EQ(els.GetAt(0)->storey, 1);
  EXPECT_EQ(els.GetAt(0)->nodes[7], 8);
  ASSERT_EQ(els.GetAt(0)->loads.Entries(), 1);
  EXPECT_EQ(els.GetAt(0)->loads[0].loadCase, 2);
  E(1).selected = 1;
  EXPECT_EQ(std::string(ShowSolidInfo()),
            "楼层号:-1 图层:固定图层\r\n8节点的六面体单元\r\n材料:C30\r\n工况2下的荷载:\r\n第6个面上作用有分布压荷载:"
            "\r\n第1点(节点5)上的值=1.500\r\n第2点(节点6)上的值=0.000\r\n第3点(节点7)上的值=0.000\r\n第4点(节点8)"
            "上的值=0.000");
}

// Undo of the extrusion and of the load command gives back the project bytes; redo the ones after.
TEST_F(SolidTest, UndoRedoOfExtrusionAndLoadsRestoreProjectBytes) {
  AddC30Material();
  SolidData().input.genMode = 3;
  SolidData().input.layers = 2;
  SolidData().input.definition.kind = 1;
  SolidData().input.definition.values[0] = 4;
  Model().viewSettings.workPlaneZ = 0;
  const int face[4] = {N(0, 0, 0), N(2, 0, 0), N(2, 2, 0), N(0, 2, 0)};
  const std::vector<std::function<void()>> steps = {
      [&] {
        Model().undo.BeginGroup();
        ASSERT_TRUE(ExtrudeFace(face));
        Model().undo.EndGroup();
      },
      [&] {
        E(1).selected = 1;
        ApplySolidLoads();
      },
      [&] {
        Model().undo.BeginGroup();
        E(2).selected = 1;
        Solids::DeleteSelected();
        Model().undo.EndGroup();
      },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::vector<uint8_t> before = BuildProjectImage();
    steps[i]();
    const std::vector<uint8_t> after = BuildProjectImage();
    EXPECT_NE(before, after) << i;
    ASSERT_TRUE(Model().undo.UndoGroup()) << i;
    EXPECT_EQ(BuildProjectImage(), before) << i;
    ASSERT_TRUE(Model().undo.RedoGroup()) << i;
    EXPECT_EQ(BuildProjectImage(), after) << i;
  }
  EXPECT_EQ(SolidData().table.GetCount(), 1);
}
