// qtbackend: runs a window-layer application on Qt 6. This header carries no Qt types, so
// programs compiled with the system's GBK literals can call it.
#pragma once
#include <string>
#include <vector>

class CWinApp;
class CWnd;

// Creates the Qt application, installs the Qt backend, runs InitInstance and the message
// loop; returns the exit status (1 when InitInstance fails).
int RunQtApplication(int argc, char** argv, CWinApp* app);

// A windowed program's options, answered before any window opens: "--help" (or "-h") prints the
// usage and gives 0, any other "--" option prints it to the error stream and gives 2 (a file path
// never starts with "--"); -1 when the program goes on.
int AnswerProgramOptions(int argc, char** argv, const char* program, const char* usage);

// For window tests: make the Qt application and install the backend without running a loop.
void QtInitForTests(int argc, char** argv);
void QtShutdownForTests();
// Every modal window shown from now on (dialog, message box, file or colour dialog) is
// cancelled as soon as it has been laid out and painted; its title (UTF-8) is recorded.
void QtSetAutoCancel(bool on);
std::vector<std::string> QtShownModalTitles();
// Pages of print previews drawn before they were cancelled (each preview is paged through).
int QtPreviewPagesShown();
void QtProcessEvents(int ms);
// The main window is shown and not minimised.
bool QtMainWindowVisible();
// The text the main window's status bar shows in its message pane (UTF-8; empty when none).
std::string QtStatusMessage();
// Titles (UTF-8) of the main window's visible toolbars, in creation order.
std::vector<std::string> QtToolBarTitles();
// Saves the main window's picture (PNG); false when there is none.
bool QtGrabMainWindow(const std::string& pngPath);
// Input as the toolkit delivers it, for window tests: a key press (a virtual key of the layer,
// or 0 for a key that only types; the text it types in UTF-8; Shift held) to the focused widget, and a left click (or
// double click) at a client point of a window of the layer. Both process the events before returning.
void QtPressKey(unsigned vk, const std::string& utf8Text, bool shift);
void QtClick(CWnd* w, int x, int y, bool doubleClick);
// Clicks the main window's menu entry at the path of entry texts (the program's own, GBK, as its
// menu resource gives them), each pop-up opened on the way; false when an entry is missing, the
// last one is disabled or opens a pop-up. Processes the events before returning.
bool QtTriggerMenu(const std::vector<std::string>& path);
// Opens the main window's menus along the path (as QtTriggerMenu names them) and rests the cursor
// on the last entry without choosing it; false when an entry is missing or opens a pop-up.
// QtCloseMenus closes every open menu, as a click beside them does.
bool QtHoverMenu(const std::vector<std::string>& path);
void QtCloseMenus();
// Closes the main window as the window system's close box does (the close request goes to the
// frame's window, not to the layer), then processes the events.
void QtCloseMainWindow();
// Mouse input to a window of the layer at a client point, as the toolkit delivers it: a press or
// release of one button (1 left, 2 right, 4 middle), a move with the buttons held (the same bits
// or-ed), or a wheel turn (the angle in `button`, 120 a notch, positive away from the user).
enum class QtMouseAction { kPress, kRelease, kMove, kWheel };
void QtMouse(CWnd* w, QtMouseAction action, int button, int x, int y, int held = 0);
// The next pop-up menu shown takes the item of this command, highlighted and Enter; the texts
// (UTF-8) of the last pop-up menu shown, separators left out.
void QtChoosePopupItem(unsigned id);
std::vector<std::string> QtLastPopupItems();
// The check of each item of the last pop-up menu shown: 1 checked, 0 not, -1 no check item.
std::vector<int> QtLastPopupChecks();
// A right click on the main window's toolbar of that title (UTF-8), or on the status bar for an
// empty title, as the toolkit delivers it; false when that bar is not shown.
bool QtRightClickBar(const std::string& utf8Title);
bool QtStatusBarVisible();
// The shape of the toolkit's cursor over a window of the layer (a CursorShape of ui/menu.h); -1
// without a widget or for a shape the layer does not use.
int QtCursorOf(CWnd* w);
// The context menu request of a right click at a client point of a window of the layer, as the
// toolkit sends it (up the widgets until one takes it).
void QtContextMenuRequest(CWnd* w, int x, int y);
// Activates the top-level window of a window of the layer, as a click on its caption would; the
// window is the active one; its colours are the active ones whether it is active or not.
void QtActivate(CWnd* w);
bool QtIsActive(CWnd* w);
bool QtDrawnActive(CWnd* w);
// The top-level window of a window of the layer is minimised.
bool QtIsMinimized(CWnd* w);
// The window is a tool window of the main window (it stays above it), and it is shown.
bool QtIsToolWindowOfMain(CWnd* w);
bool QtIsShown(CWnd* w);
// Resizes the main window as the user would, then processes the events.
void QtResizeMainWindow(int cx, int cy);
// The screen rectangle of a window of the layer (its client area for a view); false when it has
// no widget.
bool QtScreenRect(CWnd* w, int& x, int& y, int& cx, int& cy);
// The window of the layer whose widget has the toolkit's focus, or null.
CWnd* QtFocusWindow();
