// The snap search on a mouse move over the plan of the 40-storey building of 20 x 20 bays (one
// storey's 441 nodes and 840 beams on the work plane, its 441 axis grid points) with every snap
// kind on, in a 1280 x 1024 view; each iteration is one move to the next point of a sweep across
// the plan, the throttle off. Beside it the reference: the nearest of the same node, segment-end
// and grid-point candidates by a plain scan (the least any snap must do on a move).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "view/axisgrid.h"
#include "viewwindow/drawmodel.h"
#include "frame/framesection.h"
#include "model/modeltables.h"
#include "vek/frametower.h"
#include "interaction/snaptracker.h"
#include "interaction/viewinput.h"
#include "view/viewtransform.h"

namespace {

constexpr int kW = 1280, kH = 1024, kStorey = 20;

void Build() {
  static bool built = false;
  if (built) return;
  built = true;
  TowerStoreys();
  TowerGenerate();
  Model().storeyConfig.currentStorey = kStorey;
  FitViewToModel(kW, kH, 1);
  VekView().planPlatformHeight = kHeight * kStorey;
  AxisGrids().points.clear();
  for (int i = 0; i <= kBays; ++i)
    for (int j = 0; j <= kBays; ++j) AxisGrids().points.push_back({kBay * i, kBay * j});
  CollectSnapCandidates();
  std::memcpy(Model().snapOptions, "YYYYYYYY", 8);
}

// A sweep of the cursor across the plan: 997 positions (a prime, so the path does not repeat
// with the iteration count), each a few pixels from the last.
std::vector<std::pair<int, int>> Sweep() {
  std::vector<std::pair<int, int>> path;
  for (int k = 0; k < 997; ++k) path.push_back({100 + (k * 7) % 1080, 80 + (k * 13) % 860});
  return path;
}

void BM_SnapSearchOnMove(benchmark::State& state) {
  Build();
  SnapTracker& s = Snap();
  s.throttle = false;
  const auto path = Sweep();
  const double last[3] = {kBay * 10 + 1, kBay * 10 + 2, kHeight * kStorey};
  size_t k = 0, found = 0;
  for (auto _ : state) {
    const auto& p = path[k++ % path.size()];
    s.markShown = 'N';
    s.Search(last, true, p.first, p.second);
    found += s.valid == 'Y';
  }
  state.counters["segments"] = (double)s.segments.size();
  state.counters["points"] = (double)(s.points.size() + s.gridPoints.size());
  state.counters["snapped"] = benchmark::Counter((double)found / (double)std::max<size_t>(k, 1));
}

void BM_ReferenceNearestCandidate(benchmark::State& state) {
  Build();
  const SnapTracker& s = Snap();
  std::vector<const double*> pts;
  for (const auto& t : s.points) pts.push_back(t.p);
  for (const auto& t : s.gridPoints) pts.push_back(t.p);
  for (const auto& g : s.segments) pts.push_back(g.A), pts.push_back(g.B);
  const auto path = Sweep();
  const ViewTransform& T = VekView().transform;
  size_t k = 0;
  for (auto _ : state) {
    const auto& p = path[k++ % path.size()];
    double best = 1e300;
    for (const double* q : pts) {
      double X, Y;
      T.WorldToViewXY(q, X, Y, nullptr);
      best = std::min(best, std::hypot(X - p.first, Y - p.second));
    }
    benchmark::DoNotOptimize(best);
  }
}

}  // namespace

BENCHMARK(BM_SnapSearchOnMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceNearestCandidate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
