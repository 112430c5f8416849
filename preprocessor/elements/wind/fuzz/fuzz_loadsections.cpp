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

#include "model/fuzz/projectfuzz.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/othersections.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/timehistory.h"
#include "model/vekstore.h"
#include "polygon/screenpolygon.h"
#include "wall/wallkind.h"
#include "wind/wind.h"

static std::vector<uint8_t> SeedModel() {
  StartSeedModel();
  WindData().params = WindParams();
  WindData().params.codeModeShape = 0;
  WindData().params.modePoints = {{0, 0, 10, 0.2f, 0.1f}, {0, 0, 40, 1, 0.5f}};
  WindData().params.NormalizeModeShapes();
  FindOrAddWindFace(WindFace{1, 0.8f});
  FindOrAddWindFace(WindFace{2, -0.5f});
  Model().history = HistoryData();
  Model().history.analysisOn = 1;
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
  Model().historyLoads.push_back(a);
  Model().meshBoundaries = {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}};
  return BuildProjectImage();
}

static void InstallKinds() {
  InstallWallKind();
  InstallWind();
  InstallTimeHistory(Model());
  InstallOtherSections();
}

KAVEL_PROJECT_FUZZ_TARGET(InstallKinds, "fuzzloads", "loads685.prj", SeedModel, [] {
  return Model().project.jobName[0] || !Model().timeCurves.empty() || !WindData().params.modePoints.empty() ||
         !Model().meshBoundaries.empty();
})
