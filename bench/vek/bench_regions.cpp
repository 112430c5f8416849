// Floor regions of the 40-storey building of 20 x 20 bays: per storey 20 load-guide regions (one
// row of 20 bays each: 800 regions, 16,000 small regions) formed from their beams (outline walk
// and panel search), then the floor loads (two load cases) transferred to the beams through the
// export tables, with the areas and mass centres computed first as the export does.
//
// Reference beside it: the same transfer written directly against the grid (each bay's four
// beams known by index, every panel a 6 x 6 square, mode 5), the floor of what any transfer
// into the same tables must do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "model/exportcontext.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/vekstore.h"
#include "frame/frameexport.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "region/regionexport.h"
#include "wall/walldata.h"
#include "wall/wallexport.h"
#include "vek/frametower.h"

namespace {

bool g_built = false;
// Per region: the beams the user's window would enclose (one row of bays of one storey).
std::vector<std::vector<int>> g_candidates;
std::vector<double> g_planeZ;

void Build() {
  TowerStoreys();
  InstallRegionKind();
  TowerGenerate();
  g_candidates.assign(static_cast<size_t>(kStoreys * kBays), {});
  g_planeZ.assign(g_candidates.size(), 0);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    const ModelNode *a = Model().nodes.GetByID(e.nodeI), *b = Model().nodes.GetByID(e.nodeJ);
    if (std::fabs(a->z - b->z) > 1e-6) continue;  // a column
    const int s = static_cast<int>(std::lround(a->z / kHeight));
    const double ylo = std::min(a->y, b->y), yhi = std::max(a->y, b->y);
    for (int row = 0; row < kBays; ++row) {
      const double y0 = row * kBay, y1 = y0 + kBay;
      if (ylo >= y0 - 1e-6 && yhi <= y1 + 1e-6) {
        const size_t k = static_cast<size_t>((s - 1) * kBays + row);
        g_candidates[k].push_back(e.number);
        g_planeZ[k] = a->z;
      }
    }
  }
  g_built = true;
}

void FormRegions() {
  RegionData().regions.clear();
  for (size_t k = 0; k < g_candidates.size(); ++k) {
    FloorRegion r;
    r.kind = 1;
    const double plane[4] = {0, 0, 1, -g_planeZ[k]};
    if (!r.BuildFromMembers(plane, g_candidates[k], {}) || !r.FindSmallRegions()) continue;
    for (SmallRegion& sr : r.smallRegions) sr.loads.Set(1, 5.0f), sr.loads.Set(2, 2.0f);
    r.number = static_cast<int16_t>(k + 1);
    RegionData().regions.push_back(std::move(r));
  }
}

void PrepareTables(ExportContext& ctx) {
  ctx.nodes = Model().nodes.GetCount();
  ctx.loadCases = 2;
  BuildFrameLoadTables(ctx);
  WallExportCaseLoads().assign(2, {});
  WallData().exportLoads.clear();
}

void BM_FormRegionsAndTransfer(benchmark::State& state) {
  if (!g_built) Build();
  size_t panels = 0;
  for (auto _ : state) {
    FormRegions();
    ExportContext ctx;
    PrepareTables(ctx);
    FloorHooks().createMasters(ctx);
    FloorHooks().transferLoads(ctx);
    panels = 0;
    for (const FloorRegion& r : RegionData().regions) panels += r.smallRegions.size();
    benchmark::DoNotOptimize(FrameExportData().caseLoads.data());
  }
  state.counters["regions"] = static_cast<double>(RegionData().regions.size());
  state.counters["panels"] = static_cast<double>(panels);
}
BENCHMARK(BM_FormRegionsAndTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the transfer (regions formed once).
void BM_TransferOnly(benchmark::State& state) {
  if (!g_built) Build();
  FormRegions();
  for (auto _ : state) {
    ExportContext ctx;
    PrepareTables(ctx);
    FloorHooks().createMasters(ctx);
    FloorHooks().transferLoads(ctx);
    benchmark::DoNotOptimize(FrameExportData().caseLoads.data());
  }
}
BENCHMARK(BM_TransferOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: mode 5 on the known grid, straight into the same tables.
void BM_ReferenceDirectTransfer(benchmark::State& state) {
  if (!g_built) Build();
  // Beam between two grid points, found once outside the loop.
  std::vector<int> beamX, beamY;  // [storey][iy][ix] beams along x and along y
  const int G = kBays + 1;
  beamX.assign(static_cast<size_t>(kStoreys * G * kBays), 0);
  beamY.assign(static_cast<size_t>(kStoreys * kBays * G), 0);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    const ModelNode *a = Model().nodes.GetByID(e.nodeI), *b = Model().nodes.GetByID(e.nodeJ);
    if (std::fabs(a->z - b->z) > 1e-6) continue;
    const int s = static_cast<int>(std::lround(a->z / kHeight)) - 1;
    const int ix = static_cast<int>(std::lround(std::min(a->x, b->x) / kBay)),
              iy = static_cast<int>(std::lround(std::min(a->y, b->y) / kBay));
    if (std::fabs(a->y - b->y) < 1e-6)
      beamX[static_cast<size_t>((s * G + iy) * kBays + ix)] = e.number;
    else
      beamY[static_cast<size_t>((s * kBays + iy) * G + ix)] = e.number;
  }
  for (auto _ : state) {
    ExportContext ctx;
    PrepareTables(ctx);
    for (int s = 0; s < kStoreys; ++s)
      for (int iy = 0; iy < kBays; ++iy)
        for (int ix = 0; ix < kBays; ++ix) {
          const int sides[4] = {beamX[static_cast<size_t>((s * G + iy) * kBays + ix)],
                                beamX[static_cast<size_t>((s * G + iy + 1) * kBays + ix)],
                                beamY[static_cast<size_t>((s * kBays + iy) * G + ix)],
                                beamY[static_cast<size_t>((s * kBays + iy) * G + ix + 1)]};
          const double A = kBay * kBay, P = 4 * kBay;
          for (int c = 1; c <= 2; ++c) {
            const double q = c == 1 ? 5.0 : 2.0;
            for (int f : sides) AddTransferredFrameLoad(f, -q * A / P, c, false, 0);
          }
        }
    FrameExportData().Compact();
    benchmark::DoNotOptimize(FrameExportData().caseLoads.data());
  }
}
BENCHMARK(BM_ReferenceDirectTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
