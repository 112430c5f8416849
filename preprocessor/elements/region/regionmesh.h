// regionmesh: shells generated inside the small regions of floor regions.
#pragma once

// Meshes the small regions of every selected region into shells (the command "区域内自动生成板壳"),
// in one undo group; afterwards coincident nodes are merged exactly. Returns the shells made.
int GenerateShellsInSmallRegions();
