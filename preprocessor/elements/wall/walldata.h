// walldata: the wall lines of the analysis data file (element lines, load lines), the WALLLOAD
// library section, the five wall checks of the data check and the wall information command.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "wall/wallelement.h"

class bofstream;

// Fills WallData().exportLoads and returns the element load table: [load case - 1][wall number - 1]
// holds the 1-based position in WallData().exportLoads, or 0.
std::vector<std::vector<int>> BuildExportWallLoads(int loadCases);
// One line per record of WallData().exportLoads: "k 2 3 4 P=S7 S=S1 .. S6 ".
std::string WallLoadLinesText();
// The load lines, then the WALLLOAD library section (written even when empty).
void WriteWallLoads(FILE* f, bofstream& lib);

// Checks of the data check, in this order; each 1 when nothing was reported.
int CheckWallMaterials();
int CheckWallOpenings();
int CheckWallStoreys();
int CheckWallRectangles();
int CheckWallSizes();
// All five after the status text, combined with AND.
int CheckWalls();

// The information of the first selected wall.
void ShowWallInfo();
