// regiondraw: rigid-floor and load-guide regions as their outline in the region colour, with
// the numbers, load-transfer symbols and loads of their small regions.
#pragma once
#include "region/region.h"
#include "gdi/CDC.h"

// Whether the region is drawn on the current view: regions shown and its storey shown (in the
// plan of a storey model its storey is the current one, or within the storey range).
bool IsRegionInView(const FloorRegion& r, bool useStoreyRange);
void DrawRegion(CDC& dc, const FloorRegion& r);
void DrawSmallRegion(CDC& dc, const FloorRegion& r, const SmallRegion& s);
