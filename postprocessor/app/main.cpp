// main: the post-processor on the Qt backend.
#include "app/PostaApp.h"
#include "qt/qtbackend.h"
#include "app/ScreenPlace.h"

namespace {
const char kUsage[] =
    "usage: posta [NAME.SYS]\n"
    "  Shows the results of an analysis: NAME.SYS is the system file the analysis chain (kavelrun NAME)\n"
    "  left beside the data file NAME. Without it Posta starts with an empty window.\n"
    "  --help    this text\n";
}  // namespace

int main(int argc, char** argv) {
  // A status of zero or more becomes the exit code before any application object exists; a
  // negative one lets the start go on.
  if (const int status = AnswerProgramOptions(argc, argv, "posta", kUsage); status >= 0) return status;
  SetScreenRectSource(QtScreenRect);
  CPostaApp app;
  // Only the address is passed, so `app` stays in main's scope until the run returns.
  return RunQtApplication(argc, argv, &app);
}
