// wallexport: the WALL group of the analysis data file (header, material lines, wall load lines
// with the WALLLOAD section, element lines by storey) and the WALLELEM library section.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/modelkinds.h"

class bofstream;

// The header line of the group up to the temperature vector: materials, load records,
// self-weight, reinforcement form, seismic grade, tall-building flag, element forces.
std::string WallGroupHeaderText();
// The whole group for L load cases; the export-time load table (BuildExportWallLoads) must be
// built. lib null: no library sections.
void WriteWallGroup(FILE* f, int L, bofstream* lib);
// The element load table of the pass: [load case - 1][wall number - 1] holds the 1-based row
// of WallData().exportLoads (0 none); the floor-load transfer adds rows and changes entries.
std::vector<std::vector<int>>& WallExportCaseLoads();
// Plugs the writers into the kind's hooks.
void SetWallExportHooks(ElementKindHooks& h);
