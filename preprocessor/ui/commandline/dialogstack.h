// dialogstack: where the pre-processor's modeless windows go. The parameter dialogs a command
// opens are stacked downward along the left edge of the view, starting a new column when one
// would hang more than 40 pixels below the view; the tool box sits at a remembered bottom-left
// corner. The corners and the last size of a resizable parameter dialog are kept in the profile
// (section "Settings", entry "DlgPos") from one run to the next.
//
// Positions are screen pixels. The view is the program's active view (BalloonActiveView); its
// client rectangle in screen pixels bounds every placement. A window that was destroyed behind
// the stack's back (and has deleted itself) is recognised by its handle and never touched.
#pragma once
#include <vector>

#include "model/vekstore.h"
#include "ui/afxwin.h"

class DialogStack {
 public:
  static constexpr PartLife kLife = PartLife::kSession;

  struct Entry {
    CWnd* wnd;
    HWND hwnd;  // the handle it had when added
    bool Alive() const { return hwnd && CWnd::FromHandle(hwnd) == wnd; }
  };
  std::vector<Entry> below;               // parameter dialogs, stacked downward in opening order
  std::vector<Entry> above;               // windows stacked upward from a remembered corner (the tool box)
  int belowLeft = -1, belowTop = -1;      // screen corner of the first dialog of below (-1: none)
  int aboveLeft = -1, aboveBottom = -1;   // screen left and bottom of the first window of above
  int paramWidth = -1, paramHeight = -1;  // last size of a resizable parameter dialog

  // Reads "DlgPos" (six integers); a missing, empty or unreadable entry sets all six to -1.
  void LoadPosition();
  // Places a dialog below those already stacked, adds it, shows it, focus back to the view.
  void Show(CWnd* dlg);
  // Places a window above those in `above` from the remembered corner, adds it, shows it.
  void ShowAtSavedPosition(CWnd* wnd);
  // Remembers the first dialog's corner and the size of every parameter dialog, destroys every
  // dialog of `below` and empties it.
  void CloseAll();
  // Remembers the first window's left and bottom, destroys every window of `above`.
  void CloseAbove();
  // CloseAbove, CloseAll, then writes "DlgPos" ("%d %d %d %d %d %d").
  void SavePosition();
};
inline DialogStack& Dialogs() { return Model().part<DialogStack>(); }

// The client rectangle of a window in screen pixels: the toolkit's answer when a provider is set
// (the window program's menu and bars are laid out by the toolkit, so only it knows where the
// view really is), else the window's placement added up its parents.
CRect ScreenClientRect(const CWnd* w);
void SetScreenRectProvider(bool (*provider)(CWnd* w, int& x, int& y, int& cx, int& cy));
