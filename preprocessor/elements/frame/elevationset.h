// elevationset: the current elevation plane a x + b y + c z + d = 0 of the model, its tolerance
// and the named elevations (the records live in the model store's g_Elevations).
#pragma once

#include "app/nodes.h"

struct FrameElement;

// Divides a, b, c, d by the length of (a, b, c) when that exceeds 1e-10.
void NormalizeElevation(double plane[4]);
// The point of the current plane nearest the model origin: -d (a, b, c) of the normalised plane.
void ElevationOrigin(double out[3]);
// |a x + b y + c z + d| < tolerance.
bool ElevationContains(const NodePoint& p);
bool ElevationContainsFrame(const FrameElement& e);
// A model scaled by s: d and the tolerance scale with it (the origin follows d).
void ScaleElevations(double s);
// Start-up defaults (the plane y = 0) and normalisation of the plane read from a project.
void InstallElevationSet();
