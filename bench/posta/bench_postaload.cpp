// bench_postaload: loading a generated building of 50,000 nodes and 100,000 elements into Posta's
// model store, by the library file NAME.DKV and by the job files NAME.SYS/ID/XYZ/PL, each beside a
// plain read of the bytes of the files that path reads (the floor any loader stands on). The job
// files are loaded on 1 thread and on the run's thread count (KAVEL_THREADS, else the cores): the
// benchmark's argument, 0 standing for the run's count.
//   50 x 50 nodes a floor, 20 floors: 47,500 columns (steel members), 49,000 beams (frame members),
//   3,500 floor shells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "posta/building_job.h"
#include "kavellib/library.h"

namespace {

using namespace postabench;

long long ReadAll(const std::vector<std::string>& files) {
  static std::vector<char> buf(1 << 20);
  long long total = 0;
  for (const std::string& f : files) {
    FILE* fp = std::fopen(f.c_str(), "rb");
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), fp)) > 0;) total += static_cast<long long>(n);
    std::fclose(fp);
  }
  return total;
}

void Load(benchmark::State& state, const char* sub, bool library) {
  const Job& j = Building();
  for (auto _ : state) {
    bool ok = CPostaDoc::LoadJob((j.dir + sub).c_str());
    if (!ok || ModelStore().nodes.GetCount() != N || ModelStore().ElementCount() != 100000 ||
        !ModelStore().shells.GetCount() || (library && ModelStore().frames.GetCount() != 49000))
      state.SkipWithError("the building did not load whole");
  }
  long long bytes = 0;
  for (const std::string& f : library ? j.libraryFiles : j.jobFiles) bytes += std::filesystem::file_size(f);
  state.SetBytesProcessed(state.iterations() * bytes);
  ClearModelStore();
}

// The load's threads for one benchmark: argument 1 one thread, 0 the run's count (KAVEL_THREADS as
// the benchmark was started with, else the cores it may run on); the setting is put back after.
class RunThreads {
 public:
  explicit RunThreads(int64_t threads) {
    if (const char* v = std::getenv("KAVEL_THREADS")) saved_ = v, had_ = true;
    if (threads > 0) setenv("KAVEL_THREADS", std::to_string(threads).c_str(), 1);
  }
  ~RunThreads() {
    if (had_)
      setenv("KAVEL_THREADS", saved_.c_str(), 1);
    else
      unsetenv("KAVEL_THREADS");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

void BM_LoadLibraryFile(benchmark::State& s) {
  RunThreads threads(s.range(0));
  Load(s, "/lib/JOB.SYS", true);
}
void BM_LoadJobFiles(benchmark::State& s) {
  RunThreads threads(s.range(0));
  Load(s, "/job/JOB.SYS", false);
}
void BM_ReadBytesLibraryFile(benchmark::State& s) {
  long long n = 0;
  for (auto _ : s) benchmark::DoNotOptimize(n = ReadAll(Building().libraryFiles));
  s.SetBytesProcessed(s.iterations() * n);
}
void BM_ReadBytesJobFiles(benchmark::State& s) {
  long long n = 0;
  for (auto _ : s) benchmark::DoNotOptimize(n = ReadAll(Building().jobFiles));
  s.SetBytesProcessed(s.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ReadBytesLibraryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLibraryFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesJobFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJobFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Building();  // generated once, before any timing
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(Building().dir);
  return 0;
}
