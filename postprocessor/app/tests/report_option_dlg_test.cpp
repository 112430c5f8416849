// The report options dialog driven by scripts: texts, start values, the gravity factor grid and
// its limits, browse, OK and Cancel.
#include <gtest/gtest.h>

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "app/ReportOptionDlg.h"
#include "app/tests/profilefixture.h"
#include "desktop/tablewnd.h"
#include "ui/testhooks.h"

namespace {

// Runs CReportOptionDlg without a user and checks what it shows, what it writes back and what
// reaches the model. A test fills a ReportOptionData, builds the dialog on it and queues a script
// in the backend; DoModal then runs that script against the open dialog and returns the script's
// result, so the script must be queued first. Checks on controls sit inside the script, while
// checks on the data follow DoModal. The fixture empties the shared model store before and after
// each test, so no model state passes between tests.
struct ReportOptionDialog : ::testing::Test {
  void SetUp() override {
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    ClearModelStore();
  }
  void TearDown() override {
    ClearModelStore();
    // The backend is a member of this fixture, so the global pointer to it is dropped before the
    // member is destroyed.
    AfxSetBackend(nullptr);
  }
  // Builds the same data on every call, so a second call gives an untouched copy to compare with.
  ReportOptionData Start() {
    ReportOptionData d;
    d.path = "/tmp/BUILD的计算报告.txt";
    d.rows = {{1, 1.0}, {2, 0.5}};
    // 0 checks the kDriftAverage button and 1 kDriftColumns; for centreMethod, 0 is kCentreWeight
    // and 1 is kCentreGravity.
    d.driftMethod = 0;
    d.centreMethod = 1;
    d.detail = 1;
    d.detailEnabled = true;
    return d;
  }
  CScriptedBackend hooks;
};

}  // namespace

TEST_F(ReportOptionDialog, TextsAndStartValues) {
  ReportOptionData d = Start();
  CReportOptionDlg dlg(d);
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("计算报告形成选项"));
    ExpectControls(w, {{kDriftAverage, "取各层节点位移平均值的差值", 1},
                       {kDriftColumns, "取各层柱和墙上下位移差的最大值", 0},
                       {kCentreWeight, "按单元重量计算重心", 0},
                       {kCentreGravity, "按重力荷载计算重心", 1},
                       {kReportBrowse, "浏览文件名..."},
                       {kReportDetail, "输出各层的详细结果", 1}});
    EXPECT_EQ(w->GetDlgItem(kReportPath)->GetWindowText(), CString("/tmp/BUILD的计算报告.txt"));
    EXPECT_TRUE(w->GetDlgItem(kReportDetail)->IsWindowEnabled());
    auto* grid = static_cast<CNumberTableWnd*>(w->GetDlgItem(kReportGrid));
    // Ends the script before the null pointer is used; IDCANCEL still lets DoModal return as
    // expected below.
    if (!grid) {
      ADD_FAILURE() << "no grid";
      return IDCANCEL;
    }
    EXPECT_STREQ(grid->GetCellTextPtr(0, 1), "工况号");
    EXPECT_STREQ(grid->GetCellTextPtr(0, 2), "重力荷载系数");
    // Row 0 holds the headings, so the two rows of Start() make three. Columns count from 1 here.
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_STREQ(grid->GetCellTextPtr(1, 1), "1");
    EXPECT_STREQ(grid->GetCellTextPtr(1, 2), "1");
    EXPECT_STREQ(grid->GetCellTextPtr(2, 1), "2");
    EXPECT_STREQ(grid->GetCellTextPtr(2, 2), "0.5");
    // The grid fills the frame less a pixel each side; the columns share it 0.6 to 1.
    CRect frame = w->GetDlgItem(kReportGridFrame)->GetWindowRect();
    frame.DeflateRect(1, 1);
    EXPECT_EQ(grid->GetWindowRect(), frame);
    const int sum = grid->ColumnWidth(1) + grid->ColumnWidth(2);
    // The product is cut to a whole pixel: a sum of 161 gives 60.375, so column 1 gets 60 and
    // column 2 the other 101.
    EXPECT_EQ(grid->ColumnWidth(1), int(0.6 * sum / 1.6));
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Fewer than two storey records: no detail choice.
  ReportOptionData e = Start();
  e.detailEnabled = false;
  CReportOptionDlg plain(e);
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    EXPECT_FALSE(w->GetDlgItem(kReportDetail)->IsWindowEnabled());
    return IDCANCEL;
  });
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
}

TEST_F(ReportOptionDialog, OkStoresCancelKeepsAndTheGridIsBounded) {
  // Cancel after every kind of change: the data stay.
  {
    ReportOptionData d = Start();
    CReportOptionDlg dlg(d);
    hooks.m_dialogScripts.push_back([](CDialog* w) {
      ClickItem(w, kDriftColumns);
      ClickItem(w, kCentreWeight);
      ClickItem(w, kReportDetail);
      SetItemText(w, kReportPath, "/tmp/other.txt");
      static_cast<CNumberTableWnd*>(w->GetDlgItem(kReportGrid))->SetCellText(1, 2, "9");
      return IDCANCEL;
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    const ReportOptionData s = Start();
    EXPECT_EQ(d.rows, s.rows);
    EXPECT_EQ(d.driftMethod, 0);
    EXPECT_EQ(d.centreMethod, 1);
    EXPECT_EQ(d.detail, 1);
    EXPECT_EQ(d.path, s.path);
  }
  // OK with a negative factor, a case 0 row, a case beyond the job's and an empty row; browse.
  ReportOptionData d = Start();
  CReportOptionDlg dlg(d);
  // Queued before DoModal because the browse click inside the script asks for it at once.
  hooks.m_fileAnswers.push_back("/tmp/chosen.txt");
  hooks.m_dialogScripts.push_back([](CDialog* w) {
    auto* grid = static_cast<CNumberTableWnd*>(w->GetDlgItem(kReportGrid));
    // One heading row plus the six rows of cells, which is why the loop writes to r + 1.
    grid->SetRowCount(7);
    // The row for case 3 stands after the empty one, so a reader that stopped at the first empty
    // row would lose it.
    const char* cells[6][2] = {{"1", "1"}, {"2", "-0.5"}, {"0", "2"}, {"4", "3"}, {"", ""}, {"3", ""}};
    for (int r = 0; r < 6; ++r) {
      grid->SetCellText(r + 1, 1, cells[r][0]);
      grid->SetCellText(r + 1, 2, cells[r][1]);
    }
    ClickItem(w, kDriftColumns);
    ClickItem(w, kCentreWeight);
    // Detail starts at 1, so one click clears it to 0.
    ClickItem(w, kReportDetail);
    ClickItem(w, kReportBrowse);
    // The chosen name shows in the path box straight away, before OK.
    EXPECT_EQ(w->GetDlgItem(kReportPath)->GetWindowText(), CString("/tmp/chosen.txt"));
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
  // False means the dialog asks for a file to save, not one to open.
  EXPECT_FALSE(hooks.m_fileDialogsShown[0].m_bOpen);
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_defExt, CString("txt"));
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_fileName, CString("/tmp/BUILD的计算报告.txt"));
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_filter, CString("计算报告文件(*.txt)|*.txt||"));
  EXPECT_EQ(d.path, CString("/tmp/chosen.txt"));
  EXPECT_EQ(d.driftMethod, 1);
  EXPECT_EQ(d.centreMethod, 0);
  EXPECT_EQ(d.detail, 0);
  // Into the model of a three-case job: case 0 and case 4 dropped, -0.5 made 0.5, the empty
  // factor of case 3 kept as 0.
  ReportModel model(ModelStore(), TheResult());
  // The 3 is the job's number of load cases, so case 4 falls outside it.
  d.Save(model, 3);
  // Stops the test on a wrong count, before the loop indexes entries 0 to 2.
  ASSERT_EQ(model.gravityFactors.Entries(), 3);
  const std::pair<int, double> expect[] = {{1, 1.0}, {2, 0.5}, {3, 0.0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(model.gravityFactors[i].index, expect[i].first) << i;
    EXPECT_DOUBLE_EQ(model.gravityFactors[i].value, expect[i].second) << i;
  }
  EXPECT_EQ(model.driftMethod, 1);
  EXPECT_EQ(model.centreMethod, 0);
  EXPECT_EQ(model.detail, 0);
  // Opened again, the grid shows what the model kept.
  ReportOptionData again;
  again.Load(model);
  EXPECT_EQ(again.rows, (std::vector<std::pair<int, double>>{{1, 1.0}, {2, 0.5}, {3, 0.0}}));
}
