// Installs every element kind and every owner of a project section in the model store, as the
// program does at start, so that a saved project holds all its sections.
#pragma once

#include "frame/framesection.h"
#include "penalty/penalty.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallkind.h"
#include "wind/wind.h"
#include "model/modeltables.h"

inline void InstallEveryKind() {
  InstallModelStore(Model());
  InstallFrameKind();
  InstallWallKind();
  InstallShellKind();
  InstallSolidKind();
  InstallPenaltyExport();  // nodes of solids alone get their rotations restrained at export
  InstallRegionKind();
  InstallWind();
}
