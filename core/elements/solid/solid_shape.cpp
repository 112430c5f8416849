// solid/solid_shape: shape functions and integration rules of the solid elements.
#include "solid/solid_shape.h"

#include <cassert>
#include <cmath>

namespace ksolid {
namespace {

using P3 = std::array<double, 3>;

// Corners come first (0-7), then edge midpoints (8-19), then the centre (20). Besides locating a
// node, a zero coordinate selects the quadratic factor in raw_functions, so these entries also
// determine the shape functions.
const P3 kHexNat[21] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                        {-1, 1, 1},   {0, -1, -1}, {1, 0, -1},  {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
                        {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {0, 0, 0}};
// Edges (corner pairs) of the edge positions, in position order.
const int kHexEdge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                             {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Row order matters to raw_functions: rows 0-2 lie on the zeta = -1 triangle, 3-5 on zeta = +1,
// and 6-8 join the two triangles.
const int kWedgeEdge[9][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
const int kTetEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

// Natural coordinates of the wedge corners (r, s, zeta) and tetrahedron corners (r, s, t).
const P3 kWedgeNat[6] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
const P3 kTetNat[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The returned pointer carries no length, so loops over it need edge_count for the same kind.
const int (*edges(int kind))[2] { return kind == kHexahedron ? kHexEdge : kind == kWedge ? kWedgeEdge : kTetEdge; }
int edge_count(int kind) { return kind == kHexahedron ? 12 : kind == kWedge ? 9 : 6; }

// Value and gradient of a function in the three natural coordinates.
struct F {
  double v = 0;
  P3 d{0, 0, 0};
};

// Area/volume coordinates with gradients (wedge: 3 in (r, s); tetrahedron: 4 in (r, s, t)).
void area_coords(int kind, const P3& x, F* L) {
  // The first coordinate is one minus the others, so they sum to 1. For the wedge x[2] is zeta,
  // not an area coordinate, and stays out of both value and gradient; L then needs three slots,
  // against four for the tetrahedron.
  L[0].v = 1 - x[0] - x[1] - (kind == kTetrahedron ? x[2] : 0);
  L[0].d = {-1, -1, kind == kTetrahedron ? -1.0 : 0.0};
  L[1].v = x[0];
  L[1].d = {1, 0, 0};
  L[2].v = x[1];
  L[2].d = {0, 1, 0};
  if (kind == kTetrahedron) {
    L[3].v = x[2];
    L[3].d = {0, 0, 1};
  }
}

F mul(const F& a, const F& b) {
  F r;
  r.v = a.v * b.v;
  // Product rule. Building every function from such products keeps value and gradient consistent
  // without hand-written derivatives.
  for (int k = 0; k < 3; ++k) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
  return r;
}
F scale(const F& a, double s) {
  F r;
  r.v = a.v * s;
  for (int k = 0; k < 3; ++k) r.d[k] = a.d[k] * s;
  return r;
}
void axpy(F& y, double s, const F& x) {
  y.v += s * x.v;
  for (int k = 0; k < 3; ++k) y.d[k] += s * x.d[k];
}
// (1 + c x) or (1 - x^2) factor of coordinate k.
F lin(int k, double c, const P3& x) {
  F r;
  r.v = 1 + c * x[k];
  r.d[k] = c;
  return r;
}
F quad(int k, const P3& x) {
  F r;
  r.v = 1 - x[k] * x[k];
  r.d[k] = -2 * x[k];
  return r;
}

// The raw (uncorrected) functions of the present positions.
void raw_functions(int kind, const P3& x, const bool* has, F* R) {
  // The hexahedron fills only present positions, whereas the wedge and tetrahedron branches fill
  // every slot of R regardless of has; callers must therefore test presence before using an entry.
  if (kind == kHexahedron) {
    for (int p = 0; p < 21; ++p) {
      if (!has[p]) continue;
      const P3& n = kHexNat[p];
      F f;
      f.v = 1;
      double c = 1;
      for (int k = 0; k < 3; ++k) {
        if (n[k] == 0) {
          f = mul(f, quad(k, x));
        } else {
          f = mul(f, lin(k, n[k], x));
          // Each linear factor reaches 2 at its own node, so each brings a half: corners get 1/8,
          // edge nodes 1/4 and the centre 1, which makes every function 1 at its node.
          c *= 0.5;
        }
      }
      R[p] = scale(f, c);
    }
  } else if (kind == kWedge) {
    F L[3];
    area_coords(kind, x, L);
    const F zm = scale(lin(2, -1, x), 0.5), zp = scale(lin(2, 1, x), 0.5);
    for (int a = 0; a < 3; ++a) {
      R[a] = mul(L[a], zm);
      R[a + 3] = mul(L[a], zp);
    }
    for (int e = 0; e < 9; ++e) {
      // The remainder maps top corners 3-5 onto the same three area coordinates as 0-2. At the
      // middle of a triangle edge both coordinates are 1/2, so the factor 4 brings the product to
      // 1; a vertical edge has a == b and needs only L[a] times 1 - zeta^2.
      const int a = kWedgeEdge[e][0] % 3, b = kWedgeEdge[e][1] % 3;
      if (e < 6)
        R[6 + e] = scale(mul(mul(L[a], L[b]), e < 3 ? zm : zp), 4.0);
      else
        R[6 + e] = mul(L[a], quad(2, x));
    }
  } else {
    F L[4];
    area_coords(kind, x, L);
    for (int a = 0; a < 4; ++a) R[a] = L[a];
    for (int e = 0; e < 6; ++e) R[4 + e] = scale(mul(L[kTetEdge[e][0]], L[kTetEdge[e][1]]), 4.0);
  }
}

}  // namespace

int corner_count(int kind) { return kind == kHexahedron ? 8 : kind == kWedge ? 6 : kind == kTetrahedron ? 4 : 0; }
int position_count(int kind) { return kind == kHexahedron ? 21 : kind == kWedge ? 15 : kind == kTetrahedron ? 10 : 0; }

std::array<double, 3> node_natural(int kind, int pos) {
  const int nc = corner_count(kind);
  if (kind == kHexahedron) return kHexNat[pos];
  const P3* C = kind == kWedge ? kWedgeNat : kTetNat;
  if (pos < nc) return C[pos];
  // Wedge and tetrahedron edge nodes are the mean of their two corners: wedge position 6 joins
  // corners 0 and 1 and gives (0.5, 0, -1).
  const int* e = edges(kind)[pos - nc];
  return {(C[e[0]][0] + C[e[1]][0]) / 2, (C[e[0]][1] + C[e[1]][1]) / 2, (C[e[0]][2] + C[e[1]][2]) / 2};
}

Shape::Shape(int kind, const std::vector<bool>& present) : kind_(kind) {
  const int np = position_count(kind);
  assert(np > 0);
  for (int p = 0; p < np; ++p) {
    // Corners count as present whatever the caller passes, and positions past the end of a short
    // vector count as absent. pos_ ends up ascending, which fixes the order of eval's output.
    has_[p] = p < corner_count(kind) || (p < static_cast<int>(present.size()) && present[p]);
    if (has_[p]) pos_.push_back(p);
  }
}

// Turns the raw functions into ones that are 1 at their own node and 0 at the other present nodes,
// by subtracting multiples of the higher functions. Results are packed in pos_ order, not by
// position: a hexahedron with only edge node 9 added returns that node at index 8. N, and dN
// unless null, need room for every present node.
void Shape::eval(const std::array<double, 3>& x, double* N, double (*dN)[3]) const {
  F R[kMaxNodes];
  raw_functions(kind_, x, has_.data(), R);
  const int nc = corner_count(kind_);
  const bool centre = kind_ == kHexahedron && has_[20];
  if (centre) {
    // At the centre a raw corner function is 1/8 and a raw edge function 1/4, hence these
    // multipliers. This must precede the edge step: edge functions have to vanish at the centre
    // before half of each is taken from its corners, otherwise the corners would be wrong there.
    for (int p = 0; p < 20; ++p)
      if (has_[p]) axpy(R[p], p < 8 ? -0.125 : -0.25, R[20]);
  }
  const int(*E)[2] = edges(kind_);
  for (int e = 0; e < edge_count(kind_); ++e) {
    if (!has_[nc + e]) continue;
    // A corner function is 1/2 at the middle of an adjoining edge, where the edge function is 1,
    // so removing half makes it vanish there. Each edge takes away in total what it adds, so the
    // functions still sum to 1.
    axpy(R[E[e][0]], -0.5, R[nc + e]);
    axpy(R[E[e][1]], -0.5, R[nc + e]);
  }
  for (size_t k = 0; k < pos_.size(); ++k) {
    const F& f = R[pos_[k]];
    N[k] = f.v;
    if (dN)
      for (int d = 0; d < 3; ++d) dN[k][d] = f.d[d];
  }
}

namespace {

// Gauss-Legendre points on -1..1 with weights summing to 2; n points integrate polynomials up to
// degree 2n - 1 exactly.
void gauss_line(int n, std::vector<double>& x, std::vector<double>& w) {
  switch (n) {
    case 1:
      x = {0};
      w = {2};
      break;
    case 2: {
      const double a = 1 / std::sqrt(3.0);
      x = {-a, a};
      w = {1, 1};
      break;
    }
    case 3: {
      const double a = std::sqrt(0.6);
      x = {-a, 0, a};
      w = {5.0 / 9, 8.0 / 9, 5.0 / 9};
      break;
    }
    // Any n other than 1, 2 or 3 lands here and gets four points.
    default: {
      const double a = std::sqrt(3.0 / 7 - 2.0 / 7 * std::sqrt(1.2)), b = std::sqrt(3.0 / 7 + 2.0 / 7 * std::sqrt(1.2));
      const double wa = (18 + std::sqrt(30.0)) / 36, wb = (18 - std::sqrt(30.0)) / 36;
      x = {-b, -a, a, b};
      w = {wb, wa, wa, wb};
    }
  }
}

// Triangle rules over r, s >= 0, r + s <= 1 (weights sum to 1/2).
void triangle_rule(int degree, std::vector<std::array<double, 3>>& t) {
  // Three interior points of equal weight, exact to degree 2.
  if (degree <= 2) {
    t = {{1.0 / 6, 1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6, 1.0 / 6}, {1.0 / 6, 2.0 / 3, 1.0 / 6}};
    return;
  }
  // Seven-point rule exact to degree 5.
  const double s15 = std::sqrt(15.0);
  // Each group is three points with area coordinates (a, a, b), where b = 1 - 2a. With the
  // centroid the weights give 9/80 + 3(w1 + w2) = 1/2.
  const double a1 = (6 - s15) / 21, b1 = (9 + 2 * s15) / 21, w1 = (155 - s15) / 2400;
  const double a2 = (6 + s15) / 21, b2 = (9 - 2 * s15) / 21, w2 = (155 + s15) / 2400;
  t = {
      {1.0 / 3, 1.0 / 3, 9.0 / 80}, {a1, a1, w1}, {b1, a1, w1}, {a1, b1, w1}, {a2, a2, w2}, {b2, a2, w2}, {a2, b2, w2}};
}

}  // namespace

// The weights sum to the natural volume: 8 for the hexahedron, 1 for the wedge, 1/6 for the
// tetrahedron. They hold no Jacobian of the real geometry. Orders outside 1..4 are clamped.
std::vector<GaussPoint> gauss_rule(int kind, int order) {
  order = order < 1 ? 1 : order > 4 ? 4 : order;
  std::vector<GaussPoint> g;
  std::vector<double> x, w;
  if (kind == kHexahedron) {
    gauss_line(order, x, w);
    for (size_t k = 0; k < x.size(); ++k)
      for (size_t j = 0; j < x.size(); ++j)
        for (size_t i = 0; i < x.size(); ++i) g.push_back({{x[i], x[j], x[k]}, w[i] * w[j] * w[k]});
  } else if (kind == kWedge) {
    std::vector<std::array<double, 3>> t;
    triangle_rule(order <= 2 ? 2 : 5, t);
    // The thickness direction keeps at least two points, so orders 1 and 2 both give 3 x 2 = 6
    // points, while order 3 gives 7 x 3 = 21.
    gauss_line(order < 2 ? 2 : order, x, w);
    for (size_t k = 0; k < x.size(); ++k)
      for (const auto& p : t) g.push_back({{p[0], p[1], x[k]}, p[2] * w[k]});
  } else if (order <= 1) {
    g.push_back({{0.25, 0.25, 0.25}, 1.0 / 6});
  } else if (order == 2) {
    const double a = 0.1381966011250105, b = 0.5854101966249685;
    g = {{{a, a, a}, 1.0 / 24}, {{b, a, a}, 1.0 / 24}, {{a, b, a}, 1.0 / 24}, {{a, a, b}, 1.0 / 24}};
  } else {
    // Degree 3 rule, used for orders 3 and 4 alike. The centroid weight is negative, -2/15 + 4 *
    // 3/40 = 1/6, so a single point's weight cannot be read as a share of volume.
    g = {{{0.25, 0.25, 0.25}, -2.0 / 15},
         {{1.0 / 6, 1.0 / 6, 1.0 / 6}, 3.0 / 40},
         {{0.5, 1.0 / 6, 1.0 / 6}, 3.0 / 40},
         {{1.0 / 6, 0.5, 1.0 / 6}, 3.0 / 40},
         {{1.0 / 6, 1.0 / 6, 0.5}, 3.0 / 40}};
  }
  return g;
}

int natural_order(const Shape& s) {
  // One node beyond the corners is enough to raise the order: a hexahedron goes from 8 to 27
  // points.
  const bool quadratic = s.count() > corner_count(s.kind());
  if (s.kind() == kTetrahedron) return quadratic ? 2 : 1;
  return quadratic ? 3 : 2;
}

namespace {
// Pairs of faces at -1 and +1 of each natural coordinate in turn. Corners run around the face, but
// the cross product ta x tb from face_point always points towards the positive coordinate: into
// the element on faces 0, 2 and 4, out of it on 1, 3 and 5.
const std::vector<int> kHexFaces[6] = {{0, 3, 7, 4}, {1, 2, 6, 5}, {0, 4, 5, 1},
                                       {3, 7, 6, 2}, {0, 1, 2, 3}, {4, 5, 6, 7}};
// Here ta x tb points inward on faces 0, 2 and 3 and outward on 1 and 4, in natural coordinates.
const std::vector<int> kWedgeFaces[5] = {{1, 0, 3, 4}, {1, 2, 5, 4}, {0, 2, 5, 3}, {0, 1, 2}, {3, 4, 5}};
// On all four faces ta x tb points into the element.
const std::vector<int> kTetFaces[4] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
}  // namespace

int face_count(int kind) { return kind == kHexahedron ? 6 : kind == kWedge ? 5 : kind == kTetrahedron ? 4 : 0; }

// The face index is 0-based and not range-checked.
const std::vector<int>& face_corners(int kind, int face) {
  return kind == kHexahedron ? kHexFaces[face] : kind == kWedge ? kWedgeFaces[face] : kTetFaces[face];
}

// Maps face coordinates (a, b) to the element's natural coordinates, with tangents ta and tb as
// derivatives along a and b. Quadrilaterals take a, b in -1..1, triangles a, b >= 0 with a + b <=
// 1. Hexahedron face 0 at a = b = 0 gives x = (-1, 0, 0), ta = (0, 1, 0), tb = (0, 0, 1). The
// tangents still need the element's Jacobian to become real lengths.
FacePoint face_point(int kind, int face, double a, double b, double w) {
  const std::vector<int>& c = face_corners(kind, face);
  P3 X[4];
  for (size_t k = 0; k < c.size(); ++k) X[k] = node_natural(kind, c[k]);
  FacePoint f;
  if (c.size() == 4) {
    f.nc = {(1 - a) * (1 - b) / 4, (1 + a) * (1 - b) / 4, (1 + a) * (1 + b) / 4, (1 - a) * (1 + b) / 4};
    const double da[4] = {-(1 - b) / 4, (1 - b) / 4, (1 + b) / 4, -(1 + b) / 4};
    const double db[4] = {-(1 - a) / 4, -(1 + a) / 4, (1 + a) / 4, (1 - a) / 4};
    for (int d = 0; d < 3; ++d) {
      f.x[d] = f.ta[d] = f.tb[d] = 0;
      for (int k = 0; k < 4; ++k) {
        f.x[d] += f.nc[k] * X[k][d];
        f.ta[d] += da[k] * X[k][d];
        f.tb[d] += db[k] * X[k][d];
      }
    }
  } else {
    // The fourth weight is zero so that users of nc can treat both face shapes alike; the tangents
    // are constant over a triangle.
    f.nc = {1 - a - b, a, b, 0};
    for (int d = 0; d < 3; ++d) {
      f.x[d] = f.nc[0] * X[0][d] + a * X[1][d] + b * X[2][d];
      f.ta[d] = X[1][d] - X[0][d];
      f.tb[d] = X[2][d] - X[0][d];
    }
  }
  f.w = w;
  return f;
}

// Each entry is {a, b, weight}; the weights sum to 4 on a quadrilateral and 1/2 on a triangle,
// matching the ranges face_point expects.
std::vector<std::array<double, 3>> face_coordinates(int corners, int order) {
  std::vector<std::array<double, 3>> out;
  if (corners == 4) {
    std::vector<double> x, w;
    gauss_line(order, x, w);
    for (size_t j = 0; j < x.size(); ++j)
      for (size_t i = 0; i < x.size(); ++i) out.push_back({x[i], x[j], w[i] * w[j]});
  } else {
    triangle_rule(order <= 2 ? 2 : 5, out);
  }
  return out;
}

std::vector<FacePoint> face_rule(int kind, int face, int order) {
  std::vector<FacePoint> out;
  for (const auto& [a, b, w] : face_coordinates(static_cast<int>(face_corners(kind, face).size()), order))
    out.push_back(face_point(kind, face, a, b, w));
  return out;
}

}  // namespace ksolid
