// elevationset: the current elevation plane a x + b y + c z + d = 0 of the model, its tolerance
// and the named elevations (the records live in the model store's Model().elevations).
#pragma once

#include "model/nodes.h"

// |a x + b y + c z + d| < tolerance, for the current elevation.
bool ElevationContains(const NodePoint& p);
// A model scaled by s: d, the reference point and the tolerance scale with it.
void ScaleElevations(double s);
// Start-up defaults (the plane y = 0) and normalisation of the plane read from a project.
void InstallElevationSet();
