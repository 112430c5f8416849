// postprocessor/view/SolidDraw: solid elements in Posta's view (each solid kind gives its display
// test and its faces and edges in its folder): faces with hidden-line drawing, where a face
// shared by two shown solids is interior and not drawn, edges in wire frame, and on an elevation
// the polygon where the elevation plane cuts the solid.
//
// The mode byte of a solid record is its face mask: bit f set, face f is drawn (63 all six, 0
// hidden).
#pragma once

#include <cstdint>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/SolidSection.h"

// One solid as the drawing sees it: its faces and edges as entries of its node list. Each solid
// kind gives its records' (ShapeOf, in the kind's folder); the pass below draws every kind by it.
struct SolidFaces {
  const int (*faces)[8] = nullptr;
  int faceCount = 0;
  const int (*edges)[3] = nullptr;
  int edgeCount = 0;
  const int32_t* nodes = nullptr;
  int nodeCount = 0;       // entries of the node list a table index may reach
  int kind = 0;            // in the result pictures: 1 THREED, 2 SOL21, 3 SOL8R, 4 S16
  int shape = kSolidHexa;  // kSolidHexa, kSolidTetra or kSolidWedge
  int Node(int entry) const { return entry >= 0 && entry < nodeCount && nodes[entry] > 0 ? nodes[entry] : 0; }
};

// The faces and edges of a shape (kSolidHexa, kSolidTetra or kSolidWedge) with their mid-side
// nodes: a face lists corner, mid, corner, mid, ... (-1 an empty entry; corners are entries 0, 2,
// 4, 6), an edge corner, mid, corner. Hexahedron corners 0-3 are one end face, 4-7 the other.
void SetShape(SolidFaces& s, int shape);

// The section of a solid by the current elevation (doc's solid shape code, node slots): with
// `values` (one per slot, already scaled to 0..1) their interpolation at each section point.
// The points come ordered around the outline, as model points when `modelPoints` is set and else
// as window points (x, y, depth). The anchor is the projected mean of the points. Returns the
// number of points (fewer than 3: no section).
int ProjectSolidSection(int shape, int count, const int* nodes, const double* values, bool modelPoints,
                        std::vector<double>& points, std::vector<double>& pointValues, int& anchorX, int& anchorY,
                        float& anchorDepth);

// The solid part of the whole-model pass: display tests, label anchors, used nodes, shared faces
// taken out (hidden-line drawing on the 3-D platform), drawing. Fast: large tables thinned.
void DrawSolids(bool fast);
