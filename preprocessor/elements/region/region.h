// Rigid-floor and load-guide regions: the region record with its outline and plane, the small
// closed regions (panels) that divide it, the region table and its project-file section.
//
// All geometry of a region (membership, the outline walk, the panel search) is done in the
// region's own plane coordinates: the plane's normal points at the viewer, e1 runs along the
// plane (model X for a floor), e2 = n x e1 is "up" in the plane. The result is then the same
// whether the model is shown in plan, in elevation or rotated on the screen.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>
#include "model/vekstore.h"

class PrjWriter;
class PrjReader;

// Surface loads per load case (force per area, positive downwards), in load-case order.
struct RegionLoads {
  std::vector<std::pair<uint16_t, float>> items;
  // Replaces the entry of the case; a case 0 or a value within 0.0001 of 0 removes it.
  void Set(uint16_t loadCase, float value);
  bool operator==(const RegionLoads&) const = default;
};

// A point of a region in its plane coordinates.
struct PlanePoint {
  double u = 0, v = 0;
};

struct RegionOutline {
  double plane[4] = {0, 0, 0, 0};  // a x + b y + c z + d = 0, unit normal, never stored
  std::vector<int32_t> nodes;      // boundary order; the last joins the first

  void SetNodes(const std::vector<int32_t>& list);
  void ComputePlane();
  // Same count and the same cycle in the same direction, from any start.
  bool operator==(const RegionOutline& o) const;
  bool HasNode(int node) const;
  bool IsOnPlane(double x, double y, double z) const;
  PlanePoint ToPlane(double x, double y, double z) const;
  // On the plane and strictly inside the outline (edges and corners count as outside).
  bool IsNodeInside(int node) const;
  // 1-based index k of the first edge (node k-1, node k) the node lies on; 0 none.
  int FindEdgeOf(int node, bool withEnds) const;
};

// Plane basis of a unit normal: e1, e2 with e1 x e2 = n.
void PlaneBasis(const double n[3], double e1[3], double e2[3]);

struct SmallRegion {
  float area = 0;
  uint8_t selected = 0;
  uint8_t shown = 1;
  int16_t number = 0;
  int16_t storey = 0;
  std::vector<int32_t> nodes;
  uint8_t mode = 5;  // load-guide mode 1..5, 0 no transfer
  RegionLoads loads;

  bool HasNode(int node) const;
  // 1-based side index (node i-1, node i; the last side closes) joining a and b; 0 none.
  int FindEdge(int a, int b) const;
  // Same node cycle from any start, either direction.
  bool SameNodes(const SmallRegion& o) const;
  // The project-file record (region.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};

struct FloorRegion {
  uint8_t selected = 0;
  uint8_t shown = 1;
  int16_t number = 0;
  int16_t kind = 0;  // 0 rigid, 1 load-guide
  int16_t storey = 0;
  RegionOutline outline;
  int32_t masterNode = 0;
  double massCentre[3] = {0, 0, 0};
  double totalMass = 0;
  std::vector<int32_t> nodes, frames, walls;
  std::vector<SmallRegion> smallRegions;  // by number

  void Reset() { *this = FloorRegion(); }
  bool operator==(const FloorRegion& o) const { return storey == o.storey && outline == o.outline; }
  bool HasNode(int node) const;
  bool ContainsNode(int node) const;
  bool FindElementByNodes(int a, int b, int& number, int& type) const;
  // The view filter: regions shown and the storey shown; with onWorkPlane the work plane decides
  // too (plan of a storey model: the current storey, or the storey range with useStoreyRange;
  // plan without storeys: the plane z = working height; elevation: the current elevation plane).
  bool IsInView(bool onWorkPlane, bool useStoreyRange) const;
  // The view point lies strictly inside the outline on the screen (3 nodes or more).
  bool ContainsViewPoint(int x, int y) const;

  // Forms the region on a plane from candidate members (beam-columns, walls by their upper
  // edge) whose ends lie on the plane: drops dangling members, walks the outline and keeps the
  // nodes inside it. False when no closed outline exists.
  bool BuildFromMembers(const double plane[4], const std::vector<int>& frameList, const std::vector<int>& wallList);
  // Forms the region from what a window or polygon encloses on a plane (unit normal oriented as
  // a region's: a floor has (0, 0, 1)). polygon: vertices in this plane's coordinates
  // (RegionOutline::ToPlane; for a floor model x and y). The nodes of the plane strictly inside
  // it are taken; a beam-column (unless pinned at an end, when hinged members may not bound
  // regions) or a wall's upper edge is taken when both ends were taken and it crosses no side of
  // the polygon. Then as BuildFromMembers; the taken nodes inside the outline or on its edges
  // are kept as the region's nodes.
  bool Build(const double plane[4], const std::vector<PlanePoint>& polygon);
  // Divides the region into its panels. False on an outline of 2 nodes or fewer.
  bool FindSmallRegions();
  int AddSmallRegion(SmallRegion& sr);  // new number, 0 when an equal one exists
  // Member upkeep after a node was added: a node strictly inside is listed; a node on an
  // outline edge (ends excluded) is also put into the outline between that edge's nodes.
  // True when the region changed.
  bool AddNodeIfInside(int node);
  // Member upkeep when beam-columns and walls (by their upper edge N3-N4) are added, deleted,
  // split or joined; each true when the region changed. Panels a new member crosses (both its
  // ends in the panel) or a deleted member bounded (its ends neighbours in the panel) are
  // deleted: then *panelsDeleted is set, or without it the user is told at once.
  bool AddFrameIfInside(int frame, bool* panelsDeleted = nullptr) {
    return AddMemberIfInside(false, frame, panelsDeleted);
  }
  bool AddWallIfInside(int wall, bool* panelsDeleted = nullptr) { return AddMemberIfInside(true, wall, panelsDeleted); }
  bool RemoveFrame(int frame, bool* panelsDeleted = nullptr) { return RemoveMember(false, frame, panelsDeleted); }
  bool RemoveWall(int wall, bool* panelsDeleted = nullptr) { return RemoveMember(true, wall, panelsDeleted); }
  // After a split of `old` into new1 and new2 (new1 may keep the old number).
  bool ReplaceFrame(int old, int new1, int new2) { return ReplaceMember(false, old, new1, new2); }
  bool ReplaceWall(int old, int new1, int new2) { return ReplaceMember(true, old, new1, new2); }
  // After `dropped` was joined into `kept`, giving `result`.
  bool MergeFrame(int kept, int dropped, int result) { return MergeMember(false, kept, dropped, result); }
  bool MergeWall(int kept, int dropped, int result) { return MergeMember(true, kept, dropped, result); }
  // After the edge a-c was divided: list runs from a to c, both ends included. Where a and c are
  // neighbours in the outline or a panel, the pair is replaced by the list (reversed for c, a).
  bool InsertEdgeNodes(int a, int c, const std::vector<int32_t>& list);

  // regionmesh: covers every small region, in position order, with shells from the area mesher
  // (one run with its report and question per small region). Returns the shells made; *stopped
  // (may be null) tells whether a run failed or was declined, which ends the region's meshing.
  int MeshSmallRegions(bool* stopped = nullptr);

  // The project-file record (region.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
  // The small regions put in number order after a read: false when a number is below 1 or
  // repeated (a damaged file).
  bool SortSmallRegions();
  void ScaleUnits(double force, double mass, double length);

 private:
  bool AddMemberIfInside(bool wall, int number, bool* panelsDeleted);
  bool RemoveMember(bool wall, int number, bool* panelsDeleted);
  bool ReplaceMember(bool wall, int old, int new1, int new2);
  bool MergeMember(bool wall, int kept, int dropped, int result);
  bool MemberOnPlane(bool wall, int number, int& a, int& b) const;
};

// End nodes of a beam-column, or the upper edge N3, N4 of a wall; 0, 0 when it does not exist.
void RegionMemberEnds(bool wall, int number, int& a, int& b);
// The message when panels had to go with a member edit.
void ShowPanelsDeletedMessage();

// Selection on the screen; each toggles what it hits (a selected one is unselected only with
// toggle) and is true when anything was hit. Regions in view containing the point; small regions
// of the regions in view (nothing while small regions are not shown): containing the point,
// their centroid strictly inside the rectangle or inside the polygon, a side crossed by the line.
bool SelectRegionsAt(int x, int y, bool toggle, bool useStoreyRange);
bool SelectSmallRegionsAt(int x, int y, bool toggle, bool useStoreyRange);
bool SelectSmallRegionsInRect(int left, int top, int right, int bottom, bool toggle, bool useStoreyRange);
bool SelectSmallRegionsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool useStoreyRange);
bool SelectSmallRegionsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool useStoreyRange);

// The region table, in number order.
FloorRegion* FindRegion(int number);
// Number of a stored equal region (0 none); freeNumber the lowest unused number.
int FindEqualRegion(const FloorRegion& r, int& freeNumber);

// The small-region load setting of the load panel (mode 5, (1, 4.0), (2, 2.0) at start).
struct RegionLoadSetting {
  int32_t mode = 5;
  RegionLoads loads;
  // The project-file record: int32 mode and the loads (region.cpp gives their layout).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the floor regions: the region table in number order and the load
// panel's small-region load setting.
struct RegionState {
  // Never rebuilt by the store: the kind's clear hook empties the tables (keeping their
  // blocks), and the input records keep their values across ClearModel as they always did.
  static constexpr PartLife kLife = PartLife::kSession;
  std::vector<FloorRegion> regions;
  RegionLoadSetting loadList;
};
inline RegionState& RegionData() { return Model().part<RegionState>(); }
void ResetRegionLoadList();

void WriteRegionSection(PrjWriter& w);
int ReadRegionSection(PrjReader& r, int version);

// Plugs the regions into the store: project section 6, clear stage, unit scaling.
void InstallRegionKind();
