// frameedit: beam-column editing commands, merging, sorting; checks and clean-up.
#pragma once

#include "model/nodes.h"

// Property commands on the selected elements (one undo group each).
void AssignAxialOnly();
void AssignFrameSection();
void AssignColumnRotation();
void AssignRigidZones();
void AssignOutputSections();
void AssignCables(const NodePoint& start, const NodePoint& end);
void ApplyEndReleases();
void ReverseLocalAxes();
// Local axes from a direction (pointMode: the direction is a point the axis points to).
void DefineLocalAxes(int axis, bool pointMode, const double direction[3]);

// Turns the end of each selected element that lies nearer the cursor (pixel position) from rigid
// to hinged or back: both moment releases of that end become 0 when either is set, else 100.
void ToggleEndRelease(int cursorX, int cursorY);
// The information text of the first selected element (deselected), shown in the info window.
void ShowSelectedFrameInfo();
// The local axes of the first selected element with axes; elements without axes are reported.
void ShowLocalAxes();

void MergeFrames(int a, int b);
void MergeSelectedFrames();

// Checks (each leaves the offending elements selected) and clean-up.
void CheckWindwardElements();
bool CheckFrameSectionData();
bool CheckFrameLocalAxes();
bool CheckFrameLoadsAndCables();
bool CheckIsolatedShortFrames();
// The four element checks of the data check, in order, combined.
bool CheckFrames();
void PurgeFrameLoads();
void PurgeFrameSections();
void PurgeSteelSections();
bool CheckOverlappingBeamsWalls();
