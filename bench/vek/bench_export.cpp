// Analysis export of a 40-storey building of 20 x 20 bays (6 m bays, 3 m storeys; 17,640 nodes,
// 51,240 beam-columns, a rigid floor with a generated master node per storey, loads on every
// beam, Ritz modes): GenerateAnalysisFiles writing the data file and the library file, beside
// the analysis core reading that data file (segment reader and model reader), the work any
// program that takes the file must do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/exportcontext.h"
#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "kavelcore/datasegments.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framesection.h"
#include "export/analysisexport.h"
#include "vek/frametower.h"
#include "kavelcore/readmodel.h"

namespace {

int CreateMasters(ExportContext& ctx) {
  ctx.masterPoints.clear();
  ctx.masterLevels.clear();
  for (int s = 1; s <= kStoreys; ++s)
    ctx.masterPoints.push_back({kBay * kBays / 2, kBay * kBays / 2, kHeight * s}), ctx.masterLevels.push_back(s);
  return kStoreys;
}
void TieSlaves(ExportContext& ctx) {
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& n = *Model().nodes.GetAt(p);
    if (n.storey >= 1) n.master = ctx.nodes + n.storey, n.restraint |= 1 | 2 | 32;
  }
}

std::string g_dir;
VekDocument g_doc;

void Build() {
  TowerWithBeamLoads();
  for (int i = 0; i < Model().nodes.GetCount(); ++i)
    if (Model().nodes.GetAt(i)->z < 1e-9) Model().nodes.GetAt(i)->restraint = 63;
  Model().eigen.computeModes = 1;
  Model().eigen.modeCount = 12;
  FloorHooks().createMasters = CreateMasters;
  FloorHooks().tieSlaves = TieSlaves;
  char tmpl[] = "/tmp/bench_export_XXXXXX";
  g_dir = mkdtemp(tmpl);
  g_doc.SetProjectPath((g_dir + "/TOWER.PRJ").c_str(), false);
  SetActiveDocument(&g_doc);
  if (!GenerateAnalysisFiles(1, 1, 1)) std::fprintf(stderr, "export failed\n");
}

void BM_Export(benchmark::State& state) {
  if (g_dir.empty()) Build();
  for (auto _ : state)
    if (!GenerateAnalysisFiles(1, 0, 1)) state.SkipWithError("export failed");
  state.counters["nodes"] = Model().nodes.GetCount();
  state.counters["members"] = FrameData().table.GetCount();
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the analysis core reads the exported data file.
void BM_CoreReadsDataFile(benchmark::State& state) {
  if (g_dir.empty()) Build();
  const std::string path = g_dir + "/TOWER";
  for (auto _ : state) {
    kcore::DataFile df;
    std::string error;
    if (!df.read(path, error)) state.SkipWithError(error.c_str());
    kcore::Model model;
    kcore::read_model(df, model);
    benchmark::DoNotOptimize(model.groups.size());
  }
}
BENCHMARK(BM_CoreReadsDataFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
