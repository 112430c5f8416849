// The display parameters dialog driven by scripts: texts and start values, ranges refused with
// the dialog kept open, the contour range and shell direction corrections, OK and Cancel, and
// the values kept in the profile across a new document.
#include <gtest/gtest.h>

#include <string>

#include "doc/ModelStore.h"
#include "app/FilterDlg.h"
#include "app/OptionDlg.h"
#include "app/SteelCheckDlg.h"
#include "doc/SteelCheck.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "app/tests/profilefixture.h"
#include "ui/testhooks.h"

namespace {

// Checks the display parameters, result filter, steel check text and steel selection dialogs by
// queueing scripts that act as the user. A script reads the start values, changes controls and
// returns the button that ends the dialog; the test then compares the shared settings, result
// display or model store with what OK or Cancel should leave there. Values out of range must give
// a message and keep the dialog open, whereas pairs entered the wrong way round are accepted and
// stored swapped. The fixture resets just the stress contour of the result display, so tests that
// use its other parts, or the model store, reset those themselves.
struct OptionDialog : ScriptedProfileTest {
  void SetUp() override {
    ScriptedProfileTest::SetUp();
    // The contour range lives in the result display and not in the settings, so it needs its own
    // reset.
    TheResultDisplay().stress = StressContour();
  }
  void TearDown() override {
    TheResultDisplay().stress = StressContour();
    ScriptedProfileTest::TearDown();
  }
  // Runs the dialog with a script; the button the script presses is returned by DoModal.
  int Run(std::function<int(CDialog*)> script) {
    // A new dialog for each run, so its controls start from what the previous run left in the
    // settings.
    COptionDlg dlg;
    hooks.m_dialogScripts.push_back(std::move(script));
    return dlg.DoModal();
  }
};

// The control must exist in the open dialog, as the pointer is used unchecked.
CString Text(CDialog* d, UINT id) { return d->GetDlgItem(id)->GetWindowText(); }

}  // namespace

TEST_F(OptionDialog, TextsAndStartValues) {
  PostaSettings().options.colornum = 15;  // not one of the list's counts: the last entry
  EXPECT_EQ(Run([](CDialog* d) {
              EXPECT_EQ(d->GetWindowText(), CString("显示参数设置对话框"));
              // The third value is the expected check state; the edit fields further down are
              // compared by text alone.
              ExpectControls(d,
                             {{kOptHide, "消除隐藏线和面(显示速度会变慢)", 0},
                              {kOptDispCurve, "曲线绘制梁柱变形(弯矩放松时不正确)", 0},
                              {kOptOrgStruct, "显示结构变形之前的结构", 0},
                              {kOptFoutside, "在立面工作平台下，三维实体必须处在立面的背后才能显示三维实体的某个面", 0},
                              {kOptPerpElev, "切换到立面时自动把视角调整为垂直于立面", 1},
                              {kOptColumnRect, "上端节点处在立面上的一维单元显示成矩形框", 1},
                              {kOptWallLine, "上端两个节点处在立面上的墙显示成线条状", 1},
                              {kOptWire, "显示单元填充的边界", 1},
                              {kOptUserRange, "设置应力云图显示应力值的范围", 0},
                              {kOptLegend, "显示颜色－数值对照表", 1},
                              {kOptFOnPlane, "立面工作平台下,内力图画在立面内", 1},
                              {kOptForceText, "标上内力值", 1},
                              {kOptMaxFText, "只标上绝对值最大的内力值", 0},
                              {kOptFTPerpend, "文字垂直于一维单元", 1},
                              {kOptRedefShDir, "重新定义局部坐标系", 1}});
              // The six direction components have consecutive ids from kOptShDir: the first three
              // are d1, the last three the spare direction. The values checked here fit the
              // defaults (0, 0, 1) and (1, 0, 0).
              ExpectControls(d, {{kOptCharSize, "0.5"},
                                 {kOptTimeG, "0"},
                                 {kOptPicD, "6"},
                                 {kOptMaxD, "40"},
                                 {kOptWireOffset, "-5000000"},
                                 {kOptUserMin, "0"},
                                 {kOptUserMax, "1"},
                                 {kOptFLenPer, "5"},
                                 {kOptShDir, "0"},
                                 {kOptShDir + 2, "1"},
                                 {kOptShDir + 3, "1"},
                                 {kOptShDir + 5, "0"}});
              auto* list = static_cast<CComboBox*>(d->GetDlgItem(kOptColorNum));
              EXPECT_EQ(list->GetCount(), 3);
              // Of the three entries, index 2 is the last; 15 matches no entry, so the selection
              // falls there. Choosing this entry and pressing OK stores 191, as a later test
              // shows.
              EXPECT_EQ(list->GetCurSel(), 2);
              return IDCANCEL;
            }),
            IDCANCEL);
}

TEST_F(OptionDialog, RangesAreRefusedAndTheDialogStaysOpen) {
  // Each row: a field, a value outside its range, the range message.
  const struct {
    UINT id;
    const char* value;
    const char* message;
  } rows[] = {{kOptCharSize, "0", "请输入一个介于 1e-08 和 1e+07 之间的数。"},
              {kOptTimeG, "501", "请输入一个介于 0 和 500 之间的数。"},
              {kOptPicD, "1", "请输入一个介于 2 和 20 之间的数。"},
              {kOptPicD, "21", "请输入一个介于 2 和 20 之间的数。"},
              {kOptWireOffset, "0", "请输入一个介于 -1e+50 和 -1e-05 之间的数。"},
              {kOptFLenPer, "0", "请输入一个介于 1 和 200 之间的数。"},
              {kOptFLenPer, "201", "请输入一个介于 1 和 200 之间的数。"},
              {kOptMaxD, "40000", "请输入一个介于 0 和 32767 之间的数。"}};
  // The values lie outside one end of their range: 1 and 21 fall either side of 2 to 20, and 501
  // is one above 500. For the wire offset, 0 is too high because the range ends at -1e-05.
  for (const auto& r : rows) {
    // Emptied for each row so that the count of one below covers this row alone.
    hooks.m_messages.clear();
    EXPECT_EQ(Run([&](CDialog* d) {
                SetItemText(d, r.id, r.value);
                // Presses OK from inside the script, which then goes on, so it can see that the
                // refusal left the dialog open. Returning IDOK would end the script before that
                // check.
                d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                EXPECT_FALSE(d->IsEnded()) << r.id;
                // The field still holds the refused value, so the dialog is left through Cancel.
                return IDCANCEL;
              }),
              IDCANCEL);
    ASSERT_EQ(hooks.m_messages.size(), 1u) << r.id;
    EXPECT_EQ(hooks.m_messages[0], CString(r.message)) << r.id;
  }
  // The edges themselves are accepted.
  EXPECT_EQ(Run([](CDialog* d) {
              // 500 and 200 are upper limits, 2 is a lower limit, and -0.00001 is the upper limit
              // -1e-05, so both ends of a range count as inside.
              SetItemText(d, kOptTimeG, "500");
              SetItemText(d, kOptPicD, "2");
              SetItemText(d, kOptFLenPer, "200");
              SetItemText(d, kOptWireOffset, "-0.00001");
              return IDOK;
            }),
            IDOK);
  const DisplayOptions& o = PostaSettings().options;
  EXPECT_EQ(o.timeG, 500);
  EXPECT_EQ(o.picD, 2);
  EXPECT_EQ(o.FLenPer, 200);
  EXPECT_DOUBLE_EQ(o.wireOffset, -0.00001);
}

TEST_F(OptionDialog, OkStoresCorrectedValuesCancelKeepsAndTheProfileKeepsThem) {
  // A copy and not a reference; with a reference the checks after Cancel would compare the
  // settings with themselves.
  const DisplayOptions before = PostaSettings().options;
  EXPECT_EQ(Run([](CDialog* d) {
              SetItemText(d, kOptCharSize, "2.5");
              ClickItem(d, kOptHide);
              SelectItem(d, kOptColorNum, 0);
              SetItemText(d, kOptUserMin, "7");
              return IDCANCEL;
            }),
            IDCANCEL);
  EXPECT_EQ(PostaSettings().options.charSize, before.charSize);
  EXPECT_EQ(PostaSettings().options.hide, before.hide);
  EXPECT_EQ(PostaSettings().options.colornum, before.colornum);
  // The contour minimum is not part of the options copied above, so it is compared with the 0 that
  // SetUp left.
  EXPECT_EQ(TheResultDisplay().stress.userMin, 0.0);

  // Direction corrections: each row the six entered components and the six stored.
  const struct {
    // The components as typed: d1 first, then the spare direction.
    const char* in[6];
    double out[6];
  } dirs[] = {{{"1", "0", "0", "2", "0", "0"}, {0, 0, 1, 1, 0, 0}},  // parallel: both replaced
              {{"0", "0", "0", "0", "1", "0"}, {0, 0, 1, 0, 1, 0}},  // d1 of no length
              {{"0", "1", "0", "0", "0", "0"}, {0, 1, 0, 1, 0, 0}},  // spare of no length
              {{"0.5", "0.5", "0", "0", "0", "3"}, {0.5, 0.5, 0, 0, 0, 3}}};
  // A direction of no length is replaced by its default, d1 by (0, 0, 1) and the spare by (1, 0,
  // 0), while the other is kept. Parallel directions such as (1, 0, 0) and (2, 0, 0) are both
  // replaced. The last row is valid and is stored as typed, so (0, 0, 3) is not scaled to unit
  // length.
  for (const auto& r : dirs) {
    EXPECT_EQ(Run([&](CDialog* d) {
                // All six fields are written, since the dialog opens with the directions stored by
                // the previous row.
                for (int i = 0; i < 6; ++i) SetItemText(d, kOptShDir + i, r.in[i]);
                return IDOK;
              }),
              IDOK);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(PostaSettings().options.ShDir[i], r.out[i]) << r.in[0] << " " << i;
  }
  // With the redefinition off, the directions are stored as typed.
  EXPECT_EQ(Run([](CDialog* d) {
              ClickItem(d, kOptRedefShDir);
              for (int i = 0; i < 6; ++i) SetItemText(d, kOptShDir + i, "0");
              return IDOK;
            }),
            IDOK);
  EXPECT_EQ(PostaSettings().options.redefShDir, 0);
  // With the correction on, a d1 of no length would have become (0, 0, 1) and this component 1.
  EXPECT_EQ(PostaSettings().options.ShDir[2], 0.0);

  // The redefinition is still off from the run before, so the zero directions pass through this OK
  // unchanged.
  EXPECT_EQ(Run([](CDialog* d) {
              SetItemText(d, kOptCharSize, "2.5");
              ClickItem(d, kOptHide);
              // The boundary lines start switched on, so one click turns them off; hidden-line
              // removal starts off and is turned on.
              ClickItem(d, kOptWire);
              SelectItem(d, kOptColorNum, 2);
              SetItemText(d, kOptTimeG, "120");
              SetItemText(d, kOptPicD, "12");
              SetItemText(d, kOptFLenPer, "25");
              ClickItem(d, kOptUserRange);
              SetItemText(d, kOptUserMin, "9");
              SetItemText(d, kOptUserMax, "-3");
              ClickItem(d, kOptMaxFText);
              return IDOK;
            }),
            IDOK);
  // The options as set, after OK and again after the profile's round trip.
  const auto expectSet = [](const DisplayOptions& o) {
    EXPECT_EQ(o.charSize, 2.5f);
    EXPECT_EQ(o.hide, 1);
    EXPECT_EQ(o.wire, 0);
    EXPECT_EQ(o.colornum, 191);
    EXPECT_EQ(o.timeG, 120);
    EXPECT_EQ(o.picD, 12);
    EXPECT_EQ(o.FLenPer, 25);
    EXPECT_EQ(o.maxFText, 1);
  };
  expectSet(PostaSettings().options);
  const StressContour& s = TheResultDisplay().stress;
  EXPECT_EQ(s.userRange, 1);
  EXPECT_EQ(s.userMin, -3.0);  // swapped: the minimum above the maximum
  EXPECT_EQ(s.userMax, 9.0);

  // Into the profile, and back for a new document.
  SavePostaSettings(PostaProfile());
  ResetPostaSettings();
  // Shows that the reset took effect: 20 is the default count, so the 191 found after loading can
  // only have come from the profile.
  EXPECT_EQ(PostaSettings().options.colornum, 20);
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  expectSet(PostaSettings().options);
  EXPECT_EQ(PostaSettings().options.redefShDir, 0);
}

TEST_F(OptionDialog, FilterDialogTextsRangesOkAndCancel) {
  // The filter is a local object passed to the dialog, so this test leaves the shared one in the
  // result display alone.
  ResultFilter f;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("数据过滤功能的参数输入对话框"));
    // The three rules are radio buttons with consecutive ids, and the offset from kFilterModeFirst
    // is the value stored in mode.
    ExpectControls(d, {{kFilterEnabled, "数据过滤功能有效", 0},
                       {kFilterModeFirst, "数据的绝对值必须落在所有数据最大绝对值的两个百分比p1和p2之间", 1},
                       {kFilterModeFirst + 1, "数据必须大于等于LOW 并且 小于等于HIGH", 0},
                       {kFilterModeFirst + 2, "数据必须小于等于LOW 或者 大于等于HIGH", 0}});
    EXPECT_TRUE(d->GetDlgItem(kFilterModeFirst)->IsWindowEnabled());
    EXPECT_EQ(Text(d, kFilterP1), CString("90"));
    EXPECT_EQ(Text(d, kFilterP2), CString("100"));
    EXPECT_EQ(Text(d, kFilterLow), CString("0"));
    EXPECT_EQ(Text(d, kFilterHigh), CString("10"));
    // Cancelled after changes.
    ClickItem(d, kFilterEnabled);
    ClickItem(d, kFilterModeFirst + 2);
    SetItemText(d, kFilterLow, "-4");
    return IDCANCEL;
  });
  // The result is true for OK and false for Cancel; after Cancel the filter keeps its values.
  EXPECT_FALSE(EditResultFilter(f, true));
  EXPECT_EQ(f.enabled, 0);
  EXPECT_EQ(f.mode, 0);
  EXPECT_EQ(f.low, 0.0f);
  // A percentage above 100 is refused and the dialog stays open; then bounds the wrong way
  // round are stored swapped.
  hooks.m_messages.clear();
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    SetItemText(d, kFilterP1, "101");
    // Sent as a message so that the script can correct the field in the same dialog after the
    // refusal.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(d->IsEnded());
    SetItemText(d, kFilterP1, "80");
    SetItemText(d, kFilterP2, "20");
    SetItemText(d, kFilterLow, "5");
    SetItemText(d, kFilterHigh, "-5");
    ClickItem(d, kFilterEnabled);
    ClickItem(d, kFilterModeFirst + 1);
    return IDOK;
  });
  EXPECT_TRUE(EditResultFilter(f, true));
  // The one message is for 101. The reversed pairs bring up none, because they are put in order on
  // OK.
  ASSERT_EQ(hooks.m_messages.size(), 1u);
  EXPECT_EQ(hooks.m_messages[0], CString("请输入一个介于 0 和 100 之间的数。"));
  EXPECT_EQ(f.enabled, 1);
  EXPECT_EQ(f.mode, 1);
  // 80 and 20 are stored as 20 and 80, and 5 and -5 as -5 and 5. Both pairs are ordered, even
  // though the chosen rule uses just the low and high bounds.
  EXPECT_EQ(f.p1, 20.0f);
  EXPECT_EQ(f.p2, 80.0f);
  EXPECT_EQ(f.low, -5.0f);
  EXPECT_EQ(f.high, 5.0f);
  // Without percentages the first rule is not offered.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    // The second argument of EditResultFilter was true before and is false in this run, which
    // disables the percentage rule.
    EXPECT_FALSE(d->GetDlgItem(kFilterModeFirst)->IsWindowEnabled());
    // The filter still has mode 1 from the OK above, so the dialog opens on a rule that is
    // available.
    EXPECT_EQ(d->GetDlgItem(kFilterModeFirst + 1)->m_check, 1);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditResultFilter(f, false));
}

TEST_F(OptionDialog, SteelCheckTextDialogStoresItsChoiceAndRunsTheFilter) {
  // SetUp does not reset these two, so the test sets the defaults that its start checks rely on.
  TheResultDisplay().steel = SteelCheckDisplay();
  TheResultDisplay().filter = ResultFilter();
  const char* quantities[] = {"强度正应力",        "稳定正应力", "剪应力", "2向长细比(主方向)",
                              "3向长细比(次方向)", "宽厚比",     "高厚比"};
  const char* kinds[] = {"不显示校核的数值结果", "显示所有组合所有截面处所选分量的最大值",
                         "显示所有组合所有截面处所选分量的最大值与允许限值的比值"};
  {
    CSfrChkTextDlg dlg;
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("钢梁柱单元的校核结果显示选项对话框"));
      // The quantity buttons have consecutive ids; by default the first is checked and the other
      // six are not.
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Text(d, kSteelQuantityFirst + i), CString(quantities[i])) << i;
        EXPECT_EQ(d->GetDlgItem(kSteelQuantityFirst + i)->m_check, i == 0) << i;
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(d, kSteelKindFirst + i), CString(kinds[i])) << i;
        EXPECT_EQ(d->GetDlgItem(kSteelKindFirst + i)->m_check, i == 0) << i;
      }
      EXPECT_EQ(Text(d, kFilterButton), CString(TheResultDisplay().filter.Describe(false).c_str()));
      ClickItem(d, kSteelQuantityFirst + 5);
      ClickItem(d, kSteelKindFirst + 1);
      return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Buttons 5 and 1 were clicked before Cancel, so zeros here mean that the choices were
    // dropped.
    EXPECT_EQ(TheResultDisplay().steel.quantity, 0);
    EXPECT_EQ(TheResultDisplay().steel.kind, 0);
  }
  CSfrChkTextDlg dlg;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kSteelQuantityFirst + 6);
    ClickItem(d, kSteelKindFirst + 2);
    // The filter's own dialog from the button; its new text on the button after OK.
    ClickItem(d, kFilterButton);
    EXPECT_EQ(Text(d, kFilterButton), CString(TheResultDisplay().filter.Describe(false).c_str()));
    return IDOK;
  });
  // Scripts are used in the order they were queued. The first dialog's click on the filter button
  // opens a second dialog while the first script is still running, so this script must be in place
  // before DoModal starts.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kFilterEnabled);
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The offset of the clicked button is what gets stored: 6 for the quantity and 2 for the kind.
  EXPECT_EQ(TheResultDisplay().steel.quantity, 6);
  EXPECT_EQ(TheResultDisplay().steel.kind, 2);
  EXPECT_EQ(TheResultDisplay().filter.enabled, 1);
  // Puts the shared filter and steel settings back, since TearDown resets just the stress contour.
  TheResultDisplay().filter = ResultFilter();
  TheResultDisplay().steel = SteelCheckDisplay();
}

TEST_F(OptionDialog, SteelSelectionDialogFieldsSwapAndPickModes) {
  // The selection works on the shared store, so it is reduced to one steel member whose picked
  // flag can be followed.
  ClearModelStore();
  ViewSframe s;
  s.number = 1;
  ModelStore().sframes.Add(s);
  const char* quantities[] = {
      "强度正应力/允许限值",        "稳定正应力/允许限值", "剪应力/允许限值", "2向长细比(主方向)/允许限值",
      "3向长细比(次方向)/允许限值", "宽厚比/允许限值",     "高厚比/允许限值"};
  {
    CSframeSelDlg dlg;
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("依据钢梁柱的校核结果改变钢梁柱的选中状态"));
      // Here the ids come from a table indexed by quantity, not from a first id plus an offset as
      // in the text dialog.
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Text(d, kSelQuantityIds[i]), CString(quantities[i])) << i;
        EXPECT_EQ(d->GetDlgItem(kSelQuantityIds[i])->m_check, i == 0) << i;
      }
      // The offsets are the stored modes: picked mode 0 keeps members that are already picked, and
      // mode 1 lets the condition alone decide.
      ExpectControls(d, {{kSelPickedModeFirst, "仍旧处于选中状态", 0},
                         {kSelPickedModeFirst + 1, "由当前的选中条件决定", 1},
                         {kSelConditionFirst, "大于等于val1且小于等于val2", 0},
                         {kSelConditionFirst + 1, "小于等于val1或大于等于val2", 1}});
      EXPECT_EQ(Text(d, kSelVal1), CString("-0.05"));
      EXPECT_EQ(Text(d, kSelVal2), CString("1"));
      EXPECT_EQ(Text(d, kSelPickNow), CString("立即选中（不退出）"));
      EXPECT_EQ(Text(d, IDOK), CString("立即选中（退出）"));
      EXPECT_EQ(Text(d, IDCANCEL), CString("退出"));
      // Picking now keeps the dialog open; with the run deciding alone, the picked member is
      // unpicked (no check results: nothing is picked again).
      ModelStore().sframes.GetAt(0)->picked = 1;
      ClickItem(d, kSelPickNow);
      EXPECT_FALSE(d->IsEnded());
      EXPECT_EQ(ModelStore().sframes.GetAt(0)->picked, 0);
      // Members already picked stay picked in the other mode.
      ModelStore().sframes.GetAt(0)->picked = 1;
      ClickItem(d, kSelPickedModeFirst);
      ClickItem(d, kSelQuantityIds[4]);
      SetItemText(d, kSelVal1, "1.2");
      SetItemText(d, kSelVal2, "0.8");
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One run from the button that keeps the dialog open and one from OK.
    EXPECT_EQ(dlg.m_runs, 2);
    // The second run used mode 0, so the member stays picked although there are no check results
    // to pick it by.
    EXPECT_EQ(ModelStore().sframes.GetAt(0)->picked, 1);
    EXPECT_EQ(dlg.m_sel.quantity, 4);
    EXPECT_EQ(dlg.m_sel.pickedMode, 0);
    EXPECT_EQ(dlg.m_sel.val1, 0.8);  // entered the wrong way round
    EXPECT_EQ(dlg.m_sel.val2, 1.2);
  }
  // Nothing is remembered between runs, and Cancel picks nothing: the member stays picked.
  CSframeSelDlg again;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    // The 0.8 and quantity 4 from the previous dialog are gone; the start values are back.
    EXPECT_EQ(Text(d, kSelVal1), CString("-0.05"));
    EXPECT_EQ(d->GetDlgItem(kSelQuantityIds[0])->m_check, 1);
    return IDCANCEL;
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.m_runs, 0);
  EXPECT_EQ(ModelStore().sframes.GetAt(0)->picked, 1);
  // Neither SetUp nor TearDown of this fixture clears the store, so the member is removed here.
  ClearModelStore();
}
