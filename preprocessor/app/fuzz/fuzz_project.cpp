// libFuzzer target: a project file of arbitrary bytes read into the model store. The reader
// must accept or refuse it (leaving an empty, unnamed model) without reading out of bounds,
// overflowing or allocating absurdly. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a
// well-formed file of every accepted version into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/fuzz/projectfuzz.h"
#include "app/interaction.h"
#include "app/modelstore.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "../tests/oldfixture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string seeds = FuzzSeedDir();
  if (!seeds.empty()) {
    for (int V : kAcceptedVersions) WriteFuzzSeed(seeds, "v" + std::to_string(V) + ".prj", OldFixture(V).Build());
    std::exit(0);
  }
  EnterFuzzScratchDir("fuzzprj");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzProjectImage(data, size, [] { return g_ProjectData.jobName[0] || g_StoreyConfig.storeyCount != 0; });
}
