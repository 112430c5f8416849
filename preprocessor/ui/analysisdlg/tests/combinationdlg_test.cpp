// The combination dialogs: the list in text form, the library groups, add, modify, delete,
// clear, the tips, the same-combinations switch, OK and Cancel.
#include <gtest/gtest.h>

#include <fstream>

#include "analysisdlg/combinationdlg.h"
#include "analysisdlg/tests/dlgtest.h"
#include "export/analysisexport.h"

namespace {

class CombinationDialog : public DialogTest {
 protected:
  void WriteLibrary() {
    std::ofstream f(dir + "/Force.lib", std::ios::binary);
    f << "Combinations of the building code\r\n"
         "[基本组合] dead and live\r\n"
         "c=1.2 1.4\r\n"
         "C=1.35 0.98\r\n"
         "end of group\r\n"
         "C=1 1\r\n"
         "\r\n"
         "[抗震组合]\r\n"
         "C=1.2 0.6 E=1.3\r\n";
  }
  static Combination Comb(std::vector<std::pair<int16_t, float>> items, float e2 = 0) {
    Combination c;
    for (auto [lc, f] : items) c.items.AddItem(lc, f);
    c.E[1] = e2;
    return c;
  }
  static CListPane& List(CDialog* d) { return static_cast<CCombinationDlg*>(d)->m_list; }
};

TEST_F(CombinationDialog, TextsByModeAndTheLibraryGroups) {
  WriteLibrary();
  Model().loadCombinations = {Comb({{1, 1.2f}, {2, 1.4f}})};
  const std::vector<uint8_t> before = BuildProjectImage();
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("荷载组合数据维护对话框"));
    EXPECT_EQ(Text(d, kCbClear), CString("清除所有荷载组合(&C)"));
    EXPECT_EQ(Text(d, kCbSame), CString("位移组合与荷载组合一样"));
    ExpectTexts(d, {{kCbAdd, "添加(&I)"},
                    {kCbModify, "修改(&M)"},
                    {kCbDelete, "删除(&D)"},
                    {kCbNotepad, "启动NOTEPAD.EXE编辑FORCE.LIB"}});
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(kCbLibrary));
    EXPECT_EQ(combo->GetCount(), 3);
    CString t;
    combo->GetLBText(0, t);
    EXPECT_EQ(t, CString("请选择并加载FORCE.LIB文件中的某类特殊的组合"));
    combo->GetLBText(1, t);
    EXPECT_EQ(t, CString("[基本组合] dead and live"));
    EXPECT_TRUE(combo->IsWindowEnabled());
    EXPECT_EQ(List(d).GetCount(), 1);
    EXPECT_EQ(List(d).GetText(0), CString(FormatCombination(Model().loadCombinations[0], false).c_str()));
    // The first group, read up to its first line that is no combination.
    SelectItem(d, kCbLibrary, 1);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(List(d).GetCount(), 2);
    EXPECT_EQ(List(d).GetText(1), CString(FormatCombination(Comb({{1, 1.35f}, {2, 0.98f}}), false).c_str()));
    return IDCANCEL;
  });
  EXPECT_FALSE(EditCombinations(1));
  EXPECT_EQ(BuildProjectImage(), before);
  // Displacement mode, the second group, the same-combinations switch: both lists get it.
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("位移组合数据维护对话框"));
    EXPECT_EQ(Text(d, kCbClear), CString("清除所有位移组合(&C)"));
    EXPECT_EQ(Text(d, kCbSame), CString("荷载组合与位移组合一样"));
    EXPECT_EQ(List(d).GetCount(), 0);
    SelectItem(d, kCbLibrary, 2);
    EXPECT_EQ(List(d).TipAt(CPoint(5, 5)), CString("组合1=工况1×1.20+工况2×0.60+1向地震×1.30"));
    ClickItem(d, kCbSame);
    return IDOK;
  });
  EXPECT_TRUE(EditCombinations(0));
  ASSERT_EQ(Model().dispCombinations.size(), 1u);
  EXPECT_EQ(Model().dispCombinations[0].E[0], 1.3f);
  EXPECT_EQ(FormatCombination(Model().loadCombinations[0], false),
            FormatCombination(Model().dispCombinations[0], false));
}

TEST_F(CombinationDialog, AddModifyDeleteClearAndTheirMessages) {
  Model().loadCombinations = {Comb({{1, 1.2f}, {2, 1.4f}}), Comb({}, 1.3f)};
  Script([&](CDialog* d) {
    CListPane& list = List(d);
    EXPECT_FALSE(d->GetDlgItem(kCbLibrary)->IsWindowEnabled());  // no Force.lib
    // The tip of the second item, with only E2.
    EXPECT_EQ(list.m_tip(1), CString("组合2=2向地震×1.30"));
    // Without a selection modify and delete refuse.
    Press(d, kCbModify);
    Press(d, kCbDelete);
    EXPECT_EQ(Messages(), (std::vector<CString>{"没有选中组合项，修改失败！", "没有选中组合项，删除失败！"}));
    // Add: the factor dialog with its texts, load case 3 and E1.
    Script([](CDialog* f) {
      EXPECT_EQ(f->GetWindowText(), CString("综合组合系数和分项系数的荷载工况系数输入对话框"));
      EXPECT_EQ(Text(f, kCfE1), CString("0"));
      EXPECT_FALSE(Enabled(f, kCfCact));  // no construction stages
      auto* fd = static_cast<CCombFactorDlg*>(f);
      EXPECT_EQ(fd->m_table.GetCellTextPtr(0, 2), std::string("荷载系数"));
      SetRows(fd->m_table, {{"3", "0.9"}});
      SetItemText(f, kCfE1, "1.3");
      return IDOK;
    });
    Press(d, kCbAdd);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.m_tip(2), CString("组合3=工况3×0.90+1向地震×1.30"));
    // An added combination left empty adds nothing.
    Script([](CDialog*) { return IDOK; });
    Press(d, kCbAdd);
    EXPECT_EQ(list.GetCount(), 3);
    // Modify by a double click on the first item: its factors are loaded and changed.
    Script([](CDialog* f) {
      auto* fd = static_cast<CCombFactorDlg*>(f);
      EXPECT_EQ(Rows(fd->m_table), (std::vector<std::pair<std::string, std::string>>{{"1", "1.2"}, {"2", "1.4"}}));
      SetRows(fd->m_table, {{"1", "1"}, {"2", "1.5"}});
      return IDOK;
    });
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 3));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.m_tip(0), CString("组合1=工况1×1.00+工况2×1.50"));
    // Modified to nothing: the item goes.
    list.SetCurSel(1);
    Script([](CDialog* f) {
      SetItemText(f, kCfE2, "0");
      return IDOK;
    });
    Press(d, kCbModify);
    EXPECT_EQ(list.GetCount(), 2);
    // Delete the last: the new last is selected.
    list.SetCurSel(1);
    Press(d, kCbDelete);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCurSel(), 0);
    // Clear asks; No keeps the list.
    Press(d, kCbClear);
    EXPECT_EQ(Messages(), std::vector<CString>{"是否要删除所有的组合项？"});
    EXPECT_EQ(list.GetCount(), 1);
    return IDOK;
  });
  EXPECT_TRUE(EditCombinations(1));
  ASSERT_EQ(Model().loadCombinations.size(), 1u);
  EXPECT_EQ(Model().loadCombinations[0].items.items, (std::vector<std::pair<int16_t, float>>{{1, 1.0f}, {2, 1.5f}}));
  EXPECT_TRUE(Model().dispCombinations.empty());
  // The notepad button without the library reports the missing file.
  Script([&](CDialog* d) {
    Press(d, kCbNotepad);
    hooks.m_messageBoxAnswers.push_back(IDYES);
    Press(d, kCbClear);
    EXPECT_EQ(List(d).GetCount(), 0);
    return IDOK;
  });
  ui().Clear();
  EXPECT_TRUE(EditCombinations(1));
  EXPECT_EQ(ui().LastMessage(), CString(("无法找到文件：" + dir + "/Force.lib").c_str()));
  EXPECT_TRUE(Model().loadCombinations.empty());
}

}  // namespace
