// The beam-column load dialog driven by scripts: its texts and start values, the enabling rules,
// what OK writes and Cancel keeps, the warnings after OK, the interpolation pick, and loads
// defined in it, applied to picked members, exported and balanced by the analysis core.
#include <cmath>

#include "modeldlg/tests/dialogtest.h"
#include "frame/frameloadcmd.h"
#include "modeldlg/frameloaddlg.h"
#include "desktop/autoheightedit.h"
#include "desktop/tablewnd.h"

namespace {

// Every test works through one shared definition, FrameLoadData().input.shape: it is filled before
// a dialog is built, the dialog shows it, and the test reads it back once Run returns. The helpers
// reach the grid inside an open dialog and build a small frame to load.
class FrameLoadDialog : public DialogTest {
 protected:
  // Returns a reference, so assigning through it changes the definition the next dialog opens
  // with.
  static FrameLoadShape& Shape() { return FrameLoadData().input.shape; }
  static CNumberTableWnd* Grid(CDialog* w) { return static_cast<CNumberTableWnd*>(w->GetDlgItem(kGridId)); }
  // Row 0 of the grid is its heading, so two entries need a row count of 3 and land in rows 1 and
  // 2. Column 1 takes the position and column 2 the value. An empty list leaves just the heading,
  // which the definition stores as zero points.
  static void SetRows(CDialog* w, std::vector<std::pair<const char*, const char*>> rows) {
    CNumberTableWnd* g = Grid(w);
    g->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
      g->SetCellText(static_cast<int>(i) + 1, 1, rows[i].first);
      g->SetCellText(static_cast<int>(i) + 1, 2, rows[i].second);
    }
  }
  // A portal: two columns fixed at their feet and a 6 m beam at 3.6 m; returns the beam.
  int Portal() {
    MakeProperties();
    // Self weight has to stay out of the model, because the balance test expects totals made up of
    // the dialog's loads alone.
    Model().project.SelfWeightFromMaterials = 0;
    const int a = N(0, 0, 0), b = N(0, 0, 3.6), c = N(6, 0, 3.6), d = N(6, 0, 0);
    // Only the two feet are restrained, so whatever is applied to the beam must come back as
    // reactions there.
    Model().nodes.GetByID(a)->restraint = 63;
    Model().nodes.GetByID(d)->restraint = 63;
    AddFrameElement(b, a, false);
    AddFrameElement(c, d, false);
    // The beam runs from x = 0 to x = 6, and its id is what callers select.
    return AddFrameElement(b, c, false);
  }
};

TEST_F(FrameLoadDialog, TextsStartValuesAndEnabling) {
  // These start values must appear as checked radios: type 3 is force F, direction 5 is button
  // 1141, basis 1 is the projected length and operation 2 is add. The third field of the
  // ExpectShown rows is that check state.
  Shape().type = 3, Shape().direction = 5, Shape().basis = 1, Shape().operation = 2;
  // A negative position is a fraction of the member's length, so -1 is its far end, while 0.5 is a
  // plain distance.
  const double p[2] = {0.5, -1}, v[2] = {2.5, 4};
  Shape().points.SetFromDoubles(2, p, v);
  Shape().point2[1] = 7.25;
  Shape().value1 = 1.5f;
  CLoadInputDlg dlg;
  EXPECT_EQ(Run(dlg,
                [](CDialog* w) {
                  EXPECT_EQ(w->GetWindowText(), CString("荷载加载参数输入对话框"));
                  ExpectShown(w, {{kLoadKindP, "折线荷载P  （单位：力/长度）", 0},
                                  {kLoadKindM, "跨内集中弯矩M  （单位：力*长度）", 0},
                                  {kLoadKindF, "跨内集中力F  （单位：力）", 1},
                                  {kLoadPerLength, "沿单元长度", 0},
                                  {kLoadPerProjection, "沿荷载方向的投影长度（施加完毕后将转换成沿单元长度）", 1},
                                  {kLoadDirX, "整体坐标X方向", 0},
                                  {1139, "整体坐标Z方向", 0},
                                  {1141, "单元局部坐标2方向", 1},
                                  {kLoadReplace, "替换原有同方向同类型的荷载", 0},
                                  {kLoadAdd, "叠加当前输入的荷载", 1},
                                  {kLoadSubtract, "减去当前输入的荷载", 0},
                                  {kLoadDeleteKind, "删除选中方向和类型的荷载", 0},
                                  {kLoadDeleteAll, "删除单元所有类型的荷载", 0},
                                  {kLoadInterpolate, "以插值的方式确定梁柱线荷载", 0},
                                  {kLoadPickPoints, "退出然后捕捉2个插值点\n(程序将自动填写插值点坐标)", 0},
                                  {IDOK, "确定", 0},
                                  {IDCANCEL, "取消", 0}});
                  EXPECT_EQ(Text(w, 1240), CString("7.25"));
                  EXPECT_EQ(Text(w, kLoadValue1), CString("1.5"));
                  CNumberTableWnd* g = Grid(w);
                  EXPECT_STREQ(g->GetCellTextPtr(0, 1), "作用位置");
                  EXPECT_STREQ(g->GetCellTextPtr(0, 2), "荷载值");
                  EXPECT_EQ(g->GetRowCount(), 3);
                  EXPECT_STREQ(g->GetCellTextPtr(1, 1), "0.5");
                  EXPECT_STREQ(g->GetCellTextPtr(2, 1), "-1");
                  EXPECT_STREQ(g->GetCellTextPtr(2, 2), "4");
                  // The grid fills its frame static less one pixel on each side.
                  CRect frame = w->GetItemRect(kLoadTableFrame);
                  frame.DeflateRect(1, 1);
                  EXPECT_EQ(g->GetWindowRect(), frame);
                  w->SendMessage(WM_SHOWWINDOW, TRUE, 0);
                  EXPECT_EQ(CWnd::GetFocus(), g) << "the table takes the focus when shown";
                  // Enabling: action index a (0 replace .. 4 delete all), kind index k, interpolation.
                  const struct {
                    // table covers the grid and its note, points the interpolation controls, check
                    // the interpolation box. The two delete actions switch off all three. Replace
                    // with force F shows that a ticked box has no effect for that kind: the table
                    // stays on and the points stay off.
                    UINT action, kind;
                    int interpolate;
                    bool table, points, check;
                  } cases[] = {
                      {kLoadAdd, kLoadKindP, 1, false, true, true},
                      {kLoadAdd, kLoadKindP, 0, true, false, true},
                      {kLoadSubtract, kLoadKindP, 1, false, true, true},
                      {kLoadReplace, kLoadKindF, 1, true, false, false},
                      {kLoadAdd, kLoadKindM, 0, true, false, false},
                      {kLoadDeleteKind, kLoadKindP, 1, false, false, false},
                      {kLoadDeleteAll, kLoadKindP, 0, false, false, false},
                  };
                  for (const auto& c : cases) {
                    ClickItem(w, c.action);
                    ClickItem(w, c.kind);
                    // A click toggles the box, so it is clicked only when its state differs from
                    // the one wanted.
                    if (w->GetDlgItem(kLoadInterpolate)->m_check != c.interpolate) ClickItem(w, kLoadInterpolate);
                    const std::string at = std::to_string(c.action) + " " + std::to_string(c.kind);
                    EXPECT_EQ(g->IsWindowEnabled(), c.table) << at;
                    EXPECT_EQ(Enabled(w, kLoadNote), c.table) << at;
                    for (UINT id : {1236u, 1241u, 1200u, 1201u, 1251u})
                      EXPECT_EQ(Enabled(w, id), c.points) << at << " " << id;
                    EXPECT_EQ(Enabled(w, kLoadInterpolate), c.check) << at;
                  }
                  return IDCANCEL;
                }),
            IDCANCEL);
  // Cancel after every kind of change leaves the definition as it was.
  EXPECT_EQ(Shape().type, 3);
  // The last case left kind P and delete-all chosen, which OK would have stored as type 1 and
  // operation 5. Finding 3 and 2 here proves that nothing was written.
  EXPECT_EQ(Shape().operation, 2);
  EXPECT_EQ(Shape().points.Count(), 2);
  EXPECT_FLOAT_EQ(Shape().points.values[1], 4);
}

// The warnings do not block: DoModal still returns IDOK and the definition is stored. A single row
// is too few for P unless it is interpolated, and a positive F along Z warns about pointing
// upwards, whereas the M, subtract and X-direction cases stay silent.
TEST_F(FrameLoadDialog, OkWritesTheDefinitionAndWarnsAfterwards) {
  // Rows are kept as text because they are typed into cells; a null message means that no warning
  // may appear.
  const struct {
    UINT kind, direction, action;
    int interpolate;
    std::vector<std::pair<const char*, const char*>> rows;
    const char* message;
  } cases[] = {
      // Interpolated P: no row-count message whatever the table holds.
      {kLoadKindP, 1139, kLoadAdd, 1, {{"0", "5"}}, nullptr},
      {kLoadKindP, 1139, kLoadAdd, 0, {{"0", "-5"}}, "折线荷载至少需要两行数据！"},
      {kLoadKindF, 1139, kLoadReplace, 0, {{"-0.5", "10"}}, "荷载作用方向向上，请确认是否正确！"},
      {kLoadKindF, 1139, kLoadReplace, 0, {{"-0.5", "-10"}}, nullptr},
      {kLoadKindM, 1139, kLoadAdd, 0, {{"1", "10"}}, nullptr},
      {kLoadKindF, 1139, kLoadSubtract, 0, {{"1", "10"}}, nullptr},
      {kLoadKindP, kLoadDirX, kLoadAdd, 0, {{"0", "5"}, {"-1", "5"}}, nullptr},
      {kLoadKindP, 1139, kLoadDeleteKind, 0, {}, nullptr},
  };
  for (const auto& c : cases) {
    // OK in the previous case wrote to the shared definition, so it is reset here. The messages
    // are cleared too, so that the count of one below belongs to this case.
    Shape() = FrameLoadShape();
    ui().Clear();
    CLoadInputDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](CDialog* w) {
                    // Action and kind come before the interpolation box, since they decide whether
                    // that box is enabled.
                    ClickItem(w, c.action);
                    ClickItem(w, c.kind);
                    ClickItem(w, c.direction);
                    if (c.interpolate) ClickItem(w, kLoadInterpolate);
                    // These two interpolation fields are filled in every case and expected back in
                    // every case, even where interpolation is off and their edits are disabled.
                    SetItemText(w, 1239, "3.5");
                    SetItemText(w, kLoadValue2, "-2.25");
                    SetRows(w, c.rows);
                    return IDOK;
                  }),
              IDOK);
    const std::string at = std::to_string(c.kind) + " " + std::to_string(c.rows.size());
    // The radio ids run in the order of the stored numbers, which start at 1. For example, button
    // 1139 is two after kLoadDirX and gives direction 3, and add is one after replace and gives
    // operation 2.
    EXPECT_EQ(Shape().type, c.kind - kLoadKindP + 1) << at;
    EXPECT_EQ(Shape().direction, c.direction - kLoadDirX + 1) << at;
    EXPECT_EQ(Shape().operation, c.action - kLoadReplace + 1) << at;
    EXPECT_EQ(Shape().interpolate, c.interpolate) << at;
    EXPECT_DOUBLE_EQ(Shape().point2[0], 3.5) << at;
    EXPECT_FLOAT_EQ(Shape().value2, -2.25f) << at;
    // The definition keeps what was entered, warning or not.
    ASSERT_EQ(Shape().points.Count(), static_cast<int>(c.rows.size())) << at;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      // The definition holds floats, so the typed text is narrowed the same way before comparing.
      EXPECT_FLOAT_EQ(Shape().points.positions[i], static_cast<float>(atof(c.rows[i].first))) << at;
      EXPECT_FLOAT_EQ(Shape().points.values[i], static_cast<float>(atof(c.rows[i].second))) << at;
    }
    if (c.message) {
      ASSERT_EQ(ui().messages.size(), 1u) << at;
      EXPECT_EQ(ui().messages[0], CString(c.message)) << at;
    } else {
      EXPECT_TRUE(ui().messages.empty()) << at << " " << ui().LastMessage().GetString();
    }
  }
}

TEST_F(FrameLoadDialog, PickButtonClosesWithOkAndThePickFillsThePoints) {
  // Statics let the hook lambdas work without captures. They outlive the test body, so the count
  // is reset before use.
  static int started = 0;
  static PickedPointsProc done = nullptr;
  static CString prompt;
  started = 0;
  // Stands in for the view's point pick: it records the request and keeps the callback, which the
  // test calls itself later. TearDown restores the shell's hooks.
  ModelDialogHooks().startPointPick = [](int, int count, unsigned id, const char* text, PickedPointsProc cb) {
    started = count;
    prompt = text;
    done = cb;
    EXPECT_EQ(id, 155u);
  };
  static CParaDispDlg* panel = nullptr;
  panel = new CParaDispDlg(nullptr);
  ASSERT_TRUE(panel->Create(nullptr));
  ModelDialogHooks().findParaDispPanel = [] { return panel; };
  CLoadInputDlg dlg;
  ASSERT_EQ(Run(dlg,
                [](CDialog* w) {
                  ClickItem(w, kLoadAdd);
                  ClickItem(w, kLoadInterpolate);
                  SetItemText(w, kLoadValue1, "3");
                  SetItemText(w, kLoadValue2, "-6");
                  Press(w, kLoadPickPoints);
                  // The script returns IDOK in any case, so this check is what shows that the
                  // button itself ended the dialog.
                  EXPECT_TRUE(static_cast<CDialog*>(w)->IsEnded());
                  return IDOK;
                }),
            IDOK);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(prompt, CString("请捕捉形成线荷载插值场的两个插值点, Esc退出!"));
  // The values entered so far are kept; the points come with the pick.
  EXPECT_EQ(Shape().interpolate, 1);
  EXPECT_FLOAT_EQ(Shape().value2, -6);
  const double pts[2][3] = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_NE(done, nullptr);
  // Plays the finished pick: the first point goes to point1 and the second to point2, so point1[2]
  // becomes 3 and point2[0] becomes 4. The panel's text must follow the new points.
  done(pts, 2);
  EXPECT_DOUBLE_EQ(Shape().point1[2], 3);
  EXPECT_DOUBLE_EQ(Shape().point2[0], 4);
  EXPECT_EQ(panel->GetDlgItem(1012)->GetWindowText(), Shape().Describe());
  // A pick left with Esc never calls back: the points stay.
  panel->DestroyWindow();
  // The findParaDispPanel hook returns this pointer, so it must not keep naming a destroyed
  // window.
  panel = nullptr;
}

// Loads defined in the dialog and applied to a picked beam export as the same load lines as the
// definition set by hand, and the analysis core's equilibrium table holds the hand sums.
TEST_F(FrameLoadDialog, DefinedLoadsExportAndBalance) {
  // Builds the same portal and the same two loads from an emptied model, either through the dialog
  // or by setting the fields, so that the two exports can be compared as whole texts.
  auto build = [this](bool viaDialog) {
    ClearModel(Model());
    const int beam = Portal();
    // The load dialog answered by its buttons clicked in order and the rows typed, then OK.
    auto define = [this](std::vector<UINT> clicks, std::vector<std::pair<const char*, const char*>> rows) {
      // Opens on whatever the previous step left in the shared definition; the clicks and rows
      // replace just the parts they name.
      CLoadInputDlg d;
      EXPECT_EQ(Run(d,
                    [&](CDialog* w) {
                      for (UINT id : clicks) ClickItem(w, id);
                      SetRows(w, rows);
                      return IDOK;
                    }),
                IDOK);
    };
    // Case 1: 10 down per metre over the whole beam, then 7 along Y at mid-span added.
    if (viaDialog) {
      define({kLoadReplace, kLoadKindP, 1139, kLoadPerLength}, {{"0", "-10"}, {"-1", "-10"}});
    } else {
      Shape() = FrameLoadShape();
      Shape().type = 1, Shape().direction = 3, Shape().operation = 1;
      const double p[2] = {0, -1}, v[2] = {-10, -10};
      Shape().points.SetFromDoubles(2, p, v);
    }
    F(beam).selected = 1;
    ApplyFrameLoads();
    if (viaDialog) {
      define({kLoadAdd, kLoadKindF, 1138}, {{"-0.5", "7"}});
    } else {
      // The definition is not reset here, so fields not named carry over from the first load, just
      // as they do when the dialog is reopened.
      Shape().type = 3, Shape().direction = 2, Shape().operation = 2;
      const double p = -0.5, v = 7;
      Shape().points.SetFromDoubles(1, &p, &v);
    }
    // The beam is marked again before the second apply, so the test does not depend on the
    // selection surviving the first.
    F(beam).selected = 1;
    ApplyFrameLoads();
    EXPECT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
    return Data();
  };
  const std::string byHand = build(false);
  // The dialog's build runs last, so the files the core reads in the scratch folder are the ones
  // it exported.
  const std::string text = build(true);
  EXPECT_EQ(Segment(text, "FRAME"), Segment(byHand, "FRAME"));
  EXPECT_EQ(text, byHand);
  const auto rows = Balance(RunCore());
  ASSERT_GE(rows.size(), 1u);
  // The line load gives 10 × 6 m = 60 downwards, the point load 7 along Y, and nothing acts along
  // X.
  const double want[3] = {0, 7, -60};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[0][k], want[k], 1e-6) << k;
    // Columns 3 to 5 hold the reactions, equal and opposite to the applied sums in columns 0 to 2.
    EXPECT_NEAR(rows[0][3 + k], -want[k], 1e-6) << k;
  }
}

}  // namespace
