// posta-smoke-driver: Posta on the Qt backend driven for the screenshots of the smoke run (a test
// tool, not part of the program). It opens a job and then
//   handover SECONDS [PNG]: starts the node pick for the curve viewer and clicks the highest node
//                     of the view, so that Tracel starts on the job and draws that node's curve;
//                     Posta's own window is saved to PNG (Tracel's comes up over it on a screen
//                     without a window manager); the windows stay up for SECONDS;
//   dialog ID:        runs menu command ID (a dialog) and stays in it until it is ended.
// Usage: posta-smoke-driver NAME.SYS handover SECONDS [PNG] | NAME.SYS dialog ID
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "doc/ModelStore.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "app/PostaView.h"
#include "app/TracelHandOver.h"
#include "qt/qtbackend.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 || (std::strcmp(argv[2], "handover") && std::strcmp(argv[2], "dialog"))) {
    std::fprintf(stderr, "usage: posta-smoke-driver NAME.SYS handover SECONDS [PNG] | NAME.SYS dialog ID\n");
    return 2;
  }
  QtInitForTests(argc, argv);
  int status = 0;
  {
    CPostaApp app;
    char* args[] = {argv[0], argv[1]};
    app.SetArgs(2, args);
    if (!app.InitInstance()) return 1;
    QtProcessEvents(800);
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    auto* view = frame ? dynamic_cast<CPostaView*>(frame->GetActiveView()) : nullptr;
    if (!view || ModelStore().nodes.GetCount() == 0) {
      std::fprintf(stderr, "posta-smoke-driver: the job did not open\n");
      return 1;
    }
    if (!std::strcmp(argv[2], "dialog")) {
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(std::atoi(argv[3]), 0), 0);
    } else {
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdPickTracelNode, 0), 0);
      QtProcessEvents(100);
      // The highest node drawn (its response is the largest of the building).
      const ViewNode* target = nullptr;
      const PostaModelStore& m = ModelStore();
      for (int p = 0; p < m.nodes.GetCount(); ++p) {
        const ViewNode* n = m.nodes.GetAt(p);
        if (n->used && (!target || n->xyz[2] > target->xyz[2])) target = n;
      }
      if (!target || !view->PickRunning(kPickTracel)) {
        std::fprintf(stderr, "posta-smoke-driver: no node to pick\n");
        status = 1;
      } else {
        // A Tracel slower to start than the hand-over waits drops the first node: once its window
        // answers, the node is picked again, as a user would.
        const bool running = FindTracelWindow() != 0;
        QtClick(view, target->winX, target->winY, false);
        for (int i = 0; i < 300 && !running && !FindTracelWindow(); ++i) QtProcessEvents(100);
        if (!running) {
          QtProcessEvents(500);
          QtClick(view, target->winX, target->winY, false);
        }
        QtProcessEvents(300);
        if (argc == 5 && !QtGrabMainWindow(argv[4])) std::fprintf(stderr, "posta-smoke-driver: no picture of Posta\n");
        std::printf("posta-smoke-driver: node %d handed over\n", target->number);
        std::fflush(stdout);
        for (int i = 0, n = std::atoi(argv[3]) * 10; i < n; ++i) QtProcessEvents(100);
      }
    }
    if (frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  return status;
}
