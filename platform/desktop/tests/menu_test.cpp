// Owner-drawn menu: loading, images, measuring, drawing into a DIB, mnemonics, re-synchronising.
#include <gtest/gtest.h>
#include "desktop/odmenu.h"

namespace {

const UINT kMenu = 128, kToolbar = 200, kMissing = 999;
const UINT ID_OPEN = 100, ID_SAVE = 101, ID_EXIT = 102, ID_GRID = 103, ID_AXIS = 104;
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

class Menu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AfxRegisterMenu(kMenu, {{0,
                             "文件(&F)",
                             {{ID_OPEN, "打开(&O)\tCtrl+O", {}},
                              {ID_SAVE, "保存(&S)", {}, MF_CHECKED},
                              {0, "", {}},
                              {ID_GRID, "网格(&G)", {}, MF_CHECKED | MF_RADIOCHECK},
                              {ID_EXIT, "退出(&X)\tAlt+F4", {}, MF_GRAYED}}},
                            {0, "视图(&V)", {{ID_AXIS, "轴网(&A)", {}}}}});
    // Two button images: red for "open", blue for "exit"; the background is light gray.
    CDib strip(32, 15, RGB(192, 192, 192));
    for (int y = 3; y < 12; ++y)
      for (int x = 3; x < 12; ++x) {
        strip.SetPixel(x, y, kRed);
        strip.SetPixel(16 + x, y, kBlue);
      }
    AfxRegisterToolbar(kToolbar, ToolbarResource{16, 15, {ID_OPEN, 0, ID_EXIT}}, strip);
  }
  void SetUp() override {
    m.SetBitmapBackground(RGB(192, 192, 192));
    ASSERT_TRUE(m.LoadMenu(kMenu));
    m.AddToolBarImages(kToolbar);
    file = dynamic_cast<CODMenu*>(m.GetSubMenu(0));
    ASSERT_NE(file, nullptr);
  }
  // Draws item pos of the file menu into a fresh DIB and returns it.
  CDib Draw(int pos, UINT state, CRect& r) {
    MEASUREITEMSTRUCT mi;
    mi.itemData = file->GetItemData(pos);
    file->MeasureItem(&mi);
    r = CRect(0, 0, 200, (int)mi.itemHeight);
    CDib dib(200, (int)mi.itemHeight, RGB(1, 1, 1));
    CDC dc(&dib);
    DRAWITEMSTRUCT di;
    di.itemID = file->GetMenuItemID(pos);
    di.itemState = state;
    di.hwndItem = file->m_hMenu;
    di.pDC = &dc;
    di.rcItem = r;
    di.itemData = file->GetItemData(pos);
    file->DrawItem(&di);
    return dib;
  }
  // Pixels of colour c (within tol in every channel: text is anti-aliased).
  static int Count(const CDib& d, const CRect& box, COLORREF c, int tol = 0) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        COLORREF p = d.GetPixel(x, y);
        n += std::abs(GetRValue(p) - GetRValue(c)) <= tol && std::abs(GetGValue(p) - GetGValue(c)) <= tol &&
             std::abs(GetBValue(p) - GetBValue(c)) <= tol;
      }
    return n;
  }
  CODMenu m;
  CODMenu* file = nullptr;
};

TEST_F(Menu, LoadsOwnerDrawnPopupsUnderAPlainMenuBar) {
  ASSERT_EQ(m.GetMenuItemCount(), 2);
  CString t;
  m.GetMenuString(0, t, MF_BYPOSITION);
  EXPECT_EQ(t, CString("文件(&F)"));  // the bar keeps strings
  EXPECT_FALSE(m.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_TRUE(m.GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
  EXPECT_TRUE(m.OwnsSubMenu(file->m_hMenu));
  ASSERT_EQ(file->GetMenuItemCount(), 5);
  ASSERT_EQ(file->Items().size(), 5u);
  for (int pos = 0; pos < 5; ++pos) EXPECT_TRUE(file->GetMenuState((UINT)pos, MF_BYPOSITION) & MF_OWNERDRAW) << pos;
  EXPECT_TRUE(file->GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
  int pos = -1;
  EXPECT_EQ(m.FindMenuItem(ID_AXIS, pos), m.GetSubMenu(1));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(m.FindMenuItem(555, pos), nullptr);
  EXPECT_EQ(pos, -1);
  CODMenu none;
  EXPECT_FALSE(none.LoadMenu(kMissing));
  EXPECT_FALSE(none.LoadToolbar(kMissing));
}

TEST_F(Menu, ShortcutsStandInOneColumn) {
  CString open, exit, save;
  file->GetItemText(0, open);
  file->GetItemText(4, exit);
  file->GetItemText(1, save);
  EXPECT_EQ(save, CString("保存(&S)"));  // no tab: unchanged
  int a = open.Find('\t'), b = exit.Find('\t');
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  CDib probe(1, 1);
  CDC dc(&probe);
  SelectMenuFont(&dc);
  // Both heads are padded to the widest head plus one blank, within one blank's width.
  int wa = dc.GetTextExtent(open.Left(a)).cx, wb = dc.GetTextExtent(exit.Left(b)).cx;
  int blank = dc.GetTextExtent(" ").cx;
  EXPECT_LE(std::abs(wa - wb), blank);
  EXPECT_GE(wa, dc.GetTextExtent("打开(&O) ").cx);
  EXPECT_EQ(open.Mid(a), CString("\tCtrl+O"));
}

TEST_F(Menu, ImagesComeFromTheToolbarButtonsOfTheSameCommand) {
  auto* open = file->Items()[0];
  auto* save = file->Items()[1];
  auto* exit = file->Items()[4];
  EXPECT_EQ(open->m_toolbarId, (int)kToolbar);
  EXPECT_EQ(open->m_imageIndex, 0);
  EXPECT_EQ(exit->m_imageIndex, 1);
  EXPECT_EQ(save->m_toolbarId, -1);  // not on the toolbar: no image
  EXPECT_EQ(save->m_imageList, nullptr);

  // Posta's way: images from the toolbar resource onto a freshly loaded menu.
  CODMenu p;
  ASSERT_TRUE(p.LoadMenu(kMenu));
  const UINT ids[] = {kToolbar};
  EXPECT_TRUE(p.LoadToolbars(ids, 1));
  auto* pf = dynamic_cast<CODMenu*>(p.GetSubMenu(0));
  EXPECT_EQ(pf->Items()[0]->m_imageIndex, 0);
  EXPECT_EQ(pf->Items()[4]->m_imageIndex, 1);
  EXPECT_TRUE(p.ModifyODMenu("打开文件(&O)", ID_OPEN, -1, 0));
  CString t;
  pf->GetItemText(0, t);
  EXPECT_EQ(t, CString("打开文件(&O)"));
  EXPECT_EQ(pf->Items()[0]->m_toolbarId, -1);
}

TEST_F(Menu, MeasuresTextPlusTwoIconColumns) {
  MEASUREITEMSTRUCT mi;
  mi.itemData = file->GetItemData(1);
  file->MeasureItem(&mi);
  CDib probe(1, 1);
  CDC dc(&probe);
  SelectMenuFont(&dc);
  EXPECT_EQ((int)mi.itemWidth, dc.GetTextExtent("保存(&S)").cx + 2 * 16 + 1);
  EXPECT_EQ((int)mi.itemHeight, std::max(GetSystemMetrics(SM_CYMENU), 15 + 4));
  mi.itemData = file->GetItemData(2);
  file->MeasureItem(&mi);
  EXPECT_EQ(mi.itemWidth, 0u);
  EXPECT_EQ((int)mi.itemHeight, GetSystemMetrics(SM_CYMENU) / 2);
}

TEST_F(Menu, DrawsImagesChecksDisabledItemsAndRightAlignedShortcuts) {
  CRect r;
  const CRect icon(0, 0, 16 + 4, 25);
  // Plain item with an image: the red button image in the icon column, text in menu-text colour.
  CDib d = Draw(0, 0, r);
  EXPECT_GT(Count(d, icon, kRed), 40);
  EXPECT_EQ(d.GetPixel(r.right - 1, 1), GetSysColor(COLOR_MENU));
  EXPECT_GT(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_MENUTEXT), 60), 30);
  // The shortcut ends short of the right edge by the icon width.
  int rightmost = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < 200; ++x)
      if (GetGValue(d.GetPixel(x, y)) < 120) rightmost = std::max(rightmost, x);
  EXPECT_LT(rightmost, 200 - 16);
  EXPECT_GT(rightmost, 200 - 16 - 8);

  // Selected with an image: the highlight starts right of the icon column.
  d = Draw(0, ODS_SELECTED, r);
  EXPECT_EQ(d.GetPixel(16 + 6, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(d.GetPixel(16 + 3, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_HIGHLIGHTTEXT), 60), 30);

  // Checked without an image: the tick in the menu-text colour at its fixed pixels.
  d = Draw(1, ODS_CHECKED, r);
  int dy = (r.Height() - 15 - 4) / 2;
  CRect box(1, dy + 2, 17, dy + 17);
  int x = box.left + 4, y = box.top + 4;
  for (auto p : {CPoint(x, y + 2), CPoint(x + 2, y + 4), CPoint(x + 5, y + 2), CPoint(x + 6, y + 1)})
    EXPECT_EQ(d.GetPixel(p.x, p.y), GetSysColor(COLOR_MENUTEXT)) << p.x << "," << p.y;
  EXPECT_EQ(d.GetPixel(x + 6, y + 6), GetSysColor(COLOR_3DLIGHT));
  // A radio item: a dot, filled in the middle.
  d = Draw(3, ODS_CHECKED, r);
  EXPECT_EQ(d.GetPixel(box.left + 8, box.top + 7), GetSysColor(COLOR_MENUTEXT));
  EXPECT_NE(d.GetPixel(x, y + 2), GetSysColor(COLOR_MENUTEXT));

  // Grayed with an image: embossed (shadow and highlight, no blue); text in gray over white.
  d = Draw(4, ODS_GRAYED, r);
  EXPECT_EQ(Count(d, icon, kBlue), 0);
  EXPECT_GT(Count(d, icon, GetSysColor(COLOR_BTNSHADOW)), 40);
  EXPECT_GT(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_GRAYTEXT), 30), 30);
  EXPECT_EQ(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_MENUTEXT), 60), 0);
  // Grayed and selected: the text in the menu colour on the highlight.
  d = Draw(4, ODS_GRAYED | ODS_SELECTED, r);
  EXPECT_GT(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_MENU), 30), 30);
  EXPECT_EQ(Count(d, CRect(25, 0, 200, r.bottom), GetSysColor(COLOR_GRAYTEXT), 30), 0);
}

TEST_F(Menu, MnemonicsExecuteTheFirstItemWithThatLetter) {
  struct {
    UINT ch;
    LRESULT want;
  } cases[] = {
      {'s', MAKELPARAM(1, MNC_EXECUTE)},
      {'S', MAKELPARAM(1, MNC_EXECUTE)},
      {'x', MAKELPARAM(4, MNC_EXECUTE)},
      {'q', 0},
  };
  for (auto& c : cases) EXPECT_EQ(CODMenu::FindMnemonic(c.ch, MF_POPUP, file), c.want) << (char)c.ch;
  CMenu plain;
  plain.CreatePopupMenu();
  plain.AppendMenu(MF_STRING, 1, "&S");
  EXPECT_EQ(CODMenu::FindMnemonic('s', MF_POPUP, &plain), 0);  // only for owner-drawn menus
}

TEST_F(Menu, ItemsAddedAtRunTimeBecomeOwnerDrawnWhenThePopupOpensAgain) {
  // The class library adds a recent-file entry: the counts differ, so the mnemonic search
  // synchronises first and finds it.
  file->AppendMenu(MF_STRING, 300, "&1 框架.kav");
  EXPECT_EQ(CODMenu::FindMnemonic('1', MF_POPUP, file), MAKELPARAM(5, MNC_EXECUTE));
  ASSERT_EQ(file->Items().size(), 6u);
  EXPECT_TRUE(file->GetMenuState(5, MF_BYPOSITION) & MF_OWNERDRAW);
  CString t;
  file->GetItemText(5, t);
  EXPECT_EQ(t, CString("&1 框架.kav"));
  // Opening the pop-up again after items were removed and their states changed.
  file->RemoveMenu(2, MF_BYPOSITION);
  file->CheckMenuItem(ID_SAVE, MF_BYCOMMAND);  // unchecked
  file->EnableMenuItem(ID_EXIT, MF_GRAYED);
  file->SyncMenu();
  ASSERT_EQ(file->Items().size(), 5u);
  EXPECT_EQ(file->Items()[0]->m_imageIndex, 0);  // records keep their images
  EXPECT_FALSE(file->Items()[1]->m_flags & MF_CHECKED);
  EXPECT_TRUE(file->Items()[3]->m_flags & MF_GRAYED);
  EXPECT_EQ(file->Items()[3]->m_imageIndex, 1);
  for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(file->GetItemData(pos), (ULONG_PTR)file->Items()[(size_t)pos]) << pos;
}

}  // namespace
