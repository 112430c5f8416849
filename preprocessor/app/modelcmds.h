// modelcmds: the view's interactive commands as input operations on the prompt bar. Each command
// makes its InputOperation (kind, operation code, wanted points, repeat), enables the selection
// filter's kinds for selections, and starts it; the completion callback does the work with the
// model's operations (generation, properties, loads, node conditions, editing, information) and
// redraws the scene. View operations (pan, zoom, rotate) replace a running view operation and are
// otherwise pushed over the running command.
#pragma once

#include "ui/afxwin.h"

// Plugs the prompt bar into the view's command hooks (ModelCommands()).
void InstallModelCommands();
// Starts the command's operation: false when it is not an interactive command here or the toggle
// rule refused it.
bool StartModelCommand(UINT id);
// Entries 0 to 3 of the prompt bar's elevation combo: define by two or by three points (as Ctrl+F2
// and Ctrl+F3), name the current elevation, edit the named elevations.
void RunElevationEntry(int entry);

// The storey copy of the selection: the target storeys and the span switch asked in the storey
// copy dialog, then copied in one undo group; the selection is cleared on OK and on Cancel.
void CopySelectionToStoreys();
// Selects, on the current storey, the nodes, beam-columns, walls and shells of its lists whose
// own storey it is, and every solid of that storey; what was selected stays selected. False
// without storeys.
bool SelectWholeStorey();
