// apphelpers: the message pump, the active view and document, message boxes.
#include "interaction/apphelpers.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/clock.h"
#include "interaction/inputoperation.h"
#include "model/interaction.h"
#include "msg/CWnd.h"
#include "ui/afxwin.h"
#include "viewwindow/vekview.h"

// Services that act around the active view. GetActiveVekView walks from the application to its
// main frame to the view and gives null at a missing link; the document lookup, the message box
// and the modified flag build on it and tolerate that null. PumpMessages and ShowMessageBox each
// change a state while they wait and put it back afterwards.
void PumpMessages(int ms, InputOperation* op) {
  const uint8_t kind = op ? op->kind : 0;
  if (op) op->kind = kPumpingMessages;
  CMsgQueue& q = AfxGetQueue();
  // A negative ms counts as 0, and the time is tested after the pass, so even then one pass runs.
  const uint64_t end = GetClock().NowMs() + (uint64_t)std::max(ms, 0);
  for (;;) {
    for (int n = 0; n < 52 && !q.m_quit && q.PumpOne(); ++n) {
    }
    if (GetClock().NowMs() >= end) break;
    usleep(5000);
  }
  // op must outlive the pump, since its kind is written back here.
  if (op) op->kind = kind;
}

CVekView* GetActiveVekView() {
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  return frame ? dynamic_cast<CVekView*>(frame->GetActiveView()) : nullptr;
}

CDocument* GetActiveVekDoc() {
  CVekView* v = GetActiveVekView();
  return v ? v->GetDocument() : nullptr;
}

int ShowMessageBox(const char* text, unsigned type, unsigned) {
  CVekView* v = GetActiveVekView();
  const bool stale = v && v->IsSceneStale();
  if (v) v->SetSceneStale(false);
  const int r = UI().ShowMessageBox(text, (int)type);
  if (v && stale) v->SetSceneStale(true);
  return r;
}

void SetModelModified(bool modified) {
  if (CDocument* d = GetActiveVekDoc()) d->SetModifiedFlag(modified);
  UI().SetModelModified(modified);
}

void IntRange::Normalize(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}
