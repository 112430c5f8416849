// storeymodel: the model side of the storey commands. Nodes move with the storeys when the
// heights change, when a storey is inserted and when one is deleted; the element kinds take
// part through their ElementKindHooks.
#pragma once

#include <vector>

// Plugs the node and kind operations into the storey commands (StoreyCommandHooks).
void InstallStoreyModelHooks();

// The shift of a node at height z on storey s when the storey elevations change from oldE to
// newE (storeys 0 .. count): a node on storey k >= 1 moves with the top of its storey, one on
// storey 0 stays; a node without storey moves with the top above the old top, stays at or
// below 0, and in between moves by the shifts of the storey tops around it, interpolated.
double StoreyShiftOfNode(double z, int s, const std::vector<double>& oldE, const std::vector<double>& newE);
