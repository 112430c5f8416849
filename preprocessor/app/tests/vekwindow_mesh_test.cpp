// Vek's meshing commands: automatic shells, slab meshes, shell shape coefficients, the mesh size
// dialog and solids from picked corners.
#include "app/tests/vekwindow.h"

// The automatic shell generation from the menu on an empty plan: a boundary of typed vertices in
// the meshing boundary panel and the mesh size into the thickness panel, then the generate button
// with the mesh accepted; the shells cover the boundary's 4 x 3 m exactly.
TEST_F(VekWindow, AutomaticShellsCoverTheBoundaryTypedIntoTheirPanel) {
  Start();
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  ShellData().settings.meshSize = 0;
  ASSERT_TRUE(Command(frame, 32869));
  ASSERT_EQ(Dialogs().below.size(), 4u);
  // The mesh size typed into the thickness panel.
  auto* thickness = dynamic_cast<CShellThickDlg*>(Dialogs().below[1].wnd);
  ASSERT_TRUE(thickness);
  ASSERT_TRUE(thickness->GetDlgItem(kThMesh)->IsWindowVisible());
  thickness->GetDlgItem(kThMesh)->SetFocus();
  SetItemText(thickness, kThMesh, "1");
  thickness->GetDlgItem(kThFirst)->SetFocus();
  EXPECT_DOUBLE_EQ(ShellData().settings.meshSize, 1);
  auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->GetDlgItem(kMeshGenerate)->IsWindowEnabled());
  ClickItem(panel, kMeshAddBoundary);
  TypePoint(0, 0, 0), TypePoint(4, 0, 0), TypePoint(4, 3, 0), TypePoint(0, 3, 0);
  ThePromptBar()->SendMessage(kMsgInputEntered);
  ASSERT_EQ(Model().meshBoundaries.size(), 1u);
  EXPECT_TRUE(panel->GetDlgItem(kMeshGenerate)->IsWindowEnabled());
  // The mesh size dialog opens on the panel's size; the mesh is accepted in the question.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    auto* size = dynamic_cast<CMeshParamDlg*>(d);
    EXPECT_TRUE(size && size->m_size == 1);
    return IDOK;
  });
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ClickItem(panel, kMeshGenerate);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(CurrentOperationCode(), 161) << "the generation goes on for further boundaries";
  ASSERT_GE(ShellData().table.GetCount(), 12);
  double area = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) area += ShellData().table.GetAt(p)->GetArea();
  EXPECT_NEAR(area, 12, 1e-9);
  EndCommands();
  EXPECT_TRUE(Dialogs().below.empty());
  SetInteraction(nullptr);
}

// A slab meshed between the beams of a two-by-two bay floor keeps the columns' top nodes: the
// inner column's top, inside the boundary, is a fixed point of the mesh, so every column top is a
// corner of the slab's shells (they share the nodes, not copies at the same place). A boundary
// drawn on another plane is left out of the mesh.
TEST_F(VekWindow, SlabMeshKeepsTheColumnTopsAsItsNodes) {
  Start();
  MakeTestStoreys(1, 3.0);
  Model().storeyConfig.currentStorey = 1;
  VekView().workPlaneKind = 1;
  Model().viewSettings.workPlaneZ = VekView().planPlatformHeight = 3;
  std::vector<int> tops;
  for (double x : {0.0, 6.0, 12.0})
    for (double y : {0.0, 7.2, 14.4}) {
      const int top = AddNode({x, y, 3}), base = AddNode({x, y, 0});
      ASSERT_GT(AddFrameElement(top, base, false), 0);
      tops.push_back(top);
    }
  Model().meshBoundaries.push_back({{{0, 0, 3}}, {{12, 0, 3}}, {{12, 14.4, 3}}, {{0, 14.4, 3}}});
  Model().meshBoundaries.push_back({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}});  // storey 0: not this plane
  ShellData().settings.meshSize = 2;
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });  // the size
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });  // accepted
  ASSERT_TRUE(Command(frame, 32869));
  auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
  ASSERT_TRUE(panel);
  ClickItem(panel, kMeshGenerate);
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EndCommands();
  ASSERT_GT(ShellData().table.GetCount(), 0);
  double area = 0;
  std::set<int> corners;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    area += e.GetArea();
    for (int n : e.nodes)
      if (n > 0) corners.insert(n);
  }
  EXPECT_NEAR(area, 12 * 14.4, 1e-6);
  // The columns' upper ends after the merge of the mesh's nodes.
  std::set<int> columnTops;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) columnTops.insert(FrameData().table.GetAt(p)->nodeI);
  ASSERT_EQ(columnTops.size(), 9u);
  for (int n : columnTops) {
    EXPECT_TRUE(corners.count(n)) << "column top " << n << " is no corner of the slab";
    EXPECT_EQ(Model().nodes.GetByID(n)->z, 3);
  }
  for (int p = 0; p < Model().nodes.GetCount(); ++p) EXPECT_GE(Model().nodes.GetAt(p)->z, 0);
}

// The shells' wind shape coefficients turned into face loads from the menu (32924) and the turn
// cancelled (33012): each asks its load cases in the load-case dialog. A vertical shell from 10 m
// to 20 m, terrain B, w0 = 0.5, no vibration factor: 0.8 x 1.00 x 0.5 at the lower corners and
// 0.8 x 1.25 x 0.5 at the upper ones (the code's height factors read by hand).
TEST_F(VekWindow, ShellShapeCoefficientsAreConvertedAndCancelledFromTheMenu) {
  Start();
  for (const auto& p : {std::array<double, 3>{0, 0, 10}, {4, 0, 10}, {4, 0, 20}, {0, 0, 20}})
    AddNode({p[0], p[1], p[2]});
  ShellElement& e = *ShellData().table.GetByID(AddShell(1, 2, 3, 4));
  Model().project.currentLoadCase = 3;
  e.selected = 1;
  SetShellShapeCoef(0.8f);
  WindData().params.basicPressure[0] = 0.5f;
  WindData().params.terrain = 1;
  WindData().params.vibration = 0;
  auto answer = [this](const char* cases) {
    hooks.m_dialogScripts.push_back([cases](CDialog* d) {
      EXPECT_TRUE(dynamic_cast<CLoadCaseNumberDlg*>(d));
      SetItemText(d, kTextAnswer, cases);
      return IDOK;
    });
  };
  answer("3");
  ASSERT_TRUE(Command(frame, 32924));
  EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "the load-case dialog was not shown";
  const LoadCaseEntry* c = e.loads.FindCase(3);
  ASSERT_NE(c, nullptr);
  const ShellLoad& W = ShellData().loads.GetAt(c->GetInt() - 1);
  EXPECT_NEAR(W.P[0], 0.8 * 1.00 * 0.5, 1e-6);
  EXPECT_NEAR(W.P[2], 0.8 * 1.25 * 0.5, 1e-6);
  EXPECT_TRUE(e.shapeCoefs.FindCase(3)->converted);
  answer("-1");
  ASSERT_TRUE(Command(frame, 33012));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(e.loads.FindCase(3), nullptr);
  EXPECT_FALSE(e.shapeCoefs.FindCase(3)->converted);
}

// The automatic generations through their dialogs on a 4 x 3 m boundary: the size typed into the
// mesh size dialog (taken absolute) decides the elements, and a size cancelled or a mesh declined
// in the question leaves the project's bytes as they were. The mesh is unstructured, so the shells
// are held against the boundary's area, their sides against the size, and halving the size gives
// about four times the shells.
TEST_F(VekWindow, MeshSizeDialogDecidesTheElementsAndADeclinedMeshChangesNothing) {
  const struct {
    UINT command;
    const char* size;
    int sizeButton, questionButton;  // 0: the question is not asked
    bool made;
  } cases[] = {
      {32869, "1", IDOK, IDOK, true},        {32869, "0.5", IDOK, IDOK, true}, {32869, "-1", IDOK, IDOK, true},
      {32869, "1", IDOK, IDCANCEL, false},   {32869, "1", IDCANCEL, 0, false}, {32876, "1", IDOK, IDOK, true},
      {32876, "0.5", IDOK, IDCANCEL, false},
  };
  std::map<std::string, int> shellsAt;
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " size " + c.size + " answer " + std::to_string(c.questionButton));
    ClearModel(Model());
    ShellData().settings.meshSize = 0;
    ASSERT_TRUE(Command(frame, c.command));
    auto* panel = dynamic_cast<CMeshBoundaryDlg*>(Dialogs().below.back().wnd);
    ASSERT_TRUE(panel);
    ClickItem(panel, kMeshAddBoundary);
    TypePoint(0, 0, 0), TypePoint(4, 0, 0), TypePoint(4, 3, 0), TypePoint(0, 3, 0);
    ThePromptBar()->SendMessage(kMsgInputEntered);
    ASSERT_EQ(Model().meshBoundaries.size(), 1u);
    const std::vector<uint8_t> before = BuildProjectImage();
    bool asked = false;
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      auto* dlg = dynamic_cast<CMeshParamDlg*>(d);
      EXPECT_TRUE(dlg && dlg->m_size == 0) << "the size dialog opens on the shell settings' size";
      SetItemText(d, kMeshSize, c.size);
      return c.sizeButton;
    });
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      asked = true;
      auto* q = dynamic_cast<CQuestionDlg*>(d);
      EXPECT_TRUE(q && q->m_caption == CString("请选择") && q->m_ok == CString("接受") &&
                  q->m_cancel == CString("不接受"));
      return c.questionButton;
    });
    ClickItem(panel, kMeshGenerate);
    EXPECT_EQ(asked, c.questionButton != 0);
    hooks.m_dialogScripts.clear();
    const int shells = ShellData().table.GetCount(), solids = SolidData().table.GetCount();
    EndCommands();
    if (!c.made) {
      EXPECT_EQ(shells + solids, 0);
      EXPECT_EQ(BuildProjectImage(), before) << "nothing generated";
      continue;
    }
    if (c.command == 32876) {
      EXPECT_GT(solids, 0);
      EXPECT_EQ(shells, 0);
      continue;
    }
    const double size = std::fabs(std::stod(c.size));
    double area = 0, longest = 0, shortest = 1e9;
    for (int p = 0; p < shells; ++p) {
      const ShellElement& e = *ShellData().table.GetAt(p);
      area += e.GetArea();
      double x[4][3];
      ASSERT_TRUE(e.GetCorners(x));
      for (int k = 0, n = e.CornerCount(); k < n; ++k) {
        const double side = std::hypot(x[(k + 1) % n][0] - x[k][0], x[(k + 1) % n][1] - x[k][1]);
        longest = std::max(longest, side), shortest = std::min(shortest, side);
      }
    }
    EXPECT_NEAR(area, 12, 1e-9);
    EXPECT_LE(longest, 1.5 * size);
    EXPECT_GE(shortest, 0.25 * size);
    shellsAt[c.size] = shells;
  }
  EXPECT_EQ(shellsAt["-1"], shellsAt["1"]);
  EXPECT_GE(shellsAt["0.5"], 3 * shellsAt["1"]);
  EXPECT_LE(shellsAt["0.5"], 5 * shellsAt["1"]);
}

// Solids picked by their corners with the generation panel beside the view: four corners make a
// hexahedron, and after the panel's kind changes to a prism three corners make a wedge; undo takes
// the wedge away.
TEST_F(VekWindow, SolidsFromPickedCornersWithTheGenerationPanel) {
  Start();
  SolidInput& in = SolidData().input;
  in.genMode = 1, in.layers = 1, in.height = 3;
  GenerationMethod() = 1;
  ASSERT_TRUE(Command(frame, 32875));
  EXPECT_EQ(CurrentOperationCode(), 200);
  const std::vector<DialogStack::Entry>& b = Dialogs().below;
  ASSERT_EQ(b.size(), 2u);
  auto* panel = dynamic_cast<CSolidGenDlg*>(b[0].wnd);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(dynamic_cast<CPropertyDlg*>(b[1].wnd)) << "then the section and material of the new solids";
  TypePoint(0, 0, 0), TypePoint(2, 0, 0), TypePoint(2, 2, 0);
  EXPECT_EQ(SolidData().table.GetCount(), 0);  // a hexahedron wants a fourth corner
  TypePoint(0, 2, 0);
  ASSERT_EQ(SolidData().table.GetCount(), 1);
  EXPECT_EQ(Model().nodes.GetCount(), 8);
  // The linear prism from the panel: three corners, the far face 3 below. Solids with rotations
  // (the project's option) are hexahedra only, so the option is switched off first.
  SelectItem(panel, kSgKind, 1);
  EXPECT_EQ(in.genMode, 1);
  Model().project.solidsWithRotations = 0;
  SelectItem(panel, kSgKind, 1);
  EXPECT_EQ(in.genMode, 2);
  TypePoint(4, 0, 0), TypePoint(6, 0, 0), TypePoint(4, 2, 0);
  ASSERT_EQ(SolidData().table.GetCount(), 2);
  EXPECT_EQ(Model().nodes.GetCount(), 14);
  double zmin = 0;
  for (int i = 0; i < Model().nodes.GetCount(); ++i) zmin = std::min(zmin, Model().nodes.GetAt(i)->z);
  EXPECT_DOUBLE_EQ(zmin, -3);
  while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  ASSERT_TRUE(Command(frame, 57643));
  EXPECT_EQ(SolidData().table.GetCount(), 1);
}
