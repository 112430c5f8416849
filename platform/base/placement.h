// placement: a main window's placement as the programs keep it in their profiles ("Settings",
// "WindowPos"): ten numbers "flags,show,min x,min y,max x,max y,left,top,right,bottom", the show
// command 3 for a maximised window and the normal (restored) rectangle in screen pixels.
#pragma once
#include "base/CString.h"
#include "base/geometry.h"

struct WindowPlacement {
  unsigned flags = 0, showCmd = 0;
  CPoint minPosition, maxPosition;
  CRect normal;
};

// The ten numbers of `text`; false (and `wp` untouched) unless all ten parse.
bool ParseWindowPlacement(const char* text, WindowPlacement& wp);
CString FormatWindowPlacement(const WindowPlacement& wp);
// A first start: maximised (flags 2, show 3), no minimised or maximised position (-1, -1), and a
// normal rectangle four pixels beyond each side of the work area.
WindowPlacement FirstStartPlacement(int workWidth, int workHeight);
