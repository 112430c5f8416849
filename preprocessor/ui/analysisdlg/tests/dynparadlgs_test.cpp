// The eigen, spectrum and time-history parameter dialogs driven headless: their texts and
// start values, the enabling rules, OK storing and converting, Cancel changing nothing.
#include <gtest/gtest.h>

#include "analysisdlg/tests/dlgtest.h"
#include "analysisdlg/dynparadlgs.h"
#include "analysisdlg/historysheet.h"

namespace {

using EigenDialog = DialogTest;

// Three passes over one model: Cancel must leave the project image unchanged, OK must store
// converted values, and a count that is not a number must keep the dialog open. The last pass
// relies on the count of 6 stored by the second.
TEST_F(EigenDialog, TextsStartValuesEnablingOkAndCancel) {
  // The image covers the whole project, so a change to any saved record is noticed, not just one
  // to the eigen options.
  const std::vector<uint8_t> before = BuildProjectImage();
  Script([&](CDialog* d) {
    auto* dlg = static_cast<CEigenParaDlg*>(d);
    EXPECT_EQ(d->GetWindowText(), CString("振型计算参数输入对话框"));
    ExpectShown(d, {{kEigCompute, "需要计算振型（周期）", 0},
                    {kEigNegZ, "只把负Z方向的荷载分量转换成质量", 1},
                    {kEigRitz, "Ritz向量法(WYD法)", 1},
                    {kEigSubspace, "子空间迭代法", 0},
                    {kEigLanczos, "Lanczos方法", 0},
                    {kEigSturm, "是否进行Sturm校验(用于防止遗频)", 1}});
    // Modes are off: everything but the switch is disabled.
    for (UINT id : {kEigCompute, kEigNegZ, kEigRitz, kEigSubspace, kEigLanczos, kEigSturm})
      EXPECT_EQ(Enabled(d, id), id == kEigCompute) << id;
    EXPECT_EQ(Text(d, kEigCount), CString("10"));
    EXPECT_EQ(dlg->m_table.GetCellTextPtr(0, 1), std::string("工况号"));
    EXPECT_EQ(dlg->m_table.GetCellTextPtr(0, 2), std::string("转质量因子"));
    EXPECT_EQ(Rows(dlg->m_table), (std::vector<std::pair<std::string, std::string>>{{"1", "1"}, {"2", "1"}}));
    EXPECT_FALSE(dlg->m_table.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), &dlg->m_table);
    ClickItem(d, kEigCompute);
    EXPECT_TRUE(Enabled(d, kEigCount) && dlg->m_table.IsWindowEnabled());
    // An edit that Cancel has to discard; without it the comparison of the images would prove
    // little.
    SetItemText(d, kEigCount, "30");
    return IDCANCEL;
  });
  EXPECT_FALSE(EditEigenOptions());
  EXPECT_EQ(BuildProjectImage(), before);

  // OK: the count sets the vector count, the method the radio, a negative load case is taken
  // positive, and the values are stored even with the switch turned off again.
  Script([&](CDialog* d) {
    auto* dlg = static_cast<CEigenParaDlg*>(d);
    // kEigCompute comes first because it enables the other controls. The Sturm check is on by
    // default, so this click turns it off.
    Apply(d, {{kEigCompute}, {kEigCount, "6"}, {kEigLanczos}, {kEigSturm}});
    // The rows are unsorted and include a negative case, a blank row and a missing factor. Of
    // these, -3 is stored as 3 and the result is ordered by load case: 1 with 1.0, then 3 with
    // 0.5.
    SetRows(dlg->m_table, {{"-3", "0.5"}, {"1", "1"}, {"", ""}, {"4", ""}});
    // The second click turns the modes off again, which is why computeModes is 0 below although
    // the other values are stored.
    ClickItem(d, kEigCompute);
    EXPECT_FALSE(Enabled(d, kEigLanczos));
    return IDOK;
  });
  EXPECT_TRUE(EditEigenOptions());
  const EigenOptions& e = Model().eigen;
  EXPECT_EQ(e.computeModes, 0);
  EXPECT_EQ(e.modeCount, 6);
  EXPECT_EQ(e.vectorCount, 12);
  // Lanczos is the third of the method buttons; the stored method counts from 1.
  EXPECT_EQ(e.method, 3);
  EXPECT_EQ(e.sturmCheck, 0);
  // Row "4" with an empty factor reads as factor 0, which the merging add does not keep.
  EXPECT_EQ(e.massFactors.items, (std::vector<std::pair<int16_t, float>>{{1, 1.0f}, {3, 0.5f}}));
  // A count that is no number is refused and the dialog stays open.
  Script([&](CDialog* d) {
    SetItemText(d, kEigCount, "six");
    // OK is pressed inside the script instead of being returned, so that the script can see the
    // dialog still open and then leave it by Cancel.
    Press(d, IDOK);
    EXPECT_FALSE(static_cast<CDialog*>(d)->IsEnded());
    return IDCANCEL;
  });
  EXPECT_FALSE(EditEigenOptions());
  EXPECT_EQ(Messages().back(), CString("请输入一个整数。"));
  EXPECT_EQ(Model().eigen.modeCount, 6);
}

using SpectrumDialog = DialogTest;

// Checks the controls for each spectrum kind and Cancel first, then stores a hydraulic spectrum
// without a period to see the substitute value and its warning.
TEST_F(SpectrumDialog, KindEnablingLabelsTablesAndTheHydraulicPeriod) {
  const std::vector<uint8_t> before = BuildProjectImage();
  const char* buildingTg = "场地特征周期，若输入0则由场地类别和设计地震分组决定";
  const char* hydraulicTg = "场地特征周期，必须依据相应规范输入大于0的数值";
  Script([&](CDialog* d) {
    auto* dlg = static_cast<CSpectrumParaDlg*>(d);
    EXPECT_EQ(d->GetWindowText(), CString("地震反应谱参数输入对话框"));
    EXPECT_EQ(Check(d, kSpBuilding), 1);
    EXPECT_EQ(Check(d, kSpFrequent), 1);
    EXPECT_EQ(Check(d, kSpSrss), 1);
    ExpectTexts(d, {{kSpAngle1, "0"},
                    {kSpAngle2, "90"},
                    {kSpIntensity, "7"},
                    {kSpSite, "2"},
                    {kSpGroup, "1"},
                    {kSpReduction, "1"},
                    {kSpGrade, "2"},
                    {kSpTg, "0"},
                    {kSpAlphaMax, "0"},
                    {kSpBeta, "2"}});
    EXPECT_EQ(Text(d, kSpTgLabel), CString(buildingTg));
    EXPECT_EQ(Rows(dlg->m_modes).size(), 10u);
    EXPECT_EQ(dlg->m_modes.GetCellTextPtr(0, 1), std::string("振型编号"));
    EXPECT_EQ(dlg->m_curve.GetCellTextPtr(0, 2), std::string("最大加速度/g"));
    // Each kind: which controls it enables.
    const struct {
      // The group flag also stands for the rare-earthquake button, and the code flag for the
      // intensity and the period, as the loop checks them together.
      UINT radio;
      bool curve, group, beta, code;
      const char* tgLabel;
    } kinds[] = {{kSpUser, true, false, false, false, buildingTg},
                 {kSpHydraulic, false, false, true, true, hydraulicTg},
                 {kSpBuilding, false, true, false, true, buildingTg}};
    for (const auto& k : kinds) {
      ClickItem(d, k.radio);
      EXPECT_EQ(dlg->m_curve.IsWindowEnabled(), k.curve) << k.radio;
      EXPECT_EQ(Enabled(d, kSpGroup), k.group) << k.radio;
      EXPECT_EQ(Enabled(d, kSpRare), k.group) << k.radio;
      EXPECT_EQ(Enabled(d, kSpBeta), k.beta) << k.radio;
      EXPECT_EQ(Enabled(d, kSpIntensity), k.code) << k.radio;
      EXPECT_EQ(Enabled(d, kSpTg), k.code) << k.radio;
      EXPECT_EQ(Text(d, kSpTgLabel), CString(k.tgLabel)) << k.radio;
    }
    ClickItem(d, kSpDir1);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditSpectrumData());
  EXPECT_EQ(BuildProjectImage(), before);
  // OK with the hydraulic code and no period: stored with 0.3 and a warning; the tables in
  // row order.
  Script([&](CDialog* d) {
    auto* dlg = static_cast<CSpectrumParaDlg*>(d);
    // The rare earthquake is chosen before the hydraulic kind, which disables that button. The
    // choice must survive this, as frequency 2 shows below.
    Apply(d, {{kSpRare},
              {kSpHydraulic},
              {kSpDir1},
              {kSpVertical},
              {kSpCqc},
              {kSpAngle1, "30"},
              {kSpSite, "3"},
              {kSpGrade, "1"}});
    // Mode 3 is placed before mode 1 on purpose: these lists keep the row order, unlike the mass
    // factors of the eigen dialog.
    SetRows(dlg->m_modes, {{"3", "0.05"}, {"1", "0.02"}});
    // An empty cell reads as 0, so the second row is stored as the point (0, 0.5) and not dropped.
    SetRows(dlg->m_curve, {{"0.1", "0.9"}, {"", "0.5"}});
    return IDOK;
  });
  EXPECT_TRUE(EditSpectrumData());
  EXPECT_EQ(Messages(),
            std::vector<CString>{CString("没有输入场地特征周期，而水工规范要求必须输入，程序将自动取0.3!")});
  const SpectrumData& s = Model().spectrum;
  EXPECT_EQ(s.curveKind, 2);
  EXPECT_EQ(s.Tg, 0.3f);
  // Packs the three direction switches into one number: 1 + 0 × 2 + 1 × 4 = 5 means the first
  // direction and the vertical one are on and the second is off.
  EXPECT_EQ(s.direction1 + s.direction2 * 2 + s.vertical * 4, 5);
  EXPECT_EQ(s.combination, 1);
  EXPECT_EQ(s.frequency, 2);
  EXPECT_EQ(s.angle1, 30.0f);
  EXPECT_EQ(s.siteCategory, 3.0f);
  EXPECT_EQ(s.seismicGrade, 1);
  EXPECT_EQ(s.modeNumbers, (std::vector<int16_t>{3, 1}));
  EXPECT_EQ(s.damping, (std::vector<float>{0.05f, 0.02f}));
  EXPECT_EQ(s.curve, (std::vector<std::pair<float, float>>{{0.1f, 0.9f}, {0.0f, 0.5f}}));
}

// The ranges the labels name are kept: a site category outside 1-4 (with either code), a design
// group outside 1-3 (building code) or a seismic grade outside 0-4 is refused with its message
// and nothing is stored; a user curve takes no site category, so there any value passes.
TEST_F(SpectrumDialog, ValuesOutsideTheirLabelledRangesAreRefused) {
  // The values lie just outside or well outside the limits. 4.5 is refused as above 4, while 1.5
  // passes, so a site category need not be a whole number.
  const struct {
    UINT kind, edit;
    const char* value;
    const char* message;  // null: accepted
  } cases[] = {
      {kSpBuilding, kSpSite, "9", "场地类别必须在1-4之间!"},
      {kSpBuilding, kSpSite, "0", "场地类别必须在1-4之间!"},
      {kSpHydraulic, kSpSite, "4.5", "场地类别必须在1-4之间!"},
      {kSpBuilding, kSpGroup, "4", "设计地震分组必须在1-3之间!"},
      {kSpBuilding, kSpGrade, "5", "抗震等级必须在0-4之间!"},
      {kSpBuilding, kSpSite, "1.5", nullptr},
      {kSpUser, kSpSite, "9", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(c.edit));
    // Starts each case from the defaults; otherwise the values stored by an accepted case would
    // carry over into the next.
    Model().spectrum = SpectrumData();
    ui().Clear();
    Script([&](CDialog* d) {
      ClickItem(d, c.kind);
      SetItemText(d, c.edit, c.value);
      // Gives the hydraulic kind a period, so that the warning about a missing one cannot take the
      // place of the expected message.
      if (c.kind == kSpHydraulic) SetItemText(d, kSpTg, "0.4");
      return IDOK;
    });
    EXPECT_EQ(EditSpectrumData(), c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(ui().LastMessage(), CString(c.message));
      EXPECT_EQ(Model().spectrum.siteCategory, SpectrumData().siteCategory);
      // The kind was clicked before the refusal, so this shows for the hydraulic case that valid
      // entries are not stored either when one value is refused.
      EXPECT_EQ(Model().spectrum.curveKind, SpectrumData().curveKind);
    } else {
      EXPECT_TRUE(ui().messages.empty());
    }
  }
}

using HistoryPage = DialogTest;

// Runs the sheet twice: first it stores the page in the sheet's copy by a change of tab and
// cancels, then it confirms similar rows with OK.
TEST_F(HistoryPage, ModeTableKeepsRisingModesAndTheSheetStoresOnlyOnOk) {
  // This count appears as the limit in the heading of the mode table, "<=12".
  Model().eigen.modeCount = 12;
  // Cleared so that the check at the end shows that OK sets it.
  ui().modified = false;
  const std::vector<uint8_t> before = BuildProjectImage();
  Script([&](CDialog* d) {
    auto* page = static_cast<CHistoryParaPage*>(d);
    EXPECT_EQ(d->GetWindowText(), CString("时程分析参数输入、时间曲线定义以及把时间荷载施加到节点上的对话框"));
    EXPECT_EQ(Text(d, kSheetTabFirst), CString("时程分析参数"));
    EXPECT_EQ(Text(d, kSheetTabFirst + 1), CString("时间曲线"));
    EXPECT_EQ(Text(d, kSheetTabFirst + 2), CString("加载节点组"));
    EXPECT_EQ(page->m_table.GetCellTextPtr(0, 1), std::string("振型号(要求<=12)"));
    EXPECT_EQ(Rows(page->m_table).size(), 10u);
    ExpectTexts(d, {{kHiSteps, "2000"}, {kHiStep, "0.01"}, {kHiOutPoints, "20"}, {kHiOutStart, "1"}, {kHiCk, "0"}});
    EXPECT_TRUE(Check(d, kHiModal) && Check(d, kHiOutDisp));
    EXPECT_TRUE(page->m_table.IsWindowEnabled());
    ClickItem(d, kHiNewmark);
    EXPECT_FALSE(page->m_table.IsWindowEnabled());
    ClickItem(d, kHiModal);
    EXPECT_TRUE(page->m_table.IsWindowEnabled());
    ClickItem(d, kHiOn);
    // Modes 1 and 3 are kept. The second 3 and the 2 do not rise above the last kept mode, and
    // each brings a message; the 0 is skipped without one, which makes two messages in all.
    SetRows(page->m_table, {{"1", "0.05"}, {"3", "0.04"}, {"3", "0.03"}, {"2", "0.02"}, {"0", "0.1"}});
    // Returning a tab id leaves this page for another one instead of closing the sheet, so the
    // next script receives the curve page.
    return (int)kSheetTabFirst + 1;  // to the curve page: the rows are stored in the copy
  });
  // Cancel on the second page must also discard what the first page put into the copy.
  Script([&](CDialog* d) { return IDCANCEL; });
  EXPECT_FALSE(EditTimeHistory());
  EXPECT_EQ(Messages(), std::vector<CString>(2, CString("振型号不能出现相重！")));
  EXPECT_EQ(BuildProjectImage(), before);

  Script([&](CDialog* d) {
    auto* page = static_cast<CHistoryParaPage*>(d);
    // Each choice differs from the start values checked above, so every stored field has to come
    // from the controls.
    Apply(
        d,
        {{kHiOn}, {kHiWilsonHigh}, {kHiOutAcc}, {kHiDamping}, {kHiSteps, "500"}, {kHiStep, "0.02"}, {kHiCk, "0.001"}});
    SetRows(page->m_table, {{"1", "0.05"}, {"3", "0.04"}, {"3", "0.03"}, {"2", "0.02"}});
    return IDOK;
  });
  EXPECT_TRUE(EditTimeHistory());
  EXPECT_EQ(Messages().size(), 2u);
  const HistoryData& h = Model().history;
  EXPECT_EQ(h.analysisOn, 1);
  EXPECT_EQ(h.method, 3);
  EXPECT_EQ(h.outputKind, 3);
  EXPECT_EQ(h.dampingOn, 1);
  EXPECT_EQ(h.stepCount, 500);
  EXPECT_EQ(h.timeStep, 0.02f);
  EXPECT_EQ(h.rayleighCk, 0.001f);
  EXPECT_EQ(h.modeNumbers, (std::vector<int16_t>{1, 3}));
  // The dampings stay paired with the kept modes: mode 3 has 0.04 from its first row, not 0.03
  // from the refused one.
  EXPECT_EQ(h.modeDamping, (std::vector<float>{0.05f, 0.04f}));
  EXPECT_TRUE(ui().modified);
}

}  // namespace
