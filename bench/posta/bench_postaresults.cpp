// bench_postaresults: Posta's envelopes over long result files, each beside a plain read of the same
// file's bytes in the unit the result reader hands out (one load combination, one output step).
//   Contour envelope: node stresses of plane elements (NAME.A2) of a 50,000-node job, 200 load
//     combinations (9 x 50,000 doubles each, 720 MB), von Mises largest value over all combinations.
//   Time-history maxima: displacements (NAME.RES) of a 5,000-node job with six free freedoms per node,
//     2,000 output steps (30,001 doubles each, 480 MB): each step's largest translation.
// Reported per run: time and the peak of heap bytes in use (every C++ allocation of the process is
// counted, with what the reader keeps between calls); the files sit in the page cache after their
// generation (warm runs).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"

// ---- heap accounting ------------------------------------------------------------------------
namespace {
std::atomic<long long> g_inUse{0}, g_peak{0};
void* Counted(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const long long now = g_inUse += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void Uncounted(void* p) {
  if (!p) return;
  g_inUse -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Counted(n); }
void* operator new[](size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {

constexpr int kContourNodes = 50000, kCombinations = 200;
constexpr int kHistoryNodes = 5000, kSteps = 2000;

struct Jobs {
  std::string dir, contour, history;  // base paths
};

void Put(std::vector<unsigned char>& b, const void* p, size_t n) {
  b.insert(b.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
}
void Framed(std::vector<unsigned char>& b, const std::vector<int32_t>& w) {
  const int32_t len = static_cast<int32_t>(4 * w.size());
  Put(b, &len, 4);
  Put(b, w.data(), 4 * w.size());
  Put(b, &len, 4);
}
void Save(const std::string& path, const std::vector<unsigned char>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// NAME.SYS, NAME.ID and NAME.XYZ of n nodes with `free` numbered freedoms each; control words 24
// (load combinations), 12 and 13 (output steps, displacements).
void WriteModel(const std::string& base, int n, int free, int combs, int steps) {
  std::vector<unsigned char> sys(936, 0), id, xyz;
  auto at = [&sys](size_t off, int32_t v) { std::memcpy(&sys[off], &v, 4); };
  const int neq = n * free;
  at(0, 928), at(932, 928), at(684, n), at(692, neq), at(696, neq), at(924, n);
  at(704 + 4 * 23, combs), at(704 + 4 * 11, steps), at(704 + 4 * 12, steps ? 1 : 0);
  Save(base + ".SYS", sys);
  Framed(id, {n, 7, 7 * n});
  std::vector<int32_t> col(7 * size_t(n), 0);
  for (int d = 0; d < free; ++d)
    for (int k = 0; k < n; ++k) col[size_t(d) * n + k] = k * free + d + 1;
  const int32_t len = 28 * n;
  Put(id, &len, 4), Put(id, col.data(), 4 * col.size()), Put(id, &len, 4);
  Save(base + ".ID", id);
  Framed(xyz, {n, 3, 3 * n});
  std::vector<double> c(3 * size_t(n));
  for (int k = 0; k < n; ++k)
    c[size_t(k)] = 6.0 * (k % 100), c[size_t(n + k)] = 5.0 * (k / 100 % 25), c[size_t(2 * n + k)] = 3.6 * (k / 2500);
  const int32_t xl = 24 * n;
  Put(xyz, &xl, 4), Put(xyz, c.data(), 8 * c.size()), Put(xyz, &xl, 4);
  Save(base + ".XYZ", xyz);
}

// Direct-access file of `records` records of `per` doubles, values from a cheap hash.
void WriteDirect(const std::string& path, long long records, size_t per, double last0) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::vector<double> r(per);
  for (long long k = 0; k < records; ++k) {
    for (size_t i = 0; i < per; ++i) r[i] = std::sin(0.001 * double(i) + 0.37 * double(k)) * (1 + (i % 7));
    if (last0 > 0) r[per - 1] = last0 * double(k + 1);  // the step's time
    std::fwrite(r.data(), 8, per, f);
  }
  std::fclose(f);
}

const Jobs& Generated() {
  static Jobs j = [] {
    Jobs g;
    g.dir = (std::filesystem::temp_directory_path() / ("bench_postaresults." + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g.dir);
    g.contour = g.dir + "/CONT";
    g.history = g.dir + "/HIST";
    WriteModel(g.contour, kContourNodes, 0, kCombinations, 0);
    WriteDirect(g.contour + ".A2", 9LL * kCombinations, kContourNodes, 0);
    WriteModel(g.history, kHistoryNodes, 6, 0, kSteps);
    WriteDirect(g.history + ".RES", kSteps, 6 * size_t(kHistoryNodes) + 1, 0.01);
    return g;
  }();
  return j;
}

// A fresh reader bound to the job: the reader's own scratch counts in the first run's peak.
void Bind(const std::string& base) {
  TheResult() = DResult();
  if (!TheResult().SetFileName(base.c_str(), 0)) std::abort();
}

// One plain pass over a file in blocks of `block` bytes.
long long ReadOnce(const std::string& path, size_t block) {
  std::vector<char> buf(block);
  FILE* f = std::fopen(path.c_str(), "rb");
  long long total = 0;
  for (size_t n; (n = std::fread(buf.data(), 1, block, f)) > 0;) total += static_cast<long long>(n);
  std::fclose(f);
  return total;
}

void Peak(benchmark::State& state, long long peak) {
  state.counters["peak_MB"] = benchmark::Counter(double(peak) / 1e6);
}

void BM_ContourEnvelope(benchmark::State& state) {
  Bind(Generated().contour);
  PostaSettings().options.planeKind = 2;
  long long peak = 0;
  const long long base = g_inUse;  // before the first run
  for (auto _ : state) {
    g_peak = g_inUse.load();
    StressContour sc;
    sc.Attach(ModelStore(), TheResult(), TheResultDisplay());
    sc.kind = 1, sc.component = 10, sc.envelope = 1;
    if (!sc.BuildEnvelope()) state.SkipWithError("envelope failed");
    sc.ComputeRange();
    benchmark::DoNotOptimize(sc.maximum);
    peak = std::max(peak, g_peak - base);
  }
  Peak(state, peak);
  state.SetBytesProcessed(state.iterations() * 72LL * kContourNodes * kCombinations);
}

void BM_ContourReadOnce(benchmark::State& state) {
  long long peak = 0;
  const long long base = g_inUse;  // before the first run
  for (auto _ : state) {
    g_peak = g_inUse.load();
    benchmark::DoNotOptimize(ReadOnce(Generated().contour + ".A2", 72 * size_t(kContourNodes)));
    peak = std::max(peak, g_peak - base);
  }
  Peak(state, peak);
  state.SetBytesProcessed(state.iterations() * 72LL * kContourNodes * kCombinations);
}

void BM_HistoryMaxima(benchmark::State& state) {
  Bind(Generated().history);
  long long peak = 0;
  const long long base = g_inUse;  // before the first run
  for (auto _ : state) {
    g_peak = g_inUse.load();
    std::vector<double> stepMax;
    double M = 0;
    if (!TheResultDisplay().deformed.TimeHistoryMaxima(1, stepMax, M)) state.SkipWithError("maxima failed");
    benchmark::DoNotOptimize(M);
    peak = std::max(peak, g_peak - base);
  }
  Peak(state, peak);
  state.SetBytesProcessed(state.iterations() * 8LL * (6LL * kHistoryNodes + 1) * kSteps);
}

void BM_HistoryReadOnce(benchmark::State& state) {
  long long peak = 0;
  const long long base = g_inUse;  // before the first run
  for (auto _ : state) {
    g_peak = g_inUse.load();
    benchmark::DoNotOptimize(ReadOnce(Generated().history + ".RES", 8 * (6 * size_t(kHistoryNodes) + 1)));
    peak = std::max(peak, g_peak - base);
  }
  Peak(state, peak);
  state.SetBytesProcessed(state.iterations() * 8LL * (6LL * kHistoryNodes + 1) * kSteps);
}

}  // namespace

BENCHMARK(BM_ContourReadOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourEnvelope)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryReadOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMaxima)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Generated();  // written once, before any timing
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(Generated().dir);
  return 0;
}
