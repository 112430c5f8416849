// libFuzzer target of the combination library reader: any bytes as "Force.lib", every group
// listed and read into combinations.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/othersections.h"
#include "export/combinationlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_forcelib_" + std::to_string(getpid()) + ".lib";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  LibFile lib(path.c_str());
  if (lib.Failed()) return 0;
  std::vector<Combination> out;
  for (const std::string& title : CombinationGroupTitles(lib)) ReadCombinationGroup(lib, title.c_str(), out);
  return 0;
}
