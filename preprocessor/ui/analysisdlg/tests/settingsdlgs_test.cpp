// The settings dialogs: snap switches, unit system, display options, number ranges, general
// options with their corrections, reinforcement parameters with their ranges.
#include <gtest/gtest.h>

#include "analysisdlg/tests/dlgtest.h"
#include "solid/solid.h"
#include "analysisdlg/settingsdlgs.h"

namespace {

using SettingsDialogs = DialogTest;

// Opens each settings dialog through its Edit function while a queued script checks or changes its
// items and returns the button that closes it. The script runs inside the Edit call, so it must be
// queued before it and may capture locals by reference. Afterwards the tests look at Model(),
// where OK stores the values, corrected where needed, and which a cancel must leave as it was.
// Within a test the model carries over from one dialog to the next, so a later script starts from
// what the earlier OK stored.
TEST_F(SettingsDialogs, SnapSwitchesLoadAndStoreYesAndNo) {
  // Byte 0 is the master switch, which the dialog leaves alone.
  std::memcpy(Model().snapOptions, "YYNYNNNY", 8);
  const char* labels[7] = {"捕捉节点和线段的端点", "捕捉轴网网点", "捕捉线段中点",  "捕捉垂足",
                           "捕捉线上(或延长线)点", "捕捉交点",     "跟踪线的垂直线"};
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("对象捕捉选项对话框"));
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(Text(d, kSnapFirst + i), CString(labels[i])) << i;
      // Box i shows byte i + 1, so the Y in bytes 1, 3 and 7 means boxes 0, 2 and 6 are checked.
      EXPECT_EQ(Check(d, kSnapFirst + i), i == 0 || i == 2 || i == 6) << i;
    }
    ClickItem(d, kSnapFirst);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditSnapOptions());
  EXPECT_EQ(std::string(Model().snapOptions, 8), "YYNYNNNY");
  Script([&](CDialog* d) {
    ClickItem(d, kSnapFirst);
    ClickItem(d, kSnapFirst + 5);
    return IDOK;
  });
  EXPECT_TRUE(EditSnapOptions());
  // Box 0 turned byte 1 from Y to N and box 5 turned byte 6 from N to Y; the other bytes, the
  // master switch included, are as before.
  EXPECT_EQ(std::string(Model().snapOptions, 8), "YNNYNNYY");
}

TEST_F(SettingsDialogs, UnitSystemPresetsTheCurrentOneAndConvertsOnOk) {
  const int a = N(6, 0, 3.6);
  const std::vector<uint8_t> before = BuildProjectImage();
  const char* texts[5] = {"力:千牛 长度:米   质量:吨    质量=重量/9.8", "力:千牛 长度:厘米 质量:百吨  质量=重量/980",
                          "力:牛   长度:米   质量:千克  质量=重量/9.8", "力:毫牛 长度:毫米 质量:千克  质量=重量/9800",
                          "力:牛   长度:毫米 质量:吨    质量=重量/9800"};
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("设置系统采用的单位制"));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Text(d, kUnitFirst + i), CString(texts[i]));
      EXPECT_EQ(Check(d, kUnitFirst + i), i == 0);
    }
    EXPECT_EQ(Text(d, kUnitConvert), CString("转换与单位相关的一些数据"));
    EXPECT_EQ(Check(d, kUnitConvert), 1);
    ClickItem(d, kUnitFirst + 4);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditUnitSystem());
  EXPECT_EQ(BuildProjectImage(), before);
  // Without conversion only the system changes.
  Script([&](CDialog* d) {
    ClickItem(d, kUnitFirst + 2);
    // The box opens checked, so this click turns the conversion off.
    ClickItem(d, kUnitConvert);
    return IDOK;
  });
  EXPECT_TRUE(EditUnitSystem());
  EXPECT_EQ(Model().project.unitSystem, 2);
  EXPECT_EQ(Model().nodes.GetByID(a)->x, 6.0);
  // With conversion N-m-kg to N-mm-t: lengths x 1000.
  Script([&](CDialog* d) {
    EXPECT_EQ(Check(d, kUnitFirst + 2), 1);
    // The conversion box is left alone here. That lengths are converted all the same shows it
    // opens checked again, although the previous OK was given with it cleared.
    ClickItem(d, kUnitFirst + 4);
    return IDOK;
  });
  EXPECT_TRUE(EditUnitSystem());
  EXPECT_EQ(Model().project.unitSystem, 4);
  // The height 3.6 m becomes 3600 mm, and gravity goes from 9.8 to 9800 in the same way.
  EXPECT_NEAR(Model().nodes.GetByID(a)->z, 3600.0, 1e-9);
  EXPECT_NEAR(Model().project.gravity, 9800.0f, 1e-3);
}

TEST_F(SettingsDialogs, DisplayOptionsCopyTheDrawingSwitches) {
  Model().drawOptions.showLoads = 1;
  Model().drawOptions.sectionLabelMode = 1;
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("控制对象是否显示和显示方式的对话框"));
    ExpectShown(d, {{1039, "节点号", 0},
                    {1045, "荷载、节点温度、梁柱温度", 1},
                    {1047, "消除隐藏线和面", 0},
                    {1059, "给板壳指定的风载体型系数", 1},
                    {1052, "轴线号和轴线间距", 1},
                    {1029, "节点", 1},
                    {1060, "三维元", 1},
                    {1063, "节点塔号", 0}});
    EXPECT_EQ(Text(d, kDispLabelNames + 1), CString("显示截面或材料参数"));
    EXPECT_EQ(Check(d, kDispLabelNames + 1), 1);
    // Clicks invert the states checked above: node numbers and hidden lines go from 0 to 1, solids
    // from 1 to 0. The label item is a choice between modes, and its first entry stores mode 0.
    ClickItem(d, 1039);
    ClickItem(d, 1047);
    ClickItem(d, 1060);
    ClickItem(d, kDispLabelNames);
    return IDOK;
  });
  EXPECT_TRUE(EditDisplayOptions());
  EXPECT_EQ(Model().drawOptions.showNodeNumbers, 1);
  EXPECT_EQ(Model().hiddenLine, 1);
  EXPECT_EQ(Model().drawOptions.showSolids, 0);
  EXPECT_EQ(Model().drawOptions.sectionLabelMode, 0);
}

TEST_F(SettingsDialogs, NumberRangesShowTheLastNumbersAndReset) {
  for (int i = 0; i < 250; ++i) N(i, 0, 0);
  // Range 0 belongs to the nodes. The values 5, 7 and 2 differ from what the reset gives, so the
  // reset can be seen to work.
  Model().elementFilter.ranges[0] = {5, 7, 2};
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("单元和节点显示号码的范围"));
    EXPECT_EQ(Text(d, kRangeNodeLabel), CString("节点号[<=250]:"));
    EXPECT_EQ(Text(d, kRangeNodeLabel + 8), CString("墙单元号"));
    EXPECT_TRUE(Enabled(d, kRangeFirst + 1));
    for (UINT c = 0; c < 3; ++c) EXPECT_FALSE(Enabled(d, kRangeFirst + 8 + c));  // no walls
    EXPECT_EQ(Text(d, kRangeFirst + 1), CString("7"));
    Press(d, kRangeReset);
    EXPECT_EQ(Text(d, kRangeFirst + 1), CString("250"));
    // A step of 0 is accepted on OK but stored as 1, while from and to keep the reset values 1 and
    // 250.
    SetItemText(d, kRangeFirst + 2, "0");
    return IDOK;
  });
  // The flag is cleared after the nodes are made, so that finding it set later can only come from
  // the dialog.
  ui().modified = false;
  EXPECT_TRUE(EditNumberRanges());
  const NumberRange& r = Model().elementFilter.ranges[0];
  EXPECT_EQ(r.from, 1);
  EXPECT_EQ(r.to, 250);
  EXPECT_EQ(r.step, 1);
  EXPECT_TRUE(ui().modified);
}

TEST_F(SettingsDialogs, GeneralOptionsCorrectWhatTheyStore) {
  const std::vector<uint8_t> before = BuildProjectImage();
  // The undo capacity is checked by its range: the dialog stays open.
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("选项设置对话框"));
    EXPECT_EQ(Text(d, kSetAutosave), CString("90"));
    EXPECT_EQ(Text(d, kSetUndo), CString("1000"));
    EXPECT_EQ(Check(d, kSetSplit), 1);
    EXPECT_EQ(static_cast<CComboBox*>(d->GetDlgItem(kSetSubdivH))->GetCurSel(), 0);
    SetItemText(d, kSetUndo, "10");
    // The value 10 is under the lower limit of 20, so OK only gives the message. The script then
    // has to return IDCANCEL to end the dialog.
    Press(d, IDOK);
    EXPECT_FALSE(d->IsEnded());
    return IDCANCEL;
  });
  EXPECT_FALSE(EditSettings());
  EXPECT_EQ(Messages(), std::vector<CString>{"请输入一个介于20和100000之间的整数。"});
  EXPECT_EQ(BuildProjectImage(), before);
  // Each row: a field, what is typed, what is stored.
  Script([&](CDialog* d) {
    const struct {
      UINT id;
      const char* typed;
    } in[] = {{kSetAutosave, "1"},       {kSetTarget, "2"}, {kSetZoom, "0.95"},     {kSetTempCase, "0"},
              {kSetPrestressCase, "-3"}, {kSetUndo, "20"},  {kSetLoadScale, "2.5"}, {kSetTolerance, "0.01"}};
    // Unlike the undo capacity, these fields are corrected without refusing OK: target 2 becomes
    // 4, zoom 0.95 becomes 0.6, and load cases 0 and -3 both become 1. An undo capacity of 20 is
    // the lower limit itself and is kept.
    for (const auto& i : in) SetItemText(d, i.id, i.typed);
    ClickItem(d, kSetSplit);
    ClickItem(d, kSetBuckling);
    SelectItem(d, kSetSubdivV, 3);
    return IDOK;
  });
  EXPECT_TRUE(EditSettings());
  const ProjectData& p = Model().project;
  EXPECT_EQ(p.autoSaveInterval, 120000);
  EXPECT_EQ(p.snapTargetSize, 4);
  EXPECT_EQ(p.zoomRatio, 0.6);
  EXPECT_EQ(p.temperatureLoadCase, 1);
  EXPECT_EQ(p.prestressLoadCase, 1);
  EXPECT_EQ(p.undoLimit, 20);
  EXPECT_EQ(p.loadDisplayScale, 2.5f);
  // The field has the opposite sense to the box: the box opened checked, the click cleared it, and
  // so 1 is stored.
  EXPECT_EQ(p.NoSplitAtNodes, 1);
  EXPECT_EQ(p.bucklingAnalysis, 1);
  // The list starts at one subdivision, so entry 3 means 4.
  EXPECT_EQ(p.WallSubdivV, 4);
  EXPECT_EQ(Model().elevations.tolerance, 0.01);
}

TEST_F(SettingsDialogs, RotationalSolidsOnlyWhenEverySolidIsAHexahedron) {
  InstallSolidKind();
  Model().project.solidsWithRotations = 0;
  int nodes[4];
  // The comparisons give 0 or 1 as coordinates: the origin and one point at distance 1 on each
  // axis, which together form a tetrahedron.
  for (int i = 0; i < 4; ++i) nodes[i] = N(i == 1, i == 2, i == 3);
  ASSERT_GT(AddSolid(kSolidTetrahedron, nodes, 4), 0);
  Script([&](CDialog* d) {
    ClickItem(d, kSetSol8r);
    return IDOK;
  });
  ui().Clear();
  // The dialog still succeeds; only the rotational option is refused, with a message, and stays 0.
  EXPECT_TRUE(EditSettings());
  EXPECT_EQ(Model().project.solidsWithRotations, 0);
  EXPECT_EQ(ui().LastMessage(), CString("有些三维实体单元并非六面体形状，不能采用带旋转自由度的SOL8R类型的三维元。"));
}

TEST_F(SettingsDialogs, ReinforcementRangesAreRefusedAndOkStoresEveryField) {
  const struct {
    UINT id;
    const char* typed;
    const char* message;
  } refused[] = {{kRfTorsion, "1.5", "请输入一个介于0.6和1.4之间的数。"},
                 {kRfTorque, "0.3", "请输入一个介于0.4和1之间的数。"},
                 {kRfBeamLegs, "256", "请输入一个介于0和255之间的整数。"}};
  // Each value lies just outside one limit of its range. The dialog must stay open with one
  // message, and the cancel that follows must leave the default 1.2 in the model.
  for (const auto& r : refused) {
    Script([&](CDialog* d) {
      SetItemText(d, r.id, r.typed);
      Press(d, IDOK);
      EXPECT_FALSE(d->IsEnded()) << r.id;
      return IDCANCEL;
    });
    EXPECT_FALSE(EditReinforceOptions());
    EXPECT_EQ(Messages(), std::vector<CString>{r.message}) << r.id;
  }
  EXPECT_EQ(Model().reinforce.torsionRatio, 1.2f);
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("配筋参数输入对话框，单位依赖于当前选择的单位制"));
    EXPECT_EQ(Text(d, kRfTensile), CString("300000"));
    EXPECT_EQ(Text(d, kRfBeamZone), CString("0.544"));
    EXPECT_EQ(Text(d, kRfBeamLegs), CString("2"));
    ClickItem(d, kRfForm);
    // The limits belong to the ranges: 1.4 is the highest torsion ratio and 0.4 the lowest torque
    // reduction, and both are stored as typed.
    SetItemText(d, kRfTorsion, "1.4");
    SetItemText(d, kRfTorque, "0.4");
    SetItemText(d, kRfColumnLegs, "4");
    return IDOK;
  });
  EXPECT_TRUE(EditReinforceOptions());
  EXPECT_EQ(Model().reinforce.formData, 1);
  EXPECT_EQ(Model().reinforce.torsionRatio, 1.4f);
  EXPECT_EQ(Model().reinforce.torqueReduction, 0.4f);
  EXPECT_EQ(Model().reinforce.columnLegs, 4);
}

}  // namespace
