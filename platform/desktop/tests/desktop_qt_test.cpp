// The grid window on the Qt backend (offscreen): keys and clicks as the toolkit delivers them
// reach the grid, its cell editor and the hosting dialog.
#include <gtest/gtest.h>
#include <cstdlib>
#include "desktop/dialogbases.h"
#include "desktop/tablewnd.h"
#include "qt/qtbackend.h"

namespace {

const DlgTemplate kHost = {"表格", 300, 200, {{WndKind::Button, IDOK, "确定", 180, 170, 50, 14, true, {}}}};

class QtHost : public CMyDialog {
 public:
  QtHost() : CMyDialog(&kHost, nullptr), m_grid(4, 3) {}
  BOOL OnInitDialog() override {
    CMyDialog::OnInitDialog();
    m_grid.CreateGrid(CRect(10, 10, 400, 250), this, 502);
    m_grid.SetFocus();
    return FALSE;
  }
  void OnOK() override {
    ++m_ok;
    const char* t = m_grid.GetCellTextPtr(m_grid.CurrentRow(), m_grid.CurrentColumn());
    m_okText = t ? t : "";
  }
  void OnGridKillFocus(NMHDR*, LRESULT*) { ++m_kills; }
  void OnCancel() override { ++m_cancel; }
  CTableWnd m_grid;
  int m_ok = 0, m_cancel = 0, m_kills = 0;
  std::string m_okText;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QtHost, CMyDialog)
ON_NOTIFY(NM_KILLFOCUS, 502, OnGridKillFocus)
END_MESSAGE_MAP()

TEST(GridWindow, ToolkitKeysAndClicksReachTheGridItsEditorAndTheDialog) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QtInitForTests(0, nullptr);
  {
    QtHost dlg;
    ASSERT_TRUE(dlg.Create(&kHost, nullptr));
    QtProcessEvents(50);
    CTableWnd& g = dlg.m_grid;
    ASSERT_EQ(QtFocusWindow(), &g);
    // Typing starts an entry in the editor, which takes the toolkit's focus.
    QtPressKey(0, "4", false);
    QtPressKey(0, "2", false);
    EXPECT_TRUE(g.Edit()->IsWindowVisible());
    EXPECT_EQ(QtFocusWindow(), g.Edit());
    // Tab commits and moves on; the focus is the grid's again.
    QtPressKey(VK_TAB, "\t", false);
    EXPECT_STREQ(g.GetCellTextPtr(3, 1), "42");
    EXPECT_EQ(g.CurrentColumn(), 2);
    EXPECT_EQ(QtFocusWindow(), &g);
    // A double-byte character typed into a cell.
    QtPressKey(0, (const char*)u8"层", false);
    QtPressKey(VK_ESCAPE, "\x1b", false);  // discarded: the dialog stays
    EXPECT_EQ(g.GetCellTextPtr(3, 2), nullptr);
    QtProcessEvents(20);
    EXPECT_EQ(dlg.m_cancel, 0);
    QtPressKey(VK_LEFT, "", false);
    QtPressKey(VK_UP, "", false);
    EXPECT_EQ(g.CurrentRow(), 2);
    EXPECT_EQ(g.CurrentColumn(), 1);
    // Enter on the focused grid confirms the dialog.
    QtPressKey(VK_RETURN, "\r", false);
    EXPECT_EQ(dlg.m_ok, 1);
    // An entry open when the OK button is clicked: the button takes the focus, the entry is
    // committed once, the dialog hears of the focus loss once and reads the entry.
    QtPressKey(0, "9", false);
    ASSERT_TRUE(g.Edit()->IsWindowVisible());
    CWnd* ok = dlg.GetDlgItem(IDOK);
    CRect okr = ok->GetWindowRect();
    QtClick(ok, okr.Width() / 2, okr.Height() / 2, false);
    EXPECT_EQ(QtFocusWindow(), ok);
    EXPECT_EQ(CWnd::GetFocus(), ok);
    EXPECT_EQ(dlg.m_kills, 1);
    EXPECT_EQ(dlg.m_ok, 2);
    EXPECT_EQ(dlg.m_okText, "9");
    g.SetFocus();
    QtProcessEvents(10);
    // A double click on a row's "-" button takes one row.
    int y = g.RowHeight(0) + g.RowHeight(1) / 2;
    QtClick(&g, g.ColumnWidth(0) / 5, y, true);
    EXPECT_EQ(g.GetRowCount(), 3);
    dlg.DestroyWindow();
  }
  QtShutdownForTests();
}

}  // namespace
