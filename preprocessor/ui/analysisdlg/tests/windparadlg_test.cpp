// The wind parameter dialog: fields, the point table and its enabling, the import of a point
// file, the zero-row warning after OK, Cancel.
#include <gtest/gtest.h>

#include <fstream>

#include "analysisdlg/tests/dlgtest.h"
#include "analysisdlg/windparadlg.h"

namespace {

class WindDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    WindData().params = WindParams();
    Model().project.windConvertDir1 = Model().project.windConvertDir2 = 1;
  }
  void TearDown() override {
    WindData().params = WindParams();
    DialogTest::TearDown();
  }
  static CTableWnd& Table(CDialog* d) { return static_cast<CWindParaDlg*>(d)->m_table; }
};

TEST_F(WindDialog, FieldsEnablingImportAndZeroRows) {
  const std::vector<uint8_t> before = BuildProjectImage();
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("风载参数对话框(板壳上的体型系数转换成面荷载时采用1风向的参数)"));
    ExpectTexts(d, {{kWdPressure1, "0.4"},
                    {kWdAngle2, "90"},
                    {kWdBase1, "30"},
                    {kWdHeight, "70"},
                    {kWdPeriod, "1.5"},
                    {kWdEta, "1"},
                    {kWdGroundZ, "0"}});
    ExpectShown(d, {{kWdConcrete, "钢筋混凝土及砌体结构", 1},
                    {kWdTerrainB, "B类场地", 1},
                    {kWdMain, "主要承重结构", 1},
                    {kWdTower, "高耸结构", 0},
                    {kWdVibration, "考虑风振系数βz", 1},
                    {kWdCodeShape, "采用近似方法计算振型系数(规范GB5009-2001附录F)", 1},
                    {kWdConvert1, "生成数据时转换由\"1风向的迎[背]风面单元\"指定的体型系数(放入工况3)", 1}});
    EXPECT_EQ(Table(d).GetCellTextPtr(0, 4), std::string("X向振型值"));
    // The code's approximate shape disables the table; unchecking enables it.
    EXPECT_FALSE(Table(d).IsWindowEnabled() || Enabled(d, kWdChain) || Enabled(d, kWdImport));
    ClickItem(d, kWdCodeShape);
    EXPECT_TRUE(Table(d).IsWindowEnabled() && Enabled(d, kWdChain) && Enabled(d, kWdImport));
    SetItemText(d, kWdPressure1, "0.55");
    return IDCANCEL;
  });
  EXPECT_FALSE(EditWindParameters());
  EXPECT_EQ(BuildProjectImage(), before);

  // A file with a header, a short line and three rows of five numbers, the second with both
  // mode values zero.
  {
    std::ofstream f(dir + "/modes.txt");
    f << "x y z phix phiy\n1 2\n0 0 10 0.2 0.1\n0 0 20 0 0\n0 0 30 1.0 0.8\n";
  }
  hooks.m_fileAnswers.push_back((dir + "/modes.txt").c_str());
  Script([&](CDialog* d) {
    ClickItem(d, kWdCodeShape);
    Press(d, kWdImport);
    EXPECT_EQ(Table(d).GetRowCount(), 4);
    EXPECT_EQ(Table(d).GetCellTextPtr(3, 3), std::string("30"));
    ClickItem(d, kWdCodeShape);  // the table is kept all the same
    ClickItem(d, kWdSteel);
    ClickItem(d, kWdTerrainD);
    ClickItem(d, kWdCladding);
    ClickItem(d, kWdConvert2);
    SetItemText(d, kWdAngle1, "45");
    return IDOK;
  });
  EXPECT_TRUE(EditWindParameters());
  EXPECT_EQ(Messages(), std::vector<CString>{"第2行的振型数值都等于0，请确保是您所希望的值。"});
  ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_filter, CString("振型系数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||"));
  const WindParams& w = WindData().params;
  ASSERT_EQ(w.modePoints.size(), 3u);
  EXPECT_EQ(w.modePoints[2].phiY, 0.8f);
  EXPECT_EQ(w.codeModeShape, 1);
  EXPECT_EQ(w.structureKind, 0);
  EXPECT_EQ(w.terrain, 3);
  EXPECT_EQ(w.cladding, 1);
  EXPECT_EQ(w.angle[0], 45.0f);
  EXPECT_EQ(Model().project.windConvertDir2, 0);
  // The scale is 1 over the largest value along direction 1 (45 degrees): (1.0 + 0.8) / sqrt 2.
  EXPECT_NEAR(w.modeScale[0], std::sqrt(2.0) / 1.8, 1e-6);
  // An unreadable file is reported and the table stays.
  hooks.m_fileAnswers.push_back((dir + "/none.txt").c_str());
  Script([&](CDialog* d) {
    ClickItem(d, kWdCodeShape);
    Press(d, kWdImport);
    EXPECT_EQ(Table(d).GetRowCount(), 4);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditWindParameters());
  EXPECT_EQ(ui().LastMessage(), CString("无法打开选择的文件！"));
}

}  // namespace
