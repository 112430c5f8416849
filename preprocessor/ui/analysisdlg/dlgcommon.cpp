// dlgcommon: list pane, number table rows, property sheet.
#include "analysisdlg/dlgcommon.h"

#include <cstring>

// Implements the shared dialog parts: a list that draws itself, two-column number tables and a
// sheet of pages. The list keeps its texts, selection and first visible line together, repaints
// after changes and reports mouse actions to its parent as WM_COMMAND. The table helpers turn
// cells into number pairs and back, with row 0 kept for captions. The sheet runs one page at a
// time as a modal dialog and uses the result code to switch pages or finish.
const char* const kOutOfMemoryText = "内存不够, 无法继续!";

// ---- list pane ----

BEGIN_MESSAGE_MAP(CListPane, CDrawnWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CListPane::Create(const CRect& r, CWnd* parent, UINT id) {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  m_font = std::make_unique<CFont>();
  m_font->CreateFontIndirect(&lf);
  return CreateDrawn(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, parent, id);
}

int CListPane::AddString(const char* text) {
  m_items.emplace_back(text);
  Invalidate();
  return GetCount() - 1;
}

void CListPane::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_items.erase(m_items.begin() + index);
  // Keeps the selection inside the shortened list; it becomes -1 when the last item is gone.
  if (m_sel >= GetCount()) m_sel = GetCount() - 1;
  Invalidate();
}

void CListPane::ResetContent() {
  m_items.clear();
  m_sel = -1;
  m_top = 0;
  Invalidate();
}

// An index outside the list clears the selection. The parent is not told here; the mouse handlers
// do that themselves, so a selection set by code sends no notification.
void CListPane::SetCurSel(int index) {
  m_sel = (index >= 0 && index < GetCount()) ? index : -1;
  // Keep the selection in view.
  CRect rc;
  GetClientRect(&rc);
  const int lines = rc.Height() > 0 ? std::max(1, rc.Height() / LineHeight()) : 1;
  if (m_sel >= 0 && m_sel < m_top) m_top = m_sel;
  // Scrolls just far enough to make the selection the last full line: with 8 lines visible from 0,
  // selecting item 10 sets m_top to 3 and shows items 3 to 10.
  if (m_sel >= m_top + lines) m_top = m_sel - lines + 1;
  Invalidate();
}

CString CListPane::GetText(int index) const {
  return index >= 0 && index < GetCount() ? m_items[(size_t)index] : CString();
}

void CListPane::SetText(int index, const char* text) {
  if (index >= 0 && index < GetCount()) m_items[(size_t)index] = text;
  Invalidate();
}

int CListPane::ItemAt(CPoint p) const {
  if (p.y < 0) return -1;
  // With m_top 3, a point at y 40 lies in the third visible line (40 / 18 = 2), which is item 5.
  const int i = m_top + p.y / LineHeight();
  return i < GetCount() ? i : -1;
}

CString CListPane::TipAt(CPoint p) const {
  const int i = ItemAt(p);
  return i >= 0 && m_tip ? m_tip(i) : CString();
}

void CListPane::Tell(UINT code) {
  // The control id goes in the low word and the code in the high word, as ON_CONTROL_CODE entries
  // expect. SendMessage returns only after the parent has handled it.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM((int)GetDlgCtrlID(), (int)code), 0);
}

void CListPane::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, IsWindowEnabled() ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  if (m_font) dc.SelectObject(m_font.get());
  // Starts at the first visible item and stops at the client's bottom edge, so the last line drawn
  // may be cut off.
  for (int i = m_top, y = 0; i < GetCount() && y < rc.bottom; ++i, y += LineHeight()) {
    CRect line(rc.left, y, rc.right, y + LineHeight());
    if (i == m_sel) dc.FillSolidRect(line, RGB(0, 84, 166));
    dc.SetTextColor(i == m_sel ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.DrawText(m_items[(size_t)i].GetString(), CRect(line.left + 3, line.top, line.right, line.bottom),
                DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  dc.DrawEdge(rc, EDGE_SUNKEN, BF_RECT);
}

void CListPane::OnLButtonDown(UINT, CPoint p) {
  SetFocus();
  const int i = ItemAt(p);
  // A click below the items or on the selected one sends nothing, so the parent hears only of real
  // changes.
  if (i < 0 || i == m_sel) return;
  SetCurSel(i);
  Tell(kListSelChange);
}

void CListPane::OnLButtonDblClk(UINT, CPoint p) {
  const int i = ItemAt(p);
  if (i < 0) return;
  // The selection is set and told before the double click, so a handler such as
  // CCombinationDlg::OnModify finds the clicked item through GetCurSel.
  if (i != m_sel) SetCurSel(i), Tell(kListSelChange);
  Tell(kListDblClk);
}

void DDX_Short(CDataExchange* pDX, UINT id, int16_t& value) {
  int v = value;
  // The exchange uses a full int so that the range check sees the number as typed: 40000 is
  // refused instead of wrapping to -25536. The field is written only when the exchange has not
  // failed.
  DDX_Text(pDX, id, v);
  DDV_MinMaxInt(pDX, v, -32768, 32767);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) value = (int16_t)v;
}

// ---- number tables ----

bool PlaceNumberTable(CDialog* dlg, CTableWnd& table, UINT frameId, UINT childId, const char* key, const char* value,
                      double ratio) {
  CRect r = dlg->GetItemRect(frameId);
  r.DeflateRect(1, 1);
  if (!table.CreateGrid(r, dlg, childId)) {
    AfxMessageBox(kOutOfMemoryText);
    return false;
  }
  // The captions occupy row 0, which is why reading and filling start at row 1.
  table.SetCellText(0, 1, key);
  table.SetCellText(0, 2, value);
  table.SetColumnRatio(ratio);
  return true;
}

bool PlaceNumberTables(CDialog* dlg, std::initializer_list<NumberTablePlace> tables) {
  for (const NumberTablePlace& t : tables) {
    if (PlaceNumberTable(dlg, t.table, t.frameId, t.childId, t.key, t.value, t.ratio)) continue;
    dlg->EndDialog(IDCANCEL);
    return false;
  }
  return true;
}

std::vector<std::pair<double, double>> ReadTableRows(CTableWnd& table) {
  std::vector<std::pair<double, double>> rows;
  char a[80], b[80];
  for (int r = 1; r < table.GetRowCount(); ++r) {
    // A cell counts as filled only when its text was fetched and is not empty. A row with an empty
    // first cell and "1.5" in the second gives (0, 1.5).
    const bool hasA = table.GetCellText(r, 1, a, 79) && a[0];
    const bool hasB = table.GetCellText(r, 2, b, 79) && b[0];
    if (!hasA && !hasB) continue;
    rows.push_back({hasA ? StrToDoubleC(a, nullptr) : 0.0, hasB ? StrToDoubleC(b, nullptr) : 0.0});
  }
  return rows;
}

void FillTableRows(CTableWnd& table, const std::vector<std::pair<std::string, std::string>>& rows) {
  // One row more than the pairs, for the captions: 3 pairs need 4 rows, and pair i goes to row i +
  // 1. Setting the count also drops rows left from a longer list.
  table.SetRowCount((int)rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    table.SetCellText((int)i + 1, 1, rows[i].first.c_str());
    table.SetCellText((int)i + 1, 2, rows[i].second.c_str());
  }
  table.Invalidate(TRUE);
}

void FillCaseFactorRows(CTableWnd& table, const std::vector<std::pair<int16_t, float>>& items) {
  std::vector<std::pair<std::string, std::string>> rows;
  // "%g" keeps six significant digits, so the float 1.2 shows as 1.2 without its rounding tail.
  for (const auto& [lc, f] : items) rows.push_back({FormatC("%d", lc), FormatG(f)});
  FillTableRows(table, rows);
}

std::string FormatG(double v) { return FormatC("%g", v); }

// ---- property sheet ----

bool CMyPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= kSheetTabFirst && id < kSheetTabFirst + 16) {
    // The page must pass its exchange before it can be left; otherwise it stays open. The button's
    // id becomes the modal result, from which DoModal works out the next page.
    if (UpdateData(TRUE)) EndDialog((int)id);
    return true;
  }
  return CMyDialog::OnCommand(wParam, lParam);
}

// Needs at least one added page, because the active page is looked up without a check. The pages
// are not owned here and must outlive the call.
int CMyPropertySheet::DoModal() {
  // Each page's template: the tab buttons on top, the page's controls below them, OK and
  // Cancel at the bottom right.
  const int tabHeight = 18;
  for (CMyPropertyPage* p : m_pages) {
    // The composed template lives in the page, so the pointer set below stays valid while the page
    // runs. Clearing its items lets the sheet be run again without doubling the controls.
    DlgTemplate& t = p->m_composed;
    t.title = m_caption.GetString();
    t.cx = p->m_page->cx;
    t.cy = p->m_page->cy + tabHeight + 22;
    t.items.clear();
    for (size_t i = 0; i < m_pages.size(); ++i)
      t.items.push_back({WndKind::Button,
                         kSheetTabFirst + (UINT)i,
                         m_pages[i]->m_title.GetString(),
                         4 + 84 * (int)i,
                         2,
                         80,
                         14,
                         i == 0,
                         {}});
    // Each item is copied by value, so moving it down leaves the page's own template unchanged.
    for (DlgItemTemplate item : p->m_page->items) {
      item.y += tabHeight;
      t.items.push_back(item);
    }
    t.items.push_back({WndKind::Button, IDOK, "确定", t.cx - 112, t.cy - 18, 50, 14, true, {}});
    t.items.push_back({WndKind::Button, IDCANCEL, "取消", t.cx - 56, t.cy - 18, 50, 14, false, {}});
    p->m_pTemplate = &t;
  }
  // Each turn runs one page to its end; a tab code selects the next page and repeats, so moving
  // between pages stores nothing in the model by itself.
  for (;;) {
    CMyPropertyPage* page = m_pages[(size_t)m_active];
    page->m_shown = true;
    const int r = page->DoModal();
    if (r >= (int)kSheetTabFirst && r < (int)(kSheetTabFirst + m_pages.size())) {
      m_active = r - (int)kSheetTabFirst;
      continue;
    }
    // Results other than a tab code or IDOK count as Cancel, and then OnSheetOK is not called for
    // any page, including those left earlier through a tab.
    if (r != IDOK) return IDCANCEL;
    // Runs after the last page has closed, in the order the pages were added. Pages that were
    // never opened are skipped, as the user cannot have edited them.
    for (CMyPropertyPage* p : m_pages)
      if (p->m_shown) p->OnSheetOK();
    return IDOK;
  }
}
