// displaylist: a report-style list drawn by itself, shared by the layer and storey dialogs of both
// window programs: a header of columns, rows of texts with the shown or hidden mark, optional
// colour swatches, and the row clicked last as the selection.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/afxwin.h"

// A report-style list: a header of columns, one row per record, per cell a text and an image
// (0 none, 1 the hidden mark, 2 the shown mark), per row an item value. With swatches on, the
// cell of column 1 is filled with the row's item value as a colour. A click on a cell is handed to
// the parent dialog through OnCellClick.
class CDisplayList : public CDrawnWnd {
  DECLARE_DYNAMIC(CDisplayList)
 public:
  struct Column {
    CString title;
    int width;
  };
  struct Row {
    std::vector<CString> texts;
    std::vector<int> images;
    uint32_t data = 0;  // the layer colour (0x00BBGGRR)
  };
  enum { kHeaderHeight = 18, kRowHeight = 17, kImageSize = 15 };

  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  int m_selected = -1;           // the row clicked last (-1: none)
  bool m_showSelection = false;  // the selected row drawn highlighted
  bool m_swatches = false;
  int m_topIndex = 0;
  void (*m_onClick)(CWnd* parent, int row, int column) = nullptr;

  void AddColumn(const char* title, int width) { m_columns.push_back({CString(title), width}); }
  int AddRow(const char* first);
  void SetCell(int row, int column, const char* text, int image = 0);
  // The cell under a client point; false outside every cell.
  bool HitTest(CPoint p, int& row, int& column) const;
  CRect CellRect(int row, int column) const;
  // The swatch of a row (empty when the column is 10 pixels or narrower).
  CRect SwatchRect(int row) const;
  void Click(int row, int column);

  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint p);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The shown (image 2) and hidden (image 1) marks: 15-pixel squares, a green tick box and an empty
// grey box.
void DrawShownMark(CDC& dc, int x, int y, int image);
