// The benchmark building: 40 storeys of 3 m over a 20 x 20 grid of 6 m bays, its storeys set up
// in an empty model and its columns and beams made by the grid commands storey by storey.
#pragma once

#include <vector>

#include "app/interaction.h"
#include "app/modelstore.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/framegen.h"

constexpr int kStoreys = 40, kBays = 20;
constexpr double kBay = 6.0, kHeight = 3.0;

// An empty model with the beam-column kind, the storeys and no undo limit to get in the way.
inline void TowerStoreys() {
  InstallFrameKind();
  ClearModel();
  SetDefaultSettings();
  StoreyConfig& sc = g_StoreyConfig;
  sc.storeyCount = kStoreys;
  for (int i = 0; i < kStoreys; ++i) sc.storeyHeight[i] = kHeight, sc.storeyElevation[i] = kHeight * (i + 1);
  AllocateStoreyRecords(kStoreys + 1);
  g_ProjectData.undoLimit = 1 << 30;
}

// Per storey the columns of the 21 x 21 grid points down to the floor below and the beams
// between them, the grid commands answered through the scripted interaction.
inline void TowerGenerate() {
  const double W = kBay * kBays;
  for (int s = 1; s <= kStoreys; ++s) {
    const double z = kHeight * s;
    std::vector<NodePoint> corners{{0, 0, z}, {W, 0, z}, {W, W, z}, {0, W, z}};
    g_StoreyConfig.currentStorey = s;
    g_GenInputShape = 5;
    ScriptedUI().valueAnswers.push_back({kBays + 1.0, kBays + 1.0});
    GenerateColumns(corners);
    ScriptedUI().valueAnswers.push_back({static_cast<double>(kBays), static_cast<double>(kBays)});
    GenerateFrames(corners);
  }
}
