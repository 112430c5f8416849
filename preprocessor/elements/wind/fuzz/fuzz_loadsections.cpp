// libFuzzer target: a project file of arbitrary bytes read into the model store with the wind
// (11), time-history (14), windward-face (21) and meshing-boundary (24) sections in place. The
// reader must accept or refuse it (leaving an empty, unnamed model) without reading out of
// bounds or allocating absurdly; an accepted file is written again, read again and written once
// more to the same bytes. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a model with wind
// parameters, mode points, time curves, applications and boundaries into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/fuzz/projectfuzz.h"
#include "app/interaction.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "app/timehistory.h"
#include "elements/polygon/screenpolygon.h"
#include "elements/wall/wallkind.h"
#include "elements/wind/wind.h"

static std::vector<uint8_t> SeedModel() {
  ClearModel();
  SetDefaultSettings();
  std::strcpy(g_ProjectData.jobName, "SEED");
  g_WindParams = WindParams();
  g_WindParams.codeModeShape = 0;
  g_WindParams.modePoints = {{0, 0, 10, 0.2f, 0.1f}, {0, 0, 40, 1, 0.5f}};
  g_WindParams.NormalizeModeShapes();
  FindOrAddWindFace(WindFace{1, 0.8f});
  FindOrAddWindFace(WindFace{2, -0.5f});
  g_HistoryData = HistoryData();
  g_HistoryData.analysisOn = 1;
  for (int c : {4, 9}) {
    TimeCurve t;
    t.number = c;
    for (int i = 0; i < 6; ++i) t.points.emplace_back(0.02f * static_cast<float>(i), static_cast<float>(i % 3));
    t.period = 0.1f;
    AddTimeCurve(t);
  }
  HistoryLoad a = InitHistoryLoad();
  a.curve = 9;
  a.forceDir[0] = 1;
  g_HistoryLoadArray.push_back(a);
  g_MeshBoundaryArray = {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}};
  return BuildProjectImage();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallWallKind();
  InstallWind();
  InstallTimeHistory();
  InstallScreenPolygons();
  const std::string seeds = FuzzSeedDir();
  EnterFuzzScratchDir("fuzzloads");
  if (!seeds.empty()) {
    WriteFuzzSeed(seeds, "loads685.prj", SeedModel());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzProjectImage(data, size, [] {
    return g_ProjectData.jobName[0] || !g_TimeCurveTable.empty() || !g_WindParams.modePoints.empty() ||
           !g_MeshBoundaryArray.empty();
  });
}
