// selection: picking model objects on the screen through the selection filter.
//
// Each function runs the per-kind pick or area functions of the kinds the filter enables (the
// default selection, operation 750, ignores the filter's element kinds) in a fixed order and
// returns true when anything was toggled. A hit object is toggled, except that with Shift or
// Control held an already selected object stays selected. acrossStoreys lets a beam or column
// pick on the plan platform of a storey model also take the members stacked above and below
// it (selection operations pass it on, single picks of kind 11 off).
#pragma once

bool SelectAtPoint(int x, int y, bool acrossStoreys);
bool SelectInRect(int x1, int y1, int x2, int y2, bool acrossStoreys);
bool SelectInPolygon(int n, const int* xs, const int* ys, bool acrossStoreys);
// A line selects what it crosses (no nodes).
bool SelectOnLine(int x1, int y1, int x2, int y2, bool acrossStoreys);
// Clears the selected flag of every selected object, or only of the enabled kinds.
void ClearSelection(bool onlyEnabledKinds);
// Any object selected of the enabled kinds (or of any kind with allKinds).
bool HasSelection(bool allKinds);
// The model's node picking in view pixels (installed by InstallInteraction).
bool NodeViewPosition(const struct ModelNode& n, double& sx, double& sy);
