// Automatic meshing: the boundary panel's buttons, the mesh size and acceptance dialogs, the
// boundaries and nodes given to the mesher, and a slab meshed inside a drawn boundary, confirmed
// in the dialogs, covered with shells whose export the analysis core balances.
#include <cmath>

#include "mesher/areamesher.h"
#include "modeldlg/tests/dialogtest.h"
#include "shell/shell.h"
#include "modeldlg/meshdlgs.h"
#include "modeldlg/smalldlgs.h"
#include "view/viewtransform.h"

namespace {

class MeshDialogs : public DialogTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    DialogTest::SetUp();
    ShellData().settings = ShellSettings();
    Model().viewSettings.viewMode = 1;
    Model().viewSettings.workPlaneZ = 0;
  }
  static std::vector<std::array<double, 3>> Square(double x0, double y0, double a, double z = 0) {
    return {{x0, y0, z}, {x0 + a, y0, z}, {x0 + a, y0 + a, z}, {x0, y0 + a, z}};
  }
  static bool HasPoint(const AreaMesher& m, double x, double y) {
    for (const MeshPoint* p : m.points)
      if (std::fabs(p->x - x) < 1e-9 && std::fabs(p->y - y) < 1e-9) return true;
    return false;
  }
  // The size dialog's answer, then the question's.
  void Answer(const char* size, int size_button, int accept_button) {
    hooks.m_dialogScripts.push_back([size, size_button](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("自动剖分的参数设置"));
      EXPECT_FALSE(w->GetDlgItem(kMeshMaterial)->IsWindowVisible());
      EXPECT_FALSE(w->GetDlgItem(kMeshPlaneOptions)->IsWindowVisible());
      EXPECT_EQ(Text(w, kMeshSize), CString("1.5"));
      SetItemText(w, kMeshSize, size);
      return size_button;
    });
    if (size_button == IDOK)
      hooks.m_dialogScripts.push_back([accept_button](CDialog* w) {
        EXPECT_EQ(w->GetWindowText(), CString("请选择"));
        const std::string text = Text(w, kTextPrompt).GetString();
        EXPECT_NE(text.find("四边形个数:"), std::string::npos) << text;
        EXPECT_NE(text.find("\n是否接受该次自动剖分?"), std::string::npos) << text;
        EXPECT_EQ(Text(w, IDOK), CString("接受"));
        EXPECT_EQ(Text(w, IDCANCEL), CString("不接受"));
        return accept_button;
      });
  }
};

TEST_F(MeshDialogs, BoundaryPanel) {
  static std::vector<int> codes;
  static int generated = 0;
  codes.clear();
  generated = 0;
  ModelDialogHooks().startOperation = [](int code, unsigned id, const char*) {
    codes.push_back(code * 1000 + static_cast<int>(id));
  };
  ModelDialogHooks().endOperation = [](int first, int last) { codes.push_back(-(first * 1000 + last)); };
  auto* p =
      new CMeshBoundaryDlg("增加板壳剖分边界", "删除板壳剖分边界", "剖分并生成板壳单元", [] { return ++generated; });
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("边界维护按钮"));
  EXPECT_EQ(Text(p, kMeshAddBoundary), CString("增加边界(捕捉顶点)"));
  EXPECT_EQ(Text(p, kMeshBoundaryFromMembers), CString("梁柱墙围成的区域"));
  EXPECT_EQ(p->m_texts[2], CString("剖分并生成板壳单元"));
  EXPECT_FALSE(Enabled(p, kMeshDeleteBoundary));
  EXPECT_FALSE(Enabled(p, kMeshGenerate));
  Press(p, kMeshAddBoundary);
  Press(p, kMeshBoundaryFromMembers);
  Model().meshBoundaries.push_back(Square(0, 0, 4));
  p->UpdateButtons();
  EXPECT_TRUE(Enabled(p, kMeshDeleteBoundary));
  Press(p, kMeshDeleteBoundary);
  Press(p, kMeshGenerate);
  EXPECT_EQ(codes, (std::vector<int>{500158, 501159, 502160, -500502}));
  EXPECT_EQ(generated, 1);
  p->DestroyWindow();
}

TEST_F(MeshDialogs, WhatTheMesherIsGiven) {
  // An opening inside the outer boundary: a node inside both is no fixed point, one inside the
  // outer only is; a boundary on another height is not meshed.
  Model().meshBoundaries = {Square(0, 0, 4), Square(1.5, 1.5, 1), Square(10, 0, 2, 3)};
  N(2, 2, 0);
  N(0.6, 0.7, 0);
  N(11, 1, 3);
  AreaMesher m;
  m.targetSize = 1.5;
  ASSERT_TRUE(ConfirmAutoMesh(m, false, true, false));
  EXPECT_TRUE(HasPoint(m, 0.6, 0.7));
  EXPECT_FALSE(HasPoint(m, 2, 2));
  EXPECT_FALSE(HasPoint(m, 11, 1));
  EXPECT_TRUE(hooks.m_dialogsShown.empty()) << "no dialogs";
  EXPECT_TRUE(ui().statusTexts.empty()) << "no status text";
  for (const MeshPoint* q : m.points) EXPECT_LE(q->x, 4 + 1e-9);
  // Without inner nodes the node is left out.
  AreaMesher plain;
  plain.targetSize = 1.5;
  ASSERT_TRUE(ConfirmAutoMesh(plain, false, true, true));
  EXPECT_FALSE(HasPoint(plain, 0.6, 0.7));
  // The 3-D platform meshes nothing; a plane without boundaries fails.
  Model().viewSettings.viewMode = 3;
  AreaMesher none;
  EXPECT_FALSE(ConfirmAutoMesh(none, false, true, false));
  Model().viewSettings.viewMode = 1;
  Model().viewSettings.workPlaneZ = 7;
  AreaMesher empty;
  EXPECT_FALSE(ConfirmAutoMesh(empty, false, true, false));
  // Cancel in the size dialog, or declining the mesh: not accepted.
  Model().viewSettings.workPlaneZ = 0;
  Answer("1", IDCANCEL, 0);
  AreaMesher c1;
  c1.targetSize = 1.5;
  EXPECT_FALSE(ConfirmAutoMesh(c1, true, false, false));
  Answer("-1", IDOK, IDCANCEL);
  AreaMesher c2;
  c2.targetSize = 1.5;
  EXPECT_FALSE(ConfirmAutoMesh(c2, true, false, false));
  EXPECT_DOUBLE_EQ(c2.targetSize, 1) << "the size's absolute value";
  EXPECT_EQ(ui().statusTexts.back(), CString("自动剖分完毕！"));
}

// A 4 x 4 slab meshed inside its drawn boundary (quadrilaterals of about 1), accepted in the
// dialogs, covered with shells, loaded with 10 along the normals: the core's equilibrium table
// balances 10 × 16.
TEST_F(MeshDialogs, MeshedSlabExportsAndBalances) {
  AddC30Material();
  Model().currentProperty.material = 1;
  Model().project.SelfWeightFromMaterials = 0;
  for (float& t : ShellData().settings.thickness) t = 0.2f;
  ShellData().settings.type = 0;
  Model().meshBoundaries = {Square(0, 0, 4)};
  AreaMesher m;
  m.targetSize = 1.5;
  Answer("1", IDOK, IDOK);
  ASSERT_TRUE(ConfirmAutoMesh(m, true, false, false));
  ASSERT_GE(m.quadrilaterals.size(), 9u);
  const ViewTransform& T = VekView().transform;
  for (const MeshQuad* q : m.quadrilaterals) {
    int n[4];
    for (int k = 0; k < 4; ++k) {
      double p[3];
      T.FromPlaneCoords(q->v[k]->x, q->v[k]->y, p);
      n[k] = N(p[0], p[1], p[2]);
    }
    ASSERT_GT(AddShell(n[0], n[1], n[2], n[3]), 0);
  }
  double area = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) area += ShellData().table.GetAt(p)->GetArea();
  EXPECT_NEAR(area, 16, 1e-9);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& n = *Model().nodes.GetAt(p);
    if (n.x < 1e-9 || n.x > 4 - 1e-9 || n.y < 1e-9 || n.y > 4 - 1e-9) n.restraint = 63;
  }
  ShellLoadDef& d = ShellData().settings.loadDef;
  d = ShellLoadDef();
  d.kind = 1, d.mode = 2;
  for (int i = 0; i < 4; ++i) d.values[i] = 10;
  double slab = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement& e = *ShellData().table.GetAt(p);
    e.selected = 1;
    double nv[3];
    e.GetNormal(nv);
    slab += 10 * e.GetArea() * nv[2] / std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
  }
  ApplyShellLoad();
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  EXPECT_NEAR(std::fabs(slab), 160, 1e-9);
  const auto rows = Balance(RunCore());
  ASSERT_GE(rows.size(), 1u);
  EXPECT_NEAR(rows[0][2], slab, 1e-6);
  EXPECT_NEAR(rows[0][5], -slab, 1e-6);
}

}  // namespace
