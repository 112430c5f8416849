// Full redraw of the view: the 40-storey building of 20 x 20 bays (17,640 nodes, 51,240
// beam-columns, loads on every beam) drawn by the model drawing pass into a 1280 x 1024
// picture on the oblique 3-D platform, without and with the loads and with the depth buffer;
// beside it the reference: the same members projected and stroked straight onto the picture
// (the least any redraw must do).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "viewwindow/drawmodel.h"
#include "frame/framesection.h"
#include "model/modeltables.h"
#include "vek/frametower.h"
#include "gdi/CDib.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {

constexpr int kW = 1280, kH = 1024;

void Build() {
  static bool built = false;
  if (built) return;
  built = true;
  TowerWithBeamLoads();
  Model().drawOptions.showDoubleLines = 0;
}

void Redraw(benchmark::State& state, bool loads, bool hidden) {
  Build();
  Model().drawOptions.showLoads = loads;
  Scene().depthBufferEnabled = hidden;
  FitViewToModel(kW, kH, 3);
  CDib picture(kW, kH, 0);
  for (auto _ : state) {
    CDC dc(&picture);
    dc.FillSolidRect(CRect(0, 0, kW, kH), 0);
    Scene().dc = &dc;
    DrawModel(dc, false);
    Scene().dc = nullptr;
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.counters["members"] = FrameData().table.GetCount();
  state.counters["nodes"] = Model().nodes.GetCount();
}

void BM_Redraw(benchmark::State& state) { Redraw(state, false, false); }
void BM_RedrawWithLoads(benchmark::State& state) { Redraw(state, true, false); }
void BM_RedrawHiddenLines(benchmark::State& state) { Redraw(state, false, true); }

// Reference: each member's ends projected and one line stroked, nothing else.
void BM_ReferenceStrokes(benchmark::State& state) {
  Build();
  Scene().depthBufferEnabled = 0;
  FitViewToModel(kW, kH, 3);
  CDib picture(kW, kH, 0);
  std::vector<std::array<double, 6>> segments;
  for (int i = 0; i < FrameData().table.GetCount(); ++i) {
    NodePoint I, J;
    if (FrameData().table.GetAt(i)->GetEnds(I, J)) segments.push_back({I.x, I.y, I.z, J.x, J.y, J.z});
  }
  for (auto _ : state) {
    CDC dc(&picture);
    dc.FillSolidRect(CRect(0, 0, kW, kH), 0);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    CPen* old = dc.SelectObject(&pen);
    for (const auto& s : segments) {
      int x1, y1, x2, y2;
      VekView().transform.WorldToScreen(&s[0], x1, y1, nullptr);
      VekView().transform.WorldToScreen(&s[3], x2, y2, nullptr);
      dc.MoveTo(x1, y1);
      dc.LineTo(x2, y2);
    }
    dc.SelectObject(old);
    benchmark::DoNotOptimize(picture.Bits());
  }
}

BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWithLoads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawHiddenLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceStrokes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
