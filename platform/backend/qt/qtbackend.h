// qtbackend: runs a window-layer application on Qt 6. This header carries no Qt types, so
// programs compiled with the system's GBK literals can call it.
#pragma once

class CWinApp;

// Creates the Qt application, installs the Qt backend, runs InitInstance and the message
// loop; returns the exit status (1 when InitInstance fails).
int RunQtApplication(int argc, char** argv, CWinApp* app);
