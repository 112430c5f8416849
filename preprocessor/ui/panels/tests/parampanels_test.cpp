// The modeless parameter panels driven through their controls: titles and labels, the values
// shown at start, the write-through at each focus loss and click, the limits and the messages.
#include <cmath>

#include "region/region.h"
#include "wind/wind.h"
#include "analysisdlg/dlgcommon.h"
#include "gdi/gifcoder.h"
#include "panels/tests/paneltest.h"
#include "modeldlg/picturepick.h"
#include "modeldlg/springdlgs.h"

namespace {

using Panels = PanelTest;

// Every panel: its title, and one fixed text per control the user reads.
TEST_F(Panels, TitlesAndLabels) {
  struct Case {
    const DlgTemplate* tpl;
    const char* title;
    std::vector<std::pair<UINT, const char*>> texts;
  };
  const Case cases[] = {
      {&kRestraintTpl,
       "节点自由度控制",
       {{1040, "约束x向平动自由度"}, {1045, "约束z向转动自由度"}, {1270, "全选"}, {1279, "全否"}, {1272, "反选"}}},
      {&kLocalAxisTpl,
       "局部坐标轴的方向",
       {{1411, "输入此轴与梁柱形成的平面上的一点"}, {1109, "局部坐标轴与X轴一致"}, {1111, "局部坐标轴与Z轴一致"}}},
      {&kEndReleaseTpl, "梁柱单元刚端放松信息", {{1429, "置完全铰接"}, {1430, "置完全刚接"}}},
      {&kNodeLoadTpl,
       "节点集中荷载参数",
       {{1069, "Z向力"}, {1206, "Z向弯矩"}, {1145, "替换原有同类型的荷载"}, {1149, "删除节点所有集中荷载"}}},
      {&kColumnParaTpl, "柱单元参数", {{1262, "捕捉两点确定角度"}}},
      {&kWindLoadTpl, "风荷载参数", {}},
      {&kMultiEditTpl, "编辑对话框", {}},
      {&kRegionLoadTpl, "小区域荷载", {}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.tpl->title, c.title);
    for (const auto& [id, text] : c.texts) {
      bool found = false;
      for (const DlgItemTemplate& it : c.tpl->items)
        if (it.id == id) {
          found = true;
          EXPECT_STREQ(it.text, text) << c.title << " " << id;
        }
      EXPECT_TRUE(found) << c.title << " " << id;
    }
  }
}

TEST_F(Panels, RestraintChecksWriteThrough) {
  CRestraintDlg* p = Open(new CRestraintDlg);
  int32_t* choice = Model().nodeRestraintChoice;
  // At start every freedom is left to the node: the checks are grey.
  for (UINT id = kRsFirst; id <= kRsLast; ++id) EXPECT_EQ(p->GetDlgItem(id)->m_check, 2);
  ClickItem(p, kRsFirst + 2);  // grey -> clear: Uz freed
  EXPECT_EQ(choice[2], 0);
  ClickItem(p, kRsFirst + 2);
  EXPECT_EQ(choice[2], 1);
  Press(p, kRsInvert);  // Uz fixed -> free; the grey ones stay
  EXPECT_EQ(choice[2], 0);
  EXPECT_EQ(choice[0], 2);
  Press(p, kRsAll);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(choice[i], 1);
  EXPECT_EQ(p->GetDlgItem(kRsLast)->m_check, 1);
  Press(p, kRsInvert);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(choice[i], 0);
  Press(p, kRsAll), Press(p, kRsNone);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(choice[i], 0);
  // Enter and Esc leave the panel open.
  p->SendMessage(WM_COMMAND, IDOK, 0);
  p->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(p->m_hWnd != 0);
  p->DestroyWindow();
}

TEST_F(Panels, LocalAxisLabelsButtonsAndPicks) {
  InstallPickHook();
  CLocalAxisDlg* p = Open(new CLocalAxisDlg);
  LocalAxisSpec& s = CurrentLocalAxis();
  EXPECT_EQ(p->GetDlgItem(kLaAxis)->m_curSel, 0);
  EXPECT_EQ(Text(p, kLaZ), CString("1"));
  EXPECT_EQ(Text(p, kLaLabelX), CString("方向的X坐标"));
  EXPECT_EQ(Text(p, kLaPick), CString("捕捉两个点以确定选定轴的方向"));
  SelectItem(p, kLaAxis, 1);
  EXPECT_EQ(s.kind, 3);
  Type(p, kLaX, "0.5", kLaY);
  EXPECT_DOUBLE_EQ(s.x, 0.5);
  Press(p, kLaAlongY);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 1);
  EXPECT_EQ(s.z, 0);
  EXPECT_EQ(Text(p, kLaY), CString("1"));
  // Two picked points: the unit vector from the first to the second.
  Press(p, kLaPick);
  const double two[2][3] = {{1, 1, 0}, {4, 5, 0}};
  AnswerPick(401, 154, two);
  EXPECT_DOUBLE_EQ(s.x, 0.6);
  EXPECT_DOUBLE_EQ(s.y, 0.8);
  EXPECT_DOUBLE_EQ(s.z, 0);
  EXPECT_EQ(Text(p, kLaX), CString("0.6"));
  // The point flag: new labels, the axis buttons off, one point picked is stored as it is.
  ClickItem(p, kLaPointFlag);
  EXPECT_EQ(s.flag, 1);
  EXPECT_EQ(Text(p, kLaLabelZ), CString("该点的Z坐标"));
  EXPECT_EQ(Text(p, kLaPick), CString("捕捉一个点以确定该点的坐标"));
  EXPECT_FALSE(Enabled(p, kLaAlongX));
  Press(p, kLaPick);
  EXPECT_EQ(LastPick().count, 1);
  EXPECT_EQ(LastPick().prompt, 153u);
  const double one[1][3] = {{7, -2, 3}};
  LastPick().done(one, 1);
  EXPECT_DOUBLE_EQ(s.x, 7);
  EXPECT_DOUBLE_EQ(s.y, -2);
  EXPECT_DOUBLE_EQ(s.z, 3);
  p->DestroyWindow();
  // A pick that ends after its panel is gone changes nothing.
  LastPick().done(two, 2);
  EXPECT_DOUBLE_EQ(s.x, 7);
}

// Direction picks of two kinds of panel standing on the prompt bar together: each direction
// reaches the panel that asked for it, whichever pick ends first.
TEST_F(Panels, DirectionPicksOfTwoPanelsReachTheirOwn) {
  InstallPickHook();
  CLocalAxisDlg* axis = Open(new CLocalAxisDlg);
  Press(axis, kLaPick);
  const PickedPointsProc axisDone = LastPick().done;
  auto* spring = Open(new CGroundSpringDlg);
  Press(spring, kSpringPick);
  const PickedPointsProc springDone = LastPick().done;
  const double toSpring[2][3] = {{0, 0, 0}, {0, 3, 4}}, toAxis[2][3] = {{0, 0, 0}, {3, 4, 0}};
  springDone(toSpring, 2);
  axisDone(toAxis, 2);
  EXPECT_DOUBLE_EQ(Model().springInput.vector[1], 0.6);
  EXPECT_DOUBLE_EQ(Model().springInput.vector[2], 0.8);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().x, 0.6);
  EXPECT_DOUBLE_EQ(CurrentLocalAxis().y, 0.8);
  spring->DestroyWindow();
  axis->DestroyWindow();
}

TEST_F(Panels, EndReleaseLimitsAndSnapping) {
  CEndReleaseDlg* p = Open(new CEndReleaseDlg);
  uint8_t* r = Model().endReleaseInput;
  struct Case {
    int index;
    const char* typed;
    int stored;
  };
  const Case cases[] = {
      {0, "30", 30},  {1, "100", 100}, {3, "0", 0},                     // moments take any percentage
      {2, "30", 0},   {2, "49", 0},    {2, "50", 100}, {2, "60", 100},  // axial: 0 or 100
      {5, "60", 100}, {5, "10", 0},                                     // torsion likewise
  };
  for (const Case& c : cases) {
    Type(p, kErFirst + c.index, c.typed, kErHinged);
    EXPECT_EQ(r[c.index], c.stored) << c.index << " " << c.typed;
    EXPECT_EQ(Text(p, kErFirst + c.index), CString(FormatC("%d", c.stored).c_str()));
  }
  EXPECT_TRUE(Messages().empty());
  // Out of 0 .. 100: the range message, the stored value stays and is shown again.
  Type(p, kErFirst, "150", kErHinged);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(r[0], 30);
  EXPECT_EQ(Text(p, kErFirst), CString("30"));
  Type(p, kErFirst + 4, "-5", kErHinged);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(r[4], 0);
  Press(p, kErHinged);
  const uint8_t hinged[6] = {100, 100, 0, 100, 100, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], hinged[i]);
  EXPECT_EQ(Text(p, kErFirst + 2), CString("0"));
  Press(p, kErRigid);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], 0);
  p->DestroyWindow();
}

// The spin buttons beside the edits: each steps its edit within 0 .. 100 and the step is stored
// at once; the all-or-nothing releases go all the way in the step's direction.
TEST_F(Panels, EndReleaseSpinButtonsStepAndStore) {
  uint8_t* r = Model().endReleaseInput;
  r[0] = 10, r[4] = 100;
  CEndReleaseDlg* p = Open(new CEndReleaseDlg);
  for (int i = 0; i < 6; ++i) {
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(p->GetDlgItem(kErSpinFirst + i));
    ASSERT_NE(spin, nullptr) << i;
    EXPECT_EQ(spin->GetBuddy(), p->GetDlgItem(kErFirst + i));
    int lo = -1, hi = -1;
    spin->GetRange32(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(spin->GetPos32(), r[i]) << i;
    EXPECT_EQ(spin->Increment(1000), 10);
    EXPECT_EQ(spin->Increment(2000), 20);
    // Beside its edit, not over it.
    EXPECT_GE(spin->GetWindowRect().left, p->GetItemRect(kErFirst + i).right);
  }
  EXPECT_EQ(Text(p, kErFirst), CString("10"));
  const struct {
    int index;
    bool up;
    int stored;
  } cases[] = {
      {0, true, 11},  {0, false, 10}, {4, true, 100}, {4, false, 99}, {1, false, 0},
      {2, true, 100}, {2, true, 100}, {2, false, 0},  {5, true, 100}, {5, false, 0},
  };
  for (const auto& c : cases) {
    CWnd* spin = p->GetDlgItem(kErSpinFirst + c.index);
    const CRect w = spin->GetWindowRect();
    const int y = c.up ? 1 : w.Height() - 2;
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w.Width() / 2, y));
    spin->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(w.Width() / 2, y));
    const std::string at = std::to_string(c.index) + (c.up ? " up" : " down");
    EXPECT_EQ(r[c.index], c.stored) << at;
    EXPECT_EQ(Text(p, kErFirst + c.index), CString(FormatC("%d", c.stored).c_str())) << at;
    EXPECT_EQ(static_cast<CSpinButtonCtrl*>(spin)->GetPos32(), c.stored) << at;
  }
  EXPECT_TRUE(Messages().empty());
  // The buttons move the spins with the values.
  Press(p, kErHinged);
  EXPECT_EQ(static_cast<CSpinButtonCtrl*>(p->GetDlgItem(kErSpinFirst))->GetPos32(), 100);
  EXPECT_EQ(static_cast<CSpinButtonCtrl*>(p->GetDlgItem(kErSpinFirst + 2))->GetPos32(), 0);
  p->DestroyWindow();
}

TEST_F(Panels, NodeLoadWarnsOfUpwardForce) {
  CStorePanel* p = Open(NewNodeLoadPanel());
  NodeLoadInputRecord& in = Model().nodeLoadInput;
  // Start: Z force, replacing, value 0.
  EXPECT_EQ(p->GetDlgItem(kNlFz)->m_check, 1);
  EXPECT_EQ(p->GetDlgItem(kNlReplace)->m_check, 1);
  struct Case {
    UINT clickType, clickMode;  // 0: none
    const char* typed;          // null: nothing typed
    bool warns;
  };
  const Case cases[] = {
      {0, 0, "-10", false},      // downward
      {0, 0, "10", true},        // upward, replacing
      {0, kNlAdd, "12", false},  // the mode changed with it
      {0, 0, "15", true},        // upward, adding
      {0, kNlSubtract, nullptr, false},
      {0, 0, "16", false},  // subtracting
      {kNlFx, kNlReplace, nullptr, false},
      {0, 0, "20", false},  // X force
      {kNlFz, 0, nullptr, false},
      {0, 0, "0.000001", false},  // within the tolerance
  };
  for (const Case& c : cases) {
    if (c.clickType) ClickItem(p, c.clickType);
    if (c.clickMode) {
      // The radio is clicked while the value's edit still has the focus: one store sees both.
      if (c.typed) {
        p->GetDlgItem(kNlValue)->SetFocus();
        SetItemText(p, kNlValue, c.typed);
      }
      ClickItem(p, c.clickMode);
    }
    Messages();
    if (c.typed) Type(p, kNlValue, c.typed, kNlMx);
    const std::vector<CString> m = Messages();
    EXPECT_EQ(!m.empty(), c.warns) << (c.typed ? c.typed : "");
    if (!m.empty()) {
      EXPECT_EQ(m[0], CString(kUpwardLoadText));
    }
  }
  EXPECT_EQ(in.component, 3);
  EXPECT_EQ(in.operation, 1);
  EXPECT_DOUBLE_EQ(in.value, 0.000001);
  ClickItem(p, kNlMz), ClickItem(p, kNlDeleteAll);
  EXPECT_EQ(in.component, 6);
  EXPECT_EQ(in.operation, 5);
  p->DestroyWindow();
}

TEST_F(Panels, ColumnGenerationWithoutStoreys) {
  InstallPickHook();
  CurrentOperationCode() = 81;
  ColumnGenParams& d = FrameData().columnGen;
  CColumnParaDlg* p = Open(new CColumnParaDlg(&d, true));
  EXPECT_EQ(Text(p, kCpSecondLabel), CString("向下的高度："));
  EXPECT_TRUE(Visible(p, kCpSecond));
  EXPECT_EQ(Text(p, kCpSecond), CString("3"));
  Type(p, kCpSecond, "4.5", kCpAngle);
  EXPECT_FLOAT_EQ(d.columnLength, 4.5f);
  Type(p, kCpSecond, "0", kCpAngle);  // below the vertical node spacing
  EXPECT_FLOAT_EQ(d.columnLength, 3.0f);
  EXPECT_TRUE(Messages().empty());
  Type(p, kCpSecond, "-2", kCpAngle);
  EXPECT_FLOAT_EQ(d.columnLength, -2.0f);
  const std::vector<CString> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], CString(kNegativeColumnText));
  Type(p, kCpAngle, "30", kCpSecond);
  EXPECT_DOUBLE_EQ(d.angle, 30);
  // The angle of the line through two picked points, found through the dialog stack.
  Dialogs().below.push_back({p, p->m_hWnd});
  Press(p, kCpPick);
  const double pts[2][3] = {{0, 0, 0}, {1, 1, 0}};
  AnswerPick(90, 156, pts);
  EXPECT_NEAR(d.angle, 45, 1e-9);
  EXPECT_EQ(Text(p, kCpAngle), CString("45"));
}

TEST_F(Panels, ColumnStoreysAndOtherCommands) {
  ColumnGenParams& d = FrameData().columnGen;
  Model().storeyConfig.storeyCount = 3;
  CurrentOperationCode() = 81;
  CColumnParaDlg* p = Open(new CColumnParaDlg(&d, true));
  EXPECT_EQ(Text(p, kCpSecondLabel), CString("向下的层数："));
  Type(p, kCpSecond, "0", kCpAngle);
  EXPECT_EQ(d.storeysSpanned, 1);
  Type(p, kCpSecond, "2", kCpAngle);
  EXPECT_EQ(d.storeysSpanned, 2);
  Type(p, kCpSecond, "40000", kCpAngle);  // not a short
  EXPECT_EQ(d.storeysSpanned, 2);
  EXPECT_EQ(Messages().size(), 1u);
  p->DestroyWindow();
  // Another command: the angle only, the panel ends 10 pixels below it; read-only stores nothing.
  CurrentOperationCode() = 89;
  p = Open(new CColumnParaDlg(&d, false));
  EXPECT_FALSE(Visible(p, kCpSecond));
  EXPECT_FALSE(Visible(p, kCpSecondLabel));
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kCpAngle).bottom + 10);
  EXPECT_TRUE(p->GetDlgItem(kCpAngle)->GetStyle() & ES_READONLY);
  Type(p, kCpAngle, "77", kCpPick);
  EXPECT_DOUBLE_EQ(d.angle, 0);
  EXPECT_EQ(Text(p, kCpAngle), CString("0"));
  p->DestroyWindow();
  Model().storeyConfig.storeyCount = 0;
}

TEST_F(Panels, WindFace) {
  WindFace face;
  CWindLoadDlg* p = Open(new CWindLoadDlg(&face));
  EXPECT_EQ(Text(p, kWlStoreys), CString("1"));
  EXPECT_EQ(Text(p, kWlShape), CString("0.6"));
  Type(p, kWlStoreys, "3", kWlShape);
  Type(p, kWlShape, "-0.5", kWlStoreys);
  EXPECT_EQ(face.storeys, 3);
  EXPECT_FLOAT_EQ(face.shapeCoef, -0.5f);
  // A count that the byte cannot hold is refused with the range message.
  Type(p, kWlStoreys, "300", kWlShape);
  EXPECT_EQ(face.storeys, 3);
  EXPECT_EQ(Messages().size(), 1u);
  p->DestroyWindow();
}

TEST_F(Panels, MultiEditFieldsKindsAndHeight) {
  double a = 1.5;
  float b = 2.25f;
  int16_t c = 4;
  const char* labels[3] = {"甲:", "乙:", "丙:"};
  void* values[3] = {&a, &b, &c};
  const int kinds[3] = {CMultiEditDlg::kDouble, CMultiEditDlg::kFloat, CMultiEditDlg::kShort};
  auto* p = new CMultiEditDlg;
  p->SetFields("标题", 3, labels, values, kinds, 1);
  Open(p);
  EXPECT_EQ(Text(p, kMeTitle), CString("标题"));
  EXPECT_EQ(Text(p, kMeFirstLabel + 2), CString("丙:"));
  EXPECT_EQ(Text(p, kMeFirstEdit + 1), CString("2.25"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Visible(p, kMeFirstEdit + i), i < 3) << i;
  // Just tall enough for three rows.
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kMeFirstEdit + 2).bottom + 5);
  Type(p, kMeFirstEdit, "7", kMeFirstEdit + 2);
  Type(p, kMeFirstEdit + 2, "12", kMeFirstEdit);
  EXPECT_DOUBLE_EQ(a, 7);
  EXPECT_EQ(c, 12);
  p->DestroyWindow();
  // Not editable: shown, never written back.
  p = new CMultiEditDlg;
  p->SetFields("x", 3, labels, values, nullptr, 0);
  p->m_kinds[1] = CMultiEditDlg::kFloat, p->m_kinds[2] = CMultiEditDlg::kShort;
  Open(p);
  Type(p, kMeFirstEdit, "9", kMeFirstEdit + 1);
  EXPECT_DOUBLE_EQ(a, 7);
  p->DestroyWindow();
  // No fields: only the title.
  p = new CMultiEditDlg;
  Open(p);
  EXPECT_FALSE(Visible(p, kMeFirstEdit));
  p->DestroyWindow();
}

TEST_F(Panels, RegionLoadTable) {
  RegionLoadSetting& s = RegionData().loadList;
  s = RegionLoadSetting();
  s.loads.Set(1, 4.0f), s.loads.Set(2, 2.0f);
  auto* p = Open(new CRegionLoadDlg(true));
  const UnitNames& u = Model().project.units;
  EXPECT_EQ(Text(p, kRlTitle),
            CString(FormatC("小区域荷载(与当前工况无关,-Z向为正,单位:%s/平方%s)", u.force, u.length).c_str()));
  CTableWnd& t = p->m_table;
  ASSERT_EQ(t.GetRowCount(), 3);
  EXPECT_STREQ(t.GetCellTextPtr(0, 1), "工况");
  EXPECT_STREQ(t.GetCellTextPtr(0, 2), "面荷载");
  EXPECT_STREQ(t.GetCellTextPtr(2, 2), "2");
  // Rows edited, the table loses the focus: the list is rebuilt in case order, zero loads
  // and rows without a case dropped.
  t.SetRowCount(5);
  t.SetCellText(1, 2, "5");
  t.SetCellText(2, 2, "0");
  t.SetCellText(3, 1, "3"), t.SetCellText(3, 2, "1.5");
  t.SetCellText(4, 1, "-1"), t.SetCellText(4, 2, "9");
  t.NotifyKillFocus();
  ASSERT_EQ(s.loads.items.size(), 2u);
  EXPECT_EQ(s.loads.items[0], (std::pair<uint16_t, float>{1, 5.0f}));
  EXPECT_EQ(s.loads.items[1], (std::pair<uint16_t, float>{3, 1.5f}));
  EXPECT_EQ(t.GetRowCount(), 3);
  p->SetChoice(3);
  EXPECT_EQ(s.mode, 3);
  p->SetChoice(6);
  EXPECT_EQ(s.mode, 3);
  p->DestroyWindow();
  // Not editable: the table is off and nothing is stored.
  p = Open(new CRegionLoadDlg(false));
  EXPECT_FALSE(p->m_table.IsWindowEnabled());
  p->m_table.SetCellText(1, 2, "8");
  p->m_table.NotifyKillFocus();
  EXPECT_FLOAT_EQ(s.loads.items[0].second, 5.0f);
  p->SetChoice(1);
  EXPECT_EQ(s.mode, 3);
  p->DestroyWindow();
}

// The distribution picture at the top of the region load panel: the chosen cell drawn in its
// square, and a click there choosing another through the picture pick dialog.
TEST_F(Panels, RegionLoadPictureAndPicker) {
  constexpr int kCell = 20;
  char tmpl[] = "/tmp/lbload_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  ProgramFolder() = dir;
  DibImage strip(5 * kCell, kCell, 8, 2);
  unsigned char red[5], green[5] = {}, blue[5];
  for (int i = 0; i < 5; ++i) red[i] = static_cast<unsigned char>(40 * i + 40), blue[i] = 100;
  strip.SetPalette(5, red, green, blue);
  for (int x = 0; x < 5 * kCell; ++x)
    for (int y = 0; y < kCell; ++y) strip.SetPixelIndex(x, y, x / kCell);
  ASSERT_TRUE(WritePictureFile(strip, (dir + "/lbload.gif").c_str(), 2));
  RegionLoadSetting& s = RegionData().loadList;
  s = RegionLoadSetting();
  s.mode = 2;
  auto* p = Open(new CRegionLoadDlg(true));
  CRect client;
  p->GetClientRect(&client);
  const CRect sq = p->m_square;
  EXPECT_EQ(sq, CRect((client.Width() - kCell) / 2, 3, (client.Width() - kCell) / 2 + kCell, 3 + kCell));
  // Below the picture: the title and the table.
  EXPECT_GE(p->GetItemRect(kRlTitle).top, sq.bottom);
  auto centre = [&] {
    p->Paint();
    return p->m_paintDib.GetPixel(sq.CenterPoint().x, sq.CenterPoint().y);
  };
  EXPECT_EQ(centre(), RGB(80, 0, 100));
  const LPARAM inside = MAKELPARAM(sq.left + 2, sq.top + 2);
  // The picker offers the cells where the picture stands; the fourth is clicked.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetTemplate(), &kPicturePickTpl);
    d->SendMessage(0x400 + 10, 3, 0);
    return IDOK;
  });
  p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  EXPECT_EQ(s.mode, 4);
  EXPECT_EQ(centre(), RGB(160, 0, 100));
  // Leaving the picker without a choice, and a click beside the picture, change nothing.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  const size_t shown = hooks.m_dialogsShown.size();
  p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sq.right + 2, sq.top + 2));
  EXPECT_EQ(hooks.m_dialogsShown.size(), shown);
  EXPECT_EQ(s.mode, 4);
  p->DestroyWindow();
  // Not editable: the picture shows the choice, a click offers nothing.
  p = Open(new CRegionLoadDlg(false));
  EXPECT_EQ(centre(), RGB(160, 0, 100));
  p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  EXPECT_EQ(hooks.m_dialogsShown.size(), shown);
  p->DestroyWindow();
  // Without the picture: no square, nothing drawn or offered.
  std::remove((dir + "/lbload.gif").c_str());
  std::remove(dir.c_str());
  p = Open(new CRegionLoadDlg(true));
  EXPECT_TRUE(p->m_square.IsRectEmpty());
  p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  EXPECT_EQ(hooks.m_dialogsShown.size(), shown);
  p->DestroyWindow();
  ProgramFolder().clear();
}

}  // namespace
