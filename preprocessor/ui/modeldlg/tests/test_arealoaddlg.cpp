// The shell and solid load dialogs driven by scripts: titles and value labels per load type,
// the enabling rules, what OK stores (normalised cosines, the edge-load sign, the liquid weight),
// the panels, the four-point pick, and loads defined in them exported and balanced by the core.
#include <cmath>

#include "modeldlg/arealoaddlg.h"
#include "modeldlg/tests/dialogtest.h"
#include "viewwindow/scrollingwnd.h"

namespace {

class AreaLoadDialog : public DialogTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    InstallSolidKind();
    DialogTest::SetUp();
    ShellData().settings = ShellSettings();
    SolidData().input = SolidInput();
  }
  static void Cell(CDialog* w, int index) { w->SendMessage(kPictureCellMessage, static_cast<WPARAM>(index), 0); }
};

TEST_F(AreaLoadDialog, ShellTitlesLabelsAndEnabling) {
  const struct {
    int type;
    const char* title;
    int values;
    const char* first;
    bool area, add, points;
  } cases[] = {
      {0, "请选择荷载类型!", 0, "", false, true, false},
      {1, "面外垂直分布荷载(压为正)", 4, "分布荷载在角点1的值P1(%s/平%s):", false, true, false},
      {2, "任意方向的面外分布荷载", 7, "分布荷载在角点1的值PD1(%s/平%s):", true, true, false},
      {3, "面内边法向线荷载(垂直边界向内压为正)", 8, "侧向线荷载在S1的值(%s/%s):", false, true, false},
      {4, "面内边切向线荷载(沿着边界12341为正)", 8, "分布剪力在T1的值(%s/%s):", false, true, false},
      {5, "面外边界线荷载(垂直板壳压为正)", 8, "垂直线荷载在Q1的值(%s/%s):", false, true, false},
      {6, "面外边界分布弯矩(沿着边界12341为正)", 8, "分布弯矩在B1的值(%s*%s/%s):", false, true, false},
      {7, "静水压(C->N为深度方向, 作用效果为压板壳)", 7, "液面某点C的坐标Cx:", false, false, false},
      {8, "四点插值形成面外垂直分布荷载(压为正)", 4, "分布荷载在点1的值(%s/平%s):", false, true, true},
      {9, "四点插值形成任意方向的面外分布荷载", 7, "分布荷载在点1的值(%s/平%s):", true, true, true},
  };
  ShellLoadDef d;
  d.kind = 0, d.mode = 1;
  CShellLoadInputDlg dlg(d);
  EXPECT_EQ(
      Run(dlg,
          [&](CDialog* w) {
            EXPECT_EQ(w->GetDlgItem(kAreaAdd)->m_check, 1);
            // The picture cells fill static 1219 less a pixel.
            CWnd* cells = w->GetDlgItem(502);
            EXPECT_NE(dynamic_cast<PictureCellWnd*>(cells), nullptr);
            CRect frame = w->GetItemRect(kAreaLoadPicture);
            frame.DeflateRect(1, 1);
            EXPECT_EQ(cells->GetWindowRect(), frame);
            for (const auto& c : cases) {
              if (c.type) Cell(w, c.type - 1);
              const std::string at = std::to_string(c.type);
              EXPECT_EQ(w->GetWindowText(), CString(c.title)) << at;
              const UnitNames& u = Model().project.units;
              EXPECT_EQ(Text(w, kAreaLabel0), CString(FormatC(c.first, u.force, u.length, u.length).c_str())) << at;
              for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(Enabled(w, kAreaValue0 + i), i < c.values) << at << " " << i;
                EXPECT_EQ(Text(w, kAreaLabel0 + i).IsEmpty(), i >= c.values) << at << " " << i;
              }
              EXPECT_EQ(Enabled(w, kAreaPerElement), c.area) << at;
              EXPECT_EQ(Enabled(w, kAreaPerProjection), c.area) << at;
              EXPECT_EQ(Enabled(w, kAreaAdd), c.add) << at;
              EXPECT_EQ(Enabled(w, kAreaPoint0 + 11), c.points) << at;
              EXPECT_EQ(Enabled(w, kAreaPickPoints), c.points) << at;
            }
            // Type 7 took "add" away: replace is checked instead.
            EXPECT_EQ(w->GetDlgItem(kAreaReplace)->m_check, 1);
            EXPECT_EQ(w->GetDlgItem(kAreaAdd)->m_check, 0);
            Cell(w, 6);
            const UnitNames& u = Model().project.units;
            EXPECT_EQ(Text(w, kAreaLabel0 + 6), CString(FormatC("液体重度G(%s/立方%s):", u.force, u.length).c_str()));
            Cell(w, 255);  // no cell: nothing changes
            EXPECT_EQ(w->GetWindowText(), CString("静水压(C->N为深度方向, 作用效果为压板壳)"));
            return IDCANCEL;
          }),
      IDCANCEL);
  EXPECT_EQ(d.kind, 0);
}

TEST_F(AreaLoadDialog, ShellValuesAsStored) {
  const struct {
    int type;
    std::vector<const char*> typed;
    std::vector<double> stored;
    const char* message;
  } cases[] = {
      {2, {"1", "1", "1", "1", "0", "3", "4"}, {1, 1, 1, 1, 0, 0.6, 0.8}, nullptr},
      {9,
       {"1", "1", "1", "1", "0", "0", "0"},
       {1, 1, 1, 1, 0, 0, -1},
       "荷载方向余弦不能全为0, 系统将把荷载方向调整为向下!"},
      {5, {"2.5", "1", "0", "0", "0", "0", "0", "-3"}, {-2.5, -1, 0, 0, 0, 0, 0, 3}, nullptr},
      {7, {"0", "0", "5", "0", "0", "0", "-9.8"}, {0, 0, 5, 0, 0, 0, 9.8}, nullptr},
  };
  for (const auto& c : cases) {
    ShellLoadDef d;
    ui().Clear();
    CShellLoadInputDlg dlg(d);
    ASSERT_EQ(Run(dlg,
                  [&](CDialog* w) {
                    Cell(w, c.type - 1);
                    for (size_t i = 0; i < c.typed.size(); ++i)
                      SetItemText(w, kAreaValue0 + static_cast<UINT>(i), c.typed[i]);
                    return IDOK;
                  }),
              IDOK);
    const ShellLoadDef r = dlg.Result(d);
    EXPECT_EQ(r.kind, c.type);
    for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_NEAR(r.values[i], c.stored[i], 1e-12) << c.type << " " << i;
    if (c.message) {
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().messages[0], CString(c.message));
    } else {
      EXPECT_TRUE(ui().messages.empty()) << c.type;
    }
    // Shown again: the edge load reads as typed.
    if (c.type == 5) {
      CShellLoadInputDlg again(r);
      Run(again, [](CDialog* w) {
        EXPECT_EQ(Text(w, kAreaValue0), CString("2.5"));
        EXPECT_EQ(Text(w, kAreaValue0 + 7), CString("-3"));
        return IDCANCEL;
      });
    }
  }
}

TEST_F(AreaLoadDialog, SolidDialogAndPanels) {
  SolidLoadDef& def = SolidData().input.definition;
  def.kind = 1, def.mode = 1;
  CTslabLoadDisp* panel = new CTslabLoadDisp(def, 1);
  ASSERT_TRUE(panel->Create(nullptr));
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().LastMessage(), CString("无法找到三维元荷载示意图图形文件!"));
  EXPECT_EQ(panel->GetWindowText(), CString("三维元荷载参数"));
  EXPECT_EQ(panel->GetDlgItem(kAreaLoadText)->GetWindowText(), DescribeSolidLoad(def));
  EXPECT_TRUE(panel->GetDlgItem(kAreaLoadChange)->IsWindowEnabled());
  EXPECT_EQ(FindAreaLoadPanel(kSolidLoadFamily), panel);
  EXPECT_EQ(FindAreaLoadPanel(kShellLoadFamily), nullptr);
  // Button 1149: the input dialog on a copy; type 2 forces replace, its G is stored positive;
  // cell 3 is no solid type.
  static PickedPointsProc pick = nullptr;
  ModelDialogHooks().startPointPick = [](int, int count, unsigned id, const char*, PickedPointsProc cb) {
    EXPECT_EQ(count, 4);
    EXPECT_EQ(id, 157u);
    pick = cb;
  };
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("三维实体单元分布荷载(向内压为正)"));
    EXPECT_EQ(w->GetDlgItem(kAreaValue0 + 7), nullptr);
    EXPECT_EQ(w->GetDlgItem(kAreaDelete), nullptr);
    Cell(w, 3);
    EXPECT_EQ(w->GetWindowText(), CString("三维实体单元分布荷载(向内压为正)"));
    Cell(w, 1);
    EXPECT_FALSE(Enabled(w, kAreaAdd));
    EXPECT_EQ(w->GetDlgItem(kAreaReplace)->m_check, 1);
    EXPECT_FALSE(Enabled(w, kAreaPickPoints));
    SetItemText(w, kAreaValue0 + 6, "-10");
    return IDOK;
  });
  panel->SendMessage(WM_COMMAND, MAKEWPARAM(kAreaLoadChange, BN_CLICKED), 0);
  EXPECT_EQ(def.kind, 2);
  EXPECT_EQ(def.mode, 2);
  EXPECT_DOUBLE_EQ(def.values[6], 10);
  EXPECT_EQ(panel->GetDlgItem(kAreaLoadText)->GetWindowText(), DescribeSolidLoad(def));
  // Type 3 with the pick button: closes with OK, the picked points land in the panel's definition.
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    Cell(w, 2);
    EXPECT_TRUE(Enabled(w, kAreaPickPoints));
    Press(w, kAreaPickPoints);
    return IDOK;
  });
  panel->SendMessage(WM_COMMAND, MAKEWPARAM(kAreaLoadChange, BN_CLICKED), 0);
  EXPECT_EQ(def.kind, 3);
  ASSERT_NE(pick, nullptr);
  const double pts[4][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1.5}};
  pick(pts, 4);
  EXPECT_DOUBLE_EQ(def.points[3][2], 1.5);
  EXPECT_EQ(panel->GetDlgItem(kAreaLoadText)->GetWindowText(), DescribeSolidLoad(def));
  panel->DestroyWindow();
  EXPECT_EQ(FindAreaLoadPanel(kSolidLoadFamily), nullptr);
  // A shell panel that may not change: the button is off, the text shows the definition.
  ShellLoadDef& sd = ShellData().settings.loadDef;
  ui().Clear();
  CShellLoadDisp* fixed = new CShellLoadDisp(sd, 0);
  ASSERT_TRUE(fixed->Create(nullptr));
  EXPECT_EQ(ui().LastMessage(), CString("无法找到板壳荷载示意图图形文件!"));
  EXPECT_FALSE(fixed->GetDlgItem(kAreaLoadChange)->IsWindowEnabled());
  EXPECT_EQ(fixed->GetDlgItem(kAreaLoadText)->GetWindowText(), DescribeShellLoadDef(sd));
  fixed->DestroyWindow();
}

// A 4 x 4 slab of four shells, loaded through the shell dialog, and a unit cube loaded on its top
// face through the solid dialog: the export equals the definitions set by hand, and the core's
// equilibrium table holds the hand sums (10 × 16 on the slab along its normal, 2 × 1 down on
// the cube).
TEST_F(AreaLoadDialog, DefinedLoadsExportAndBalance) {
  auto build = [this](bool viaDialog) {
    ClearModel(Model());
    AddC30Material();
    Model().currentProperty.material = 1;
    Model().project.SelfWeightFromMaterials = 0;
    for (float& t : ShellData().settings.thickness) t = 0.2f;
    ShellData().settings.type = 0;
    const double P[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    ui().textAnswers.push_back("2 2");
    EXPECT_TRUE(GenerateShellGrid(P));
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      ModelNode& n = *Model().nodes.GetAt(p);
      if (n.x < 1e-9 || n.x > 4 - 1e-9 || n.y < 1e-9 || n.y > 4 - 1e-9) n.restraint = 63;
    }
    // The cube beside the slab: base fixed, top face at z = 1.
    const double sq[4][2] = {{10, 0}, {11, 0}, {11, 1}, {10, 1}};
    int n[8];
    for (int i = 0; i < 4; ++i) {
      n[i] = N(sq[i][0], sq[i][1], 1);
      n[4 + i] = N(sq[i][0], sq[i][1], 0);
      Model().nodes.GetByID(n[4 + i])->restraint = 63;
    }
    const int cube = AddSolid(kSolidHexahedron, n, 8);
    EXPECT_GT(cube, 0);
    ShellLoadDef& sd = ShellData().settings.loadDef;
    SolidLoadDef& od = SolidData().input.definition;
    if (viaDialog) {
      // The panel's change button answered with the first cell, "replace" and four equal values.
      auto change = [&](CAreaLoadDisp* panel, const char* value) {
        EXPECT_TRUE(panel->Create(nullptr));
        hooks.m_dialogScripts.push_back([value](CDialog* w) {
          Cell(w, 0);
          ClickItem(w, kAreaReplace);
          for (int i = 0; i < 4; ++i) SetItemText(w, kAreaValue0 + static_cast<UINT>(i), value);
          return IDOK;
        });
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(kAreaLoadChange, BN_CLICKED), 0);
        panel->DestroyWindow();
      };
      change(new CShellLoadDisp(sd, 1), "10");
      change(new CTslabLoadDisp(od, 1), "2");
    } else {
      sd = ShellLoadDef();
      sd.kind = 1, sd.mode = 2;
      for (int i = 0; i < 4; ++i) sd.values[i] = 10;
      od = SolidLoadDef();
      od.kind = 1, od.mode = 2;
      for (int i = 0; i < 4; ++i) od.values[i] = 2;
    }
    for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->selected = 1;
    ApplyShellLoad();
    Model().viewSettings.workPlaneZ = 1;
    SolidData().table.GetByID(cube)->selected = 1;
    ApplySolidLoads();
    EXPECT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
    return Data();
  };
  const std::string byHand = build(false);
  const std::string text = build(true);
  EXPECT_EQ(text, byHand);
  EXPECT_NE(Segment(text, "SHELL"), "<none>") << text;
  const auto rows = Balance(RunCore());
  ASSERT_GE(rows.size(), 1u) << text;
  // A corner value P acts along the shell's normal (local axis 3): p × area × n on each shell.
  double slab = 0;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    double nv[3];
    ShellData().table.GetAt(p)->GetNormal(nv);
    const double len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
    slab += 10 * ShellData().table.GetAt(p)->GetArea() * nv[2] / len;
  }
  EXPECT_NEAR(std::fabs(slab), 160, 1e-9);
  const double want[3] = {0, 0, slab - 2 * 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[0][k], want[k], 1e-6) << k;
    EXPECT_NEAR(rows[0][3 + k], -want[k], 1e-6) << k;
  }
}

}  // namespace
