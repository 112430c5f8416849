// apphelpers: small services of the whole pre-processor: a message pump for long loops, the
// active view and document, message boxes that leave the view's picture alone, the modified
// flag and the normalisation of a pixel rectangle.
#pragma once
#include <cstddef>

#include "base/CString.h"

class CVekView;
class CDocument;
class InputOperation;

// Keeps the windows alive for a pause of ms milliseconds: pending messages are dispatched (at
// most 52 in a pass, none after a quit request, which stays set for the main loop), then the
// pump sleeps 5 ms and goes again until the time is over. While it runs the operation's kind is
// kPumpingMessages, so clicks and keys arriving meanwhile do nothing; it is restored at the end.
void PumpMessages(int ms, InputOperation* op);
// The active view of the main frame (null when there is none or it is not Vek's view).
CVekView* GetActiveVekView();
CDocument* GetActiveVekDoc();
// The program's message box; while it is up the active view does not rebuild its picture.
int ShowMessageBox(const char* text, unsigned type, unsigned helpId);
// The active document's modified flag (nothing without a view or document).
void SetModelModified(bool modified);

struct IntRange {
  // left <= right and top <= bottom, exchanging where needed.
  static void Normalize(int& left, int& top, int& right, int& bottom);
};
