// bench_postawindow: the interactive paths of Posta's window on the generated building (50,000
// nodes, 100,000 elements) at 1280 x 1024.
//   Click to node text: the object under a click searched over the window positions of the last
//     frame (every node and member of the pick mask), then the node's information text.
//   Mode change to picture: what the parameter panel's mode list does while a mode shape is
//     shown: the current mode stored, the result display's refresh (the mode's eigenvector read
//     from NAME.VEC, 300,000 equations, and the shape's scale), and the next wire-frame frame.
//     The generated job gets three modes for it (the system record's mode count and NAME.VEC).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "app/PickStack.h"
#include "doc/PostaObjects.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "posta/building_scene.h"

namespace {

constexpr int W = 1280, H = 1024;

// Three sine-shaped modes for the generated job: its system record says so and NAME.VEC holds
// one record of the equations' values and the eigenvalue per mode.
bool AddModes() {
  static bool ok = [] {
    const std::string base = postabench::Building().dir + "/lib/JOB";
    FILE* sys = std::fopen((base + ".SYS").c_str(), "r+b");
    if (!sys) return false;
    const int32_t modes = 3;
    const bool patched = std::fseek(sys, 700, SEEK_SET) == 0 && std::fwrite(&modes, 4, 1, sys) == 1;
    std::fclose(sys);
    FILE* vec = std::fopen((base + ".VEC").c_str(), "wb");
    if (!patched || !vec) return false;
    const int neq = 6 * postabench::N;
    std::vector<double> record(size_t(neq) + 1);
    for (int k = 1; k <= modes; ++k) {
      for (int e = 0; e < neq; ++e) record[size_t(e)] = std::sin(k * (e / 6) * 1e-3) * (e % 6 < 2 ? 1.0 : 0.0);
      record[size_t(neq)] = 10.0 * k * k;  // eigenvalue
      std::fwrite(record.data(), sizeof(double), record.size(), vec);
    }
    return std::fclose(vec) == 0;
  }();
  return ok;
}

// The building opened after its modes were added (both benchmarks open it so).
bool Loaded() { return AddModes() && postabench::Loaded(); }
using postabench::Scene;

void BM_ClickToNodeText(benchmark::State& state) {
  if (!Loaded() || !Scene().IsCreated()) return state.SkipWithError("no building or no rendering context");
  TheResultDisplay().deformed.Clear();
  Scene().Render(W, H);
  // Clicks a few pixels beside shown nodes spread over the model.
  const PostaModelStore& m = ModelStore();
  std::vector<std::pair<int, int>> clicks;
  for (int p = 0; p < m.nodes.GetCount(); p += 997) {
    const ViewNode* n = m.nodes.GetAt(p);
    if (n->used || n->visible) clicks.push_back({n->winX + 2, n->winY + 1});
  }
  if (clicks.empty()) return state.SkipWithError("no node drawn");
  size_t i = 0, chars = 0;
  for (auto _ : state) {
    const auto [x, y] = clicks[i++ % clicks.size()];
    int number = 0, kind = 0;
    if (FindPickTarget(kPickNode | kPickFrame | kPickSframe, x, y, 60, number, kind) && kind == kPickNode) {
      const std::string text = NodeInfoText(number);
      chars += text.size();
    }
    benchmark::DoNotOptimize(chars);
  }
  state.counters["clicks"] = static_cast<double>(clicks.size());
}

void BM_ModeChangeToPicture(benchmark::State& state) {
  if (!Loaded() || !Scene().IsCreated()) return state.SkipWithError("no building or no rendering context");
  if (TheResult().GetModeNum() != 3) return state.SkipWithError("the job's modes were not taken");
  DisplayOptions& o = PostaSettings().options;
  o.hide = 0;
  o.curMode = 1;
  if (!TheResultDisplay().deformed.ShowMode(false)) return state.SkipWithError("mode 1 cannot be read");
  Scene().Render(W, H);
  int k = 0;
  for (auto _ : state) {
    o.curMode = static_cast<int16_t>(k++ % 3 + 1);
    TheResultDisplay().OnModeChanged();
    Scene().Render(W, H);
  }
  state.counters["mode"] = TheResultDisplay().deformed.mode;
}

}  // namespace

BENCHMARK(BM_ClickToNodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeChangeToPicture)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
