// The spring dialogs: the panels' texts, transfer and enabling, the direction pick, the delete
// buttons, and the spring manager's rows with the rules of what it keeps.
#include "modeldlg/tests/dialogtest.h"
#include "modeldlg/springdlgs.h"
#include "desktop/tablewnd.h"

namespace {

class SpringDialogs : public DialogTest {
 protected:
  // The panels write their input straight into springInput, so each test starts from a default
  // record, whatever the test before it left there.
  void SetUp() override {
    DialogTest::SetUp();
    Model().springInput = SpringInputRecord();
  }
  // A node2 of 0 makes a ground spring, two node numbers make a link spring. Only the z component
  // of the direction is set here; the other fields keep the defaults of NodeSpring.
  static NodeSpring Spring(int n1, int n2, double k, double dz = 1) {
    NodeSpring s;
    s.node1 = n1, s.node2 = n2, s.stiffness = k, s.direction[2] = dz;
    return s;
  }
};

TEST_F(SpringDialogs, GroundPanel) {
  // A reference into the model, not a copy: the checks on it below see what the panel stores while
  // it is still open, with no OK in between.
  SpringInputRecord& in = Model().springInput;
  in.stiffness = 2000;
  auto* p = new CGroundSpringDlg();
  ASSERT_TRUE(p->Create(nullptr));
  const UnitNames& u = Model().project.units;
  EXPECT_EQ(p->GetWindowText(), CString("接地弹簧"));
  EXPECT_EQ(
      Text(p, kSpringUnits),
      CString(
          FormatC("直弹簧刚度单位=%s/%s,扭转弹簧刚度单位=%s*%s/弧度", u.force, u.length, u.force, u.length).c_str()));
  EXPECT_EQ(Text(p, kSpringStiffness), CString("2000"));
  EXPECT_EQ(Text(p, kSpringDirText), CString("Dx Dy Dz表示弹簧所在方向的三个坐标投影:"));
  EXPECT_EQ(Text(p, kSpringPick), CString("捕捉方向"));
  EXPECT_TRUE(Enabled(p, kSpringTension));
  // A negative stiffness is stored as its size; a torsion spring has no one-way kind.
  ClickItem(p, kSpringTension);
  EXPECT_EQ(in.oneWay, 1);
  // Focus goes into the stiffness field and then on to Dx, as when a user leaves an edit; the
  // record is checked only after that. The text -500 arrives as 500.
  p->GetDlgItem(kSpringStiffness)->SetFocus();
  SetItemText(p, kSpringStiffness, "-500");
  p->GetDlgItem(kSpringDx)->SetFocus();
  EXPECT_DOUBLE_EQ(in.stiffness, 500);
  // The tension click above left oneWay at 1. Going to torsion and back to straight ends at 0 with
  // the "both" button checked, so the ground panel drops the one-way choice. The link panel,
  // tested further down, keeps it.
  ClickItem(p, kSpringTorsion);
  EXPECT_EQ(in.kind, 1);
  EXPECT_FALSE(Enabled(p, kSpringTension));
  ClickItem(p, kSpringStraight);
  EXPECT_EQ(in.oneWay, 0);
  EXPECT_EQ(p->GetDlgItem(kSpringBoth)->m_check, 1);
  // Point mode: the texts change; the pick's point comes back as the direction.
  static int picked = 0;
  static PickedPointsProc done = nullptr;
  ModelDialogHooks().startPointPick = [](int code, int count, unsigned id, const char*, PickedPointsProc cb) {
    EXPECT_EQ(code, 407);
    // Packs both arguments into one number: 1167 is one point with prompt id 167, and 2168 is two
    // points with id 168.
    picked = count * 1000 + static_cast<int>(id);
    done = cb;
  };
  ClickItem(p, kSpringToPoint);
  EXPECT_EQ(in.toPoint, 1);
  EXPECT_EQ(Text(p, kSpringDirText), CString("Dx Dy Dz表示弹簧方向所指向的点的坐标:"));
  EXPECT_EQ(Text(p, kSpringPick), CString("捕捉该点"));
  Press(p, kSpringPick);
  EXPECT_EQ(picked, 1167);
  // The test plays the view's part and hands over the picked point. In point mode it is taken as
  // it stands, so (3, 4, 5) puts 3 into vector[0] and "5" into the Dz field.
  const double pt[1][3] = {{3, 4, 5}};
  done(pt, 1);
  EXPECT_EQ(Text(p, kSpringDz), CString("5"));
  EXPECT_DOUBLE_EQ(in.vector[0], 3);
  // A second click leaves point mode, so the next pick asks for two points instead of one.
  ClickItem(p, kSpringToPoint);
  Press(p, kSpringPick);
  EXPECT_EQ(picked, 2168);
  // The direction is the difference of the two points scaled to length 1: (0, 3, 4) has length 5,
  // which gives (0, 0.6, 0.8).
  const double two[2][3] = {{1, 1, 1}, {1, 4, 5}};
  done(two, 2);
  EXPECT_DOUBLE_EQ(in.vector[1], 0.6);
  EXPECT_DOUBLE_EQ(in.vector[2], 0.8);
  ClickItem(p, kSpringReplace);
  EXPECT_EQ(in.mode, 1);
  // Without the iteration the one-way choices stay off.
  ModelDialogHooks().oneWayIteration = 0;
  // The hook changed behind the panel's back; UpdateData(FALSE) makes it fill its controls again,
  // and the enabling follows from that.
  p->UpdateData(FALSE);
  EXPECT_FALSE(Enabled(p, kSpringBoth));
  ModelDialogHooks().oneWayIteration = 1;
  // Delete: the ground springs of the selected node go, its link spring stays.
  const int a = N(0, 0, 0), b = N(1, 0, 0);
  AddOrMergeSpring(Spring(a, 0, 10), false);
  AddOrMergeSpring(Spring(a, b, 10), false);
  AddOrMergeSpring(Spring(b, 0, 10), false);
  Model().nodes.GetByID(a)->selected = 1;
  Press(p, kSpringDelete);
  EXPECT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().nodes.GetByID(a)->selected, 0);
  EXPECT_TRUE(ui().modified);
  // The static done still holds the callback after the window is destroyed, as with a pick that
  // finishes late. The call after this line must therefore get by without a panel.
  p->DestroyWindow();
  done(two, 2);  // the panel is gone: nothing happens
}

// With torsion chosen the one-way buttons are disabled but the stored 2 stays, where the ground
// panel resets it to 0.
TEST_F(SpringDialogs, LinkPanelKeepsTheOneWayKindOfATorsionSpring) {
  SpringInputRecord& in = Model().springInput;
  in.oneWay = 2;
  auto* p = new CLinkSpringDlg();
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("节点连接弹簧"));
  EXPECT_EQ(p->GetDlgItem(kSpringCompression)->m_check, 1);
  ClickItem(p, kSpringTorsion);
  EXPECT_EQ(in.oneWay, 2);
  EXPECT_FALSE(Enabled(p, kSpringCompression));
  static void (*confirm)() = nullptr;
  // Deleting works in two steps here: the button only starts a selection and hands over a
  // callback, and the springs go when that callback runs. The ground panel deletes at once from
  // the nodes already selected.
  ModelDialogHooks().startSelection = [](int code, unsigned id, const char* text, void (*done)()) {
    EXPECT_EQ(code, 59);
    EXPECT_EQ(id, 169u);
    EXPECT_STREQ(text, "请选择需要被删除的连接弹簧的一端的节点，然后按Enter键");
    confirm = done;
  };
  const int a = N(0, 0, 0), b = N(1, 0, 0), c = N(2, 0, 0);
  AddOrMergeSpring(Spring(a, b, 10), false);
  AddOrMergeSpring(Spring(b, c, 10), false);
  AddOrMergeSpring(Spring(b, 0, 10), false);
  Press(p, kSpringDelete);
  ASSERT_NE(confirm, nullptr);
  // The selection is made between the button press and the confirmation, so the callback has to
  // read it when it runs. One selected end is enough: c takes the link b-c with it, while a-b and
  // the ground spring of b stay.
  Model().nodes.GetByID(c)->selected = 1;
  confirm();
  EXPECT_EQ(Model().springs.GetCount(), 2);
  p->DestroyWindow();
}

TEST_F(SpringDialogs, ManagerRowsAndRules) {
  const int a = N(0, 0, 0), b = N(1, 0, 0);
  AddOrMergeSpring(Spring(a, 0, 1500), false);
  AddOrMergeSpring(Spring(a, b, 20), false);
  CSpringManageDlg dlg;
  ASSERT_EQ(Run(dlg,
                [&](CDialog* w) {
                  EXPECT_EQ(w->GetWindowText(), CString("管理接地弹簧和节点连接弹簧"));
                  auto* g = static_cast<CTableWnd*>(w->GetDlgItem(502));
                  EXPECT_STREQ(g->GetCellTextPtr(0, 1), "起始节点");
                  EXPECT_STREQ(g->GetCellTextPtr(0, 8), "弹簧方向dz");
                  // Row 0 holds the headings, so two springs make three rows, and the first spring
                  // is in row 1.
                  EXPECT_EQ(g->GetRowCount(), 3);
                  EXPECT_STREQ(g->GetCellTextPtr(1, 5), "1500");
                  EXPECT_STREQ(g->GetCellTextPtr(2, 2), std::to_string(b).c_str());
                  const char* rows[][8] = {
                      {"0", "0", "0", "0", "100", "0", "0", "1"},    // node I 0: dropped
                      {"2", "0", "0", "0", "100", "0", "0", "0"},    // ground, no direction: dropped
                      {"1", "2", "5", "0", "100", "", "", ""},       // link, no direction: kept, kind 5 -> 0
                      {"", "2", "0", "0", "100", "0", "0", "1"},     // empty first cell: skipped
                      {"2", "0", "2", "1", "30", "1", "0", "0"},     // torsion: one-way 0
                      {"1", "", "", "", "0.000001", "0", "0", "1"},  // too soft: dropped
                  };
                  // The grid has to grow before the cells are written: six data rows plus the
                  // heading. The r + 1 and c + 1 below step over row 0 and column 0.
                  g->SetRowCount(7);
                  for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 8; ++c) g->SetCellText(r + 1, c + 1, rows[r][c]);
                  return IDOK;
                }),
            IDOK);
  // Only the third and the fifth row survive. They are numbered 1 and 2, and the two springs added
  // at the start are not kept beside them: the rows replace the table instead of being merged into
  // it.
  ASSERT_EQ(Model().springs.GetCount(), 2);
  const NodeSpring& s1 = *Model().springs.GetByID(1);
  EXPECT_EQ(s1.node1, 1);
  EXPECT_EQ(s1.node2, 2);
  EXPECT_EQ(s1.oneWay, 0);
  const NodeSpring& s2 = *Model().springs.GetByID(2);
  EXPECT_EQ(s2.kind, 1);
  EXPECT_EQ(s2.oneWay, 0);
  EXPECT_DOUBLE_EQ(s2.stiffness, 30);
  EXPECT_TRUE(ui().modified);
  // Cancel keeps the table.
  CSpringManageDlg keep;
  // Only the heading row is left before Cancel. With OK this would empty the table; here both
  // springs must still be there.
  Run(keep, [](CDialog* w) {
    static_cast<CTableWnd*>(w->GetDlgItem(502))->SetRowCount(1);
    return IDCANCEL;
  });
  EXPECT_EQ(Model().springs.GetCount(), 2);
}

}  // namespace
