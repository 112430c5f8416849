/*
 * Converts a window placement to and from one line of comma-separated text, and supplies the
 * values for when none is stored. Parsing and formatting must keep the same field order.
 */
#include "base/placement.h"

#include <cstdio>

bool ParseWindowPlacement(const char* text, WindowPlacement& wp) {
  WindowPlacement p;
  if (!text || std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCmd, &p.minPosition.x,
                           &p.minPosition.y, &p.maxPosition.x, &p.maxPosition.y, &p.normal.left, &p.normal.top,
                           &p.normal.right, &p.normal.bottom) != 10)
    return false;
  wp = p;
  return true;
}

CString FormatWindowPlacement(const WindowPlacement& wp) {
  // Ten numbers and nine commas take at most 117 characters plus the terminator.
  char s[160];
  std::snprintf(s, sizeof s, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd, wp.minPosition.x, wp.minPosition.y,
                wp.maxPosition.x, wp.maxPosition.y, wp.normal.left, wp.normal.top, wp.normal.right, wp.normal.bottom);
  return CString(s);
}

WindowPlacement FirstStartPlacement(int workWidth, int workHeight) {
  WindowPlacement wp;
  wp.flags = 2;
  wp.showCmd = 3;
  wp.minPosition = CPoint(-1, -1);
  wp.maxPosition = CPoint(-1, -1);
  // A work area of 1920 by 1080 gives (-4, -4, 1924, 1084).
  wp.normal = CRect(-4, -4, workWidth + 4, workHeight + 4);
  return wp;
}
