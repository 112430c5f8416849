// qtkeys: key clicks as the window system delivers them (the frame's shortcuts see them first),
// for the window tests; kept apart from the sources that include the program's headers.
#pragma once

#include <functional>

// One click of an ASCII key ('\r' Enter, '\x1b' Esc) to the focused widget, with Ctrl held when
// asked; the events are processed before it returns. False when no widget has the focus.
bool QtKeyClick(char key, bool ctrl = false);

// The right end, in screen pixels, of the ink of the widget at the screen point (x, y) drawn on
// its own (a label's text even where another widget covers it); -1 when nothing is drawn there.
int QtInkRightEnd(int x, int y);

// Runs `answer` once a modal window other than the one up now is shown: for a window that a
// modal window's own answer opens (the answers queued by QtQueueModalAnswer wait while one runs).
void QtAnswerNextModal(std::function<void()> answer);
