// TableWnd: cells, painting, current cell, keys, in-place edit, mouse, scrolling, rows, and
// the number table.
#include "desktop/tablewnd.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "base/gbk.h"

// Implements a grid of text cells with in-place editing, and on top of it a table that keeps pairs
// of numbers sorted. Cells lie row by row in one vector; row 0 and column 0 are headers that do
// not scroll, so scroll position p shows row p + 1 first. Keys, clicks and the edit lead to moves
// that commit the open edit, remember the old cell, scroll and redraw through ShowCurrentCell.
// Changing rows means keeping cells, heights, counts, totals, current cell and scroll ranges in
// step. The number table copies between its values and the cells only when ExchangeValues is
// called.
IMPLEMENT_DYNAMIC(CTableEdit, CDrawnWnd)
IMPLEMENT_DYNAMIC(CTableWnd, CDrawnWnd)
IMPLEMENT_DYNAMIC(CNumberTableWnd, CTableWnd)

namespace {
// The longest text the edit hands over or measures, in bytes.
const size_t kEditTextMax = 255;
const UINT kEditId = 201;

// GbkFit gives the length of the longest beginning within the limit that ends on a whole
// character, so a double-byte character is never cut in half.
std::string CutGbk(const std::string& s, size_t maxBytes) { return s.substr(0, GbkFit(s.c_str(), maxBytes)); }
}  // namespace

// ==== in-place edit ====

BEGIN_MESSAGE_MAP(CTableEdit, CDrawnWnd)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTableWnd* CTableEdit::Owner() {
  // The owner is looked up once and remembered. The class test guards the cast; under another kind
  // of parent the result stays null and the handlers do nothing.
  if (!m_owner && GetParent() && GetParent()->IsKindOf(RUNTIME_CLASS(CTableWnd))) m_owner = (CTableWnd*)GetParent();
  return m_owner;
}

// Keys that end or leave the edit are dealt with first and go to the grid. The rest change a copy
// of the text, which is written back and measured at the end.
void CTableEdit::OnChar(UINT ch, UINT, UINT) {
  CTableWnd* grid = Owner();
  if (!grid) return;
  if (ch == VK_TAB) {
    if (GetKeyState(VK_SHIFT) < 0)
      grid->MovePrevCell();
    else
      grid->MoveNextCell();
    return;
  }
  if (ch == VK_RETURN) {
    // The grid does not have the focus at this moment, and by that its OnChar tells this Enter
    // from one typed on the grid itself.
    grid->SendMessage(WM_CHAR, VK_RETURN, 0);
    return;
  }
  if (ch == VK_ESCAPE) {
    // Closes without committing, so the cell keeps the text it had before.
    grid->EndEdit(false);
    return;
  }
  if (ch == 1) {  // Ctrl+A: the whole text, which the next character replaces
    m_allSelected = true;
    Invalidate(FALSE);
    return;
  }
  std::string t = m_text.str();
  if (ch == 8) {  // backspace: the whole selection, or the last character
    if (m_allSelected)
      t.clear();
    else if (!t.empty())
      t.resize(GbkFit(t.c_str(), t.size() - 1));
  } else if (ch >= 0x20) {
    if (m_allSelected) t.clear();
    // A double-byte character arrives as its lead byte, then its trail byte.
    if (m_pendingLead) {
      // A waiting lead byte is tested first because a trail byte may lie in the lead range too.
      // "中" arrives as D6 and D0: D6 is held back, then D0 completes it and does not start a new
      // character.
      t += (char)m_pendingLead;
      t += (char)ch;
      m_pendingLead = 0;
    } else if (ch >= 0x81 && ch <= 0xFE) {
      m_pendingLead = (int)ch;
    } else {
      t += (char)ch;
    }
  } else {
    return;
  }
  m_allSelected = false;
  SetWindowText(t.c_str());
  // Grow to the right while the text nears the edge, keeping the position.
  CDib probe(1, 1);
  CDC dc(&probe);
  dc.SelectObject(m_font);
  std::string shown = CutGbk(t, kEditTextMax);
  int w = dc.GetTextExtent(shown.c_str()).cx;
  // The average is per byte, and the minimum of 1 below keeps the growth step from being zero.
  if (!shown.empty()) m_aveCharWidth = w / (int)shown.size();
  if (m_aveCharWidth < 1) m_aveCharWidth = 1;
  CRect rc;
  GetClientRect(&rc);
  // With 90 pixels of text in 15 bytes the average is 6. In a client width of 100 the sum 90 + 12
  // reaches the edge and the window grows by 12.
  if (w + 2 * m_aveCharWidth >= rc.Width()) {
    CRect r = GetWindowRect();
    r.right += 2 * m_aveCharWidth;
    MoveWindow(r, FALSE);
  }
  Invalidate(FALSE);
}

// Keys that change the row go to the grid's move functions, which commit the text and hide this
// edit before they move. Left and right stay here and do not change the cell.
void CTableEdit::OnKeyDown(UINT vk, UINT, UINT) {
  CTableWnd* grid = Owner();
  if (!grid) return;
  switch (vk) {
    case VK_PRIOR: grid->PageUp(); break;
    case VK_NEXT: grid->PageDown(); break;
    case VK_UP: grid->MoveUp(); break;
    case VK_DOWN: grid->MoveDown(); break;
    case VK_LEFT:
    case VK_RIGHT: m_allSelected = false; break;  // the caret moves within the text
    default: break;
  }
}

void CTableEdit::OnKillFocus(CWnd* newWnd) {
  CTableWnd* grid = Owner();
  // Focus passing to the grid stays within the table, so nothing is committed or reported here;
  // the grid closes the edit when it moves.
  if (!grid || newWnd == grid) return;
  grid->EndEdit(true);
  grid->NotifyKillFocus();
}

void CTableEdit::OnShowWindow(BOOL show, UINT) {
  if (!show) return;
  GetClientRect(&m_rcClient);
  // Showing the window is enough to start editing, because it takes the focus itself.
  SetFocus();
}

void CTableEdit::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, GetSysColor(COLOR_WINDOW));
  dc.SelectObject(m_font);
  dc.SetBkMode(TRANSPARENT);
  CString t = GetWindowText();
  CSize ext = dc.GetTextExtent(t);
  if (m_allSelected && !t.IsEmpty()) {
    dc.FillSolidRect(CRect(2, 1, 2 + ext.cx, rc.bottom - 1), GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  }
  dc.DrawText(t, CRect(2, 0, rc.right, rc.bottom), DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The caret stands behind the last character, which is where OnChar adds and removes text.
  dc.FillSolidRect(CRect(2 + ext.cx, 2, 3 + ext.cx, rc.bottom - 2), GetSysColor(COLOR_WINDOWTEXT));  // caret
  dc.Draw3dRect(rc, RGB(0, 0, 0), RGB(0, 0, 0));
}

// ==== grid: construction and cells ====

BEGIN_MESSAGE_MAP(CTableWnd, CDrawnWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CTableWnd::CTableWnd(int rows, int columns)
    : m_background(GetSysColor(COLOR_BTNFACE)), m_cols(columns < 1 ? 1 : columns), m_rows(rows < 1 ? 1 : rows) {
  // Both dimensions are at least 1, so the header cell and the first row height and column width,
  // which painting reads without a test, always exist.
  m_cellCount = m_rows * m_cols;
  for (int i = 0; i < m_cellCount; ++i) m_cells.push_back(std::make_unique<CTableCellStyle>());
  // Sizes stay 0 until OnCreate can measure the font.
  m_rowH.assign((size_t)m_rows, 0);
  m_colW.assign((size_t)m_cols, 0);
  // The last row is current at the start; in a table with only the header row this is row 0, which
  // the key and edit functions treat as no data cell.
  m_curRow = m_prevRow = m_rows - 1;
  m_curCol = m_prevCol = 1;
  // Only the object exists from here on. Its window is made in OnCreate, which is why EndEdit
  // tests the handle first.
  m_edit = std::make_unique<CTableEdit>(this);
  m_scroll = std::make_unique<CTableScrollState>();
}

CTableWnd::~CTableWnd() {
  // The edit goes before the grid's window so that its focus loss reaches a live grid.
  if (m_edit && m_edit->m_hWnd) m_edit->DestroyWindow();
}

BOOL CTableWnd::CreateGrid(const CRect& r, CWnd* parent, UINT id) {
  return CreateDrawn(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, r, parent, id);
}

// Creates the edit, fonts, sizes, brushes and scroll ranges in the order in which they need one
// another. Returning -1 when the edit fails makes the creation of the grid fail too.
int CTableWnd::OnCreate(CREATESTRUCT* cs) {
  // The edit: hidden, bordered, taking Enter, scrolling horizontally.
  if (!m_edit->CreateDrawn(WS_CHILD | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL, CRect(), this, kEditId)) return -1;
  LOGFONT lf;
  lf.lfHeight = PointSizeToHeight(9);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  m_normalFont = std::make_unique<CFont>();
  m_normalFont->CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  m_boldFont = std::make_unique<CFont>();
  m_boldFont->CreateFontIndirect(&lf);

  CDib probe(1, 1);
  CDC dc(&probe);
  dc.SelectObject(m_normalFont.get());
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  int a = tm.tmAveCharWidth, t = tm.tmHeight;
  m_colW[0] = 6 * a;
  // The data columns share what is left after the header column and a scroll bar, but get at least
  // six average characters. With a = 6, a width of 400, a bar of 17 and three columns each gets
  // (400 - 36 - 17) / 2 = 173.
  int w = m_cols > 1 ? (cs->cx - 6 * a - GetSystemMetrics(SM_CYHSCROLL)) / (m_cols - 1) : 6 * a;
  if (w < 6 * a) w = 6 * a;
  for (int c = 1; c < m_cols; ++c) m_colW[(size_t)c] = w;
  m_defColWidth = w;
  // Five thirds of the text height leave space for edges and grid lines: 12 becomes 20.
  m_defRowHeight = t * 5 / 3;
  m_scroll->hMax = m_cols - 1;
  m_scroll->vMax = m_rows - 1;
  m_scroll->defColWidth = m_defColWidth;
  m_scroll->defRowHeight = m_defRowHeight;
  for (int& h : m_rowH) h = m_defRowHeight;
  SumTotals();

  auto font0 = std::make_unique<CFont>();
  font0->CreateFontIndirect(&m_normalFont->m_log);
  m_fonts.push_back(std::move(font0));
  // The order matters: the loop below refers to the brushes by number, 0 for header cells and 1
  // for data cells.
  m_brushes.push_back(std::make_unique<CBrush>(GetSysColor(COLOR_BTNFACE)));
  m_brushes.push_back(std::make_unique<CBrush>(GetSysColor(COLOR_WINDOW)));
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_cols; ++c) {
      CTableCellStyle* cell = GetCell(r, c);
      if (r == 0 || c == 0) {
        cell->brush = 0;
        cell->format = 6;
      } else {
        cell->brush = 1;
      }
    }
  m_gridPen = std::make_unique<CPen>(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  // Comes last because it reads the sizes and totals set above.
  UpdateScrollRanges();
  return 0;
}

int CTableWnd::PointSizeToHeight(int points) {
  CDC dc;
  // A negative height asks for the character height without the internal leading. At 96 dots per
  // inch, 9 points give -(9 * 96 / 72) = -12.
  return -MulDiv(points, dc.GetDeviceCaps(LOGPIXELSY), 72);
}

// Cells are numbered row by row: row 2, column 1 in a table of three columns is 7. A bad position
// is logged and gives -1, whereas GetCell returns null silently.
int CTableWnd::GetCellIndex(int row, int col) {
  if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) {
    std::fprintf(stderr, "Cell page idx (%d, %d) is not valid\n", row, col);
    return -1;
  }
  return row * m_cols + col;
}

// Returns null outside the table, and the setters and getters rely on this to ignore bad
// positions.
CTableCellStyle* CTableWnd::GetCell(int row, int col) {
  if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return nullptr;
  return GetCellAt(row * m_cols + col);
}

CTableCellStyle* CTableWnd::GetCellAt(int index) {
  return index >= 0 && index < m_cellCount ? m_cells[(size_t)index].get() : nullptr;
}

int CTableWnd::SetCellText(int row, int col, const char* text) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c) return 0;
  // Null and empty text are kept apart: after null the cell counts as having no text, so
  // GetCellText returns 0 and GetCellTextPtr null. Nothing is redrawn here; callers invalidate the
  // window when they are done.
  c->hasText = text != nullptr;
  c->text = text ? text : "";
  return 1;
}

// The buffer needs n + 1 bytes because the terminating zero is not counted in n; ExchangeValues
// passes 79 for a buffer of 80. When the result is 0 the buffer is left untouched.
int CTableWnd::GetCellText(int row, int col, char* buffer, int n) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c || !c->hasText || n < 0) return 0;
  // At most n bytes and a NUL; a double-byte character that would not fit is left out whole.
  size_t k = GbkFit(c->text.c_str(), (size_t)n);
  std::memcpy(buffer, c->text.data(), k);
  buffer[k] = 0;
  return 1;
}

// The pointer leads into the cell's own string, so it holds only until the text is changed or the
// row is removed.
const char* CTableWnd::GetCellTextPtr(int row, int col) {
  CTableCellStyle* c = GetCell(row, col);
  return c && c->hasText ? c->text.c_str() : nullptr;
}

COLORREF CTableWnd::GetCellBackColor(int row, int col) {
  CBrush* b = GetCellBrush(row, col);
  return b ? b->m_color : GetSysColor(COLOR_WINDOW);
}

// Cells share brushes by index. A brush of the same colour is reused and a new one goes to the
// end, so the indexes stored in other cells stay valid. A brush must not be recoloured in place,
// as that would change every cell using it.
int CTableWnd::SetCellBackColor(int row, int col, COLORREF color) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c) return -1;
  for (size_t i = 0; i < m_brushes.size(); ++i)
    if (m_brushes[i]->m_color == color && !m_brushes[i]->m_null) return c->brush = (int)i;
  m_brushes.push_back(std::make_unique<CBrush>(color));
  return c->brush = (int)m_brushes.size() - 1;
}

CBrush* CTableWnd::GetCellBrush(int row, int col) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c || c->brush < 0 || c->brush >= (int)m_brushes.size()) return nullptr;
  return m_brushes[(size_t)c->brush].get();
}

CFont* CTableWnd::GetCellFont(int row, int col) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c || c->font < 0 || c->font >= (int)m_fonts.size()) return nullptr;
  return m_fonts[(size_t)c->font].get();
}

int CTableWnd::SetCellFont(int row, int col, const LOGFONT& lf) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c) return -1;
  for (size_t i = 0; i < m_fonts.size(); ++i)
    if (std::memcmp(&m_fonts[i]->m_log, &lf, sizeof lf) == 0) return c->font = (int)i;
  auto f = std::make_unique<CFont>();
  f->CreateFontIndirect(&lf);
  m_fonts.push_back(std::move(f));
  return c->font = (int)m_fonts.size() - 1;
}

int CTableWnd::SetCellFontHandle(int row, int col, CFont* font) {
  if (!font) return -1;
  LOGFONT lf;
  font->GetLogFont(&lf);
  return SetCellFont(row, col, lf);
}

// DrawCell reads 2 as right-aligned and 6 as centred; other values are drawn from the left.
void CTableWnd::SetCellFormat(int row, int col, WORD format) {
  if (CTableCellStyle* c = GetCell(row, col)) c->format = format;
}

WORD CTableWnd::GetCellFormat(int row, int col) {
  CTableCellStyle* c = GetCell(row, col);
  return c ? c->format : 0;
}

COLORREF CTableWnd::GetCellTextColor(int row, int col) {
  CTableCellStyle* c = GetCell(row, col);
  return c ? c->textColor : GetSysColor(COLOR_WINDOWTEXT);
}

void CTableWnd::SetCellTextColor(int row, int col, COLORREF color) {
  if (CTableCellStyle* c = GetCell(row, col)) c->textColor = color;
}

void CTableWnd::SetColumnRatio(double x) {
  if (!m_hWnd || x < 0.00001 || m_cols < 3) return;
  int w = m_colW[1] + m_colW[2];
  // Splits the joint width so that column 1 is x times column 2: x = 2 turns 300 into 200 and 100.
  // The second width is found by subtraction, so rounding loses no pixel and the total stays the
  // same.
  m_colW[1] = (int)(x * w / (x + 1));
  m_colW[2] = w - m_colW[1];
}

// Has to run after any change of a row height or column width and before UpdateScrollRanges, which
// compares the totals with the window.
void CTableWnd::SumTotals() {
  m_totalWidth = m_totalHeight = 0;
  for (int w : m_colW) m_totalWidth += w;
  for (int h : m_rowH) m_totalHeight += h;
}

void CTableWnd::ClampCurrent() {
  // A data row is current whenever one exists; with only the header row, row 0.
  auto clamp = [&](int& r) {
    if (r > m_rows - 1) r = m_rows - 1;
    if (m_rows > 1 && r < 1) r = 1;
    if (r < 0) r = 0;
  };
  // Both positions are limited, since ShowCurrentCell reads the old cell as well as the new one.
  // If row 5 of six rows is deleted while current, row 4 becomes current.
  clamp(m_curRow);
  clamp(m_prevRow);
}

// ==== painting ====

CDC* CTableWnd::ClientDC() {
  // Gives a DC for drawing outside OnPaint, on a bitmap that is made anew when the client size
  // changes and is at least 1 by 1. The DC is one shared member, reset on each call, so any clip
  // set earlier is gone.
  CRect rc;
  GetClientRect(&rc);
  if (m_paintDib.Width() != rc.Width() || m_paintDib.Height() != rc.Height())
    m_paintDib.Create(rc.Width() > 0 ? rc.Width() : 1, rc.Height() > 0 ? rc.Height() : 1, m_background);
  m_clientDC.Attach(&m_paintDib);
  m_clientDC.ClearClip();
  return &m_clientDC;
}

void CTableWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  DrawGrid(&dc, FALSE, rc);
}

void CTableWnd::DrawGrid(CDC* dc, BOOL, const CRect& clip) {
  // Without fonts OnCreate has not yet set up sizes and pens, so there is nothing to draw.
  if (!m_normalFont) return;
  const int w0 = m_colW[0], h0 = m_rowH[0];
  // Visible columns and rows against the clip.
  int c = m_scroll->hPos + 1, x = w0;
  while (c < m_cols && x + m_colW[(size_t)c] <= clip.left) x += m_colW[(size_t)c++];
  // With a header of 36, columns of 100, scroll position 1 and a clip from 36 to 236, column 2
  // starts at 36 and column 3 ends at 236, so c0 is 2 and c1 is 4.
  int x0 = x, c0 = c;
  while (x < clip.right && c < m_cols) x += m_colW[(size_t)c++];
  int x1 = x, c1 = c;  // columns c0 .. c1 - 1
  int r = m_scroll->vPos + 1, y = h0;
  while (r < m_rows && y + m_rowH[(size_t)r] <= clip.top) y += m_rowH[(size_t)r++];
  int y0 = y, r0 = r;
  while (y < clip.bottom && r < m_rows) y += m_rowH[(size_t)r++];
  int y1 = y, r1 = r;
  // The range carries pixel edges in the rectangle and indexes in the members below.
  m_drawRange = {c0, c1, r0, r1};
  CRect range(x0, y0, x1, y1);

  DrawCornerCell(dc, clip);
  DrawColumnHeaders(dc, range);
  DrawRowHeaders(dc, range);
  // Cells fill their whole rectangle, so the grid lines must come after them.
  DrawCells(dc, range);
  DrawGridLines(dc, range);
  // An open edit must be ruled out first, because ShowCurrentCell would commit and close it in the
  // middle of typing.
  if (!m_edit->IsWindowVisible() && GetFocus() == this) ShowCurrentCell(false, true);
  // The strip on the right takes the full clip height and the one below stops at x1, so the two do
  // not overlap.
  if (clip.right > x1) dc->FillSolidRect(CRect(x1, clip.top, clip.right, clip.bottom), m_background);
  if (clip.bottom > y1) dc->FillSolidRect(CRect(clip.left, y1, x1, clip.bottom), m_background);
}

void CTableWnd::DrawCornerCell(CDC* dc, const CRect& clip) {
  const int w0 = m_colW[0], h0 = m_rowH[0];
  if (!(clip.left < w0 || clip.top < h0 || m_resizing)) return;
  dc->DrawEdge(CRect(0, 0, w0 + 1, h0 + 1), EDGE_ETCHED, BF_RECT | BF_MIDDLE);
  DrawHeaderButton(dc, 3 * w0 / 5, 2, w0 - 2, h0 - 2, "+");
}

void CTableWnd::DrawColumnHeaders(CDC* dc, const CRect& range) {
  const int h0 = m_rowH[0];
  int x = range.left;
  for (int c = m_drawRange.c0; c < m_drawRange.c1; ++c) {
    int w = m_colW[(size_t)c];
    dc->DrawEdge(CRect(x, 0, x + w, h0), BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    DrawCell(dc, 0, c, x, 0, x + w, h0);
    x += w;
  }
}

void CTableWnd::DrawRowHeaders(CDC* dc, const CRect& range) {
  const int w0 = m_colW[0];
  int y = range.top;
  for (int r = m_drawRange.r0; r < m_drawRange.r1; ++r) {
    int h = m_rowH[(size_t)r];
    dc->DrawEdge(CRect(0, y, w0, y + h), BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    DrawCell(dc, r, 0, 0, y, w0, y + h);
    // These button edges must match the limits in HeaderColumnClick. At a header width of 36 the
    // minus spans 2 to 14 and the plus 22 to 34, while a click deletes below 14 and inserts above
    // 21.
    DrawHeaderButton(dc, 2, y + 2, 2 * w0 / 5, y + h - 2, "-");
    DrawHeaderButton(dc, w0 - 2 * w0 / 5, y + 2, w0 - 2, y + h - 2, "+");
    y += h;
  }
}

void CTableWnd::DrawCells(CDC* dc, const CRect& range) {
  int y = range.top;
  for (int r = m_drawRange.r0; r < m_drawRange.r1; ++r) {
    int h = m_rowH[(size_t)r], x = range.left;
    for (int c = m_drawRange.c0; c < m_drawRange.c1; ++c) {
      int w = m_colW[(size_t)c];
      dc->FillSolidRect(CRect(x, y, x + w, y + h), GetCellBackColor(r, c));
      DrawCell(dc, r, c, x, y, x + w, y + h);
      x += w;
    }
    y += h;
  }
}

// Lines run along the top and left edge of each cell, so the last row and column have none on
// their outer side. The old pen is put back at the end.
void CTableWnd::DrawGridLines(CDC* dc, const CRect& range) {
  CPen* old = dc->SelectObject(m_gridPen.get());
  int y = range.top;
  for (int r = m_drawRange.r0; r < m_drawRange.r1; ++r) {
    dc->MoveTo(range.left, y);
    dc->LineTo(range.right, y);
    y += m_rowH[(size_t)r];
  }
  int x = range.left;
  for (int c = m_drawRange.c0; c < m_drawRange.c1; ++c) {
    dc->MoveTo(x, range.top);
    dc->LineTo(x, range.bottom);
    x += m_colW[(size_t)c];
  }
  dc->SelectObject(old);
}

void CTableWnd::DrawCell(CDC* dc, int row, int col, int l, int t, int r, int b) {
  CTableCellStyle* c = GetCell(row, col);
  if (!c || !c->hasText) return;
  CRect in(l + 1, t + 1, r - 1, b - 1);
  dc->SetBkMode(TRANSPARENT);
  CFont* f = GetCellFont(row, col);
  dc->SelectObject(f ? f : m_normalFont.get());
  dc->SetTextColor(c->textColor);
  UINT fmt = DT_SINGLELINE | DT_BOTTOM;
  CRect tr(in.left + 2, in.top, in.right, in.bottom - 2);
  if (c->format == 2) {
    fmt |= DT_RIGHT;
    tr = CRect(in.left, in.top, in.right - 2, in.bottom - 2);
  } else if (c->format == 6) {
    fmt |= DT_CENTER;
    tr = CRect(in.left, in.top, in.right, in.bottom - 2);
  }
  // The clip lies one pixel inside the cell and stops long text before the neighbouring cell;
  // DT_NOCLIP leaves the cutting to it alone.
  dc->SetClipRect(in);
  dc->DrawText(c->text.c_str(), tr, fmt | DT_NOCLIP);
  dc->ClearClip();
  dc->SelectObject((CFont*)nullptr);
}

void CTableWnd::DrawHeaderButton(CDC* dc, int l, int t, int r, int b, const char* text) {
  CRect rc(l, t, r, b);
  // A header too narrow or too low for a button gives an empty rectangle, and the button is left
  // out.
  if (rc.IsRectEmpty()) return;
  dc->DrawEdge(rc, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  dc->SetBkMode(TRANSPARENT);
  dc->SelectObject(m_normalFont.get());
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  CSize ext = dc->GetTextExtent(text);
  dc->SetClipRect(rc);
  UINT align = dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
  // The text is placed by its bottom centre. In a box from 2 to 18 with text 12 high the base is
  // (2 + 12 + 18) / 2 = 16, which leaves 2 pixels above and below.
  dc->TextOut((l + r) / 2, (t + ext.cy + b) / 2, text);
  dc->SetTextAlign(align);
  dc->ClearClip();
}

// Serves for drawing and for erasing: ShowCurrentCell passes the cell's back colour to wipe a
// frame, which works only with the same rectangle as before.
void CTableWnd::Frame(CDC* dc, const CRect& r, COLORREF c) {
  CPen pen(PS_SOLID, 2, c);
  CBrush hollow;
  hollow.m_null = true;
  CPen* op = dc->SelectObject(&pen);
  CBrush* ob = dc->SelectObject(&hollow);
  // A 2-pixel outline from (left + 2, top + 2) to (right, bottom).
  dc->FillSolidRect(CRect(r.left + 1, r.top + 1, r.right, r.top + 3), c);
  dc->FillSolidRect(CRect(r.left + 1, r.bottom - 2, r.right, r.bottom), c);
  dc->FillSolidRect(CRect(r.left + 1, r.top + 1, r.left + 3, r.bottom), c);
  dc->FillSolidRect(CRect(r.right - 2, r.top + 1, r.right, r.bottom), c);
  dc->SelectObject(op);
  dc->SelectObject(ob);
}

void CTableWnd::ShowCurrentCell(bool eraseOld, bool drawNew) {
  if (m_rows < 2 || m_cols < 2 || !m_hWnd) return;
  // EndEdit writes to the current cell, so a caller that changes m_curRow or m_curCol must have
  // ended the edit before; otherwise the text would land in the new cell.
  EndEdit(true);
  CDC* dc = ClientDC();
  // The old frame lies at m_rcCurrent from the last drawing, moved along by ScrollBy. The row test
  // covers a remembered row that no longer exists.
  if (eraseOld && m_prevRow < m_rows && CellVisible(m_prevRow, m_prevCol)) {
    Frame(dc, m_rcCurrent, GetCellBackColor(m_prevRow, m_prevCol));
    HighlightHeaders(false);
  }
  if (drawNew && CellVisible(m_curRow, m_curCol)) {
    int l = m_colW[0], t = m_rowH[0];
    for (int c = m_scroll->hPos + 1; c < m_curCol; ++c) l += m_colW[(size_t)c];
    for (int r = m_scroll->vPos + 1; r < m_curRow; ++r) t += m_rowH[(size_t)r];
    m_rcCurrent = CRect(l, t, l + m_colW[(size_t)m_curCol], t + m_rowH[(size_t)m_curRow]);
    Frame(dc, m_rcCurrent, GetSysColor(COLOR_WINDOWTEXT));
    // The hidden edit is laid over the cell, inside the frame, at every move, so starting an entry
    // only has to show it.
    m_edit->MoveWindow(CRect(l + 2, t + 2, l + m_rcCurrent.Width(), t + m_rcCurrent.Height()), FALSE);
    HighlightHeaders(true);
  }
  Invalidate(FALSE);
}

// Marks the row and column header of the current cell with bold text and another edge, or returns
// those of the previous cell to normal. The font is stored in the header cells, so a later full
// repaint shows it too.
void CTableWnd::HighlightHeaders(bool on) {
  if (!m_normalFont) return;
  CDC* dc = ClientDC();
  const int w0 = m_colW[0], h0 = m_rowH[0];
  CRect rowHdr(0, m_rcCurrent.top, w0, m_rcCurrent.bottom), colHdr(m_rcCurrent.left, 0, m_rcCurrent.right, h0);
  int row = on ? m_curRow : m_prevRow, col = on ? m_curCol : m_prevCol;
  UINT edge = on ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
  CFont* font = on ? m_boldFont.get() : m_normalFont.get();
  dc->DrawEdge(rowHdr, edge, BF_RECT | BF_MIDDLE);
  dc->DrawEdge(colHdr, edge, BF_RECT | BF_MIDDLE);
  SetCellFontHandle(row, 0, font);
  SetCellFontHandle(0, col, font);
  DrawCell(dc, row, 0, rowHdr.left, rowHdr.top, rowHdr.right, rowHdr.bottom);
  DrawCell(dc, 0, col, colHdr.left, colHdr.top, colHdr.right, colHdr.bottom);
  // The edges drawn above fill the row header, so its buttons have to be drawn again on top.
  DrawHeaderButton(dc, 2, rowHdr.top + 2, 2 * w0 / 5, rowHdr.bottom - 2, "-");
  DrawHeaderButton(dc, w0 - 2 * w0 / 5, rowHdr.top + 2, w0 - 2, rowHdr.bottom - 2, "+");
}

// ==== focus and notifications ====

void CTableWnd::NotifyKillFocus() {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMHDR h{m_hWnd, GetDlgCtrlID(), NM_KILLFOCUS};
  // Sent and not posted, because the structure lives on this function's stack.
  parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), (LPARAM)&h);
}

void CTableWnd::OnSetFocus(CWnd* old) {
  // Focus returning from the edit is not an arrival at the table, so it causes no new frame.
  if (old != m_edit.get()) ShowCurrentCell(false, true);
}

void CTableWnd::OnKillFocus(CWnd* newWnd) {
  if (newWnd == m_edit.get()) return;
  // Setting the old cell to the current one makes the erase below remove the frame of the current
  // cell, and no new frame is drawn.
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  ShowCurrentCell(true, false);
  NotifyKillFocus();
}

void CTableWnd::OnEnable(BOOL enable) {
  COLORREF c = GetSysColor(enable ? COLOR_WINDOW : COLOR_BTNFACE);
  // Covers every data cell, so back colours set for single cells are replaced; the headers keep
  // theirs.
  for (int r = 1; r < m_rows; ++r)
    for (int col = 1; col < m_cols; ++col) SetCellBackColor(r, col, c);
  Invalidate(TRUE);
}

// ==== keys ====

int CTableWnd::VisibleRowsLess2() {
  CRect rc;
  GetClientRect(&rc);
  int h1 = m_rows > 1 ? m_rowH[1] : m_defRowHeight;
  // Takes all rows to be as high as row 1. A height of 200 with rows of 20 gives 10 - 2 = 8, so
  // MoveDown scrolls first when leaving the ninth displayed row, the last that fits under the
  // header.
  return (h1 > 0 ? rc.Height() / h1 : 0) - 2;
}

void CTableWnd::OnKeyDown(UINT vk, UINT, UINT) {
  // With no data row as the current one, only Insert has an effect: it adds a row below the
  // header.
  if (m_rows <= 1 || m_curRow == 0) {
    if (vk == VK_INSERT) InsertRow(m_curRow);
    return;
  }
  switch (vk) {
    case VK_PRIOR: PageUp(); break;
    case VK_NEXT: PageDown(); break;
    case VK_LEFT: MovePrevCell(); break;
    case VK_RIGHT: MoveNextCell(); break;
    case VK_UP: MoveUp(); break;
    case VK_DOWN: MoveDown(); break;
    case VK_INSERT: InsertRow(m_curRow); break;
    case VK_DELETE: DeleteRow(m_curRow); break;
    case VK_F2: StartCellEdit(); break;
    default: break;
  }
}

void CTableWnd::MoveUp() {
  EndEdit(true);
  const int v = m_scroll->vPos;
  // Scrolls early so that a row stays in view above the target. At scroll position 4 and row 6 the
  // distance is 2, so the view goes to 3 and row 5 becomes the second displayed row.
  if (v > 0 && m_curRow > 1 && m_curRow - v < 3) Scroll(WM_VSCROLL, SB_LINEUP);
  if (m_curRow <= 1) return;
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  --m_curRow;
  ShowCurrentCell(true, true);
}

void CTableWnd::MoveDown() {
  EndEdit(true);
  if (m_curRow + 1 < m_rows) {
    if (VisibleRowsLess2() < m_curRow - m_scroll->vPos) Scroll(WM_VSCROLL, SB_LINEDOWN);
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    ++m_curRow;
    ShowCurrentCell(true, true);
  } else {
    // On the last row the cell stays where it is and only the view moves.
    Scroll(WM_VSCROLL, SB_LINEDOWN);
  }
}

void CTableWnd::PageUp() {
  EndEdit(true);
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  m_curRow -= m_scroll->vPage;
  if (m_curRow < 1) m_curRow = 1;
  // The view moves by the same page as the cell. It must scroll before ShowCurrentCell, which
  // works out the frame from the scroll position.
  Scroll(WM_VSCROLL, SB_PAGEUP);
  ShowCurrentCell(true, true);
}

void CTableWnd::PageDown() {
  EndEdit(true);
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  m_curRow += m_scroll->vPage;
  if (m_curRow > m_rows - 1) m_curRow = m_rows - 1;
  Scroll(WM_VSCROLL, SB_PAGEDOWN);
  ShowCurrentCell(true, true);
}

void CTableWnd::MovePrevCell() {
  EndEdit(true);
  // Reacts when the target is already the first visible column: at position 2, going from column 4
  // to 3 scrolls to 1 and keeps column 2 in view beside it.
  if (m_scroll->hPos > 0 && m_scroll->hPos >= m_curCol - 2 && m_curCol > 1) Scroll(WM_HSCROLL, SB_LINELEFT);
  if (m_curCol > 1) {
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    --m_curCol;
  } else if (m_curRow <= 1) {
    return;
  } else {
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    --m_curRow;
    // From column 1 the move wraps to the last column of the row above, and the view jumps to the
    // far right if the columns do not all fit. In the first cell nothing happens.
    m_curCol = m_cols - 1;
    const int v = m_scroll->vPos;
    if (v > 0 && m_curRow > 1 && m_curRow - v < 3) Scroll(WM_VSCROLL, SB_LINEUP);
    CRect rc;
    GetClientRect(&rc);
    if (m_totalWidth > rc.Width()) Scroll(WM_HSCROLL, SB_RIGHT);
  }
  ShowCurrentCell(true, true);
}

void CTableWnd::MoveNextCell() {
  EndEdit(true);
  CRect rc;
  GetClientRect(&rc);
  if (m_curCol + 1 < m_cols) {
    int right = m_colW[0];
    // Adds up to the right edge of the next column. A header of 36 and three columns of 100 end at
    // 336, so a window 300 wide scrolls by one column.
    for (int c = m_scroll->hPos + 1; c <= m_curCol + 1; ++c) right += m_colW[(size_t)c];
    if (right > rc.right) Scroll(WM_HSCROLL, SB_LINERIGHT);
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    ++m_curCol;
  } else if (m_curRow >= m_rows - 1) {
    // The last cell of the table is the end; OnChar adds a row beforehand when Enter should go on
    // from here.
    return;
  } else {
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    ++m_curRow;
    m_curCol = 1;
    Scroll(WM_HSCROLL, SB_LEFT);
    if (VisibleRowsLess2() < m_curRow - m_scroll->vPos) Scroll(WM_VSCROLL, SB_LINEDOWN);
  }
  ShowCurrentCell(true, true);
}

void CTableWnd::OnChar(UINT ch, UINT, UINT) {
  if (m_rows <= 1 || m_curRow == 0) return;
  if (ch == VK_TAB) {
    if (GetKeyState(VK_SHIFT) < 0)
      MovePrevCell();
    else
      MoveNextCell();
    return;
  }
  if (ch == VK_RETURN) {
    if (GetFocus() == this) {
      // Enter on the grid itself reaches the parent as if its OK button had been clicked.
      if (GetParent()) GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)m_hWnd);
      return;
    }
    // Passed on by the edit: Enter on the last cell of the table appends a row first.
    if (m_curRow == m_rows - 1 && m_curCol == m_cols - 1) InsertRow(m_curRow);
    MoveNextCell();
    return;
  }
  if (ch == VK_ESCAPE) {
    if (GetFocus() == this && GetParent())
      GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)m_hWnd);
    return;
  }
  // Typing on the grid starts a new entry that holds only this character.
  m_edit->m_font = GetCellFont(m_curRow, m_curCol);
  m_edit->SetWindowText("");
  m_edit->SetSel(false);
  m_edit->ShowWindow(SW_SHOW);
  // The character goes through the edit's own OnChar, which handles double-byte input and growth.
  // It is sent after the text was emptied, so nothing of the old text precedes it.
  m_edit->SendMessage(WM_CHAR, ch, 0);
}

// ==== in-place editing ====

void CTableWnd::StartCellEdit() {
  if (m_rows <= 1 || m_curRow == 0) return;
  m_edit->m_font = GetCellFont(m_curRow, m_curCol);
  const char* t = GetCellTextPtr(m_curRow, m_curCol);
  m_edit->SetWindowText(t ? t : "");
  m_edit->SetSel(true);
  // An edit that is already visible gets no show message and would not take the focus by itself.
  if (m_edit->IsWindowVisible())
    m_edit->SetFocus();
  else
    m_edit->ShowWindow(SW_SHOW);
}

int CTableWnd::EndEdit(bool commit) {
  // Returns 1 only when an edit was really open, so the move functions can call it freely.
  if (!m_edit->m_hWnd || !m_edit->IsWindowVisible()) return 0;
  // Hidden first: whatever the commit sets off (a focus change, a repaint) finds no open edit,
  // so one entry is never committed twice.
  m_edit->ShowWindow(SW_HIDE);
  if (commit) SetCellText(m_curRow, m_curCol, CutGbk(m_edit->GetWindowText().str(), kEditTextMax).c_str());
  m_edit->SetWindowText("");
  Invalidate(FALSE);
  return 1;
}

// ==== mouse ====

int CTableWnd::RowAtY(int y) {
  // Expects a y below the header: a y inside the header would also give the first displayed row,
  // so callers test for that first. With heights of 20 and scroll position 3, y = 45 is row 5.
  // Below the last row the result is -1.
  int top = m_rowH[0];
  for (int r = m_scroll->vPos + 1; r < m_rows; ++r) {
    if (y < top + m_rowH[(size_t)r]) return r;
    top += m_rowH[(size_t)r];
  }
  return -1;
}

int CTableWnd::ColumnAtX(int x) {
  int left = m_colW[0];
  for (int c = m_scroll->hPos + 1; c < m_cols; ++c) {
    if (x < left + m_colW[(size_t)c]) return c;
    left += m_colW[(size_t)c];
  }
  return -1;
}

// Only the header row has edges to drag, with a tolerance of one pixel. The result is the column
// to the left of the edge, the one whose width will change.
int CTableWnd::HitTestColumnEdge(int x, int y) {
  if (y >= m_rowH[0] || x < 3) return -1;
  int edge = m_colW[0];
  if (std::abs(edge - x) <= 1) return 0;
  for (int c = m_scroll->hPos + 1; c < m_cols; ++c) {
    edge += m_colW[(size_t)c];
    if (std::abs(edge - x) <= 1) return c;
  }
  return -1;
}

bool CTableWnd::HeaderColumnClick(CPoint p, bool doubleClick) {
  const int w0 = m_colW[0];
  if (p.y < m_rowH[0]) {  // the corner cell: "+" puts a row on top of the displayed ones
    // InsertRow adds below the row it is given. Row vPos is the last one hidden, or the header at
    // 0, so the new row becomes the first in view.
    if (p.x > 3 * w0 / 5) InsertRow(m_scroll->vPos);
    return true;
  }
  int row = RowAtY(p.y);
  if (row < 0) return false;
  // The left two fifths delete and the right two fifths insert; a click between them does nothing
  // but still counts as handled.
  if (p.x < 2 * w0 / 5) {
    // A double click arrives after the press that already deleted a row: it deletes nothing
    // more, so a quick second click can never take a second, unseen row with it.
    if (!doubleClick) DeleteRow(row);
  } else if (p.x > 3 * w0 / 5) {
    InsertRow(row);
  }
  return true;
}

void CTableWnd::CommonClick(CPoint p, bool doubleClick) {
  const int w0 = m_colW[0], h0 = m_rowH[0];
  if (p.x < w0) {
    HeaderColumnClick(p, doubleClick);
    return;
  }
  if (p.y >= h0) {
    int row = RowAtY(p.y), col = ColumnAtX(p.x);
    if (row < 0 || col < 0) return;
    // A click on the current cell opens the edit, while one elsewhere only moves there. A double
    // click on a new cell therefore moves with its first press and edits with the second.
    if (row == m_curRow && col == m_curCol) {
      StartCellEdit();
      return;
    }
    // Must come before the position changes, so that the text goes to the cell it was typed in.
    EndEdit(true);
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    m_curRow = row;
    m_curCol = col;
    ShowCurrentCell(true, true);
    if (doubleClick) StartCellEdit();
    return;
  }
  if (doubleClick) return;
  EndEdit(true);
  int c = HitTestColumnEdge(p.x, p.y);
  if (c >= 0 && m_colW[(size_t)c] != 0) {
    m_resizing = 1;
    m_resizeCol = c;
    int left = 0;
    if (c > 0) {
      left = m_colW[0];
      for (int k = m_scroll->hPos + 1; k < c; ++k) left += m_colW[(size_t)k];
    }
    // Dragging measures from the left edge of the column, so the new width is simply the pointer's
    // x minus this value.
    m_resizeStartX = left;
    CRect rc;
    GetClientRect(&rc);
    m_resizeLimitX = rc.right;
    m_lastDragX = -1;
    // Keeps mouse messages coming when the pointer leaves the window, so the release that ends the
    // drag is not lost.
    SetCapture();
  }
}

void CTableWnd::OnLButtonDown(UINT, CPoint p) {
  // Taking the focus from an open edit commits nothing, since both focus handlers ignore this
  // exchange; what happens to the entry is decided in CommonClick.
  SetFocus();
  CommonClick(p, false);
}

void CTableWnd::OnLButtonDblClk(UINT, CPoint p) {
  SetFocus();
  CommonClick(p, true);
}

void CTableWnd::OnMouseMove(UINT, CPoint p) {
  if (!m_resizing) return;
  int d = p.x - m_resizeStartX;
  // Positions that would make the column too narrow or lie beyond the client area are skipped, so
  // the last good width stays on screen.
  if (d > 24 && p.x <= m_resizeLimitX) {
    m_colW[(size_t)m_resizeCol] = d;
    SumTotals();
    Invalidate(FALSE);
    m_lastDragX = p.x;
  }
}

void CTableWnd::OnLButtonUp(UINT, CPoint p) {
  if (!m_resizing) return;
  int w = p.x - m_resizeStartX;
  // The final width is at least 25, also when the button is released far to the left. The scroll
  // ranges follow only now and not at each step of the drag.
  m_colW[(size_t)m_resizeCol] = w > 25 ? w : 25;
  SumTotals();
  Invalidate(FALSE);
  m_resizing = 0;
  ReleaseCapture();
  m_resizeCol = -1;
  m_lastDragX = -1;
  UpdateScrollRanges();
}

int CTableWnd::CursorAt(CPoint p) {
  // During a drag the result stays 1 even when the pointer is no longer on the edge.
  if (m_resizing || HitTestColumnEdge(p.x, p.y) >= 0) return 1;
  if (m_edit->IsWindowVisible() && m_edit->GetWindowRect().PtInRect(p)) return 2;
  return 0;
}

// ==== scrolling ====

void CTableWnd::OnHScroll(UINT code, UINT pos) { ScrollBy(false, code, pos); }
void CTableWnd::OnVScroll(UINT code, UINT pos) { ScrollBy(true, code, pos); }

void CTableWnd::ScrollBy(bool vertical, UINT code, UINT pos) {
  // The edit window does not move with the cells, so it has to be closed first.
  EndEdit(true);
  int& at = vertical ? m_scroll->vPos : m_scroll->hPos;
  int page = vertical ? m_scroll->vPage : m_scroll->hPage;
  int max = vertical ? m_scroll->vMax : m_scroll->hMax;
  const std::vector<int>& size = vertical ? m_rowH : m_colW;
  int delta = 0;
  switch (code) {
    // Windows gives the horizontal codes the same values as the vertical ones, so SB_LINELEFT,
    // SB_LEFT and SB_RIGHT are handled by these cases too.
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: delta = (int)pos - at; break;
    case SB_TOP: delta = -at; break;
    case SB_BOTTOM: delta = max - at; break;
    default: return;
  }
  if (delta == 0) return;
  int to = at + delta;
  // The position counts hidden data rows or columns, and one must stay in view. With max 9, a jump
  // to the end is limited to 8, which shows row 9 first.
  if (to > max - 1) to = max - 1;
  if (to < 0) to = 0;
  int d = 0;
  // At most one of the two loops runs. Going from 2 to 4 with rows of 20 passes rows 3 and 4, so d
  // is 40 and the remembered frame moves up by 40.
  for (int k = at + 1; k <= to; ++k) d += size[(size_t)k];
  for (int k = to + 1; k <= at; ++k) d -= size[(size_t)k];
  at = to;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = to;
  SetScrollInfo(vertical ? SB_VERT : SB_HORZ, &si);
  if (vertical) {
    m_rcCurrent.top -= d;
    m_rcCurrent.bottom -= d;
  } else {
    m_rcCurrent.left -= d;
    m_rcCurrent.right -= d;
  }
  Invalidate(TRUE);
}

void CTableWnd::UpdateScrollRanges() {
  CRect rc;
  GetClientRect(&rc);
  CTableScrollState& s = *m_scroll;
  // With only header cells the limit is -1, so the tests against 0 have to come afterwards.
  if (s.hPos > m_cols - 2) s.hPos = m_cols - 2;
  if (s.vPos > m_rows - 2) s.vPos = m_rows - 2;
  if (s.hPos < 0) s.hPos = 0;
  if (s.vPos < 0) s.vPos = 0;
  auto page = [&](int pos, int max, const std::vector<int>& size, int edge, int& pg) {
    int x = size[0], i = pos + 1;
    while (x < edge && i <= max && i < (int)size.size()) x += size[(size_t)i++];
    if (x >= edge - 10 || pg <= 0 || max < pg) {
      // A header and rows of 20 in a height of 200 let nine rows fit and leave i at 10, so the
      // page is 10 - 0 - 2 = 8 and one row stays in view when paging. Near the end of the table,
      // where too few rows are left to fill the window, the earlier page size is kept.
      pg = i - pos - 2;
      if (pg < 1) pg = 1;
    }
  };
  page(s.hPos, s.hMax, m_colW, rc.right, s.hPage);
  page(s.vPos, s.vMax, m_rowH, rc.bottom, s.vPage);
  // A bar also stays while the view is scrolled, even if everything would fit, so that the user
  // can get back.
  s.vBarShown = s.vPos != 0 || m_totalHeight > rc.Height();
  s.hBarShown = s.hPos != 0 || m_totalWidth > rc.Width();
  SCROLLINFO h, v;
  h.nMax = m_cols - 1;
  h.nPage = (UINT)s.hPage;
  h.nPos = s.hPos;
  v.nMax = m_rows - 1;
  v.nPage = (UINT)s.vPage;
  v.nPos = s.vPos;
  SetScrollInfo(SB_HORZ, &h);
  SetScrollInfo(SB_VERT, &v);
  ShowScrollBar(SB_VERT, s.vBarShown);
  ShowScrollBar(SB_HORZ, s.hBarShown);
}

void CTableWnd::OnSize(UINT type, int cx, int cy) {
  if (type == 1 || !m_normalFont) return;  // minimised
  UpdateScrollRanges();
  Invalidate(FALSE);
}

// ==== rows ====

void CTableWnd::DeleteRow(int row) {
  if (row < 1 || row >= m_rows || m_rows <= 1) return;
  // Ends the edit while the row still exists, because the commit writes into the current cell.
  EndEdit(true);
  // Row 2 of a table with three columns takes cells 6 to 8 out, and the rows behind it move up.
  auto first = m_cells.begin() + (long)row * m_cols;
  m_cells.erase(first, first + m_cols);
  m_rowH.erase(m_rowH.begin() + row);
  --m_rows;
  m_cellCount = m_rows * m_cols;
  m_scroll->vMax = m_rows - 1;
  SumTotals();
  // Needs the new row count, so it comes after the decrement.
  ClampCurrent();
  UpdateScrollRanges();
  Invalidate(TRUE);
}

void CTableWnd::InsertRow(int row) {
  if (row < 0 || row >= m_rows) return;
  EndEdit(true);
  // The new row goes below the given one and takes over its style but not its text. Below the
  // header it copies the first data row, if there is one, so that it does not look like a header.
  int from = (row == 0 && m_rows > 1) ? 1 : row;
  std::vector<std::unique_ptr<CTableCellStyle>> fresh;
  for (int c = 0; c < m_cols; ++c) {
    auto cell = std::make_unique<CTableCellStyle>();
    const CTableCellStyle* src = GetCell(from, c);
    cell->format = src->format;
    cell->textColor = src->textColor;
    cell->brush = src->brush;
    cell->font = src->font;
    fresh.push_back(std::move(cell));
  }
  bool wasEmpty = m_rows == 1;
  auto at = m_cells.begin() + (long)(row + 1) * m_cols;
  m_cells.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  m_rowH.insert(m_rowH.begin() + row + 1, m_rowH[(size_t)row]);
  ++m_rows;
  m_cellCount = m_rows * m_cols;
  m_scroll->vMax = m_rows - 1;
  SumTotals();
  // Rows below the insertion move down by one, and the current cell goes with its content; a
  // current row equal to the given one stays.
  if (m_curRow > row) ++m_curRow;
  if (m_prevRow > row) ++m_prevRow;
  ClampCurrent();
  // The first data row had only the header to copy from, so its data cells get the window colour
  // here.
  if (wasEmpty && m_brushes.size() > 1)
    for (int c = 1; c < m_cols; ++c) SetCellBackColor(1, c, GetSysColor(COLOR_WINDOW));
  UpdateScrollRanges();
  Invalidate(TRUE);
}

// The count includes the header row: 5 means four rows of data. Rows that remain keep their
// content, and added ones are empty and as high as the header.
void CTableWnd::SetRowCount(int rows) {
  if (rows < 1) return;
  EndEdit(true);
  int h = m_rowH.empty() ? m_defRowHeight : m_rowH[0];
  if (rows < m_rows) {
    m_cells.resize((size_t)rows * m_cols);
    m_rowH.resize((size_t)rows);
  } else {
    for (int r = m_rows; r < rows; ++r) {
      for (int c = 0; c < m_cols; ++c) {
        auto cell = std::make_unique<CTableCellStyle>();
        m_cells.push_back(std::move(cell));
      }
      m_rowH.push_back(h);
    }
  }
  int old = m_rows;
  // The count has to be raised before the loop below, since GetCell refuses rows beyond it. When
  // the table shrinks, that loop has nothing to do.
  m_rows = rows;
  m_cellCount = m_rows * m_cols;
  m_scroll->vMax = m_rows - 1;
  if (m_brushes.size() > 1)
    for (int r = old; r < m_rows; ++r)
      for (int c = 0; c < m_cols; ++c) SetCellBackColor(r, c, GetSysColor(COLOR_WINDOW));
  ClampCurrent();
  SumTotals();
  UpdateScrollRanges();
  Invalidate(TRUE);
}

// ==== number table ====

bool NumberKey::IsEqual(const GridLine& a, const GridLine& b) {
  // The first flag tells whether number holds an integer or the bits of a float. Only the first
  // record is asked, so both must be of the same kind.
  if (a.flags[0]) return a.number == b.number;
  return std::fabs(CNumberTableWnd::KeyAsFloat(a) - CNumberTableWnd::KeyAsFloat(b)) < 0.00001;
}

bool NumberKey::IsLess(const GridLine& a, const GridLine& b) {
  if (a.flags[0]) return a.number < b.number;
  // Float keys are ordered by magnitude, so -3 comes after 2, and they must differ by more than
  // the tolerance. Integer keys are compared with their sign.
  return std::fabs(CNumberTableWnd::KeyAsFloat(a)) < std::fabs(CNumberTableWnd::KeyAsFloat(b)) - 0.00001;
}

float CNumberTableWnd::KeyAsFloat(const GridLine& g) {
  float f;
  // Copying the bytes reads the stored bits as a float without a conversion of the value.
  std::memcpy(&f, &g.number, sizeof f);
  return f;
}

// One row is added for the header; the three columns are the row header, the key and the value.
CNumberTableWnd::CNumberTableWnd(int rows, int integerKeys) : CTableWnd(rows + 1, 3), m_integerKeys(integerKeys) {
  m_values.reserve(128);
}

void CNumberTableWnd::InsertSorted(const GridLine& g) {
  // Binary search for the first record greater than g: after every equal one.
  size_t lo = 0, hi = m_values.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const GridLine& m = m_values[mid];
    // Inserting 2 into 1, 2, 2, 3 looks at index 2, goes right, then at index 3 goes left, and
    // inserts at 3. Equal keys therefore keep the order in which they stood in the table.
    if (NumberKey::IsLess(g, m) && !NumberKey::IsEqual(g, m))
      hi = mid;
    else
      lo = mid + 1;
  }
  m_values.insert(m_values.begin() + (long)lo, g);
}

// With save the cells are read into the sorted values, otherwise the values fill the cells. Only
// cells are read, so an entry still open in the edit has to be ended before.
int CNumberTableWnd::ExchangeValues(bool save) {
  char buf[80];
  if (save) {
    m_values.clear();
    m_values.reserve((size_t)(m_rows > 1 ? m_rows - 1 : 0));
    for (int r = 1; r < m_rows; ++r) {
      bool hasX = GetCellText(r, 1, buf, 79) && buf[0];
      // Copied at once, because the same buffer is used for the second column. The flag is needed
      // since a failed read leaves old content in the buffer.
      std::string x = hasX ? buf : "0";
      bool hasY = GetCellText(r, 2, buf, 79) && buf[0];
      // Rows without both entries are skipped, while a single missing entry counts as 0.
      if (!hasX && !hasY) continue;
      std::string y = hasY ? buf : "0";
      GridLine g;
      g.flags[0] = m_integerKeys ? 1 : 0;
      g.flags[1] = 1;
      g.flags[2] = 0;
      if (m_integerKeys) {
        // Reading stops at the first character that does not belong to a number: "12a" gives 12,
        // and text without leading digits gives 0.
        g.number = (int32_t)std::strtol(x.c_str(), nullptr, 10);
      } else {
        float f = (float)StrToDoubleC(x.c_str(), nullptr);
        std::memcpy(&g.number, &f, sizeof f);
      }
      g.value = StrToDoubleC(y.c_str(), nullptr);
      InsertSorted(g);
    }
    return 1;
  }
  SetRowCount((int)m_values.size() + 1);
  for (size_t i = 0; i < m_values.size(); ++i) {
    const GridLine& g = m_values[i];
    // Six significant digits are shown, so 1.2345678 appears as 1.23457, and a later save reads
    // back this shorter number.
    std::string x = m_integerKeys ? FormatC("%d", g.number) : FormatC("%.6g", (double)KeyAsFloat(g));
    SetCellText((int)i + 1, 1, x.c_str());
    SetCellText((int)i + 1, 2, FormatC("%.6g", g.value).c_str());
  }
  Invalidate(TRUE);
  return 1;
}
