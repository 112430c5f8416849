// postprocessor/doc/SolidSection: the section of a solid element by a plane, and the solids'
// shapes (corner and mid-side node numbering, edge table).
//
// Corners 0-3 form one end face and 4-7 the other. Mid-side nodes of a hexahedron: 8-11 on the
// edges 0-1, 1-2, 2-3, 3-0, 12-15 on 4-5, 5-6, 6-7, 7-4, 16-19 on 0-4, 1-5, 2-6, 3-7; of a
// tetrahedron 4 (0-1), 5 (1-2), 6 (2-0), 7 (0-3), 8 (1-3), 9 (2-3); of a wedge 6 (0-1), 7 (1-2),
// 8 (2-0), 9 (3-4), 10 (4-5), 11 (5-3), 12 (0-3), 13 (1-4), 14 (2-5). A slot holds a node when its
// index is below the element's node count and its number is positive.
#pragma once

#include <vector>

#include "doc/ModelStore.h"

enum SolidShape { kSolidHexa = 1, kSolidTetra = 2, kSolidWedge = 3 };

// Shape of a record: SOL21 by its kind byte; SOL8R 1 hexahedron, 3 wedge, else tetrahedron; the
// brick and the 16-node element are hexahedra.
inline int ShapeOfSol8r(int kind) { return kind == 1 ? kSolidHexa : kind == 3 ? kSolidWedge : kSolidTetra; }
inline int CornerCount(int shape) { return shape == kSolidTetra ? 4 : shape == kSolidWedge ? 6 : 8; }

// The plane A x + B y + C z + D = 0 with its on-plane tolerance. faceBehindOnly: a face lying in
// the plane (no node crosses it) counts only for a solid behind the plane as the viewer sees it:
// with `facing` (normal towards the viewer) no node above the plane, otherwise none below.
struct SectionPlane {
  double A = 0, B = 0, C = 1, D = 0;
  double tolerance = 1e-4;
  bool faceBehindOnly = false;
  bool facing = false;
  // Section points lie at coordinates + displacementScale x the node's displacement: the view
  // passes the deformed shape's drawing scale, so that a section sits on the drawn solid.
  double displacementScale = 1;
};

// Section of the element (node slots `nodes`, `count` of them) by the plane. Signed distances use
// the undeformed coordinates; the section points are the drawn (displaced) positions of nodes on
// the plane and of the crossings of the edge halves (corner - mid node - corner). With `values`
// (nv doubles per slot), every point gets its values interpolated like its position. The points
// come ordered around the section's outline (gift wrapping in the plane's frame, collinear points
// inside an outline edge dropped). Returns the number of points; 0 when fewer than 3 or when no
// order is found. The polygon grows as needed (a section may have more than ten vertices).
int CutSolidByPlane(int shape, int count, const int* nodes, int nv, const double* values, const SectionPlane& plane,
                    std::vector<double>& points, std::vector<double>* pointValues);
