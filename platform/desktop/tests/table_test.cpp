// Grid window and dialog bases driven by scripted key and mouse sequences, headless.
#include <gtest/gtest.h>
#include <cstring>
#include "desktop/autoheightedit.h"
#include "desktop/dialogbases.h"
#include "desktop/tablewnd.h"
#include "ui/testhooks.h"

namespace {

const DlgTemplate kHostTemplate = {"表格",
                                   300,
                                   200,
                                   {{WndKind::Edit, 1001, "", 10, 170, 60, 12, true, {}},
                                    {WndKind::Button, IDOK, "确定", 180, 170, 50, 14, true, {}},
                                    {WndKind::Button, IDCANCEL, "取消", 240, 170, 50, 14, false, {}}}};

// A modal-style host: counts what the grid tells it and reads cell (1, 1) when OK is pressed.
class HostDlg : public CMyDialog {
 public:
  HostDlg(int rows, int cols) : CMyDialog(&kHostTemplate, nullptr), m_grid(rows, cols) {}
  BOOL OnInitDialog() override {
    CMyDialog::OnInitDialog();
    m_grid.CreateGrid(CRect(10, 10, 410, 10 + m_height), this, 502);
    for (int c = 1; c < m_grid.GetColumnCount(); ++c) m_grid.SetCellText(0, c, "列");
    return TRUE;
  }
  void OnOK() override {
    ++m_ok;
    const char* t = m_grid.GetCellTextPtr(m_grid.CurrentRow(), m_grid.CurrentColumn());
    m_okText = t ? t : "";
  }
  void OnCancel() override { ++m_cancel; }
  void OnGridKillFocus(NMHDR* h, LRESULT* r) { ++m_killFocus; }
  CTableWnd m_grid;
  int m_height = 300;
  int m_ok = 0, m_cancel = 0, m_killFocus = 0;
  std::string m_okText;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostDlg, CMyDialog)
ON_NOTIFY(NM_KILLFOCUS, 502, OnGridKillFocus)
END_MESSAGE_MAP()

void Key(UINT vk) { AfxDeliverInput(nullptr, WM_KEYDOWN, vk, 0); }
void Type(const char* s) {
  for (const char* p = s; *p; ++p) AfxDeliverInput(nullptr, WM_CHAR, (unsigned char)*p, 0);
}

class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hooks.m_quiet = true;
    AfxSetBackend(&m_hooks);
  }
  void TearDown() override {
    if (m_dlg && m_dlg->m_hWnd) m_dlg->DestroyWindow();
    m_dlg.reset();
    AfxGetQueue().PumpUntilIdle();
    AfxSetBackend(nullptr);
  }
  HostDlg& Open(int rows, int cols, int height = 300) {
    m_dlg = std::make_unique<HostDlg>(rows, cols);
    m_dlg->m_height = height;
    EXPECT_TRUE(m_dlg->Create(&kHostTemplate, nullptr));
    m_dlg->m_grid.SetFocus();
    return *m_dlg;
  }
  CTableWnd& G() { return m_dlg->m_grid; }
  void Mouse(UINT msg, int x, int y) { AfxDeliverInput(&G(), msg, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
  // Client point inside cell (row, col) as it is displayed now.
  CPoint CellPoint(int row, int col) {
    const CTableScrollState* s = G().ScrollState();
    int x = G().ColumnWidth(0), y = G().RowHeight(0);
    if (col == 0)
      x = 0;
    else
      for (int c = s->hPos + 1; c < col; ++c) x += G().ColumnWidth(c);
    if (row == 0)
      y = 0;
    else
      for (int r = s->vPos + 1; r < row; ++r) y += G().RowHeight(r);
    return CPoint(x + G().ColumnWidth(col) / 2, y + G().RowHeight(row) / 2);
  }
  std::string Text(int r, int c) {
    const char* t = G().GetCellTextPtr(r, c);
    return t ? t : "<none>";
  }
  CScriptedBackend m_hooks;
  std::unique_ptr<HostDlg> m_dlg;
};

TEST_F(Grid, ArrowsAndTabsWalkTheDataCellsAndStopAtBothEnds) {
  Open(4, 4);  // data rows 1..3, data columns 1..3
  ASSERT_EQ(G().CurrentRow(), 3);
  ASSERT_EQ(G().CurrentColumn(), 1);
  struct Step {
    UINT vk;
    bool shift;
    int row, col;
  } steps[] = {
      {VK_LEFT, false, 2, 3},   // column 1: last column of the row above
      {VK_RIGHT, false, 3, 1},  // last column: column 1 of the next row
      {VK_RIGHT, false, 3, 2}, {VK_RIGHT, false, 3, 3}, {VK_RIGHT, false, 3, 3},  // last cell of the table: stays
      {VK_UP, false, 2, 3},    {VK_UP, false, 1, 3},    {VK_UP, false, 1, 3},     // row 1: stays
      {VK_TAB, true, 1, 2},    {VK_TAB, true, 1, 1},    {VK_TAB, true, 1, 1},     // first cell: stays
      {VK_TAB, false, 1, 2},   {VK_DOWN, false, 2, 2},  {VK_NEXT, false, 3, 2},  {VK_PRIOR, false, 1, 2},
  };
  for (const Step& s : steps) {
    AfxSetKeyState(VK_SHIFT, s.shift);
    Key(s.vk);
    AfxSetKeyState(VK_SHIFT, false);
    EXPECT_EQ(G().CurrentRow(), s.row) << "key " << s.vk;
    EXPECT_EQ(G().CurrentColumn(), s.col) << "key " << s.vk;
  }
  EXPECT_EQ(m_dlg->m_ok + m_dlg->m_cancel, 0);
}

TEST_F(Grid, TypingF2ClickAndDoubleClickStartEntriesAndEscDiscards) {
  Open(3, 3);
  G().SetCellText(2, 1, "12.5");
  // Typing on the focused grid: a new entry holding only that character.
  Type("7");
  ASSERT_TRUE(G().Edit()->IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), G().Edit());
  EXPECT_EQ(G().Edit()->GetWindowText(), CString("7"));
  Type("5");
  // Ctrl+A (character 1) in the entry selects its text for the cell, which the next key
  // replaces; the edit keeps the Ctrl keys from the program's accelerators.
  Type("3\x01");
  EXPECT_TRUE(G().Edit()->IsAllSelected());
  EXPECT_TRUE(G().Edit()->KeepsControlKeys());
  EXPECT_EQ(G().Edit()->GetWindowText(), CString("753"));
  Type("75");
  Key(VK_TAB);  // commits and moves on
  EXPECT_EQ(Text(2, 1), "75");
  EXPECT_EQ(G().CurrentColumn(), 2);
  EXPECT_FALSE(G().Edit()->IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), &G());

  // F2, a click on the current cell and a double click: the cell's text, all selected.
  Key(VK_LEFT);
  for (int way = 0; way < 3; ++way) {
    CPoint p = CellPoint(2, 1);
    if (way == 0) Key(VK_F2);
    if (way == 1) Click(p.x, p.y);
    if (way == 2) Mouse(WM_LBUTTONDBLCLK, p.x, p.y);
    ASSERT_TRUE(G().Edit()->IsWindowVisible()) << way;
    EXPECT_EQ(G().Edit()->GetWindowText(), CString("75")) << way;
    EXPECT_TRUE(G().Edit()->IsAllSelected()) << way;
    // Esc in the edit only discards the entry: the dialog stays.
    Type("9");
    Key(VK_ESCAPE);
    AfxGetQueue().PumpUntilIdle();
    EXPECT_FALSE(G().Edit()->IsWindowVisible()) << way;
    EXPECT_EQ(Text(2, 1), "75") << way;
    EXPECT_EQ(m_dlg->m_cancel, 0) << way;
  }
  // A click on another cell makes it current without editing.
  CPoint q = CellPoint(1, 2);
  Click(q.x, q.y);
  EXPECT_EQ(G().CurrentRow(), 1);
  EXPECT_EQ(G().CurrentColumn(), 2);
  EXPECT_FALSE(G().Edit()->IsWindowVisible());
}

TEST_F(Grid, EnterInTheLastCellAppendsARowWithTheFormatsButNoText) {
  Open(3, 3);
  G().SetCellFormat(2, 2, 2);
  G().SetCellTextColor(2, 2, RGB(200, 0, 0));
  G().SetCellBackColor(2, 2, RGB(1, 2, 3));
  G().SetCellText(2, 1, "a");
  Key(VK_RIGHT);
  ASSERT_EQ(G().CurrentColumn(), 2);
  Type("4");
  Key(VK_RETURN);
  ASSERT_EQ(G().GetRowCount(), 4);
  EXPECT_EQ(Text(2, 2), "4");
  EXPECT_EQ(G().CurrentRow(), 3);
  EXPECT_EQ(G().CurrentColumn(), 1);
  EXPECT_EQ(Text(3, 1), "<none>");
  EXPECT_EQ(Text(3, 2), "<none>");
  EXPECT_EQ(G().GetCellFormat(3, 2), 2);
  EXPECT_EQ(G().GetCellTextColor(3, 2), RGB(200, 0, 0));
  EXPECT_EQ(G().GetCellBackColor(3, 2), RGB(1, 2, 3));
  EXPECT_EQ(m_dlg->m_ok, 0);  // Enter in the edit never confirms the dialog
}

TEST_F(Grid, EnterAndEscOnTheFocusedGridConfirmAndCancelTheHost) {
  Open(3, 3);
  Key(VK_RETURN);
  EXPECT_EQ(m_dlg->m_ok, 1);
  Key(VK_ESCAPE);
  EXPECT_EQ(m_dlg->m_cancel, 0);  // posted
  AfxGetQueue().PumpUntilIdle();
  EXPECT_EQ(m_dlg->m_cancel, 1);
  // Outside the grid the dialog's own keys apply: Enter is OK, Tab moves the focus.
  m_dlg->GetDlgItem(1001)->SetFocus();
  Key(VK_RETURN);
  EXPECT_EQ(m_dlg->m_ok, 2);
  Key(VK_TAB);
  EXPECT_EQ(CWnd::GetFocus(), m_dlg->GetDlgItem(IDOK));
}

TEST_F(Grid, AnEntryIsCommittedOnceWhenTheFocusLeavesAndNeverLostOnOk) {
  Open(3, 3);
  CWnd* other = m_dlg->GetDlgItem(1001);
  // Focus leaves the open editor for another control: one commit, one notification.
  Type("3.5");
  ASSERT_EQ(m_dlg->m_killFocus, 0);
  other->SetFocus();
  EXPECT_EQ(Text(2, 1), "3.5");
  EXPECT_FALSE(G().Edit()->IsWindowVisible());
  EXPECT_EQ(m_dlg->m_killFocus, 1);
  // Focus back to the grid and away again: one more notification, the cell unchanged.
  G().SetFocus();
  other->SetFocus();
  EXPECT_EQ(m_dlg->m_killFocus, 2);
  EXPECT_EQ(Text(2, 1), "3.5");

  // OK reached while the entry is still open (the OK button, or Enter routed past the grid):
  // the dialog reads the typed text.
  G().SetFocus();
  Type("8");
  m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(m_dlg->m_ok, 1);
  EXPECT_EQ(m_dlg->m_okText, "8");
  EXPECT_FALSE(G().Edit()->IsWindowVisible());
  // Closing the dialog afterwards commits nothing twice and notifies nobody.
  int kills = m_dlg->m_killFocus;
  m_dlg->DestroyWindow();
  EXPECT_EQ(m_dlg->m_killFocus, kills);
}

TEST_F(Grid, RowsByKeysAndHeaderButtons) {
  Open(1, 3);  // header row only
  for (UINT vk : {VK_DOWN, VK_RIGHT, VK_DELETE, VK_F2}) Key(vk);
  Type("x");
  EXPECT_EQ(G().GetRowCount(), 1);
  EXPECT_FALSE(G().Edit()->IsWindowVisible());
  Key(VK_INSERT);
  ASSERT_EQ(G().GetRowCount(), 2);
  EXPECT_EQ(G().CurrentRow(), 1);
  EXPECT_EQ(G().GetCellBackColor(1, 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(G().GetCellBackColor(1, 0), GetSysColor(COLOR_BTNFACE));
  G().SetRowCount(6);
  for (int r = 1; r < 6; ++r) G().SetCellText(r, 1, std::to_string(r).c_str());
  for (int i = 0; i < 4; ++i) Key(VK_DOWN);
  ASSERT_EQ(G().CurrentRow(), 5);
  Key(VK_DELETE);
  EXPECT_EQ(G().GetRowCount(), 5);
  EXPECT_EQ(G().CurrentRow(), 4);

  const int w0 = G().ColumnWidth(0);
  auto rowY = [&](int r) { return CellPoint(r, 1).y; };
  // "-" on the left two fifths of row 2's header deletes it at once.
  Click(w0 / 5, rowY(2));
  ASSERT_EQ(G().GetRowCount(), 4);
  EXPECT_EQ(Text(2, 1), "3");
  // A double click on "-": press, release, double click, release. One row goes, not two.
  int y = rowY(1);
  Mouse(WM_LBUTTONDOWN, w0 / 5, y);
  Mouse(WM_LBUTTONUP, w0 / 5, y);
  Mouse(WM_LBUTTONDBLCLK, w0 / 5, y);
  Mouse(WM_LBUTTONUP, w0 / 5, y);
  ASSERT_EQ(G().GetRowCount(), 3);
  EXPECT_EQ(Text(1, 1), "3");
  EXPECT_EQ(Text(2, 1), "4");
  // The middle fifth does nothing; "+" inserts an empty row after the clicked one.
  Click(w0 / 2, rowY(1));
  EXPECT_EQ(G().GetRowCount(), 3);
  Click(w0 - 3, rowY(1));
  ASSERT_EQ(G().GetRowCount(), 4);
  EXPECT_EQ(Text(1, 1), "3");
  EXPECT_EQ(Text(2, 1), "<none>");
  EXPECT_EQ(Text(3, 1), "4");
  // The header row cannot be deleted; deleting every data row leaves row 0 current.
  G().DeleteRow(0);
  EXPECT_EQ(G().GetRowCount(), 4);
  for (int i = 0; i < 3; ++i) G().DeleteRow(1);
  EXPECT_EQ(G().GetRowCount(), 1);
  EXPECT_EQ(G().CurrentRow(), 0);
}

TEST_F(Grid, ColumnEdgesDragNoNarrowerThan25Pixels) {
  Open(3, 4);
  const int w0 = G().ColumnWidth(0), w1 = G().ColumnWidth(1);
  const int edge = w0 + w1, y = G().RowHeight(0) / 2;
  EXPECT_EQ(G().HitTestColumnEdge(edge, y), 1);
  EXPECT_EQ(G().HitTestColumnEdge(edge, G().RowHeight(0)), -1);  // only in the header row
  Mouse(WM_LBUTTONDOWN, edge, y);
  ASSERT_TRUE(G().IsResizing());
  EXPECT_EQ(CWnd::GetCapture(), &G());
  Mouse(WM_MOUSEMOVE, w0 + 80, y);
  EXPECT_EQ(G().ColumnWidth(1), 80);
  Mouse(WM_MOUSEMOVE, w0 + 10, y);  // too narrow: ignored while dragging
  EXPECT_EQ(G().ColumnWidth(1), 80);
  Mouse(WM_LBUTTONUP, w0 + 10, y);  // released there: the minimum
  EXPECT_EQ(G().ColumnWidth(1), 25);
  EXPECT_FALSE(G().IsResizing());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // Dialogs split columns 1 and 2 by a ratio; a ratio below 1e-5 is ignored.
  const int w12 = G().ColumnWidth(1) + G().ColumnWidth(2);
  G().SetColumnRatio(0.0);
  EXPECT_EQ(G().ColumnWidth(1), 25);
  G().SetColumnRatio(3.0);
  EXPECT_EQ(G().ColumnWidth(1), (int)(3.0 * w12 / 4.0));
  EXPECT_EQ(G().ColumnWidth(1) + G().ColumnWidth(2), w12);
}

TEST_F(Grid, ScrollingFollowsTheCurrentCellAndStopsBeforeTheLastRowAndColumn) {
  Open(41, 9, 200);  // 40 data rows, 8 data columns in a grid 400 x 200
  const CTableScrollState* s = G().ScrollState();
  G().SetRowCount(41);
  // From the last row up to row 1: the view follows to the top.
  for (int i = 0; i < 45; ++i) Key(VK_UP);
  EXPECT_EQ(G().CurrentRow(), 1);
  EXPECT_EQ(s->vPos, 0);
  for (int i = 0; i < 39; ++i) {
    Key(VK_DOWN);
    // The current row stays in view.
    int n = 200 / G().RowHeight(1) - 2;
    EXPECT_LE(G().CurrentRow() - s->vPos, n + 1) << i;
    EXPECT_GT(G().CurrentRow(), s->vPos);
  }
  EXPECT_EQ(G().CurrentRow(), 40);
  // The bars: shown while scrolled or too long, range rows - 1, position as scrolled.
  SCROLLINFO si;
  G().GetScrollInfo(SB_VERT, &si);
  EXPECT_TRUE(G().IsScrollBarShown(SB_VERT));
  EXPECT_EQ(si.nMax, 40);
  EXPECT_EQ(si.nPos, s->vPos);
  EXPECT_EQ((int)si.nPage, s->vPage);
  // Scrolling never passes rows - 2 (columns - 2).
  G().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(s->vPos, 39);
  G().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 500), 0);
  EXPECT_EQ(s->vPos, 39);
  G().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  EXPECT_EQ(s->hPos, 7);
  // Right on the last column wraps to column 1 of the next row and back to the left end.
  G().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  Key(VK_PRIOR);
  for (int i = 0; i < 60; ++i) Key(VK_PRIOR);
  ASSERT_EQ(G().CurrentRow(), 1);
  for (int i = 0; i < 7; ++i) Key(VK_RIGHT);
  ASSERT_EQ(G().CurrentColumn(), 8);
  EXPECT_GT(s->hPos, 0);  // column 8 lies beyond 400 pixels
  Key(VK_RIGHT);
  EXPECT_EQ(G().CurrentRow(), 2);
  EXPECT_EQ(G().CurrentColumn(), 1);
  EXPECT_EQ(s->hPos, 0);
}

TEST_F(Grid, CurrentCellFrameAndBoldHeadersAreDrawn) {
  Open(3, 3);
  G().Paint();
  CRect rc = G().CurrentCellRect();
  ASSERT_FALSE(rc.IsRectEmpty());
  const CDib& dib = G().m_paintDib;
  EXPECT_EQ(dib.GetPixel(rc.left + 2, rc.top + rc.Height() / 2), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(dib.GetPixel(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2), GetSysColor(COLOR_WINDOW));
  LOGFONT lf;
  G().GetCellFont(0, 1)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  G().GetCellFont(0, 2)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  // Focus elsewhere: the frame goes.
  m_dlg->GetDlgItem(1001)->SetFocus();
  EXPECT_EQ(dib.GetPixel(rc.left + 2, rc.top + rc.Height() / 2), GetSysColor(COLOR_WINDOW));
  // A disabled grid shows its data cells in the button face; enabled again, in the window colour.
  G().EnableWindow(FALSE);
  EXPECT_EQ(G().GetCellBackColor(2, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(G().GetCellBackColor(0, 2), GetSysColor(COLOR_BTNFACE));
  G().EnableWindow(TRUE);
  EXPECT_EQ(G().GetCellBackColor(2, 2), GetSysColor(COLOR_WINDOW));
}

TEST(GridText, CutsAtAByteLimitNeverSplitADoubleByteCharacter) {
  CTableWnd g(2, 2);
  g.SetCellText(1, 1, "ab结束");  // a b, then two double-byte characters
  char buf[16];
  struct {
    int n;
    const char* want;
  } cases[] = {{2, "ab"}, {3, "ab"}, {4, "ab结"}, {5, "ab结"}, {6, "ab结束"}, {20, "ab结束"}};
  for (auto& c : cases) {
    ASSERT_EQ(g.GetCellText(1, 1, buf, c.n), 1);
    EXPECT_STREQ(buf, c.want) << c.n;
  }
  EXPECT_EQ(g.GetCellText(1, 0, buf, 5), 0);  // no text
  EXPECT_EQ(g.GetCellText(5, 0, buf, 5), 0);  // no cell
  EXPECT_EQ(g.SetCellText(2, 0, "x"), 0);
  EXPECT_EQ(g.GetCellIndex(2, 0), -1);
}

TEST_F(Grid, ALongEntryIsCommittedAt255BytesOnACharacterBoundary) {
  Open(2, 2);
  std::string s;
  for (int i = 0; i < 130; ++i) {
    Type("中");
    s += "中";
  }
  // The edit grew to the right with the text, from its place over the cell.
  EXPECT_GT(G().Edit()->GetWindowRect().Width(), G().ColumnWidth(1));
  EXPECT_EQ(G().Edit()->GetWindowRect().left, G().ColumnWidth(0) + 2);
  Key(VK_TAB);
  std::string got = Text(1, 1);
  EXPECT_EQ(got.size(), 254u);  // 127 double-byte characters: the 128th would pass 255 bytes
  EXPECT_EQ(got, s.substr(0, 254));
}

TEST(NumberTable, SavesSortedPairsAndLoadsThemBack) {
  CScriptedBackend hooks;
  hooks.m_quiet = true;
  AfxSetBackend(&hooks);
  CWnd parent;
  parent.SetClientSize(400, 300);
  parent.CreateHandle(nullptr, 0, WndKind::Generic);
  {
    CNumberTableWnd t(5, 0);  // real keys
    ASSERT_TRUE(t.CreateGrid(CRect(0, 0, 300, 200), &parent, 503));
    const char* rows[5][2] = {{"-3", "1"}, {"2", ""}, {"", ""}, {"-2.000001", "7"}, {"", "9"}};
    for (int r = 0; r < 5; ++r) {
      t.SetCellText(r + 1, 1, rows[r][0]);
      t.SetCellText(r + 1, 2, rows[r][1]);
    }
    t.ExchangeValues(true);
    // By magnitude: 0 (from the empty x), 2, then -2.000001 after the equal key 2, then -3.
    ASSERT_EQ(t.m_values.size(), 4u);
    float keys[] = {0.f, 2.f, -2.000001f, -3.f};
    double ys[] = {9, 0, 7, 1};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(CNumberTableWnd::KeyAsFloat(t.m_values[i]), keys[i]) << i;
      EXPECT_EQ(t.m_values[i].value, ys[i]) << i;
      EXPECT_EQ(t.m_values[i].flags[0], 0);
    }
    t.ExchangeValues(false);
    ASSERT_EQ(t.GetRowCount(), 5);
    EXPECT_STREQ(t.GetCellTextPtr(2, 1), "2");
    EXPECT_STREQ(t.GetCellTextPtr(2, 2), "0");
    EXPECT_STREQ(t.GetCellTextPtr(3, 1), "-2");
    EXPECT_STREQ(t.GetCellTextPtr(4, 2), "1");
  }
  {
    CNumberTableWnd t(3, 1);  // integer keys
    ASSERT_TRUE(t.CreateGrid(CRect(0, 0, 300, 200), &parent, 503));
    const char* x[] = {"5", "-7", "5"};
    const char* y[] = {"1.5", "2", "3"};
    for (int r = 0; r < 3; ++r) {
      t.SetCellText(r + 1, 1, x[r]);
      t.SetCellText(r + 1, 2, y[r]);
    }
    t.ExchangeValues(true);
    ASSERT_EQ(t.m_values.size(), 3u);
    EXPECT_EQ(t.m_values[0].number, -7);
    EXPECT_EQ(t.m_values[1].value, 1.5);  // equal keys keep their order
    EXPECT_EQ(t.m_values[2].value, 3);
  }
  parent.DestroyWindow();
  AfxSetBackend(nullptr);
}

// ---------------------------------------------------------------- dialog bases

const DlgTemplate kPanelTemplate = {"面板",
                                    100,
                                    80,
                                    {{WndKind::Edit, 1001, "", 10, 10, 60, 12, true, {}},
                                     {WndKind::ComboList, 1002, "", 10, 30, 60, 12, true, {}},
                                     {WndKind::Button, IDOK, "确定", 10, 50, 40, 14, true, {}}}};

class Panel : public CModelessDialog {
 public:
  explicit Panel(bool* gone) : CModelessDialog(&kPanelTemplate, nullptr), m_gone(gone) {}
  ~Panel() override { *m_gone = true; }
  bool* m_gone;
};

TEST(DialogBases, ModelessDialogsIgnoreEnterEscAndCloseAndDeleteThemselves) {
  CScriptedBackend hooks;
  AfxSetBackend(&hooks);
  bool gone = false;
  Panel* p = new Panel(&gone);
  ASSERT_TRUE(p->Create(&kPanelTemplate, nullptr));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CModelessDialog)));
  p->GetDlgItem(1001)->SetFocus();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  p->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  p->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  AfxGetQueue().PumpUntilIdle();
  EXPECT_FALSE(gone);
  EXPECT_NE(p->m_hWnd, 0u);
  DestroyIfWindow(p);
  EXPECT_TRUE(gone);
  AfxSetBackend(nullptr);
}

TEST(DialogBases, ResizableModelessDialogsScaleTheirControlsFromTheLastAcceptedSize) {
  CScriptedBackend hooks;
  AfxSetBackend(&hooks);
  bool gone = false;
  Panel* p = new Panel(&gone);
  p->m_resizable = 1;
  ASSERT_TRUE(p->Create(&kPanelTemplate, nullptr));
  CWnd* edit = p->GetDlgItem(1001);
  CWnd* combo = p->GetDlgItem(1002);
  combo->ModifyStyle(0, 0x0003);  // a drop-down list keeps its height
  const CRect e0 = edit->GetWindowRect(), c0 = combo->GetWindowRect();
  const int w = p->m_lastWidth, h = p->m_lastHeight;
  ASSERT_GT(w, 0);
  p->MoveWindow(CRect(0, 0, 9, 2 * h));  // 9 pixels wide: ignored
  EXPECT_EQ(edit->GetWindowRect(), e0);
  EXPECT_EQ(p->m_lastWidth, w);
  p->MoveWindow(CRect(0, 0, 2 * w, 3 * h));
  EXPECT_EQ(edit->GetWindowRect(), CRect(e0.left * 2, e0.top * 3, e0.right * 2, e0.bottom * 3));
  EXPECT_EQ(combo->GetWindowRect(), CRect(c0.left * 2, c0.top * 3, c0.right * 2, c0.top * 3 + c0.Height()));
  EXPECT_EQ(p->m_lastWidth, 2 * w);
  EXPECT_EQ(p->m_initWidth, w);
  // A dialog that is not resizable keeps its controls.
  bool gone2 = false;
  Panel* q = new Panel(&gone2);
  ASSERT_TRUE(q->Create(&kPanelTemplate, nullptr));
  CRect before = q->GetDlgItem(1001)->GetWindowRect();
  q->MoveWindow(CRect(0, 0, 500, 500));
  EXPECT_EQ(q->GetDlgItem(1001)->GetWindowRect(), before);
  DestroyIfWindow(p);
  DestroyIfWindow(q);
  EXPECT_TRUE(gone && gone2);
  AfxSetBackend(nullptr);
}

int g_buttonCalls = 0;
int Pressed(CParaDispDlg*, int value) {
  g_buttonCalls += value;
  return 0;
}

TEST(DialogBases, ParameterDisplayKeepsTextAndButtonUntilItsWindowExists) {
  CScriptedBackend hooks;
  AfxSetBackend(&hooks);
  g_buttonCalls = 0;  // the count outlives the test; a repeated run starts it again
  auto* d = new CParaDispDlg(nullptr);
  EXPECT_EQ(d->SetButton(nullptr, "应用", 3), 0);
  d->SetText("第一行\r\n第二行");
  ASSERT_TRUE(d->Create(nullptr));
  EXPECT_EQ(d->GetDlgItem(1012)->GetWindowText(), CString("第一行\r\n第二行"));
  EXPECT_EQ(d->GetDlgItem(1010)->GetWindowText(), CString("应用"));
  EXPECT_FALSE(d->GetDlgItem(1010)->IsWindowEnabled());
  EXPECT_EQ(d->SetButton(&Pressed, "应用", 4), 1);
  EXPECT_TRUE(d->GetDlgItem(1010)->IsWindowEnabled());
  d->SendMessage(WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
  EXPECT_EQ(g_buttonCalls, 4);
  // Text set while the window exists goes in at once; the pane shows a bar only when needed.
  d->SetText("短");
  EXPECT_EQ(d->GetDlgItem(1012)->GetWindowText(), CString("短"));
  EXPECT_FALSE(d->GetDlgItem(1012)->GetStyle() & WS_VSCROLL);
  std::string many;
  for (int i = 0; i < 30; ++i) many += "行\r\n";
  d->SetText(many.c_str());
  EXPECT_TRUE(d->GetDlgItem(1012)->GetStyle() & WS_VSCROLL);
  EXPECT_FALSE(d->GetDlgItem(1012)->GetStyle() & WS_HSCROLL);
  DestroyIfWindow(d);
  AfxSetBackend(nullptr);
}

}  // namespace
