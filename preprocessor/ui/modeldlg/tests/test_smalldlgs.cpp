// The small questions driven by scripts: the library import choice (and an import through it that
// brings the chosen items only), the storey copy targets, the sort order, the text line, the
// merge question and the mesher's two-button question.
#include "modeldlg/tests/dialogtest.h"
#include "import/librarymodel.h"
#include "shell/shell.h"
#include "modeldlg/smalldlgs.h"

namespace {

// Fixture for dialogs whose tests also create shells. The shell table and settings are reached
// through the global ShellData(), so they outlive a single test unless they are reset.
class SmallDialogs : public DialogTest {
 protected:
  // Starts each test from default shell settings, because the import test below writes 0.2 into
  // the shared thickness array and that would otherwise carry over to the next test.
  void SetUp() override {
    InstallShellKind();
    DialogTest::SetUp();
    ShellData().settings = ShellSettings();
  }
};

// The shell's interaction as far as these dialogs answer it.
struct DialogUI : ScriptedInteraction {
  // Forwards to the real dialog, so that a command which asks through the interaction interface
  // ends up in the scripts queued in hooks.m_dialogScripts.
  bool ChooseItems(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) override {
    return ChooseItemsByDialog(title, labels, checked);
  }
  int AskForceMerge(const CString& text) override { return AskForceMergeByDialog(text); }
  bool InputText(const CString& prompt, CString& text) override { return InputTextByDialog(prompt, text); }
};

TEST_F(SmallDialogs, LibraryImportBringsTheChosenItemsOnly) {
  // A portal frame and a slab of shells, written as a library file.
  MakeProperties();
  // Two columns, b-a and c-d, and the beam b-c on top: three frame elements, the count expected
  // after the import.
  const int a = N(0, 0, 0), b = N(0, 0, 3), c = N(5, 0, 3), d = N(5, 0, 0);
  AddFrameElement(b, a, false);
  AddFrameElement(c, d, false);
  AddFrameElement(b, c, false);
  for (float& t : ShellData().settings.thickness) t = 0.2f;
  Model().currentProperty.material = 1;
  ASSERT_GT(AddShell(N(10, 0, 0), N(12, 0, 0), N(12, 2, 0), N(10, 2, 0)), 0);
  ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
  const std::string lib = dir + "/FIXT.DKV";
  DialogUI dui;
  // The interaction is held by address while dui is a local, so it has to be taken out again
  // before the test returns. Between here and SetInteraction(nullptr) the test uses EXPECT, not
  // ASSERT: a failing ASSERT would return early and leave a dangling pointer installed.
  SetInteraction(&dui);
  // Cancel imports nothing.
  ClearModel(Model());
  // One script answers one dialog. The import returns 0 on Cancel and, further down, 1 once the
  // choice is confirmed.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  EXPECT_EQ(ImportLibraryCommand(lib.c_str()), 0);
  EXPECT_EQ(FrameData().table.GetCount(), 0);
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  // Every item present is listed and checked; the shells unchecked stay out.
  std::vector<CString> listed;
  hooks.m_dialogScripts.push_back([&](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("选择需要从KAVEL库文件中导入的项"));
    auto* dlg = static_cast<CLibImportDlg*>(w);
    for (int i = 0; i < dlg->m_list.GetCount(); ++i) {
      listed.push_back(dlg->m_list.GetText(i));
      EXPECT_EQ(dlg->m_list.GetCheck(i), 1) << i;
      // A row's check box has the id kCheckListFirst plus the row index. Since the row starts
      // checked, one click unchecks it.
      if (dlg->m_list.GetText(i) == CString(LibraryModel::ItemLabel(LibraryModel::kShells)))
        ClickItem(w, kCheckListFirst + static_cast<UINT>(i));
    }
    EXPECT_GE(dlg->m_list.ColumnWidth(), 10);
    return IDOK;
  });
  EXPECT_EQ(ImportLibraryCommand(lib.c_str()), 1);
  SetInteraction(nullptr);
  EXPECT_NE(std::find(listed.begin(), listed.end(), CString(LibraryModel::ItemLabel(LibraryModel::kFrames))),
            listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), CString(LibraryModel::ItemLabel(LibraryModel::kShells))),
            listed.end());
  EXPECT_EQ(FrameData().table.GetCount(), 3);
  EXPECT_EQ(ShellData().table.GetCount(), 0);
  // With no names: an empty list and an empty answer.
  std::vector<int> checked = {7};
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  // checked goes in holding a stale 7, which shows that a confirmed answer replaces the vector's
  // contents instead of adding to them.
  EXPECT_TRUE(ChooseItemsByDialog("", {}, checked));
  EXPECT_TRUE(checked.empty());
}

TEST_F(SmallDialogs, StoreyCopyTargets) {
  // The argument is the highest storey, not the row count: storey 0 is listed too, so 4 gives five
  // rows.
  CStoreyCopyDlg four(4);
  Run(four, [](CDialog* w) {
    auto* d = static_cast<CStoreyCopyDlg*>(w);
    EXPECT_EQ(w->GetWindowText(), CString("请选择拷贝的目标楼层和拷贝的参数"));
    EXPECT_EQ(d->m_list.GetCount(), 5);
    EXPECT_EQ(d->m_list.GetText(0), CString("拷贝到第 0层"));
    EXPECT_EQ(d->m_list.GetText(4), CString("拷贝到第 4层"));
    EXPECT_EQ(w->GetDlgItem(kStoreyCopyKeepSpan)->m_check, 1);
    return IDCANCEL;
  });
  // Storeys 1 to 5 by 2 over storey 6 already checked.
  CStoreyCopyDlg range(8);
  ASSERT_EQ(Run(range,
                [this](CDialog* w) {
                  auto* d = static_cast<CStoreyCopyDlg*>(w);
                  d->m_list.SetCheck(6, 1);
                  // Put at the front of the queue because the range dialog opens from within this
                  // script, when kStoreyRange is pressed, and must take this answer before
                  // anything else queued.
                  hooks.m_dialogScripts.push_front([](CDialog* v) {
                    EXPECT_EQ(v->GetWindowText(), CString("输入即将被选中的楼层号范围及跳跃数"));
                    SetItemText(v, 103, "1");
                    SetItemText(v, 104, "5");
                    SetItemText(v, 105, "2");
                    return IDOK;
                  });
                  Press(w, kStoreyRange);
                  // Inverting twice gives the checks back.
                  Press(w, kStoreyInvert);
                  Press(w, kStoreyInvert);
                  ClickItem(w, kStoreyCopyKeepSpan);
                  return IDOK;
                }),
            IDOK);
  // One flag per storey from 0 to 8. The range 1 to 5 by 2 sets 1, 3 and 5, and storey 6 keeps its
  // earlier check because a range adds to what is already checked.
  EXPECT_EQ(range.m_targets, (std::vector<uint8_t>{0, 1, 0, 1, 0, 1, 1, 0, 0}));
  EXPECT_EQ(range.m_keepSpan, 0);
  // Empties the queue so that no leftover script can answer the dialogs that follow.
  hooks.m_dialogScripts.clear();
  CStoreyCopyDlg all(2);
  Run(all, [](CDialog* w) {
    Press(w, kStoreyAll);
    return IDOK;
  });
  EXPECT_EQ(all.m_targets, (std::vector<uint8_t>{1, 1, 1}));
  CStoreyCopyDlg none(2);
  Run(none, [](CDialog* w) {
    Press(w, kStoreyAll);
    Press(w, kStoreyNone);
    return IDOK;
  });
  EXPECT_EQ(none.m_targets, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(SmallDialogs, SortTextMergeAndQuestion) {
  CSortModeDlg sort;
  // The sort keys are radio buttons with ids 1266 + mode: mode 7 checks 1273, and clicking 1269
  // gives mode 3.
  sort.m_sortMode = 7;
  Run(sort, [](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("请选择排序方式"));
    EXPECT_EQ(Text(w, 1273), CString("按楼层排序"));
    EXPECT_EQ(w->GetDlgItem(1273)->m_check, 1);
    EXPECT_EQ(w->GetDlgItem(kSortNodes)->m_check, 1);
    ClickItem(w, 1269);
    ClickItem(w, 1386);
    return IDOK;
  });
  EXPECT_EQ(sort.m_sortMode, 3);
  EXPECT_EQ(sort.m_objects, 1);
  CSortModeDlg odd;
  odd.m_sortMode = 12;  // no key shown; confirming keeps it
  Run(odd, [](CDialog* w) {
    // Mode 12 would be id 1278, past the last key 1274, so none of the eight buttons is checked.
    for (UINT id = 1267; id <= 1274; ++id) EXPECT_EQ(w->GetDlgItem(id)->m_check, 0);
    return IDOK;
  });
  EXPECT_EQ(odd.m_sortMode, 12);

  CString text = "1 2";
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("工况号输入对话框"));
    EXPECT_EQ(Text(w, kTextPrompt), CString("请输入工况号:"));
    EXPECT_EQ(Text(w, kTextAnswer), CString("1 2"));
    SetItemText(w, kTextAnswer, "3 5 7");
    return IDOK;
  });
  EXPECT_TRUE(InputTextByDialog("请输入工况号:", text));
  EXPECT_EQ(text, CString("3 5 7"));
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  // On Cancel the caller's text stays as it was, here the answer confirmed just before.
  EXPECT_FALSE(InputTextByDialog("请输入工况号:", text));
  EXPECT_EQ(text, CString("3 5 7"));

  const struct {
    UINT button;
    int code;
    const char* text;
  } answers[] = {{kMergeNoToAll, 1, "全否"}, {kMergeNo, 2, "否"}, {kMergeYesToAll, 3, "全是"}, {kMergeYes, 4, "是"}};
  for (const auto& a : answers) {
    hooks.m_dialogScripts.push_back([&](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("是否强行合并"));
      EXPECT_EQ(Text(w, kMergeMessage), CString("节点3和7同处在12号梁柱单元上"));
      EXPECT_EQ(Text(w, a.button), CString(a.text));
      // The pressed button decides the code, and the IDCANCEL returned after it does not override
      // that.
      Press(w, a.button);
      return IDCANCEL;
    });
    EXPECT_EQ(AskForceMergeByDialog("节点3和7同处在12号梁柱单元上"), a.code);
  }

  // Only the captions of the two buttons are replaced. Their ids stay IDOK and IDCANCEL, so
  // callers test the result as for any dialog.
  CQuestionDlg q("请选择", "四边形个数:12。\n是否接受该次自动剖分?", "接受", "不接受");
  EXPECT_EQ(Run(q,
                [](CDialog* w) {
                  EXPECT_EQ(w->GetWindowText(), CString("请选择"));
                  EXPECT_EQ(Text(w, kTextPrompt), CString("四边形个数:12。\n是否接受该次自动剖分?"));
                  EXPECT_EQ(Text(w, IDOK), CString("接受"));
                  EXPECT_EQ(Text(w, IDCANCEL), CString("不接受"));
                  return IDOK;
                }),
            IDOK);
}

}  // namespace
