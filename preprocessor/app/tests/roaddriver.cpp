// roaddriver: screenshots, menu commands and dialog answers of the road's drivers.
#include "app/tests/roaddriver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "qt/qtbackend.h"
#include "app/tests/qtkeys.h"
#include "app/tests/roadqt.h"
#include "ui/afxwin.h"

namespace {
// Numbers screenshots, sends menu commands and answers the dialogs they open. The folder and
// counter here are shared by the shots, so RoadSetShots comes first. An answer must be queued
// before the RoadCommand that opens its dialog, since a modal dialog holds that call until it
// ends.
std::string g_shots;
int g_step = 0;
}  // namespace

void RoadFail(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  // _Exit runs no exit handlers and need not flush buffers, so step lines already printed are
  // pushed out here.
  std::fflush(stdout);
  std::_Exit(1);
}

void RoadSetShots(const std::string& folder, int taken) {
  g_shots = folder;
  // With 4 taken, the next shot is 05.
  g_step = taken;
}

void RoadShot(const std::string& name) {
  QtProcessEvents(300);
  char file[64];
  std::snprintf(file, sizeof file, "%02d-%s.png", ++g_step, name.c_str());
  const std::string cmd = "import -window root '" + g_shots + "/" + file + "'";
  if (std::system(cmd.c_str()) != 0) RoadFail("no screenshot " + std::string(file));
}

void RoadStep(const std::string& name) {
  RoadShot(name);
  std::printf("step %02d %s\n", g_step, name.c_str());
  std::fflush(stdout);
}

bool RoadCommand(CFrameWnd* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(frame);
  if (!ui.m_bEnabled) return false;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  AfxGetQueue().PumpUntilIdle();
  QtProcessEvents(50);
  return true;
}

CDialog* RoadActiveDialog() {
  for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
    if (w->Kind() == WndKind::Dialog) return static_cast<CDialog*>(w);
  return nullptr;
}

void RoadAnswerDialog(const std::string& shot, std::function<void(CDialog*)> fill) {
  QtQueueModalAnswer([shot, fill] {
    CDialog* d = RoadActiveDialog();
    if (!d) RoadFail("no dialog for " + shot);
    if (fill) fill(d);
    QtProcessEvents(100);
    if (!shot.empty()) RoadStep(shot);
    // Kept to tell afterwards whether Enter closed this window; d is asked only if the same one is
    // still up.
    const void* modal = QtActiveModal();
    QtKeyClick('\r');
    QtProcessEvents(100);
    if (QtActiveModal() == modal && !d->IsEnded()) {
      std::printf("note %s ended by its OK command\n", shot.c_str());
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  });
}

void RoadWaitAnswered(const char* what) {
  // The count drops when an answer is taken from the queue, before it runs.
  for (int i = 0; i < 100 && QtPendingModalAnswers() > 0; ++i) QtProcessEvents(100);
  if (QtPendingModalAnswers() > 0) RoadFail(std::string("no window came up for ") + what);
}
