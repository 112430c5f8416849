// testhooks: the headless backend. It answers message boxes, file, colour and modal dialogs
// from scripted queues, records what was shown and which files were handed to the shell,
// and runs the message loop without a toolkit. Unscripted questions get the cautious answer
// (Cancel, or No), and their texts are printed to stderr.
#pragma once
#include <deque>
#include <functional>
#include <vector>
#include "ui/afxwin.h"
#include "ui/menu.h"

class CScriptedBackend : public CUiBackend {
 public:
  // A dialog script sees the dialog after OnInitDialog and returns the id of the button it
  // presses (IDOK, IDCANCEL); it may change the controls first.
  std::deque<std::function<int(CDialog*)>> m_dialogScripts;
  std::deque<int> m_messageBoxAnswers;
  std::deque<CString> m_fileAnswers;  // empty string: Cancel
  std::deque<long> m_colorAnswers;    // -1: Cancel
  struct FontAnswer {
    bool ok;
    LOGFONT lf;
    COLORREF color;
  };
  std::deque<FontAnswer> m_fontAnswers;  // ok false: Cancel
  std::deque<UINT> m_popupAnswers;       // the command chosen from a pop-up menu (0: none)
  std::vector<std::vector<MenuItem>> m_popupsShown;
  std::vector<CString> m_messages;     // texts of the message boxes shown
  std::vector<CString> m_shellOpened;  // files handed to the shell
  std::vector<const DlgTemplate*> m_dialogsShown;
  std::vector<CFileDialog> m_fileDialogsShown;
  int m_shownCmd = -1;
  // The mouse cursor in the client coordinates of whichever window asks (unset: unknown).
  bool m_cursorKnown = false;
  int m_cursorX = 0, m_cursorY = 0;
  bool m_quiet = false;

  void RunModal(CDialog* dlg) override;
  int MessageBox(const CString& text, const CString& caption, UINT type) override;
  bool FileDialog(CFileDialog* dlg) override;
  bool ColorDialog(CColorDialog* dlg) override;
  bool FontDialog(CFontDialog* dlg) override;
  UINT TrackPopup(const std::vector<MenuItem>& items, int x, int y) override;
  void ShowFrame(CFrameWnd* frame, int nCmdShow) override { m_shownCmd = nCmdShow; }
  void ShellOpen(const CString& path) override { m_shellOpened.push_back(path); }
  bool CursorPos(CWnd*, int& x, int& y) override {
    x = m_cursorX, y = m_cursorY;
    return m_cursorKnown;
  }
  int Run() override;
  // Printing renders one A4 page at 100 dpi here and ends the job. A preview renders the page and
  // stays open until ClosePreview; set-up is recorded only.
  void PrintView(CView* view, int mode) override;
  void ClosePreview();
  std::vector<int> m_printRequests;
  CDib m_printedPage;
  CView* m_previewView = nullptr;
};

// Helpers for dialog scripts.
void SetItemText(CDialog* dlg, UINT id, const char* text);
void ClickItem(CDialog* dlg, UINT id);            // a button, check box or radio button
void SelectItem(CDialog* dlg, UINT id, int sel);  // a drop-down list
