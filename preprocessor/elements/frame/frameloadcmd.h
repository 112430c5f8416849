// frameloadcmd: the load and temperature commands on beam-columns.
#pragma once

#include "frame/frameelement.h"
#include "frame/frameload.h"

// The load command (on the selected elements, current load case) and the temperature and
// prestress command.
void ApplyFrameLoads();
void ApplyFrameTemperature();
