// regionedit: the region commands' model side (add with the rebuild question, convert between
// rigid and load-guide, delete the selected), each with its undo records; the upkeep of the
// regions' node and member numbers; the data check of the regions.
#pragma once

#include "elements/region/region.h"

// Adds a formed region: an equal region (same storey and outline) is rebuilt after the question,
// its panels' modes and loads kept where the new panels equal old ones (no undo record); a new
// rigid region that overlaps a rigid region of its storey is refused. Takes the free number.
bool AddRegion(FloorRegion& region);
// Both outlines have 3 nodes or more and a node of one lies on an edge of the other (ends
// included) or inside it.
bool RegionsIntersect(const FloorRegion& a, const FloorRegion& b);
// Rigid <-> load-guide for the selected regions, in one undo group; only a horizontal
// load-guide region becomes rigid.
void ConvertSelectedRegions();
// Deletes the selected regions (undo records into the open group); true when any went.
bool DeleteSelectedRegions();
// The data check: empty regions removed, lists compacted to existing nodes, modes 1..3 of
// panels without four right-angle corners set to 5; a storey's floor without loads reported.
int CheckRegions();
// Node renumbering/merging/deletion and member renumbering/deletion reach the region lists.
void InstallRegionReferenceHooks();
