// WindowStack: the modeless windows the pick operations open (information windows, the
// response-type window), placed down the left edge of the view and remembered from one run to the
// next through the profile string "DlgPos".
#pragma once

#include <vector>

#include "base/geometry.h"
#include "msg/CWnd.h"

class WindowStack {
 public:
  // The windows, process-wide, in opening order. They are placed down the left edge of the view's client area
  // (screen rectangle `area`), each below the ones open, in a new column to the right when one
  // would reach more than 40 pixels below the area; the first one starts where the first window
  // stood when they were last closed, and information windows (`infoWindow`) take the last one's
  // size.
  static void ShowWindowInStack(CWnd* window, const CRect& area, bool infoWindow = false);
  // Closes them all, remembering the first one's corner and the last information window's size.
  static void CloseWindows();
  static const std::vector<CWnd*>& StackedWindows();
  // The window was destroyed by its own hand: it leaves the list.
  static void ForgetWindow(CWnd* window);
  // "DlgPos" of section "Settings": "left,top,width,height,hscroll,vscroll"; the main frame loads
  // it at creation and saves it (after closing the windows) when it is destroyed.
  static void LoadWindowPositions();
  static void SaveWindowPositions();
  struct SavedPlace {
    long left = -1, top = -1, width = -1, height = -1;
    int hscroll = 0, vscroll = 0;
  };
  static SavedPlace& Saved();
};
