// libFuzzer target: the text files from outside that turn into loads and curves: the static and
// the dynamic wind-tunnel file, the wave library "dynamic.lib" and the wind parameters'
// mode-shape table. The first byte picks the reader, the rest is the file. The model is a 2 x 2 mesh of shells on a 10
// x 10 face. A refused file must leave the model as it was (no shell load, the time-history input untouched); an
// accepted one must give finite loads and curves of the file's shape. With
// KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes one seed per reader into DIR and exits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/fuzz/projectfuzz.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/timehistory.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "wind/wind.h"
#include "windtunnel/windtunnel.h"

namespace {

void BuildFace() {
  ClearModel(Model());
  SetDefaultSettings(Model());
  int id[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) id[i][j] = AddNode({5.0 * i, 5.0 * j, 0});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      if (!AddShell(id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1])) __builtin_trap();
  ScriptedUI().Clear();
}

// The time-history input a refused file must leave alone.
void PutSentinelHistory() {
  Model().timeCurves.clear();
  Model().historyLoads.clear();
  TimeCurve c;
  c.number = 77;
  c.points = {{0, 1}};
  AddTimeCurve(c);
  Model().history = HistoryData();
}

bool SentinelIntact() {
  return Model().timeCurves.size() == 1 && Model().timeCurves[0].number == 77 && Model().historyLoads.empty() &&
         Model().history.analysisOn == 0;
}

void ResetShellLoads() {
  for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->loads.RemoveAll();
  ShellData().loads.RemoveAll();
  Model().undo.Clear();
}

void WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f) __builtin_trap();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void WriteSeed(const std::string& dir, const char* name, char kind, const std::string& text) {
  std::string b(1, kind);
  b += text;
  WriteFuzzSeed(dir, name, std::vector<uint8_t>(b.begin(), b.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallShellKind();
  InstallTimeHistory(Model());
  const std::string seeds = FuzzSeedDir();
  EnterFuzzScratchDir("fuzzwindtunnel");
  if (!seeds.empty()) {
    WriteSeed(seeds, "static.txt", 0, "5\n0 0 0 1\n10 0 0 2\n10 10 0 3\n0 10 0 4\n5 5 0.2 2.5\n");
    WriteSeed(seeds, "dynamic.txt", 1,
              "2 3\n[ 1 0 0 0 ]\n0.1 1\n0.2 2\n0.3 3\n[ 2 10 10 0 ]\n0.1 -1\n0.2 -2\n0.3 -3\n");
    WriteSeed(seeds, "waves.lib", 2,
              "comment\n[1] wave\nN=5 I=2 D=0.02 F=1 2\nF=3 4\nF=5\n\n[2] next\nN=3 I=3 D=0.01\nF=1 2 3\n");
    WriteSeed(seeds, "modes.txt", 3, "X Y Z\n0 0 10 0.2 0.1\n0 0 20 0.6 0.4\n1 2\n");
    std::exit(0);
  }
  BuildFace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 4;
  WriteFile("input.txt", data + 1, size - 1);
  ResetShellLoads();
  PutSentinelHistory();
  WindTunnelData d;
  if (kind == 0) {
    if (d.ReadStaticPressures("input.txt")) {
      d.ConvertPressuresToShellLoads(false);
      for (int i = 0; i < ShellData().loads.GetCount(); ++i)
        for (float p : ShellData().loads.GetAt(i).P)
          if (std::isnan(p)) __builtin_trap();
    } else if (ShellData().loads.GetCount() != 0) {
      __builtin_trap();
    }
  } else if (kind == 1) {
    ScriptedUI().answers = {kIdYes};
    if (d.ImportPressureHistories("input.txt")) {
      if (Model().timeCurves.size() != 9 || Model().historyLoads.size() != 9) __builtin_trap();
      const size_t m = Model().timeCurves[0].points.size();
      if (m < 2 || Model().history.stepCount != static_cast<int>(4 * m) || !(Model().history.timeStep > 0))
        __builtin_trap();
      for (const TimeCurve& c : Model().timeCurves)
        if (c.points.size() != m) __builtin_trap();
    } else if (!SentinelIntact()) {
      __builtin_trap();
    }
  } else if (kind == 3) {
    std::vector<std::array<std::string, 5>> rows;
    if (!ImportModeShapeRows("input.txt", rows)) __builtin_trap();
    for (const auto& r : rows)
      for (const std::string& cell : r)
        if (cell.empty()) __builtin_trap();
  } else {
    std::vector<std::string> titles;
    DynamicLibWaveTitles("input.txt", titles);
    TimeCurve c;
    c.points = {{9, 9}};
    for (int k = 0; k <= static_cast<int>(titles.size()) && k < 4; ++k) {
      const int ok = c.ReadDynamicLibCurve("input.txt", k);
      // The wave past the last title is always refused with the curve unchanged.
      if (k == static_cast<int>(titles.size()) && (ok || c.points.size() != 1)) __builtin_trap();
      if (ok)
        for (const auto& p : c.points)
          if (!std::isfinite(p.first) || !std::isfinite(p.second)) __builtin_trap();
      c.points = {{9, 9}};
    }
  }
  ScriptedUI().Clear();
  return 0;
}
