// othersections: project sections of the element kinds and of the analysis settings.
//
// Until a kind's own code plugs its section into the section table, its section is written
// here in its newest form with an empty table, and read by the version rules of its layout.
// What is held beside the tables (input panels, settings) is carried through as read, so a
// project round-trips unchanged. A file whose section holds records of a kind that this build
// cannot keep yet is refused (nothing of it is dropped silently).
//
// Fully kept here: the named elevations, the snap switches, the load and
// displacement combinations, the end-release input, the eigen options, the windward list, the
// reinforcement (wall) options, the meshing boundaries and the construction stages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/prjio.h"
#include "app/modelstore.h"
#include "app/settings.h"
#include "app/timehistory.h"
#include "kavellib/valuearray.h"

// Puts the placeholder sections into the slots no kind has taken, and the clear hooks of the
// lists kept here.
void InstallOtherSections();
// Refreshes the view transform over the model after reading an old file (the view sets it).
void RunViewRefresh();
extern void (*g_ViewRefreshHook)();

// Shown when a section holds records of a kind this build cannot keep.
extern const char* const kUnsupportedContentMessage;

struct NamedElevation {
  double plane[4] = {};
  char name[29] = "立面名称";
};
struct ElevationSet {
  double plane[4] = {};
  double tolerance = 0.001;
  std::vector<NamedElevation> named;
};
extern ElevationSet g_Elevations;


struct Combination {
  CombItemArray items;
  float E[3] = {};
  float cact = 0;
};
extern std::vector<Combination> g_LoadCombinations;
extern std::vector<Combination> g_DispCombinations;

extern char g_SnapOptions[8];
extern uint8_t g_EndReleaseInput[6];

struct ReinforceOptions {
  uint8_t formData = 0;
  float tensile = 300000, compressive = 300000, beamZone = 0.544f, columnZone = 0.544f, seismicBeamZone = 0.35f,
        minColumnRatio = 0.004f, axialRatio = 0.8f, beamStirrupDia = 0.008f, columnStirrupDia = 0.008f;
  uint8_t beamLegs = 2, columnLegs = 2;
  float stirrupStrength = 210000, torsionRatio = 1.2f, torqueReduction = 0.7f;
  void Save(PrjWriter& w) const;  // 51 bytes
  void Load(PrjReader& r);
};
extern ReinforceOptions g_ReinforceOptions;

extern std::vector<std::array<uint8_t, 5>> g_WindwardList;  // uint8 storeys, float32 coefficient
extern std::array<uint8_t, 5> g_CurrentWindFace;
extern std::vector<std::vector<std::array<double, 3>>> g_MeshBoundaryArray;
extern ConstructionStages g_ConstructionStages;
