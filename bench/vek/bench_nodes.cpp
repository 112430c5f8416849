// Adding the nodes of a 40-storey building of 20 x 20 bays (21 x 21 x 41 = 18,081 nodes) one by
// one, then an exact merge and a renumbering in z, x, y order; once with the per-storey search
// of every addition and once in bulk mode (no search, one merge at the end). The reference is
// a plain sort of the same points by (z, x, y), the least any renumbering must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"

namespace {

constexpr int kStoreys = 40, kLine = 21;

void Storeys() {
  ClearModel();
  SetDefaultSettings();
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = kStoreys;
  for (int i = 0; i < kStoreys; ++i) sc.storeyHeight[i] = 3.0, sc.storeyElevation[i] = 3.0 * (i + 1);
  AllocateStoreyRecords(kStoreys + 1);
}

void AddAll() {
  for (int k = 0; k <= kStoreys; ++k)
    for (int i = 0; i < kLine; ++i)
      for (int j = 0; j < kLine; ++j) AddNode({6.0 * j, 6.0 * i, 3.0 * k});
}

void BM_AddMergeRenumber(benchmark::State& state) {
  const bool bulk = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Storeys();
    state.ResumeTiming();
    Model().project.BulkNodeMode = bulk ? 1 : 0;
    AddAll();
    Model().project.BulkNodeMode = 0;
    SortNodes(false, true, nullptr, 0);
    Model().project.SortMode = 1;
    SortNodes(true, false, nullptr, 0);
    benchmark::DoNotOptimize(Model().nodes.GetCount());
  }
  state.counters["nodes"] = Model().nodes.GetCount();
}
BENCHMARK(BM_AddMergeRenumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReferenceSort(benchmark::State& state) {
  std::vector<std::array<double, 3>> pts;
  for (int i = 0; i < kLine; ++i)
    for (int j = 0; j < kLine; ++j)
      for (int k = 0; k <= kStoreys; ++k) pts.push_back({3.0 * k, 6.0 * j, 6.0 * i});
  for (auto _ : state) {
    std::vector<std::array<double, 3>> v = pts;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_ReferenceSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
