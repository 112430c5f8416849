// regionedit: the region commands' model side (add with the rebuild question, convert between
// rigid and load-guide, delete the selected), each with its undo records; the upkeep of the
// regions' node and member numbers; the data check of the regions.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "model/nodes.h"
#include "region/region.h"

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

// regiondefine: the define commands and the small-region operations of the view, on model-plane
// input (the view turns its window, polygon and picks into these).
//
// Forms a region of the kind (0 rigid, 1 load-guide) on every plane from the polygon (plane
// coordinates; at least 3 points), in one undo group, through Build, FindSmallRegions and
// AddRegion; a plan view of a storey model passes one plane per storey of the displayed range.
// A rigid region only on a horizontal plane ("不能在立面工作平台下定义刚性区域。"); a load-guide
// region on a vertical plane after the question. Returns the regions formed.
int DefineRegions(int kind, const std::vector<std::array<double, 4>>& planes, const std::vector<PlanePoint>& polygon);
// The command "手工添加小区域": the picked points must be nodes, all in one region; the sides
// between them pass through the region's member ends lying on them. Adds the panel with its undo
// record ("小区域已存在!" when it exists) and reports sides without a member. Its number, or 0.
int AddSmallRegionFromPicks(const std::vector<NodePoint>& picks);
// Looks up the member on every side of the small region (the connectivity highlight of the
// view): members receives (type, number) of each found member, type as FindElementByNodes gives
// it. When a side has none, the message is shown once and the result is false.
bool CheckConnectivity(const FloorRegion& region, const SmallRegion& sr,
                       std::vector<std::pair<int, int>>* members = nullptr);
// The command "小区域荷载": every selected small region takes the load setting's mode (mode 5,
// with the message, where its shape does not suit modes 1 to 3) and loads, each with its undo
// record, in one undo group. Nothing (with the message) without a load-guide mode 1 .. 5. The
// small regions changed.
int ApplyRegionLoads();
// The command "查看小区域信息": for each region its first selected small region is unselected,
// its mode and loads become the load setting (the panel shows them) and its members are looked
// up (CheckConnectivity; members receives them). The small regions shown.
int ShowSmallRegionInfo(std::vector<std::pair<int, int>>* members = nullptr);
// Deletes the panel at a position with its undo record; false when there is none.
bool DeleteSmallRegion(FloorRegion& region, int position);
// Deletes the selected panels of every region (last first), each with its undo record.
bool DeleteSelectedSmallRegions();
