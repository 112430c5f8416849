// Small structured meshes of solid elements for the tests: a lattice of (2n+1)^3 points over the cells
// of an n x n x n block, interior points moved off the lattice so that no element is a parallelepiped.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "solid/solid_shape.h"

namespace soltest {

struct Cell {
  int kind;
  std::vector<int> pos;      // present positions
  std::vector<int> lattice;  // lattice point of each present position
};

struct Lattice {
  int n;           // cells per side
  double h = 1.0;  // cell size
  int side() const { return 2 * n + 1; }
  int id(int i, int j, int k) const { return (k * side() + j) * side() + i; }
  std::array<int, 3> ijk(int id) const { return {id % side(), (id / side()) % side(), id / (side() * side())}; }
  bool boundary(int id) const {
    const auto p = ijk(id);
    for (int c : p)
      if (c == 0 || c == side() - 1) return true;
    return false;
  }
  // Physical point: the lattice scaled, interior corner points (even lattice coordinates) moved by a
  // fixed irregular pattern; a point with odd coordinates lies halfway between its two neighbours along
  // the increasing diagonal of those coordinates, so that every element edge stays straight, as the
  // pre-processor's check leaves it.
  std::array<double, 3> x(int id, double distortion) const {
    const auto p = ijk(id);
    if (p[0] % 2 || p[1] % 2 || p[2] % 2) {
      std::array<int, 3> a = p, b = p;
      for (int d = 0; d < 3; ++d)
        if (p[d] % 2) {
          --a[d];
          ++b[d];
        }
      const auto xa = x(this->id(a[0], a[1], a[2]), distortion), xb = x(this->id(b[0], b[1], b[2]), distortion);
      return {(xa[0] + xb[0]) / 2, (xa[1] + xb[1]) / 2, (xa[2] + xb[2]) / 2};
    }
    std::array<double, 3> r{p[0] * h / 2, p[1] * h / 2, p[2] * h / 2};
    if (!boundary(id)) {
      r[0] += distortion * h * std::sin(1.3 * id + 0.2);
      r[1] += distortion * h * std::cos(2.1 * id + 0.5);
      r[2] += distortion * h * std::sin(0.7 * id + 1.1);
    }
    return r;
  }
};

// Cells of kind (1 hexahedron, 3 wedge, 2 tetrahedron); quadratic: every edge node; centre: the
// hexahedron's centre node too.
inline std::vector<Cell> make_cells(const Lattice& L, int kind, bool quadratic, bool centre = false) {
  std::vector<Cell> out;
  // Sub-cell corner sets in the cell's (0/1)^3 corner coordinates.
  std::vector<std::vector<std::array<int, 3>>> sub;
  if (kind == ksolid::kHexahedron) {
    sub.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  } else if (kind == ksolid::kWedge) {
    sub.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
    sub.push_back({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  } else {
    const int t[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
    for (auto& q : t) {
      std::vector<std::array<int, 3>> c;
      for (int b : q) c.push_back({b & 1, (b >> 1) & 1, (b >> 2) & 1});
      sub.push_back(c);
    }
  }
  const int nc = ksolid::corner_count(kind);
  for (int k = 0; k < L.n; ++k)
    for (int j = 0; j < L.n; ++j)
      for (int i = 0; i < L.n; ++i)
        for (const auto& s : sub) {
          Cell c;
          c.kind = kind;
          std::vector<bool> present(ksolid::position_count(kind), false);
          for (int p = 0; p < ksolid::position_count(kind); ++p)
            present[p] = p < nc || (quadratic && (p < 20 || centre));
          ksolid::Shape shape(kind, present);
          c.pos = shape.nodes();
          for (int p : c.pos) {
            // Lattice point: the corner weights of the node's natural coordinates (affine map).
            const auto xi = ksolid::node_natural(kind, p);
            double w[8];
            ksolid::Shape lin(kind, {});
            double dN[ksolid::kMaxNodes][3];
            lin.eval(xi, w, dN);
            double q[3] = {0, 0, 0};
            for (int a = 0; a < nc; ++a)
              for (int d = 0; d < 3; ++d) q[d] += w[a] * 2 * s[a][d];
            c.lattice.push_back(L.id(2 * i + static_cast<int>(std::lround(q[0])),
                                     2 * j + static_cast<int>(std::lround(q[1])),
                                     2 * k + static_cast<int>(std::lround(q[2]))));
          }
          out.push_back(c);
        }
  return out;
}

}  // namespace soltest
