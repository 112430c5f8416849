// pickedgeometry: generation procedures that run as callbacks of input operations: nodes and
// members along a picked arc, and the definition and deletion of meshing boundaries.
#pragma once

#include <array>
#include <vector>

class InputOperation;

// Nodes, columns, beam-columns or walls along the arc about centre (a model point; angles in
// radians counter-clockwise in the work plane) by the current operation code (40 nodes, 81
// columns, 80 beam-columns, 120 walls): asks for the count (the last one as default), then
// places the points at equal angles, reusing nodes within the tolerance. A count that leaves no
// segment is refused with "输入的数字太小！".
void GenerateAlongArc(const double centre[3], double startAngle, double endAngle, double radius);

// The closed bay of beams and walls around a click (plan and elevation platforms): the members
// seen from the click's work-plane point (the line to a member's midpoint crosses no other
// member) must chain into a loop of 3 or 4 nodes. The loop turns counter-clockwise and starts at
// the node lowest on the screen (or at its predecessor when that one lies further to the left
// than the successor lies to the right). out gets the nodes, a 0 fourth for three; true on
// success.
bool FindBeamWallQuad(int x, int y, int out[4]);

// Operation 500 (polyline): the boundary through the picked vertices, with the existing nodes
// lying strictly inside each side taken in order along it (at most 500 points).
void MeshBoundaryFromPolyline(InputOperation* op);
// Operation 501 (a window or polygon handed over by an area pick, plan and elevation platforms):
// the beams and walls the area encloses on the work plane form a region, whose outline becomes
// a new boundary. A window is taken as its four corners, a polygon of 3 or more vertices as it
// is; any other area, the 3-D platform or members that close no outline leave the boundaries
// as they are.
void MeshBoundaryFromSelection(InputOperation* op);
// The window or polygon an area pick handed to its callback, in view pixels: a window as its
// four corners (x1, y1), (x1, y2), (x2, y2), (x2, y1) with x1 <= x2 and y1 <= y2, a polygon of
// 3 or more vertices as it is. False for any other input.
bool PickedScreenArea(const InputOperation* op, std::vector<std::array<int, 2>>& area);
// The codes of the region definitions.
enum : int { kOpRigidRegion = 1, kOpLoadGuideRegion = 2 };
// Operations 1 (rigid floor) and 2 (load-guide region), area picks: the region the beams and
// walls inside the window or polygon enclose, formed on the work plane, or on the plan of a
// storey model on every storey of the displayed range, in one undo group. Refused on the 3-D
// platform, and a rigid floor on an elevation.
void DefineRegionFromArea(InputOperation* op);
// Operation 3 (a polyline of node picks): the small region through the picked nodes.
void SmallRegionFromPicks(InputOperation* op);
// Operation 502 (one pick): removes the first boundary whose outline passes the cursor pixel.
void DeleteMeshBoundaryAtPoint(InputOperation* op);
