// displaylist: the report-style list of the layer and storey dialogs.
#include "desktop/displaylist.h"

#include <algorithm>

// Draws a list with a header and rows by itself and turns clicks into a selection and a callback.
// CellRect maps a cell to pixels and HitTest maps a point back, both from m_topIndex, the fixed
// heights and the column widths, so the two must change together. OnLButtonDown passes a hit to
// Click, which stores the selection, calls m_onClick and asks for a repaint; OnPaint then draws
// the header and the visible rows with their marks and swatches.
void DrawShownMark(CDC& dc, int x, int y, int image) {
  if (image <= 0) return;
  const int s = CDisplayList::kImageSize;
  dc.FillSolidRect(CRect(x, y, x + s, y + s), RGB(255, 255, 255));
  const COLORREF frame = image == 2 ? RGB(0, 128, 0) : RGB(128, 128, 128);
  dc.FillSolidRect(CRect(x + 1, y + 1, x + s - 1, y + 2), frame);
  dc.FillSolidRect(CRect(x + 1, y + s - 2, x + s - 1, y + s - 1), frame);
  dc.FillSolidRect(CRect(x + 1, y + 1, x + 2, y + s - 1), frame);
  dc.FillSolidRect(CRect(x + s - 2, y + 1, x + s - 1, y + s - 1), frame);
  if (image == 2) dc.FillSolidRect(CRect(x + 4, y + 4, x + s - 4, y + s - 4), frame);
}

IMPLEMENT_DYNAMIC(CDisplayList, CDrawnWnd)

BEGIN_MESSAGE_MAP(CDisplayList, CDrawnWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

int CDisplayList::AddRow(const char* first) {
  Row r;
  // One slot per column known now. SetCell and OnPaint index these by column, so the columns have
  // to be added before the first row.
  r.texts.assign(m_columns.size(), CString());
  r.images.assign(m_columns.size(), 0);
  if (!m_columns.empty()) r.texts[0] = first;
  m_rows.push_back(std::move(r));
  return static_cast<int>(m_rows.size()) - 1;
}

void CDisplayList::SetCell(int row, int column, const char* text, int image) {
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= static_cast<int>(m_columns.size()))
    return;
  m_rows[row].texts[column] = text;
  m_rows[row].images[column] = image;
}

CRect CDisplayList::CellRect(int row, int column) const {
  int x = 0;
  for (int c = 0; c < column; ++c) x += m_columns[c].width;
  // With m_topIndex 2, row 5 starts at 18 + 3 * 17 = 69. Rows above the top index get positions
  // above the first row's place.
  const int y = kHeaderHeight + (row - m_topIndex) * kRowHeight;
  return CRect(x, y, x + m_columns[column].width, y + kRowHeight);
}

CRect CDisplayList::SwatchRect(int row) const {
  // The swatch leaves 5 pixels free on either side, so a width of 10 or less has no room for it; a
  // width of 30 gives 20.
  if (m_columns.size() < 2 || m_columns[1].width <= 10) return CRect();
  CRect r = CellRect(row, 1);
  return CRect(r.left + 5, r.top + 2, r.right - 5, r.bottom - 2);
}

bool CDisplayList::HitTest(CPoint p, int& row, int& column) const {
  // Tested before the division, which rounds toward zero: y = 17 would otherwise count as the top
  // row.
  if (p.y < kHeaderHeight) return false;
  row = m_topIndex + (p.y - kHeaderHeight) / kRowHeight;
  if (row >= static_cast<int>(m_rows.size())) return false;
  int x = 0;
  for (column = 0; column < static_cast<int>(m_columns.size()); ++column) {
    x += m_columns[column].width;
    // The first right edge beyond p.x decides the column; a negative x would match column 0 and is
    // refused here.
    if (p.x < x) return p.x >= 0;
  }
  return false;
}

void CDisplayList::Click(int row, int column) {
  // Set before the callback, which can therefore read the new selection. A row out of range
  // changes nothing and calls nothing.
  if (row >= 0 && row < static_cast<int>(m_rows.size())) m_selected = row;
  if (m_onClick && row >= 0 && row < static_cast<int>(m_rows.size())) m_onClick(GetParent(), row, column);
  Invalidate();
}

void CDisplayList::OnLButtonDown(UINT, CPoint p) {
  int row, column;
  if (HitTest(p, row, column)) Click(row, column);
}

void CDisplayList::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  int x = 0;
  for (const Column& c : m_columns) {
    dc.FillSolidRect(CRect(x, 0, x + c.width, kHeaderHeight), GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(CRect(x + c.width - 1, 0, x + c.width, kHeaderHeight), RGB(128, 128, 128));
    dc.TextOut(x + 4, 2, c.title);
    x += c.width;
  }
  // One page from the top row, at most to the last row.
  const int page = std::max(0, (rc.Height() - kHeaderHeight + kRowHeight - 1) / kRowHeight);
  // page is rounded up so that a partly visible row is drawn too: a height of 100 gives (100 - 18
  // + 16) / 17 = 5 rows.
  const int last = std::min(static_cast<int>(m_rows.size()), m_topIndex + page);
  for (int r = m_topIndex; r < last; ++r) {
    if (m_showSelection && r == m_selected) {
      const CRect first = CellRect(r, 0);
      // After the header loop x is the total width of the columns, so the highlight spans them
      // all.
      dc.FillSolidRect(CRect(0, first.top, x, first.bottom), RGB(204, 224, 255));
    }
    for (size_t c = 0; c < m_columns.size(); ++c) {
      const CRect cell = CellRect(r, static_cast<int>(c));
      int tx = cell.left + 2;
      if (m_rows[r].images[c]) {
        DrawShownMark(dc, tx, cell.top + 1, m_rows[r].images[c]);
        tx += kImageSize + 2;
      }
      dc.TextOut(tx, cell.top + 2, m_rows[r].texts[c]);
    }
    // Painted after the texts, so the colour covers what column 1 shows in that area.
    if (m_swatches) {
      const CRect s = SwatchRect(r);
      if (!s.IsRectEmpty()) dc.FillSolidRect(s, static_cast<COLORREF>(m_rows[r].data));
    }
  }
}
