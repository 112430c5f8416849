// wallcmd: the wall commands: opening, thickness, eccentricity and load of the selected walls;
// generation below picked segments, along a divided line and on a grid; the cut of a wall at a
// node and through the stack of walls above and below it; division; joining.
#pragma once

#include <vector>

#include "model/nodes.h"

// Apply WallParams to every selected wall (one undo group each).
void ApplyWallOpening();
void ApplyWallThickness();
void ApplyWallLoad();

// The wall generation with the picked points: curve kind 1 or 2 (line: two points), 4 (divided
// line: two points), 5 (four points, a grid).
void OnGenerateWalls(int curveKind, const std::vector<NodePoint>& pts);
// A wall with a-b as its upper edge reaching h down (h < 0: a-b is the lower edge and the wall
// reaches up); its number or 0.
int AddWallDownFromEdge(int a, int b, double h, bool partOfLarger);
// Walls below the segment a-b, split at the nodes, beam-columns and walls met on the way.
void AddWallsAlongSegments(int a, int b);
void AddWallsAlongLineDivided(const NodePoint& P1, const NodePoint& P2);
void AddWallsOnGrid(const NodePoint& P1, const NodePoint& P2, const NodePoint& P3, const NodePoint& P4);

// Vertical cut of wall w at node m on its upper (or lower) edge: the node on the opposite edge,
// 0 when nothing was cut.
int SplitWallAtNode(int w, int m, bool onUpperEdge);
// Cuts the walls below and above a node; the last node returned by a cut (0 when none).
int SplitWallsAtNode(int m);
// Divides each selected wall into the divide count of equal parts.
void DivideSelectedWalls();
// Joins wall b into wall a (b is marked for deletion).
void MergeWalls(int a, int b);
void MergeSelectedWalls();
