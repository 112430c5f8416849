// solid/solid_shape: shape functions and integration rules of the solid elements.
//
// Three element kinds, each with its corner nodes and any subset of its edge nodes (a variable-number-
// of-nodes isoparametric element). Node positions are 0-based here (position p = local node p + 1 of
// the data file):
//   kind 1 hexahedron, natural coordinates (xi, eta, zeta) in [-1, 1]^3:
//     corners 0..3 at zeta = -1 (0 (-1,-1), 1 (1,-1), 2 (1,1), 3 (-1,1) in (xi, eta)), 4..7 the same at
//     zeta = +1; edge nodes 8: 0-1, 9: 1-2, 10: 2-3, 11: 3-0, 12: 4-5, 13: 5-6, 14: 6-7, 15: 7-4,
//     16: 0-4, 17: 1-5, 18: 2-6, 19: 3-7; 20 the centre.
//   kind 3 wedge, area coordinates L1 = 1 - r - s, L2 = r, L3 = s and zeta in [-1, 1]:
//     corners 0..2 at zeta = -1, 3..5 at zeta = +1; edge nodes 6: 0-1, 7: 1-2, 8: 2-0, 9: 3-4, 10: 4-5,
//     11: 5-3, 12: 0-3, 13: 1-4, 14: 2-5.
//   kind 2 tetrahedron, volume coordinates L1 = 1 - r - s - t, L2 = r, L3 = s, L4 = t:
//     corners 0..3; edge nodes 4: 0-1, 5: 1-2, 6: 2-0, 7: 0-3, 8: 1-3, 9: 2-3.
// Construction of the functions: an edge node carries the quadratic function that is 1 at it and 0 at
// the corners and other edge nodes; each corner starts from its linear function and gives up half of
// every present edge function of its edges, so that it vanishes at those edge nodes. The hexahedron's
// centre node carries the bubble (1-xi^2)(1-eta^2)(1-zeta^2); edge functions give up 1/4 of it and
// corners 1/8, so that every other function vanishes at the centre. With every edge node absent the
// functions are the linear (trilinear) ones.
#pragma once

#include <array>
#include <vector>

namespace ksolid {

enum Kind { kHexahedron = 1, kTetrahedron = 2, kWedge = 3 };

constexpr int kMaxNodes = 21;

int corner_count(int kind);    // 8, 4, 6; 0 for an unknown kind
int position_count(int kind);  // 21, 10, 15

// Natural coordinates of a node position.
std::array<double, 3> node_natural(int kind, int pos);

// The shape functions of an element: which positions carry a node.
class Shape {
 public:
  // present[p] for p < position_count(kind); corners must all be present.
  Shape(int kind, const std::vector<bool>& present);
  int kind() const { return kind_; }
  // Positions that carry a node, ascending: the element's local nodes in order.
  const std::vector<int>& nodes() const { return pos_; }
  int count() const { return static_cast<int>(pos_.size()); }
  // N[k] and dN[k][0..2] (derivatives with respect to the natural coordinates) of local node k.
  void eval(const std::array<double, 3>& x, double* N, double (*dN)[3]) const;

 private:
  int kind_;
  std::vector<int> pos_;
  std::array<bool, kMaxNodes> has_{};
};

// One integration point: natural coordinates and weight (the weights sum to the reference volume:
// 8 for the hexahedron, 1 for the wedge, 1/6 for the tetrahedron).
struct GaussPoint {
  std::array<double, 3> x;
  double w;
};

// Rule for a kind: hexahedron order^3 Gauss points (order 1..4); wedge a triangle rule exact to degree
// 2 (order <= 2) or 5, times order Gauss points along zeta; tetrahedron 1 point (order 1), 4 points
// (order 2, degree 2) or 5 points (order >= 3, degree 3).
std::vector<GaussPoint> gauss_rule(int kind, int order);

// The integration order that integrates the stiffness of a shape exactly on undistorted geometry.
int natural_order(const Shape& s);

// A face of the kind (0-based face index of the face table) as a map from face coordinates (a, b) to
// natural coordinates; n_face_points() rule points over the face with weights summing to the reference
// area (4 for quadrilaterals, 1/2 for triangles). Faces, by their corner positions (0-based):
//   hexahedron 0: 0,3,7,4  1: 1,2,6,5  2: 0,4,5,1  3: 3,7,6,2  4: 0,1,2,3  5: 4,5,6,7
//   wedge      0: 1,0,3,4  1: 1,2,5,4  2: 0,2,5,3  3: 0,1,2    4: 3,4,5
//   tetrahedron 0: 0,1,2   1: 0,2,3    2: 0,3,1    3: 1,3,2
int face_count(int kind);
const std::vector<int>& face_corners(int kind, int face);
struct FacePoint {
  std::array<double, 3> x;       // natural coordinates of the point
  std::array<double, 4> nc;      // weights of the face corners (bilinear or linear) at the point
  std::array<double, 3> ta, tb;  // d(natural)/da, d(natural)/db
  double w;
};
std::vector<FacePoint> face_rule(int kind, int face, int order);
// The point of a face at its face coordinates (a, b), with weight w.
FacePoint face_point(int kind, int face, double a, double b, double w);
// The face coordinates and weights of face_rule's points for a face of that many corners.
std::vector<std::array<double, 3>> face_coordinates(int corners, int order);

}  // namespace ksolid
