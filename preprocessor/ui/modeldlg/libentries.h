// libentries: what the library dialogs share: the name of a new or renamed entry asked through
// the value dialog with the duplicate-name rule, the names' combo box and the table's text file.
#pragma once

#include <cstdio>
#include <string>

#include "base/paths.h"
#include "gdi/dibimage.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "modeldlg/modeldlghooks.h"
#include "viewwindow/scrollingwnd.h"
#include "ui/afxwin.h"
#include "desktop/valueeditdlg.h"
#include "ui/kitresources.h"

// The texts of one library: the names' combo, the initial name, the captions and prompts of
// adding and renaming, and the duplicate-name message.
struct LibraryTexts {
  UINT combo;
  const char* initialName;
  const char* addCaption;
  const char* addPrompt;
  const char* renameCaption;
  const char* renamePrompt;
  const char* duplicate;
};

// Asks for a name through the value dialog; false on Cancel or an empty answer.
inline bool AskName(CWnd* parent, const char* caption, const char* prompt, CString& name) {
  CString text = name;
  CString* slot[1] = {&text};
  const BYTE kinds[1] = {kValueText};
  const char* prompts[1] = {prompt};
  CValueEditDlg dlg(parent, kVekValueEdit);
  dlg.SetFields(slot, kinds, 1, caption, prompts);
  if (dlg.DoModal() != IDOK || text.IsEmpty()) return false;
  name = text;
  return true;
}

// The index of another entry named `name` (exact), or -1.
template <class T>
int SameName(RecordArray<T>& table, const CString& name, int except) {
  for (int i = 0; i < table.GetCount(); ++i)
    if (i != except && table.ElementAt(i)->name == name.GetString()) return i;
  return -1;
}

// The table's text file: the header, then one line per record (CR LF line ends).
inline void ExportText(CWnd* parent, const char* defName, const char* filter, const std::string& text) {
  CFileDialog fd(FALSE, "txt", defName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING, filter, parent);
  if (fd.DoModal() != IDOK) return;
  FILE* f = OpenFileGbk(fd.GetPathName(), "wb");
  if (!f) return;  // a file that cannot be opened is skipped silently
  for (char c : text) {
    if (c == '\n') std::fputc('\r', f);
    std::fputc(c, f);
  }
  std::fclose(f);
}

// The combo box of the entry names, in table order, with the selected one.
template <class T>
void FillNames(CWnd* combo, RecordArray<T>& table, int selected) {
  auto* c = static_cast<CComboBox*>(combo);
  c->ResetContent();
  for (int i = 0; i < table.GetCount(); ++i) c->AddString(table.ElementAt(i)->name.c_str());
  c->SetCurSel(selected);
}

// Adds an entry named by the user: the shown values of the selected entry go back first, a
// name already in the table is refused; the new entry (record fresh) becomes the selected one.
template <class T>
bool AddLibraryEntry(CDialog* dlg, RecordArray<T>& table, int& selected, const LibraryTexts& t, T fresh) {
  CString name = t.initialName;
  if (!AskName(dlg, t.addCaption, t.addPrompt, name) || !dlg->UpdateData(TRUE)) return false;
  if (SameName(table, name, -1) >= 0) {
    UI().ShowMessageBox(t.duplicate);
    return false;
  }
  fresh.name = name.GetString();
  auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(t.combo));
  combo->AddString(name);
  table.Add(fresh);
  selected = table.GetCount() - 1;
  combo->SetCurSel(selected);
  dlg->UpdateData(FALSE);
  return true;
}

// Renames the selected entry; its own name is accepted, another entry's name is refused.
template <class T>
void RenameLibraryEntry(CDialog* dlg, RecordArray<T>& table, int selected, const LibraryTexts& t) {
  if (selected < 0 || selected >= table.GetCount()) return;
  CString name = table.ElementAt(selected)->name.c_str();
  if (!AskName(dlg, t.renameCaption, t.renamePrompt, name)) return;
  if (SameName(table, name, selected) >= 0) {
    UI().ShowMessageBox(t.duplicate);
    return;
  }
  table.ElementAt(selected)->name = name.GetString();
  CWnd* combo = dlg->GetDlgItem(t.combo);
  combo->m_items[static_cast<size_t>(selected)] = name;
  static_cast<CComboBox*>(combo)->SetCurSel(selected);
}

// The shape picture's cells over a frame static (a pixel inside it, child 502, three columns);
// without the window the dialog says so and ends with Cancel.
inline bool PlaceSectionCells(CDialog* dlg, PictureCellWnd* cells, UINT frame, const char* picture) {
  CRect r = dlg->GetItemRect(frame);
  r.DeflateRect(1, 1);
  if (!cells || !cells->CreateDrawn(WS_CHILD | WS_VISIBLE | WS_BORDER, r, dlg, 502)) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    dlg->EndDialog(IDCANCEL);
    return false;
  }
  cells->SetColumns(3);
  cells->LoadPicture(ProgramFilePath(picture).c_str());
  return true;
}

// A new entry picked in the names' combo: the shown values go back into the entry left, the
// picked one is shown.
inline void ChangeLibrarySelection(CDialog* dlg, UINT combo, int& selected) {
  if (!dlg->UpdateData(TRUE)) return;
  selected = static_cast<CComboBox*>(dlg->GetDlgItem(combo))->GetCurSel();
  dlg->UpdateData(FALSE);
}

// OK: the global table becomes the working copy and the picked entry the current one. A table
// that changed is a change of the model (saved with the project), so leaving it asks first.
template <class T>
void CommitLibrary(CDialog* dlg, const RecordArray<T>& work, RecordArray<T>& global, int16_t& current, int selected) {
  if (!dlg->UpdateData(TRUE)) return;
  bool changed = work.GetCount() != global.GetCount();
  for (int i = 0; i < work.GetCount() && !changed; ++i) changed = !(work.GetAt(i) == global.GetAt(i));
  global = work;
  current = static_cast<int16_t>(selected + 1);
  if (changed) UI().SetModelModified(true);
  dlg->EndDialog(IDOK);
}

// A library dialog over a working copy of one of the model's tables and its current entry (1
// based, 0 none): the entries' names in a combo box with the selected one's values shown, Add
// and Rename by the rules above, and OK writing the copy back with the selected entry as the
// current one. Cancel leaves the model's table as it was.
template <class T>
class CLibraryDlg : public CDialog {
 public:
  void OnSelect() {
    ChangeLibrarySelection(this, m_texts.combo, m_selected);
    ShowSelected();
  }
  void OnAdd() {
    if (AddLibraryEntry(this, m_table, m_selected, m_texts, NewEntry())) ShowSelected();
  }
  void OnRename() { RenameLibraryEntry(this, m_table, m_selected, m_texts); }
  void OnOK() override { CommitLibrary(this, m_table, m_global, m_current, m_selected); }

  RecordArray<T> m_table{0, 128};
  int m_selected;

 protected:
  CLibraryDlg(const DlgTemplate* tpl, CWnd* parent, RecordArray<T>& global, int16_t& current, const LibraryTexts& texts)
      : CDialog(tpl, parent), m_selected(current - 1), m_global(global), m_current(current), m_texts(texts) {
    m_table = global;  // without a current entry nothing is selected
  }
  bool HasSelection() const { return m_selected >= 0 && m_selected < m_table.GetCount(); }
  // The record a new entry starts from before it is named.
  virtual T NewEntry() const { return T(); }
  // What follows the selected entry besides its exchanged values (labels, pictures).
  virtual void ShowSelected() {}
  // The table as a text file: the header, then each entry's own line.
  void ExportLines(const char* header, const char* defName, const char* filter) {
    std::string text = header;
    for (int i = 0; i < m_table.GetCount(); ++i) text += m_table.ElementAt(i)->FormatLine().GetString();
    ExportText(this, defName, filter, text);
  }

  RecordArray<T>& m_global;
  int16_t& m_current;
  const LibraryTexts& m_texts;
};

// Cell `cell` of a strip of square cells, at its own size, centred across the top of `frame`.
inline void DrawCellAtTop(CDC& dc, const DibImage& strip, int cell, const CRect& frame) {
  const int h = strip.Height();
  if (h <= 0 || cell < 0 || (cell + 1) * h > strip.Width() + 1) return;
  const CRect source(cell * h, 0, (cell + 1) * h, h);
  const int left = frame.left + (frame.Width() - h) / 2;
  strip.DrawInRect(&dc, CRect(left, frame.top, left + h, frame.top + h), &source, nullptr);
}
