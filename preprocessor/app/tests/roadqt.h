// roadqt: what the road drivers need of the toolkit beside the window layer's own test calls:
// answers to modal windows, run from inside their own event loop, and text typed as key clicks.
// Kept apart from the sources that include the program's headers (their literals are GBK).
#pragma once
#include <functional>

// Queues an answer for the next modal window: once one is up and painted, the answer runs inside
// its loop (it may fill the window, photograph the screen and press keys). One answer per modal
// window, in order; a window that comes up with an empty queue is left to the caller.
void QtQueueModalAnswer(std::function<void()> answer);
// Answers still waiting for their window.
int QtPendingModalAnswers();
// The modal window up now (an identity to compare, not to use), or null.
const void* QtActiveModal();
// Each character of the UTF-8 text as a key click to the focused widget; false without one.
bool QtTypeText(const char* utf8);
// Makes the main window the active one (a screen without a window manager activates nothing by
// itself once a modal window has closed), so that clicks and keys reach its widgets.
void QtActivateMainWindow();
// Gives the keyboard focus to the widget at a screen point (its window activated first); false
// when there is none.
bool QtFocusWidgetAt(int x, int y);
// The answer to a modal window that is up for more than 1.5 s with no queued answer (a message
// box nobody asked for); none by default.
void QtSetDefaultModalAnswer(std::function<void()> answer);
