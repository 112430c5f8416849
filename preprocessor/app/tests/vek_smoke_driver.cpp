// vek-smoke-driver: Vek on the Qt backend for the screenshots of the smoke run (a test tool, not
// part of the program). It opens a project, waits until the window is laid out and painted, then
// prints where things are on the screen, and stays up for SECONDS:
//   view X Y W H          the view's client area in screen pixels
//   toolbars Y0 Y1        the band between the window's top and the view (menu bar and toolbars)
//   member N X Y          the middle of beam-column N, projected by the view transform (members
//                         under the prompt bar's window, which floats over the frame until the
//                         docking bar holds it, are left out)
//   panel X Y W H         with the word panel: the restraint command is started from the menu
//                         and its parameter panel stacks beside the view; its screen rectangle
// Usage: vek-smoke-driver NAME.PRJ SECONDS [panel]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/appview.h"
#include "qt/qtbackend.h"
#include "commandline/dialogstack.h"
#include "frame/frameelement.h"
#include "interaction/promptbar.h"
#include "view/viewtransform.h"

int main(int argc, char** argv) {
  const bool panel = argc == 4 && std::string(argv[3]) == "panel";
  if (argc != 3 && !panel) {
    std::fprintf(stderr, "usage: vek-smoke-driver NAME.PRJ SECONDS [panel]\n");
    return 2;
  }
  QtInitForTests(argc, argv);
  SetScreenRectProvider(QtScreenRect);
  int status = 0;
  {
    CVekApp app;
    char* args[] = {argv[0], argv[1]};
    app.SetArgs(2, args);
    if (!app.InitInstance()) return 1;
    QtProcessEvents(800);
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    auto* view = frame ? dynamic_cast<CVekAppView*>(frame->GetActiveView()) : nullptr;
    int vx, vy, vw, vh, fx, fy, fw, fh;
    if (!view || FrameData().table.GetCount() == 0 || !QtScreenRect(view, vx, vy, vw, vh) ||
        !QtScreenRect(frame, fx, fy, fw, fh)) {
      std::fprintf(stderr, "vek-smoke-driver: the project did not open\n");
      return 1;
    }
    std::printf("view %d %d %d %d\n", vx, vy, vw, vh);
    std::printf("toolbars %d %d\n", fy, vy);
    int px = 0, py = 0, pw = 0, ph = 0;
    if (ThePromptBar()) QtScreenRect(ThePromptBar(), px, py, pw, ph);
    const ViewTransform& t = VekView().transform;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement& e = *FrameData().table.GetAt(p);
      const ModelNode* a = Model().nodes.GetByID(e.nodeI);
      const ModelNode* b = Model().nodes.GetByID(e.nodeJ);
      if (!a || !b) continue;
      const double mid[3] = {(a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2};
      int x, y;
      t.WorldToScreen(mid, x, y, nullptr);
      const bool underBar = vx + x >= px - 2 && vx + x < px + pw + 2 && vy + y >= py - 2 && vy + y < py + ph + 2;
      if (x > 2 && y > 2 && x < vw - 2 && y < vh - 2 && !underBar)
        std::printf("member %d %d %d\n", e.number, vx + x, vy + y);
    }
    if (panel) {
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(32933, 0), 0);  // node restraints
      QtProcessEvents(300);
      int x, y, w, h;
      const std::vector<DialogStack::Entry>& b = Dialogs().below;
      if (b.empty() || !b[0].Alive() || !QtScreenRect(b[0].wnd, x, y, w, h)) {
        std::fprintf(stderr, "vek-smoke-driver: no panel\n");
        return 1;
      }
      std::printf("panel %d %d %d %d\n", x, y, w, h);
    }
    std::fflush(stdout);
    for (int i = 0, n = std::atoi(argv[2]) * 10; i < n; ++i) QtProcessEvents(100);
    // The edits are given up, so closing asks no question.
    if (CVekDocument* d = TheVekDocument()) {
      d->Model().SetModifiedFlag(false);
      d->UpdateTitle();
    }
    if (frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  return status;
}
