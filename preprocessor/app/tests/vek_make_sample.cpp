// vek-make-sample: writes the sample projects of samples/building and samples/walls, made with
// Vek's own store (a tool of the tests and of the samples' upkeep, not part of the program): the
// 3-storey steel frame with its sections, beam loads, rigid floors, node masses, modes, spectrum
// and load combinations,
// and the 3-storey concrete box of walls with openings, shell slabs and a column. Both are
// shown on the 3-D platform. The vekapp tests check that the shipped projects still equal what
// this writes.
// Usage: vek-make-sample FOLDER  (writes FOLDER/BUILD3.PRJ and FOLDER/WALLS2.PRJ)
#include <unistd.h>

#include <cstdio>

#include "app/application.h"
#include "app/wiring.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "export/tests/samplebuilding.h"
#include "export/tests/samplewalls.h"

namespace {

// A fresh store filled by `build`, saved as JOB.PRJ in the current folder.
bool WriteSample(const char* job, void (*build)()) {
  ClearModel(Model());
  SetDefaultSettings(Model());
  build();
  Model().viewSettings.viewMode = 3;
  std::snprintf(Model().project.jobName, sizeof Model().project.jobName, "%s", job);
  if (SaveProject(false) == 1) return true;
  std::fprintf(stderr, "vek-make-sample: %s.PRJ not written\n", job);
  return false;
}

}  // namespace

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
  if (!WriteSample("BUILD3", BuildSampleBuildingProject) || !WriteSample("WALLS2", BuildSampleWalls)) return 1;
  return 0;
}
