// vek-make-sample: writes the sample building of samples/building as a Vek project, made with Vek's
// own store (a tool of the tests and of the sample's upkeep, not part of the program): the 3-storey
// steel frame with its sections, beam loads, node masses, modes and load combinations, shown on the
// 3-D platform. The vekapp tests check that the shipped project still equals what this writes.
// Usage: vek-make-sample FOLDER  (writes FOLDER/BUILD3.PRJ)
#include <unistd.h>

#include <cstdio>

#include "application.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "samplebuilding.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vek-make-sample FOLDER\n");
    return 2;
  }
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "vek-make-sample: no folder %s\n", argv[1]);
    return 1;
  }
  InstallVekKinds();
  ClearModel();
  SetDefaultSettings();
  BuildSampleBuilding();
  Model().viewSettings.viewMode = 3;
  std::snprintf(Model().project.jobName, sizeof Model().project.jobName, "BUILD3");
  if (SaveProject(false) != 1) {
    std::fprintf(stderr, "vek-make-sample: BUILD3.PRJ not written\n");
    return 1;
  }
  return 0;
}
