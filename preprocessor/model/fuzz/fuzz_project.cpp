// libFuzzer target: a project file of arbitrary bytes read into the model store. The reader
// must accept or refuse it (leaving an empty, unnamed model) without reading out of bounds,
// overflowing or allocating absurdly. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a
// well-formed file of every accepted version into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/fuzz/projectfuzz.h"
#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "model/tests/oldfixture.h"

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
  return FuzzProjectImage(data, size,
                          [] { return Model().project.jobName[0] || Model().storeyConfig.storeyCount != 0; });
}
