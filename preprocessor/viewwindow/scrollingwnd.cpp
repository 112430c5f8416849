// scrollingwnd: scroll bars, scrolling and the picture cells.
#include "viewwindow/scrollingwnd.h"

#include <algorithm>

#include "gdi/gifcoder.h"

// Shows a window-sized part of larger content, and on top of that a strip of square pictures as a
// grid of cells to pick from. A new content size leads to LayoutScrollBars, which bounds the
// position; Scroll moves it, and OnPaint copies the part that starts there. The cell window
// derives its content size from the strip and column count, and adds the scroll position to mouse
// points before looking for a cell.
IMPLEMENT_DYNAMIC(ScrollingWnd, CDrawnWnd)
BEGIN_MESSAGE_MAP(ScrollingWnd, CDrawnWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

void ScrollingWnd::SetContentSize(int width, int height) {
  contentWidth = width, contentHeight = height;
  LayoutScrollBars();
}

void ScrollingWnd::LayoutScrollBars() {
  // One bad dimension replaces both: 0 x 500 also becomes 100 x 100.
  if (contentWidth <= 0 || contentHeight <= 0) contentWidth = contentHeight = 100;
  CRect client;
  GetClientRect(&client);
  pageWidth = client.Width(), pageHeight = client.Height();
  auto layout = [&](int bar, int content, int page, int& pos) {
    if (page < content) {
      pos = std::min(pos, content - page);
      SCROLLINFO si;
      si.fMask = SIF_ALL;
      // The bar's range includes nMax, hence content - 1. With nPage set, the furthest position is
      // nMax - page + 1, which equals content - page.
      si.nMin = 0, si.nMax = content - 1, si.nPage = (UINT)page, si.nPos = pos;
      SetScrollInfo(bar, &si, TRUE);
      ShowScrollBar(bar, TRUE);
    } else {
      ShowScrollBar(bar, FALSE);
    }
  };
  layout(SB_HORZ, contentWidth, pageWidth, scrollX);
  layout(SB_VERT, contentHeight, pageHeight, scrollY);
}

void ScrollingWnd::OnPaint() {
  CPaintDC dc(this);
  // The content drawn in its own coordinates and the visible part copied to the window.
  CDib content(std::max(contentWidth, 1), std::max(contentHeight, 1), GetSysColor(COLOR_WINDOW));
  CDC cdc(&content);
  Draw(cdc);
  if (CDib* target = dc.GetDib())
    for (int y = 0; y < target->Height(); ++y)
      for (int x = 0; x < target->Width(); ++x) {
        const int cx = x + scrollX, cy = y + scrollY;
        // Window pixels beyond the content are skipped and keep the background.
        if (cx < content.Width() && cy < content.Height()) target->SetPixel(x, y, content.GetPixel(cx, cy));
      }
}

BOOL ScrollingWnd::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  pDC->GetClipBox(&r);
  pDC->FillSolidRect(r, GetSysColor(COLOR_WINDOW));
  return TRUE;
}

void ScrollingWnd::OnSize(UINT type, int, int) {
  if (type == 1) return;  // minimised
  LayoutScrollBars();
  Invalidate(FALSE);
}

void ScrollingWnd::Scroll(int bar, UINT code, int pos) {
  SCROLLINFO si;
  GetScrollInfo(bar, &si);
  const int page = (int)si.nPage;
  int& current = bar == SB_HORZ ? scrollX : scrollY;
  int step = 0;
  switch (code) {
    // A page of 100 moves by 20; below 5 the division gives 0 and nothing scrolls.
    case SB_LINEUP: step = -page / 5; break;
    case SB_LINEDOWN: step = page / 5; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_TOP: step = -current; break;
    // Overshoots by design of the clamp below: content 500 and page 100 give nMax 499, which is
    // cut back to 400.
    case SB_BOTTOM: step = si.nMax - current; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: step = pos - current; break;
    default: return;
  }
  if (step == 0) return;
  const int next = std::clamp(current + step, 0, std::max(si.nMax - page + 1, 0));
  // Only the position is written back, so range and page stay as laid out.
  si.fMask = SIF_POS;
  si.nPos = next;
  SetScrollInfo(bar, &si, TRUE);
  current = next;
  Invalidate(TRUE);
  UpdateWindow();
}

IMPLEMENT_DYNAMIC(PictureCellWnd, ScrollingWnd)
BEGIN_MESSAGE_MAP(PictureCellWnd, ScrollingWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

bool PictureCellWnd::LoadPicture(const char* path) {
  DibImage pic;
  // A failed read leaves the old picture and its cells in place.
  if (!ReadPictureFile(pic, path, 0)) return false;
  m_picture.TakeOver(pic);
  SetColumns(m_columns);
  return true;
}

void PictureCellWnd::SetColumns(int columns) {
  m_columns = std::max(columns, 1);
  const int h = m_picture.Height();
  // The added 1 lets a strip lack its last pixel column: 95 x 32 gives 96 / 32 = 3 cells. Rows
  // round up, so 3 cells in 2 columns take 2 rows.
  m_cells = h > 0 ? (m_picture.Width() + 1) / h : 0;
  m_rows = (m_cells + m_columns - 1) / m_columns;
  SetContentSize(m_columns * h, m_rows * h);
}

CRect PictureCellWnd::GetSourceRect(int i) const {
  const int h = m_picture.Height();
  if (i < 0 || i >= m_cells) return CRect(0, 0, 0, 0);
  return CRect(i * h, 0, (i + 1) * h, h);
}

CRect PictureCellWnd::GetCellRect(int i) const {
  const int h = m_picture.Height();
  if (i < 0 || i >= m_cells) return CRect(0, 0, 0, 0);
  const int x = h * (i % m_columns), y = h * (i / m_columns);
  return CRect(x, y, x + h, y + h);
}

void PictureCellWnd::Draw(CDC& dc) {
  for (int i = 0; i < m_cells; ++i) {
    const CRect src = GetSourceRect(i), dst = GetCellRect(i);
    m_picture.Draw(&dc, dst.left, dst.top, dst.Width(), dst.Height(), &src, nullptr);
  }
  // The highlight takes precedence, so at most one cell gets an edge.
  if (highlighted >= 0 && highlighted < m_cells)
    dc.DrawEdge(GetCellRect(highlighted), EDGE_RAISED, BF_RECT);
  else if (selected >= 0 && selected < m_cells)
    dc.DrawEdge(GetCellRect(selected), EDGE_ETCHED, BF_RECT);
}

int PictureCellWnd::CellAt(CPoint p) const {
  const CPoint q(p.x + scrollX, p.y + scrollY);
  for (int i = 0; i < m_cells; ++i)
    if (GetCellRect(i).PtInRect(q)) return i;
  return -1;
}

void PictureCellWnd::OnMouseMove(UINT, CPoint p) {
  const int cell = CellAt(p);
  if (cell == highlighted) return;
  highlighted = cell;
  Invalidate();
}

void PictureCellWnd::OnLButtonDown(UINT, CPoint p) {
  highlighted = CellAt(p);
  if (highlighted < 0 || highlighted == selected) return;
  selected = highlighted;
  Invalidate();
  // Posted, not sent: the parent handles it from its queue, after the selection is already stored.
  if (CWnd* parent = GetParent()) parent->PostMessage(0x400 + 10, static_cast<WPARAM>(selected), 0);
}
