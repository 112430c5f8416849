// scrollingwnd: a window that shows content larger than itself with scroll bars shown only when
// the content does not fit (ScrollingWnd), and the picture-cell window built on it that shows a
// picture strip of square cells in rows (PictureCellWnd: the load pattern and section shape
// pickers).
//
// Content is drawn in content coordinates; the window shows the part from (scrollX, scrollY).
// Scrolling moves by a fifth of the page per line, a page per page step, and never past the
// content's end (content - page).
#pragma once
#include <string>

#include "gdi/dibimage.h"
#include "ui/afxwin.h"

class ScrollingWnd : public CDrawnWnd {
  DECLARE_DYNAMIC(ScrollingWnd)
 public:
  ScrollingWnd() = default;
  // Stores the content size and lays the scroll bars out.
  void SetContentSize(int width, int height);
  // Content sizes of 0 or below become 100 x 100; a bar is shown only when the page is smaller
  // than the content, and the position is kept within content - page.
  void LayoutScrollBars();
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos) { Scroll(SB_HORZ, code, (int)pos); }
  void OnVScroll(UINT code, UINT pos) { Scroll(SB_VERT, code, (int)pos); }

  int contentWidth = 0, contentHeight = 0;
  int pageWidth = 0, pageHeight = 0;
  int scrollX = 0, scrollY = 0;

 protected:
  // The content in content coordinates.
  virtual void Draw(CDC& dc) = 0;
  void Scroll(int bar, UINT code, int pos);
  DECLARE_MESSAGE_MAP()
};

class PictureCellWnd : public ScrollingWnd {
  DECLARE_DYNAMIC(PictureCellWnd)
 public:
  PictureCellWnd() = default;
  // Reads a picture file (BMP or GIF) and lays the cells out again; false when it cannot be read.
  bool LoadPicture(const char* path);
  // Cells per row (at least 1); the cell count is (width + 1) / height of the strip.
  void SetColumns(int columns);
  // Cell i of the strip, (i h, 0)-((i + 1) h, h), and its place in the window; empty outside
  // 0 .. cells - 1.
  CRect GetSourceRect(int i) const;
  CRect GetCellRect(int i) const;
  int CellCount() const { return m_cells; }
  int highlighted = -1, selected = -1;
  // The cell under the cursor is highlighted (a raised edge); a click on a highlighted cell
  // other than the selected one selects it (an etched edge) and posts WM_USER + 10 with its
  // index to the parent.
  void OnMouseMove(UINT flags, CPoint p);
  void OnLButtonDown(UINT flags, CPoint p);
  // The cell at a window point, or -1.
  int CellAt(CPoint p) const;

 protected:
  void Draw(CDC& dc) override;
  DECLARE_MESSAGE_MAP()
  DibImage m_picture;
  int m_columns = 1, m_cells = 0, m_rows = 0;
};
