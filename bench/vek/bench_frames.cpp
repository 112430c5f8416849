// Beam-columns of a 40-storey building of 20 x 20 bays (6 m bays, 3 m storeys): per storey the
// columns of the 21 x 21 axis-grid points from the floor down to the floor below (the column
// grid command) and the beams between the grid points (the beam grid command), each new element
// split at the nodes and members it meets; then the element lines of the data file. 17,640
// columns and 33,600 beams, 51,240 beam-columns.
//
// The reference does the least any generator must: the same elements put straight into a plain
// array and their lines formatted, with no search, no split test and no node table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framesection.h"
#include "vek/frametower.h"

namespace {

// The element lines of one load case (no loads), into a buffer.
size_t WriteLines(std::string& out) {
  out.clear();
  int none = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) out += FrameData().table.GetAt(p)->DataLineText(1, 1, &none);
  return out.size();
}

void BM_GenerateSplitWrite(benchmark::State& state) {
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    TowerStoreys();
    ScriptedUI().Clear();
    state.ResumeTiming();
    TowerGenerate();
    benchmark::DoNotOptimize(WriteLines(text));
  }
  state.counters["elements"] = FrameData().table.GetCount();
  state.counters["nodes"] = Model().nodes.GetCount();
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GenerateSplitWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reference(benchmark::State& state) {
  std::string text;
  for (auto _ : state) {
    TowerStoreys();
    // Nodes numbered storey by storey, grid point by grid point, as plain records.
    auto node = [](int k, int i, int j) { return k * (kBays + 1) * (kBays + 1) + i * (kBays + 1) + j + 1; };
    std::vector<FrameElement> elements;
    elements.reserve(52000);
    for (int k = 1; k <= kStoreys; ++k) {
      for (int i = 0; i <= kBays; ++i)
        for (int j = 0; j <= kBays; ++j) {
          elements.emplace_back();
          elements.back().nodeI = node(k, i, j), elements.back().nodeJ = node(k - 1, i, j);
          if (j < kBays)
            elements.emplace_back(), elements.back().nodeI = node(k, i, j), elements.back().nodeJ = node(k, i, j + 1);
          if (i < kBays)
            elements.emplace_back(), elements.back().nodeI = node(k, i, j), elements.back().nodeJ = node(k, i + 1, j);
        }
    }
    text.clear();
    int none = 0, number = 0;
    for (FrameElement& e : elements) {
      e.number = ++number;
      e.axisKind = 2, e.axisVector[2] = 1;
      text += e.DataLineText(1, 1, &none);
    }
    benchmark::DoNotOptimize(text.size());
    state.counters["elements"] = static_cast<double>(elements.size());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
