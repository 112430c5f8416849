// The element parameter panels driven through their controls: what they show at start, what
// each focus loss, click and combo change stores, and the refusals with their messages.
#include "panels/elementpanels.h"
#include "frame/frameload.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallelement.h"
#include "panels/tests/paneltest.h"
#include "panels/wallpictures.h"
#include "view/viewtransform.h"

namespace {

// These tests open the element panels, work their controls through the PanelTest helpers and
// compare the records the panels write to with the expected values. Most of those records are
// global, so the fixture resets them before each test and puts the view in plan. A typed value is
// stored when the focus leaves its edit, which is why Type is also given the control to go to
// next. Picks are caught by a hook and completed by the test itself through LastPick().done.
class ElementPanels : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WallData().params = WallParams();
    ShellData().settings = ShellSettings();
    Model().springInput = SpringInputRecord();
    FrameLoadData().input = FrameLoadInput();
    // Kind 1 is the plan. The shell type panel offers the membrane only there, so its test starts
    // from this value and later changes it to 2.
    VekView().workPlaneKind = 1;
  }
};

TEST_F(ElementPanels, TitlesAndLabels) {
  struct Case {
    const DlgTemplate* tpl;
    const char* title;
    std::vector<const char*> texts;  // texts of fixed controls, in any order
  };
  // An empty text list means that only the title is checked.
  const Case cases[] = {
      {&kWallHoleTpl,
       "墙洞参数",
       {"洞宽B1:", "洞高B2:", "台高B3:", "B4:", "B4为左边距(图示)", "洞口居中(B4无用)", "B4为右边距"}},
      {&kWallLoadTpl, "墙荷载(压为正)", {"面力(压为正)S7"}},
      {&kFrameTempTpl,
       "梁柱单元温度和预应力",
       {"预拉力或预压力F(负数表示压力)", "轴向升降温T1(负数表示降温)", "沿截面2方向的温度梯度T2",
        "沿截面3方向的温度梯度T3"}},
      {&kShellTypeTpl, "请选择板壳单元类型", {"三角形", "四边形"}},
      {&kShellNodeOrderTpl,
       "改变板壳节点编号",
       {"反转节点编号顺序,板壳单元的方向被反转", "循环节点编号顺序,板壳单元方向不变, 但起始点变了"}},
      {&kShellSpringTpl,
       "板壳分布弹簧",
       {"弹簧刚度(单位为:力/长度/面积):", "弹簧方向的坐标投影:", "捕捉方向", "能受拉压", "只能受拉", "只能受压",
        "弹簧方向垂直于板壳", "叠加节点原有的接地弹簧", "替换节点原有的接地弹簧"}},
      {&kSolidGenTpl, "三维元生成选项", {"向下延伸的高度,即细分各层单元厚度之和:", "拷贝下一层的节点到本层"}},
      {&kWallInfoTpl, "墙单元信息", {}},
      {&kFrameInfoTpl, "梁柱信息显示", {}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.tpl->title, c.title);
    for (const char* text : c.texts) {
      bool found = false;
      // The whole text must match, punctuation and spacing included, so a changed label fails here
      // under its panel's title.
      for (const DlgItemTemplate& it : c.tpl->items) found = found || std::string(it.text) == text;
      EXPECT_TRUE(found) << c.title << ": " << text;
    }
  }
}

TEST_F(ElementPanels, WallOpeningStoresAbsoluteLengthsAndMode) {
  WallParams& w = WallData().params;
  // The placement is set before the panel opens, so the first check shows that the radio buttons
  // follow the stored value.
  w.openingPlacement = 2;
  CWallHoleDlg* p = Open(new CWallHoleDlg);
  EXPECT_EQ(p->GetDlgItem(kWhRight)->m_check, 1);
  Type(p, kWhWidth, "-2", kWhHeight);
  Type(p, kWhHeight, "1.5", kWhSill);
  Type(p, kWhSill, "0.9", kWhDistance);
  Type(p, kWhDistance, "-0.5", kWhWidth);
  // Lengths are stored without their sign: -2 becomes 2 and -0.5 becomes 0.5.
  EXPECT_DOUBLE_EQ(w.openingWidth, 2);
  EXPECT_DOUBLE_EQ(w.openingHeight, 1.5);
  EXPECT_DOUBLE_EQ(w.sillHeight, 0.9);
  EXPECT_DOUBLE_EQ(w.leftDistance, 0.5);
  // The edit shows the stored value, not the typed "-2", because the panel displays its values
  // again after storing them.
  EXPECT_EQ(Text(p, kWhWidth), CString("2"));
  ClickItem(p, kWhCentred);
  EXPECT_EQ(w.openingPlacement, 1);
  p->DestroyWindow();
}

TEST_F(ElementPanels, WallLoadSevenValuesAndUnits) {
  CWallLoadDlg* p = Open(new CWallLoadDlg);
  const UnitNames& u = Model().project.units;
  EXPECT_EQ(Text(p, kWlUnits),
            CString(FormatC("S1-S6的单位为%s/%s,S7的单位为%s/平方%s", u.force, u.length, u.force, u.length).c_str()));
  const UINT ids[7] = {kWlS1, kWlS2, kWlS3, kWlS4, kWlS5, kWlS6, kWlS7};
  // The next control wraps round with the remainder, so the seventh edit also loses the focus, to
  // the first. The values run from 1.5 to 7.5, all different, so two swapped fields would be
  // noticed.
  for (int i = 0; i < 7; ++i) Type(p, ids[i], FormatC("%d.5", i + 1).c_str(), ids[(i + 1) % 7]);
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(WallData().params.load.S[i], i + 1.5) << i;
  p->DestroyWindow();
}

// The wall panels' pictures: bitmap resources 198 and 199, drawn once and kept as resources, and
// shown in each panel's picture frame.
TEST_F(ElementPanels, WallPanelsShowTheirBitmaps) {
  CDib opening, loads, again;
  ASSERT_TRUE(LoadWallBitmap(kWallOpeningBitmap, opening));
  ASSERT_TRUE(LoadWallBitmap(kWallLoadBitmap, loads));
  // Number 200 belongs to neither picture, so the load must report failure.
  EXPECT_FALSE(LoadWallBitmap(200, again));
  ASSERT_TRUE(AfxLoadBitmap(kWallOpeningBitmap, again));
  EXPECT_EQ(again.Width(), opening.Width());
  EXPECT_EQ(again.GetPixel(40, 60), opening.GetPixel(40, 60));
  // Count the pixels of a colour in a picture.
  auto count = [](const CDib& d, COLORREF c) {
    int n = 0;
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x) n += d.GetPixel(x, y) == c;
    return n;
  };
  // The opening picture: the wall's grey with a white opening in it; the load picture carries
  // the red load arrows and no opening.
  EXPECT_GT(count(opening, RGB(216, 216, 216)), 1000);
  EXPECT_EQ(count(opening, RGB(192, 0, 0)), 0);
  EXPECT_GT(count(loads, RGB(192, 0, 0)), 100);
  // All three panels are opened while the array is built and then checked and destroyed one by
  // one. The load and information panels share the same bitmap.
  const struct {
    CParamPanel* panel;
    const CDib* bitmap;
  } panels[] = {{Open(new CWallHoleDlg), &opening}, {Open(new CWallLoadDlg), &loads}, {Open(new CWallInfoDlg), &loads}};
  for (const auto& c : panels) {
    c.panel->Paint();
    const CRect f = c.panel->GetItemRect(kWallPicture);
    // The frame must hold the whole bitmap; otherwise the comparison below would read pixels
    // outside it.
    ASSERT_GE(f.Width(), c.bitmap->Width());
    ASSERT_GE(f.Height(), c.bitmap->Height());
    int differing = 0;
    // The bitmap is drawn unscaled from the frame's top left corner, so each of its pixels must
    // reappear at the same offset in the painted panel.
    for (int y = 0; y < c.bitmap->Height(); ++y)
      for (int x = 0; x < c.bitmap->Width(); ++x)
        differing += c.panel->m_paintDib.GetPixel(f.left + x, f.top + y) != c.bitmap->GetPixel(x, y);
    EXPECT_EQ(differing, 0) << c.panel->GetWindowText().GetString();
    c.panel->DestroyWindow();
  }
}

TEST_F(ElementPanels, FrameTemperatureAndPrestress) {
  CStorePanel* p = Open(NewFrameTempPanel());
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CStorePanel)));
  FrameLoadInput& in = FrameLoadData().input;
  Type(p, kFtPrestress, "-250", kFtT1);
  Type(p, kFtT1, "-20", kFtT2);
  Type(p, kFtT2, "5", kFtT3);
  Type(p, kFtT3, "0.25", kFtPrestress);
  // Here the sign is kept, because a negative value means compression or cooling.
  EXPECT_FLOAT_EQ(in.prestress, -250);
  EXPECT_FLOAT_EQ(in.t1, -20);
  EXPECT_FLOAT_EQ(in.t2, 5);
  EXPECT_FLOAT_EQ(in.t3, 0.25f);
  // A value that is no number is refused and the stored one shown again.
  Type(p, kFtT1, "abc", kFtT2);
  EXPECT_FLOAT_EQ(in.t1, -20);
  EXPECT_EQ(Messages().size(), 1u);
  p->DestroyWindow();
}

TEST_F(ElementPanels, ShellKindInPlanAndElevation) {
  ShellSettings& s = ShellData().settings;
  s.type = 1, s.cornerCount = 4;
  auto* p = new CShellTypeDlg;
  // The flag decides whether the corner radio buttons appear, so it is set before the window is
  // made.
  p->m_showNodeCount = 1;
  Open(p);
  EXPECT_EQ(p->GetDlgItem(kStKind)->m_curSel, 1);
  EXPECT_EQ(p->GetDlgItem(kStQuad)->m_check, 1);
  EXPECT_FALSE(Enabled(p, kStTriangle));
  EXPECT_TRUE(Visible(p, kStQuad));
  SelectItem(p, kStKind, 2);
  EXPECT_EQ(s.type, 2);
  // Messages returns only what has come since its last call, so each step below can expect exactly
  // one.
  std::vector<CString> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  // Choosing the plate brings a single message that holds both its own text and the membrane note.
  EXPECT_NE(m[0].str().find("您选中了“板”类型。"), std::string::npos);
  EXPECT_NE(m[0].str().find(kMembraneNoteText), std::string::npos);
  SelectItem(p, kStKind, 1);
  m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], CString(kMembraneNoteText));
  // Switched to an elevation with the panel open: membrane refused, back to shell.
  VekView().workPlaneKind = 2;
  SelectItem(p, kStKind, 1);
  m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], CString(kShellKindRefusedText));
  EXPECT_EQ(s.type, 0);
  EXPECT_EQ(p->GetDlgItem(kStKind)->m_curSel, 0);
  p->DestroyWindow();
  // Opened outside the plan the stored kind starts as shell; without the flag no radios.
  s.type = 2;
  p = Open(new CShellTypeDlg);
  // The view is still in elevation, so the stored 2 is reset to 0 just by opening the panel.
  EXPECT_EQ(s.type, 0);
  EXPECT_FALSE(Visible(p, kStQuad));
  p->DestroyWindow();
}

TEST_F(ElementPanels, ShellNodeOrder) {
  // The panel writes through this pointer, so the local variable must outlive it.
  int32_t mode = 0;
  auto* p = Open(NewShellNodeOrderPanel(&mode));
  EXPECT_EQ(p->GetDlgItem(kSoReverse)->m_check, 1);
  ClickItem(p, kSoRotate);
  EXPECT_EQ(mode, 1);
  ClickItem(p, kSoReverse);
  EXPECT_EQ(mode, 0);
  p->DestroyWindow();
}

TEST_F(ElementPanels, ShellSpringNormalOneWayAndPick) {
  InstallPickHook();
  SpringInputRecord& in = Model().springInput;
  auto* p = Open(new CShellSpringDlg);
  Type(p, kSsStiffness, "-800", kSsDx);
  // The stiffness is stored as a magnitude: -800 gives 800.
  EXPECT_DOUBLE_EQ(in.shellValue, 800);
  EXPECT_TRUE(Enabled(p, kSsDx));
  EXPECT_TRUE(Visible(p, kSsPick));
  ClickItem(p, kSsNormal);
  // A spring normal to the shell needs no direction of its own, so the vector edits are disabled
  // and the pick button hidden.
  EXPECT_EQ(in.shellA, 1);
  EXPECT_FALSE(Enabled(p, kSsDz));
  EXPECT_FALSE(Visible(p, kSsPick));
  // A second click clears the normal option, which brings back the pick button used further down.
  ClickItem(p, kSsNormal);
  ClickItem(p, kSsCompression);
  EXPECT_EQ(in.oneWay, 2);
  ClickItem(p, kSsAdd);
  EXPECT_EQ(in.mode, 0);
  ClickItem(p, kSsReplace);
  EXPECT_EQ(in.mode, 1);
  Press(p, kSsPick);
  EXPECT_EQ(LastPick().count, 2);
  EXPECT_EQ(LastPick().prompt, 161u);
  // The direction from the first point to the second is (0, 3, 4) with length 5, so the unit
  // vector is (0, 0.6, 0.8).
  const double pts[2][3] = {{0, 0, 0}, {0, 3, 4}};
  LastPick().done(pts, 2);
  EXPECT_DOUBLE_EQ(in.vector[1], 0.6);
  EXPECT_DOUBLE_EQ(in.vector[2], 0.8);
  EXPECT_EQ(Text(p, kSsDz), CString("0.8"));
  // Without the iteration the one-way choices are off.
  ModelDialogHooks().oneWayIteration = 0;
  // Changing the hook does not touch the open panel; showing the values again updates which
  // controls are enabled.
  p->UpdateData(FALSE);
  EXPECT_FALSE(Enabled(p, kSsTension));
  p->DestroyWindow();
}

TEST_F(ElementPanels, SolidGenerationKindLayersAndHeight) {
  SolidInput o;
  Model().project.solidsWithRotations = 0;
  // This spacing is the limit the typed heights are measured against further down.
  Model().drawOptions.VerticalNodeSpacing = 0.002f;
  o.genMode = 9;  // outside 1 .. 4: quadratic hexahedron
  auto* p = Open(new CSolidGenDlg(&o));
  EXPECT_EQ(o.genMode, 3);
  // The combo counts from 0 and the modes from 1, so mode 3 is item 2.
  EXPECT_EQ(p->GetDlgItem(kSgKind)->m_curSel, 2);
  // No storeys: the height layout.
  EXPECT_EQ(Text(p, kSgLayersLabel), CString("垂直当前平面向下细分层数:"));
  EXPECT_TRUE(Visible(p, kSgHeight));
  EXPECT_FALSE(Visible(p, kSgCopy));
  SelectItem(p, kSgKind, 1);
  EXPECT_EQ(o.genMode, 2);
  Type(p, kSgLayers, "4", kSgHeight);
  EXPECT_EQ(o.layers, 4);
  Type(p, kSgHeight, "-0.001", kSgLayers);
  // The typed 0.001, taken without its sign, is smaller than the spacing of 0.002, so the height
  // is 2 instead. The next entry, 1.5, is large enough and is stored, also without its sign.
  EXPECT_FLOAT_EQ(o.height, 2.0f);
  Type(p, kSgHeight, "-1.5", kSgLayers);
  EXPECT_FLOAT_EQ(o.height, 1.5f);
  Type(p, kSgLayers, "300", kSgHeight);
  // A count of 300 is refused and the earlier 4 stays.
  EXPECT_EQ(o.layers, 4);
  // Storeys in plan: the storey layout, seen at the next idle update.
  Model().storeyConfig.storeyCount = 2;
  // The layout is applied by a direct call, since the test runs no idle loop.
  p->ApplyLayout();
  EXPECT_EQ(Text(p, kSgLayersLabel), CString("当前层三维元细分的层数:"));
  EXPECT_FALSE(Visible(p, kSgHeight));
  EXPECT_TRUE(Visible(p, kSgCopy));
  Model().storeyConfig.storeyCount = 0;
  p->DestroyWindow();
  // With the rotational option every kind is the linear hexahedron.
  Model().project.solidsWithRotations = 1;
  p = Open(new CSolidGenDlg(&o));
  EXPECT_EQ(p->GetDlgItem(kSgKind)->m_curSel, 0);
  SelectItem(p, kSgKind, 3);
  // The fourth item was selected, yet the stored mode stays at 1.
  EXPECT_EQ(o.genMode, 1);
  p->DestroyWindow();
}

TEST_F(ElementPanels, ElementInfoNarrowsWithoutTheRightText) {
  auto* p = Open(new CFrameInfoDlg);
  // The full width is kept for comparison: a panel with a right text must still have it, and one
  // without must be narrower.
  const int wide = p->GetWindowRect().Width();
  p->SetTexts("左\r\n二", "右");
  EXPECT_EQ(Text(p, kEiLeft), CString("左\r\n二"));
  EXPECT_EQ(Text(p, kEiRight), CString("右"));
  EXPECT_EQ(p->GetWindowRect().Width(), wide);
  p->SetTexts("only", "");
  // With an empty right text the panel ends 3 pixels beyond the left one.
  EXPECT_EQ(p->GetWindowRect().Width(), p->GetItemRect(kEiLeft).right + 3);
  p->DestroyWindow();
}

TEST_F(ElementPanels, MemberBehaviour) {
  int32_t& choice = FrameLoadData().input.axialOnlyChoice;
  auto* p = Open(NewAxisForceTypePanel());
  EXPECT_EQ(p->GetDlgItem(kAfTension)->m_check, 1);  // tension only at start
  ClickItem(p, kAfCompression);
  EXPECT_EQ(choice, 2);
  ClickItem(p, kAfOrdinary);
  EXPECT_EQ(choice, 0);
  p->DestroyWindow();
}

TEST_F(ElementPanels, ShellThicknessEqualInterpolationAndLayout) {
  // The fixture does not reset these inputs, and they keep the expanded state from one opening to
  // the next, so the test starts them afresh.
  ShellPanels() = ShellPanelInputs();
  ShellSettings& s = ShellData().settings;
  // The 7 is a marker: it must still be there after interpolation has been switched on and off.
  s.points[2][1] = 7;
  auto* p = Open(new CShellThickDlg(false));
  // Collapsed, without the mesh size: ends 5 pixels below the toggle button.
  EXPECT_FALSE(Visible(p, kThMesh));
  EXPECT_EQ(Text(p, kThToggle), CString("插值  >>"));
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kThToggle).bottom + 5);
  EXPECT_EQ(p->GetDlgItem(kThEqual)->m_check, 1);
  Type(p, kThFirst + 2, "0.25", kThFirst);
  // With equal thickness checked, a value typed at the third corner goes to all of them.
  for (float h : s.thickness) EXPECT_FLOAT_EQ(h, 0.25f);
  ClickItem(p, kThEqual);
  Type(p, kThFirst + 1, "0.3", kThFirst);
  EXPECT_FLOAT_EQ(s.thickness[1], 0.3f);
  // Once the option is off, only the edited corner changes and the others keep 0.25.
  EXPECT_FLOAT_EQ(s.thickness[0], 0.25f);
  // Interpolation: points editable and the pick shown; off again keeps the points.
  EXPECT_FALSE(Enabled(p, kThPointFirst));
  ClickItem(p, kThInterpolate);
  EXPECT_EQ(s.interpolate, 1);
  EXPECT_TRUE(Enabled(p, kThPointLast));
  EXPECT_TRUE(Visible(p, kThPick));
  Type(p, kThPointFirst + 4, "3.5", kThPointFirst);
  // The point edits run three to a point, so offset 4 is point 1, coordinate 1.
  EXPECT_DOUBLE_EQ(s.points[1][1], 3.5);
  ClickItem(p, kThInterpolate);
  EXPECT_FALSE(Enabled(p, kThPointFirst));
  EXPECT_FALSE(Visible(p, kThPick));
  EXPECT_DOUBLE_EQ(s.points[2][1], 7);
  // Expanded: down to the note, and so at the next opening.
  Press(p, kThToggle);
  EXPECT_EQ(Text(p, kThToggle), CString("插值  <<"));
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kThNote).bottom + 5);
  p->DestroyWindow();
  InstallPickHook();
  p = Open(new CShellThickDlg(true));
  EXPECT_TRUE(Visible(p, kThMesh));
  EXPECT_EQ(Text(p, kThToggle), CString("插值  <<"));
  Dialogs().below.push_back({p, p->m_hWnd});
  // The pick button is visible only while interpolating, so the option is switched on before it is
  // pressed.
  ClickItem(p, kThInterpolate);
  Press(p, kThPick);
  EXPECT_EQ(LastPick().code, 402);
  EXPECT_EQ(LastPick().count, 4);
  const double pts[4][3] = {{0, 0, 0}, {6, 0, 0}, {6, 5, 0}, {0, 5, 1}};
  LastPick().done(pts, 4);
  // Only the fourth point has a height, so a 1 here shows that points and coordinates arrive in
  // order. Its edit is at offset 3 * 3 + 2 = 11.
  EXPECT_DOUBLE_EQ(s.points[3][2], 1);
  EXPECT_EQ(Text(p, kThPointFirst + 11), CString("1"));
  Press(p, kThToggle);
  // With the mesh size shown, the collapsed panel ends below that control rather than below the
  // toggle button.
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kThMesh).bottom + 5);
}

TEST_F(ElementPanels, ShapeFactor) {
  ShellPanels() = ShellPanelInputs();
  auto* p = Open(NewShapeCoefPanel());
  // 0.6 is the value a freshly reset record starts with.
  EXPECT_EQ(Text(p, kScValue), CString("0.6"));
  Type(p, kScValue, "-0.7", 0);
  // The coefficient keeps its sign, unlike the lengths of the wall opening.
  EXPECT_FLOAT_EQ(ShellPanels().shapeCoef, -0.7f);
  p->DestroyWindow();
}

}  // namespace
