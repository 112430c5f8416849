// dlgcommon: what the analysis parameter dialogs share: the path of the program's library
// files (model/vekapp.h), the list pane, the two-column number tables read and filled in row
// order, and the property sheet whose pages are shown one at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/dialogbases.h"
#include "model/interaction.h"
#include "model/vekapp.h"
#include "model/vekstore.h"
#include "desktop/tablewnd.h"

// A control notification with a code of its own (list pane selection and double click).
#define ON_CONTROL_CODE(code, id, fn)                                                                               \
  {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn();                                                                                                \
     return 1;                                                                                                      \
   }},

enum : UINT { kListSelChange = 1, kListDblClk = 2 };

// Items of the dialogs' templates, in dialog units: a label (nobody addresses it), an edit, a
// check box, a radio button (first: it opens its group), a push button (OK opens a tab group),
// a drop-down list, a sunken frame and a group box.
namespace dlgitems {
inline constexpr UINT kStatic = 0xFFFF;
inline DlgItemTemplate Lbl(const char* t, int x, int y, int cx) {
  return {WndKind::Static, kStatic, t, x, y + 2, cx, 10, false, {}};
}
inline DlgItemTemplate Edt(UINT id, int x, int y, int cx = 50) {
  return {WndKind::Edit, id, "", x, y, cx, 12, true, {}};
}
inline DlgItemTemplate Chk(UINT id, const char* t, int x, int y, int cx) {
  return {WndKind::CheckBox, id, t, x, y, cx, 10, true, {}};
}
inline DlgItemTemplate Btn(UINT id, const char* t, int x, int y, int cx) {
  return {WndKind::Button, id, t, x, y, cx, 14, id == IDOK, {}};
}
}  // namespace dlgitems

// A single-selection list drawn by itself: one line per item. A click selects and tells the
// parent (WM_COMMAND, kListSelChange), a double click tells it kListDblClk after selecting.
class CListPane : public CDrawnWnd {
 public:
  BOOL Create(const CRect& r, CWnd* parent, UINT id);
  int AddString(const char* text);
  void DeleteString(int index);
  void ResetContent();
  int GetCount() const { return (int)m_items.size(); }
  int GetCurSel() const { return m_sel; }
  void SetCurSel(int index);
  CString GetText(int index) const;
  void SetText(int index, const char* text);
  // The item under a client point, -1 below the last one.
  int ItemAt(CPoint p) const;
  // The information tip of an item (empty without a tip function).
  std::function<CString(int)> m_tip;
  CString TipAt(CPoint p) const;
  int LineHeight() const { return 18; }

  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonDblClk(UINT flags, CPoint p);

 protected:
  void Tell(UINT code);
  std::vector<CString> m_items;
  int m_sel = -1, m_top = 0;
  std::unique_ptr<CFont> m_font;
  DECLARE_MESSAGE_MAP()
};

// A short field exchanged as an integer, refused outside -32768 .. 32767.
void DDX_Short(CDataExchange* pDX, UINT id, int16_t& value);

// A number table placed in the frame of a static control shrunk by one pixel, with its two
// column captions and the ratio of its first two columns; false when the window could not be
// made (string 102 is then shown).
bool PlaceNumberTable(CDialog* dlg, CTableWnd& table, UINT frameId, UINT childId, const char* key, const char* value,
                      double ratio);
// One number table of a dialog for PlaceNumberTables: PlaceNumberTable's arguments.
struct NumberTablePlace {
  CTableWnd& table;
  UINT frameId, childId;
  const char* key;
  const char* value;
  double ratio;
};
// A dialog's number tables placed in order for its OnInitDialog. When one cannot be made (string
// 102 shown) the tables after it are not tried, the dialog ends with IDCANCEL and false comes
// back, for OnInitDialog to return at once.
bool PlaceNumberTables(CDialog* dlg, std::initializer_list<NumberTablePlace> tables);
// Rows 1.. of a number table in table order: a row whose two cells are empty is dropped, an
// empty cell of the other rows reads as 0.
std::vector<std::pair<double, double>> ReadTableRows(CTableWnd& table);
// One row per pair (the texts as given); the row count becomes pairs + 1.
void FillTableRows(CTableWnd& table, const std::vector<std::pair<std::string, std::string>>& rows);
// One row per (load case, factor) item: the case as an integer, the factor by "%g".
void FillCaseFactorRows(CTableWnd& table, const std::vector<std::pair<int16_t, float>>& items);
std::string FormatG(double v);  // "%g"

// The message of string 102.
extern const char* const kOutOfMemoryText;

// A dialog that edits a working copy of one model record and writes it back when it ends with
// OK; Cancel, or an exchange that fails, leaves the model's record as it was.
template <class Base, class Record>
class CRecordDlg : public Base {
 public:
  void OnOK() override {
    Base::OnOK();
    if (this->IsEnded() && this->GetResult() == IDOK) Commit();
  }
  Record m_rec;

 protected:
  CRecordDlg(const DlgTemplate* tpl, CWnd* parent, Record& target)
      : Base(tpl, parent), m_rec(target), m_target(target) {}
  // Writes the copy back; a dialog that adjusts the copy first or stores more extends it.
  virtual void Commit() { m_target = m_rec; }
  Record& m_target;
};

// Runs the dialog made on `args` (its parent last); true when it ends with OK.
template <class Dlg, class... Args>
bool EndsWithOk(Args&&... args) {
  Dlg dlg(std::forward<Args>(args)...);
  return dlg.DoModal() == IDOK;
}

// Runs the dialog; after OK the model is marked modified. True after OK.
inline bool ModalModifies(CDialog& dlg) {
  if (dlg.DoModal() != IDOK) return false;
  UI().SetModelModified(true);
  return true;
}

// A page of a property sheet. The sheet composes the page's template with its tab buttons
// and OK and Cancel; a tab button stores the page (a failed exchange keeps it open) and ends
// its run with that tab's code, so the sheet shows the other page. The sheet's OK calls
// OnSheetOK of every page that was shown: the pages keep their edits in working copies until
// then, and Cancel drops them.
class CMyPropertyPage : public CMyDialog {
 public:
  CMyPropertyPage(const DlgTemplate* page, const char* title)
      : CMyDialog(page, nullptr), m_page(page), m_title(title) {}
  virtual void OnSheetOK() {}
  const DlgTemplate* m_page;
  CString m_title;
  DlgTemplate m_composed;
  bool m_shown = false;

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  friend class CMyPropertySheet;
};

enum : UINT { kSheetTabFirst = 0x3020 };

class CMyPropertySheet {
 public:
  explicit CMyPropertySheet(const char* caption) : m_caption(caption) {}
  void AddPage(CMyPropertyPage* page) { m_pages.push_back(page); }
  // IDOK when the sheet was confirmed (every shown page has stored its copy), else IDCANCEL.
  int DoModal();
  CString m_caption;
  std::vector<CMyPropertyPage*> m_pages;
  int m_active = 0;
};
