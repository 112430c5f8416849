// The grid dialogs: storey heights, the prescribed displacement panel and its values per load
// case, the construction stages and the named elevations.
#include "modeldlg/tests/dialogtest.h"
#include "modeldlg/tabledlgs.h"
#include "desktop/tablewnd.h"

namespace {

using TableDialogs = DialogTest;

// The cast is unchecked, so this holds only for dialogs whose control 502 is the grid, as in the
// ones below.
CTableWnd* Grid(CDialog* w) { return static_cast<CTableWnd*>(w->GetDlgItem(502)); }
// Plays the user's typing: the grid is sized to the given rows plus the heading, then the cells
// are filled from row 1, column 1. Two rows such as {"10", "3"} and {"1", "4.2"} make a row count
// of 3, with "4.2" in cell (2, 2). A row with fewer entries than columns leaves its other cells
// untouched.
void Rows(CDialog* w, std::vector<std::vector<const char*>> rows) {
  CTableWnd* g = Grid(w);
  g->SetRowCount(static_cast<int>(rows.size()) + 1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      g->SetCellText(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
}

TEST_F(TableDialogs, StoreyHeights) {
  Model().storeyConfig.storeyCount = 20;
  Model().project.fixLevelZeroNodes = 1;
  std::vector<std::vector<double>> rows = {{1, 3.5}, {6, 2.9}};
  // StoreyHeightsByDialog opens the dialog itself, so the script has to be queued before the call;
  // Run, used further down, takes dialog and script together.
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("各层层高输入对话框"));
    EXPECT_EQ(Text(w, kStoreyRangeText), CString("层号必须在1和20之间"));
    EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 1), "层号");
    EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 2), "本层层高");
    EXPECT_STREQ(Grid(w)->GetCellTextPtr(2, 1), "6");
    EXPECT_STREQ(Grid(w)->GetCellTextPtr(2, 2), "2.9");
    EXPECT_EQ(w->GetDlgItem(kFixLevelZero)->m_check, 1);
    // The focus moves to the grid when the dialog is shown, so the script sends that message by
    // hand to set it off.
    w->SendMessage(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_EQ(CWnd::GetFocus(), Grid(w));
    // Typed out of order on purpose: storey 10 before storey 1. The result comes back sorted by
    // storey number, and the old row for storey 6 is gone because the table is replaced as a
    // whole.
    Rows(w, {{"10", "3"}, {"1", "4.2"}});
    ClickItem(w, kFixLevelZero);
    return IDOK;
  });
  ASSERT_TRUE(StoreyHeightsByDialog(rows));
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{1, 4.2}, {10, 3}}));
  EXPECT_EQ(Model().project.fixLevelZeroNodes, 0);
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  EXPECT_FALSE(StoreyHeightsByDialog(rows));
}

TEST_F(TableDialogs, PrescribedDisplacementPanelAndValues) {
  NodeDisplacement& d = Model().nodeDispTemplate;
  d = NodeDisplacement();
  // The point mode flag is kept outside the template record, so resetting the template does not
  // clear it.
  Model().dispDirectionToPoint = 0;
  // The argument 1 makes the panel editable; the one created with 0 at the end of this test only
  // shows its values.
  auto* p = new CNodeDispDlg(1);
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("指定任意向的位移或转角"));
  EXPECT_EQ(Text(p, kDispText), CString("工况  指定位移或转角\r\n1  0.00000"));
  EXPECT_EQ(Text(p, kDispDirLabel), CString("平动位移的方向坐标:"));
  EXPECT_EQ(Text(p, kDispPick), CString("捕捉方向"));
  ClickItem(p, kDispRotation);
  EXPECT_EQ(d.kind, 0);
  EXPECT_EQ(Text(p, kDispDirLabel), CString("转角的方向坐标:"));
  ClickItem(p, kDispToPoint);
  EXPECT_EQ(Text(p, kDispDirLabel), CString("请输入该点的坐标:"));
  EXPECT_EQ(Text(p, kDispPick), CString("捕捉该点"));
  // Point mode goes off again and translation comes back. The direction pick further down relies
  // on this: it expects a request for two points.
  ClickItem(p, kDispToPoint);
  ClickItem(p, kDispTranslation);
  // The values per load case: only case 3 gives (0, 0, 0.01); cases 1 and 4 give (a, 0, 0, b).
  const struct {
    std::vector<std::vector<const char*>> rows;
    std::vector<double> list;
    bool message;
  } cases[] = {
      {{{"3", "0.01"}}, {0, 0, 0.01}, false},
      {{{"4", "-0.02"}, {"1", "0.005"}}, {0.005, 0, 0, -0.02}, false},
      {{{"0", "0.5"}, {"2", "1"}}, {0.5, 0, 1}, true},
  };
  // The list is indexed by load case, with its length given by the highest number and gaps filled
  // with 0; the rows may come in any order. Cases 4 and 1 give four values, (0.005, 0, 0, -0.02).
  // With a 0 among the numbers the message appears and the list starts at case 0, so 0 and 2 give
  // (0.5, 0, 1).
  for (const auto& c : cases) {
    // Cleared in each round, because the message count below is meant for this case alone.
    ui().Clear();
    hooks.m_dialogScripts.push_back([&](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("输入节点在各工况下给定方向的位移或 转角"));
      EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 1), "工况号");
      EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 2), "指定位移");
      Rows(w, c.rows);
      return IDOK;
    });
    Press(p, kDispValues);
    ASSERT_EQ(d.values.GetCount(), static_cast<int>(c.list.size()));
    for (size_t i = 0; i < c.list.size(); ++i) EXPECT_DOUBLE_EQ(d.values.GetAt(static_cast<int>(i)), c.list[i]);
    EXPECT_EQ(ui().messages.size(), c.message ? 1u : 0u);
    if (c.message) EXPECT_EQ(ui().LastMessage(), CString("输入的有些工况号小于等于0，工况号必须大于0！"));
  }
  // The panel's text follows the values after each OK, so this is the third case: one line per
  // value, numbered from 1, with five decimals.
  EXPECT_EQ(Text(p, kDispText), CString("工况  指定位移或转角\r\n1  0.50000\r\n2  0.00000\r\n3  1.00000"));
  // The direction pick: two points give the unit vector.
  static PickedPointsProc done = nullptr;
  ModelDialogHooks().startPointPick = [](int, int count, unsigned id, const char*, PickedPointsProc cb) {
    EXPECT_EQ(count, 2);
    EXPECT_EQ(id, 166u);
    done = cb;
  };
  Press(p, kDispPick);
  // The points differ by (0, 3, 4), which has length 5, so the unit vector is (0, 0.6, 0.8). The
  // stored component is compared in single precision.
  const double two[2][3] = {{0, 0, 0}, {0, 3, 4}};
  done(two, 2);
  EXPECT_FLOAT_EQ(d.direction[1], 0.6f);
  EXPECT_EQ(Text(p, kDispZ), CString("0.8"));
  // Delete on the selected node: its displacements go, another node's stay.
  const int a = N(0, 0, 0), b = N(1, 0, 0);
  // The two displacements of node a stand on either side of the one of node b, so a deletion that
  // stopped at the first match would leave two entries and fail the count.
  NodeDisplacement x = d;
  x.node = a;
  Model().nodeDisps.Add(x);
  x.node = b;
  Model().nodeDisps.Add(x);
  x.node = a;
  Model().nodeDisps.Add(x);
  Model().nodes.GetByID(a)->selected = 1;
  Press(p, kDispDelete);
  ASSERT_EQ(Model().nodeDisps.GetCount(), 1);
  EXPECT_EQ(Model().nodeDisps.ElementAt(0)->node, b);
  p->DestroyWindow();
  // Read-only: shows the values, takes no change.
  auto* r = new CNodeDispDlg(0);
  ASSERT_TRUE(r->Create(nullptr));
  EXPECT_FALSE(Enabled(r, kDispTranslation));
  EXPECT_FALSE(Enabled(r, kDispX));
  // In the read-only panel the input fields stay visible but disabled, while the buttons and the
  // point switch are hidden. The casts give the braced list one element type, which the loop
  // needs.
  for (UINT id : {UINT(kDispValues), UINT(kDispPick), UINT(kDispToPoint), UINT(kDispDelete)})
    EXPECT_FALSE(r->GetDlgItem(id)->IsWindowVisible()) << id;
  r->DestroyWindow();
}

TEST_F(TableDialogs, ConstructionStages) {
  ConstructionStages& c = Model().constructionStages;
  // In the first case 2 + 3 covers 5 of 10 storeys, and the last entry, 3, is repeated until the
  // total is reached: 5, 8, 11. The last step is not cut to fit. Without any row the fill goes by
  // one storey, hence four steps of 1. In the third case the 0 and the blank cell are left out,
  // which gives {3, 4}. Equal steps store no list, and an entry of 0 becomes 1.
  const struct {
    int storeys;
    std::vector<const char*> rows;
    bool unequal;
    const char* perStep;
    std::vector<int16_t> steps;
    // The expected storeysPerStage. It is 0 when the steps are unequal, and the list then holds
    // the steps instead.
    int stored;
    const char* message;
  } cases[] = {
      {10,
       {"2", "3"},
       true,
       "1",
       {2, 3, 3, 3},
       0,
       "各步施工的层数总和不等于总层数10，程序将自动把余下的层以每步3层进行施工"},
      {4, {}, true, "1", {1, 1, 1, 1}, 0, "各步施工的层数总和不等于总层数4，程序将自动把余下的层以每步1层进行施工"},
      {4, {"3", "0", "", "4"}, true, "1", {3, 4}, 0, nullptr},
      {6, {}, false, "0", {}, 1, nullptr},
      {6, {}, false, "2", {}, 2, nullptr},
  };
  for (const auto& k : cases) {
    Model().storeyConfig.storeyCount = k.storeys;
    // c refers to the record in the model, so this assignment resets what the dialog reads when it
    // opens.
    c = ConstructionStages();
    ui().Clear();
    CConstructActDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](CDialog* w) {
                    EXPECT_EQ(w->GetWindowText(), CString("施工模拟计算参数输入对话框"));
                    EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 1), "各步施工层数(由下至上)");
                    EXPECT_FALSE(Grid(w)->IsWindowEnabled()) << "equal steps at first";
                    ClickItem(w, kStageOn);
                    if (k.unequal) {
                      ClickItem(w, kStageUnequal);
                      EXPECT_TRUE(Grid(w)->IsWindowEnabled());
                      EXPECT_FALSE(Enabled(w, kStagePerStep));
                      std::vector<std::vector<const char*>> rows;
                      for (const char* r : k.rows) rows.push_back({r});
                      Rows(w, rows);
                    }
                    // The field is filled even when unequal steps have disabled it. Its "1" must
                    // not reach the record then: the expected stored value is 0.
                    SetItemText(w, kStagePerStep, k.perStep);
                    return IDOK;
                  }),
              IDOK);
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.storeysPerStage, k.stored);
    // Copied into a std::vector so that it can be compared with the expected steps in one go,
    // length included.
    std::vector<int16_t> got;
    for (int i = 0; i < c.stageStoreys.GetCount(); ++i) got.push_back(c.stageStoreys.GetAt(i));
    EXPECT_EQ(got, k.steps);
    EXPECT_EQ(ui().LastMessage(), CString(k.message ? k.message : ""));
  }
  // Unchanged when confirmed as it stands; 256 storeys per step is refused.
  c.stageStoreys.SetSize(0);
  // Two steps of 2 and 4 match the six storeys set below, so OK has nothing to fill up and must
  // leave both entries alone.
  c.stageStoreys.Add(2), c.stageStoreys.Add(4);
  c.storeysPerStage = 0;
  Model().storeyConfig.storeyCount = 6;
  CConstructActDlg same;
  ASSERT_EQ(Run(same, [](CDialog*) { return IDOK; }), IDOK);
  EXPECT_EQ(c.stageStoreys.GetCount(), 2);
  EXPECT_EQ(c.stageStoreys.GetAt(1), 4);
  CConstructActDlg big;
  // The script answers OK, yet Run reports IDCANCEL: the dialog did not accept the OK. The check
  // after it shows that the per-step value in the record was not touched either.
  EXPECT_EQ(Run(big,
                [](CDialog* w) {
                  ClickItem(w, kStageEqual);
                  SetItemText(w, kStagePerStep, "256");
                  return IDOK;
                }),
            IDCANCEL);
  EXPECT_EQ(c.storeysPerStage, 0);
}

TEST_F(TableDialogs, NamedElevations) {
  ElevationRecord e;
  // plane holds A, B, C and D in this order; the D column of the grid is therefore plane[3], shown
  // as -3.
  e.plane[1] = 1, e.plane[3] = -3;
  std::strcpy(e.name, "A轴");
  Model().elevations.named = {e};
  CNamedElevationDlg dlg;
  ASSERT_EQ(Run(dlg,
                [](CDialog* w) {
                  EXPECT_EQ(w->GetWindowText(), CString("有名称立面的编辑对话框"));
                  EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 1), "立面名称");
                  EXPECT_STREQ(Grid(w)->GetCellTextPtr(0, 5), "D");
                  EXPECT_STREQ(Grid(w)->GetCellTextPtr(1, 1), "A轴");
                  EXPECT_STREQ(Grid(w)->GetCellTextPtr(1, 5), "-3");
                  // The first and the last row are kept. The second has no name and the third has
                  // A, B and C all 0, and each of these costs one message. In the last row the
                  // blank B and C cells do no harm because A is 1.
                  Rows(w, {{"A轴", "0", "1", "0", "-3"},
                           {"", "1", "0", "0", "0"},
                           {"屋面", "0", "0", "0", "5"},
                           {"1234567890123456789012345678901234567890", "1", "", "", "-6"}});
                  return IDOK;
                }),
            IDOK);
  // A reference to the model's list, so the size check after the cancelled dialog below looks at
  // the current list and not at a copy.
  const auto& named = Model().elevations.named;
  ASSERT_EQ(named.size(), 2u);
  // The name typed has 40 digits; the first 28 are kept and the row stays valid.
  EXPECT_STREQ(named[1].name, "1234567890123456789012345678");
  EXPECT_DOUBLE_EQ(named[1].plane[3], -6);
  ASSERT_EQ(ui().messages.size(), 2u);
  // The messages count rows as the grid does with its heading at 0, so row 2 is the second row
  // typed.
  EXPECT_EQ(ui().messages[0], CString("第2行1列的立面名称输入错误，该行对应的立面无效。"));
  EXPECT_EQ(ui().messages[1], CString("第3行的ABC三个数全为0，该行对应的立面无效。"));
  // Cancel keeps the list; deleting every row empties it.
  CNamedElevationDlg cancel;
  Run(cancel, [](CDialog* w) {
    Grid(w)->SetRowCount(1);
    return IDCANCEL;
  });
  EXPECT_EQ(named.size(), 2u);
  CNamedElevationDlg none;
  Run(none, [](CDialog* w) {
    Grid(w)->SetRowCount(1);
    return IDOK;
  });
  EXPECT_TRUE(Model().elevations.named.empty());
}

}  // namespace
