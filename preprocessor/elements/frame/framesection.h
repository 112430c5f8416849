// framesection: the beam-column project section and the kind's hooks into the model store.
#pragma once

#include "model/prjio.h"

void SaveFrames(PrjWriter& w);
// 1 read, 0 failed (a message was shown when a table could not take the records).
int LoadFrames(PrjReader& r, int version);
// The load tables of files older than version 520.
bool ConvertOldFrameLoads(PrjReader& r, int version);

// Puts the beam-column section into the project file's section table and hooks the kind into
// clearing, unit changes, node renumbering and the storey lists. Call once at start-up.
void InstallFrameKind();
// The kind's hooks of the whole-model operations (renumbering, unused data, data check, editing
// of the selection).
void InstallFrameModelHooks();
