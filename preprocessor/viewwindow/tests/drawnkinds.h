// drawnkinds: what the view's tests and the picture tool install before a model is drawn: the
// element kinds and the floor regions, and the drawing of each kind.
#pragma once

#include "frame/framedraw.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "shell/shell.h"
#include "shell/shelldraw.h"
#include "solid/solid.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallkind.h"

inline void InstallDrawnKinds() {
  InstallFrameKind();
  InstallShellKind();
  InstallWallKind();
  InstallSolidKind();
  InstallRegionKind();
  InstallFrameDrawing();
  InstallShellDrawing();
  InstallWallDrawing();
  InstallSolidDrawing();
}
