// libFuzzer target: an analysis data file of arbitrary bytes read into the core's model. The reader
// must refuse it with a coded message or accept it, never read out of bounds, overflow, loop without
// end or allocate beyond what the counts of the file can justify.
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DKAVEL_FUZZ=ON && cmake --build build-fuzz --target
//   fuzz_datafile mkdir corpus && KAVEL_FUZZ_WRITE_SEEDS=corpus build-fuzz/bin/fuzz_datafile
//   build-fuzz/bin/fuzz_datafile -max_len=4096 -rss_limit_mb=1024 -timeout=20 -close_fd_mask=1 corpus
#include <analysislib/run_context.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/readmodel.h"
#include "kavelcore/spectrum_input.h"
#include "stability/stability.h"

namespace {

// Seeds: a cantilever in every node and frame segment the core reads, and the counts at their limits.
const char* const kSeeds[] = {
    ("SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 F=0 0 -10 0 0 0\n\n"
     "JOINT\n1 C=0 0 0\n2 C=4 0 0\n\nFRAME\n1 0 0 O=2\n1 N=1 B=0.5 0.3 E=3E7 C=0\n"
     "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n"),
    ("SYSTEM:\nN=3 L=2\n\nJOINT\n1 C=0 0 0\n2 C=0 0 3\n3 C=4 0 3\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\n"
     "MASTER\n2 3 1 M=3\n\nTOWER\n1 3 T=1\n\nNDLEVEL\n2 3 L=1\n\nTEMPERATURE\n1 3 T=20 0\n\n"
     "MASS\n3 M=2(8) 0 0 0 0\n\nLSPRING\n1 N=1 0 T=1 K=1E6 DIR1=1 0 0\n\nDISPLACEMENT\n1 DIR1=0 0 1 T=1 U=0.01 0\n\n"
     "SFRAME\n1 1 0\n1 Z=H400*200*8*12 L=0 0 0 0 E=2.06E8\n1 PY=-10 0 -10 1\n1 1 2 M=1 DIR3=1 0 0 L=1 0\n"
     "2 2 3 M=1 L=0 1\n"),
    ("SYSTEM:\nN=2147483647 L=2147483647\n\nJOINT\n1 C=1E400 0 0\n\nRESTRAINT\n1 2 2147483647 R=1\n"
     "1 R=2147483647(1 2 3)\n"),
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    int k = 0;
    for (const char* s : kSeeds) {
      const std::string path = std::string(dir) + "/seed" + std::to_string(k++);
      if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(s, f);
        std::fclose(f);
      }
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kcore::DataFile df;
  kcore::Model m;
  try {
    df.parse(std::string(reinterpret_cast<const char*>(data), size));
    kcore::read_model(df, m);
    kcore::SpectrumInput spectrum;
    kcore::read_spectrum_segment(df.find("SPEC"), spectrum);
    // The combinations, the buckling request and the stage count are read after the model.
    (void)kcore::read_stability_input(df, m);
  } catch (const kcore::CoreError&) {
  } catch (const alib::RunStop&) {
  }
  return 0;
}
