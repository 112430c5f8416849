// workplanemesh: the meshing boundaries of the current work plane meshed for the automatic
// generation of shells and solids.
//
// The boundaries (Model().meshBoundaries, model points the user put on the work plane) are taken
// into the work plane's own coordinates: in plan the model's x and y at the working height, in
// elevation u along the plane's horizontal line and v up the plane, with the plane's normal
// towards the viewer. Cells come back as model points on the work plane, turning
// counter-clockwise seen from the viewer.
#pragma once

#include <functional>

#include "model/nodes.h"

class AreaMesher;

// The current work plane as a frame: origin, in-plane axes e1, e2 and normal n = e1 x e2.
struct WorkPlaneFrame {
  double origin[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  void ToPlane(const double p[3], double& u, double& v) const;
  NodePoint FromPlane(double u, double v) const;
};
WorkPlaneFrame CurrentWorkPlane();

// Gives the mesher what it meshes on the work plane, through toPlane (a model point to the
// plane's two coordinates): every side of every boundary whose points all lie on the work plane
// (within the plane tolerance). With innerNodes the nodes on the work plane are kept as points of
// the mesh: a node lying on a side splits it there, and a node inside an odd number of those
// boundaries (and on none of their sides) is a fixed point, so that the mesh passes through the
// top of every column the floor stands on and the slab shares those nodes; a node inside an
// opening is left out. Returns the number of sides given and adds their lengths to sides.
int FeedWorkPlaneMesh(AreaMesher& mesher, bool innerNodes,
                      const std::function<void(const double p[3], double& u, double& v)>& toPlane, double& sides);

// Meshes the boundaries on the work plane with the nodes inside them kept (element size `size`,
// or the mean boundary side when it is 0) and lets the user accept the mesh: through
// MeshDialogs().confirm where installed (the size and the question in their dialogs), else with
// the size dialog and question of the other two hooks. cell(count, corners) then runs for every
// quadrilateral and, unless quadsOnly, every triangle. False when there is no boundary, the size
// was cancelled, meshing failed or the user declined the mesh (no cell run).
bool MeshWorkPlaneBoundaries(double size, bool quadsOnly,
                             const std::function<void(int count, const NodePoint* corners)>& cell);
