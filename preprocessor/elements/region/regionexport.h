// regionexport: what the regions do in an analysis export.
//
// Floor loads: every small region hands its surface loads (force per area, positive downwards)
// to the beam-columns and walls on its sides as line loads, by its load-guide mode:
//   1  one-way to the two longer sides of a rectangle, uniform
//   2  one-way to the two shorter sides, uniform
//   3  two-way, 45-degree rule: trapezoids on the long sides, triangles on the short ones
//   4  to every side: a triangle on a beam-column, uniform on a wall
//   5  to every side, uniform (load x area / perimeter)
// The transferred loads join the export's element-load tables only; the model keeps its own.
//
// Rigid floors: each rigid region gets one master node at its mass centre (an existing node
// there, else a generated one numbered after the model's nodes); the nodes of its small regions
// and the region nodes inside them are slaved to it. The floor mass (surface loads x mass
// factor / g) goes to the master in X, Y (with the rotational mass about Z) and to the floor
// nodes in Z; a load-guide region puts it on its nodes in X, Y and Z.
//
// All geometry is done in the region's own plane coordinates, so nothing depends on the view.
#pragma once

#include "model/exportcontext.h"
#include "region/region.h"

struct ModelNode;

// Signed-area decomposition of a small region from its first node; the sign follows the
// region's normal. area >= 0 on return; the centroid is the area centroid. Also stores the
// area in sr.area.
void AreaAndCentroid(SmallRegion& sr, const FloorRegion& region, double& area, double centroid[3]);
// Sum of the side lengths, closing side included.
double Perimeter(const SmallRegion& sr);
// Point in the small region in the region's plane coordinates; a point on a side or corner
// (within the plane tolerance) returns boundaryValue.
bool SmallRegionContainsPoint(const SmallRegion& sr, const FloorRegion& region, double x, double y, double z,
                              bool boundaryValue);

// Exactly four right-angle corners (|u . v| < 0.1 x NodeSpacing, in length^2) in position
// order; nodes4 and positions4 (may be null) filled only on success.
bool FindRightAngleCorners(const SmallRegion& sr, int* nodes4, int* positions4);
// False outside 0..5, and for 1..3 without four right-angle corners.
bool IsModeSuitable(const SmallRegion& sr, int mode);

// Receivers of transferred loads: the export tables of the beam-columns and walls. A value
// below 1e-5 in magnitude is dropped. Frame: a global-Z polyline in fractions of the length,
// uniform or, when shaped, a trapezoid/triangle rising to value at fraction ratio from either
// end. Wall: value added to S3 and S4 of the wall's row.
void AddTransferredFrameLoad(int frame, double value, int loadCase, bool shaped, double ratio);
void AddTransferredWallLoad(int wall, double value, int loadCase);
// One small region's loads to its sides' members by its mode (area must be computed).
void TransferLoads(const SmallRegion& sr, const FloorRegion& region);

// Mass centres of every region (small-region areas stored) and the master node numbers of the
// rigid ones, given the model's node count; returns the number of generated masters.
int ComputeMassCentres(int nodeCount);
void ComputeMassCentre(FloorRegion& region);
// Slaves the rigid regions' nodes to their masters and marks them restrained in X, Y, RZ.
void AssignRigidFloorMasters();
// One region's masses into ctx.massAcc (index number - 1: X, Y, Z, RZ) with the load cases'
// mass factors and the gravity of the pass; a generated master's point into ctx.masterPoints.
void AddRegionMasses(FloorRegion& region, ExportContext& ctx);

// The highest load case of the small regions' loads (0 none).
int RegionMaxLoadCase();
// Fills FloorHooks() with the region export.
void SetRegionExportHooks();
