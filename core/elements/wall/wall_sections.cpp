// wall/wall_sections: cuts through a wall's mesh and their stress resultants.
#include "wall/wall_sections.h"

namespace kcore {
namespace {

using V3 = std::array<double, 3>;

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Force and moment (about the cut's centre) that the nodes on a cut pass into the cells on one side.
struct Action {
  V3 F{0, 0, 0}, M{0, 0, 0};
};

}  // namespace

std::vector<int> wall_regions(const Wall& w) {
  if (!w.has_opening()) return {kWallWhole};
  if (w.is_door()) return {kWallLeft, kWallRight, kWallAbove};
  return {kWallWhole, kWallLeft, kWallRight, kWallAbove, kWallBelow};
}

WallSectionForces wall_section_forces(const Wall& w, const WallMesh& m,
                                      const std::array<std::array<double, 3>, 3>& axes,
                                      const std::function<std::array<double, 3>(int)>& xyz,
                                      const std::function<void(size_t, double*)>& cell_forces) {
  const int nu = m.nu(), nv = m.nv();
  // Node forces of every cell, computed once.
  std::vector<std::array<double, 24>> F(m.cells.size());
  std::vector<int> cell_at(size_t(nu) * size_t(nv), -1);
  for (size_t c = 0; c < m.cells.size(); ++c) {
    cell_forces(c, F[c].data());
    cell_at[size_t(m.cells[c].i) + size_t(m.cells[c].j) * size_t(nu)] = static_cast<int>(c);
  }

  // Action on the cells (i, j) of the given list from their nodes on the cut, about centre O.
  // Corner k of cell (i, j) sits at grid point (i + di[k], j + dj[k]).
  static const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
  auto action = [&](const std::vector<std::array<int, 2>>& cells, bool horizontal, int line, const V3& O) {
    Action a;
    for (const auto& ij : cells) {
      const int c = cell_at[size_t(ij[0]) + size_t(ij[1]) * size_t(nu)];
      if (c < 0) continue;
      for (int k = 0; k < 4; ++k) {
        const int gi = ij[0] + di[k], gj = ij[1] + dj[k];
        if ((horizontal ? gj : gi) != line) continue;
        const double* f = F[size_t(c)].data() + 6 * k;
        const V3 p = xyz(m.cells[size_t(c)].node[size_t(k)]);
        const V3 r = {p[0] - O[0], p[1] - O[1], p[2] - O[2]};
        const V3 fv = {f[0], f[1], f[2]};
        const V3 mr = cross(r, fv);
        for (int q = 0; q < 3; ++q) {
          a.F[size_t(q)] += f[q];
          a.M[size_t(q)] += f[3 + q] + mr[size_t(q)];
        }
      }
    }
    return a;
  };
  // Stress resultants at a cut from the action on the cells beyond it (sign -1: the cells lie on the
  // +a side, the action is on the face of outward normal -a) or before it (sign +1).
  auto resultants = [&](const Action& act, double sign, const V3& a, const V3& b, double* in, double* out) {
    const V3& e3 = axes[2];
    in[0] = sign * dot(act.F, a);    // N
    in[1] = sign * dot(act.F, b);    // Q
    in[2] = sign * dot(act.M, e3);   // M33
    out[0] = sign * dot(act.M, b);   // M11: out-of-plane bending
    out[1] = sign * dot(act.M, a);   // M12: torsion
    out[2] = sign * dot(act.F, e3);  // Q33
  };
  auto point = [&](int i, int j) {
    // Grid point (i, j) whether or not a node sits there: the bilinear blend of the corners.
    const V3 P1 = xyz(w.node[0]), P2 = xyz(w.node[1]), P3 = xyz(w.node[2]), P4 = xyz(w.node[3]);
    const double u = m.u[size_t(i)], v = m.v[size_t(j)];
    V3 p;
    for (int c = 0; c < 3; ++c)
      p[size_t(c)] = (1 - u) * (1 - v) * P1[size_t(c)] + u * (1 - v) * P2[size_t(c)] + (1 - u) * v * P3[size_t(c)] +
                     u * v * P4[size_t(c)];
    return p;
  };
  auto mid = [](const V3& p, const V3& q) { return V3{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2}; };

  WallSectionForces out;
  // A vertical region: columns [ia, ib), rows [ja, jb); cut at rows ja (lower end) and jb (upper end).
  auto vertical = [&](int region, int ia, int ib, int ja, int jb) {
    std::vector<std::array<int, 2>> above, below;
    for (int i = ia; i < ib; ++i) {
      above.push_back({i, ja});
      below.push_back({i, jb - 1});
    }
    double* B = out.block[size_t(region)].data();
    const V3& a = axes[1];
    const V3& b = axes[0];
    resultants(action(above, true, ja, mid(point(ia, ja), point(ib, ja))), -1.0, a, b, B + 0, B + 6);
    resultants(action(below, true, jb, mid(point(ia, jb), point(ib, jb))), 1.0, a, b, B + 3, B + 9);
    out.present[size_t(region)] = true;
  };
  // A horizontal region: rows [ja, jb), columns [ia, ib); cut at columns ia (left end) and ib (right end).
  auto horizontal = [&](int region, int ia, int ib, int ja, int jb) {
    std::vector<std::array<int, 2>> right, left;
    for (int j = ja; j < jb; ++j) {
      right.push_back({ia, j});
      left.push_back({ib - 1, j});
    }
    double* B = out.block[size_t(region)].data();
    const V3& a = axes[0];
    const V3& b = axes[1];
    resultants(action(right, false, ia, mid(point(ia, ja), point(ia, jb))), -1.0, a, b, B + 0, B + 6);
    resultants(action(left, false, ib, mid(point(ib, ja), point(ib, jb))), 1.0, a, b, B + 3, B + 9);
    out.present[size_t(region)] = true;
  };

  const int i0 = m.i_open[0], i1 = m.i_open[1], j0 = m.j_open[0], j1 = m.j_open[1];
  for (int r : wall_regions(w)) {
    switch (r) {
      case kWallWhole: vertical(r, 0, nu - 1, 0, nv - 1); break;
      case kWallLeft: vertical(r, 0, i0, j0, j1); break;
      case kWallRight: vertical(r, i1, nu - 1, j0, j1); break;
      case kWallAbove: horizontal(r, i0, i1, j1, nv - 1); break;
      case kWallBelow: horizontal(r, i0, i1, 0, j0); break;
    }
  }
  return out;
}

}  // namespace kcore
