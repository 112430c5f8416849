// libFuzzer target: a project file of arbitrary bytes read into the model store. The reader
// must accept or refuse it (leaving an empty, unnamed model) without reading out of bounds,
// overflowing or allocating absurdly. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a
// well-formed file of every accepted version into DIR and exits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/interaction.h"
#include "app/modelstore.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "../tests/oldfixture.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    fs::create_directories(seeds);
    for (int V : kAcceptedVersions) {
      std::vector<uint8_t> b = OldFixture(V).Build();
      std::ofstream f(std::string(seeds) + "/v" + std::to_string(V) + ".prj", std::ios::binary);
      f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::exit(0);
  }
  // The reader deletes autosave copies of the job in the current folder: work in a scratch one.
  std::string tmpl = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                     "/fuzzprjXXXXXX";
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadOutcome out = ReadProjectImage(data, size);
  // A refused body leaves nothing behind; an accepted one is written again without trouble.
  if (out == LoadOutcome::BodyFailed && (g_ProjectData.jobName[0] || g_StoreyConfig.storeyCount != 0))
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
