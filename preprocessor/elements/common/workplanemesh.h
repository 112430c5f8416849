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

// The current work plane as a frame: origin, in-plane axes e1, e2 and normal n = e1 x e2.
struct WorkPlaneFrame {
  double origin[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  void ToPlane(const double p[3], double& u, double& v) const;
  NodePoint FromPlane(double u, double v) const;
};
WorkPlaneFrame CurrentWorkPlane();

// Meshes the boundaries (element size `size`, or the mean boundary side when it is 0; the mesh
// size dialog of MeshDialogs() asks for it first where installed) and puts the counts to the
// user; cell(count, corners) then runs for every quadrilateral and, unless quadsOnly, every
// triangle. False when there is no boundary, the size was cancelled, meshing failed or the user
// declined the mesh (no cell run).
bool MeshWorkPlaneBoundaries(double size, bool quadsOnly, const std::function<void(int count, const NodePoint* corners)>& cell);
