// libFuzzer target: a project file of arbitrary bytes read into the model store with the wall
// section in place. The reader must accept or refuse it (leaving an empty, unnamed model)
// without reading out of bounds or allocating absurdly; an accepted file is written again, read
// again and written once more to the same bytes. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target
// writes a small model (two storeys of walls, one with a window, a wall load) into DIR and exits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/interaction.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "app/tables.h"
#include "elements/wall/wallcmd.h"
#include "elements/wall/wallelement.h"
#include "elements/wall/wallkind.h"

namespace fs = std::filesystem;

static std::vector<uint8_t> SeedModel() {
  ClearModel();
  SetDefaultSettings();
  std::strcpy(g_ProjectData.jobName, "SEED");
  MaterialRecord m;
  g_MaterialArray.Add(m);
  g_CurrentProperty.material = 1;
  for (double z : {3.0, 6.0}) {
    OnGenerateWalls(1, {{0, 0, z}, {6, 0, z}});
    OnGenerateWalls(1, {{6, 0, z}, {6, 4, z}});
  }
  WallElement& w = *WallTable.GetAt(0);
  w.openingKind = 2;
  w.opening[0] = 1.2, w.opening[1] = 1.5, w.opening[2] = 0.9, w.opening[3] = 2;
  WallLoad L;
  L.S[6] = 2;
  L.S[0] = 1;
  w.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddWallLoad(L)));
  return BuildProjectImage();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallWallKind();
  std::string tmpl = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                     "/fuzzwallXXXXXX";
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) __builtin_trap();
  if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    fs::create_directories(seeds);
    std::vector<uint8_t> b = SeedModel();
    std::ofstream out(std::string(seeds) + "/walls685.prj", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadOutcome out = ReadProjectImage(data, size);
  if (out == LoadOutcome::BodyFailed && (g_ProjectData.jobName[0] || WallTable.GetCount() || WallLoadArray.GetCount()))
    __builtin_trap();
  if (out == LoadOutcome::Loaded) {
    std::vector<uint8_t> again = BuildProjectImage();
    if (ReadProjectImage(again.data(), again.size()) != LoadOutcome::Loaded) __builtin_trap();
    if (BuildProjectImage() != again) __builtin_trap();
  }
  ScriptedUI().Clear();
  ClearModel();
  SetDefaultSettings();
  return 0;
}
