// postprocessor/doc/ModelGeometry: lengths, face areas and solid volumes from the undeformed node
// coordinates of the model store, and the storey-floor test of a node (weights and load sums).
#pragma once

#include "doc/ModelStore.h"

// |P(b) - P(a)|; 0 for a missing node or a squared length up to 1e-15.
double GetNodeDistance(int a, int b);
// Area of a three- or four-corner face: triangles (1, 2, 3) and, for four corners, (1, 3, 4), the
// quadrilateral split along the diagonal 1-3 (a dart gets the sum of the two triangles).
double GetFaceArea(const int* corners, int n);
double GetTetraVolume(int a, int b, int c, int d);
// kind 2: four corners (tetrahedron); 3: six (wedge); other: eight (hexahedron), split into
// tetrahedra over the corners 1..8 in element order.
double GetSolidVolume(int kind, const int* corners);
// Storey numbers are offset by 2 (2 is the ground storey): below 2 never on a floor, 2 when
// |z| < 0.0001, higher when |z - floor elevation| < 0.01 x storey height of its storey record
// (a missing record: not on a floor). Sets and returns the node's onFloor flag.
int UpdateOnFloor(ViewNode& node);
