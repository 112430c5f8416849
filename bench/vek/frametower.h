// The benchmark building: 40 storeys of 3 m over a 20 x 20 grid of 6 m bays, its storeys set up
// in an empty model and its columns and beams made by the grid commands storey by storey.
#pragma once

#include <vector>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"

constexpr int kStoreys = 40, kBays = 20;
constexpr double kBay = 6.0, kHeight = 3.0;

// An empty model with the beam-column kind, the storeys and no undo limit to get in the way.
inline void TowerStoreys() {
  InstallFrameKind();
  ClearModel();
  SetDefaultSettings();
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = kStoreys;
  for (int i = 0; i < kStoreys; ++i) sc.storeyHeight[i] = kHeight, sc.storeyElevation[i] = kHeight * (i + 1);
  AllocateStoreyRecords(kStoreys + 1);
  Model().project.undoLimit = 1 << 30;
}

// Per storey the columns of the 21 x 21 grid points down to the floor below and the beams
// between them, the grid commands answered through the scripted interaction.
inline void TowerGenerate() {
  const double W = kBay * kBays;
  for (int s = 1; s <= kStoreys; ++s) {
    const double z = kHeight * s;
    std::vector<NodePoint> corners{{0, 0, z}, {W, 0, z}, {W, W, z}, {0, W, z}};
    Model().storeyConfig.currentStorey = s;
    Model().nodeGenerationMode = 5;
    ScriptedUI().valueAnswers.push_back({kBays + 1.0, kBays + 1.0});
    GenerateColumns(corners);
    ScriptedUI().valueAnswers.push_back({static_cast<double>(kBays), static_cast<double>(kBays)});
    GenerateFrames(corners);
  }
}

// The tower with one concrete section (0.6 x 0.6) and material (C30), its columns and beams
// generated, and a dead load of 20 along -Z on every beam in load case 1.
inline void TowerWithBeamLoads() {
  TowerStoreys();
  SectRecord s;
  s.dims[0] = 0.6, s.dims[1] = 0.6;
  Model().sections.Add(s);
  MaterialRecord m;
  m.grade = 30, m.E = 3e7, m.nu = 0.2, m.weight = 25;
  Model().materials.Add(m);
  Model().currentProperty.material = 1, Model().currentProperty.section = 1, Model().currentProperty.sectionKind = 0;
  TowerGenerate();
  FrameLoad dead;
  double p[2] = {0, -1}, q[2] = {-20, -20};
  dead.distributed[2].AddPolyline(2, p, q, 0);
  const int d = FindOrAddFrameLoad(dead);
  for (int i = 0; i < FrameData().table.GetCount(); ++i) {
    FrameElement& e = *FrameData().table.GetAt(i);
    if (!e.IsColumn()) e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, d));
  }
}
