// ScreenPlace: where Posta's windows stand on the screen, as the window system has them.
#pragma once

#include "base/geometry.h"
#include "msg/CWnd.h"

// The view's client area on the screen (the window stack's area and the panel's corner).
CRect ViewAreaOnScreen();
// Where the window system puts a window's client area on the screen (false: it does not know);
// main installs the backend's answer before the application starts.
void SetScreenRectSource(bool (*source)(CWnd* w, int& x, int& y, int& cx, int& cy));
// A window's rectangle on the screen as the window system has it (the layer's record without it).
CRect WindowOnScreen(CWnd* w);
