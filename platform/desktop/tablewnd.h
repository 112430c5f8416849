// TableWnd: the grid window of both window programs. Row 0 is a fixed header row, column 0
// a fixed header column; the other cells hold text. The user moves a current cell with keys
// and mouse, edits it in place through CTableEdit, inserts and deletes rows with Insert and
// Delete or with the "+" and "-" buttons of the header column, drags column edges in the
// header row and scrolls. CNumberTableWnd keeps a sorted list of (x, y) pairs in three columns.
//
// Messages to the parent: WM_COMMAND IDOK (sent) for Enter and IDCANCEL (posted) for Esc while
// the grid itself has the focus; WM_NOTIFY NM_KILLFOCUS once each time the keyboard focus
// leaves the grid and its edit for another window.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "ui/afxwin.h"

// One cell: alignment (0 left, 2 right, 6 centred), text (or none), text colour and the
// indexes of its brush and font in the grid's shared lists.
struct CTableCellStyle {
  WORD format = 0;
  bool hasText = false;
  std::string text;
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  int brush = 0;
  int font = 0;
};

// Scroll positions count scrolled columns (rows): the data area shows columns from hPos + 1
// on, right of column 0, and rows from vPos + 1 on, below row 0.
struct CTableScrollState {
  virtual ~CTableScrollState() = default;
  int hPos = 0, vPos = 0, hPage = 0, vPage = 0, hMax = 0, vMax = 0, defColWidth = 0, defRowHeight = 0;
  bool hBarShown = false, vBarShown = false;  // what the bars would show
};

class CTableWnd;

// The in-place editor: a one-line edit over the current cell. Its text, a whole-text
// selection and the caret at the end are kept here; the grid decides what keys mean.
class CTableEdit : public CDrawnWnd {
  DECLARE_DYNAMIC(CTableEdit)
 public:
  explicit CTableEdit(CTableWnd* owner = nullptr) : m_owner(owner) {}
  CTableWnd* Owner();
  void SetSel(bool all) { m_allSelected = all; }
  bool IsAllSelected() const { return m_allSelected; }
  bool KeepsControlKeys() const override { return true; }
  CFont* m_font = nullptr;
  CRect m_rcClient;  // taken when shown
  int m_aveCharWidth = 6;

  void OnChar(UINT ch, UINT rep, UINT flags);
  void OnKeyDown(UINT vk, UINT rep, UINT flags);
  void OnKillFocus(CWnd* newWnd);
  void OnShowWindow(BOOL show, UINT status);
  void OnPaint();

 protected:
  CTableWnd* m_owner;
  bool m_allSelected = false;
  int m_pendingLead = 0;  // first byte of a double-byte character typed in two messages
  DECLARE_MESSAGE_MAP()
};

class CTableWnd : public CDrawnWnd {
  DECLARE_DYNAMIC(CTableWnd)
 public:
  CTableWnd(int rows, int columns);
  ~CTableWnd() override;
  BOOL CreateGrid(const CRect& r, CWnd* parent, UINT id);

  virtual int HitTestColumnEdge(int x, int y);
  virtual int PointSizeToHeight(int points);
  virtual int GetCellIndex(int row, int col);
  virtual CTableCellStyle* GetCell(int row, int col);
  virtual CTableCellStyle* GetCellAt(int index);
  virtual void DrawGrid(CDC* dc, BOOL erase, const CRect& clip);
  virtual void DrawCornerCell(CDC* dc, const CRect& clip);
  virtual void DrawColumnHeaders(CDC* dc, const CRect& range);
  virtual void DrawRowHeaders(CDC* dc, const CRect& range);
  virtual void DrawCells(CDC* dc, const CRect& range);
  virtual void DrawGridLines(CDC* dc, const CRect& range);
  virtual void DrawCell(CDC* dc, int row, int col, int l, int t, int r, int b);
  virtual void DrawHeaderButton(CDC* dc, int l, int t, int r, int b, const char* text);
  virtual void UpdateScrollRanges();
  virtual void ShowCurrentCell(bool eraseOld, bool drawNew);
  virtual void HighlightHeaders(bool on);
  virtual void DeleteRow(int row);
  virtual void InsertRow(int row);
  virtual void SetRowCount(int rows);
  virtual int EndEdit(bool commit);
  virtual COLORREF GetCellBackColor(int row, int col);
  virtual int SetCellBackColor(int row, int col, COLORREF c);
  virtual CBrush* GetCellBrush(int row, int col);
  virtual int SetCellText(int row, int col, const char* text);
  virtual int GetCellText(int row, int col, char* buffer, int n);
  virtual const char* GetCellTextPtr(int row, int col);
  virtual int GetRowCount() const { return m_rows; }
  virtual int GetColumnCount() const { return m_cols; }
  virtual CFont* GetCellFont(int row, int col);
  virtual int SetCellFont(int row, int col, const LOGFONT& lf);
  virtual int SetCellFontHandle(int row, int col, CFont* font);
  virtual void SetCellFormat(int row, int col, WORD format);
  virtual WORD GetCellFormat(int row, int col);
  virtual COLORREF GetCellTextColor(int row, int col);
  virtual void SetCellTextColor(int row, int col, COLORREF c);

  void MovePrevCell();
  void MoveNextCell();
  void MoveUp();
  void MoveDown();
  void PageUp();
  void PageDown();
  void StartCellEdit();
  void SetColumnRatio(double x);

  // State for the window's users and tests.
  int CurrentRow() const { return m_curRow; }
  int CurrentColumn() const { return m_curCol; }
  int ColumnWidth(int c) const { return m_colW[(size_t)c]; }
  int RowHeight(int r) const { return m_rowH[(size_t)r]; }
  const CTableScrollState* ScrollState() const { return m_scroll.get(); }
  CTableEdit* Edit() const { return m_edit.get(); }
  CRect CurrentCellRect() const { return m_rcCurrent; }
  bool IsResizing() const { return m_resizing != 0; }
  // The sizing cursor over a column edge of the header row or while resizing, the text cursor over the open edit.
  int CursorAt(CPoint p) override;

  void OnPaint();
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos);
  void OnVScroll(UINT code, UINT pos);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonUp(UINT flags, CPoint p);
  void OnLButtonDblClk(UINT flags, CPoint p);
  void OnMouseMove(UINT flags, CPoint p);
  void OnKeyDown(UINT vk, UINT rep, UINT flags);
  void OnChar(UINT ch, UINT rep, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* newWnd);
  void OnEnable(BOOL enable);

  // Tells the parent that the focus left the grid and its edit.
  void NotifyKillFocus();

 protected:
  void Scroll(UINT msg, UINT code) { SendMessage(msg, MAKEWPARAM((int)code, 0), 0); }
  void ScrollBy(bool vertical, UINT code, UINT pos);
  // Rows in the client area below row 0 less one, as the line moves count them.
  int VisibleRowsLess2();
  void ClampCurrent();
  void SumTotals();
  void Frame(CDC* dc, const CRect& r, COLORREF c);
  CDC* ClientDC();
  bool CellVisible(int row, int col) const { return col > m_scroll->hPos && row > m_scroll->vPos; }
  // Click in column 0 (-: delete, +: insert) at row; shared by press and double click.
  bool HeaderColumnClick(CPoint p, bool doubleClick);
  int RowAtY(int y);     // -1 below the last row
  int ColumnAtX(int x);  // -1 right of the last column
  void CommonClick(CPoint p, bool doubleClick);

  COLORREF m_background;
  int m_cols, m_rows, m_cellCount;
  int m_defColWidth = 0, m_defRowHeight = 0;
  int m_totalWidth = 0, m_totalHeight = 0;
  std::unique_ptr<CTableScrollState> m_scroll;
  std::vector<std::unique_ptr<CTableCellStyle>> m_cells;
  std::vector<int> m_rowH, m_colW;
  int m_resizing = 0;
  CRect m_rcCurrent;
  int m_curRow, m_curCol, m_prevRow, m_prevCol;
  int m_resizeCol = -1, m_lastDragX = -1, m_resizeStartX = 0, m_resizeLimitX = 0;
  std::unique_ptr<CFont> m_normalFont, m_boldFont;
  std::unique_ptr<CPen> m_gridPen;
  std::unique_ptr<CTableEdit> m_edit;
  std::vector<std::unique_ptr<CFont>> m_fonts;
  std::vector<std::unique_ptr<CBrush>> m_brushes;
  CDC m_clientDC;
  struct {
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  } m_drawRange;  // columns c0..c1-1, rows r0..r1-1 being drawn
  DECLARE_MESSAGE_MAP()
};

// A numbered value: the key in number (an integer, or the bits of a single-precision float),
// y in value, and three flag bytes (integer key, stored, selected).
struct GridLine {
  int32_t number = 0;
  double value = 0;
  BYTE flags[3] = {1, 1, 0};
};

// Key order of number tables: integer keys compare exactly; real keys by magnitude, equal
// within 1e-5.
struct NumberKey {
  static bool IsEqual(const GridLine& a, const GridLine& b);
  static bool IsLess(const GridLine& a, const GridLine& b);
};

class CNumberTableWnd : public CTableWnd {
  DECLARE_DYNAMIC(CNumberTableWnd)
 public:
  CNumberTableWnd(int rows, int integerKeys);
  // save: cells to values; otherwise values to cells. Returns 1.
  int ExchangeValues(bool save);
  // Inserts after every record with an equal key and before the first greater one.
  void InsertSorted(const GridLine& g);
  static float KeyAsFloat(const GridLine& g);
  std::vector<GridLine> m_values;
  int m_integerKeys;
};
