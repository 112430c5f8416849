// The scrolling picture window and the picture-cell layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/gifcoder.h"
#include "viewwindow/scrollingwnd.h"

namespace {

class Plain : public ScrollingWnd {
 protected:
  void Draw(CDC&) override {}
};

TEST(ScrollingWnd, BarsOnlyWhenTheContentDoesNotFit) {
  Plain w;
  w.SetClientSize(200, 100);
  w.SetContentSize(0, 0);  // laid out as 100 x 100
  EXPECT_EQ(w.contentWidth, 100);
  EXPECT_EQ(w.contentHeight, 100);
  EXPECT_FALSE(w.IsScrollBarShown(SB_HORZ));
  EXPECT_FALSE(w.IsScrollBarShown(SB_VERT));
  w.SetContentSize(150, 500);
  EXPECT_FALSE(w.IsScrollBarShown(SB_HORZ));  // wider window than content
  EXPECT_TRUE(w.IsScrollBarShown(SB_VERT));
}

// Down by lines from the top of 500 pixels in a page of 100: 20 steps of 20 to 400, then no
// further; a page up, top and thumb positions.
TEST(ScrollingWnd, ScrollsByLinesPagesAndThumbWithinTheContent) {
  Plain w;
  w.SetClientSize(100, 100);
  w.SetContentSize(100, 500);
  for (int i = 0; i < 20; ++i) w.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(w.scrollY, 400);
  w.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(w.scrollY, 400);
  w.OnVScroll(SB_PAGEUP, 0);
  EXPECT_EQ(w.scrollY, 300);
  w.OnVScroll(SB_TOP, 0);
  EXPECT_EQ(w.scrollY, 0);
  w.OnVScroll(SB_THUMBTRACK, 250);
  EXPECT_EQ(w.scrollY, 250);
  w.OnVScroll(SB_ENDSCROLL, 0);  // ignored
  EXPECT_EQ(w.scrollY, 250);
  w.SetClientSize(100, 400);
  w.LayoutScrollBars();  // a taller page keeps the position within content - page
  EXPECT_EQ(w.scrollY, 100);
}

// A strip of three 32-pixel cells (95 pixels wide: (95 + 1) / 32 = 3) in two columns.
TEST(PictureCellWnd, CellsOfAStripInRowsAndColumns) {
  DibImage strip(95, 32, 8, 2);
  for (int x = 0; x < 95; ++x)
    for (int y = 0; y < 32; ++y) strip.SetPixelIndex(x, y, x / 32);
  char tmpl[] = "/tmp/cells_XXXXXX";
  const std::string dir = mkdtemp(tmpl), path = dir + "/lbload.gif";
  ASSERT_TRUE(WritePictureFile(strip, path.c_str(), 2));
  PictureCellWnd w;
  w.SetClientSize(64, 40);
  ASSERT_TRUE(w.LoadPicture(path.c_str()));
  w.SetColumns(2);
  EXPECT_EQ(w.CellCount(), 3);
  EXPECT_EQ(w.contentWidth, 64);
  EXPECT_EQ(w.contentHeight, 64);
  EXPECT_EQ(w.GetSourceRect(2), CRect(64, 0, 96, 32));
  EXPECT_EQ(w.GetCellRect(2), CRect(0, 32, 32, 64));
  EXPECT_TRUE(w.GetCellRect(3).IsRectEmpty());
  EXPECT_TRUE(w.GetSourceRect(-1).IsRectEmpty());
  EXPECT_TRUE(w.IsScrollBarShown(SB_VERT));
  EXPECT_FALSE(w.LoadPicture((dir + "/missing.gif").c_str()));
  std::remove(path.c_str());
  std::remove(dir.c_str());
}

// A parent that records the cells its picture window reports.
class CellParent : public CWnd {
 public:
  LRESULT OnCell(WPARAM cell, LPARAM) {
    cells.push_back(static_cast<int>(cell));
    return 0;
  }
  std::vector<int> cells;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CellParent, CWnd)
ON_MESSAGE(0x400 + 10, OnCell)
END_MESSAGE_MAP()

TEST(PictureCellWnd, HighlightAndClickReportTheCell) {
  DibImage strip(95, 32, 8, 2);
  char tmpl[] = "/tmp/cells_XXXXXX";
  const std::string dir = mkdtemp(tmpl), path = dir + "/strip.gif";
  ASSERT_TRUE(WritePictureFile(strip, path.c_str(), 2));
  CellParent parent;
  parent.CreateHandle(nullptr, 0, WndKind::Generic);
  PictureCellWnd w;
  ASSERT_TRUE(w.CreateDrawn(WS_CHILD | WS_VISIBLE, CRect(0, 0, 64, 64), &parent, 502));
  ASSERT_TRUE(w.LoadPicture(path.c_str()));
  w.SetColumns(2);
  auto at = [](int x, int y) { return MAKELPARAM(x, y); };
  w.SendMessage(WM_MOUSEMOVE, 0, at(40, 10));
  EXPECT_EQ(w.highlighted, 1);
  w.SendMessage(WM_MOUSEMOVE, 0, at(40, 40));  // below cell 1: no cell (three cells in two rows)
  EXPECT_EQ(w.highlighted, -1);
  w.SendMessage(WM_LBUTTONDOWN, 0, at(40, 40));
  w.SendMessage(WM_LBUTTONDOWN, 0, at(10, 40));
  w.SendMessage(WM_LBUTTONDOWN, 0, at(12, 42));  // the selected cell again: nothing posted
  AfxGetQueue().PumpUntilIdle();
  EXPECT_EQ(parent.cells, std::vector<int>{2});
  EXPECT_EQ(w.selected, 2);
  // The highlighted cell is drawn with a raised edge, the selected one etched.
  w.SendMessage(WM_MOUSEMOVE, 0, at(5, 5));
  w.Paint();
  EXPECT_NE(w.m_paintDib.GetPixel(0, 0), w.m_paintDib.GetPixel(16, 16));
  w.DestroyWindow();
  parent.DestroyWindow();
  std::remove(path.c_str());
  std::remove(dir.c_str());
}

}  // namespace
