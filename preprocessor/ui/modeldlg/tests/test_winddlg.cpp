// The wind-tunnel import dialog: fields and defaults, the candidate range, browsing, the help
// texts, Cancel, and a static pressure file imported through it onto a shell.
#include <fstream>

#include "modeldlg/tests/dialogtest.h"
#include "shell/shell.h"
#include "modeldlg/winddlg.h"

namespace {

// Drives the wind-tunnel dialog without a user: each test queues scripts in the hooks, a script
// acts on the window while it runs and returns the button that closes it, and the test then reads
// the result. One test runs the dialog alone on a record and checks what OK and Cancel leave in
// it. The other lets the real import open the dialog and follows the pressure into a shell's load.
// Scripts and file answers must be queued before the dialog runs. The shell settings are shared
// state, so the fixture resets them before each test.
class WindDialog : public DialogTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    DialogTest::SetUp();
    ShellData().settings = ShellSettings();
  }
};

TEST_F(WindDialog, FieldsDefaultsRangeAndHelp) {
  WindTunnelData d;
  CWindTunnelDataDlg rec(d);
  // Queued ahead of the run: the Browse press inside the script takes this answer instead of
  // opening a file window.
  hooks.m_fileAnswers.push_back("/tmp/风压.txt");
  hooks.m_dialogScripts.push_back([this](CDialog* w) -> int {
    EXPECT_EQ(w->GetWindowText(), CString("处理风洞实验的风压分布结果"));
    EXPECT_EQ(Text(w, IDOK), CString("形成对应的荷载"));
    const struct {
      UINT id;
      int check;
    } checks[] = {{kWindShownOnly, 0}, {kWindStatic, 1}, {kWindDynamic, 0}, {kWindReplace, 1}, {kWindLimit, 0}};
    for (const auto& c : checks) EXPECT_EQ(w->GetDlgItem(c.id)->m_check, c.check) << c.id;
    EXPECT_EQ(Text(w, kWindCandidates), CString("8"));
    EXPECT_EQ(Text(w, kWindDistance), CString("1"));
    EXPECT_EQ(Text(w, kWindFile), CString(""));
    Press(w, kWindBrowse);
    EXPECT_EQ(Text(w, kWindFile), CString("/tmp/风压.txt"));
    const UINT help[4] = {kWindStaticFormat, kWindDynamicFormat, kWindConversion, kWindInterpolation};
    const char* texts[4] = {kWindStaticFormatText, kWindDynamicFormatText, kWindConversionText, kWindInterpolationText};
    for (int i = 0; i < 4; ++i) {
      Press(w, help[i]);
      EXPECT_EQ(ui().LastMessage(), CString(texts[i]));
    }
    // 3 and 31 are refused with the range message; 30 passes.
    for (const char* bad : {"3", "31"}) {
      // Cleared on each pass, so a count of one below shows that this value alone raised a single
      // message.
      hooks.m_messages.clear();
      SetItemText(w, kWindCandidates, bad);
      Press(w, IDOK);
      EXPECT_FALSE(static_cast<CDialog*>(w)->IsEnded()) << bad;
      EXPECT_EQ(hooks.m_messages.size(), 1u);
      if (hooks.m_messages.empty()) continue;
      EXPECT_EQ(hooks.m_messages[0], CString("请输入一个介于4和30之间的整数。"));
    }
    SetItemText(w, kWindCandidates, "30");
    ClickItem(w, kWindDynamic);
    ClickItem(w, kWindLimit);
    SetItemText(w, kWindDistance, "0.25");
    return IDOK;
  });
  EXPECT_EQ(RunWindTunnelDataDialog(rec), kIdOk);
  EXPECT_EQ(rec.candidateCount, 30);
  EXPECT_EQ(rec.dynamic, 1);
  EXPECT_EQ(rec.planeFilter, 1);
  EXPECT_DOUBLE_EQ(rec.planeTolerance, 0.25);
  EXPECT_EQ(rec.path, CString("/tmp/风压.txt"));
  // Cancel leaves the record as it was.
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    SetItemText(w, kWindCandidates, "5");
    ClickItem(w, kWindShownOnly);
    return IDCANCEL;
  });
  // The script types 5, which lies inside 4 to 30, so the range check cannot be what keeps it out
  // of the record; 30 must survive because of Cancel.
  EXPECT_EQ(RunWindTunnelDataDialog(rec), kIdCancel);
  EXPECT_EQ(rec.candidateCount, 30);
  EXPECT_EQ(rec.shownOnly, 0);
}

TEST_F(WindDialog, StaticPressuresThroughTheDialog) {
  AddC30Material();
  Model().currentProperty.material = 1;
  const int s = AddShell(N(0, 0, 0), N(4, 0, 0), N(4, 4, 0), N(0, 4, 0));
  ASSERT_GT(s, 0);
  const std::string file = dir + "/P.TXT";
  // The four measured points surround the 4 by 4 shell and all carry 0.5, so an interpolation
  // whose weights sum to one gives 0.5 wherever it is evaluated.
  std::ofstream(file) << "4\n-1 -1 0 0.5\n5 -1 0 0.5\n5 5 0 0.5\n-1 5 0 0.5\n";
  // Makes the import open the real dialog; the hooks are put back to their defaults after each
  // import.
  WindTunnelHooks().runDataDialog = RunWindTunnelDataDialog;
  hooks.m_dialogScripts.push_back([&](CDialog* w) {
    SetItemText(w, kWindFile, file.c_str());
    return IDOK;
  });
  WindTunnelData d;
  ImportWindTunnelPressures(d);
  WindTunnelHooks() = WindTunnelShellHooks();
  const ShellElement& e = *ShellData().table.GetByID(s);
  const LoadCaseEntry* ent = e.loads.FindCase(Model().project.currentLoadCase);
  ASSERT_NE(ent, nullptr) << ui().LastMessage().GetString();
  // The load case entry holds a one-based number into the load table, so an entry of 1 reads
  // element 0.
  const ShellLoad& L = ShellData().loads.GetAt(ent->GetInt() - 1);
  EXPECT_NEAR(L.P[0], 0.5, 1e-6);
  // No file named: the import says so.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  WindTunnelHooks().runDataDialog = RunWindTunnelDataDialog;
  ImportWindTunnelPressures(d);
  WindTunnelHooks() = WindTunnelShellHooks();
  EXPECT_EQ(ui().LastMessage(), CString("没有输入数据文件名！"));
}

}  // namespace
