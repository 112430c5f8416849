// Save and load of a project of 40 storeys of 20 x 20 bays (18,081 nodes with masses, loads and
// supports; 17,640 columns and 33,600 beams, the beams carrying a dead load, with their storey
// lists), beside writing and reading the same bytes with one fwrite and one fread (and, for the
// save, the same write through a temporary file, fsync and rename, as the save does it). The
// decoding of the load alone runs on the bytes in memory.
// Argument 0: the section and material tables of such a building (120 sections, 30 materials,
// 40 steel sections); argument 1: very large tables (2,000 / 500 / 300). Run in a memory folder (/dev/shm when there is
// one), so both sides measure the program's own work rather than the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "frame/framesection.h"

namespace fs = std::filesystem;

namespace {

void BuildModel(bool bigTables) {
  InstallFrameKind();
  ClearModel();
  SetDefaultSettings();
  std::strcpy(Model().project.jobName, "BENCH");
  const int storeys = 40, perFloorNodes = 21 * 21;
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = storeys;
  for (int i = 0; i < storeys; ++i) sc.storeyHeight[i] = 3.3, sc.storeyElevation[i] = 3.3 * (i + 1);
  AllocateStoreyRecords(storeys + 1);
  // The nodes of the grid, each floor node with the floor's mass and a wind load on the edge
  // nodes of the floor; the base nodes fixed.
  Vector6 mass, wind;
  mass.v[0] = mass.v[1] = 12.5;
  wind.v[0] = 4.0;
  const int massIndex = FindOrAddNodeMassVector(mass), windIndex = FindOrAddNodeLoadVector(wind);
  for (int s = 0; s <= storeys; ++s) {
    for (int i = 0; i < 21; ++i)
      for (int j = 0; j < 21; ++j) {
        int n = AddNode({6.0 * j, 6.0 * i, 3.3 * s});
        ModelNode* node = Model().nodes.GetByID(n);
        if (s == 0) {
          node->restraint = 0x3f;
          continue;
        }
        node->massIndex = massIndex;
        if (j == 0) node->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, windIndex));
      }
  }
  // Per floor 441 columns down to the floor below and 20 x 21 beams each way: 1,281 members,
  // 51,240 in all; every beam carries a uniform dead load (load case 1) along its length.
  FrameLoad dead;
  const float at[2] = {0.0f, -1.0f}, q[2] = {-25.0f, -25.0f};
  dead.distributed[2].Set(2, at, q);
  const int deadIndex = FindOrAddFrameLoad(dead);
  auto node = [](int s, int i, int j) { return s * perFloorNodes + i * 21 + j + 1; };
  for (int s = 1; s <= storeys; ++s)
    for (int i = 0; i < 21; ++i)
      for (int j = 0; j < 21; ++j) {
        AddFrameElement(node(s, i, j), node(s - 1, i, j), false);
        for (int b : {j < 20 ? AddFrameElement(node(s, i, j), node(s, i, j + 1), false) : 0,
                      i < 20 ? AddFrameElement(node(s, i, j), node(s, i + 1, j), false) : 0})
          if (b > 0) FrameData().table.GetByID(b)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, deadIndex));
      }
  const int nSect = bigTables ? 2000 : 120, nMat = bigTables ? 500 : 30, nSteel = bigTables ? 300 : 40;
  for (int i = 0; i < nSect; ++i) {
    SectRecord r;
    r.dims[0] = 0.3 + 0.001 * i;
    AddSect(r, 0, 0, 0);
  }
  for (int i = 0; i < nMat; ++i) {
    MaterialRecord m;
    m.grade = 20 + i;
    AddMaterial(m, 0, 0, 0);
  }
  for (int i = 0; i < nSteel; ++i) AddSfrSect(SfrSect(), 0, 0, 0);
  Model().undo.Clear();
}

struct Scratch {
  Scratch() {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("vekbench" + std::to_string(getpid()));
    fs::create_directories(dir);
    old = fs::current_path();
    fs::current_path(dir);
  }
  ~Scratch() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  fs::path dir, old;
};

// The model of the argument, saved as BENCH.PRJ; its bytes. The model is built once per
// argument: a save or a load leaves it as it was.
std::vector<uint8_t> Prepare(const benchmark::State& st) {
  static int64_t built = -1;
  if (built != st.range(0)) {
    BuildModel(st.range(0) != 0);
    built = st.range(0);
  }
  SaveProject(false);
  ScriptedUI().Clear();
  return BuildProjectImage();
}

Scratch& S() {
  static Scratch s;
  return s;
}

void BM_SaveProject(benchmark::State& st) {
  S();
  std::vector<uint8_t> bytes = Prepare(st);
  for (auto _ : st) {
    if (!SaveProject(false)) st.SkipWithError("save failed");
    ScriptedUI().Clear();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}

void BM_FwriteSameBytes(benchmark::State& st) {
  S();
  const std::vector<uint8_t> b = Prepare(st);
  for (auto _ : st) {
    FILE* fp = std::fopen("REF.PRJ", "wb");
    std::fwrite(b.data(), 1, b.size(), fp);
    std::fclose(fp);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.size()));
}

// The same bytes with the save's safety: a temporary file, written, flushed to the device,
// closed and renamed over the old one.
void BM_FwriteSyncRenameSameBytes(benchmark::State& st) {
  S();
  const std::vector<uint8_t> b = Prepare(st);
  for (auto _ : st) {
    FILE* fp = std::fopen("REF.PRJ.tmp", "wb");
    std::fwrite(b.data(), 1, b.size(), fp);
    std::fflush(fp);
    fsync(fileno(fp));
    std::fclose(fp);
    std::rename("REF.PRJ.tmp", "REF.PRJ");
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.size()));
}

void BM_LoadProject(benchmark::State& st) {
  S();
  std::vector<uint8_t> bytes = Prepare(st);
  for (auto _ : st) {
    std::strcpy(Model().project.jobName, "BENCH");
    if (LoadProjectEx() != LoadOutcome::Loaded) st.SkipWithError("load failed");
    ScriptedUI().Clear();
  }
  st.counters["nodes"] = Model().nodes.GetCount();
  st.counters["elements"] = FrameData().table.GetCount();
  st.counters["bytes"] = static_cast<double>(bytes.size());
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}

// The load's decoding alone: the image already in memory (what LoadProjectEx does after its read).
void BM_DecodeProjectImage(benchmark::State& st) {
  S();
  std::vector<uint8_t> bytes = Prepare(st);
  for (auto _ : st) {
    std::strcpy(Model().project.jobName, "BENCH");
    if (ReadProjectImage(bytes.data(), bytes.size()) != LoadOutcome::Loaded) st.SkipWithError("decode failed");
    ScriptedUI().Clear();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}

void BM_FreadSameBytes(benchmark::State& st) {
  S();
  std::vector<uint8_t> b(Prepare(st).size());
  for (auto _ : st) {
    FILE* fp = std::fopen("BENCH.PRJ", "rb");
    size_t got = std::fread(b.data(), 1, b.size(), fp);
    std::fclose(fp);
    benchmark::DoNotOptimize(got);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.size()));
}

}  // namespace

BENCHMARK(BM_SaveProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSyncRenameSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProjectImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
