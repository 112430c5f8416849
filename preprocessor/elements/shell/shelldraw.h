// shelldraw: one shell on the view, a printed page or a metafile: its face filled in the
// kind's colour (hollow on the 3-D platform, through the depth buffer with hidden lines), its
// orientation mark, labels and loads of the current load case.
#pragma once
#include "shell/shell.h"
#include "gdi/CDC.h"

void DrawShell(CDC& dc, const ShellElement& s);
// The loads of the shell's record of the current load case in the colour.
void DrawShellLoads(CDC& dc, const ShellElement& s, COLORREF colour);
// The largest absolute value of the shell loads (the load symbols' scale).
double LargestShellLoad();

// The plate and shell kind's part of the model picture (its shown elements, the largest load it draws),
// set into its registry entry.
void InstallShellDrawing();
