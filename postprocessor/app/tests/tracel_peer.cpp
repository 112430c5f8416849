// tracel_peer: the curve viewer's program headless, for the hand-over test of Posta. It is what
// Posta starts in place of the windowed Tracel: Tracel's application on the scripted backend,
// listening for other programs' messages. When the first curve has arrived (or after 8 s) it
// writes "node direction kind points path" to the file named by $POSTA_PEER_OUT and ends.
#include <cstdio>
#include <cstdlib>

#include "app/TracelApp.h"
#include "doc/ReadDoc.h"
#include "ui/testhooks.h"

int main(int argc, char** argv) {
  CScriptedBackend hooks;
  hooks.m_quiet = true;
  AfxSetBackend(&hooks);
  CTracelApp app;
  app.SetArgs(argc, argv);
  if (!app.InitInstance()) return 3;
  CMsgQueue& q = AfxGetQueue();
  CReadDoc* doc = nullptr;
  for (int i = 0; i < 320; ++i) {
    q.WaitSources(25);
    q.PumpUntilIdle();
    doc = GetActiveReadDoc();
    if (doc && doc->m_curves.GetCount() > 0) break;
  }
  const char* out = std::getenv("POSTA_PEER_OUT");
  if (out) {
    if (FILE* f = std::fopen(out, "w")) {
      if (doc && doc->m_curves.GetCount() > 0) {
        const ResponseCurve& c = doc->m_curves[0];
        std::fprintf(f, "%d %d %d %d %s\n", c.m_node, c.m_direction, c.m_kind, c.GetCount(),
                     doc->GetPathName().GetString());
      }
      std::fclose(f);
    }
  }
  if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
  app.ExitInstance();
  return 0;
}
