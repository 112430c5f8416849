// Installs every element kind and every owner of a project section in the model store, as the
// program does at start, so that a saved project holds all its sections.
#pragma once

#include "elements/frame/framesection.h"
#include "elements/penalty/penalty.h"
#include "elements/region/region.h"
#include "elements/shell/shell.h"
#include "elements/solid/solid.h"
#include "elements/wall/wallkind.h"
#include "elements/wind/wind.h"
#include "model/modeltables.h"

inline void InstallEveryKind() {
  InstallModelStore();
  InstallFrameKind();
  InstallWallKind();
  InstallShellKind();
  InstallSolidKind();
  InstallPenaltyExport();  // nodes of solids alone get their rotations restrained at export
  InstallRegionKind();
  InstallWind();
}
