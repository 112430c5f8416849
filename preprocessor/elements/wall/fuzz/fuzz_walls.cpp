// libFuzzer target: a project file of arbitrary bytes read into the model store with the wall
// section in place. The reader must accept or refuse it (leaving an empty, unnamed model)
// without reading out of bounds or allocating absurdly; an accepted file is written again, read
// again and written once more to the same bytes. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target
// writes a small model (two storeys of walls, one with a window, a wall load) into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/fuzz/projectfuzz.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "wall/wallcmd.h"
#include "wall/wallelement.h"
#include "wall/wallkind.h"

static std::vector<uint8_t> SeedModel() {
  StartSeedModel();
  for (double z : {3.0, 6.0}) {
    OnGenerateWalls(1, {{0, 0, z}, {6, 0, z}});
    OnGenerateWalls(1, {{6, 0, z}, {6, 4, z}});
  }
  WallElement& w = *WallData().table.GetAt(0);
  w.openingKind = 2;
  w.opening[0] = 1.2, w.opening[1] = 1.5, w.opening[2] = 0.9, w.opening[3] = 2;
  WallLoad L;
  L.S[6] = 2;
  L.S[0] = 1;
  w.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddWallLoad(L)));
  return BuildProjectImage();
}

KAVEL_PROJECT_FUZZ_TARGET(InstallWallKind, "fuzzwall", "walls685.prj", SeedModel, [] {
  return Model().project.jobName[0] || WallData().table.GetCount() || WallData().loads.GetCount();
})
