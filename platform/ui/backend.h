// backend: what the window layer asks of a toolkit. One backend is installed per process:
// the Qt backend in the programs, the scripted backend in headless tests.
#pragma once
#include "base/CString.h"
#include "base/afxtypes.h"
#include <vector>

class CDialog;
class CFileDialog;
class CColorDialog;
class CFontDialog;
struct MenuItem;
class CFrameWnd;
class CWnd;
class CView;

#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_ICONERROR 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONWARNING 0x30
#define MB_ICONINFORMATION 0x40

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5

class CUiBackend {
 public:
  virtual ~CUiBackend() = default;
  // Shows the dialog (its controls exist and OnInitDialog has run) until EndDialog.
  virtual void RunModal(CDialog* dlg) = 0;
  virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
  virtual bool FileDialog(CFileDialog* dlg) = 0;    // true with dlg->m_path set
  virtual bool ColorDialog(CColorDialog* dlg) = 0;  // true with dlg->m_color set
  // True with dlg->m_lf (and with CF_EFFECTS dlg->m_color) set. A backend without one: Cancel.
  virtual bool FontDialog(CFontDialog* dlg) { return false; }
  // A pop-up menu of the items tracked at a screen point (negative: at the cursor) until the
  // user chooses; the command id chosen, 0 when none.
  virtual UINT TrackPopup(const std::vector<MenuItem>& items, int x, int y) { return 0; }
  virtual void ShowFrame(CFrameWnd* frame, int nCmdShow) = 0;
  virtual void ShellOpen(const CString& path) = 0;  // the user's program for the file type
  virtual int Run() = 0;                            // the message loop, until the main window closes
  // Printing of a view: 0 print (with the print dialog), 1 preview, 2 page set-up.
  virtual void PrintView(CView* view, int mode) = 0;
  // Shows a modeless dialog (its controls exist and OnInitDialog has run); the backend
  // forgets it when the window is destroyed. Headless: nothing to show.
  virtual void ShowModeless(CDialog* dlg) {}
  // The clipboard was changed and closed (ui/clipboard.h): the backend hands what it can show to
  // the desktop. Headless: the data stays in the layer's memory.
  virtual void ClipboardChanged() {}
  // The width in pixels of text as control c shows it (its own font), or -1 when the backend
  // does not draw the control itself (headless: the program measures with its own fonts).
  virtual int TextWidth(CWnd* c, const CString& text) { return -1; }
  // Where the mouse cursor is, in the client coordinates of window w (outside its client area
  // too); false when the backend cannot tell (headless: only where a test placed it).
  virtual bool CursorPos(CWnd* w, int& x, int& y) { return false; }
};

CUiBackend& AfxGetBackend();
void AfxSetBackend(CUiBackend* b);
