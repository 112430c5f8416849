// main: Vek, the pre-processor, on the Qt backend.
#include "app/application.h"
#include "qt/qtbackend.h"
#include "commandline/dialogstack.h"

namespace {
// Starts Vek: command-line options are answered first, then the application object is built and
// handed to the Qt loop.
const char kUsage[] =
    "usage: vek [NAME.PRJ]\n"
    "  Builds and edits the model of a structure and writes the analysis files. NAME.PRJ is a Vek\n"
    "  project (\".prj\" is added when the name has none); without it Vek starts on a new project.\n"
    "  --help    this text\n";
}  // namespace

int main(int argc, char** argv) {
  // A status of 0 or more ends the program with that value; a negative one lets it start.
  if (const int status = AnswerProgramOptions(argc, argv, "vek", kUsage); status >= 0) return status;
  SetScreenRectProvider(QtScreenRect);
  CVekApp app;
  return RunQtApplication(argc, argv, &app);
}
